#pragma once

#include "report/printdevice.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <memory>

class QPaintDevice;

namespace orvanta {

// The real fonts, measured at the resolution of a paint device (a printer, a
// PDF writer, or an image standing in for one). Needs a QGuiApplication.
class FontTextMetrics : public TextMetrics {
public:
    // Measures on `device` (not owned), which must outlive this object.
    explicit FontTextMetrics(const QPaintDevice* device);
    // Measures on a device of `dotsPerInch` of its own.
    explicit FontTextMetrics(int dotsPerInch = 1200);
    ~FontTextMetrics() override;

    double textWidth(const ReportFont& font, QStringView text) override;
    double lineHeight(const ReportFont& font) override;
    double ascent(const ReportFont& font);

    // The QFont of a report font and its metrics on the device, kept per font.
    struct Entry {
        QFont font;
        QFontMetricsF metrics;
    };
    const Entry& entry(const ReportFont& font);

private:
    std::unique_ptr<QPaintDevice> own_;
    const QPaintDevice* device_;
    double tenthsPerPixelX_;
    double tenthsPerPixelY_;
    QHash<QString, std::shared_ptr<Entry>> entries_;
    ReportFont last_;
    std::shared_ptr<Entry> lastEntry_;
};

// Metrics that need no fonts, for layout tests: every character is half an
// em wide and a line is 1.15 em high (an em being the font's size in points).
class FixedTextMetrics : public TextMetrics {
public:
    double textWidth(const ReportFont& font, QStringView text) override
    {
        return double(text.size()) * charWidth(font);
    }
    double lineHeight(const ReportFont& font) override { return 1.15 * em(font); }

    static double em(const ReportFont& font);
    static double charWidth(const ReportFont& font) { return 0.5 * em(font); }
};

}  // namespace orvanta
