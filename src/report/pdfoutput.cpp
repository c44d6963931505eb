#include "report/pdfoutput.h"

#include "common/error.h"
#include "common/fileerror.h"
#include "common/outputfile.h"
#include "report/painterdevice.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QPdfWriter>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace orvanta {

namespace {

// The PDF writer's output: an output file that replaces the target on
// commit() and leaves it untouched otherwise (outputfile.h). The PDF engine
// is not built to have exceptions pass through it, so a write error is kept
// here and thrown by commit().
class PendingFile : public QIODevice {
public:
    explicit PendingFile(const QString& target)
    {
        file_.emplace(target, OutputFile::Mode::Replace);
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    ~PendingFile() override
    {
        if (!committed_)
            discard();
    }

    void commit()
    {
        QIODevice::close();
        if (!error_.empty()) {
            discard();
            throw Error(error_);
        }
        try {
            file_->close();
        } catch (...) {
            discard();
            throw;
        }
        file_.reset();
        committed_ = true;
    }

    void discard()
    {
        QIODevice::close();
        file_.reset();  // the output file not closed: the target stays as it was
        committed_ = true;  // nothing left to do
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (!error_.empty() || !file_)
            return -1;
        try {
            file_->write(std::string_view(data, size_t(size)));
        } catch (const std::exception& e) {
            error_ = e.what();
            return -1;
        }
        return size;
    }

private:
    std::optional<OutputFile> file_;
    std::string error_;
    bool committed_ = false;
};

}  // namespace

PrintRunResult PdfOutput::print(TReport& report)
{
    PendingFile file(fileName_);
    PrintRunResult result;
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Orvanta"));
        writer.setTitle(report.ReportTitle);
        PainterDevice device(&writer);
        result = report.Print(device, progress, options);
        // Leaving the scope ends the writer; Print has ended the painter,
        // which wrote the document's last objects.
    }
    if (result.ignored || result.pagesSent == 0) {
        file.discard();
        return result;
    }
    file.commit();
    return result;
}

}  // namespace orvanta
