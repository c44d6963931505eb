#pragma once

#include "report/printdevice.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace orvanta {

// One drawing operation as the engine asked for it, in tenths of a millimetre.
struct RecordedOp {
    enum class Kind { Fill, Rect, Line, Text };
    Kind kind = Kind::Text;
    QRectF box;          // Fill, Rect: the rectangle; Line: from its top left to its bottom right
    QPointF at;          // Text: the top left corner of the line
    QString text;        // Text
    ReportFont font;     // Text
    QColor pen;          // Rect, Line
    QColor brush;        // Fill, Rect
};

struct RecordedPage {
    int number = 0;      // the page's number among all pages laid out
    std::vector<RecordedOp> ops;

    // The texts of the page in drawing order.
    QStringList texts() const;
    // The text operations whose text is `text`.
    std::vector<const RecordedOp*> find(const QString& text) const;
    int count(RecordedOp::Kind kind) const;
};

// A device for tests and tools that keeps every page it is sent and every
// operation drawn on it, with its position. Texts measure with the metrics
// given (FixedTextMetrics unless told otherwise).
class RecordingDevice : public PrintDevice {
public:
    explicit RecordingDevice(std::unique_ptr<TextMetrics> metrics = nullptr);
    ~RecordingDevice() override;

    double textWidth(const ReportFont& font, QStringView text) override;
    double lineHeight(const ReportFont& font) override;

    void beginDocument(const DocumentSetup& setup) override;
    double paperLength() const override;
    void beginPage(int pageNumber) override;
    void endPage() override;
    void endDocument() override;

    void fillRect(const QRectF& box, const QColor& color) override;
    void drawRect(const QRectF& box, const QColor& pen, const QColor& brush) override;
    void drawLine(const QPointF& from, const QPointF& to, const QColor& pen) override;
    void drawText(const QPointF& topLeft, const QString& text, const ReportFont& font) override;

    // Forgets the pages of the runs before.
    void clear();

    std::vector<RecordedPage> pages;
    DocumentSetup setup;          // of the last document begun
    int documentsBegun = 0;
    int documentsEnded = 0;
    bool pageOpen = false;
    // The paper the device pretends to use, portrait; 0 takes the report's.
    double ownPaperWidth = 0;
    double ownPaperLength = 0;

private:
    void add(RecordedOp op);
    std::unique_ptr<TextMetrics> metrics_;
};

}  // namespace orvanta
