#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QPrintDialog;
class QPrintPreviewDialog;
class QPrinter;

namespace orvanta {

// What the window half asks of the system's printing: the installed
// printers, a printer to draw on, and the system's print and preview dialogs.
// The program uses the system's (QPrinterInfo, QPrinter, exec()); tests
// install their own, so that no test prints on paper or waits for a dialog.
class PrintPlatform {
public:
    virtual ~PrintPlatform() = default;

    virtual QStringList printerNames() const;
    virtual QString defaultPrinterName() const;
    // A printer at its full resolution; `name` empty: the system's default.
    virtual std::unique_ptr<QPrinter> createPrinter(const QString& name);
    // Shows the print dialog modally; true when the user confirmed it.
    virtual bool runPrintDialog(QPrintDialog& dialog);
    virtual void runPreview(QPrintPreviewDialog& dialog);

    // The printer a report chose, or the system's default when that one is
    // gone; throws orvanta::Error with noPrinterMessage() when the system
    // has no printer at all.
    std::unique_ptr<QPrinter> chosenPrinter(const QString& chosen);

    static PrintPlatform& current();
    // Installs a platform (not owned); nullptr goes back to the system's.
    static void install(PrintPlatform* platform);
};

// The message when the system has no printer.
QString noPrinterMessage();

}  // namespace orvanta
