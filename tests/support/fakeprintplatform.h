#pragma once

// The system's printing replaced for tests: named printers that write PDF
// files, and print and preview dialogs answered by the test.

#include "report/printplatform.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <functional>
#include <memory>

namespace orvanta::test {

// A platform whose printers write PDF files, with 10 mm unprintable margins.
class FakePrintPlatform : public PrintPlatform {
public:
    FakePrintPlatform() { install(this); }
    ~FakePrintPlatform() override { install(nullptr); }

    QStringList printerNames() const override { return printers; }
    QString defaultPrinterName() const override { return printers.value(0); }
    std::unique_ptr<QPrinter> createPrinter(const QString& name) override
    {
        requested << name;
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdfFile);
        p->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        live = p.get();
        return p;
    }
    bool runPrintDialog(QPrintDialog& dialog) override { return onPrintDialog ? onPrintDialog(dialog) : false; }
    void runPreview(QPrintPreviewDialog& dialog) override
    {
        if (onPreview)
            onPreview(dialog);
    }

    QStringList printers{"Office", "Basement"};
    QString pdfFile;
    QStringList requested;
    QPrinter* live = nullptr;
    std::function<bool(QPrintDialog&)> onPrintDialog;
    std::function<void(QPrintPreviewDialog&)> onPreview;
};

}  // namespace orvanta::test
