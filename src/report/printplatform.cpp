/*
 * Gives the program's default access to printing: Qt's printer list, printers and modal dialogs,
 * with one installed override that current() prefers. chosenPrinter turns an empty printer list
 * into the noPrinterMessage() error.
 */
#include "report/printplatform.h"

#include "common/error.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace orvanta {

namespace {
PrintPlatform* installed = nullptr;
}

QStringList PrintPlatform::printerNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString PrintPlatform::defaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

std::unique_ptr<QPrinter> PrintPlatform::createPrinter(const QString& name)
{
    // HighResolution makes the printer draw at the device's full resolution.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!name.isEmpty())
        printer->setPrinterName(name);
    return printer;
}

std::unique_ptr<QPrinter> PrintPlatform::chosenPrinter(const QString& chosen)
{
    const QStringList printers = printerNames();
    if (printers.isEmpty())
        throw Error(noPrinterMessage().toStdString());
    // A stored name that is empty or no longer installed falls back to the system's default
    // through an empty name.
    return createPrinter(printers.contains(chosen) ? chosen : QString());
}

bool PrintPlatform::runPrintDialog(QPrintDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

void PrintPlatform::runPreview(QPrintPreviewDialog& dialog)
{
    dialog.exec();
}

PrintPlatform& PrintPlatform::current()
{
    static PrintPlatform system;
    // The installed pointer is read on every call, so install(nullptr) returns to the system
    // platform at once.
    return installed ? *installed : system;
}

void PrintPlatform::install(PrintPlatform* platform)
{
    installed = platform;
}

QString noPrinterMessage()
{
    return QStringLiteral("No printer is installed. Use Preview to see the report on screen, "
                          "or to save it as a PDF file.");
}

}  // namespace orvanta
