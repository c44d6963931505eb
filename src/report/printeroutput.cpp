/*
 * Connects the print engine to Qt printers. PrinterDevice copies a run's DocumentSetup onto a
 * QPrinter when the document begins. SystemPrinterOutput prints a report once on its chosen
 * printer, with an optional progress window. PreviewOutput lets Qt's preview dialog rerun the
 * whole report on its own printer each time it repaints. Both outputs get their QPrinter through
 * PrintPlatform::current(), so an installed platform replaces the system's printers and dialogs,
 * and an error raised inside the preview's callback is held and thrown only after the dialog has
 * closed.
 */
#include "report/printeroutput.h"

#include "common/error.h"
#include "report/printplatform.h"
#include "report/printprogressform.h"

#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

namespace orvanta {

PrinterDevice::PrinterDevice(QPrinter& printer, bool applyCopies)
    : PainterDevice(&printer), printer_(printer), applyCopies_(applyCopies)
{
}

void PrinterDevice::applySetup(const DocumentSetup& setup)
{
    printer_.setDocName(setup.title);
    printer_.setFullPage(false);  // the painter starts at the printable area
    // A printer that does not offer the paper keeps its current one.
    printer_.setPageSize(QPageSize(QSizeF(setup.paperWidth / 10.0, setup.paperLength / 10.0), QPageSize::Millimeter,
                                   QString(), QPageSize::FuzzyMatch));
    printer_.setPageOrientation(setup.orientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                                      : QPageLayout::Portrait);
    // The preview's device passes false, which leaves the printer's copy count as it is. Zero or
    // negative copies count as one.
    if (applyCopies_)
        printer_.setCopyCount(std::max(1, setup.copies));
    printer_.setPaperSource(QPrinter::Auto);
    printer_.setDuplex(setup.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
}

PrintRunResult SystemPrinterOutput::print(TReport& report)
{
    // While the report is busy nothing is printed; the caller gets a result that only carries the
    // ignored flag.
    if (report.busy()) {
        PrintRunResult ignored;
        ignored.ignored = true;
        return ignored;
    }
    // chosenPrinter throws with noPrinterMessage() when the system has no printer, before any
    // window opens.
    std::unique_ptr<QPrinter> printer = PrintPlatform::current().chosenPrinter(report.PrinterSettings.PrinterName);
    PrinterDevice device(*printer);

    std::unique_ptr<TPrintProgressForm> progress;
    if (report.ShowProgress) {
        progress = std::make_unique<TPrintProgressForm>(parent_);
        progress->show();
        // repaint() draws the window at once, before the run takes the event loop.
        progress->repaint();
    }
    // The window closes when it goes, also after an error.
    return report.Print(device, progress.get());
}

PrintRunResult PreviewOutput::print(TReport& report)
{
    PrintPlatform& platform = PrintPlatform::current();
    std::unique_ptr<QPrinter> printer = platform.createPrinter(QString());
    QPrintPreviewDialog dialog(printer.get(), parent_);
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    dialog.resize(900, 1000);
    PrintRunResult last;
    std::string error;
    // Each request reruns the whole report with usePageRange off, so the preview shows every page;
    // the result of the last request is the one returned.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        // The preview asks again whenever it lays its pages out anew.
        try {
            PrinterDevice device(*target, false);
            PrintRunOptions all;
            all.usePageRange = false;
            last = report.Print(device, nullptr, all);
        } catch (const std::exception& e) {
            error = e.what();
            // The dialog is rejected from a zero-delay queued call rather than inside the paint
            // request, and the message waits in error to be thrown once runPreview has returned.
            QTimer::singleShot(0, &dialog, &QDialog::reject);
        }
    });
    platform.runPreview(dialog);
    if (!error.empty())
        throw Error(error);
    return last;
}

}  // namespace orvanta
