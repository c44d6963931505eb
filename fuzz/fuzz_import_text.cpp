// libFuzzer harness for the import text readers: the line reader over
// in-memory data, every field extraction function and the Windows-1252
// conversion.
//
// The last bytes of the input choose the reader's buffer size, the skip count
// and the field positions; the rest is the file. Besides the sanitizers, the
// harness checks:
//   - the chunked reader agrees with a plain whole-buffer split of the same
//     bytes, for a tiny buffer and for the default one, skip and line
//     numbers included;
//   - the one-pass employee splitter agrees with field-by-field extraction;
//   - every byte converted to UTF-8 comes back as the same byte;
//   - extracted values keep their promises: a fixed-width value is a piece of
//     the line no longer than its length, a tab field holds no tab, trimmed
//     values have no outer spaces.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "import/fields.h"
#include "import/linereader.h"
#include "common/windows1252.h"

namespace {

using orvanta::ImportFileReader;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_import_text: %s\n", what);
        std::abort();
    }
}

// The lines of data, split in one pass over the whole buffer: text ends at
// the first 26; a CR, an LF, or a CR with the LF after it ends a line; a line
// end at the very end starts no further line.
std::vector<std::string> ReferenceSplit(std::string_view data)
{
    const std::string_view text = data.substr(0, std::min(data.find('\x1a'), data.size()));
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(i));
            break;
        }
        lines.emplace_back(text.substr(i, end - i));
        i = end + 1;
        if (text[end] == '\r' && i < text.size() && text[i] == '\n')
            ++i;
    }
    return lines;
}

// Reads the records; lineNumbers gets the line number of each.
std::vector<std::string> ReadWith(std::string_view data, std::size_t bufferSize, int skip,
                                  int& skipped, std::vector<long long>& lineNumbers)
{
    auto reader = ImportFileReader::FromMemory(data, bufferSize);
    const std::size_t capacity = reader.BufferCapacity();
    skipped = reader.SkipLines(skip);
    Check(reader.LineNumber() == skipped, "line number after skipping");
    std::vector<std::string> lines;
    lineNumbers.clear();
    std::string line;
    while (reader.ReadLine(line)) {
        lines.push_back(line);
        lineNumbers.push_back(reader.LineNumber());
    }
    Check(line.empty(), "ReadLine left bytes in the line at the end");
    Check(!reader.ReadLine(line), "reader read past its end");
    Check(reader.BufferCapacity() == capacity, "reader buffer grew");
    return lines;
}

// Positions: mostly small starts and lengths, a good share of tab fields
// (length 0), and now and then the extremes of int.
int PickStart(FuzzedDataProvider& in)
{
    const auto b = in.ConsumeIntegral<std::uint8_t>();
    switch (b) {
    case 0: return INT_MIN;
    case 1: return INT_MAX;
    default: return static_cast<int>(b % 40) - 3;
    }
}

int PickLength(FuzzedDataProvider& in)
{
    const auto b = in.ConsumeIntegral<std::uint8_t>();
    switch (b) {
    case 0: return INT_MIN;
    case 1: return INT_MAX;
    default: return b % 3 == 0 ? 0 : static_cast<int>(b % 30) - 3;
    }
}

bool HasOuterSpace(const std::string& s)
{
    return !s.empty() && (s.front() == ' ' || s.back() == ' ');
}

void CheckField(const std::string& line, orvanta::FieldPos pos, const std::string& value)
{
    Check(value.size() <= line.size(), "field longer than its line");
    if (pos.length == 0) {
        Check(value.find('\t') == std::string::npos, "tab field holds a tab");
        Check(value == orvanta::GetTabField(pos.start, line), "length 0 is not the tab field");
    } else if (pos.length < 0) {
        Check(value.empty(), "negative length gave a value");
    } else {
        Check(value.size() <= static_cast<std::size_t>(pos.length), "field longer than its length");
        Check(line.find(value) != std::string::npos, "fixed-width field is not part of the line");
    }
}

void ExtractAll(const std::string& line, const orvanta::EmployeeLayout& employee,
                const orvanta::AwardLayout& award)
{
    for (const orvanta::FieldPos pos : employee.pos)
        CheckField(line, pos, orvanta::ExtractField(line, pos));

    const orvanta::EmployeeFields fields = orvanta::ExtractEmployeeFields(line, employee);
    orvanta::EmployeeLineSplitter splitter(employee);
    const auto& views = splitter.Split(line);
    for (std::size_t i = 0; i < orvanta::kEmployeeFieldCount; ++i) {
        Check(views[i] == fields.value[i], "splitter differs from ExtractEmployeeFields");
        std::string raw = orvanta::ExtractField(line, employee.pos[i]);
        if (orvanta::kEmployeeFields[i].trimmed) {
            Check(!HasOuterSpace(fields.value[i]), "trimmed employee field has outer spaces");
            orvanta::TrimBlanks(raw);
        }
        Check(fields.value[i] == raw, "employee field differs from its extraction");
    }

    const orvanta::AwardFields a = orvanta::ExtractAwardFields(line, award);
    Check(!HasOuterSpace(a.code) && !HasOuterSpace(a.description),
          "trimmed award field has outer spaces");

    std::string trimmed = line;
    orvanta::TrimBlanks(trimmed);
    Check(orvanta::TrimmedBlanks(line) == trimmed, "TrimmedBlanks differs from TrimBlanks");
    Check(!HasOuterSpace(trimmed), "TrimBlanks left outer spaces");
    Check(line.find(trimmed) != std::string::npos, "TrimBlanks changed the inside");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::size_t bufferSize = 1 + in.ConsumeIntegral<std::uint8_t>() % 16;
    const int skip = static_cast<int>(in.ConsumeIntegral<std::int8_t>()) % 8;
    orvanta::EmployeeLayout employee;
    for (orvanta::FieldPos& pos : employee.pos) {
        pos.start = PickStart(in);
        pos.length = PickLength(in);
    }
    orvanta::AwardLayout award;
    award.code = {PickStart(in), PickLength(in)};
    award.description = {PickStart(in), PickLength(in)};
    const std::string file = in.ConsumeRemainingBytesAsString();

    // Skipping counts every line; of the rest, empty lines at the end are no
    // records.
    const std::vector<std::string> expected = ReferenceSplit(file);
    const std::size_t expectSkipped =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(skip, 0)), expected.size());
    std::vector<std::string> expectedAfterSkip(expected.begin() + expectSkipped, expected.end());
    while (!expectedAfterSkip.empty() && expectedAfterSkip.back().empty())
        expectedAfterSkip.pop_back();

    int skipped = 0;
    std::vector<long long> numbers;
    const std::vector<std::string> small = ReadWith(file, bufferSize, skip, skipped, numbers);
    Check(static_cast<std::size_t>(skipped) == expectSkipped, "wrong number of lines skipped");
    Check(small == expectedAfterSkip, "small-buffer reader disagrees with the plain split");
    for (std::size_t i = 0; i < numbers.size(); ++i)
        Check(numbers[i] == static_cast<long long>(expectSkipped + i + 1), "wrong line number");
    const std::vector<std::string> large =
        ReadWith(file, ImportFileReader::kDefaultBufferSize, skip, skipped, numbers);
    Check(large == expectedAfterSkip, "default-buffer reader disagrees with the plain split");
    Check(orvanta::ReadImportLines(file, skip) == expectedAfterSkip, "ReadImportLines disagrees");

    // Windows-1252 to UTF-8 and back, byte for byte.
    std::string utf8;
    orvanta::windows1252::appendToUtf8(file, utf8);
    std::string back;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : 2;
        Check(i + static_cast<std::size_t>(extra) < utf8.size(), "cut UTF-8 sequence");
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        const int byte = orvanta::windows1252::fromUnicode(c);
        Check(byte >= 0, "converted character outside the set");
        back += static_cast<char>(byte);
        i += static_cast<std::size_t>(extra) + 1;
    }
    Check(back == file, "Windows-1252 bytes do not come back");

    for (const std::string& line : small)
        ExtractAll(line, employee, award);
    return 0;
}
