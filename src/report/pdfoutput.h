#pragma once

#include "report/reportoutput.h"

#include <QString>

namespace orvanta {

// Prints a report into a PDF file: Letter pages at 1200 dots per inch with
// the report's fonts embedded. The file is written beside its target under a
// name of its own and takes the target's name only when the document is
// complete, so a run that fails (a hook's error, a full disk) leaves an
// existing file as it was and no half-written one. A run that sends no page
// (a page range past the end) writes nothing. File errors are thrown with the
// program's file-error texts.
class PdfOutput : public ReportOutput {
public:
    explicit PdfOutput(QString fileName) : fileName_(std::move(fileName)) {}

    PrintRunResult print(TReport& report) override;
    const QString& fileName() const { return fileName_; }

    ReportProgress* progress = nullptr;
    PrintRunOptions options;

private:
    QString fileName_;
};

}  // namespace orvanta
