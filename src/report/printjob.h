#pragma once

#include "report/report.h"

namespace orvanta {

// One print run of a report (TReport::Print makes one and drops it at the
// end): the device, the page being laid out, the running vertical position,
// the page count and range, the cancelled flag and the progress.
//
// Layout rules (tenths of a millimetre; the running position and band heights
// in whole tenths):
// - A band starts at the left margin and the running position and is as wide
//   as the printable width. It moves to a new page when the room left (paper
//   length less bottom margin, page footer height and running position) is
//   less than its height, unless it is taller than the page less both
//   margins: such a band prints where it stands.
// - A new page starts at the top margin with the page header (on page 1 only
//   with FirstPageHeader) and, from page 2 on, the column header.
// - Closing a page moves to its foot and prints the page footer (on the last
//   page only with LastPageFooter).
// - Every page is laid out; only pages inside the range reach the device, so
//   page breaks and numbers stay the same whatever the range.
class TPrintJob {
public:
    TPrintJob(TReport& report, PrintDevice& device, ReportProgress* progress, const PrintRunOptions& options);

    PrintRunResult run();

    // For the controls: measuring always reaches the device; drawing only on
    // the pages that are sent.
    PrintDevice& device() { return device_; }
    const ReportFont& reportFont() const { return report_.Font; }
    bool sending() const { return sending_; }
    void fillRect(const QRectF& box, const QColor& color);
    void drawRect(const QRectF& box, const QColor& pen, const QColor& brush);
    void drawLine(const QPointF& from, const QPointF& to, const QColor& pen);
    void drawText(const QPointF& topLeft, const QString& text, const ReportFont& font);

private:
    TReportBand* band(TBandType type) const;
    void recordLoop();
    void printBand(TReportBand* band);
    void openPage();
    void closePage();
    bool inRange(int page) const;
    void forEachControl(void (TReportControl::*call)());

    TReport& report_;
    PrintDevice& device_;
    ReportProgress* progress_;
    PrintRunOptions options_;
    TReportPage page_;              // the report's page with margins that leave no room set to zero
    double footerHeight_ = 0;
    double paperLength_ = 0;
    double y_ = 0;                  // running vertical position
    int pageCount_ = 0;
    bool pageOpen_ = false;
    bool sending_ = false;
    bool lastPage_ = false;
    bool openingPage_ = false;     // the headers of a new page are printing
    PrintRunResult result_;
};

}  // namespace orvanta
