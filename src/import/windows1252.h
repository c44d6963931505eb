#pragma once

// The character set of the personnel system's import files: Windows-1252, the
// single-byte set of Western European Windows. It is Latin-1 except for the
// bytes 0x80 to 0x9F, which hold the letters and signs users' names and
// addresses need (Euro sign, Š, Ž, Œ, curly quotes, dashes).
//
// Every byte has a character, so every byte read comes back unchanged when
// the text is written out again as Windows-1252: the five bytes the set leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters
// of the same number (U+0081 ...), as Windows itself reads them.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvanta {

// The Unicode character of one Windows-1252 byte.
char16_t Windows1252ToUnicode(unsigned char byte);

// Appends the bytes as UTF-8 text to out. Plain ASCII is copied as it is.
void AppendWindows1252AsUtf8(std::string_view bytes, std::string& out);

// The Windows-1252 byte of a character, or -1 when the set has none for it.
// The control characters U+0080 to U+009F give the byte of the same number:
// the imports read files as Latin-1 before they read Windows-1252, and the
// bytes 0x80 to 0x9F they stored then as those characters come back as the
// same bytes too.
int UnicodeToWindows1252(char32_t character);

}  // namespace orvanta
