#include "awards/quotedfield.h"

#include "common/outputfile.h"
#include "common/windows1252.h"

#include <QChar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvanta {

char* putFieldChar(char* p, char32_t c, TextEncoding encoding, bool& replaced)
{
    if (c == U'"') {
        *p++ = '"';
        *p++ = '"';
    } else if (c < 0x80) {
        *p++ = char(c);
    } else if (encoding == TextEncoding::Utf8) {
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
        } else {
            if (c < 0x10000) {
                *p++ = char(0xE0 | (c >> 12));
            } else {
                *p++ = char(0xF0 | (c >> 18));
                *p++ = char(0x80 | ((c >> 12) & 0x3F));
            }
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *p++ = char(0x80 | (c & 0x3F));
    } else {
        const int byte = windows1252::fromUnicode(c);
        if (byte < 0) {
            *p++ = windows1252::kReplacement;
            replaced = true;
        } else {
            *p++ = char(byte);
        }
    }
    return p;
}

// Writes a value between double quotes at p, an embedded double quote doubled,
// in the file's character set; p has room for quotedRoom(size) bytes. Returns
// the end; `replaced` is set when a character became "?". Most values are
// ASCII without a quote: those of eight characters or more are narrowed eight
// at a time (SSE2), the last group overlapping the one before, the shorter
// ones in one pass that only notes whether anything needs the careful way.
char* putQuoted(char* p, QStringView text, TextEncoding encoding, bool& replaced)
{
    const char16_t* s = text.utf16();
    const size_t n = size_t(text.size());
    *p++ = '"';
    bool plain = false;
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i quote = _mm_set1_epi16(u'"');
        const __m128i high = _mm_set1_epi16(short(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        auto group = [&](size_t at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, high), zero);
            const __m128i ok = _mm_andnot_si128(_mm_cmpeq_epi16(v, quote), ascii);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p + at), _mm_packus_epi16(v, v));
            return _mm_movemask_epi8(ok) == 0xFFFF;
        };
        plain = true;
        size_t i = 0;
        for (; plain && i + 8 <= n; i += 8)
            plain = group(i);
        if (plain && i < n)
            plain = group(n - 8);
    } else
#endif
    {
        unsigned special = 0;
        for (size_t i = 0; i < n; ++i) {
            const char16_t u = s[i];
            special |= unsigned(u >> 7) | unsigned(u == u'"');
            p[i] = char(u);
        }
        plain = special == 0;
    }
    if (plain) {
        p += n;
        *p++ = '"';
        return p;
    }
    // Bytes written above for this value are overwritten from its start.
    for (size_t i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
            c = QChar::surrogateToUcs4(char16_t(c), s[++i]);
        else if (QChar::isSurrogate(c))
            c = 0xFFFD;  // half of a pair: no character at all
        p = putFieldChar(p, c, encoding, replaced);
    }
    *p++ = '"';
    return p;
}

bool writeQuoted(OutputFile& file, QStringView text, TextEncoding encoding)
{
    bool replaced = false;
    file.commit(putQuoted(file.reserve(quotedRoom(text.size())), text, encoding, replaced));
    return replaced;
}

}  // namespace orvanta
