#pragma once

#include "awards/textencoding.h"

#include <QStringView>
#include <cstddef>

namespace orvanta {

class OutputFile;

// The fields of the mail merge file: each value between double quotes, an
// embedded double quote doubled, in the file's character set (Windows-1252,
// where a character the set lacks becomes "?", or UTF-8).

// Puts one character (a code point) at p, a double quote doubled. Returns the
// end; `replaced` is set when Windows-1252 has no byte for the character and
// "?" stands in its place. p has room for four bytes.
char* putFieldChar(char* p, char32_t c, TextEncoding encoding, bool& replaced);

// Bytes a text of n UTF-16 units may need, quoted: three a unit (a doubled
// quote takes two, a UTF-8 character at most three a unit) and the quotes.
inline size_t quotedRoom(qsizetype n)
{
    return size_t(n) * 3 + 2;
}

// Writes a value between double quotes at p; p has room for
// quotedRoom(size) bytes. Returns the end; `replaced` is set when a
// character became "?".
char* putQuoted(char* p, QStringView text, TextEncoding encoding, bool& replaced);

// The same straight into a file; returns whether a character became "?".
bool writeQuoted(OutputFile& file, QStringView text, TextEncoding encoding);

}  // namespace orvanta
