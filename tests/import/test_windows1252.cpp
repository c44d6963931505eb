#include "common/windows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace orvanta {
namespace {

// Reads UTF-8 back into characters, to see what the conversion wrote.
std::u32string DecodeUtf8(const std::string& utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3F);
        out += c;
        i += std::size_t(extra) + 1;
    }
    return out;
}

TEST(Windows1252, TheLettersLatin1Lacks)
{
    const struct {
        unsigned char byte;
        char16_t character;
    } cases[] = {
        {0x80, u'\u20AC'},  // Euro sign
        {0x8A, u'\u0160'},  // S with caron
        {0x8C, u'\u0152'},  // OE
        {0x8E, u'\u017D'},  // Z with caron
        {0x91, u'\u2018'},  // left single quote
        {0x93, u'\u201C'},  // left double quote
        {0x94, u'\u201D'},  // right double quote
        {0x96, u'\u2013'},  // en dash
        {0x9A, u'\u0161'},
        {0x9C, u'\u0153'},
        {0x9E, u'\u017E'},
        {0x9F, u'\u0178'},
        {0x81, u'\u0081'},  // the five bytes the set leaves free stand for themselves
        {0x8D, u'\u008D'},
        {0x8F, u'\u008F'},
        {0x90, u'\u0090'},
        {0x9D, u'\u009D'},
        {0x41, u'A'},
        {0x00, u'\0'},
        {0x7F, u'\u007F'},
        {0xA0, u'\u00A0'},
        {0xE9, u'\u00E9'},  // e acute, as in Latin-1
        {0xFF, u'\u00FF'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windows1252::toUnicode(c.byte), c.character) << "byte " << int(c.byte);
}

// Every byte becomes one character and that character the same byte again,
// so an imported byte comes back unchanged in a Windows-1252 export.
TEST(Windows1252, EveryByteComesBack)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    std::string utf8 = "prefix:";
    windows1252::appendToUtf8(all, utf8);
    ASSERT_EQ(utf8.substr(0, 7), "prefix:");
    const std::u32string characters = DecodeUtf8(utf8.substr(7));
    ASSERT_EQ(characters.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(characters[std::size_t(b)], char32_t(windows1252::toUnicode(static_cast<unsigned char>(b))))
            << "byte " << b;
        EXPECT_EQ(windows1252::fromUnicode(characters[std::size_t(b)]), b) << "byte " << b;
    }
}

TEST(Windows1252, CharactersOutsideTheSet)
{
    for (const char32_t c : {char32_t(0x0100), char32_t(0x20AD), char32_t(0x2028), char32_t(0x1F600),
                             char32_t(0xFFFD)})
        EXPECT_EQ(windows1252::fromUnicode(c), -1) << "U+" << std::hex << unsigned(c);
}

// Text imported while the files were read as Latin-1 holds the bytes 0x80 to
// 0x9F as the control characters of the same number; they give those bytes.
TEST(Windows1252, ControlCharactersOfLatin1ImportsKeepTheirBytes)
{
    for (char32_t c = 0x80; c < 0xA0; ++c)
        EXPECT_EQ(windows1252::fromUnicode(c), int(c)) << "U+" << std::hex << unsigned(c);
}

TEST(Windows1252, AsciiIsCopiedAndUtf8FormsAreExact)
{
    std::string out;
    windows1252::appendToUtf8("Plain text\t1", out);
    EXPECT_EQ(out, "Plain text\t1");
    out.clear();
    windows1252::appendToUtf8("M\xfcller \x80 5 \x93hi\x94", out);
    EXPECT_EQ(out, "M\xc3\xbcller \xe2\x82\xac 5 \xe2\x80\x9chi\xe2\x80\x9d");
}

}  // namespace
}  // namespace orvanta
