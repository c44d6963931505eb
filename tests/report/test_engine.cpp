// The print run on the recording device: where bands and texts land, page
// breaks, headers, empty datasets, hooks, page range, cancel and errors. The
// recording device measures with FixedTextMetrics: every character half an
// em wide, a line 1.15 em high (an em at 12 pt is 42.33 tenths of a mm).

#include "report/recordingdevice.h"
#include "report/report.h"
#include "report/textbreak.h"
#include "report/textmetrics.h"
#include "report/units.h"
#include "rowsdataset.h"
#include "support/errorof.h"

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

using Kind = RecordedOp::Kind;

// The tops of the band fills of one height on a page.
std::vector<double> bandTops(const RecordedPage& page, double height)
{
    std::vector<double> tops;
    for (const RecordedOp& op : page.ops)
        if (op.kind == Kind::Fill && op.box.height() == height)
            tops.push_back(op.box.top());
    return tops;
}

std::vector<int> bandsPerPage(const RecordingDevice& d, double height)
{
    std::vector<int> counts;
    for (const RecordedPage& p : d.pages)
        counts.push_back(int(bandTops(p, height).size()));
    return counts;
}

std::vector<int> pageNumbers(const RecordingDevice& d)
{
    std::vector<int> numbers;
    for (const RecordedPage& p : d.pages)
        numbers.push_back(p.number);
    return numbers;
}

// A report shaped like the award list: a title band of 277.8 and a detail
// band of 296.3 with the record's name at (10, 20).
struct TitleAndDetail {
    explicit TitleAndDetail(int records) : data(RowsDataSet::numbered(records))
    {
        report.DataSet = &data;
        report.Font.size = 12;
        title = report.addBand(TBandType::btTitle, 277.8);
        auto* caption = title->add<TReportLabel>("Title", {50, 0, 0, 1905});
        caption->Caption = "The Title";
        detail = report.addBand(TBandType::btDetail, 296.3);
        name = detail->add<TReportDBText>("Name", {52.9, 10, 20, 500});
        name->DataSet = &data;
        name->DataField = "name";  // fields are found without regard to case
        name->FontSize = 12;
    }
    TReport report;
    RowsDataSet data;
    TReportBand* title;
    TReportBand* detail;
    TReportDBText* name;
};

// A report shaped like the department list: page header 383.6, column header
// 63.5, detail 42.3.
struct HeaderAndColumns {
    explicit HeaderAndColumns(int records) : data(RowsDataSet::numbered(records))
    {
        report.DataSet = &data;
        header = report.addBand(TBandType::btPageHeader, 383.6);
        header->add<TReportLabel>("Heading", {50, 0, 0, 1902.4})->Caption = "Heading";
        detail = report.addBand(TBandType::btDetail, 42.3);
        auto* name = detail->add<TReportDBText>("Name", {45, 0, 0, 526.5});
        name->DataSet = &data;
        name->DataField = "Name";
        columns = report.addBand(TBandType::btColumnHeader, 63.5);
        columns->add<TReportLabel>("Column", {45, 0, 0, 92.6})->Caption = "Column";
    }
    TReport report;
    RowsDataSet data;
    TReportBand* header;
    TReportBand* detail;
    TReportBand* columns;
};

TEST(ReportUnits, WholeTenthsRoundHalvesToEven)
{
    const struct {
        double in, out;
    } cases[] = {{277.8, 278}, {296.3, 296}, {383.6, 384}, {63.5, 64}, {42.3, 42}, {42.5, 42},
                 {43.5, 44},   {31.75, 32},  {0.5, 0},     {1.5, 2},    {2794, 2794}};
    for (const auto& c : cases)
        EXPECT_EQ(roundTenths(c.in), c.out) << c.in;
}

TEST(ReportEngine, TitleAndDetailBandsFillPagesByTheirWholeTenths)
{
    TitleAndDetail r(26);
    RecordingDevice d;
    const PrintRunResult result = r.report.Print(d);
    // Page 1: 127 + 278 = 405, seven bands of 296 end at 2477 and the eighth
    // would pass 2667; later pages hold eight from 127.
    EXPECT_EQ(bandsPerPage(d, 296), (std::vector<int>{7, 8, 8, 3}));
    EXPECT_EQ(result.pagesLaidOut, 4);
    EXPECT_EQ(result.pagesSent, 4);
    EXPECT_EQ(result.records, 26);
    EXPECT_EQ(bandTops(d.pages[0], 278), std::vector<double>{127});
    const std::vector<double> first = bandTops(d.pages[0], 296);
    EXPECT_EQ(first.front(), 405);
    EXPECT_EQ(first.back(), 405 + 6 * 296);
    EXPECT_EQ(bandTops(d.pages[1], 296).front(), 127);
    // Bands span the printable width from the left margin.
    const RecordedOp& fill = d.pages[1].ops.front();
    EXPECT_EQ(fill.box, QRectF(127, 127, 1905, 296));
    EXPECT_EQ(fill.brush, QColor(Qt::white));
    // A control sits at its band's corner plus its left and top.
    const auto row8 = d.pages[1].find("Row 8");
    ASSERT_EQ(row8.size(), 1u);
    EXPECT_EQ(row8[0]->at, QPointF(127 + 10, 127 + 20));
    EXPECT_EQ(row8[0]->font.size, 12);
    // The title prints once, on page 1.
    EXPECT_EQ(d.pages[0].find("The Title").size(), 1u);
    EXPECT_EQ(d.pages[1].find("The Title").size(), 0u);
    EXPECT_EQ(d.documentsBegun, 1);
    EXPECT_EQ(d.documentsEnded, 1);
}

TEST(ReportEngine, EveryPageStartsWithThePageHeaderAndTheColumnHeader)
{
    HeaderAndColumns r(100);
    RecordingDevice d;
    r.report.Print(d);
    // 127 + 384 + 64 = 575; 49 lines of 42 end at 2633, a 50th would pass 2667.
    EXPECT_EQ(bandsPerPage(d, 42), (std::vector<int>{49, 49, 2}));
    for (const RecordedPage& p : d.pages) {
        const QStringList texts = p.texts();
        ASSERT_GE(texts.size(), 3) << p.number;
        EXPECT_EQ(texts[0], QString("Heading")) << p.number;
        EXPECT_EQ(texts[1], QString("Column")) << p.number;
        EXPECT_EQ(bandTops(p, 384), std::vector<double>{127}) << p.number;
        EXPECT_EQ(bandTops(p, 64), std::vector<double>{511}) << p.number;
        EXPECT_EQ(bandTops(p, 42).front(), 575) << p.number;
    }
    EXPECT_EQ(d.pages[2].texts(), (QStringList{"Heading", "Column", "Row 99", "Row 100"}));

    // Without FirstPageHeader page 1 begins with the column header.
    r.report.Options.FirstPageHeader = false;
    d.clear();
    r.report.Print(d);
    EXPECT_EQ(d.pages[0].texts().mid(0, 2), (QStringList{"Column", "Row 1"}));
    EXPECT_EQ(d.pages[1].texts().mid(0, 2), (QStringList{"Heading", "Column"}));
}

TEST(ReportEngine, AnEmptyDatasetPrintsOneDetailBandWithoutColumnHeader)
{
    const struct {
        const char* name;
        bool open;
        bool printIfEmpty;
        int pages;
    } cases[] = {
        {"open, no record", true, true, 1},
        {"not open", false, true, 1},
        {"no page wanted", true, false, 0},
    };
    for (const auto& c : cases) {
        HeaderAndColumns r(0);
        r.data.open = c.open;
        r.report.PrintIfEmpty = c.printIfEmpty;
        // The hooks run for the empty detail band.
        auto* hooked = r.detail->add<TReportLabel>("Hooked", {45, 600, 0, 300});
        hooked->Caption = "caption";
        int hookCalls = 0;
        hooked->OnPrint = [&](TReportTextControl&, QString& value) {
            ++hookCalls;
            value = "from the hook";
        };
        RecordingDevice d;
        const PrintRunResult result = r.report.Print(d);
        ASSERT_EQ(int(d.pages.size()), c.pages) << c.name;
        EXPECT_EQ(result.records, 0) << c.name;
        if (c.pages == 0)
            continue;
        EXPECT_EQ(d.pages[0].texts(), (QStringList{"Heading", "from the hook"})) << c.name;
        EXPECT_EQ(bandTops(d.pages[0], 42), std::vector<double>{127 + 384}) << c.name;
        EXPECT_EQ(hookCalls, 1) << c.name;
    }
}

TEST(ReportEngine, AHookReplacesTheTextForOnePrintOnly)
{
    TitleAndDetail r(4);
    auto* label = r.detail->add<TReportLabel>("Label", {52.9, 600, 0, 300});
    label->Caption = "Caption";
    QStringList received;
    label->OnPrint = [&](TReportTextControl& sender, QString& value) {
        EXPECT_EQ(&sender, label);
        received << value;
        value = r.data.at == 1 ? QString() : value + QString::number(r.data.at + 1);
    };
    // No hook call for an empty text.
    auto* empty = r.detail->add<TReportLabel>("Empty", {52.9, 900, 0, 300});
    int emptyCalls = 0;
    empty->OnPrint = [&](TReportTextControl&, QString&) { ++emptyCalls; };

    RecordingDevice d;
    r.report.Print(d);
    // Every print starts from the caption; the empty text of record 2 prints nothing.
    EXPECT_EQ(received, (QStringList{"Caption", "Caption", "Caption", "Caption"}));
    EXPECT_EQ(d.pages[0].texts(),
              (QStringList{"The Title", "Row 1", "Caption1", "Row 2", "Row 3", "Caption3", "Row 4", "Caption4"}));
    EXPECT_EQ(label->Caption, QString("Caption"));
    EXPECT_EQ(emptyCalls, 0);
}

TEST(ReportEngine, TextControlsBreakAlignAndDropLinesBelowTheirBox)
{
    // 10 pt: a character is 17.64 wide, a line 40.57 high.
    TReport report;
    RowsDataSet data = RowsDataSet::numbered(1);
    report.DataSet = &data;
    TReportBand* band = report.addBand(TBandType::btTitle, 500);
    const double cw = FixedTextMetrics::charWidth(report.Font);
    const double lh = 1.15 * FixedTextMetrics::em(report.Font);
    auto add = [&](const char* name, const TControlSize& size, const QString& caption, TAlignment alignment,
                   bool autoSize, bool wordWrap) {
        auto* l = band->add<TReportLabel>(name, size);
        l->Caption = caption;
        l->Alignment = alignment;
        l->AutoSize = autoSize;
        l->WordWrap = wordWrap;
        return l;
    };
    // Wraps within 11 characters; two lines fit a box of 2 lines plus 0.1 mm,
    // the third is dropped.
    add("Wrap", {2 * lh + 1, 0, 0, 11 * cw}, "alpha beta gamma delta epsilon", TAlignment::taLeftJustify, false,
        true);
    // A word wider than the box on its own keeps what fits, the rest dropped.
    add("Cut", {lh, 0, 100, 4 * cw}, "Abcdefgh Ij", TAlignment::taLeftJustify, false, true);
    // Sized to its text: each carriage-return line whole, line feeds dropped;
    // the second line falls below a one-line box and is dropped.
    add("Auto", {lh, 0, 200, 10}, "first line is long\r\nsecond", TAlignment::taLeftJustify, true, true);
    add("Centre", {lh, 1000, 0, 400}, "abcd", TAlignment::taCenter, false, false);
    add("Right", {lh, 1000, 100, 400}, "abcd", TAlignment::taRightJustify, false, false);
    // Neither sized nor wrapping: prints whole past its right edge.
    add("Whole", {lh, 1000, 200, 20}, "not clipped", TAlignment::taLeftJustify, false, false);

    RecordingDevice d;
    report.Print(d);
    ASSERT_EQ(d.pages.size(), 1u);
    const RecordedPage& p = d.pages[0];
    EXPECT_EQ(p.texts(), (QStringList{"alpha beta", "gamma delta", "Abcd", "first line is long", "abcd", "abcd",
                                       "not clipped"}));
    const double x = 127, y = 127;
    EXPECT_EQ(p.find("alpha beta")[0]->at, QPointF(x, y));
    EXPECT_EQ(p.find("gamma delta")[0]->at, QPointF(x, y + lh));
    const auto abcd = p.find("abcd");
    ASSERT_EQ(abcd.size(), 2u);
    EXPECT_DOUBLE_EQ(abcd[0]->at.x(), x + 1000 + (400 - 4 * cw) / 2);
    EXPECT_DOUBLE_EQ(abcd[1]->at.x(), x + 1000 + 400 - 4 * cw);
    EXPECT_EQ(abcd[1]->at.y(), y + 100);
}

TEST(ReportEngine, TextBreakingRules)
{
    // Every character is one unit wide.
    auto measure = [](QStringView s) { return double(s.size()); };
    const struct {
        const char* text;
        bool wrap;
        double width;
        QStringList lines;
    } cases[] = {
        {"one two three", true, 7, {"one two", "three"}},
        {"one two three", true, 8, {"one two", "three"}},          // the space after "two" does not count
        {"well-known fact", true, 6, {"well-", "known", "fact"}},  // a hyphen ends a word and stays with it
        {"well-known fact", true, 12, {"well-known", "fact"}},
        {"a\rb c\r\rd", true, 3, {"a", "b c", "", "d"}},           // carriage returns end lines
        {"a\r\nb\n", false, 0, {"a", "b"}},                        // line feeds dropped
        {"Supercalifragilistic is long", true, 5, {"Super", "is", "long"}},
        {"x Supercalifragilistic", true, 5, {"x", "Super"}},
        {"no wrap at all here", false, 3, {"no wrap at all here"}},
        {"ends with return\r", true, 100, {"ends with return"}},
        {"", true, 10, {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(breakText(c.text, c.wrap, c.width, measure), c.lines) << c.text;
}

TEST(ReportEngine, ShapesAndFonts)
{
    TReport report;
    report.Font = ReportFont{"Times New Roman", 12, false, false, false, false, Qt::darkBlue};
    TReportBand* band = report.addBand(TBandType::btTitle, 300);
    auto* bar = band->add<TReportShape>("Bar", {31.75, 0, 254, 1905});
    bar->BrushColor = Qt::red;
    auto* line = band->add<TReportShape>("Line", {2.6, 1076.9, 100, 828.1});
    line->Shape = TShapeType::stHorLine;
    auto* inherits = band->add<TReportLabel>("Inherits", {90, 0, 0, 500});
    inherits->Caption = "inherits";
    inherits->FontSize = 20;  // the size applies with the report's font too
    auto* own = band->add<TReportLabel>("Own", {110, 0, 150, 500});
    own->Caption = "own";
    own->ParentFont = false;
    own->Font = ReportFont{"Arial", 8, true, false, false, false, Qt::black};
    own->FontSize = 24;
    auto* opaque = band->add<TReportLabel>("Opaque", {60, 600, 150, 500});
    opaque->Caption = "opaque";
    opaque->Transparent = false;
    opaque->Color = Qt::yellow;

    RecordingDevice d;
    report.Print(d);
    const RecordedPage& p = d.pages.at(0);
    std::vector<const RecordedOp*> rects, lines, fills;
    for (const RecordedOp& op : p.ops) {
        if (op.kind == Kind::Rect)
            rects.push_back(&op);
        if (op.kind == Kind::Line)
            lines.push_back(&op);
        if (op.kind == Kind::Fill)
            fills.push_back(&op);
    }
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0]->box, QRectF(127, 127 + 254, 1905, 31.75));
    EXPECT_EQ(rects[0]->brush, QColor(Qt::red));
    EXPECT_EQ(rects[0]->pen, QColor(Qt::black));
    ASSERT_EQ(lines.size(), 1u);  // across the box, halfway down
    EXPECT_EQ(lines[0]->box, QRectF(QPointF(127 + 1076.9, 127 + 100 + 1.3), QPointF(127 + 1076.9 + 828.1, 127 + 100 + 1.3)));
    ASSERT_EQ(fills.size(), 2u);  // the band, then the opaque label's box
    EXPECT_EQ(fills[1]->box, QRectF(127 + 600, 127 + 150, 500, 60));
    EXPECT_EQ(fills[1]->brush, QColor(Qt::yellow));

    const RecordedOp* a = p.find("inherits").at(0);
    EXPECT_EQ(a->font.name, QString("Times New Roman"));
    EXPECT_EQ(a->font.size, 20);
    EXPECT_EQ(a->font.color, QColor(Qt::darkBlue));
    const RecordedOp* b = p.find("own").at(0);
    EXPECT_EQ(b->font.name, QString("Arial"));
    EXPECT_EQ(b->font.size, 24);
    EXPECT_TRUE(b->font.bold);
}

TEST(ReportEngine, APageRangeSendsItsPagesAndLaysOutAll)
{
    const struct {
        int first, last;
        std::vector<int> sent;
    } cases[] = {
        {0, 0, {1, 2, 3, 4, 5}}, {2, 3, {2, 3}}, {0, 2, {1, 2}}, {4, 0, {4, 5}}, {6, 0, {}}, {5, 9999, {5}},
    };
    for (const auto& c : cases) {
        TitleAndDetail r(35);  // 7 + 8 + 8 + 8 + 4: five pages
        r.report.PrinterSettings.FirstPage = c.first;
        r.report.PrinterSettings.LastPage = c.last;
        int hookCalls = 0;
        r.name->OnPrint = [&](TReportTextControl&, QString&) { ++hookCalls; };
        RecordingDevice d;
        const PrintRunResult result = r.report.Print(d);
        EXPECT_EQ(pageNumbers(d), c.sent) << c.first << "-" << c.last;
        EXPECT_EQ(result.pagesLaidOut, 5) << c.first << "-" << c.last;
        EXPECT_EQ(result.pagesSent, int(c.sent.size())) << c.first << "-" << c.last;
        EXPECT_EQ(hookCalls, 35) << c.first << "-" << c.last;  // every record is laid out
        EXPECT_EQ(d.documentsEnded, 1);
    }
    // Page 2 holds records 8 to 15 whatever the range.
    TitleAndDetail r(35);
    r.report.PrinterSettings.FirstPage = 2;
    r.report.PrinterSettings.LastPage = 2;
    RecordingDevice d;
    r.report.Print(d);
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pages[0].texts().first(), QString("Row 8"));
    EXPECT_EQ(d.pages[0].texts().last(), QString("Row 15"));
    // A preview shows every page.
    d.clear();
    PrintRunOptions all;
    all.usePageRange = false;
    EXPECT_EQ(r.report.Print(d, nullptr, all).pagesSent, 5);
}

class CancelAfter : public ReportProgress {
public:
    explicit CancelAfter(int records) : records_(records) {}
    void letEventsRun() override { ++polls; }
    bool cancelled() const override { return polls > records_; }
    void progressed(int percent) override { percents.push_back(percent); }
    int polls = 0;
    std::vector<int> percents;

private:
    int records_;
};

TEST(ReportEngine, CancelPrintsThePagesMadeSoFar)
{
    TitleAndDetail r(40);
    r.report.addBand(TBandType::btSummary, 50)->add<TReportLabel>("End", {40, 0, 0, 100})->Caption = "End";
    CancelAfter progress(10);
    RecordingDevice d;
    const PrintRunResult result = r.report.Print(d, &progress);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.records, 10);
    EXPECT_EQ(bandsPerPage(d, 296), (std::vector<int>{7, 3}));  // the last page closed as usual
    EXPECT_FALSE(d.pageOpen);
    EXPECT_EQ(d.documentsEnded, 1);
    EXPECT_EQ(d.pages.back().find("End").size(), 0u);  // no summary
    EXPECT_EQ(progress.percents.size(), 10u);
    EXPECT_EQ(progress.percents.front(), 2);  // 1 * 100 / 40, remainder dropped
    EXPECT_EQ(progress.percents.back(), 25);

    // Run to its end the summary follows the last record.
    CancelAfter never(1000);
    d.clear();
    const PrintRunResult full = r.report.Print(d, &never);
    EXPECT_FALSE(full.cancelled);
    EXPECT_EQ(never.percents.back(), 100);
    EXPECT_EQ(d.pages.back().texts().last(), QString("End"));
}

TEST(ReportEngine, AnErrorEndsTheDocumentAndReachesTheCaller)
{
    TitleAndDetail r(30);
    r.name->OnPrint = [&](TReportTextControl&, QString& value) {
        if (value == "Row 10")
            throw Error("No department for Row 10");
    };
    RecordingDevice d;
    EXPECT_EQ(errorOf([&] { r.report.Print(d); }), "No department for Row 10");
    // The pages made so far are sent, the one being made as it stood.
    ASSERT_EQ(d.pages.size(), 2u);
    EXPECT_EQ(d.pages[1].texts().last(), QString("Row 9"));
    EXPECT_FALSE(d.pageOpen);
    EXPECT_EQ(d.documentsEnded, 1);
    EXPECT_FALSE(r.report.busy());

    // The same from the dataset moving on; the report prints again afterwards.
    r.name->OnPrint = nullptr;
    r.data.onNext = [](size_t at) {
        if (at == 3)
            throw Error("the database is locked");
    };
    d.clear();
    EXPECT_EQ(errorOf([&] { r.report.Print(d); }), "the database is locked");
    EXPECT_EQ(d.documentsEnded, 2);
    r.data.onNext = nullptr;
    d.clear();
    EXPECT_EQ(r.report.Print(d).records, 30);
}

TEST(ReportEngine, APrintWhileBusyIsIgnored)
{
    TitleAndDetail r(3);
    PrintRunResult inner;
    RecordingDevice other;
    r.name->OnPrint = [&](TReportTextControl&, QString&) {
        EXPECT_TRUE(r.report.busy());
        inner = r.report.Print(other);
    };
    RecordingDevice d;
    const PrintRunResult outer = r.report.Print(d);
    EXPECT_TRUE(inner.ignored);
    EXPECT_EQ(other.documentsBegun, 0);
    EXPECT_FALSE(outer.ignored);
    EXPECT_FALSE(r.report.busy());
}

TEST(ReportEngine, BandsTallerThanThePagePrintWhereTheyStand)
{
    TitleAndDetail r(3);
    r.detail->Height = 2600;  // more than 2794 less both margins of 127
    RecordingDevice d;
    r.report.Print(d);
    // None fits the room left, but none would fit any page: each prints
    // where it stands, past the bottom of page 1.
    EXPECT_EQ(bandsPerPage(d, 2600), (std::vector<int>{3}));
    EXPECT_EQ(bandTops(d.pages[0], 2600), (std::vector<double>{405, 3005, 5605}));
}

TEST(ReportEngine, PageFootersTakeTheirRoomAndPrintAtTheFoot)
{
    for (bool lastPageFooter : {true, false}) {
        HeaderAndColumns r(60);
        r.report.Options.LastPageFooter = lastPageFooter;
        r.report.addBand(TBandType::btPageFooter, 84.4)->add<TReportLabel>("Foot", {40, 0, 0, 100})->Caption =
            "Foot";
        RecordingDevice d;
        r.report.Print(d);
        // 84 less room: 2667 - 84 - 575 = 2008, 47 lines.
        EXPECT_EQ(bandsPerPage(d, 42), (std::vector<int>{47, 13}));
        EXPECT_EQ(bandTops(d.pages[0], 84), std::vector<double>{2794 - 127 - 84});
        EXPECT_EQ(bandTops(d.pages[1], 84).size(), lastPageFooter ? 1u : 0u);
    }
}

TEST(ReportEngine, PaperOrientationAndMarginsShapeThePage)
{
    // Landscape swaps width and length: 2159 long, so page 1 holds
    // (2159 - 127 - 405) / 296 = 5 bands.
    TitleAndDetail r(10);
    r.report.setOrientation(TPrinterOrientation::poLandscape);
    EXPECT_EQ(r.report.Page.Width, 2794);
    EXPECT_EQ(r.report.Page.Length, 2159);
    RecordingDevice d;
    r.report.Print(d);
    EXPECT_EQ(d.setup.orientation, TPrinterOrientation::poLandscape);
    EXPECT_EQ(d.setup.paperWidth, 2159);  // the paper itself, portrait
    EXPECT_EQ(d.setup.paperLength, 2794);
    EXPECT_EQ(bandsPerPage(d, 296), (std::vector<int>{5, 5}));
    EXPECT_EQ(d.pages[0].ops.front().box.width(), 2794 - 254);
    r.report.setOrientation(TPrinterOrientation::poPortrait);
    EXPECT_EQ(r.report.Page.Length, 2794);

    // A printer that keeps a shorter paper of its own: the room is measured
    // on that paper.
    RecordingDevice shortPaper;
    shortPaper.ownPaperLength = 2500;
    r.report.Print(shortPaper);
    EXPECT_EQ(bandsPerPage(shortPaper, 296), (std::vector<int>{6, 4}));

    // Margins that leave no room are dropped for the run.
    r.report.Page.LeftMargin = 1500;
    r.report.Page.RightMargin = 1000;
    d.clear();
    r.report.Print(d);
    EXPECT_EQ(d.pages[0].ops.front().box, QRectF(0, 127, 2159, 278));
    EXPECT_EQ(r.report.Page.LeftMargin, 1500);
}

TEST(ReportEngine, MissingFieldsPrintNothing)
{
    TitleAndDetail r(2);
    r.name->DataField = "NoSuchField";
    auto* other = r.detail->add<TReportDBText>("NoDataSet", {52.9, 600, 0, 100});
    other->DataField = "Name";
    RecordingDevice d;
    const PrintRunResult result = r.report.Print(d);
    EXPECT_EQ(result.records, 2);
    EXPECT_EQ(d.pages[0].texts(), QStringList{"The Title"});
}

}  // namespace
