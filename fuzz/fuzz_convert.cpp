// libFuzzer harness over the date and number conversions of data/convert.h
// (the application's month/day/year form, ISO dates as stored, integers as
// typed) and the Windows-1252 table of common/windows1252.h.
//
// The input, as UTF-8 and as Latin-1 text, goes to every reader. Whatever a
// reader accepts must be a date of years 1 to 9999 (or an int) that its
// writer writes and the reader reads back unchanged; the ISO reader, being
// strict, must give back the very text it read; the integer reader must agree
// with a plain reference reader. A date made from the input's bytes, over the
// whole range of years, must survive both date forms. Windows-1252 bytes must
// come back byte for byte through UTF-8. Any difference aborts.
//
// Built against QtCore (the conversions are the program's own, on QString
// and QDate); seeds: fuzz/corpus/convert.

#include <QDate>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/windows1252.h"
#include "data/convert.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Optional spaces, an optional sign, one or more digits, within 32 bits.
std::optional<int> referenceInteger(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    if (i == s.size())
        return std::nullopt;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return std::nullopt;
        v = v * 10 + (s[i].unicode() - u'0');
        if (v > 2147483648LL)
            return std::nullopt;
    }
    v = negative ? -v : v;
    if (v > 2147483647LL)
        return std::nullopt;
    return int(v);
}

void datesRoundTrip(const QDate& d)
{
    check(d.isValid() && d.year() >= 1 && d.year() <= 9999);
    const QString app = orvanta::formatAppDate(d);
    check(app.size() == 10);
    // A four-digit year reads the same whatever the reference year.
    check(orvanta::tryReadAppDate(app, 1999) == d);
    check(orvanta::tryReadAppDate(app, 9999) == d);
    const QString iso = orvanta::toIsoDate(d);
    check(orvanta::fromIsoDate(iso) == d);
}

void readers(const QString& text)
{
    for (const int reference : {1999, 1, 9999}) {
        if (const auto d = orvanta::tryReadAppDate(text, reference))
            datesRoundTrip(*d);
    }
    if (const auto d = orvanta::fromIsoDate(text)) {
        datesRoundTrip(*d);
        check(orvanta::toIsoDate(*d) == text);
    }
    const auto v = orvanta::tryReadInteger(text);
    check(v == referenceInteger(text));
    if (v)
        check(orvanta::tryReadInteger(QString::number(*v)) == v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size <= 64) {
        readers(QString::fromUtf8(bytes.data(), qsizetype(size)));
        readers(QString::fromLatin1(bytes.data(), qsizetype(size)));
    }

    // A date of any year from 1 to 9999 out of the first bytes.
    if (size >= 4) {
        const uint32_t n = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
        const qint64 first = QDate(1, 1, 1).toJulianDay(), last = QDate(9999, 12, 31).toJulianDay();
        datesRoundTrip(QDate::fromJulianDay(first + qint64(n % uint32_t(last - first + 1))));
    }

    // Windows-1252 through UTF-8 and back, byte for byte.
    std::string utf8, back;
    orvanta::windows1252::appendToUtf8(bytes, utf8);
    check(orvanta::windows1252::appendFromUtf8(utf8, back) == 0 && back == bytes);
    // Any UTF-8: one byte a character, "?" exactly where the code page has none.
    back.clear();
    const size_t replaced = orvanta::windows1252::appendFromUtf8(bytes, back);
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(size));
    size_t characters = 0, missing = 0;
    for (const char32_t c : text.toUcs4()) {
        ++characters;
        missing += orvanta::windows1252::fromUnicode(c) < 0;
    }
    // Qt and the table read broken sequences alike (one U+FFFD a bad byte)
    // when the text is valid; for broken text only the counts are bounded.
    if (QString::fromUtf8(text.toUtf8()) == text && text.toUtf8() == QByteArray(bytes.data(), qsizetype(size))) {
        check(back.size() == characters);
        check(replaced == missing);
    } else {
        check(back.size() <= size);
    }
    return 0;
}
