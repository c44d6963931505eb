#pragma once

#include "awards/textencoding.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvanta {

class OutputFile;

// The ServiceDate form: the locale's short date format with its year always in
// four digits, so 3/15/1979 under United States settings where the locale's
// own short form would give 3/15/79 (and 1959 and 2059 would read alike);
// month/day/year under the C locale, which has no regional form.
QString serviceDateFormat(const QLocale& locale);

// The ServiceDate texts of a mail merge file, always with the digits 0 to 9
// (a mail merge field is read by programs that know no other digits) and
// without direction marks. A numeric short form (day, month and year as
// numbers with literal separators) is laid out directly, which is what nearly
// every locale's short form is; any other form (month names) goes through
// QLocale, each date once.
class ServiceDates {
public:
    ServiceDates(const QLocale& locale, TextEncoding encoding);

    // Appends the quoted date text; year, month and day are those of `date`.
    // Returns whether a character became "?".
    bool write(OutputFile& file, const QDate& date, int y, int m, int d);

private:
    enum class Kind { Literal, Day, Day2, Month, Month2, Year };
    struct Token {
        Kind kind;
        std::string literal;
    };

    static char* small(char* p, int value, bool twoDigits);  // day, month: one or two digits, or always two
    static char* year(char* p, int value);                   // at least four digits, "-" before the common era
    static char* put(char* p, const Token& t, int y, int m, int d);
    void literal(QChar c);
    bool compile();  // splits the format into tokens; false when it is not a numeric form

    QLocale locale_;
    QString format_;
    TextEncoding encoding_;
    bool numeric_ = false;
    bool literalReplaced_ = false;
    std::vector<Token> tokens_;
    size_t literalBytes_ = 0;
    std::unordered_map<qint64, QString> texts_;
};

}  // namespace orvanta
