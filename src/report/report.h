#pragma once

#include "report/printdevice.h"
#include "report/reportfont.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace orvanta {

// The banded report engine's design objects. A report is made once, with its
// page set-up, bands and controls fixed by its design, and printed again and
// again: before each print the caller sets label captions, re-opens the
// report's dataset and calls Print. Every position and size is in tenths of a
// millimetre.

class ReportDataSet;
class TPrintJob;
class TReport;

enum class TBandType { btPageHeader, btTitle, btColumnHeader, btDetail, btPageFooter, btSummary };
enum class TAlignment { taLeftJustify, taCenter, taRightJustify };
enum class TShapeType { stRectangle, stHorLine };

// A control's box, relative to the top left corner of its band (the order of
// a design's Size.Values: height, left, top, width).
struct TControlSize {
    double Height = 0;
    double Left = 0;
    double Top = 0;
    double Width = 0;
};

class TReportControl {
public:
    explicit TReportControl(QString name) : Name(std::move(name)) {}
    virtual ~TReportControl() = default;
    TReportControl(const TReportControl&) = delete;
    TReportControl& operator=(const TReportControl&) = delete;

    QString Name;
    TControlSize Size;
    QColor Color = Qt::white;
    bool Transparent = true;  // a transparent control paints no background

    // The print run's calls: before the first band, for each band the
    // control prints in (at the band's top left corner), after the last.
    virtual void prepare() {}
    virtual void print(TPrintJob& job, const QPointF& bandCorner) = 0;
    virtual void unprepare() {}

protected:
    QRectF box(const QPointF& bandCorner) const;
};

// A control that prints text: its own font or the report's, alignment in its
// box, breaking into lines, and the OnPrint hook.
class TReportTextControl : public TReportControl {
public:
    using TReportControl::TReportControl;

    // Receives the control and the text about to print, by reference: the
    // text it leaves is what prints this time. Not called for an empty text.
    using TLabelPrintEvent = std::function<void(TReportTextControl& sender, QString& value)>;

    TAlignment Alignment = TAlignment::taLeftJustify;
    bool AutoSize = true;    // each line prints whole; the box takes the widest line
    bool WordWrap = true;    // with AutoSize off: words that do not fit go to the next line
    bool ParentFont = true;  // name, style and colour from the report's font
    double FontSize = 10;    // points; applies with ParentFont too
    ReportFont Font;         // name, style and colour when ParentFont is off
    TLabelPrintEvent OnPrint;

    ReportFont effectiveFont(const ReportFont& reportFont) const;
    void print(TPrintJob& job, const QPointF& bandCorner) override;

protected:
    // The text before the hook.
    virtual QString textToPrint() const = 0;
};

class TReportLabel : public TReportTextControl {
public:
    using TReportTextControl::TReportTextControl;
    // Its design text and the text it prints next.
    QString Caption;

protected:
    QString textToPrint() const override { return Caption; }
};

// The display text of a field of a dataset at its current record. A field
// that is not found, or cannot be read, prints an empty text.
class TReportDBText : public TReportTextControl {
public:
    using TReportTextControl::TReportTextControl;
    ReportDataSet* DataSet = nullptr;
    QString DataField;

    void prepare() override;
    void unprepare() override;

protected:
    QString textToPrint() const override;

private:
    int field_ = -1;
};

class TReportShape : public TReportControl {
public:
    using TReportControl::TReportControl;
    TShapeType Shape = TShapeType::stRectangle;
    QColor BrushColor = Qt::white;  // fills a rectangle
    QColor PenColor = Qt::black;    // outlines and lines, one device pixel wide

    void print(TPrintJob& job, const QPointF& bandCorner) override;
};

class TReportBand {
public:
    TReportBand(TBandType type, double height) : BandType(type), Height(height) {}
    TReportBand(const TReportBand&) = delete;
    TReportBand& operator=(const TReportBand&) = delete;

    TBandType BandType;
    double Height;            // tenths of a millimetre; the band is as wide as the printable width
    QColor Color = Qt::white;
    bool Enabled = true;

    // Adds a control at the end of the design order; the band owns it.
    template <class Control>
    Control* add(const QString& name, const TControlSize& size)
    {
        auto control = std::make_unique<Control>(name);
        control->Size = size;
        Control* raw = control.get();
        controls_.push_back(std::move(control));
        return raw;
    }
    const std::vector<std::unique_ptr<TReportControl>>& controls() const { return controls_; }

private:
    std::vector<std::unique_ptr<TReportControl>> controls_;
};

// The page set-up, in tenths of a millimetre (a design's Page.Values in
// their order: bottom margin, page length, top margin, page width, left
// margin, right margin, column spacing). Letter paper, portrait, 12.7 mm
// margins unless a design says otherwise. Only one column is laid out.
struct TReportPage {
    double BottomMargin = 127;
    double Length = 2794;
    double TopMargin = 127;
    double Width = 2159;
    double LeftMargin = 127;
    double RightMargin = 127;
    double ColumnSpace = 0;
    int Columns = 1;
    TPrinterOrientation Orientation = TPrinterOrientation::poPortrait;
};

struct TReportPrinterSettings {
    QString PrinterName;   // empty: the system's default printer
    int Copies = 1;
    int FirstPage = 0;     // 0: from the first page
    int LastPage = 0;      // 0: to the last page
    TPaperSource PaperSource = TPaperSource::Auto;
    bool Duplex = false;
};

// What the print run tells the progress window and asks of it. Called on the
// user-interface thread; every function has an empty default.
class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    // Once before every record: pending window events run here, so that
    // "Cancel" can be pressed while the report is made.
    virtual void letEventsRun() {}
    virtual bool cancelled() const { return false; }
    // The percentage of the records printed (0 to 100), after each record.
    virtual void progressed(int percent) { (void)percent; }
};

struct PrintRunOptions {
    // Send only the pages of PrinterSettings' range. A preview shows them all.
    bool usePageRange = true;
};

struct PrintRunResult {
    bool ignored = false;    // the report was busy with a run already
    int pagesLaidOut = 0;
    int pagesSent = 0;
    long long records = 0;   // detail bands printed for records of the dataset
    bool cancelled = false;
};

class TReport {
public:
    TReport();
    virtual ~TReport();
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    ReportDataSet* DataSet = nullptr;
    TReportPage Page;
    struct {
        bool FirstPageHeader = true;  // the page header prints on page 1 too
        bool LastPageFooter = true;   // the page footer prints on the last page too
    } Options;
    bool PrintIfEmpty = true;         // a page even when the dataset has no record
    ReportFont Font;
    TReportPrinterSettings PrinterSettings;
    bool ShowProgress = true;
    QString ReportTitle;              // the print job's title

    TReportBand* addBand(TBandType type, double height);
    const std::vector<std::unique_ptr<TReportBand>>& bands() const { return bands_; }

    // Landscape swaps the page's width and length; portrait swaps them back.
    void setOrientation(TPrinterOrientation orientation);

    // Lays the report out over its dataset and draws its pages on `device`,
    // returning when the document is complete, cancelled or failed. A request
    // while a run is under way is ignored. An exception from a hook or the
    // dataset ends the document as far as it was made (its open page is
    // finished and the document ended, so the pages made are printed) and
    // passes on to the caller; the report is available again however the run
    // ends.
    PrintRunResult Print(PrintDevice& device, ReportProgress* progress = nullptr,
                         const PrintRunOptions& options = PrintRunOptions());

    bool busy() const { return busy_; }

private:
    std::vector<std::unique_ptr<TReportBand>> bands_;
    bool busy_ = false;
};

}  // namespace orvanta
