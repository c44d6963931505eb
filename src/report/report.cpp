/*
 * Draws report controls into a print job and runs a report's print. Text controls take their text
 * from textToPrint, let OnPrint change it, break it into lines measured by the job's device, and
 * draw only while the job is sending a page. A data text control resolves its field in prepare and
 * forgets it in unprepare. Print guards the report against a second run and hands the work to a
 * TPrintJob.
 */
#include "report/report.h"

#include "report/printjob.h"
#include "report/reportdataset.h"
#include "report/textbreak.h"

#include <utility>

namespace orvanta {

// ---------------------------------------------------------------- controls

QRectF TReportControl::box(const QPointF& bandCorner) const
{
    return QRectF(bandCorner.x() + Size.Left, bandCorner.y() + Size.Top, Size.Width, Size.Height);
}

ReportFont TReportTextControl::effectiveFont(const ReportFont& reportFont) const
{
    ReportFont f = ParentFont ? reportFont : Font;
    f.size = FontSize;
    return f;
}

void TReportTextControl::print(TPrintJob& job, const QPointF& bandCorner)
{
    // The hook works on a copy, so every print starts again from the caption.
    QString text = textToPrint();
    if (!text.isEmpty() && OnPrint)
        OnPrint(*this, text);
    // Hooks run on every page laid out; only pages that are sent are drawn.
    if (text.isEmpty() || !job.sending())
        return;

    const QRectF b = box(bandCorner);
    if (!Transparent)
        job.fillRect(b, Color);
    const ReportFont font = effectiveFont(job.reportFont());
    PrintDevice& device = job.device();
    // Wrapping applies only with AutoSize off and WordWrap on; otherwise each carriage-return line
    // prints whole, even past the box's right edge.
    const QStringList lines = breakText(text, !AutoSize && WordWrap, Size.Width,
                                        [&](QStringView s) { return device.textWidth(font, s); });
    const double lineHeight = device.lineHeight(font);
    // A line prints when its bottom is no lower than 0.1 mm below the box.
    const double lowest = b.bottom() + 1.0 + 1e-6;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const double top = b.top() + double(n) * lineHeight;
        if (top + lineHeight > lowest)
            break;
        const QString& line = lines[n];
        // An empty line still takes its height, leaving a gap.
        if (line.isEmpty())
            continue;
        double x = b.left();
        if (Alignment != TAlignment::taLeftJustify) {
            const double width = device.textWidth(font, line);
            // Centre splits the spare width evenly; any other non-left alignment is
            // right-justified.
            x = Alignment == TAlignment::taCenter ? b.left() + (b.width() - width) / 2 : b.right() - width;
        }
        job.drawText(QPointF(x, top), line, font);
    }
}

void TReportDBText::prepare()
{
    // -1 when there is no dataset or no such field, so textToPrint prints nothing.
    field_ = DataSet ? DataSet->fieldIndex(DataField) : -1;
}

void TReportDBText::unprepare()
{
    field_ = -1;
}

QString TReportDBText::textToPrint() const
{
    if (!DataSet || field_ < 0 || !DataSet->isOpen() || DataSet->eof())
        return QString();
    return DataSet->displayText(field_);
}

void TReportShape::print(TPrintJob& job, const QPointF& bandCorner)
{
    if (!job.sending())
        return;
    const QRectF b = box(bandCorner);
    switch (Shape) {
    case TShapeType::stRectangle:
        job.drawRect(b, PenColor, BrushColor);
        break;
    case TShapeType::stHorLine: {
        const double y = b.top() + b.height() / 2;
        job.drawLine(QPointF(b.left(), y), QPointF(b.right(), y), PenColor);
        break;
    }
    }
}

// ---------------------------------------------------------------- report

TReport::TReport()
{
    Font.name = QStringLiteral("Arial");
    Font.size = 10;
}

TReport::~TReport() = default;

TReportBand* TReport::addBand(TBandType type, double height)
{
    bands_.push_back(std::make_unique<TReportBand>(type, height));
    return bands_.back().get();
}

void TReport::setOrientation(TPrinterOrientation orientation)
{
    if (orientation == Page.Orientation)
        return;
    Page.Orientation = orientation;
    // The swap happens only on a change, so setting the same orientation twice keeps the sizes.
    std::swap(Page.Width, Page.Length);
}

PrintRunResult TReport::Print(PrintDevice& device, ReportProgress* progress, const PrintRunOptions& options)
{
    if (busy_) {
        PrintRunResult ignored;
        ignored.ignored = true;
        return ignored;
    }
    busy_ = true;
    // The guard's destructor clears busy_ however Print leaves, an exception from job.run
    // included, so the report can print again.
    struct Available {
        bool& busy;
        ~Available() { busy = false; }
    } available{busy_};
    TPrintJob job(*this, device, progress, options);
    return job.run();
}

}  // namespace orvanta
