// The shared string table: record lengths accumulated while entries are
// added, and the SST/CONTINUE records written from them.

#include <gtest/gtest.h>

#include "common/error.h"
#include "xls/bytesink.h"
#include "xls/recordwriter.h"
#include "xls/sst.h"
#include "xls_test_util.h"

using namespace orvanta;
using namespace xlstest;

namespace {

// One entry to add: its number of characters, and whether it is added as 16-bit units.
struct TEntrySpec {
    size_t characters;
    bool wide;
};

// The expected data lengths of the SST record, followed by those of each CONTINUE record.
struct TLengthCase {
    const char* name;
    std::vector<TEntrySpec> entries;
    std::vector<uint16_t> lengths;
};

// n narrow entries of the same length.
std::vector<TEntrySpec> Many(size_t n, size_t characters)
{
    return std::vector<TEntrySpec>(n, TEntrySpec{characters, false});
}

// Letters that cycle from a start set by the seed, for example Chars(3, 1) is "bcd".
std::string Chars(size_t n, size_t seed)
{
    std::string s(n, 'a');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + (i + seed) % 26);
    return s;
}

// Each entry is 3 bytes (count, option byte) plus its characters.
const TLengthCase kLengthCases[] = {
    {"EmptyTableIsTheTwoCounts", {}, {8}},
    {"OneShortEntry", {{3, false}}, {14}},
    {"EmptyTextIsThreeBytes", {{0, false}}, {11}},
    {"EntryFillingTheFirstRecordExactly", {{8213, false}}, {8224}},
    {"OneByteMoreMovesTheEntryToAContinue", {{8214, false}}, {8, 8217}},
    {"EntryOfExactlyOneRecordIsNotSplit", {{8221, false}}, {8, 8224}},
    {"EntryOneByteTooLongIsSplit", {{8222, false}}, {8, 8224, 2}},
    {"LongEntryFillsRecordsOfOptionByteAnd8223Characters", {{20000, false}}, {8, 8224, 8224, 3557}},
    {"LongEntryBetweenShortOnes", {{5, false}, {20000, false}, {5, false}}, {16, 8224, 8224, 3565}},
    {"ShortEntriesAreNeverSplit", Many(200, 100), {8145, 8137, 4326}},
    {"WideEntryPiecesHoldWholeCharacters", {{5000, true}}, {8, 8223, 1781}},
    {"LongestWideEntry",
     {{65535, true}},
     {8, 8223, 8223, 8223, 8223, 8223, 8223, 8223, 8223, 8223, 8223, 8223, 8223, 8223, 8223, 8223,
      7743}},
};

// Runs AccumulatedLengthsAreTheWrittenRecords once for each entry of kLengthCases.
class SstLengths : public testing::TestWithParam<TLengthCase> {};

}  // namespace

// The expected lengths follow from an 8-byte SST header, 3 bytes plus the characters for each
// entry, and at most 8224 bytes of data a record. An entry that does not fit in what is left of a
// record starts a new record, and only an entry longer than a whole record is split.
TEST_P(SstLengths, AccumulatedLengthsAreTheWrittenRecords)
{
    const TLengthCase& c = GetParam();
    TSST sst;
    std::vector<std::vector<uint8_t>> written;  // characters as they must appear
    for (size_t i = 0; i < c.entries.size(); ++i) {
        const std::string text = Chars(c.entries[i].characters, i);
        if (c.entries[i].wide) {
            std::vector<uint8_t> units;
            for (const char ch : text) {
                units.push_back(static_cast<uint8_t>(ch));
                units.push_back(0x01);  // U+01xx, outside Latin-1
            }
            // AddWide takes the 16-bit units, low byte first, and the count of characters, not
            // bytes.
            sst.AddWide(units.data(), static_cast<uint32_t>(text.size()));
            written.push_back(units);
        } else {
            sst.Add(text);
            written.emplace_back(text.begin(), text.end());
        }
    }
    // For example, 8214 narrow characters make 3 + 8214 = 8217 bytes, which no longer fit after
    // the 8 header bytes (8225 > 8224), so the entry moves whole into a CONTINUE. A split wide
    // entry keeps whole characters: 5000 characters put 3 + 8220 bytes in the first CONTINUE,
    // because 8221 is odd, and the option byte plus 1780 bytes in the next.
    EXPECT_EQ(sst.RecordLengths(), c.lengths);

    TMemorySink sink;
    {
        // The writer lives only in this block, and Flush puts the last record into the sink before
        // its bytes are read.
        TRecordWriter w(sink);
        sst.Write(w);
        w.Flush();
    }
    const auto records = Records(sink.Bytes());
    ASSERT_EQ(records.size(), c.lengths.size());
    EXPECT_EQ(records[0].id, 0x00FC);
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ(records[i].id, 0x003C) << "record " << i << " is a CONTINUE";

    // DecodeSst rebuilds the entries from record index 0 across the CONTINUE records that follow
    // it.
    const TDecodedSst decoded = DecodeSst(records, 0);
    EXPECT_EQ(decoded.lengths, c.lengths);
    EXPECT_EQ(decoded.total, c.entries.size());
    EXPECT_EQ(decoded.unique, c.entries.size());
    ASSERT_EQ(decoded.entries.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        // The entry's bytes are 3 plus its characters, for example 8221 narrow characters make
        // exactly 8224 and stay whole, and 8222 make 8225 and are split.
        const size_t bytes = 3 + written[i].size();
        EXPECT_EQ(decoded.entries[i].option, c.entries[i].wide ? 1 : 0);
        EXPECT_EQ(decoded.entries[i].chars, written[i]);
        EXPECT_EQ(decoded.entries[i].split, bytes > 8224) << "only entries longer than a record are split";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SstLengths, testing::ValuesIn(kLengthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Add returns the index of the new entry. The texts run up to 999 characters, and the last one has
// 65535, the longest allowed.
TEST(Sst, TextsAreFoundAcrossChunksAndCheckpoints)
{
    TSST sst;
    std::vector<std::string> texts;
    for (size_t i = 0; i < 5000; ++i) {  // about 2.5 MB: several chunks
        texts.push_back(Chars((i * 37) % 1000, i));
        EXPECT_EQ(sst.Add(texts.back()), i);
    }
    sst.Add(std::string(65535, 'm'));
    EXPECT_EQ(sst.Count(), 5001u);
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(sst.Text(static_cast<uint32_t>(i)), texts[i]) << "entry " << i;
    EXPECT_EQ(sst.Text(5000), std::string(65535, 'm'));
}

// A table of several chunks is written record by record across the chunk
// boundaries, whether or not one of its entries is split; the texts read back
// are the texts put, in their order.
TEST(Sst, TableOfSeveralChunksIsWrittenWhole)
{
    // Runs once without and once with an entry split over records, both crossing the table's
    // internal chunks.
    for (const bool withLongEntry : {false, true}) {
        SCOPED_TRACE(withLongEntry ? "one entry longer than a record" : "no entry longer than a record");
        TSST sst;
        std::vector<std::string> texts;
        for (size_t i = 0; i < 4000; ++i) {  // about 2 MB
            texts.push_back(Chars((i * 37) % 1000, i));
            if (withLongEntry && i == 2500)
                texts.push_back(Chars(20000, i));
        }
        for (const std::string& t : texts)
            sst.Add(t);
        TMemorySink sink;
        {
            TRecordWriter w(sink);
            sst.Write(w);
            w.Flush();
        }
        const TDecodedSst decoded = DecodeSst(Records(sink.Bytes()), 0);
        // The lengths accumulated while adding must match the records actually written.
        EXPECT_EQ(decoded.lengths, sst.RecordLengths());
        ASSERT_EQ(decoded.entries.size(), texts.size());
        for (size_t i = 0; i < texts.size(); ++i)
            ASSERT_EQ(std::string(decoded.entries[i].chars.begin(), decoded.entries[i].chars.end()), texts[i])
                << "entry " << i;
    }
}

// Five 16-bit units, the last a lone half of a surrogate pair, which reads as U+FFFD.
TEST(Sst, TextsAreUtf8AndStoredInTheNarrowestForm)
{
    TSST sst;
    const uint8_t units[] = {'A', 0, 0xE9, 0, 0xAC, 0x20 /* U+20AC euro */, 'z', 0, 0x3D, 0xD8 /* lone half */};
    sst.AddWide(units, 5);
    EXPECT_TRUE(sst.IsWide(0));
    EXPECT_EQ(sst.Text(0), "A\u00E9\u20ACz\uFFFD");

    struct Case {
        const char* utf8;
        bool wide;
        const char* stored;  // the characters as the file holds them, hex
        const char* readBack;
    };
    const Case cases[] = {
        {"plain", false, "70 6C 61 69 6E", "plain"},
        {"caf\u00E9 \u00FF", false, "63 61 66 E9 20 FF", "caf\u00E9 \u00FF"},
        {"\u0160 \u20AC", true, "60 01 20 00 AC 20", "\u0160 \u20AC"},
        {"\U0001F600", true, "3D D8 00 DE", "\U0001F600"},
        // Broken UTF-8 (a stray continuation byte, a cut sequence) is U+FFFD.
        {"a\x80" "b\xE2\x82", true, "61 00 FD FF 62 00 FD FF FD FF", "a\uFFFDb\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        const uint32_t i = sst.Add(c.utf8);
        EXPECT_EQ(sst.IsWide(i), c.wide) << c.utf8;
        EXPECT_EQ(sst.Text(i), c.readBack) << c.utf8;
        TMemorySink sink;
        {
            TRecordWriter w(sink);
            sst.Write(w);
            w.Flush();
        }
        const TDecodedSst decoded = DecodeSst(Records(sink.Bytes()), 0);
        // Entries from earlier cases stay, so the table holds i + 1 entries.
        ASSERT_EQ(decoded.entries.size(), i + 1);
        EXPECT_EQ(ToHex(decoded.entries[i].chars), c.stored) << c.utf8;
    }
}

TEST(Sst, TextLongerThan65535CharactersIsRefused)
{
    TSST sst;
    // A text of 65536 characters, one past the limit, is refused, and the table keeps no entry of
    // it: the lengths are still only the 8-byte header.
    EXPECT_THROW(sst.Add(std::string(65536, 'x')), Error);
    EXPECT_EQ(sst.Count(), 0u);
    EXPECT_EQ(sst.RecordLengths(), (std::vector<uint16_t>{8}));
}

TEST(Sst, ClearStartsAnEmptyTable)
{
    TSST sst;
    for (int i = 0; i < 1000; ++i)
        sst.Add(std::string(50, 'q'));
    sst.Clear();
    EXPECT_EQ(sst.Count(), 0u);
    // Clear resets the lengths to the header alone.
    EXPECT_EQ(sst.RecordLengths(), (std::vector<uint16_t>{8}));
    sst.Add("x");
    EXPECT_EQ(sst.Text(0), "x");
    // One entry "x" adds 3 + 1 bytes: 8 + 4 = 12.
    EXPECT_EQ(sst.RecordLengths(), (std::vector<uint16_t>{12}));
}
