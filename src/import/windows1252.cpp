#include "import/windows1252.h"

#include <array>

namespace orvanta {

namespace {

// 0x80 to 0x9F; the rest of the set is Latin-1 (the byte is the character).
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The UTF-8 form of every byte, worked out once: up to three bytes and their
// count.
struct Utf8Form {
    char bytes[3];
    unsigned char size;
};

constexpr std::array<Utf8Form, 256> BuildUtf8Table()
{
    std::array<Utf8Form, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        const char16_t c = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b);
        Utf8Form& f = table[b];
        if (c < 0x80) {
            f.bytes[0] = char(c);
            f.size = 1;
        } else if (c < 0x800) {
            f.bytes[0] = char(0xC0 | (c >> 6));
            f.bytes[1] = char(0x80 | (c & 0x3F));
            f.size = 2;
        } else {
            f.bytes[0] = char(0xE0 | (c >> 12));
            f.bytes[1] = char(0x80 | ((c >> 6) & 0x3F));
            f.bytes[2] = char(0x80 | (c & 0x3F));
            f.size = 3;
        }
    }
    return table;
}

constexpr std::array<Utf8Form, 256> kUtf8 = BuildUtf8Table();

}  // namespace

char16_t Windows1252ToUnicode(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char16_t(byte);
}

int UnicodeToWindows1252(char32_t character)
{
    // Latin-1, and the control characters 0x80 to 0x9F (see the header).
    if (character <= 0xFF)
        return int(character);
    for (int i = 0; i < 32; ++i)
        if (kHigh[std::size_t(i)] == character)
            return 0x80 + i;
    return -1;
}

void AppendWindows1252AsUtf8(std::string_view bytes, std::string& out)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        // A run of ASCII is copied as it is.
        std::size_t ascii = i;
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80)
            ++ascii;
        out.append(bytes.data() + i, ascii - i);
        // Then the bytes beyond ASCII, each by its UTF-8 form.
        for (i = ascii; i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x80; ++i) {
            const Utf8Form& f = kUtf8[static_cast<unsigned char>(bytes[i])];
            out.append(f.bytes, f.size);
        }
    }
}

}  // namespace orvanta
