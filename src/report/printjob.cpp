/*
 * Lays out a report band by band and sends each page that lies inside the range to a print device.
 * run() fixes the margins, begins the document, sums the page footers' height and prepares every
 * control, then runs recordLoop; it ends the document and unprepares the controls on the normal
 * path and after an exception alike. recordLoop prints the title, column header, one detail band
 * per record and the summary through printBand, which opens and closes pages as room runs out;
 * openPage prints the headers and closePage the footers. Pages outside the range are still laid
 * out, but with sending_ false the draw calls skip the device.
 */
#include "report/printjob.h"

#include "report/reportdataset.h"
#include "report/units.h"

namespace orvanta {

TPrintJob::TPrintJob(TReport& report, PrintDevice& device, ReportProgress* progress, const PrintRunOptions& options)
    : report_(report), device_(device), progress_(progress), options_(options), page_(report.Page)
{
}

TReportBand* TPrintJob::band(TBandType type) const
{
    // Only the first enabled band of the type is returned; the page footers are instead taken all
    // together by closePage and footerHeight_.
    for (const auto& b : report_.bands())
        if (b->BandType == type && b->Enabled)
            return b.get();
    return nullptr;
}

void TPrintJob::forEachControl(void (TReportControl::*call)())
{
    for (const auto& b : report_.bands())
        for (const auto& c : b->controls())
            ((*c).*call)();
}

bool TPrintJob::inRange(int page) const
{
    if (!options_.usePageRange)
        return true;
    const int first = report_.PrinterSettings.FirstPage;
    const int last = report_.PrinterSettings.LastPage;
    // A bound of 0 or less is open: FirstPage 2 with LastPage 0 sends page 2 onward, and 0 with 0
    // sends every page.
    return (first <= 0 || page >= first) && (last <= 0 || page <= last);
}

PrintRunResult TPrintJob::run()
{
    // Margins that leave no room are dropped.
    if (page_.LeftMargin + page_.RightMargin > page_.Width)
        page_.LeftMargin = page_.RightMargin = 0;
    // Example: a length of 2794 with top and bottom margins of 1500 each sets both to 0.
    if (page_.TopMargin + page_.BottomMargin > page_.Length)
        page_.TopMargin = page_.BottomMargin = 0;

    DocumentSetup setup;
    setup.title = report_.ReportTitle;
    setup.printerName = report_.PrinterSettings.PrinterName;
    setup.copies = report_.PrinterSettings.Copies;
    setup.orientation = page_.Orientation;
    // DocumentSetup describes the paper in portrait, so in landscape the page's width and length
    // change places.
    const bool landscape = page_.Orientation == TPrinterOrientation::poLandscape;
    setup.paperWidth = landscape ? page_.Length : page_.Width;
    setup.paperLength = landscape ? page_.Width : page_.Length;
    setup.paperSource = report_.PrinterSettings.PaperSource;
    setup.duplex = report_.PrinterSettings.Duplex;
    device_.beginDocument(setup);
    // The device's paper length, not page_.Length, bounds the room on a page, so a device that
    // keeps a paper of its own breaks pages by that paper.
    paperLength_ = device_.paperLength();

    footerHeight_ = 0;
    for (const auto& b : report_.bands())
        if (b->BandType == TBandType::btPageFooter && b->Enabled)
            footerHeight_ += roundTenths(b->Height);

    // Controls are prepared before the first band and unprepared on both the normal and the error
    // path.
    forEachControl(&TReportControl::prepare);
    try {
        recordLoop();
        // Set before the final closePage, so that page's footer follows LastPageFooter.
        lastPage_ = true;
        if (pageOpen_)
            closePage();
    } catch (...) {
        // The document ends as far as it was made: the open page is finished
        // as it stands (no footer, which could throw again) and sent.
        if (pageOpen_ && sending_) {
            try {
                device_.endPage();
            } catch (...) {
            }
        }
        pageOpen_ = false;
        forEachControl(&TReportControl::unprepare);
        // Errors from the device while ending are swallowed, so that the first error is the one
        // rethrown.
        try {
            device_.endDocument();
        } catch (...) {
        }
        throw;
    }
    forEachControl(&TReportControl::unprepare);
    device_.endDocument();
    return result_;
}

void TPrintJob::recordLoop()
{
    ReportDataSet* data = report_.DataSet;
    // A missing or closed data set counts as empty.
    const bool open = data && data->isOpen();
    if (open)
        data->first();
    // The record count is only needed for the progress display.
    const long long count = open && progress_ ? data->recordCount() : 0;

    if (!open || data->eof()) {
        if (report_.PrintIfEmpty) {
            // The detail band once, its data texts empty; no column header.
            printBand(band(TBandType::btTitle));
            printBand(band(TBandType::btDetail));
            printBand(band(TBandType::btSummary));
        }
        return;
    }

    printBand(band(TBandType::btTitle));
    // The title band may already have filled more than one page. Here the column header prints
    // only while the run is on page 0 or 1, because openPage prints it from page 2 on.
    if (pageCount_ <= 1)
        printBand(band(TBandType::btColumnHeader));

    TReportBand* detail = band(TBandType::btDetail);
    while (!data->eof()) {
        if (progress_) {
            progress_->letEventsRun();
            if (progress_->cancelled()) {
                result_.cancelled = true;
                return;  // no summary band
            }
        }
        ++result_.records;
        printBand(detail);
        data->next();
        // Example: record 45 of 200 gives 45 * 100 / 200 = 22; the count > 0 check keeps a data
        // set that reports no records from dividing by zero.
        if (progress_ && count > 0)
            progress_->progressed(int(result_.records * 100 / count));
    }

    if (TReportBand* summary = band(TBandType::btSummary)) {
        if (!pageOpen_)
            openPage();
        printBand(summary);
    }
}

void TPrintJob::printBand(TReportBand* b)
{
    if (!b || !b->Enabled)
        return;
    const double height = roundTenths(b->Height);
    if (!pageOpen_) {
        openPage();
    } else if (b->BandType != TBandType::btPageFooter && !openingPage_) {
        // A band taller than the page less both margins would not fit on
        // any page: it prints where it stands and runs past the bottom.
        const double room = roundTenths(paperLength_ - page_.BottomMargin - footerHeight_ - y_);
        // Example: paper 2794, bottom margin 100, footers 50 and y_ 2600 leave 44, so a band 60
        // high moves to a new page if it fits within the page less both margins.
        if (room < height && height <= page_.Length - page_.TopMargin - page_.BottomMargin)
            openPage();
    }

    const QPointF corner(page_.LeftMargin, y_);
    // Every band spans the printable width, and its controls place themselves from the band's top
    // left corner.
    const double width = page_.Width - page_.LeftMargin - page_.RightMargin;
    fillRect(QRectF(corner, QSizeF(width, height)), b->Color);
    for (const auto& c : b->controls())
        c->print(*this, corner);
    y_ += height;
}

void TPrintJob::openPage()
{
    // Opening a page while another is open closes that one first, which prints its footer.
    if (pageOpen_)
        closePage();
    ++pageCount_;
    result_.pagesLaidOut = pageCount_;
    // The page is counted even when it lies outside the range; only beginPage and the drawing
    // depend on sending_.
    sending_ = inRange(pageCount_);
    if (sending_) {
        device_.beginPage(pageCount_);
        ++result_.pagesSent;
    }
    pageOpen_ = true;
    y_ = page_.TopMargin;

    // The headers print at the top whatever room is left: moving them to a
    // new page would only meet the same page again.
    openingPage_ = true;
    // The guard clears openingPage_ on every exit from openPage, also when a header band throws,
    // so later bands check the room again.
    struct Opened {
        bool& flag;
        ~Opened() { flag = false; }
    } opened{openingPage_};
    // Page 1 gets the page header only with FirstPageHeader. The column header comes here from
    // page 2 on, because page 1's is printed by recordLoop.
    if (pageCount_ > 1 || report_.Options.FirstPageHeader)
        printBand(band(TBandType::btPageHeader));
    if (pageCount_ >= 2)
        printBand(band(TBandType::btColumnHeader));
}

void TPrintJob::closePage()
{
    // The footers start at the page's foot: a length of 2794, a bottom margin of 100 and footers
    // totalling 150 put y_ at 2544.
    y_ = roundTenths(page_.Length - page_.BottomMargin - footerHeight_);
    if (!lastPage_ || report_.Options.LastPageFooter) {
        for (const auto& b : report_.bands())
            if (b->BandType == TBandType::btPageFooter)
                printBand(b.get());
    }
    if (sending_)
        device_.endPage();
    pageOpen_ = false;
    // sending_ stays false between pages, so a drawing made after a page has closed reaches no
    // device.
    sending_ = false;
}

void TPrintJob::fillRect(const QRectF& box, const QColor& color)
{
    // Each drawing call is dropped on pages outside the range; controls measure through device()
    // directly.
    if (sending_)
        device_.fillRect(box, color);
}

void TPrintJob::drawRect(const QRectF& box, const QColor& pen, const QColor& brush)
{
    if (sending_)
        device_.drawRect(box, pen, brush);
}

void TPrintJob::drawLine(const QPointF& from, const QPointF& to, const QColor& pen)
{
    if (sending_)
        device_.drawLine(from, to, pen);
}

void TPrintJob::drawText(const QPointF& topLeft, const QString& text, const ReportFont& font)
{
    if (sending_)
        device_.drawText(topLeft, text, font);
}

}  // namespace orvanta
