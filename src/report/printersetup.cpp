/*
 * Shows the system print dialog loaded with a report's stored settings and writes the user's
 * choices back only when the dialog is accepted. The settings go onto a QPrinter from
 * PrintPlatform::chosenPrinter, the dialog edits that printer, and its copies, name, orientation
 * and range are then read back into the report.
 */
#include "report/printersetup.h"

#include "report/printplatform.h"
#include "report/report.h"

#include <QPrintDialog>
#include <QPrinter>

namespace orvanta {

namespace {
// The highest page the dialog accepts, and the end of a stored range that has only a first page.
constexpr int kLastPageNumber = 9999;
}

bool PrinterSetup(TReport& report, QWidget* parent)
{
    PrintPlatform& platform = PrintPlatform::current();
    std::unique_ptr<QPrinter> printer = platform.chosenPrinter(report.PrinterSettings.PrinterName);

    TReportPrinterSettings& s = report.PrinterSettings;
    printer->setPageOrientation(report.Page.Orientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                                            : QPageLayout::Portrait);
    printer->setCopyCount(std::max(1, s.Copies));
    // Either bound alone makes a range: FirstPage 3 with LastPage 0 becomes 3 to 9999, and
    // FirstPage 0 with LastPage 5 becomes 1 to 5.
    if (s.FirstPage > 0 || s.LastPage > 0) {
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(s.FirstPage > 0 ? s.FirstPage : 1, s.LastPage > 0 ? s.LastPage : kLastPageNumber);
    } else {
        printer->setPrintRange(QPrinter::AllPages);
    }

    QPrintDialog dialog(printer.get(), parent);
    dialog.setObjectName(QStringLiteral("TPrintSetupDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, kLastPageNumber);
    if (!platform.runPrintDialog(dialog))
        return false;

    s.Copies = std::max(1, printer->copyCount());
    s.PrinterName = printer->printerName();
    // The orientation goes through setOrientation, not a plain assignment, so the report can
    // adjust its page to match.
    report.setOrientation(printer->pageLayout().orientation() == QPageLayout::Landscape
                              ? TPrinterOrientation::poLandscape
                              : TPrinterOrientation::poPortrait);
    if (printer->printRange() == QPrinter::PageRange) {
        s.FirstPage = printer->fromPage();
        s.LastPage = printer->toPage();
    } else {
        s.FirstPage = 0;
        s.LastPage = 0;
    }
    return true;
}

}  // namespace orvanta
