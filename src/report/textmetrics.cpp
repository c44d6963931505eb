/*
 * Measures text in tenths of a millimetre by scaling QFontMetricsF pixel results by the device's
 * logical resolution, and offers fixed metrics for tests. FontTextMetrics caches one QFont and
 * metrics entry per distinct report font and short-cuts repeated requests for the font asked for
 * last.
 */
#include "report/textmetrics.h"

#include "report/units.h"

#include <QImage>

namespace orvanta {

namespace {

std::unique_ptr<QPaintDevice> deviceOf(int dotsPerInch)
{
    auto image = std::make_unique<QImage>(8, 8, QImage::Format_ARGB32);
    // An inch is 0.0254 m: 1200 dpi gives qRound(47244.09) = 47244 dots per metre.
    const int dotsPerMetre = qRound(dotsPerInch / 0.0254);
    image->setDotsPerMeterX(dotsPerMetre);
    image->setDotsPerMeterY(dotsPerMetre);
    return image;
}

QString keyOf(const ReportFont& f)
{
    // Colour is left out of the key, so fonts differing only in colour share one entry.
    return f.name + u'|' + QString::number(f.size, 'g', 10) + u'|' + QChar(u'0' + int(f.bold))
           + QChar(u'0' + int(f.italic)) + QChar(u'0' + int(f.underline)) + QChar(u'0' + int(f.strikeOut));
}

}  // namespace

double FixedTextMetrics::em(const ReportFont& font)
{
    // A point is 1/72 inch, so a 10-point font has an em of about 35.3 tenths.
    return font.size * kTenthsPerPoint;
}

FontTextMetrics::FontTextMetrics(const QPaintDevice* device)
    : device_(device),
      tenthsPerPixelX_(kTenthsPerInch / device->logicalDpiX()),
      tenthsPerPixelY_(kTenthsPerInch / device->logicalDpiY())
{
}

FontTextMetrics::FontTextMetrics(int dotsPerInch) : own_(deviceOf(dotsPerInch)), device_(own_.get())
{
    // 254 divided by the dpi gives tenths per pixel, about 0.21 at a logical 1200 dpi.
    tenthsPerPixelX_ = kTenthsPerInch / device_->logicalDpiX();
    tenthsPerPixelY_ = kTenthsPerInch / device_->logicalDpiY();
}

FontTextMetrics::~FontTextMetrics() = default;

const FontTextMetrics::Entry& FontTextMetrics::entry(const ReportFont& font)
{
    // Most calls ask for the font of the call before.
    if (lastEntry_ && font == last_)
        return *lastEntry_;
    const QString key = keyOf(font);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        const QFont qfont = toQFont(font);
        // QFontMetricsF wants a non-const device; it only reads its resolution.
        it = entries_.insert(key, std::make_shared<Entry>(
                                      Entry{qfont, QFontMetricsF(qfont, const_cast<QPaintDevice*>(device_))}));
    }
    last_ = font;
    // The shared_ptr keeps the entry alive and at a fixed address even when later inserts rehash
    // the QHash.
    lastEntry_ = it.value();
    return *lastEntry_;
}

double FontTextMetrics::textWidth(const ReportFont& font, QStringView text)
{
    return entry(font).metrics.horizontalAdvance(text.toString()) * tenthsPerPixelX_;
}

double FontTextMetrics::lineHeight(const ReportFont& font)
{
    return entry(font).metrics.height() * tenthsPerPixelY_;
}

double FontTextMetrics::ascent(const ReportFont& font)
{
    return entry(font).metrics.ascent() * tenthsPerPixelY_;
}

}  // namespace orvanta
