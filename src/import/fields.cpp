/*
 * Takes field values out of one import line by a start and length pair. A non-zero length cuts a
 * fixed-width slice; a length of 0 picks the start-th tab field and strips one quote from each
 * end. Trimming removes spaces only. EmployeeLineSplitter holds an employee layout and, per line,
 * finds the tabs once, up to the highest tab field the layout names. It then cuts all 22 values as
 * views into that line. Compile-time checks keep kEmployeeFields in EmployeeField order.
 */
#include "import/fields.h"

#include <algorithm>

namespace orvanta {

namespace {

constexpr char kTab = '\t';
constexpr char kQuote = '"';

// kEmployeeFields is indexed by EmployeeField; keep the two in step.
constexpr bool EmployeeFieldsInOrder()
{
    for (std::size_t i = 0; i < kEmployeeFields.size(); ++i) {
        if (static_cast<std::size_t>(kEmployeeFields[i].field) != i)
            return false;
    }
    return true;
}
static_assert(EmployeeFieldsInOrder(), "kEmployeeFields must list the fields in EmployeeField order");
// Label2 must stay the last enumerator, so the enum and kEmployeeFieldCount cannot drift apart.
static_assert(static_cast<std::size_t>(EmployeeField::Label2) + 1 == kEmployeeFieldCount);

}  // namespace

void TrimBlanks(std::string& value)
{
    const std::size_t last = value.find_last_not_of(' ');
    // Empty or all-space values end here, and the find_first_not_of below then always finds a
    // character.
    if (last == std::string::npos) {
        value.clear();
        return;
    }
    // "  ab " has its last non-space at 3; erasing from 4 gives "  ab", and erasing the two
    // leading spaces gives "ab".
    value.erase(last + 1);
    value.erase(0, value.find_first_not_of(' '));
}

std::string_view TrimmedBlanks(std::string_view value)
{
    const std::size_t last = value.find_last_not_of(' ');
    if (last == std::string_view::npos)
        return {};
    // For "  ab " (size 5, last 3) one character is cut from the end.
    value.remove_suffix(value.size() - last - 1);
    value.remove_prefix(value.find_first_not_of(' '));
    return value;
}

namespace {

// One double quote at the start of a tab field and then one at its end go.
std::string_view Unquote(std::string_view field)
{
    // A field that is a single quote loses it here and stays empty, because the end check then
    // sees an empty view.
    if (!field.empty() && field.front() == kQuote)
        field.remove_prefix(1);
    if (!field.empty() && field.back() == kQuote)
        field.remove_suffix(1);
    return field;
}

}  // namespace

std::string_view GetTabFieldView(int n, std::string_view line)
{
    if (n <= 0)
        return {};
    std::size_t begin = 0;
    // Pass over n-1 tabs; the loop ends after at most one pass over the line
    // however large n is.
    for (int tabs = 1; tabs < n; ++tabs) {
        const std::size_t tab = line.find(kTab, begin);
        if (tab == std::string_view::npos)
            return {};
        begin = tab + 1;
    }
    std::size_t end = line.find(kTab, begin);
    if (end == std::string_view::npos)
        end = line.size();
    // For "a\tb\tc" and n = 2 the loop stops past the tab at 1, the next tab is at 3, and the
    // field is "b".
    return Unquote(line.substr(begin, end - begin));
}

std::string GetTabField(int n, const std::string& line)
{
    return std::string(GetTabFieldView(n, line));
}

std::string_view ExtractFieldView(std::string_view line, FieldPos pos)
{
    if (pos.length == 0)
        return GetTabFieldView(pos.start, line);
    if (pos.length < 0)
        return {};
    const std::size_t offset = pos.start <= 0 ? 0 : static_cast<std::size_t>(pos.start) - 1;
    // A start beyond the line gives empty here, before substr, which would throw for an offset
    // past the end.
    if (offset >= line.size())
        return {};
    // substr clips a length past the end: start 3, length 4 on "ABCDEF" gives "CDEF", and on
    // "ABCD" gives "CD".
    return line.substr(offset, static_cast<std::size_t>(pos.length));
}

std::string ExtractField(const std::string& line, int start, int length)
{
    return std::string(ExtractFieldView(line, FieldPos{start, length}));
}

AwardFields ExtractAwardFields(const std::string& line, const AwardLayout& layout)
{
    AwardFields fields{ExtractField(line, layout.code), ExtractField(line, layout.description)};
    TrimBlanks(fields.code);
    TrimBlanks(fields.description);
    return fields;
}

EmployeeFields ExtractEmployeeFields(const std::string& line, const EmployeeLayout& layout)
{
    EmployeeFields fields;
    for (std::size_t i = 0; i < kEmployeeFieldCount; ++i) {
        fields.value[i] = ExtractField(line, layout.pos[i]);
        if (kEmployeeFields[i].trimmed)
            TrimBlanks(fields.value[i]);
    }
    return fields;
}

EmployeeLineSplitter::EmployeeLineSplitter(const EmployeeLayout& layout) : layout_(layout)
{
    // Field n ends at the n-th tab, so for tab fields 3 and 7 the split needs 7 tabs.
    for (const FieldPos& pos : layout_.pos)
        if (pos.length == 0 && pos.start > 0)
            tabsNeeded_ = std::max(tabsNeeded_, static_cast<std::size_t>(pos.start));
}

const std::array<std::string_view, kEmployeeFieldCount>& EmployeeLineSplitter::Split(std::string_view line)
{
    // Field n runs from the (n-1)-th tab to the n-th; the tabs are gathered
    // once, as far as the highest field number needs them.
    tabs_.clear();
    for (std::size_t from = 0; tabs_.size() < tabsNeeded_;) {
        const std::size_t tab = line.find(kTab, from);
        if (tab == std::string_view::npos)
            break;
        tabs_.push_back(tab);
        from = tab + 1;
    }
    for (std::size_t i = 0; i < kEmployeeFieldCount; ++i) {
        const FieldPos pos = layout_.pos[i];
        std::string_view value;
        if (pos.length != 0) {
            value = ExtractFieldView(line, pos);
        } else if (pos.start > 0) {
            const auto n = static_cast<std::size_t>(pos.start);
            // n == 1 is tested first so that n - 2 is never taken on an unsigned 1. Field n exists
            // when tab n-1 was found (index n-2). For "a\tb" tabs_ is [1], so field 2 is "b" and
            // field 3 is empty.
            if (n == 1 || n - 2 < tabs_.size()) {
                const std::size_t begin = n == 1 ? 0 : tabs_[n - 2] + 1;
                // A missing closing tab means the field runs to the end of the line.
                const std::size_t end = n - 1 < tabs_.size() ? tabs_[n - 1] : line.size();
                value = Unquote(line.substr(begin, end - begin));
            }
        }
        values_[i] = kEmployeeFields[i].trimmed ? TrimmedBlanks(value) : value;
    }
    return values_;
}

}  // namespace orvanta
