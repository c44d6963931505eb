// The engine on real devices: fonts, the PDF file, the printer glue with its
// progress window, the printer set-up and the preview. The system's printing
// is replaced by a platform whose printer writes a PDF file, so nothing goes
// to paper and no dialog waits for a user.

#include "report/painterdevice.h"
#include "report/pdfoutput.h"
#include "report/printeroutput.h"
#include "report/printersetup.h"
#include "report/printplatform.h"
#include "report/printprogressform.h"
#include "report/reportfont.h"
#include "report/textmetrics.h"
#include "rowsdataset.h"
#include "support/errorof.h"
#include "support/fakeprintplatform.h"
#include "support/pdftext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// A heading on page 1 and a detail band of 296 per record (7 on page 1,
// 8 on each later page).
struct SmallReport {
    // Builds the report around a numbered data set of the given size; with 10 records the rows
    // fall as Row 1 to Row 7 on page 1 and Row 8 to Row 10 on page 2, and with 30 records there
    // are four pages ending at Row 7, 15, 23 and 30.
    explicit SmallReport(int records) : data(RowsDataSet::numbered(records))
    {
        // The report only points at the data set, so the data set must outlive it; both are
        // members of the same struct.
        report.DataSet = &data;
        // Times New Roman 12 is the face whose line height is checked in the font test, so
        // positions in the PDF tests depend on this choice.
        report.Font = ReportFont{"Times New Roman", 12, false, false, false, false, Qt::black};
        // The title band appears on page 1 only, and its 277.8 height is what costs page 1 one
        // detail row against later pages.
        auto* title = report.addBand(TBandType::btTitle, 277.8);
        heading = title->add<TReportLabel>("Heading", {108.5, 0, 0, 1902.4});
        heading->Caption = "Heading";
        // A detail band is printed once per record; at 296.3 each, page 2 onward fits one more row
        // than page 1.
        auto* detail = report.addBand(TBandType::btDetail, 296.3);
        // The field box is 52.9 high, which holds one 46.9 line of the 12 pt face but not two.
        name = detail->add<TReportDBText>("Name", {52.9, 0, 0, 500});
        // The text control reads its value from the same data set the report walks, so each band
        // print shows the current record's Name.
        name->DataSet = &data;
        name->DataField = "Name";
        name->FontSize = 12;
    }
    // The report is declared before the data set, so it is built first; the constructor only wires
    // the pointer afterwards.
    TReport report;
    RowsDataSet data;
    // Kept so tests can hook OnPrint on the heading, which prints once per run on page 1.
    TReportLabel* heading;
    // Kept so tests can hook OnPrint per record, since this control prints once for each row.
    TReportDBText* name;
};

TEST(ReportFonts, TheDesignsFontsResolveToTheirMetricTwins)
{
    const struct {
        const char* name;
        const char* family;
    } cases[] = {{"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"}};
    // Each design font must resolve to a family with the same metrics, so layouts match the
    // design.
    for (const auto& c : cases) {
        const QFont font = toQFont(ReportFont{c.name, 12, false, false, false, false, Qt::black});
        EXPECT_EQ(QFontInfo(font).family(), QString(c.family)) << c.name;
    }
    // Times New Roman 12 pt: one line (ascent and descent, 13.3 pt) fits the
    // award list's boxes of 52.9 tenths of a mm, two do not.
    FontTextMetrics metrics(1200);
    // 13.3 pt times 25.4 / 72 gives 4.69 mm, which is 46.9 in the tenths of a millimetre the
    // engine uses.
    const double line = metrics.lineHeight(ReportFont{"Times New Roman", 12, false, false, false, false, Qt::black});
    EXPECT_NEAR(line, 46.9, 0.5);
    // Arial 10 gives about 11.2 pt of ascent and descent, which is 39.4 tenths.
    const double arial = metrics.lineHeight(ReportFont{"Arial", 10, false, false, false, false, Qt::black});
    EXPECT_NEAR(arial, 39.4, 0.5);
}

TEST(PdfOutput, WritesTheTextsWhereTheEngineLaysThemOut)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("report.pdf");
    SmallReport r(10);
    PdfOutput pdf(file);
    const PrintRunResult result = pdf.print(r.report);
    // 10 records make two pages: 7 rows under the heading, then the remaining 3.
    EXPECT_EQ(result.pagesSent, 2);
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Heading"));
    EXPECT_TRUE(pages[0].contains("Row 7"));
    // Row 8 is the first row that does not fit under the heading on page 1.
    EXPECT_FALSE(pages[0].contains("Row 8"));
    EXPECT_TRUE(pages[1].contains("Row 8"));
    EXPECT_TRUE(pages[1].contains("Row 10"));

    // "Row 8" heads page 2 at the margins' corner, 12.7 mm from the edges.
    const auto words = pdfWords(file);
    // Page index 1 is the second page, whose first word "Row" belongs to Row 8.
    const PdfWord* row = findWord(words, 1, "Row");
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->xMin, pointsOf(127), 1.0);
    EXPECT_NEAR(row->yMin, pointsOf(127), 1.5);
    // The heading's second line of page 1's first record: 127 + 278.
    const PdfWord* first = findWord(words, 0, "Row");
    ASSERT_NE(first, nullptr);
    // Page 1's first row sits below the title band: the 127 margin plus the band's 277.8, rounded
    // to 278.
    EXPECT_NEAR(first->yMin, pointsOf(127 + 278), 1.5);

    // No file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
}

TEST(PdfOutput, AFailedRunLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("report.pdf");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the earlier report");
    }
    // 20 records make three pages: rows 1 to 7, 8 to 15 and 16 to 20.
    SmallReport r(20);
    // Throwing on Row 12 fails the run partway through page 2, after page 1 is complete.
    r.name->OnPrint = [](TReportTextControl&, QString& value) {
        if (value == "Row 12")
            throw Error("Department lookup failed");
    };
    PdfOutput pdf(file);
    // The handler's message reaches the caller unchanged.
    EXPECT_EQ(errorOf([&] { pdf.print(r.report); }), "Department lookup failed");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The earlier content is still there, so a failed run must not replace the file.
    EXPECT_EQ(f.readAll(), QByteArray("the earlier report"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
    // The report is no longer busy after the failed run, so it can be run again, as the next lines
    // do.
    EXPECT_FALSE(r.report.busy());

    // A page range past the end sends nothing, and nothing is written.
    r.name->OnPrint = nullptr;
    // Page 9 lies past the three pages these 20 records make.
    r.report.PrinterSettings.FirstPage = 9;
    // FirstPage is only honoured once the output is told to use the page range.
    pdf.options.usePageRange = true;
    EXPECT_EQ(pdf.print(r.report).pagesSent, 0);
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A run that sends no pages leaves the file untouched rather than writing an empty document.
    EXPECT_EQ(f.readAll(), QByteArray("the earlier report"));
}

TEST(PdfOutput, FileErrorsAreNamed)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("folder");
    const struct {
        QString file;
        const char* message;
    } cases[] = {
        {dir.filePath("missing/report.pdf"), "Invalid filename: %1 (the folder does not exist)"},
        {dir.filePath("folder"), "File access denied: %1 (it is a folder)"},
    };
    for (const auto& c : cases) {
        SmallReport r(3);
        PdfOutput pdf(c.file);
        EXPECT_EQ(errorOf([&] { pdf.print(r.report); }), QString::fromLatin1(c.message).arg(c.file).toStdString());
        // Each failure also leaves the report not busy.
        EXPECT_FALSE(r.report.busy());
    }
    // Nothing may be written inside the folder or beside the bad paths.
    EXPECT_EQ(QDir(dir.filePath("folder")).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST(PrintProgressForm, MovesAtMultiplesOfFiveAndCancels)
{
    TPrintProgressForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QString("Printing progress"));
    EXPECT_EQ(form.ProgressBar->minimum(), 0);
    EXPECT_EQ(form.ProgressBar->maximum(), 100);
    EXPECT_EQ(form.CancelButton->text(), QString("Cancel"));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);

    const struct {
        int percent;
        int bar;
        const char* info;
    } steps[] = {{3, 0, ""}, {5, 5, "5%  Completed"}, {47, 5, "5%  Completed"}, {50, 50, "50%  Completed"},
                 {100, 100, "100%  Completed"}};
    for (const auto& s : steps) {
        form.progressed(s.percent);
        // Without this the bar and label would still show the previous value.
        form.letEventsRun();  // the percentage is posted and shown when events run
        EXPECT_EQ(form.ProgressBar->value(), s.bar) << s.percent;
        EXPECT_EQ(form.Info->text(), QString(s.info)) << s.percent;
    }
    EXPECT_FALSE(form.cancelled());
    form.CancelButton->click();
    EXPECT_TRUE(form.cancelled());

    TPrintProgressForm escaped;
    escaped.show();
    // Escape counts as cancel, just like the button.
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_TRUE(escaped.cancelled());
}

TEST(SystemPrinter, WithoutAPrinterNothingIsPrintedAndTheUserIsTold)
{
    FakePrintPlatform platform;
    // With no printers the fake platform must refuse the run before any printer is requested.
    platform.printers.clear();
    SmallReport r(3);
    SystemPrinterOutput printer(nullptr);
    // Printing fails with the shared no-printer message.
    EXPECT_EQ(errorOf([&] { printer.print(r.report); }), noPrinterMessage().toStdString());
    EXPECT_TRUE(platform.requested.isEmpty());
    EXPECT_FALSE(r.report.busy());
    // The set-up dialog refuses the same way.
    EXPECT_EQ(errorOf([&] { PrinterSetup(r.report, nullptr); }), noPrinterMessage().toStdString());
}

TEST(SystemPrinter, PrintsWithTheReportsSettingsAndAProgressWindow)
{
    QTemporaryDir dir;
    FakePrintPlatform platform;
    // The fake printer writes its pages to this PDF so the test can read what was printed.
    platform.pdfFile = dir.filePath("printed.pdf");
    SmallReport r(30);
    r.report.ReportTitle = "Award List";
    r.report.PrinterSettings.PrinterName = "Basement";
    r.report.PrinterSettings.Copies = 3;
    r.report.PrinterSettings.FirstPage = 2;
    // Pages 2 and 3 of the 30 records hold Row 8 to Row 15 and Row 16 to Row 23.
    r.report.PrinterSettings.LastPage = 3;
    // What the printer and the progress window look like while it prints.
    int copies = 0;
    QString docName;
    bool progressShown = false;
    // The heading prints during the run, so this hook sees the live printer's copy count and
    // document name and whether the progress form is up.
    r.heading->OnPrint = [&](TReportTextControl&, QString&) {
        copies = platform.live->copyCount();
        docName = platform.live->docName();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TPrintProgressForm*>(w))
                progressShown = progressShown || f->isVisible();
    };
    SystemPrinterOutput printer(nullptr);
    const PrintRunResult result = printer.print(r.report);
    EXPECT_EQ(platform.requested, QStringList{"Basement"});
    EXPECT_EQ(copies, 3);
    EXPECT_EQ(docName, QString("Award List"));
    EXPECT_TRUE(progressShown);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TPrintProgressForm*>(w), nullptr);  // gone after the run
    // All four pages are laid out; only the two in range are sent.
    EXPECT_EQ(result.pagesLaidOut, 4);
    EXPECT_EQ(result.pagesSent, 2);
    const QStringList pages = pdfPages(platform.pdfFile);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Row 8"));
    EXPECT_TRUE(pages[1].contains("Row 23"));

    // Positions count from the sheet's edge whatever the printer cannot
    // reach: the same place as in a PDF file without margins.
    const auto words = pdfWords(platform.pdfFile);
    const PdfWord* row = findWord(words, 0, "Row");
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->xMin, pointsOf(127), 1.0);
    EXPECT_NEAR(row->yMin, pointsOf(127), 1.5);

    // A printer that has gone: the default one.
    r.report.PrinterSettings.PrinterName = "Gone";
    platform.requested.clear();
    printer.print(r.report);
    EXPECT_EQ(platform.requested, QStringList{""});
}

TEST(SystemPrinter, CancelInTheProgressWindowPrintsThePagesMade)
{
    QTemporaryDir dir;
    FakePrintPlatform platform;
    platform.pdfFile = dir.filePath("printed.pdf");
    SmallReport r(40);
    // Clicking Cancel while Row 10 prints stops the run after that record.
    r.name->OnPrint = [&](TReportTextControl&, QString& value) {
        if (value != "Row 10")
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TPrintProgressForm*>(w))
                f->CancelButton->click();
    };
    SystemPrinterOutput printer(nullptr);
    const PrintRunResult result = printer.print(r.report);
    EXPECT_TRUE(result.cancelled);
    // Row 10 is the last record printed; rows 1 to 7 fill page 1.
    EXPECT_EQ(result.records, 10);
    const QStringList pages = pdfPages(platform.pdfFile);
    // The pages already made are still printed: page 1 and a partial page 2 with Row 8 to Row 10.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains("Row 10"));
    EXPECT_FALSE(pages[1].contains("Row 11"));
}

TEST(PrinterSetup, StoresTheChoicesWhenConfirmedOnly)
{
    FakePrintPlatform platform;
    SmallReport r(1);
    bool offered = false;
    platform.onPrintDialog = [&](QPrintDialog& d) {
        // The dialog must offer a page range from 1 to 9999, but neither print-to-file nor
        // selection.
        offered = d.testOption(QAbstractPrintDialog::PrintPageRange) &&
                  !d.testOption(QAbstractPrintDialog::PrintToFile) &&
                  !d.testOption(QAbstractPrintDialog::PrintSelection) && d.minPage() == 1 && d.maxPage() == 9999;
        QPrinter* p = d.printer();
        EXPECT_EQ(p->copyCount(), 1);
        EXPECT_EQ(p->printRange(), QPrinter::AllPages);
        p->setCopyCount(3);
        p->setPageOrientation(QPageLayout::Landscape);
        p->setPrintRange(QPrinter::PageRange);
        p->setFromTo(2, 3);
        // Returning true stands for the user confirming the dialog.
        return true;
    };
    EXPECT_TRUE(PrinterSetup(r.report, nullptr));
    EXPECT_TRUE(offered);
    EXPECT_EQ(platform.requested, QStringList{""});  // the default printer until one is chosen
    EXPECT_EQ(r.report.PrinterSettings.Copies, 3);
    EXPECT_EQ(r.report.PrinterSettings.FirstPage, 2);
    EXPECT_EQ(r.report.PrinterSettings.LastPage, 3);
    EXPECT_EQ(r.report.Page.Orientation, TPrinterOrientation::poLandscape);
    // Landscape swaps the sheet, so the stored width and length trade values.
    EXPECT_EQ(r.report.Page.Width, 2794);
    EXPECT_EQ(r.report.Page.Length, 2159);

    // Opened again it shows what is stored; cancelled it changes nothing.
    platform.onPrintDialog = [&](QPrintDialog& d) {
        QPrinter* p = d.printer();
        EXPECT_EQ(p->copyCount(), 3);
        EXPECT_EQ(p->printRange(), QPrinter::PageRange);
        EXPECT_EQ(p->fromPage(), 2);
        EXPECT_EQ(p->toPage(), 3);
        EXPECT_EQ(p->pageLayout().orientation(), QPageLayout::Landscape);
        p->setCopyCount(7);
        p->setPrintRange(QPrinter::AllPages);
        // Cancelling discards the 7 copies and the all-pages choice.
        return false;
    };
    EXPECT_FALSE(PrinterSetup(r.report, nullptr));
    EXPECT_EQ(r.report.PrinterSettings.Copies, 3);
    EXPECT_EQ(r.report.PrinterSettings.FirstPage, 2);

    // All pages again, and portrait.
    platform.onPrintDialog = [&](QPrintDialog& d) {
        d.printer()->setPrintRange(QPrinter::AllPages);
        d.printer()->setPageOrientation(QPageLayout::Portrait);
        return true;
    };
    EXPECT_TRUE(PrinterSetup(r.report, nullptr));
    // All pages is stored as 0 for both the first and last page.
    EXPECT_EQ(r.report.PrinterSettings.FirstPage, 0);
    EXPECT_EQ(r.report.PrinterSettings.LastPage, 0);
    // Back to portrait, the length is the larger side again.
    EXPECT_EQ(r.report.Page.Length, 2794);
}

TEST(Preview, ShowsEveryPageThroughTheSameRun)
{
    FakePrintPlatform platform;
    // Clearing the printers shows that preview runs without one.
    platform.printers.clear();  // a preview needs no printer
    SmallReport r(30);
    // The preview ignores this range: all four pages of 30 records are shown and counted as sent.
    r.report.PrinterSettings.FirstPage = 2;
    r.report.PrinterSettings.LastPage = 2;
    int shown = -1;
    platform.onPreview = [&](QPrintPreviewDialog& d) {
        auto* widget = d.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(widget, nullptr);
        // The preview widget builds its pages only when updated, so the count is read after this
        // call.
        widget->updatePreview();
        shown = widget->pageCount();
    };
    PreviewOutput preview(nullptr);
    const PrintRunResult result = preview.print(r.report);
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(result.pagesSent, 4);

    // An error while the pages are made closes the preview and reaches the caller.
    r.name->OnPrint = [](TReportTextControl&, QString&) { throw Error("Could not read the employees"); };
    EXPECT_EQ(errorOf([&] { preview.print(r.report); }), "Could not read the employees");
    // The report is also left not busy after a failed preview.
    EXPECT_FALSE(r.report.busy());
}

}  // namespace
