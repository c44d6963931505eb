#pragma once

#include "common/utf8.h"

// Text of the workbook: UTF-8 in memory, and in the file the two forms of a
// BIFF8 string: one byte a character (the characters U+0000 to U+00FF, the
// option byte 0) or 16-bit UTF-16 code units (the option byte 1), which hold
// every character.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orvanta::unicode {

inline bool IsAscii(const char* p, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) & 0x80)
            return false;
    return true;
}

// Decodes one character of UTF-8 at p (before end) and moves p past it; a
// broken sequence is one U+FFFD for its first byte (common/utf8.h).
inline char32_t NextUtf8(const unsigned char*& p, const unsigned char* end)
{
    return nextUtf8(p, end);
}

inline void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Characters of one byte each (U+0000 to U+00FF) as UTF-8.
inline void AppendLatin1AsUtf8(const uint8_t* bytes, size_t n, std::string& out)
{
    for (size_t i = 0; i < n; ++i)
        AppendUtf8(bytes[i], out);
}

// `count` little-endian UTF-16 code units as UTF-8; half of a surrogate pair
// standing alone becomes U+FFFD.
inline void AppendUtf16LeAsUtf8(const uint8_t* units, size_t count, std::string& out)
{
    auto unit = [&](size_t i) { return static_cast<char16_t>(units[2 * i] | (units[2 * i + 1] << 8)); };
    for (size_t i = 0; i < count; ++i) {
        const char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            AppendUtf8(0x10000 + ((char32_t(u) - 0xD800) << 10) + (unit(i + 1) - 0xDC00), out);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(0xFFFD, out);
        } else {
            AppendUtf8(u, out);
        }
    }
}

// A UTF-8 text in the form a BIFF8 string stores it: one byte a character
// when every character is below U+0100, else UTF-16 little-endian.
struct TBiffText {
    bool wide = false;
    std::string bytes;  // the characters as the file holds them
    size_t count = 0;   // characters (16-bit units when wide)
};

inline TBiffText ToBiffText(std::string_view utf8)
{
    TBiffText out;
    if (IsAscii(utf8.data(), utf8.size())) {
        out.bytes.assign(utf8);
        out.count = utf8.size();
        return out;
    }
    const auto* begin = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = begin + utf8.size();
    bool narrow = true;
    for (const unsigned char* p = begin; p < end && narrow;)
        narrow = NextUtf8(p, end) <= 0xFF;
    for (const unsigned char* p = begin; p < end;) {
        const char32_t c = NextUtf8(p, end);
        if (narrow) {
            out.bytes.push_back(static_cast<char>(c));
            ++out.count;
            continue;
        }
        auto put = [&](char16_t u) {
            out.bytes.push_back(static_cast<char>(u & 0xFF));
            out.bytes.push_back(static_cast<char>(u >> 8));
            ++out.count;
        };
        if (c >= 0x10000) {
            put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            put(static_cast<char16_t>(c));
        }
    }
    out.wide = !narrow;
    return out;
}

}  // namespace orvanta::unicode
