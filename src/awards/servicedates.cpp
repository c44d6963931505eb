#include "awards/servicedates.h"

#include "awards/quotedfield.h"
#include "common/outputfile.h"

#include <charconv>

namespace orvanta {

namespace {

// Marks that set the direction of the text around them and show nothing: some
// locales put them into their date forms. A mail-merge field is one value, so
// they are left out.
bool isDirectionMark(char16_t c)
{
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString serviceDateFormat(const QLocale& locale)
{
    // The C locale (the environment of most scripts and services, LANG=C or
    // POSIX) has no regional date form of its own: Qt's "d MMM yyyy" would
    // write 31 Dec 1959. The program's own order, month/day/year, is used.
    if (locale.language() == QLocale::C)
        return QStringLiteral("M/d/yyyy");
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString out;
    out.reserve(format.size() + 2);
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
        } else if (!quoted && c == u'y') {
            // Any run of y (yy, yyyy, a lone y) becomes the four-digit year.
            while (i + 1 < format.size() && format[i + 1] == u'y')
                ++i;
            out += QStringLiteral("yyyy");
        } else {
            out += c;
        }
    }
    return out;
}

ServiceDates::ServiceDates(const QLocale& locale, TextEncoding encoding)
    : locale_(locale), format_(serviceDateFormat(locale)), encoding_(encoding)
{
    numeric_ = compile();
}

bool ServiceDates::write(OutputFile& file, const QDate& date, int y, int m, int d)
{
    if (numeric_) {
        char* p = file.reserve(literalBytes_ + tokens_.size() * 13 + 2);
        *p++ = '"';
        for (const Token& t : tokens_)
            p = put(p, t, y, m, d);
        *p++ = '"';
        file.commit(p);
        return literalReplaced_;
    }
    auto it = texts_.find(date.toJulianDay());
    if (it == texts_.end()) {
        QString text;
        for (const QChar c : locale_.toString(date, format_)) {
            if (c.isDigit())
                text += QChar(u'0' + c.digitValue());
            else if (!isDirectionMark(c.unicode()))
                text += c;
        }
        it = texts_.emplace(date.toJulianDay(), text).first;
    }
    return writeQuoted(file, it->second, encoding_);
}

char* ServiceDates::small(char* p, int value, bool twoDigits)
{
    if (twoDigits || value >= 10)
        *p++ = char('0' + value / 10);
    *p++ = char('0' + value % 10);
    return p;
}

char* ServiceDates::year(char* p, int value)
{
    if (value >= 0 && value <= 9999) {
        p[0] = char('0' + value / 1000);
        p[1] = char('0' + value / 100 % 10);
        p[2] = char('0' + value / 10 % 10);
        p[3] = char('0' + value % 10);
        return p + 4;
    }
    if (value < 0)
        *p++ = '-';
    char digits[12];
    const auto r = std::to_chars(digits, digits + sizeof digits, value < 0 ? -qint64(value) : qint64(value));
    for (auto n = r.ptr - digits; n < 4; ++n)
        *p++ = '0';
    for (const char* d = digits; d < r.ptr; ++d)
        *p++ = *d;
    return p;
}

char* ServiceDates::put(char* p, const Token& t, int y, int m, int d)
{
    switch (t.kind) {
    case Kind::Literal:
        for (const char c : t.literal)
            *p++ = c;
        return p;
    case Kind::Day: return small(p, d, false);
    case Kind::Day2: return small(p, d, true);
    case Kind::Month: return small(p, m, false);
    case Kind::Month2: return small(p, m, true);
    case Kind::Year: return year(p, y);
    }
    return p;
}

void ServiceDates::literal(QChar c)
{
    if (isDirectionMark(c.unicode()))
        return;
    if (tokens_.empty() || tokens_.back().kind != Kind::Literal)
        tokens_.push_back({Kind::Literal, {}});
    char bytes[4];
    const char* end = putFieldChar(bytes, c.isSurrogate() ? U'\uFFFD' : c.unicode(), encoding_, literalReplaced_);
    tokens_.back().literal.append(bytes, size_t(end - bytes));
}

bool ServiceDates::compile()
{
    const QString& f = format_;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i];
        if (c == u'\'') {
            // A quoted literal; '' inside it, or on its own, is one quote.
            qsizetype j = i + 1;
            if (j < f.size() && f[j] == u'\'') {
                literal(u'\'');
                i = j + 1;
                continue;
            }
            for (; j < f.size(); ++j) {
                if (f[j] == u'\'') {
                    if (j + 1 < f.size() && f[j + 1] == u'\'') {
                        literal(u'\'');
                        ++j;
                        continue;
                    }
                    break;
                }
                literal(f[j]);
            }
            i = j + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < f.size() && f[i + run] == c)
            ++run;
        if (c == u'd' && run <= 2)
            tokens_.push_back({run == 1 ? Kind::Day : Kind::Day2, {}});
        else if (c == u'M' && run <= 2)
            tokens_.push_back({run == 1 ? Kind::Month : Kind::Month2, {}});
        else if (c == u'y' && run == 4)
            tokens_.push_back({Kind::Year, {}});
        else if (c.isLetter())
            return false;  // names of days or months, eras, ...
        else
            for (qsizetype k = 0; k < run; ++k)
                literal(c);
        i += run;
    }
    for (const Token& t : tokens_)
        literalBytes_ += t.literal.size();
    return true;
}

}  // namespace orvanta
