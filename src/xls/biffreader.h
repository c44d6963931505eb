#pragma once

// Reader of BIFF8 workbooks into a TWorkbook.
//
// Every record is sorted into one of four kinds:
//   - kept in the model: cells of every kind, shared strings, fonts, FORMAT
//     and XF records, sheet names and visibility, the date system, the
//     workbook window and protection;
//   - kept as they were (TRawRecord): styles and palette, a sheet's settings
//     and view records, rows with a height or format of their own;
//   - made anew by the writer, so dropped: BOF/EOF, offsets (INDEX, DBCELL,
//     EXTSST), the writer's fixed globals (CODEPAGE, TABID, COUNTRY, ...);
//   - not writable back: formulas, charts, drawings, comments, names, links,
//     macros, pivot tables, rich text, unknown global records. These are
//     noted in the workbook's Lost list, which makes Write refuse it.
// The input is hostile: every length is checked against the record and the
// stream, counts are never trusted for allocations, and sheet positions that
// overlap are refused, so the work stays proportional to the input.

#include <cstdint>
#include <span>
#include <vector>

namespace orvanta {

class TWorkbook;
struct TRawRecord;

class TBiffReader {
public:
    // `book` must be freshly cleared.
    explicit TBiffReader(TWorkbook& book) : book_(book) {}

    // A compound file holding a "Workbook" (or "Book") stream.
    void ReadFile(std::span<const uint8_t> file);
    // The records of a workbook stream.
    void ReadStream(std::span<const uint8_t> stream);

private:
    // A globals record other than those of fonts, formats, sheets and
    // strings; returns the list it was kept in, for its CONTINUE records.
    std::vector<TRawRecord>* ReadGlobalsRecord(uint16_t id, std::span<const uint8_t> data);
    TWorkbook& book_;
};

}  // namespace orvanta
