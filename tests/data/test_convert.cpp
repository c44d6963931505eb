/*
 * Checks the text conversions of dates, integers and single bytes. Month/day/year text is read
 * strictly, with short years placed around a reference year, and dates are written back with
 * leading zeros and in ISO form. Integers are read within the 32-bit range, and each of the 256
 * byte values maps to one character and back. A failed read either returns an empty optional from
 * the try- functions or throws an Error whose message quotes the bad text.
 */
#include "data/convert.h"
#include "common/error.h"

#include <gtest/gtest.h>

using namespace orvanta;

namespace {

TEST(AppDate, ReadsMonthDayYearStrictly)
{
    struct Case {
        const char* text;
        QDate expected;  // invalid: not a date
    };
    const int ref = 2026;  // short years fall in 1976..2075
    // The pair 3/15/75 and 3/15/76 pins both edges of the window, and 1/2/0 shows that a one-digit
    // year counts as short (2000). Spaces are allowed before a number but not at the end, and any
    // separator other than '/' is refused.
    const Case cases[] = {
        {"05/14/2001", QDate(2001, 5, 14)},
        {"5/14/2001", QDate(2001, 5, 14)},
        {" 5/ 14/ 2001", QDate(2001, 5, 14)},  // spaces before a number
        {"3/15/79", QDate(1979, 3, 15)},
        {"3/15/75", QDate(2075, 3, 15)},
        {"3/15/76", QDate(1976, 3, 15)},
        {"1/2/0", QDate(2000, 1, 2)},
        {"12/31", QDate(2026, 12, 31)},        // the reference year
        {"2/29/2000", QDate(2000, 2, 29)},
        {"14/05/2001", QDate()},
        {"2/29/2001", QDate()},
        {"05/14/2001 ", QDate()},              // the whole text must be used
        {"05-14-2001", QDate()},
        {"2001-05-14", QDate()},
        {"", QDate()},
        {"05/14/", QDate()},
        {"/14/2001", QDate()},
        {"1/1/10000", QDate()},                // no year beyond four digits
        {"1/1/0000", QDate()},
    };
    for (const Case& c : cases) {
        const auto got = tryReadAppDate(QString::fromLatin1(c.text), ref);
        if (c.expected.isValid()) {
            ASSERT_TRUE(got.has_value()) << c.text;
            EXPECT_EQ(*got, c.expected) << c.text;
        } else {
            // gtest evaluates the streamed message only when the check fails, so got is
            // dereferenced only when it unexpectedly holds a date.
            EXPECT_FALSE(got.has_value()) << c.text << " read as " << got->toString().toStdString();
        }
    }
}

TEST(AppDate, FormatsWithLeadingZerosAndNamesBadText)
{
    // Month and day always take two digits and the year four, matching what readAppDate accepts.
    // An invalid QDate formats as empty text rather than failing.
    EXPECT_EQ(formatAppDate(QDate(2001, 5, 14)), QString("05/14/2001"));
    EXPECT_EQ(formatAppDate(QDate(987, 1, 2)), QString("01/02/0987"));
    EXPECT_EQ(formatAppDate(QDate()), QString());
    // readAppDate is the throwing form of the reader: day-first text fails with a message that
    // quotes the input in single quotes. FAIL() is reached only if nothing is thrown.
    try {
        readAppDate(QStringLiteral("14/05/2001"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "'14/05/2001' is not a valid date");
    }
    // An ISO round trip. A well-formed but impossible day such as February 30 gives no value.
    EXPECT_EQ(fromIsoDate(toIsoDate(QDate(1959, 1, 10))), QDate(1959, 1, 10));
    EXPECT_FALSE(fromIsoDate(QStringLiteral("1959-02-30")).has_value());
    // Only four-digit years 0001 to 9999 with two-digit month and day: a
    // sign, a space or a short field is no ISO date.
    for (const char* text : {"-999-01-01", " 999-01-01", "+999-01-01", "2001- 5-14", "2001-5-14", "0000-01-01",
                             "12001-01-01", "2001-05-14 ", "2001-05-1x"})
        EXPECT_FALSE(fromIsoDate(QString::fromLatin1(text)).has_value()) << text;
    // Both extremes are accepted, paired with 0000 and 12001, which are refused above.
    EXPECT_EQ(fromIsoDate(QStringLiteral("0001-01-01")), QDate(1, 1, 1));
    EXPECT_EQ(fromIsoDate(QStringLiteral("9999-12-31")), QDate(9999, 12, 31));
}

TEST(Integers, ReadAsTypedOrNamed)
{
    // A leading space and either sign are accepted. Both ends of the int range read, and
    // -2147483647 - 1 spells the minimum because the literal 2147483648 does not fit an int.
    EXPECT_EQ(tryReadInteger(QStringLiteral("1999")), 1999);
    EXPECT_EQ(tryReadInteger(QStringLiteral(" -3")), -3);
    EXPECT_EQ(tryReadInteger(QStringLiteral("+7")), 7);
    EXPECT_EQ(tryReadInteger(QStringLiteral("2147483647")), 2147483647);
    EXPECT_EQ(tryReadInteger(QStringLiteral("-2147483648")), -2147483647 - 1);
    // Refused: empty or blank text, trailing junk or spaces, one past the maximum, a bare sign, a
    // decimal and hex.
    for (const char* bad : {"", " ", "12x", "1 ", "2147483648", "-", "1.5", "0x10"})
        EXPECT_FALSE(tryReadInteger(QString::fromLatin1(bad)).has_value()) << bad;
    try {
        readInteger(QString());
        FAIL();
    } catch (const Error& e) {
        // An empty QString is quoted as '' in the message.
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
}

TEST(SingleByteText, EveryByteIsOneCharacter)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(char(b));
    const QString text = fromBytes(all);
    ASSERT_EQ(text.size(), 256);
    // Byte 0xE9 becomes code point 0xE9: each byte maps to the character with the same code.
    EXPECT_EQ(text[0xE9].unicode(), 0xE9);
    // Any byte sequence survives the round trip. A character with no single byte is written as
    // '?'.
    EXPECT_EQ(toBytes(text), all);
    EXPECT_EQ(toBytes(QString::fromUtf8("\xe2\x82\xac")), std::string("?"));  // no byte for the euro sign
}

}  // namespace
