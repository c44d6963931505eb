/*
 * Implements a print device that records instead of drawing: each page begun becomes a
 * RecordedPage, and each drawing call becomes a RecordedOp on the last page, with its coordinates
 * as the engine sent them. Measuring goes to a TextMetrics that the device owns. beginPage,
 * endPage and the drawing calls check the order of pages and throw Error on a page begun inside
 * another, an end without a begin, or drawing outside a page. Documents begun and ended are
 * counted, so a caller can check whether each run ended its document.
 */
#include "report/recordingdevice.h"

#include "common/error.h"
#include "report/textmetrics.h"

namespace orvanta {

QStringList RecordedPage::texts() const
{
    QStringList out;
    for (const RecordedOp& op : ops)
        if (op.kind == RecordedOp::Kind::Text)
            out << op.text;
    return out;
}

std::vector<const RecordedOp*> RecordedPage::find(const QString& text) const
{
    std::vector<const RecordedOp*> out;
    for (const RecordedOp& op : ops)
        if (op.kind == RecordedOp::Kind::Text && op.text == text)
            out.push_back(&op);
    return out;
}

int RecordedPage::count(RecordedOp::Kind kind) const
{
    int n = 0;
    for (const RecordedOp& op : ops)
        n += op.kind == kind;
    return n;
}

RecordingDevice::RecordingDevice(std::unique_ptr<TextMetrics> metrics)
    : metrics_(metrics ? std::move(metrics) : std::make_unique<FixedTextMetrics>())
{
}

RecordingDevice::~RecordingDevice() = default;

double RecordingDevice::textWidth(const ReportFont& font, QStringView text)
{
    return metrics_->textWidth(font, text);
}

double RecordingDevice::lineHeight(const ReportFont& font)
{
    return metrics_->lineHeight(font);
}

void RecordingDevice::beginDocument(const DocumentSetup& s)
{
    setup = s;
    ++documentsBegun;
}

double RecordingDevice::paperLength() const
{
    // A value above 0 replaces the report's paper, given in portrait: an own paper of 2100 by 2970
    // yields a paper length of 2100 in landscape.
    const double width = ownPaperWidth > 0 ? ownPaperWidth : setup.paperWidth;
    const double length = ownPaperLength > 0 ? ownPaperLength : setup.paperLength;
    return setup.orientation == TPrinterOrientation::poLandscape ? width : length;
}

void RecordingDevice::beginPage(int pageNumber)
{
    if (pageOpen)
        throw Error("RecordingDevice: a page was begun inside another");
    // The number is the engine's count over all pages laid out, so a range of 3 to 4 records pages
    // numbered 3 and 4.
    pages.push_back(RecordedPage{pageNumber, {}});
    pageOpen = true;
}

void RecordingDevice::endPage()
{
    if (!pageOpen)
        throw Error("RecordingDevice: a page was ended that was not begun");
    pageOpen = false;
}

void RecordingDevice::endDocument()
{
    ++documentsEnded;
}

void RecordingDevice::add(RecordedOp op)
{
    if (!pageOpen)
        throw Error("RecordingDevice: drawing outside a page");
    pages.back().ops.push_back(std::move(op));
}

void RecordingDevice::fillRect(const QRectF& box, const QColor& color)
{
    RecordedOp op;
    op.kind = RecordedOp::Kind::Fill;
    op.box = box;
    op.brush = color;
    add(std::move(op));
}

void RecordingDevice::drawRect(const QRectF& box, const QColor& pen, const QColor& brush)
{
    RecordedOp op;
    op.kind = RecordedOp::Kind::Rect;
    op.box = box;
    op.pen = pen;
    op.brush = brush;
    add(std::move(op));
}

void RecordingDevice::drawLine(const QPointF& from, const QPointF& to, const QColor& pen)
{
    RecordedOp op;
    op.kind = RecordedOp::Kind::Line;
    // The line is kept as a QRectF from its start to its end, and a line drawn upwards keeps its
    // negative height.
    op.box = QRectF(from, to);
    op.pen = pen;
    add(std::move(op));
}

void RecordingDevice::drawText(const QPointF& topLeft, const QString& text, const ReportFont& font)
{
    RecordedOp op;
    op.kind = RecordedOp::Kind::Text;
    op.at = topLeft;
    op.text = text;
    op.font = font;
    add(std::move(op));
}

// setup and the document counters are kept, so they go on counting across runs.
void RecordingDevice::clear()
{
    pages.clear();
    pageOpen = false;
}

}  // namespace orvanta
