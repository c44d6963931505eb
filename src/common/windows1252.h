#pragma once

// Windows-1252, the single-byte character set of the import files and of the
// single-byte text outputs: Latin-1 with printable characters in 0x80-0x9F
// (the euro sign, curly quotes, dashes, Š, Ž, Œ, Ÿ ...).
//
// The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the control characters of the same number, as Windows
// itself and the WHATWG encoding standard map them, so that every byte
// decodes to a character and that character encodes back to the same byte:
// a file read and written again comes back byte for byte.
//
// Header-only and free of Qt, for the standard-library-only readers too.

#include "common/utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvanta::windows1252 {

// The characters of the bytes 0x80 to 0x9F.
inline constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The character a byte stands for.
constexpr char16_t toUnicode(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t(byte);
}

// The byte of a character, or -1 when the code page has none for it. The
// control characters U+0080 to U+009F, which text read as Latin-1 by earlier
// versions may hold, go back to the bytes they came from.
constexpr int fromUnicode(char32_t c)
{
    if (c <= 0xFF)
        return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c)
            return 0x80 + i;
    return -1;
}

// The byte written in place of a character the code page lacks.
inline constexpr char kReplacement = '?';


// Appends the UTF-8 text as Windows-1252 to `out`; a character the code page
// lacks (or a broken sequence) becomes "?". Returns how many characters were
// replaced so.
inline size_t appendFromUtf8(std::string_view utf8, std::string& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    // Most texts are ASCII: those are copied as they are.
    const auto* ascii = p;
    while (ascii < end && *ascii < 0x80)
        ++ascii;
    out.append(reinterpret_cast<const char*>(p), size_t(ascii - p));
    p = ascii;
    size_t replaced = 0;
    while (p < end) {
        const int byte = fromUnicode(nextUtf8(p, end));
        if (byte < 0) {
            out.push_back(kReplacement);
            ++replaced;
        } else {
            out.push_back(char(byte));
        }
    }
    return replaced;
}

// The UTF-8 form of every byte, worked out once: up to three bytes and
// their count.
struct Utf8Form {
    char bytes[3];
    unsigned char size;
};

constexpr Utf8Form utf8Form(unsigned char byte)
{
    const char16_t c = toUnicode(byte);
    if (c < 0x80)
        return {{char(c), 0, 0}, 1};
    if (c < 0x800)
        return {{char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F)), 0}, 2};
    return {{char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))}, 3};
}

struct Utf8Table {
    Utf8Form form[256];
    constexpr Utf8Table() : form{}
    {
        for (unsigned b = 0; b < 256; ++b)
            form[b] = utf8Form(static_cast<unsigned char>(b));
    }
};

inline constexpr Utf8Table kUtf8Table{};

// Appends the Windows-1252 bytes as UTF-8 to `out`. Runs of ASCII, which
// most text is, are copied in one piece.
inline void appendToUtf8(std::string_view bytes, std::string& out)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t ascii = i;
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80)
            ++ascii;
        out.append(bytes.data() + i, ascii - i);
        for (i = ascii; i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x80; ++i) {
            const Utf8Form& f = kUtf8Table.form[static_cast<unsigned char>(bytes[i])];
            out.append(f.bytes, f.size);
        }
    }
}

}  // namespace orvanta::windows1252
