#include "xls/biffreader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "xls/biffrecords.h"
#include "xls/cfbreader.h"
#include "xls/formaterror.h"
#include "xls/littleendian.h"
#include "xls/unicode.h"
#include "xls/workbook.h"

namespace orvanta {

using namespace biff;

namespace {

[[noreturn]] void Damaged(const std::string& what)
{
    throw TDamagedFile(what);
}

constexpr size_t kMaxSheets = 4112;  // as many as a TABID record can number

struct TRecord {
    uint16_t id;
    std::span<const uint8_t> data;
};

// Walks the records of a stream, checking each length against the stream.
class TRecordCursor {
public:
    TRecordCursor(std::span<const uint8_t> stream, size_t pos) : stream_(stream), pos_(pos) {}

    bool AtEnd() const { return pos_ >= stream_.size(); }
    size_t Position() const { return pos_; }

    std::optional<uint16_t> PeekId() const
    {
        if (stream_.size() - pos_ < 4)
            return std::nullopt;
        return le::GetU16(stream_.data() + pos_);
    }

    TRecord Next()
    {
        if (stream_.size() - pos_ < 4)
            Damaged("the workbook stream ends inside a record header");
        const uint16_t id = le::GetU16(stream_.data() + pos_);
        const uint16_t length = le::GetU16(stream_.data() + pos_ + 2);
        if (length > stream_.size() - pos_ - 4)
            Damaged("a record is longer than the rest of the workbook stream");
        TRecord r{id, stream_.subspan(pos_ + 4, length)};
        pos_ += 4 + size_t(length);
        return r;
    }

private:
    std::span<const uint8_t> stream_;
    size_t pos_;
};

// The data of an SST record and its CONTINUE records, read as one sequence
// except for characters: when a string's characters run on into the next
// record, that record begins with a fresh option byte, and a 16-bit
// character is never cut between records.
class TFragmentReader {
public:
    explicit TFragmentReader(std::vector<std::span<const uint8_t>> fragments)
        : fragments_(std::move(fragments))
    {
    }

    uint8_t U8()
    {
        if (!Ensure())
            Fail();
        return fragments_[f_][pos_++];
    }
    uint16_t U16()
    {
        const uint8_t lo = U8();
        return static_cast<uint16_t>(lo | (U8() << 8));
    }
    uint32_t U32()
    {
        const uint32_t lo = U16();
        return lo | (static_cast<uint32_t>(U16()) << 16);
    }
    void Skip(uint64_t n)
    {
        while (n) {
            if (!Ensure())
                Fail();
            const size_t step = static_cast<size_t>(std::min<uint64_t>(n, fragments_[f_].size() - pos_));
            pos_ += step;
            n -= step;
        }
    }

    // Appends the next n bytes, across records as they come (formatting runs
    // and phonetic data have no option byte where a record ends).
    void Bytes(uint64_t n, std::vector<uint8_t>& out)
    {
        while (n) {
            if (!Ensure())
                Fail();
            const size_t step = static_cast<size_t>(std::min<uint64_t>(n, fragments_[f_].size() - pos_));
            out.insert(out.end(), fragments_[f_].begin() + static_cast<std::ptrdiff_t>(pos_),
                       fragments_[f_].begin() + static_cast<std::ptrdiff_t>(pos_ + step));
            pos_ += step;
            n -= step;
        }
    }

    // If all `count` characters lie in the current record as single bytes,
    // returns them without copying.
    std::optional<std::string_view> CompressedInPlace(uint32_t count, bool wide)
    {
        if (wide || f_ >= fragments_.size() || fragments_[f_].size() - pos_ < count)
            return std::nullopt;
        // At the very end of a record the characters, if any, are in the
        // next one; that is the general path.
        if (count > 0 && pos_ == fragments_[f_].size())
            return std::nullopt;
        std::string_view chars(reinterpret_cast<const char*>(fragments_[f_].data() + pos_), count);
        pos_ += count;
        return chars;
    }

    // Reads `count` characters as 16-bit units; `wide` is the option byte's
    // setting for the first piece. Returns whether any piece was 16-bit.
    bool Chars(uint32_t count, bool wide, std::vector<uint16_t>& units)
    {
        units.clear();
        bool anyWide = wide;
        while (units.size() < count) {
            if (f_ >= fragments_.size())
                Fail();
            if (pos_ >= fragments_[f_].size()) {
                ++f_;
                pos_ = 0;
                if (f_ >= fragments_.size())
                    Fail();
                if (fragments_[f_].empty())
                    continue;  // an empty record carries no option byte
                wide = fragments_[f_][pos_++] & kStringWide;
                anyWide = anyWide || wide;
                continue;
            }
            const size_t width = wide ? 2 : 1;
            const size_t avail = (fragments_[f_].size() - pos_) / width;
            if (avail == 0)
                Damaged("a character of the shared string table is split between records");
            const size_t n = std::min<size_t>(avail, count - units.size());
            const uint8_t* p = fragments_[f_].data() + pos_;
            for (size_t i = 0; i < n; ++i)
                units.push_back(wide ? le::GetU16(p + 2 * i) : p[i]);
            pos_ += n * width;
        }
        return anyWide;
    }

private:
    bool Ensure()
    {
        while (f_ < fragments_.size() && pos_ >= fragments_[f_].size()) {
            ++f_;
            pos_ = 0;
        }
        return f_ < fragments_.size();
    }
    [[noreturn]] static void Fail()
    {
        Damaged("the shared string table ends before its last string");
    }

    std::vector<std::span<const uint8_t>> fragments_;
    size_t f_ = 0;
    size_t pos_ = 0;
};

// A BIFF8 string whose characters are bytes or 16-bit units, as UTF-8.
std::string Utf8Text(std::span<const uint8_t> chars, bool wide)
{
    std::string text;
    if (wide)
        unicode::AppendUtf16LeAsUtf8(chars.data(), chars.size() / 2, text);
    else
        unicode::AppendLatin1AsUtf8(chars.data(), chars.size(), text);
    return text;
}

// ShortXLUnicodeString at `at` of a record: count byte, option byte, characters.
std::string ShortString(std::span<const uint8_t> data, size_t at, const char* record)
{
    if (data.size() < at + 2)
        Damaged(std::string("a ") + record + " record is too short");
    const size_t count = data[at];
    const bool wide = data[at + 1] & kStringWide;
    const size_t bytes = wide ? 2 * count : count;
    if (data.size() - at - 2 < bytes)
        Damaged(std::string("the name in a ") + record + " record is longer than the record");
    return Utf8Text(data.subspan(at + 2, bytes), wide);
}

// Record identifiers by what the reader does with them.
namespace id {
// Globals kept as they were, after the XF records.
constexpr uint16_t kStyle = 0x0293, kPalette = 0x0092, kXfCrc = 0x087C, kXfExt = 0x087D, kDxf = 0x088D,
                   kStyleExt = 0x0892, kTableStyles = 0x088E, kTableStyle = 0x088F, kTableStyleElement = 0x0890,
                   kClrtClient = 0x105C;
// Globals kept as they were, after the shared strings.
constexpr uint16_t kTheme = 0x0896;
// Globals the writer makes anew, or that only say what a reader recomputes.
constexpr uint16_t kDropped[] = {
    0x00E1 /* INTERFACEHDR */, 0x00C1 /* MMS */,         0x00E2 /* INTERFACEEND */, 0x005C /* WRITEACCESS */,
    0x0042 /* CODEPAGE */,     0x0161 /* DSF */,         0x01C0 /* EXCEL9FILE */,   0x013D /* TABID */,
    0x009C /* FNGROUPCOUNT */, 0x01AF /* PROT4REV */,    0x01BC /* PROT4REVPASS */, 0x008D /* HIDEOBJ */,
    0x000E /* PRECISION */,    0x00DA /* BOOKBOOL */,    0x0160 /* USESELFS */,     0x008C /* COUNTRY */,
    0x00FF /* EXTSST */,       0x01C1 /* RECALCID */,    0x0863 /* BOOKEXT */,      0x088C /* COMPAT12 */,
    0x089B /* COMPRESSPICTURES */, 0x089A /* MTRSETTINGS */, 0x08A3 /* FORCEFULLCALCULATION */,
    0x01BA /* CODENAME */,     0x00DE /* OLESIZE */,     0x080B /* WOPT */,         0x0865 /* CRERR */,
    0x0017 /* EXTERNSHEET: read with SUPBOOK */,
    // The drawing layer's group. Some programs write it, and a sheet's empty
    // drawing, for every workbook; a drawing with something in it has OBJ
    // records in its sheet, which are noted there.
    0x00EB /* MSODRAWINGGROUP */, 0x0063 /* OBJPROTECT */, 0x00DD /* SCENPROTECT */,
};
// Globals that can't be written back, with what the user would lose.
struct TLostGlobal {
    uint16_t id;
    const char* what;
};
constexpr TLostGlobal kLostGlobals[] = {
    {0x0018, "named ranges or print areas"},
    {0x0023, "links to other workbooks"},  // EXTERNNAME
    {0x0059, "links to other workbooks"},  // XCT
    {0x005A, "links to other workbooks"},  // CRN
    {0x00D3, "macros"},                    // OBPROJ
    {0x00D5, "pivot tables"},              // SXSTREAMID
    {0x00E3, "pivot tables"},              // SXVS
    {0x0876, "data connections"},          // DCONN
    {0x01A9, "custom views"},              // USERBVIEW
    {0x005B, "a write-reservation password"},  // FILESHARING
};
// Sheet records of cells.
constexpr bool IsCell(uint16_t r)
{
    return r == kLabelSst || r == kLabel || r == kRString || r == kNumber || r == kRk || r == kMulRk
        || r == kBoolErr || r == kBlank || r == kMulBlank;
}
// Sheet records that can't be written back.
const char* LostInSheet(uint16_t r)
{
    switch (r) {
    case kFormula:
    case 0x0221:  // ARRAY
    case 0x04BC:  // SHRFMLA
    case 0x0236:  // TABLE
    case 0x0207:  // STRING, a formula's text result
        return "formulas";
    case 0x005D:  // OBJ
    case 0x01B6:  // TXO
    case 0x007F:  // IMDATA
        return "pictures or drawings";
    case 0x001C:  // NOTE
        return "comments";
    case 0x009B:  // FILTERMODE
    case 0x009D:  // AUTOFILTERINFO
    case 0x009E:  // AUTOFILTER
    case 0x087E:  // AUTOFILTER12
        return "filters";
    case 0x00B0:  // SXVIEW
        return "pivot tables";
    case 0x01AD:  // QSI
        return "query tables";
    default:
        return nullptr;
    }
}
}  // namespace id

// A row with something of its own to keep: an outline level, collapsed or
// hidden, a height set by hand, or a format. Other ROW records only repeat
// what a reader works out from the cells.
bool RowWorthKeeping(std::span<const uint8_t> d)
{
    constexpr uint16_t kOutline = 0x0007, kCollapsed = 0x0010, kHidden = 0x0020, kUnsynced = 0x0040,
                       kFormatted = 0x0080;
    return d.size() >= 16
        && (le::GetU16(d.data() + 12) & (kOutline | kCollapsed | kHidden | kUnsynced | kFormatted)) != 0;
}

// RK: a number in 30 bits, an integer or the high bits of a double, and
// perhaps divided by 100.
double RkValue(uint32_t rk)
{
    double v;
    if (rk & 0x02) {
        v = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return rk & 0x01 ? v / 100 : v;
}

struct TSheetEntry {
    uint32_t offset;
    size_t index;  // in the workbook's sheet list
};

}  // namespace

void TBiffReader::ReadFile(std::span<const uint8_t> file)
{
    const TCompoundFileReader container(file);
    auto stream = container.ReadRootStream("Workbook");
    if (!stream)
        stream = container.ReadRootStream("Book");
    if (!stream)
        throw TNotAWorkbook();
    ReadStream(*stream);
}

std::vector<TRawRecord>* TBiffReader::ReadGlobalsRecord(uint16_t rid, std::span<const uint8_t> d)
{
    TWorkbook& wb = book_;
    auto u16 = [&](uint16_t fallback) { return d.size() >= 2 ? le::GetU16(d.data()) : fallback; };
    switch (rid) {
    case kDateMode:
        wb.Date1904 = u16(0) == 1;
        return nullptr;
    case kProtect:
        wb.BookProtected = wb.BookProtected || u16(0) != 0;
        return nullptr;
    case kWindowProtect:
        wb.BookProtected = wb.BookProtected || u16(0) != 0;
        return nullptr;
    case kPassword:
        wb.PasswordHash = u16(0);
        return nullptr;
    case kBackup:
        wb.Backup = u16(0) != 0;
        return nullptr;
    case kRefreshAll:
        wb.RefreshAll = u16(0) != 0;
        return nullptr;
    case kWindow1:
        if (d.size() >= 12) {
            wb.Window.Left = le::GetU16(d.data());
            wb.Window.Top = le::GetU16(d.data() + 2);
            wb.Window.Width = le::GetU16(d.data() + 4);
            wb.Window.Height = le::GetU16(d.data() + 6);
            wb.Window.Options = le::GetU16(d.data() + 8);
            wb.Window.SelectedTab = le::GetU16(d.data() + 10);
        }
        return nullptr;
    case 0x01AE:  // SUPBOOK
        // The workbook's reference to itself (cch 0x0401) serves formulas
        // and names, which are noted where they are; any other is a link.
        if (d.size() < 4 || le::GetU16(d.data() + 2) != 0x0401)
            wb.NoteLost("links to other workbooks");
        return nullptr;
    default:
        break;
    }
    if (rid == id::kStyle || rid == id::kPalette || rid == id::kXfCrc || rid == id::kXfExt || rid == id::kDxf
        || rid == id::kStyleExt || rid == id::kTableStyles || rid == id::kTableStyle
        || rid == id::kTableStyleElement || rid == id::kClrtClient) {
        wb.FormatRecords.push_back({rid, std::vector<uint8_t>(d.begin(), d.end())});
        return &wb.FormatRecords;
    }
    if (rid == id::kTheme) {
        wb.TrailingGlobals.push_back({rid, std::vector<uint8_t>(d.begin(), d.end())});
        return &wb.TrailingGlobals;
    }
    for (const uint16_t dropped : id::kDropped)
        if (rid == dropped)
            return nullptr;
    for (const id::TLostGlobal& lost : id::kLostGlobals)
        if (rid == lost.id) {
            wb.NoteLost(lost.what);
            return nullptr;
        }
    char text[64];
    std::snprintf(text, sizeof text, "content this program does not know (record 0x%04X)", rid);
    wb.NoteLost(text);
    return nullptr;
}

void TBiffReader::ReadStream(std::span<const uint8_t> stream)
{
    TWorkbook& wb = book_;
    TRecordCursor cursor(stream, 0);
    if (cursor.AtEnd() || cursor.PeekId() != kBof)
        throw TNotAWorkbook();
    const TRecord bof = cursor.Next();
    if (bof.data.size() < 4)
        throw TNotAWorkbook();
    const uint16_t version = le::GetU16(bof.data.data());
    if (version != kBiff8Version) {
        if (version < kBiff8Version)
            throw TUnsupportedWorkbook(
                "File %s was saved in a format older than Excel 97, which this program cannot read.");
        throw TNotAWorkbook();
    }
    if (le::GetU16(bof.data.data() + 2) != kBofGlobals)
        Damaged("the workbook stream does not begin with the workbook globals");

    wb.Fonts.clear();
    wb.Sheets.clear();
    wb.DefaultXFs = false;
    struct TBound {
        uint32_t offset;
        std::string name;
        uint8_t visibility;
    };
    std::vector<TBound> boundSheets;
    bool haveSst = false, haveEof = false;
    std::vector<uint16_t> units;
    std::vector<uint8_t> wideBytes;
    std::vector<uint8_t> runBytes, phoneticBytes;
    // Where a CONTINUE record goes: after the raw record it continues, or
    // nowhere when that record was dropped or noted as lost.
    std::vector<TRawRecord>* continues = nullptr;

    while (!cursor.AtEnd() && !haveEof) {
        const TRecord r = cursor.Next();
        const auto& d = r.data;
        if (r.id == kContinue) {
            if (continues)
                continues->push_back({r.id, std::vector<uint8_t>(d.begin(), d.end())});
            continue;
        }
        continues = nullptr;
        switch (r.id) {
        case kEof:
            haveEof = true;
            break;
        case kFilePass:
            throw TUnsupportedWorkbook(
                "File %s is password-protected, and this program cannot read encrypted workbooks.");
        case kFont: {
            if (d.size() < kFontFixedSize + 2u)
                Damaged("a FONT record is too short");
            if (wb.Fonts.size() == kReservedFontIndex)
                wb.Fonts.emplace_back();  // index 4 has no record in the file
            TFont font;
            font.Height = le::GetU16(d.data());
            font.Flags = le::GetU16(d.data() + 2);
            font.ColourIndex = le::GetU16(d.data() + 4);
            font.Weight = le::GetU16(d.data() + 6);
            font.Escapement = le::GetU16(d.data() + 8);
            font.Underline = d[10];
            font.Family = d[11];
            font.CharSet = d[12];
            font.Name = ShortString(d, kFontFixedSize, "FONT");
            wb.Fonts.push_back(std::move(font));
            break;
        }
        case kFormat:
            wb.NumberFormats.emplace_back(d.begin(), d.end());
            break;
        case kXf: {
            if (d.size() != kXfSize)
                Damaged("an XF record does not have 20 bytes");
            TXfData xf;
            std::copy(d.begin(), d.end(), xf.begin());
            wb.CellFormats.push_back(xf);
            break;
        }
        case kBoundSheet: {
            if (d.size() < 8)
                Damaged("a BOUNDSHEET record is too short");
            constexpr uint8_t kWorksheet = 0, kMacroSheet = 1, kChart = 2;
            // Only worksheets are kept; the others are noted as lost.
            if (d[5] != kWorksheet) {
                wb.NoteLost(d[5] == kChart        ? "chart sheets"
                            : d[5] == kMacroSheet ? "macro sheets"
                                                  : "Visual Basic modules");
                break;
            }
            if (boundSheets.size() == kMaxSheets)
                Damaged("the workbook lists more sheets than a workbook file can hold");
            boundSheets.push_back({le::GetU32(d.data()), ShortString(d, 6, "BOUNDSHEET"),
                                   static_cast<uint8_t>(d[4] & 0x03)});
            break;
        }
        case kSst: {
            if (haveSst)
                Damaged("the workbook has two shared string tables");
            haveSst = true;
            std::vector<std::span<const uint8_t>> fragments{d};
            while (cursor.PeekId() == kContinue)
                fragments.push_back(cursor.Next().data);
            TFragmentReader sst(std::move(fragments));
            sst.U32();  // total number of strings in the workbook
            const uint32_t unique = sst.U32();
            for (uint32_t i = 0; i < unique; ++i) {
                const uint16_t count = sst.U16();
                const uint8_t option = sst.U8();
                const bool wide = option & kStringWide;
                const uint16_t runs = option & kStringRich ? sst.U16() : 0;
                const uint32_t extBytes = option & kStringExtended ? sst.U32() : 0;
                if (runs == 0 && extBytes == 0) {
                    if (auto chars = sst.CompressedInPlace(count, wide)) {
                        wb.sst_.AddCompressed(*chars);
                        continue;
                    }
                }
                const bool anyWide = sst.Chars(count, wide, units);
                if (anyWide) {
                    wideBytes.resize(2 * units.size());
                    for (size_t k = 0; k < units.size(); ++k)
                        le::PutU16(wideBytes.data() + 2 * k, units[k]);
                } else {
                    wideBytes.assign(units.begin(), units.end());
                }
                // Formatting runs (4 bytes each) and phonetic data are kept
                // as they were.
                runBytes.clear();
                phoneticBytes.clear();
                sst.Bytes(4ull * runs, runBytes);
                sst.Bytes(extBytes, phoneticBytes);
                wb.sst_.AddFormatted(reinterpret_cast<const char*>(wideBytes.data()),
                                     static_cast<uint32_t>(units.size()), anyWide, runBytes, phoneticBytes);
            }
            break;
        }
        default:
            continues = ReadGlobalsRecord(r.id, d);
            break;
        }
    }
    if (!haveEof)
        Damaged("the workbook globals end without an end-of-file record");

    for (TBound& b : boundSheets) {
        TSheet& sheet = wb.AddSheet();
        sheet.Name = std::move(b.name);
        sheet.Visibility = b.visibility;
    }

    // Sheets are read in stream order, and each must begin after the one
    // before it ended, so no record is read twice whatever the offsets say.
    std::vector<TSheetEntry> order;
    for (size_t i = 0; i < boundSheets.size(); ++i)
        order.push_back({boundSheets[i].offset, i});
    std::stable_sort(order.begin(), order.end(),
                     [](const TSheetEntry& a, const TSheetEntry& b) { return a.offset < b.offset; });
    size_t free = cursor.Position();
    for (const TSheetEntry& entry : order) {
        TSheet& sheet = wb.Sheets[entry.index];
        if (entry.offset >= stream.size())
            Damaged("sheet \"" + sheet.Name + "\" lies beyond the end of the workbook stream");
        if (entry.offset < free)
            Damaged("sheet \"" + sheet.Name + "\" overlaps the records before it");
        TRecordCursor sc(stream, entry.offset);
        const TRecord sheetBof = sc.Next();
        if (sheetBof.id != kBof || sheetBof.data.size() < 4
            || le::GetU16(sheetBof.data.data() + 2) != kBofWorksheet)
            Damaged("sheet \"" + sheet.Name + "\" does not begin with a worksheet BOF record");
        auto cellAt = [&](uint16_t col, const char* record) {
            if (col >= TCellStorage::kColumns)
                Damaged(std::string("a cell of sheet \"") + sheet.Name + "\" lies beyond column 255 (" + record + ")");
        };
        auto tooShort = [&](const char* record) { Damaged(std::string("a ") + record + " record is too short"); };
        // Records before the cell table are the sheet's settings; those after
        // it, its view.
        bool inCells = false;
        std::vector<TRawRecord>* sheetContinues = nullptr;
        int depth = 1;  // charts embedded in a sheet bring their own BOF..EOF
        while (depth > 0) {
            if (sc.AtEnd())
                Damaged("sheet \"" + sheet.Name + "\" ends without an end-of-file record");
            const TRecord r = sc.Next();
            const auto& d = r.data;
            if (r.id == kBof) {
                if (depth == 1)
                    wb.NoteLost("charts");
                ++depth;
                continue;
            }
            if (r.id == kEof) {
                --depth;
                continue;
            }
            if (depth > 1)
                continue;
            if (r.id == kContinue) {
                if (sheetContinues)
                    sheetContinues->push_back({r.id, std::vector<uint8_t>(d.begin(), d.end())});
                continue;
            }
            sheetContinues = nullptr;
            if (const char* lost = id::LostInSheet(r.id)) {
                wb.NoteLost(lost);
                continue;
            }
            if (r.id == kIndex || r.id == kDbCell)
                continue;  // offsets into the stream, made anew (or not at all)
            // The sheet's drawing: without OBJ records (noted as lost above)
            // it holds no shape, only the empty container some programs
            // write for every sheet.
            if (r.id == 0x00EC || r.id == 0x00ED)  // MSODRAWING, MSODRAWINGSELECTION
                continue;
            if (r.id == kDimensions) {
                inCells = true;
                if (d.size() < kDimensionsSize)
                    Damaged("a DIMENSIONS record is too short");
                const uint32_t firstRow = le::GetU32(d.data());
                const uint32_t rowLimit = le::GetU32(d.data() + 4);
                const uint16_t firstCol = le::GetU16(d.data() + 8);
                const uint16_t colLimit = le::GetU16(d.data() + 10);
                if (firstRow >= TCellStorage::kRows || rowLimit > TCellStorage::kRows
                    || firstCol >= TCellStorage::kColumns || colLimit > TCellStorage::kColumns)
                    Damaged("the DIMENSIONS record of sheet \"" + sheet.Name + "\" is out of range");
                sheet.firstRow_ = static_cast<int>(firstRow);
                sheet.lastRow_ = static_cast<int>(rowLimit) - 1;
                sheet.firstCol_ = firstCol;
                sheet.lastCol_ = static_cast<int>(colLimit) - 1;
                continue;
            }
            if (r.id == kRow) {
                inCells = true;
                if (RowWorthKeeping(d)) {
                    // Kept in ascending row order, whatever the file's order.
                    TRawRecord row{r.id, std::vector<uint8_t>(d.begin(), d.end())};
                    const uint16_t number = le::GetU16(d.data());
                    auto at = std::upper_bound(sheet.RowRecords.begin(), sheet.RowRecords.end(), number,
                                               [](uint16_t n, const TRawRecord& x) { return n < le::GetU16(x.data.data()); });
                    sheet.RowRecords.insert(at, std::move(row));
                }
                continue;
            }
            if (!id::IsCell(r.id)) {
                std::vector<TRawRecord>& list = inCells ? sheet.TrailingRecords : sheet.SettingsRecords;
                list.push_back({r.id, std::vector<uint8_t>(d.begin(), d.end())});
                sheetContinues = &list;
                continue;
            }
            inCells = true;
            if (d.size() < 6)
                tooShort(r.id == kLabelSst ? "LABELSST"
                         : r.id == kLabel  ? "LABEL"
                         : r.id == kNumber ? "NUMBER"
                         : r.id == kBoolErr ? "BOOLERR"
                         : r.id == kRk || r.id == kMulRk ? "RK"
                                                         : "cell");
            const uint16_t row = le::GetU16(d.data());
            const uint16_t col = le::GetU16(d.data() + 2);
            const uint16_t xf = le::GetU16(d.data() + 4);
            switch (r.id) {
            case kLabelSst: {
                if (d.size() < kLabelSstSize)
                    Damaged("a LABELSST record is too short");
                const uint32_t index = le::GetU32(d.data() + 6);
                cellAt(col, "LABELSST");
                if (index >= wb.sst_.Count())
                    Damaged("a cell refers to shared string " + std::to_string(index)
                            + ", but the table holds " + std::to_string(wb.sst_.Count()));
                sheet.PutCell(col, row, xf, TCellKind::Text, index);
                break;
            }
            case kLabel:
            case kRString: {
                // The text goes into the shared string table, as a LABELSST
                // cell's would, with a RSTRING's formatting runs.
                if (d.size() < 9)
                    tooShort("LABEL");
                const size_t count = le::GetU16(d.data() + 6);
                const bool wide = d[8] & kStringWide;
                const size_t bytes = wide ? 2 * count : count;
                if (d.size() - 9 < bytes)
                    Damaged("the text of a LABEL record is longer than the record");
                cellAt(col, "LABEL");
                std::span<const uint8_t> runs;
                if (r.id == kRString) {
                    // A 16-bit run count, then 4 bytes a run.
                    const size_t at = 9 + bytes;
                    if (d.size() < at + 2 || d.size() - at - 2 < 4u * le::GetU16(d.data() + at))
                        Damaged("the formatting runs of a RSTRING record are longer than the record");
                    runs = d.subspan(at + 2, 4u * le::GetU16(d.data() + at));
                }
                const uint32_t index = wb.sst_.AddFormatted(reinterpret_cast<const char*>(d.data() + 9),
                                                            static_cast<uint32_t>(count), wide, runs, {});
                sheet.PutCell(col, row, xf, TCellKind::Text, index);
                break;
            }
            case kNumber:
                if (d.size() < kNumberSize)
                    tooShort("NUMBER");
                cellAt(col, "NUMBER");
                sheet.numbers_.push_back(le::GetF64(d.data() + 6));
                sheet.PutCell(col, row, xf, TCellKind::Number, static_cast<uint32_t>(sheet.numbers_.size() - 1));
                break;
            case kRk:
                if (d.size() < 10)
                    tooShort("RK");
                cellAt(col, "RK");
                sheet.numbers_.push_back(RkValue(le::GetU32(d.data() + 6)));
                sheet.PutCell(col, row, xf, TCellKind::Number, static_cast<uint32_t>(sheet.numbers_.size() - 1));
                break;
            case kMulRk: {
                // row, first column, (XF, RK) per cell, last column.
                if (d.size() < 12 || (d.size() - 6) % 6 != 0)
                    tooShort("MULRK");
                const size_t n = (d.size() - 6) / 6;
                if (le::GetU16(d.data() + d.size() - 2) != col + n - 1)
                    Damaged("the columns of a MULRK record do not match its cells");
                cellAt(static_cast<uint16_t>(col + n - 1), "MULRK");
                for (size_t k = 0; k < n; ++k) {
                    const uint8_t* cell = d.data() + 4 + 6 * k;
                    sheet.numbers_.push_back(RkValue(le::GetU32(cell + 2)));
                    sheet.PutCell(static_cast<uint32_t>(col + k), row, le::GetU16(cell), TCellKind::Number,
                                  static_cast<uint32_t>(sheet.numbers_.size() - 1));
                }
                break;
            }
            case kBoolErr:
                if (d.size() < kBoolErrSize)
                    tooShort("BOOLERR");
                cellAt(col, "BOOLERR");
                sheet.PutCell(col, row, xf, d[7] ? TCellKind::Error : TCellKind::Boolean, d[6]);
                break;
            case kBlank:
                cellAt(col, "BLANK");
                sheet.PutCell(col, row, xf, TCellKind::Blank, 0);
                break;
            case kMulBlank: {
                // row, first column, XF per cell, last column.
                if (d.size() < 8 || d.size() % 2 != 0)
                    tooShort("MULBLANK");
                const size_t n = (d.size() - 6) / 2;
                if (le::GetU16(d.data() + d.size() - 2) != col + n - 1)
                    Damaged("the columns of a MULBLANK record do not match its cells");
                cellAt(static_cast<uint16_t>(col + n - 1), "MULBLANK");
                for (size_t k = 0; k < n; ++k)
                    sheet.PutCell(static_cast<uint32_t>(col + k), row, le::GetU16(d.data() + 4 + 2 * k),
                                  TCellKind::Blank, 0);
                break;
            }
            default:
                break;
            }
        }
        free = sc.Position();
    }
}

}  // namespace orvanta
