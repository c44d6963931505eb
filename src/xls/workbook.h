#pragma once

// An Excel 97-2003 workbook (BIFF8 records in the "Workbook" stream of a
// compound file), kept in memory, written to a file and read back.
//
// Usage:
//   TWorkbook wb;
//   wb.Filename = path;
//   wb.Clear();                        // or wb.Read() to load the file
//   wb.Sheets[0].SetCellText(0, wb.Sheets[0].LastRow() + 1, "text");
//   wb.Write();
//
// Texts (cells, sheet and font names) are UTF-8; the file holds each as one
// byte a character when all its characters are below U+0100 and as 16-bit
// UTF-16 units otherwise, so every character is kept. Errors are
// orvanta::Error; the workbook is used from one thread at a time.
//
// What Read keeps of a workbook another program wrote, and Write puts back:
// the cells of every worksheet (texts, numbers, booleans, error values and
// formatted blanks, each with its XF index), the fonts, number formats, cell
// formats (XF), styles and palette, the 1900 or 1904 date system, the sheet
// names and their visibility, and each sheet's own settings and view records
// (page setup, column widths, rows with a set height or format, merged cells,
// panes, ...) as they were. What it cannot put back (formulas, charts,
// pictures and drawings, comments, named ranges, links, macros, pivot tables,
// text formatted within a cell, records it does not know in the workbook
// globals) is noted while reading: Lost() names it, and Write refuses such a
// workbook before it touches the file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xls/biffrecords.h"
#include "xls/cellstore.h"
#include "xls/sst.h"

namespace orvanta {

class TBiffReader;
class TByteSink;
class TRecordWriter;
class TWorkbook;

struct TFont {
    std::string Name = "Arial";  // single-byte characters
    uint16_t Height = 200;       // twips (points * 20)
    uint16_t Flags = 0;          // biff::kFontItalic, biff::kFontStruckOut, ...
    uint16_t ColourIndex = biff::kColourBlack;
    uint16_t Weight = biff::kFontWeightNormal;  // 700 is bold
    uint16_t Escapement = 0;  // 0 none, 1 superscript, 2 subscript
    uint8_t Underline = 0;    // 0 none, 1 single, 2 double, 0x21/0x22 accounting
    uint8_t Family = 0;
    uint8_t CharSet = 0;  // 0 ANSI
};

// The workbook window (WINDOW1), positions and sizes in twips.
struct TWorkbookWindow {
    uint16_t Left = 100;
    uint16_t Top = 100;
    uint16_t Width = 10000;
    uint16_t Height = 7000;
    uint16_t SelectedTab = 0;
    uint16_t Options = biff::kWin1HScroll | biff::kWin1VScroll | biff::kWin1Tabs;
};

// A record kept as the file held it (with its CONTINUE records, if any,
// following as records of their own).
struct TRawRecord {
    uint16_t id = 0;
    std::vector<uint8_t> data;
};

class TSheet {
public:
    TSheet(TSheet&&) noexcept = default;
    TSheet& operator=(TSheet&&) noexcept = default;

    std::string Name;                // "Sheet 1", "Sheet 2", ...
    uint16_t DefaultColWidth = 8;    // characters; 0 writes no DEFCOLWIDTH
    uint16_t DefaultRowHeight = 255; // twips; 0 writes no DEFAULTROWHEIGHT
    uint16_t CalcCount = 100;        // iterations
    double Delta = 0.001;            // largest change of an iteration
    uint16_t Zoom = 100;             // percent

    // Visibility of the sheet's tab: 0 visible, 1 hidden, 2 very hidden.
    uint8_t Visibility = 0;
    // The sheet's settings records (calculation, page setup, protection,
    // column widths: everything between its BOF and its DIMENSIONS record)
    // and its records after the cells (window, panes, selection, merged
    // cells, ...), as read from a file. Write puts them back in place of its
    // own; empty, as for a sheet made here, Write puts its own.
    std::vector<TRawRecord> SettingsRecords;
    std::vector<TRawRecord> TrailingRecords;
    // ROW records of rows with a height, format, outline or hidden state of
    // their own, by ascending row; written before the row's cells.
    std::vector<TRawRecord> RowRecords;

    // Appends the UTF-8 text to the workbook's shared string table and puts
    // a text cell with XF index 15 (the default cell format) at (col, row),
    // replacing any cell there. The replaced cell's string stays in the
    // table. Columns run from 0 to 255, rows from 0 to 65,535; a cell outside
    // them, or a text of more than 65,535 characters, throws orvanta::Error.
    void SetCellText(int col, int row, std::string_view text)
    {
        if (col < 0 || col >= TCellStorage::kColumns || row < 0 || row >= TCellStorage::kRows)
            CellOutsideSheet(col, row);
        const uint32_t index = sst_->Add(text);
        PutCell(static_cast<uint32_t>(col), static_cast<uint32_t>(row), biff::kDefaultCellXf, TCellKind::Text, index);
    }
    // Puts a number, a boolean, an error value (its code, e.g. 0x07 for
    // #DIV/0!) or a formatted blank cell, with the XF index given.
    void SetCellNumber(int col, int row, double value, uint16_t xf = biff::kDefaultCellXf);
    void SetCellBoolean(int col, int row, bool value, uint16_t xf = biff::kDefaultCellXf);
    void SetCellError(int col, int row, uint8_t code, uint16_t xf = biff::kDefaultCellXf);
    void SetCellBlank(int col, int row, uint16_t xf = biff::kDefaultCellXf);

    // The kind of the cell at (col, row); Empty when there is none.
    TCellKind CellKind(int col, int row) const;
    // The text of a text cell at (col, row); nothing for any other.
    std::optional<std::string> CellText(int col, int row) const;
    // The value of a number cell; nothing for any other.
    std::optional<double> CellNumber(int col, int row) const;
    // The code of a boolean (0 or 1) or error cell; nothing for any other.
    std::optional<uint8_t> CellCode(int col, int row) const;
    // XF index of the cell at (col, row); nothing when there is no cell.
    std::optional<uint16_t> CellXf(int col, int row) const;

    // The used range. After Read it comes from the sheet's DIMENSIONS record
    // (the last row and column are its limits minus 1), widened by every
    // cell put since. A sheet without cells has FirstRow 0, LastRow -1,
    // FirstCol 0, LastCol -1, so LastRow() + 1 is always the first free row.
    int FirstRow() const { return firstRow_; }
    int LastRow() const { return lastRow_; }
    int FirstCol() const { return firstCol_; }
    int LastCol() const { return lastCol_; }

    const TCellStorage& Cells() const { return cells_; }

private:
    friend class TWorkbook;
    friend class TBiffReader;

    TSheet(TSST& sst, std::string name) : Name(std::move(name)), sst_(&sst) {}
    const TCell* FindCell(int col, int row) const;
    void PutChecked(int col, int row, uint16_t xf, TCellKind kind, uint32_t value);
    void PutCell(uint32_t col, uint32_t row, uint16_t xf, TCellKind kind, uint32_t value)
    {
        cells_.Put(col, row, xf, kind, value);
        const int c = static_cast<int>(col), r = static_cast<int>(row);
        if (lastRow_ < firstRow_ || lastCol_ < firstCol_) {
            firstRow_ = lastRow_ = r;
            firstCol_ = lastCol_ = c;
            return;
        }
        if (r < firstRow_) firstRow_ = r;
        if (r > lastRow_) lastRow_ = r;
        if (c < firstCol_) firstCol_ = c;
        if (c > lastCol_) lastCol_ = c;
    }
    [[noreturn]] static void CellOutsideSheet(int col, int row);

    TSST* sst_;
    TCellStorage cells_;
    std::vector<double> numbers_;  // values of the number cells, by their cell's index
    int firstRow_ = 0, lastRow_ = -1, firstCol_ = 0, lastCol_ = -1;
};

class TWorkbook {
public:
    TWorkbook();
    // A workbook's sheets point at its string table, so it stays in place.
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    std::string Filename;
    uint16_t Codepage = 1200;
    std::string UserName;  // WRITEACCESS
    bool BookProtected = false;
    bool Backup = false;
    bool RefreshAll = false;
    // Second value of COUNTRY: the international telephone code of the
    // user's regional settings (1 when it can't be had). Set on construction.
    uint16_t CountryCode = biff::kCountryUnitedStates;
    TWorkbookWindow Window;
    // Font entries by font index; entry 4 is never written (the format
    // reserves font index 4).
    std::vector<TFont> Fonts;
    // Set: Write puts the sixteen standard XF records first, so CellFormats[p]
    // is XF index 16 + p. Cleared by Read: the XF records are those read.
    bool DefaultXFs = true;
    std::vector<biff::TXfData> CellFormats;  // XF record data
    std::vector<std::vector<uint8_t>> NumberFormats;  // FORMAT record data, as read
    // Written after the XF records: styles, palette and the extended formats
    // of a file read (STYLE, PALETTE, XFEXT, ...), as they were.
    std::vector<TRawRecord> FormatRecords;
    // Written after the shared strings: the theme of a file read, as it was.
    std::vector<TRawRecord> TrailingGlobals;
    bool Date1904 = false;       // DATEMODE: dates count from 1904, not 1900
    uint16_t PasswordHash = 0;   // PASSWORD of the workbook structure
    std::vector<TSheet> Sheets;

    // Empties the string table, the formats and the sheets, adds one new
    // sheet "Sheet 1" and sets the five default fonts and DefaultXFs again.
    // Filename, the window and the other settings are kept.
    void Clear();
    // Appends a new empty sheet named "Sheet n" and returns it.
    TSheet& AddSheet();

    // Clears, then loads the workbook from Filename: its sheets (worksheets
    // only: a workbook of chart sheets alone has none), cells, strings,
    // fonts and formats, and notes what it cannot keep (Lost). Errors:
    // "Cannot open file <name>", "File is not a Excel Workbook", and a
    // sentence naming the fault of a damaged or unsupported file; after an
    // error the workbook is cleared.
    void Read();
    // As Read, from the bytes of a file in memory.
    void ReadFromMemory(std::span<const uint8_t> file);

    // What the last Read found and could not keep, in the order first met
    // ("formulas", "charts", ...); empty after Clear.
    const std::vector<std::string>& Lost() const { return lost_; }
    // Throws orvanta::Error naming the file and what would be lost when Lost
    // is not empty.
    void CheckNothingLost() const;

    // Writes the whole workbook to Filename, replacing any file of that name:
    // the new file is written beside it and takes its place only when
    // complete, so a failed or killed write leaves the old file as it was.
    // Refused before the file is touched: a workbook without a sheet, and one
    // read with content it cannot write back (Lost). Errors carry the
    // platform's error text. The workbook itself is not changed.
    void Write() const;
    // The bytes Write would put into the file.
    std::vector<uint8_t> WriteToMemory() const;
    // The BIFF8 records of the "Workbook" stream alone.
    std::vector<uint8_t> WorkbookStream() const;

    const TSST& SharedStrings() const { return sst_; }

private:
    friend class TBiffReader;

    void Validate() const;
    void WriteStream(TByteSink& sink) const;
    void WriteGlobals(TRecordWriter& w, std::vector<uint64_t>& sheetOffsetFields) const;
    void WriteSheet(TRecordWriter& w, const TSheet& sheet, bool first) const;
    void WriteSheetSettings(TRecordWriter& w, const TSheet& sheet) const;
    void NoteLost(const std::string& what);

    TSST sst_;
    std::vector<std::string> lost_;
};

// The international telephone code of the user's regional settings, or 1.
uint16_t RegionalCountryCode();

}  // namespace orvanta
