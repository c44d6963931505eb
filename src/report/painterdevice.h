#pragma once

#include "report/printdevice.h"
#include "report/textmetrics.h"

#include <QPainter>
#include <memory>

class QPagedPaintDevice;

namespace orvanta {

// Draws a report on a paged paint device: a PDF writer, or a printer (the
// window half derives from this for QPrinter). A position in tenths of a
// millimetre from the sheet's top left corner becomes (position less the
// device's unprintable offset on that side) times the device pixels per tenth
// of a millimetre, so that margins count from the edge of the sheet whatever
// the device cannot reach. Texts measure and draw in the fonts as the device
// resolves them; a line's height is the height of "W" on the device.
class PainterDevice : public PrintDevice {
public:
    explicit PainterDevice(QPagedPaintDevice* device);
    ~PainterDevice() override;

    double textWidth(const ReportFont& font, QStringView text) override;
    double lineHeight(const ReportFont& font) override;

    void beginDocument(const DocumentSetup& setup) override;
    double paperLength() const override { return paperLength_; }
    void beginPage(int pageNumber) override;
    void endPage() override;
    void endDocument() override;

    void fillRect(const QRectF& box, const QColor& color) override;
    void drawRect(const QRectF& box, const QColor& pen, const QColor& brush) override;
    void drawLine(const QPointF& from, const QPointF& to, const QColor& pen) override;
    void drawText(const QPointF& topLeft, const QString& text, const ReportFont& font) override;

    int pagesBegun() const { return pagesBegun_; }
    // The unprintable offsets found when the document began, tenths of a millimetre.
    QPointF unprintableOffset() const { return offset_; }
    double pixelsPerTenth() const { return pixelsPerTenthX_; }

protected:
    // Puts the paper, orientation and the rest of `setup` on the device
    // before the first page. The default (for a PDF writer) sets the paper
    // and orientation and no margins: the whole sheet is printable.
    virtual void applySetup(const DocumentSetup& setup);
    QPagedPaintDevice* pagedDevice() const { return device_; }

private:
    QPointF toDevice(const QPointF& tenths) const;
    QRectF toDevice(const QRectF& tenths) const;
    void usePen(const QColor& color);

    QPagedPaintDevice* device_;
    QPainter painter_;
    std::unique_ptr<FontTextMetrics> metrics_;
    double pixelsPerTenthX_ = 1;
    double pixelsPerTenthY_ = 1;
    QPointF offset_;
    double paperLength_ = 0;
    int pagesBegun_ = 0;
    bool pageOpen_ = false;
    ReportFont lastFont_;
    bool fontSet_ = false;
};

}  // namespace orvanta
