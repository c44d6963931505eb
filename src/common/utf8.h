#pragma once

// Reading UTF-8 one character at a time, for the writers that turn the
// database's UTF-8 into other character sets. Standard library only.

namespace orvanta {

// Decodes one character of UTF-8 at p (before end): its code point, and p
// moved past it. A broken sequence is one character U+FFFD and consumes its
// lead byte alone; overlong forms, surrogates and values past U+10FFFF are
// broken sequences.
inline char32_t nextUtf8(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
        return 0xFFFD;
    }
    if (end - p < extra)
        return 0xFFFD;
    for (int i = 0; i < extra; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0xFFFD;
    for (int i = 0; i < extra; ++i)
        cp = (cp << 6) | (p[i] & 0x3F);
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    p += extra;
    return cp;
}

}  // namespace orvanta
