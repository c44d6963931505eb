#pragma once

class QWidget;

namespace orvanta {

class TReport;

// The printer set-up of a report: the system's print dialog for the report's
// printer (the system's default until one is chosen), with its orientation,
// copies and page range; it offers all pages or a range of pages from 1 to
// 9999, and neither a selection nor printing to a file. When the user
// confirms, the copies, the printer, the orientation (landscape swaps the
// page's width and length) and the range (all pages: 0 and 0) are stored in
// the report for its later prints in this run; when the user cancels nothing
// changes. Returns whether the user confirmed. Without any printer installed
// the request fails with noPrinterMessage().
bool PrinterSetup(TReport& report, QWidget* parent);

}  // namespace orvanta
