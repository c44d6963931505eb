#pragma once

#include "report/reportfont.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringView>

namespace orvanta {

enum class TPrinterOrientation { poPortrait, poLandscape };
enum class TPaperSource { Auto };  // the printer chooses the tray

// What a print run asks of its device when the document begins.
struct DocumentSetup {
    QString title;               // the print job's title
    QString printerName;         // empty: the system's default printer
    int copies = 1;
    TPrinterOrientation orientation = TPrinterOrientation::poPortrait;
    double paperWidth = 2159.0;  // the report's paper in portrait, tenths of a millimetre
    double paperLength = 2794.0;
    TPaperSource paperSource = TPaperSource::Auto;
    bool duplex = false;
};

// How texts measure on a device, in tenths of a millimetre.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual double textWidth(const ReportFont& font, QStringView text) = 0;
    // The height of the text "W" in the font: the distance from one line of
    // text to the next.
    virtual double lineHeight(const ReportFont& font) = 0;
};

// Where a print run draws. Every position is in tenths of a millimetre from
// the top left corner of the sheet; the device turns it into its own units.
// The engine decides every position, line break and page break; a device only
// measures texts and draws what it is told, on the pages it is told to begin.
class PrintDevice : public TextMetrics {
public:
    virtual void beginDocument(const DocumentSetup& setup) = 0;
    // The length of the paper the device uses (in landscape the paper's
    // width), tenths of a millimetre; valid after beginDocument. A device that
    // does not offer the report's paper keeps its own.
    virtual double paperLength() const = 0;
    // A page that is sent to the printer; `pageNumber` counts from 1 over
    // every page laid out, sent or not.
    virtual void beginPage(int pageNumber) = 0;
    virtual void endPage() = 0;
    // Ends the document, also after a run that stopped at an error (with the
    // pages begun so far ended).
    virtual void endDocument() = 0;

    virtual void fillRect(const QRectF& box, const QColor& color) = 0;
    // A rectangle outlined with the pen (one device pixel wide) and filled
    // with the brush.
    virtual void drawRect(const QRectF& box, const QColor& pen, const QColor& brush) = 0;
    virtual void drawLine(const QPointF& from, const QPointF& to, const QColor& pen) = 0;
    // One line of text whose top left corner is at `topLeft`, without a
    // background.
    virtual void drawText(const QPointF& topLeft, const QString& text, const ReportFont& font) = 0;
};

}  // namespace orvanta
