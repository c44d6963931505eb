#include "awards/mailmerge.h"

#include "data/datamodule.h"
#include "common/error.h"
#include "common/outputfile.h"
#include "common/progress.h"
#include "data/query.h"
#include "common/windows1252.h"

#include <charconv>
#include <cstring>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvanta {

namespace {

// Puts one character (a code point) at p in the file's character set, a
// double quote doubled. Returns the end; `replaced` is set when Windows-1252
// has no byte for the character and "?" stands in its place.
inline char* putChar(char* p, char32_t c, TextEncoding encoding, bool& replaced)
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

// Bytes a text of n UTF-16 units may need, quoted: three a unit (a doubled
// quote takes two, a UTF-8 character at most three a unit) and the quotes.
inline size_t quotedRoom(qsizetype n)
{
    return size_t(n) * 3 + 2;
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
        p = putChar(p, c, encoding, replaced);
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

// Marks that set the direction of the text around them and show nothing: some
// locales put them into their date forms. A mail-merge field is one value, so
// they are left out.
bool isDirectionMark(char16_t c)
{
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The ServiceDate texts, always with the digits 0 to 9 (a mail merge field
// is read by programs that know no other digits) and without direction marks.
// A numeric short form (day, month and year as numbers with literal
// separators) is laid out here directly, which is what nearly every locale's
// short form is; any other form (month names) goes through QLocale, each date
// once.
class ServiceDates {
public:
    ServiceDates(const QLocale& locale, TextEncoding encoding)
        : locale_(locale), format_(serviceDateFormat(locale)), encoding_(encoding)
    {
        numeric_ = compile();
    }

    // Appends the quoted date text; year, month and day are those of `date`.
    // Returns whether a character became "?".
    bool write(OutputFile& file, const QDate& date, int y, int m, int d)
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

private:
    enum class Kind { Literal, Day, Day2, Month, Month2, Year };
    struct Token {
        Kind kind;
        std::string literal;
    };

    // Day and month: one or two digits, or always two.
    static char* small(char* p, int value, bool twoDigits)
    {
        if (twoDigits || value >= 10)
            *p++ = char('0' + value / 10);
        *p++ = char('0' + value % 10);
        return p;
    }

    // The year in at least four digits, with a minus sign before the common era.
    static char* year(char* p, int value)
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

    static char* put(char* p, const Token& t, int y, int m, int d)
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

    void literal(QChar c)
    {
        if (isDirectionMark(c.unicode()))
            return;
        if (tokens_.empty() || tokens_.back().kind != Kind::Literal)
            tokens_.push_back({Kind::Literal, {}});
        char bytes[4];
        const char* end = putChar(bytes, c.isSurrogate() ? U'\uFFFD' : c.unicode(), encoding_, literalReplaced_);
        tokens_.back().literal.append(bytes, size_t(end - bytes));
    }

    // Splits the format into tokens; false when it is not a numeric form.
    bool compile()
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

    QLocale locale_;
    QString format_;
    TextEncoding encoding_;
    bool numeric_ = false;
    bool literalReplaced_ = false;
    std::vector<Token> tokens_;
    size_t literalBytes_ = 0;
    std::unordered_map<qint64, QString> texts_;
};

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

struct MailMergeWriter::Impl {
    Impl(const QString& fileName, int year, const QLocale& locale, TextEncoding encoding)
        : file(fileName, OutputFile::Mode::Replace), awardYear(year), encoding(encoding), dates(locale, encoding)
    {
    }
    OutputFile file;
    int awardYear;
    TextEncoding encoding;
    ServiceDates dates;
    ReplacedValues replaced;
};

MailMergeWriter::MailMergeWriter(const QString& fileName, int awardYear, const QLocale& dateLocale,
                                 TextEncoding encoding)
    : d_(std::make_unique<Impl>(fileName, awardYear, dateLocale, encoding))
{
    d_->file.write(kMailMergeHeader);
    d_->file.write("\r\n");
}

MailMergeWriter::~MailMergeWriter() = default;

void MailMergeWriter::write(const MailMergeRecord& r)
{
    OutputFile& f = d_->file;
    const TextEncoding enc = d_->encoding;
    auto room = [](std::initializer_list<const QString*> texts) {
        size_t bytes = 8;  // commas and the line end
        for (const QString* t : texts)
            bytes += quotedRoom(t->size()) + 1;
        return bytes;
    };
    // Which of the eleven values got a "?", by header position.
    bool replaced[11] = {};

    char* p = f.reserve(room({&r.name, &r.department, &r.deptShort, &r.address}));
    p = putQuoted(p, r.name, enc, replaced[0]);
    *p++ = ',';
    p = putQuoted(p, r.department, enc, replaced[1]);
    *p++ = ',';
    p = putQuoted(p, r.deptShort, enc, replaced[2]);
    *p++ = ',';
    p = putQuoted(p, r.address, enc, replaced[3]);
    *p++ = ',';
    f.commit(p);

    if (r.serviceDate.isValid()) {
        int year = 0, month = 0, day = 0;
        r.serviceDate.getDate(&year, &month, &day);
        replaced[4] = d_->dates.write(f, r.serviceDate, year, month, day);
        p = f.reserve(24);
        *p++ = ',';
        *p++ = '"';
        p = std::to_chars(p, p + 20, qint64(d_->awardYear) - year).ptr;
        *p++ = '"';
        *p++ = ',';
        f.commit(p);
    } else {
        f.write("\"\",\"\",");  // no service date: ServiceDate and ServiceYears empty
    }

    p = f.reserve(room({&r.supervisor, &r.superMail, &r.ssn, &r.employeeId, &r.sex}));
    p = putQuoted(p, r.supervisor, enc, replaced[6]);
    *p++ = ',';
    p = putQuoted(p, r.superMail, enc, replaced[7]);
    *p++ = ',';
    p = putQuoted(p, r.ssn, enc, replaced[8]);
    *p++ = ',';
    p = putQuoted(p, r.employeeId, enc, replaced[9]);
    *p++ = ',';
    p = putQuoted(p, r.sex, enc, replaced[10]);
    *p++ = '\r';
    *p++ = '\n';
    f.commit(p);
    ++records_;

    static constexpr const char* kFields[11] = {"Name",       "Department", "DeptShort",   "Address",
                                                "ServiceDate", "ServiceYears", "Supervisor", "SuperMail",
                                                "EmployeeSSN", "EmployeeID",  "EmployeeSex"};
    for (int i = 0; i < 11; ++i)
        if (replaced[i])
            d_->replaced.note(QStringView(r.employeeId), kFields[i]);
}

const ReplacedValues& MailMergeWriter::replaced() const
{
    return d_->replaced;
}

void MailMergeWriter::close()
{
    d_->file.close();
}

long long writeMailMergeFile(Query& selection, int awardYear, const QString& fileName, const QLocale& dateLocale,
                             RequestProgress* progress, TextEncoding encoding, ReplacedValues* replaced)
{
    // Fields by name, looked up once; a missing one stops before the file is touched.
    const char* const names[] = {"Name",       "Description",    "ShortDescription", "CampusMail", "AnvDate",
                                 "Supervisor", "SupervisorMail", "SSN",              "EmployeeID", "Sex"};
    int column[10];
    for (int i = 0; i < 10; ++i) {
        column[i] = selection.requireField(QString::fromLatin1(names[i]));
    }

    MailMergeWriter writer(fileName, awardYear, dateLocale, encoding);
    MailMergeRecord r;
    // The selection is read from its current record, which right after it was
    // opened is its first one. Query::first() would run the statement again.
    for (; !selection.eof(); selection.next()) {
        r.name = selection.value(column[0]).toString();
        r.department = selection.value(column[1]).toString();
        r.deptShort = selection.value(column[2]).toString();
        r.address = selection.value(column[3]).toString();
        r.serviceDate = selection.value(column[4]).toDate();
        r.supervisor = selection.value(column[5]).toString();
        r.superMail = selection.value(column[6]).toString();
        r.ssn = selection.value(column[7]).toString();
        r.employeeId = selection.value(column[8]).toString();
        r.sex = selection.value(column[9]).toString();
        writer.write(r);
        if (progress && writer.records() % 1000 == 0)
            progress->progressed(QStringLiteral("Records Exported = %1").arg(writer.records()), writer.records());
    }
    writer.close();
    if (replaced)
        *replaced = writer.replaced();
    return writer.records();
}

int openMailMergeSelection(const AwardPeriod& period, TDataModule2& dm)
{
    const PeriodSelection values = readPeriodSelection(period, PeriodDialog::MailMerge);
    openSelection(dm.EmployeeQuery, QString::fromLatin1(kMailMergeSelectLine), values);
    return values.awardYear;
}

MailMergeResult exportMailMergeFile(TDataModule2& dm, int awardYear, RequestProgress* progress,
                                    const QLocale& dateLocale, TextEncoding encoding)
{
    MailMergeResult result;
    // The settings table stays on its one record; reading does not move it.
    result.fileName = dm.SettingsTable.text(u"MailExport");
    if (result.fileName.isEmpty())
        return result;
    ReplacedValues replaced;
    result.records = writeMailMergeFile(dm.EmployeeQuery, awardYear, result.fileName, dateLocale, progress, encoding,
                                        &replaced);
    result.written = true;
    result.warning = replaced.warning(
        result.fileName, QStringLiteral("Write the file as UTF-8 to keep every character."));
    return result;
}

QString MailMergeResult::summary() const
{
    if (!written)
        return QStringLiteral("No mail merge file was written: the settings name no mail merge file "
                              "(File, Settings, Mail Merge).");
    return QStringLiteral("%1 written to %2")
        .arg(records == 1 ? QStringLiteral("1 employee") : QStringLiteral("%1 employees").arg(records), fileName);
}

MailMergeResult runMailMerge(const AwardPeriod& period, TDataModule2& dm, RequestProgress* progress,
                             const QLocale& dateLocale, TextEncoding encoding)
{
    requireLocationChosen(period, PeriodDialog::MailMerge);
    ProgressScope scope(progress, QStringLiteral("Exporting Data"));
    const int awardYear = openMailMergeSelection(period, dm);
    MailMergeResult result = exportMailMergeFile(dm, awardYear, progress, dateLocale, encoding);
    result.awardYear = awardYear;
    return result;
}

}  // namespace orvanta
