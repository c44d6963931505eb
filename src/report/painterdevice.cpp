/*
 * Implements the report device over a Qt paged paint device. beginDocument puts the paper on the
 * device, then reads back the layout to set the paper length, the unprintable offset and the
 * pixels per tenth of a millimetre. Every drawing call converts its tenths through toDevice. The
 * painter is started by the first beginPage and ended by endDocument or the destructor.
 */
#include "report/painterdevice.h"

#include "common/error.h"
#include "report/units.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>

namespace orvanta {

PainterDevice::PainterDevice(QPagedPaintDevice* device) : device_(device) {}

PainterDevice::~PainterDevice()
{
    if (painter_.isActive())
        painter_.end();
}

void PainterDevice::applySetup(const DocumentSetup& setup)
{
    // The setup holds tenths of a millimetre, so 2100 by 2970 becomes 210 by 297 mm; FuzzyMatch
    // lets a size close to a standard paper resolve to it.
    const QPageSize paper(QSizeF(setup.paperWidth / 10.0, setup.paperLength / 10.0), QPageSize::Millimeter,
                          QString(), QPageSize::FuzzyMatch);
    const QPageLayout::Orientation orientation = setup.orientation == TPrinterOrientation::poLandscape
                                                     ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait;
    device_->setPageLayout(QPageLayout(paper, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void PainterDevice::beginDocument(const DocumentSetup& setup)
{
    applySetup(setup);
    const QPageLayout layout = device_->pageLayout();
    // In the layout's orientation: in landscape the length is the paper's width.
    paperLength_ = layout.fullRect(QPageLayout::Millimeter).height() * 10.0;
    // The printable area's top left corner is subtracted in toDevice, so report positions still
    // count from the sheet's edge.
    offset_ = layout.paintRect(QPageLayout::Millimeter).topLeft() * 10.0;
    pixelsPerTenthX_ = device_->logicalDpiX() / kTenthsPerInch;
    pixelsPerTenthY_ = device_->logicalDpiY() / kTenthsPerInch;
    // Fonts are measured against this device, so widths match what it draws.
    metrics_ = std::make_unique<FontTextMetrics>(device_);
    // These are reset so a second document on the same object starts the painter again and sets
    // its font afresh.
    pagesBegun_ = 0;
    fontSet_ = false;
}

double PainterDevice::textWidth(const ReportFont& font, QStringView text)
{
    return metrics_->textWidth(font, text);
}

double PainterDevice::lineHeight(const ReportFont& font)
{
    return metrics_->lineHeight(font);
}

void PainterDevice::beginPage(int)
{
    // Only the first page starts the painter; later pages ask the device for a new sheet, and
    // either failure throws.
    if (pagesBegun_ == 0) {
        if (!painter_.begin(device_))
            throw Error("The printer could not start the document");
    } else if (!device_->newPage()) {
        throw Error("The printer could not start a new page");
    }
    ++pagesBegun_;
    pageOpen_ = true;
}

void PainterDevice::endPage()
{
    pageOpen_ = false;
}

void PainterDevice::endDocument()
{
    if (painter_.isActive())
        painter_.end();
}

QPointF PainterDevice::toDevice(const QPointF& p) const
{
    // For example, with offset (50, 50) and 4 pixels per tenth, the point (150, 250) becomes (400,
    // 800).
    return QPointF((p.x() - offset_.x()) * pixelsPerTenthX_, (p.y() - offset_.y()) * pixelsPerTenthY_);
}

QRectF PainterDevice::toDevice(const QRectF& r) const
{
    // Only the corner takes the offset; the width and height are only scaled.
    return QRectF(toDevice(r.topLeft()), QSizeF(r.width() * pixelsPerTenthX_, r.height() * pixelsPerTenthY_));
}

void PainterDevice::usePen(const QColor& color)
{
    // Outlines and lines are one device pixel wide.
    QPen pen(color);
    pen.setWidthF(1.0);
    pen.setStyle(Qt::SolidLine);
    painter_.setPen(pen);
}

void PainterDevice::fillRect(const QRectF& box, const QColor& color)
{
    painter_.fillRect(toDevice(box), color);
}

void PainterDevice::drawRect(const QRectF& box, const QColor& pen, const QColor& brush)
{
    usePen(pen);
    painter_.setBrush(brush);
    painter_.drawRect(toDevice(box));
}

void PainterDevice::drawLine(const QPointF& from, const QPointF& to, const QColor& pen)
{
    usePen(pen);
    painter_.drawLine(toDevice(from), toDevice(to));
}

void PainterDevice::drawText(const QPointF& topLeft, const QString& text, const ReportFont& font)
{
    const FontTextMetrics::Entry& e = metrics_->entry(font);
    // The font is set only when it differs from the last one drawn; fontSet_ covers the first
    // text, when lastFont_ holds a default value.
    if (!fontSet_ || !(font == lastFont_)) {
        painter_.setFont(e.font);
        lastFont_ = font;
        fontSet_ = true;
    }
    // The pen is set on every call because rectangles and lines replace it with their own colour.
    painter_.setPen(font.color);
    // QPainter places text on its baseline; the engine gives the line's top.
    QPointF at = toDevice(topLeft);
    at.ry() += e.metrics.ascent();
    painter_.drawText(at, text);
}

}  // namespace orvanta
