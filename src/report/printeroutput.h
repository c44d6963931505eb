#pragma once

#include "report/painterdevice.h"
#include "report/reportoutput.h"

class QPrinter;
class QWidget;

namespace orvanta {

// A printer as a print device. The document's settings go onto the printer:
// the report's paper (a printer that does not offer it keeps its own), the
// orientation, the copies (unless told otherwise), the automatic paper source
// and the duplex choice; the job takes the report's title. Positions count
// from the sheet's edge: the printer's unprintable margins are taken off.
class PrinterDevice : public PainterDevice {
public:
    explicit PrinterDevice(QPrinter& printer, bool applyCopies = true);

protected:
    void applySetup(const DocumentSetup& setup) override;

private:
    QPrinter& printer_;
    bool applyCopies_;
};

// "Print": the report goes straight to the printer chosen in its printer
// settings (the system's default until one is chosen, and again when the
// chosen one is gone), with the progress window while it prints. When the
// system has no printer nothing is printed and the request fails with
// noPrinterMessage(), so the user is told and the dialog stays open.
class SystemPrinterOutput : public ReportOutput {
public:
    explicit SystemPrinterOutput(QWidget* parent) : parent_(parent) {}
    PrintRunResult print(TReport& report) override;

private:
    QWidget* parent_;
};

// "Preview": the report on screen, page by page, in Qt's print preview, drawn
// by the same print run on the same printer device as "Print" (all pages,
// whatever the report's page range). From the preview the user may print the
// pages or save them as a PDF file. An error while the pages are made closes
// the preview and is thrown to the caller.
class PreviewOutput : public ReportOutput {
public:
    explicit PreviewOutput(QWidget* parent) : parent_(parent) {}
    PrintRunResult print(TReport& report) override;

private:
    QWidget* parent_;
};

}  // namespace orvanta
