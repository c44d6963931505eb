/*
 * Builds, writes and reads a workbook held in memory: sheets store their cells in a TCellStorage
 * whose values point into the sheet's numbers or the workbook's shared string table. Writing runs
 * Validate, then WriteGlobals emits the global records and notes where each BOUNDSHEET's offset
 * field sits; WriteStream patches each field with the position where that sheet's records begin,
 * and WriteSheet then writes them. The stream goes to a compound file on disk, to one in memory,
 * or bare to memory. Reading loads the file's bytes, clears the workbook and hands it to
 * TBiffReader, turning the reader's exceptions into Error and clearing again on any failure.
 */
#include "xls/workbook.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "common/errnotext.h"
#include "common/error.h"
#include "xls/biffreader.h"
#include "xls/bytesink.h"
#include "xls/cfbwriter.h"
#include "xls/formaterror.h"
#include "xls/littleendian.h"
#include "xls/recordwriter.h"
#include "xls/unicode.h"

#if defined(__GLIBC__)
#include <langinfo.h>
#include <locale.h>
#endif

namespace orvanta {

using namespace biff;

namespace {

// Name of the stream the compound file holds the records in.
constexpr const char* kStreamName = "Workbook";
// Clear resets Fonts to this many default TFont entries.
constexpr size_t kDefaultFontCount = 5;
// TABID holds 2 bytes a sheet in one record of at most 8224 bytes.
constexpr size_t kMaxSheets = TRecordWriter::kMaxRecordData / 2;
// Compared with the stored character count (bytes, or UTF-16 units when wide), not with the UTF-8
// length.
constexpr size_t kMaxNameLength = 255;
// Larger files are refused before anything is allocated; a version 3
// compound file holds at most 2 GB of stream.
constexpr uint64_t kMaxReadFileSize = uint64_t(4) << 30;

// Worksheet settings this writer fixes (sheet options, workspace options).
constexpr uint16_t kCalcAutomatic = 1;
constexpr uint16_t kRefModeA1 = 1;
constexpr uint16_t kWsBoolFlags = kWsAutoBreaks | kWsRowSumsBelow | kWsOutlineSymbols;  // 0x0641
constexpr uint16_t kWindow2Flags = kWin2DefaultHeadingColour | kWin2OutlineSymbols | kWin2Shown
    | kWin2Gridlines | kWin2Headings | kWin2ZeroValues;  // 0x04B6
constexpr uint16_t kPrintScaling = 100;  // percent
constexpr uint16_t kPrintStartPage = 1;
constexpr uint16_t kPrintCopies = 1;

// Numbered from 1 by AddSheet: the third sheet added is "Sheet 3".
std::string SheetName(size_t number)
{
    return "Sheet " + std::to_string(number);
}

// Writes a record that was kept from a file, with its id and data as they were.
void WriteRaw(TRecordWriter& w, const TRawRecord& r)
{
    w.Begin(r.id, static_cast<uint16_t>(r.data.size()));
    w.Bytes(r.data.data(), r.data.size());
    w.End();
}

// The row number is the first 16-bit field of a ROW record's data; a record shorter than that
// counts as row 0, so it goes out before the first cell block.
uint32_t RowOf(const TRawRecord& row)
{
    return row.data.size() >= 2 ? le::GetU16(row.data.data()) : 0;
}

// Only the first "%s" is replaced; a sentence without one comes back unchanged.
std::string WithFileName(const std::string& sentence, const std::string& filename)
{
    std::string text = sentence;
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, filename);
    return text;
}

}  // namespace

// Digits are accumulated one by one, and any non-digit makes the prefix invalid; for "49" the
// result is 49. An empty, invalid, zero or over-65535 result falls back to the United States code,
// as does every platform without glibc.
uint16_t RegionalCountryCode()
{
#if defined(__GLIBC__)
    // The telephone code of the LC_TELEPHONE category of the user's
    // environment, which the process itself need not have selected.
    if (locale_t loc = newlocale(LC_TELEPHONE_MASK, "", static_cast<locale_t>(0))) {
        const char* prefix = nl_langinfo_l(_NL_TELEPHONE_INT_PREFIX, loc);
        unsigned long code = 0;
        bool valid = prefix && *prefix;
        for (const char* p = prefix; valid && *p; ++p) {
            // The bound is checked before each digit is added, so a sixth digit is refused:
            // "123456" reaches 12345, and the next step finds code at least 10000.
            valid = *p >= '0' && *p <= '9' && code < 10000;
            code = code * 10 + static_cast<unsigned long>(*p - '0');
        }
        // Freed whether or not the code was valid, before any return.
        freelocale(loc);
        if (valid && code > 0 && code <= 0xFFFF)
            return static_cast<uint16_t>(code);
    }
#endif
    return kCountryUnitedStates;
}

// ---------------------------------------------------------------- TSheet

void TSheet::CellOutsideSheet(int col, int row)
{
    throw Error("Cell (column " + std::to_string(col) + ", row " + std::to_string(row)
                + ") lies outside a worksheet, which has columns 0 to 255 and rows 0 to 65535.");
}

// Negative coordinates give no cell rather than wrapping to large unsigned values.
const TCell* TSheet::FindCell(int col, int row) const
{
    if (col < 0 || row < 0)
        return nullptr;
    return cells_.Find(static_cast<uint32_t>(col), static_cast<uint32_t>(row));
}

// The value is the cell kind's payload: an index into numbers_, 0 or 1 for a boolean, an error
// code, or 0 for a blank.
void TSheet::PutChecked(int col, int row, uint16_t xf, TCellKind kind, uint32_t value)
{
    if (col < 0 || col >= TCellStorage::kColumns || row < 0 || row >= TCellStorage::kRows)
        CellOutsideSheet(col, row);
    PutCell(static_cast<uint32_t>(col), static_cast<uint32_t>(row), xf, kind, value);
}

void TSheet::SetCellNumber(int col, int row, double value, uint16_t xf)
{
    // Checked before the push, so a refused cell leaves nothing in numbers_.
    if (col < 0 || col >= TCellStorage::kColumns || row < 0 || row >= TCellStorage::kRows)
        CellOutsideSheet(col, row);
    // A cell's value is 32 bits, so the index of the new number must fit in it.
    if (numbers_.size() >= std::numeric_limits<uint32_t>::max())
        throw Error("The sheet holds more numbers than a workbook file can.");
    // Each call appends; a cell set again points at the newer entry.
    numbers_.push_back(value);
    PutChecked(col, row, xf, TCellKind::Number, static_cast<uint32_t>(numbers_.size() - 1));
}

void TSheet::SetCellBoolean(int col, int row, bool value, uint16_t xf)
{
    PutChecked(col, row, xf, TCellKind::Boolean, value ? 1 : 0);
}

void TSheet::SetCellError(int col, int row, uint8_t code, uint16_t xf)
{
    PutChecked(col, row, xf, TCellKind::Error, code);
}

void TSheet::SetCellBlank(int col, int row, uint16_t xf)
{
    PutChecked(col, row, xf, TCellKind::Blank, 0);
}

TCellKind TSheet::CellKind(int col, int row) const
{
    const TCell* cell = FindCell(col, row);
    return cell ? cell->kind : TCellKind::Empty;
}

std::optional<std::string> TSheet::CellText(int col, int row) const
{
    const TCell* cell = FindCell(col, row);
    if (!cell || cell->kind != TCellKind::Text)
        return std::nullopt;
    // A text cell's value is its entry index in the shared table.
    return sst_->Text(cell->value);
}

std::optional<double> TSheet::CellNumber(int col, int row) const
{
    const TCell* cell = FindCell(col, row);
    if (!cell || cell->kind != TCellKind::Number)
        return std::nullopt;
    return numbers_[cell->value];
}

std::optional<uint8_t> TSheet::CellCode(int col, int row) const
{
    const TCell* cell = FindCell(col, row);
    if (!cell || (cell->kind != TCellKind::Boolean && cell->kind != TCellKind::Error))
        return std::nullopt;
    // For a boolean the value is 0 or 1; for an error it is the error code.
    return static_cast<uint8_t>(cell->value);
}

std::optional<uint16_t> TSheet::CellXf(int col, int row) const
{
    const TCell* cell = FindCell(col, row);
    if (!cell)
        return std::nullopt;
    return cell->xf;
}

// ---------------------------------------------------------------- TWorkbook

TWorkbook::TWorkbook() : CountryCode(RegionalCountryCode())
{
    // CountryCode is taken once here; Clear does not reset it.
    Clear();
}

// Fields not named below, such as Filename and CountryCode, keep their values. The table is
// emptied before the sheets are rebuilt, leaving exactly one new sheet, "Sheet 1", whose cells
// point into the emptied table.
void TWorkbook::Clear()
{
    sst_.Clear();
    Sheets.clear();
    AddSheet();
    CellFormats.clear();
    NumberFormats.clear();
    FormatRecords.clear();
    TrailingGlobals.clear();
    Date1904 = false;
    PasswordHash = 0;
    Fonts.assign(kDefaultFontCount, TFont{});
    DefaultXFs = true;
    lost_.clear();
}

// A duplicate is dropped; the order of first mention is kept.
void TWorkbook::NoteLost(const std::string& what)
{
    if (std::find(lost_.begin(), lost_.end(), what) == lost_.end())
        lost_.push_back(what);
}

// Throws when anything was noted as lost. The list is joined with commas and a final "and": lost
// items A, B, C read "A, B and C".
void TWorkbook::CheckNothingLost() const
{
    if (lost_.empty())
        return;
    std::string list;
    for (size_t i = 0; i < lost_.size(); ++i) {
        if (i > 0)
            list += i + 1 == lost_.size() ? " and " : ", ";
        list += lost_[i];
    }
    const std::string who = Filename.empty() ? "The workbook" : "The workbook " + Filename;
    throw Error(who + " holds " + list
                + ", which this program cannot write back: writing it would lose them. The file was left as it was.");
}

// Each sheet holds a pointer to this workbook's table; Validate refuses a sheet whose pointer
// differs.
TSheet& TWorkbook::AddSheet()
{
    Sheets.push_back(TSheet(sst_, SheetName(Sheets.size() + 1)));
    return Sheets.back();
}

// ---------------------------------------------------------------- writing

void TWorkbook::Write() const
{
    // Checked first, so that a workbook that can't be written leaves the
    // file as it was.
    Validate();
    // The file is opened only after Validate passed, so a refused workbook leaves it untouched.
    TFileSink file(Filename);
    TCompoundFileWriter container(file, kStreamName);
    WriteStream(container);
    // The container is finished before the sink is closed.
    container.Finish();
    file.Close();
}

std::vector<uint8_t> TWorkbook::WriteToMemory() const
{
    // WriteStream validates, so this path refuses the same workbooks as Write.
    TMemorySink file;
    TCompoundFileWriter container(file, kStreamName);
    WriteStream(container);
    container.Finish();
    return std::move(file.Bytes());
}

std::vector<uint8_t> TWorkbook::WorkbookStream() const
{
    // The bare record stream, without a compound file around it.
    TMemorySink sink;
    WriteStream(sink);
    return std::move(sink.Bytes());
}

void TWorkbook::Validate() const
{
    // Lost content is checked before anything else is.
    CheckNothingLost();
    if (Sheets.empty())
        throw Error("The workbook has no worksheet; a workbook file needs at least one.");
    if (Sheets.size() > kMaxSheets)
        throw Error("The workbook has " + std::to_string(Sheets.size())
                    + " sheets; a workbook file holds at most " + std::to_string(kMaxSheets) + ".");
    for (const TSheet& sheet : Sheets) {
        // The stored character count decides the limit, so a name of 255 characters outside U+0000
        // to U+00FF passes even though its UTF-8 is longer.
        if (unicode::ToBiffText(sheet.Name).count > kMaxNameLength)
            throw Error("The sheet name \"" + sheet.Name.substr(0, 40)
                        + "...\" is longer than 255 characters.");
        // A logic_error rather than Error: writing such a sheet would use indexes into another
        // table.
        if (sheet.sst_ != &sst_)
            throw std::logic_error("a sheet of another workbook was moved into this one");
    }
    for (const TFont& font : Fonts)
        if (unicode::ToBiffText(font.Name).count > kMaxNameLength)
            throw Error("The font name \"" + font.Name.substr(0, 40)
                        + "...\" is longer than 255 characters.");
}

void TWorkbook::WriteStream(TByteSink& sink) const
{
    // Write has validated already; this repeats it for the memory paths.
    Validate();
    TRecordWriter w(sink);
    // One entry per sheet, in order: the stream position of that sheet's BOUNDSHEET offset field.
    std::vector<uint64_t> offsetFields;
    WriteGlobals(w, offsetFields);
    for (size_t i = 0; i < Sheets.size(); ++i) {
        // The sheet begins here: its BOUNDSHEET record gets this offset.
        const uint64_t at = w.Position();
        // The offset field is 32 bits; a sheet starting beyond that is refused.
        if (at > std::numeric_limits<uint32_t>::max())
            throw Error("The workbook is too large: a workbook file holds at most 2 GB.");
        w.PatchU32(offsetFields[i], static_cast<uint32_t>(at));
        // Only the first sheet is written as selected.
        WriteSheet(w, Sheets[i], i == 0);
    }
    w.Flush();
}

void TWorkbook::WriteGlobals(TRecordWriter& w, std::vector<uint64_t>& offsetFields) const
{
    WriteBof(w, kBofGlobals);
    WriteWriteAccess(w, UserName);
    w.RecordU16(kCodepage, Codepage);
    w.RecordU16(kDsf, 0);  // not a dual-format (BIFF5 and BIFF8) file

    // Sheet ids 1 to n, two bytes each; kMaxSheets keeps this within one record: 2 × 4112 = 8224.
    w.Begin(kTabId, static_cast<uint16_t>(2 * Sheets.size()));
    for (size_t i = 0; i < Sheets.size(); ++i)
        w.U16(static_cast<uint16_t>(i + 1));
    w.End();

    w.RecordU16(kWindowProtect, BookProtected);
    w.RecordU16(kProtect, BookProtected);
    w.RecordU16(kPassword, PasswordHash);
    w.RecordU16(kProt4Rev, 0);
    w.RecordU16(kProt4RevPass, 0);
    WriteWindow1(w, {Window.Left, Window.Top, Window.Width, Window.Height, Window.Options,
                     Window.SelectedTab});
    w.RecordU16(kBackup, Backup);
    w.RecordU16(kHideObj, 0);    // show all objects
    w.RecordU16(kDateMode, Date1904 ? 1 : 0);  // 1900 or 1904 date system
    w.RecordU16(kPrecision, 1);  // full precision: "precision as displayed" is off
    w.RecordU16(kRefreshAll, RefreshAll);
    w.RecordU16(kBookBool, 1);   // external link values are not saved

    // The slot at kReservedFontIndex stays in Fonts but gets no FONT record, so the remaining
    // fonts keep their indexes.
    for (size_t i = 0; i < Fonts.size(); ++i) {
        if (i == kReservedFontIndex)
            continue;
        const TFont& f = Fonts[i];
        WriteFont(w, {f.Height, f.Flags, f.ColourIndex, f.Weight, f.Escapement, f.Underline,
                      f.Family, f.CharSet, f.Name});
    }
    // Each FORMAT record's data is written as it was kept.
    for (const std::vector<uint8_t>& format : NumberFormats) {
        w.Begin(kFormat, static_cast<uint16_t>(format.size()));
        w.Bytes(format.data(), format.size());
        w.End();
    }
    auto writeXf = [&](const TXfData& xf) {
        w.Begin(kXf, kXfSize);
        w.Bytes(xf.data(), xf.size());
        w.End();
    };
    // The standard XFs come first, so with DefaultXFs on the entries of CellFormats follow them in
    // index order.
    if (DefaultXFs)
        for (unsigned i = 0; i < kStandardXfCount; ++i)
            writeXf(StandardXf(i));
    for (const TXfData& xf : CellFormats)
        writeXf(xf);
    for (const TRawRecord& r : FormatRecords)
        WriteRaw(w, r);

    w.RecordU16(kUsesElfs, 0);
    // WriteBoundSheet returns where the sheet's offset field lies, filled in later by WriteStream.
    for (const TSheet& sheet : Sheets)
        offsetFields.push_back(WriteBoundSheet(w, sheet.Name, sheet.Visibility));

    w.Begin(kCountry, 4);
    w.U16(kCountryUnitedStates);  // default country
    w.U16(CountryCode);           // country of the regional settings
    w.End();

    // The table's record lengths were accumulated as entries were added, so it is written in one
    // pass.
    sst_.Write(w);
    for (const TRawRecord& r : TrailingGlobals)
        WriteRaw(w, r);
    WriteEof(w);
}

void TWorkbook::WriteSheet(TRecordWriter& w, const TSheet& sheet, bool first) const
{
    WriteBof(w, kBofWorksheet);
    if (!sheet.SettingsRecords.empty()) {
        // A sheet read from a file keeps its own settings, as they were.
        for (const TRawRecord& r : sheet.SettingsRecords)
            WriteRaw(w, r);
    } else {
        WriteSheetSettings(w, sheet);
    }

    // The used range from the cells present; all zero without cells.
    const TCellStorage& cells = sheet.cells_;
    // The row and column end values are one past the last used: cells in rows 2 to 9 and columns 1
    // to 3 give 2, 10, 1, 4.
    if (cells.Empty())
        WriteDimensions(w, 0, 0, 0, 0);
    else
        WriteDimensions(w, cells.MinRow(), cells.MaxRow() + 1, static_cast<uint16_t>(cells.MinCol()),
                        static_cast<uint16_t>(cells.MaxCol() + 1));

    // Rows with a height or format of their own go just before their cells.
    size_t nextRow = 0;
    // Writes every kept ROW record up to and including the given row; RowRecords is walked in its
    // order, so it has to be sorted by row.
    auto rowsUpTo = [&](uint32_t row) {
        while (nextRow < sheet.RowRecords.size() && RowOf(sheet.RowRecords[nextRow]) <= row)
            WriteRaw(w, sheet.RowRecords[nextRow++]);
    };

    // One record per cell, a block of 16 cells at a time: this is the bulk
    // of a large sheet, so the records go straight into the buffer.
    constexpr size_t kLargestCellRecord = TRecordWriter::kRecordHeaderSize + kNumberSize;
    const std::vector<double>& numbers = sheet.numbers_;
    cells.ForEachBlock([&](uint32_t firstCol, uint32_t row, const TCell* block) {
        // Skips the call once all row records are out.
        if (nextRow < sheet.RowRecords.size())
            rowsUpTo(row);
        // Room for 16 of the largest cell records is reserved; only the bytes actually filled are
        // committed, since empty cells write nothing.
        uint8_t* const start = w.Reserve(16 * kLargestCellRecord);
        uint8_t* p = start;
        for (uint32_t i = 0; i < 16; ++i) {
            const TCell& cell = block[i];
            if (cell.kind == TCellKind::Empty)
                continue;
            // Each record has a 4-byte header (id at 0, length at 2), then row, column and XF
            // index, with the kind's payload from byte 10.
            le::PutU16(p + 4, static_cast<uint16_t>(row));
            le::PutU16(p + 6, static_cast<uint16_t>(firstCol + i));
            le::PutU16(p + 8, cell.xf);
            switch (cell.kind) {
            case TCellKind::Text:
                le::PutU16(p, kLabelSst);
                le::PutU16(p + 2, kLabelSstSize);
                le::PutU32(p + 10, cell.value);
                p += TRecordWriter::kRecordHeaderSize + kLabelSstSize;
                break;
            case TCellKind::Number:
                le::PutU16(p, kNumber);
                le::PutU16(p + 2, kNumberSize);
                le::PutF64(p + 10, numbers[cell.value]);
                p += TRecordWriter::kRecordHeaderSize + kNumberSize;
                break;
            case TCellKind::Boolean:
            case TCellKind::Error:
                le::PutU16(p, kBoolErr);
                le::PutU16(p + 2, kBoolErrSize);
                p[10] = static_cast<uint8_t>(cell.value);
                // The second payload byte tells an error (1) from a boolean (0).
                p[11] = cell.kind == TCellKind::Error ? 1 : 0;
                p += TRecordWriter::kRecordHeaderSize + kBoolErrSize;
                break;
            case TCellKind::Blank:
                le::PutU16(p, kBlank);
                le::PutU16(p + 2, kBlankSize);
                p += TRecordWriter::kRecordHeaderSize + kBlankSize;
                break;
            case TCellKind::Empty:
                break;
            }
        }
        w.Commit(static_cast<size_t>(p - start));
    });
    // Writes the row records after the last cell block, for rows without cells.
    rowsUpTo(std::numeric_limits<uint32_t>::max());

    // Kept trailing records replace the default WINDOW2 and selection.
    if (!sheet.TrailingRecords.empty()) {
        for (const TRawRecord& r : sheet.TrailingRecords)
            WriteRaw(w, r);
    } else {
        WriteWindow2(w, first ? kWindow2Flags | kWin2Selected : kWindow2Flags, sheet.Zoom);
        WriteSelectionA1(w);
    }
    WriteEof(w);
}

void TWorkbook::WriteSheetSettings(TRecordWriter& w, const TSheet& sheet) const
{
    w.RecordU16(kCalcMode, kCalcAutomatic);
    w.RecordU16(kCalcCount, sheet.CalcCount);
    w.RecordU16(kRefMode, kRefModeA1);
    w.RecordU16(kIteration, 0);
    w.Begin(kDelta, 8);
    w.F64(sheet.Delta);
    w.End();
    w.RecordU16(kSaveRecalc, 1);  // recalculate before saving
    w.RecordU16(kPrintHeaders, 0);
    w.RecordU16(kPrintGridlines, 0);
    w.RecordU16(kGridSet, 1);
    w.Begin(kGuts, 8);  // no outline gutters
    w.U16(0);
    w.U16(0);
    w.U16(0);
    w.U16(0);
    w.End();
    // DEFAULTROWHEIGHT is written only for a positive height; likewise DEFCOLWIDTH below.
    if (sheet.DefaultRowHeight > 0) {
        w.Begin(kDefaultRowHeight, 4);
        w.U16(0);  // flags
        w.U16(sheet.DefaultRowHeight);
        w.End();
    }
    w.RecordU16(kWsBool, kWsBoolFlags);
    // HEADER and FOOTER with zero data bytes.
    w.Begin(kHeader, 0);  // empty page header and footer: no data at all
    w.End();
    w.Begin(kFooter, 0);
    w.End();
    w.RecordU16(kHCenter, 0);
    w.RecordU16(kVCenter, 0);
    // Page margins are not set, so no LEFTMARGIN..BOTTOMMARGIN records.
    WriteSetup(w, kPrintScaling, kPrintStartPage, kPrintCopies);
    if (sheet.DefaultColWidth > 0)
        w.RecordU16(kDefColWidth, sheet.DefaultColWidth);
}

// ---------------------------------------------------------------- reading

void TWorkbook::Read()
{
    // Cleared before opening, so a file that can't be opened leaves an empty workbook.
    Clear();
    // Reset so that a stale errno is not reported; EIO stands in when the call set none.
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(Filename.c_str(), "rb"),
                                                         &std::fclose);
    if (!file)
        throw Error(fileErrorMessage(errno ? errno : EIO, Filename));
    std::vector<uint8_t> bytes;
    constexpr size_t kStep = 1 << 20;
    // Reads in 1 MiB steps, trimming the buffer to what each read got; a short read ends the loop,
    // or throws when it was an error.
    for (;;) {
        // Checked before each step, so no more than the limit is held before the file is refused.
        if (bytes.size() >= kMaxReadFileSize)
            throw Error("File " + Filename + " is too large to be a workbook this program can read.");
        const size_t at = bytes.size();
        bytes.resize(at + kStep);
        errno = 0;
        const size_t got = std::fread(bytes.data() + at, 1, kStep, file.get());
        bytes.resize(at + got);
        if (got < kStep) {
            if (std::ferror(file.get()))
                throw Error(fileErrorMessage(errno ? errno : EIO, Filename));
            break;
        }
    }
    // The file is closed before parsing.
    file.reset();
    ReadFromMemory(bytes);
}

void TWorkbook::ReadFromMemory(std::span<const uint8_t> file)
{
    // Each handler clears the workbook, so a failed read never leaves a partly read workbook.
    Clear();
    try {
        TBiffReader(*this).ReadFile(file);
    } catch (const TNotAWorkbook&) {
        Clear();
        throw Error("File is not a Excel Workbook");
    } catch (const TDamagedFile& e) {
        Clear();
        const std::string who = Filename.empty() ? "The file" : "File " + Filename;
        throw Error(who + " is damaged: " + e.what() + ".");
    } catch (const TUnsupportedWorkbook& e) {
        Clear();
        // The reader's sentence may carry a "%s" for the file name.
        throw Error(WithFileName(e.what(), Filename));
    } catch (...) {
        Clear();
        throw;
    }
}

}  // namespace orvanta
