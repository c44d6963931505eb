// The workbook's operations: round trips, Clear and Read, and the errors of
// Read and Write.

#include "support/errorof.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/error.h"
#include "xls/unicode.h"
#include "xls/workbook.h"
#include "xls_test_util.h"

using namespace orvanta;
using namespace xlstest;
namespace fs = std::filesystem;

namespace {

// A fresh, empty directory under GoogleTest's temporary directory, with anything left by an
// earlier run removed.
fs::path TempDir(const std::string& name)
{
    const fs::path dir = fs::path(testing::TempDir()) / ("xls_workbook_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}


// The state of a cleared book: one sheet named "Sheet 1" without cells, LastRow -1 because no row
// is used, no shared strings, the standard XFs and five fonts.
void ExpectCleared(const TWorkbook& wb)
{
    ASSERT_EQ(wb.Sheets.size(), 1u);
    EXPECT_EQ(wb.Sheets[0].Name, "Sheet 1");
    EXPECT_EQ(wb.Sheets[0].Cells().Count(), 0u);
    EXPECT_EQ(wb.Sheets[0].LastRow(), -1);
    EXPECT_EQ(wb.SharedStrings().Count(), 0u);
    EXPECT_TRUE(wb.DefaultXFs);
    EXPECT_EQ(wb.Fonts.size(), 5u);
}

}  // namespace

TEST(Workbook, RoundTripKeepsEveryTextSheetAndUsedRange)
{
    TWorkbook wb;
    // Clear leaves one sheet, so AddSheet makes the second, and Sheets[1] is "Adressen".
    wb.Clear();
    wb.AddSheet().Name = "Adressen";
    // Every character up to U+00FF (one byte each in the file), NUL included,
    // and characters beyond it (16-bit units, a surrogate pair for U+1F600).
    std::string latin1;
    // The 256 characters U+0000 to U+00FF, each as UTF-8.
    for (char32_t c = 0; c < 256; ++c)
        unicode::AppendUtf8(c, latin1);
    const std::vector<std::string> texts = {"", latin1, std::string(20000, 'w'), std::string(65535, 'x'), "plain",
                                            "\u0160ib\u017Eik \u20AC \u201Cq\u201D \u65E5\u672C \U0001F600"};
    // The six texts go in columns 3 to 8 of row 7.
    for (size_t i = 0; i < texts.size(); ++i)
        wb.Sheets[0].SetCellText(static_cast<int>(3 + i), 7, texts[i]);
    // The last cell a sheet has: column 255, row 65535.
    wb.Sheets[1].SetCellText(255, 65535, "corner");
    wb.Sheets[1].SetCellText(0, 100, "left");

    TWorkbook back;
    back.ReadFromMemory(wb.WriteToMemory());
    ASSERT_EQ(back.Sheets.size(), 2u);
    EXPECT_EQ(back.Sheets[0].Name, "Sheet 1");
    EXPECT_EQ(back.Sheets[1].Name, "Adressen");
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(back.Sheets[0].CellText(static_cast<int>(3 + i), 7), texts[i]) << "text " << i;
    // A cell set by SetCellText is read back with XF 15.
    EXPECT_EQ(back.Sheets[0].CellXf(3, 7), 15);
    EXPECT_EQ(back.Sheets[0].CellText(2, 7), std::nullopt);
    EXPECT_EQ(back.Sheets[1].CellText(255, 65535), "corner");
    const auto range = [](const TSheet& s) {
        return std::vector<int>{s.FirstRow(), s.LastRow(), s.FirstCol(), s.LastCol()};
    };
    // Sheet 0 uses row 7 only, from column 3 to column 8.
    EXPECT_EQ(range(back.Sheets[0]), (std::vector<int>{7, 7, 3, 8}));
    EXPECT_EQ(range(back.Sheets[1]), (std::vector<int>{100, 65535, 0, 255}));
    // Eight entries: six texts on sheet 0 and two on sheet 1, the empty text counted.
    EXPECT_EQ(back.SharedStrings().Count(), 8u);
    // Entry 1 is the text of U+0000 to U+00FF, and entry 5 holds characters beyond U+00FF.
    EXPECT_FALSE(back.SharedStrings().IsWide(1));  // up to U+00FF: one byte a character
    EXPECT_TRUE(back.SharedStrings().IsWide(5));
}

// Fills 50 rows by 42 columns, 2100 cells, with texts many of which repeat, such as "0".
TEST(Workbook, ReadThenWriteOfOwnFileGivesTheSameStream)
{
    TWorkbook wb;
    // CountryCode is set on both books, since it is written into the stream that is compared byte
    // for byte.
    wb.CountryCode = 1;
    wb.Clear();
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 42; ++c)
            wb.Sheets[0].SetCellText(c, r, std::to_string(r * c));
    // WorkbookStream gives the workbook stream itself, without the file container.
    const auto stream = wb.WorkbookStream();

    TWorkbook back;
    back.CountryCode = 1;
    back.ReadFromMemory(wb.WriteToMemory());
    // The file's XF records replace the standard ones; the four FONT records
    // are font indexes 0 to 3 (a fifth record would be index 5).
    EXPECT_FALSE(back.DefaultXFs);
    EXPECT_EQ(back.CellFormats.size(), 16u);
    EXPECT_EQ(back.Fonts.size(), 4u);
    EXPECT_EQ(back.Fonts[0].Name, "Arial");
    EXPECT_EQ(back.Fonts[3].Height, 200);
    // Reading a written file and writing it again must give exactly the same bytes.
    EXPECT_TRUE(back.WorkbookStream() == stream) << "the stream written after Read differs";
}

// Clear resets the sheets, the strings, the fonts and the XFs, but keeps Filename, UserName and
// Window.
TEST(Workbook, ClearEmptiesTheBookButKeepsFilenameAndSettings)
{
    TWorkbook wb;
    wb.Filename = "kept.xls";
    wb.UserName = "Jane";
    wb.Window.Width = 12345;
    wb.Sheets[0].SetCellText(1, 1, "gone");
    wb.AddSheet();
    wb.Fonts[0].Name = "Times New Roman";
    wb.DefaultXFs = false;
    wb.Clear();
    ExpectCleared(wb);
    EXPECT_EQ(wb.Fonts[0].Name, "Arial");
    EXPECT_EQ(wb.Filename, "kept.xls");
    EXPECT_EQ(wb.UserName, "Jane");
    EXPECT_EQ(wb.Window.Width, 12345);
}

TEST(Workbook, SettingsAreWrittenIntoTheirRecords)
{
    TWorkbook wb;
    wb.Clear();
    wb.UserName = "Jane";
    wb.BookProtected = true;
    wb.CountryCode = 49;
    wb.Sheets[0].Name = "Awards";
    // Keeps only the first record of each id.
    std::map<uint16_t, std::string> got;
    for (const TRec& r : Records(wb.WorkbookStream()))
        if (!got.count(r.id))
            got[r.id] = ToHex(r.data);
    // 23 characters are the first 8 bytes in hex: 8 × 3 less the last space.
    EXPECT_EQ(got[0x005C].substr(0, 23), "04 00 00 4A 61 6E 65 20");  // count 4, option 0, "Jane", spaces
    EXPECT_EQ(got[0x0019], "01 00");
    EXPECT_EQ(got[0x0012], "01 00");
    // 49 is 0x31, stored little-endian in the last two bytes.
    EXPECT_EQ(got[0x008C], "01 00 31 00");
    // substr(12) drops the first four bytes, the sheet's offset, which depends on the records
    // written before the sheet.
    EXPECT_EQ(got[0x0085].substr(12), "00 00 06 00 41 77 61 72 64 73");
}

// Columns run from 0 to 255 and rows from 0 to 65535, so each of these coordinates is one outside
// the sheet.
TEST(Workbook, CellOutsideTheSheetIsRefusedAndChangesNothing)
{
    TWorkbook wb;
    for (const auto& [col, row] : {std::pair{256, 0}, {0, 65536}, {-1, 0}, {0, -1}})
        EXPECT_NE(orvanta::test::errorOf([&] { wb.Sheets[0].SetCellText(col, row, "x"); }).find("outside a worksheet"),
                  std::string::npos);
    EXPECT_NE(orvanta::test::errorOf([&] { wb.Sheets[0].SetCellText(0, 0, std::string(65536, 'x')); }).find("65535"),
              std::string::npos);
    // The refused long text left no shared string, and no cell was made.
    EXPECT_EQ(wb.SharedStrings().Count(), 0u);
    EXPECT_EQ(wb.Sheets[0].Cells().Count(), 0u);
}

TEST(Workbook, ReadOfMissingFileSaysFileNotFoundAndLeavesTheBookCleared)
{
    const fs::path dir = TempDir("missing");
    TWorkbook wb;
    wb.Sheets[0].SetCellText(0, 0, "before");
    wb.Filename = (dir / "no such.xls").string();
    // The message quotes Filename exactly, and the failed Read clears the book.
    EXPECT_EQ(orvanta::test::errorOf([&] { wb.Read(); }), "File not found: " + wb.Filename);
    ExpectCleared(wb);
}

// Each case is refused with the same message and leaves a cleared book.
TEST(Workbook, FilesThatAreNoWorkbookAreRefusedAndLeaveTheBookCleared)
{
    const std::string text = "Smith\tJohn\t12 Main St\r\n";
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"text file", std::vector<uint8_t>(text.begin(), text.end())},
        {"empty file", {}},
        {"compound file without a workbook stream", InContainer(Hex("01 02 03"), "WordDocument")},
        {"workbook stream of other records", InContainer(Record(0x0042, Hex("B0 04")))},
        {"empty workbook stream", InContainer({})},
    };
    for (const auto& c : cases) {
        TWorkbook wb;
        wb.Sheets[0].SetCellText(0, 0, "before");
        EXPECT_EQ(orvanta::test::errorOf([&] { wb.ReadFromMemory(c.file); }), "File is not a Excel Workbook") << c.name;
        ExpectCleared(wb);
    }
}

// Write and Read through a real file.
TEST(Workbook, ReadFromFileReadsWhatWriteWrote)
{
    const fs::path dir = TempDir("file");
    TWorkbook wb;
    wb.Filename = (dir / "out.xls").string();
    wb.Sheets[0].SetCellText(5, 6, "file");
    wb.Write();
    TWorkbook back;
    back.Filename = wb.Filename;
    back.Read();
    EXPECT_EQ(back.Sheets[0].CellText(5, 6), "file");

    // A "Book" stream of the older format is recognised and refused clearly.
    const auto old = InContainer(Concat({Record(0x0809, Hex("00 05 05 00 00 00 00 00")), Eof()}), "Book");
    // Overwrites the file just written with the older format.
    std::ofstream(wb.Filename, std::ios::binary).write(reinterpret_cast<const char*>(old.data()),
                                                        static_cast<std::streamsize>(old.size()));
    EXPECT_EQ(orvanta::test::errorOf([&] { back.Read(); }),
              "File " + wb.Filename + " was saved in a format older than Excel 97, which this program cannot read.");
    ExpectCleared(back);
}

TEST(Workbook, WriteThatCannotCreateTheFileSaysWhyAndLeavesItAlone)
{
    const fs::path dir = TempDir("uncreatable");
    TWorkbook wb;
    // A file in a folder that does not exist.
    wb.Filename = (dir / "no dir" / "out.xls").string();
    EXPECT_EQ(orvanta::test::errorOf([&] { wb.Write(); }),
              "Invalid filename: " + wb.Filename + " (the folder does not exist)");
    // A directory as Filename is refused, and the directory stays.
    wb.Filename = dir.string();  // a directory
    EXPECT_EQ(orvanta::test::errorOf([&] { wb.Write(); }), "File access denied: " + wb.Filename + " (it is a folder)");
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST(Workbook, WriteThatRunsOutOfSpaceSaysSo)
{
    // Writes to /dev/full fail for lack of space, so the test runs only where that device exists.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    TWorkbook wb;
    wb.Filename = "/dev/full";
    for (int r = 0; r < 2000; ++r)
        wb.Sheets[0].SetCellText(0, r, "filling the disk");
    EXPECT_EQ(orvanta::test::errorOf([&] { wb.Write(); }), "Disk full: /dev/full");
    // The failed Write leaves the book as it was, with its 2000 strings.
    EXPECT_EQ(wb.SharedStrings().Count(), 2000u);
}

TEST(Workbook, WorkbookWithoutASheetIsNotWritten)
{
    const fs::path dir = TempDir("nosheet");
    TWorkbook wb;
    wb.Filename = (dir / "out.xls").string();
    {
        std::ofstream old(wb.Filename, std::ios::binary);
        old << "previous";
    }
    // A book without sheets is refused, and the existing file keeps its old content.
    wb.Sheets.clear();
    EXPECT_THROW(wb.Write(), Error);
    std::ifstream in(wb.Filename, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous");
}

// A smaller book written over a larger file leaves a file of just its own size, and it reads back
// as the smaller book.
TEST(Workbook, WriteReplacesALargerFile)
{
    const fs::path dir = TempDir("replace");
    TWorkbook wb;
    wb.Filename = (dir / "out.xls").string();
    for (int r = 0; r < 3000; ++r)
        wb.Sheets[0].SetCellText(0, r, "a longer workbook");
    wb.Write();
    wb.Clear();
    wb.Write();
    EXPECT_EQ(fs::file_size(wb.Filename), wb.WriteToMemory().size());
    TWorkbook back;
    back.Filename = wb.Filename;
    back.Read();
    EXPECT_EQ(back.Sheets[0].Cells().Count(), 0u);
}

TEST(Workbook, StringsOfSixteenBitCharactersAreReadAndWrittenBackWide)
{
    // Entry 0: 16-bit characters "Ab\u20AC" whose last character runs on into
    // a CONTINUE record; entry 1: 8-bit "xyz" split over a CONTINUE whose
    // piece is 16-bit, which makes the whole entry 16-bit.
    const auto sst = Record(0x00FC, Hex("02 00 00 00 02 00 00 00"
                                        "03 00 01  41 00 62 00"));
    // The CONTINUE begins with option byte 01 for the rest of entry 0, then entry 1's 3-byte
    // header and its first character.
    const auto continue1 = Record(0x003C, Hex("01  AC 20"
                                              "03 00 00  78"));
    const auto continue2 = Record(0x003C, Hex("01  79 00 7A 00"));
    const auto stream = BuildStream({}, {{"Sheet 1", {LabelSstRecord(0, 0, 0), LabelSstRecord(0, 2, 1)}}},
                                    {sst, continue1, continue2});
    TWorkbook wb;
    wb.ReadFromMemory(InContainer(stream));
    EXPECT_EQ(wb.Sheets[0].CellText(0, 0), "Ab\u20AC");
    EXPECT_EQ(wb.Sheets[0].CellText(2, 0), "xyz");
    EXPECT_TRUE(wb.SharedStrings().IsWide(0));
    EXPECT_TRUE(wb.SharedStrings().IsWide(1));
    EXPECT_TRUE(wb.Lost().empty());

    // Both entries are written back as 16-bit, as they were read, even though "xyz" alone would
    // fit one byte a character.
    const auto records = Records(wb.WorkbookStream());
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].id == 0x00FC) {
            const TDecodedSst out = DecodeSst(records, i);
            ASSERT_EQ(out.entries.size(), 2u);
            EXPECT_EQ(out.entries[0].option, 1);
            EXPECT_EQ(ToHex(out.entries[0].chars), "41 00 62 00 AC 20");
            EXPECT_EQ(out.entries[1].option, 1);
            EXPECT_EQ(ToHex(out.entries[1].chars), "78 00 79 00 7A 00");
        }
}

TEST(Workbook, FormattingRunsAndPhoneticDataAreKept)
{
    // Entry 0: "rich" with 1 formatting run and 2 bytes of phonetic data.
    // Entry 1: 9000 16-bit characters with 3000 runs, longer than a record,
    // so that characters and runs run on over CONTINUE records.
    std::vector<uint8_t> big = Hex("28 23 09  B8 0B");  // 9000 characters, wide and rich, 3000 runs
    // Each character is a letter as the low byte and 0x01 as the high byte, so all are U+01xx.
    std::vector<uint8_t> bigChars, bigRuns;
    for (int i = 0; i < 9000; ++i) {
        bigChars.push_back(static_cast<uint8_t>('a' + i % 26));
        bigChars.push_back(0x01);
    }
    // 3000 runs of 4 bytes each: the character position i*3, low byte first, then i % 6, then a
    // zero byte.
    for (int i = 0; i < 3000; ++i)
        for (const uint8_t b : {uint8_t(i * 3), uint8_t((i * 3) >> 8), uint8_t(i % 6), uint8_t(0)})
            bigRuns.push_back(b);
    const auto sst = Record(0x00FC, Hex("02 00 00 00 02 00 00 00"
                                        "04 00 0C  01 00  02 00 00 00  72 69 63 68  00 00 01 00  AA BB"));
    // The big entry over three CONTINUE records: header and 4109
    // characters, then an option byte and 4111 characters, then an option
    // byte, the rest of the characters and all the runs (more than a writer
    // puts into one record; the reader takes it all the same).
    std::vector<TRec> parts;
    std::vector<uint8_t> stream;
    // The first CONTINUE holds the 5-byte header and 8218 bytes (4109 characters). The second
    // holds 1 + 8222 bytes (4111 characters). The third holds 1 + 1560 bytes (780 characters) plus
    // 12000 run bytes, 13561 bytes in all.
    const std::vector<uint8_t> first = Concat({big, std::vector<uint8_t>(bigChars.begin(), bigChars.begin() + 8218)});
    const std::vector<uint8_t> second = Concat({Hex("01"), std::vector<uint8_t>(bigChars.begin() + 8218, bigChars.begin() + 16440)});
    const std::vector<uint8_t> third = Concat({Hex("01"), std::vector<uint8_t>(bigChars.begin() + 16440, bigChars.end()), bigRuns});
    const auto wbStream = BuildStream({}, {{"Sheet 1", {LabelSstRecord(0, 1, 0), LabelSstRecord(1, 1, 1)}}},
                                      {sst, Record(0x003C, first), Record(0x003C, second), Record(0x003C, third)});
    TWorkbook wb;
    wb.ReadFromMemory(InContainer(wbStream));
    EXPECT_EQ(wb.Sheets[0].CellText(1, 0), "rich");
    EXPECT_TRUE(wb.SharedStrings().IsFormatted(0));
    EXPECT_TRUE(wb.SharedStrings().IsFormatted(1));
    // 9000 characters of U+01xx make 18000 bytes of UTF-8.
    EXPECT_EQ(wb.Sheets[0].CellText(1, 1)->size(), 9000u * 2);  // U+01xx: two bytes of UTF-8 each
    EXPECT_TRUE(wb.Lost().empty());

    // Checks the written SST twice, and reads the written file back on each round.
    for (int round = 0; round < 2; ++round) {
        const auto records = Records(wb.WorkbookStream());
        bool found = false;
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].id == 0x00FC) {
                found = true;
                const TDecodedSst out = DecodeSst(records, i);
                ASSERT_EQ(out.entries.size(), 2u);
                EXPECT_EQ(out.entries[0].option, 0x0C);
                EXPECT_EQ(ToHex(out.entries[0].chars), "72 69 63 68");
                EXPECT_EQ(ToHex(out.entries[0].runs), "00 00 01 00");
                EXPECT_EQ(ToHex(out.entries[0].phonetic), "AA BB");
                EXPECT_EQ(out.entries[1].option, 0x09);
                EXPECT_EQ(out.entries[1].chars, bigChars);
                EXPECT_EQ(out.entries[1].runs, bigRuns);
                // The SST record and every CONTINUE after it must stay within 8224 bytes, even
                // though the third record read was 13561 bytes long.
                for (size_t k = i; k < records.size() && (k == i || records[k].id == 0x003C); ++k)
                    EXPECT_LE(records[k].data.size(), 8224u);
            }
        EXPECT_TRUE(found);
        // Read back, the same again.
        TWorkbook back;
        back.ReadFromMemory(wb.WriteToMemory());
        EXPECT_EQ(back.Sheets[0].CellText(1, 1), wb.Sheets[0].CellText(1, 1));
    }
}

TEST(Workbook, FifthFontRecordIsFontIndexFiveAndIsWrittenBack)
{
    std::vector<std::vector<uint8_t>> fonts;
    for (const char name : std::string("ABCDE"))
        fonts.push_back(Record(0x0031, Concat({Hex("C8 00 00 00 08 00 90 01 00 00 00 00 00 00 01 00"),
                                               std::vector<uint8_t>{static_cast<uint8_t>(name)}})));
    TWorkbook wb;
    wb.ReadFromMemory(InContainer(BuildStream(fonts, {{"Sheet 1"}}, {})));
    // Five records give six fonts, because the fifth record becomes index 5 and index 4 is not
    // taken from the file.
    ASSERT_EQ(wb.Fonts.size(), 6u);
    EXPECT_EQ(wb.Fonts[3].Name, "D");
    EXPECT_EQ(wb.Fonts[5].Name, "E");
    // Each record's last byte is its one-letter name. Reading them back as "ABCDE" shows the five
    // records were written in order, and that index 4 added no record.
    std::string written;
    for (const TRec& r : Records(wb.WorkbookStream()))
        if (r.id == 0x0031)
            written.push_back(static_cast<char>(r.data.back()));
    EXPECT_EQ(written, "ABCDE");
}
