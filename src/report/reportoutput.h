#pragma once

#include "report/recordingdevice.h"
#include "report/report.h"

namespace orvanta {

// Where a print request sends its report: the printer with its progress
// window, a preview on screen, a PDF file, or a recording for tests. A
// request prepares the report (captions, dataset) and hands it to one.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    virtual PrintRunResult print(TReport& report) = 0;
};

// Keeps the pages of the last print in a recording device.
class RecordingOutput : public ReportOutput {
public:
    explicit RecordingOutput(std::unique_ptr<TextMetrics> metrics = nullptr) : device(std::move(metrics)) {}

    PrintRunResult print(TReport& report) override
    {
        device.clear();
        ++prints;
        last = report.Print(device, progress, options);
        return last;
    }

    RecordingDevice device;
    ReportProgress* progress = nullptr;
    PrintRunOptions options;
    PrintRunResult last;
    int prints = 0;
};

}  // namespace orvanta
