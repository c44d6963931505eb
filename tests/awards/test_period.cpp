/*
 * Checks how the award period turns dialog texts into a database selection: month texts become
 * month numbers, an award year becomes eight milestone years, and the dialog and sort choice pick
 * the ORDER BY key. The selection namespace then assembles these into FROM, WHERE and ORDER BY
 * lines. readPeriodSelection checks the location type before it parses the year. SelectionTest
 * runs the finished statement through openSelection on a test database and compares the names that
 * come back. That shows the milestone years, the month line, both sort orders and the quote
 * doubling in the location key.
 */
#include "awards/period.h"
#include "awardsdb.h"
#include "common/error.h"

#include <gtest/gtest.h>
#include <limits>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// Matching is exact and case-sensitive, with no trimming. A number written as text, such as "13",
// is not a month.
TEST(MonthNumber, MatchesTheThirteenTextsExactly)
{
    // Each row pairs a month text with the number MonthNumber must return. An empty expected
    // number marks a text that is not a month.
    const struct {
        const char* text;
        const char* number;
    } cases[] = {
        {"Whole Year", "0"}, {"January", "1"},    {"Febuary", "2"},  {"March", "3"},     {"April", "4"},
        {"May", "5"},        {"June", "6"},       {"July", "7"},     {"August", "8"},    {"September", "9"},
        {"October", "10"},   {"November", "11"},  {"December", "12"},
        // The month's own spelling is taken too; anything else is no month:
        // small letters, spaces, empty.
        {"February", "2"},   {"january", ""},     {"WHOLE YEAR", ""}, {" March", ""},    {"March ", ""},
        {"", ""},            {"13", ""},
    };
    // The text is streamed after each failure so the row that failed can be found.
    for (const auto& c : cases)
        EXPECT_EQ(MonthNumber(QString::fromLatin1(c.text)), QString::fromLatin1(c.number)) << c.text;
    // The list holds thirteen entries, with "Whole Year" at index 0 and each month at its own
    // number. Index 2 holds "Febuary", yet "February" above still maps to 2.
    EXPECT_EQ(monthTexts().size(), 13);
    EXPECT_EQ(monthTexts().at(2), QString("Febuary"));
}

// The list steps back in fives from award year minus 5 to award year minus 40. For 1999 that runs
// from 1994 down to 1959, which is eight years.
TEST(MilestoneYears, ListsTheEightYearsLatestFirst)
{
    // The int limits are included to show the arithmetic is exact. For example, min minus 5 prints
    // as -2147483653 rather than a wrapped positive value.
    const struct {
        int year;
        const char* list;
    } cases[] = {
        {1999, "1994,1989,1984,1979,1974,1969,1964,1959"},
        {3, "-2,-7,-12,-17,-22,-27,-32,-37"},
        {0, "-5,-10,-15,-20,-25,-30,-35,-40"},
        // The ends of the award year box: exact, never wrapped round.
        {std::numeric_limits<int>::min(),
         "-2147483653,-2147483658,-2147483663,-2147483668,-2147483673,-2147483678,-2147483683,-2147483688"},
        {std::numeric_limits<int>::max(),
         "2147483642,2147483637,2147483632,2147483627,2147483622,2147483617,2147483612,2147483607"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MilestoneYears(c.year), QString::fromLatin1(c.list)) << c.year;
}

// Only the years-of-service choice depends on the dialog. The award list sorts by the computed YY
// column and then by name, while the other dialogs sort by service date. Export gives no key at
// all.
TEST(SortKey, DependsOnTheDialog)
{
    const struct {
        PeriodDialog dialog;
        SortChoice sort;
        const char* key;
    } cases[] = {
        {PeriodDialog::AwardList, SortChoice::Name, "E.Name"},
        {PeriodDialog::AwardList, SortChoice::YearsOfService, "YY, E.Name"},
        {PeriodDialog::DepartmentList, SortChoice::Name, "E.Name"},
        {PeriodDialog::DepartmentList, SortChoice::YearsOfService, "E.AnvDate"},
        {PeriodDialog::MailMerge, SortChoice::Name, "E.Name"},
        {PeriodDialog::MailMerge, SortChoice::YearsOfService, "E.AnvDate"},
        {PeriodDialog::Export, SortChoice::Name, ""},
    };
    // Both enums are cast to int so a failing row can be printed.
    for (const auto& c : cases)
        EXPECT_EQ(SortKey(c.dialog, c.sort), QString::fromLatin1(c.key)) << int(c.dialog) << int(c.sort);
    // The wording of the missing-location message follows the dialog: Print for the award list and
    // Export for the mail merge.
    EXPECT_EQ(locationNotSelectedMessage(PeriodDialog::AwardList), QString("Location Type To Print Not Selected"));
    EXPECT_EQ(locationNotSelectedMessage(PeriodDialog::MailMerge), QString("Location Type To Export Not Selected"));
}

TEST(SelectionLines, WholeYearHasNoMonthLine)
{
    // Month number "0" adds no month line, so the year line is the last WHERE condition and
    // carries no trailing "And".
    EXPECT_EQ(selection::selectionLines("A", MilestoneYears(1999), MonthNumber("Whole Year"), "E.Name"),
              (QStringList{
                  R"(FROM "Employee.db" E, "Depart.db" D)",
                  "WHERE (E.LocationCode = D.LocationCode) And",
                  R"((D.LocationType = "A") And)",
                  "(Extract(YEAR FROM E.AnvDate) IN (1994,1989,1984,1979,1974,1969,1964,1959))",
                  "ORDER BY E.Name",
              }));
}

TEST(SelectionLines, AMonthOrAnUnknownTextAddsTheMonthLine)
{
    // The selection is built from a month plus the date sort key.
    const QStringList febuary = selection::selectionLines("A", MilestoneYears(1999), MonthNumber("Febuary"), "E.AnvDate");
    // mid(3) skips the FROM, WHERE and location lines. When a month line follows, the year line
    // gets " And" appended and the month line closes the WHERE clause.
    EXPECT_EQ(febuary.mid(3), (QStringList{
                                  "(Extract(YEAR FROM E.AnvDate) IN (1994,1989,1984,1979,1974,1969,1964,1959)) And",
                                  "(Extract(MONTH FROM E.AnvDate) = 2)",
                                  "ORDER BY E.AnvDate",
                              }));
    // An unknown text gives an empty month number, and selectionLines still builds its line. The
    // refusal of such texts happens in readPeriodSelection, as SelectionTest shows.
    const QStringList unknown = selection::selectionLines("A", MilestoneYears(1999), MonthNumber("january"), "E.Name");
    // Index 4 is the month line, which here has nothing after "=".
    EXPECT_EQ(unknown.at(4), QString("(Extract(MONTH FROM E.AnvDate) = )"));
}

TEST(SelectionLines, LocationKeyQuoteIsDoubledAndExportHasNoOrder)
{
    // Each double quote inside the key is doubled, so the whole key stays one string literal in
    // the comparison.
    EXPECT_EQ(selection::locationTypeLine(R"(North "Campus")"), QString(R"((D.LocationType = "North ""Campus""") And)"));
    // An empty sort key, as used by export, must leave out the ORDER BY line entirely.
    const QStringList lines = selection::selectionLines("A", MilestoneYears(1999), "0", QString());
    EXPECT_FALSE(lines.last().startsWith("ORDER BY")) << lines.last().toStdString();
    // periodLines takes the field, the year list, the month number and a suffix. The suffix is
    // appended to the last line only, which is why ")" ends the month line here.
    EXPECT_EQ(selection::periodLines("AnvDate", "1994", "3", ")"),
              (QStringList{"(Extract(YEAR FROM AnvDate) IN (1994)) And", "(Extract(MONTH FROM AnvDate) = 3))"}));
}

TEST(AwardPeriod, CaptionAndYearAreTheBoxTexts)
{
    // The caption is the month text and the year text joined by a space, exactly as typed in the
    // boxes.
    AwardPeriod p = period("Febuary", "1999", "A");
    EXPECT_EQ(PeriodCaption(p), QString("Febuary 1999"));
    EXPECT_EQ(p.awardYear(), 1999);
    EXPECT_EQ(p.monthNumber(), QString("2"));
    // The bad texts cover empty input, letters, inner spaces, decimals, a value past the int
    // range, and a lone sign. Each must throw Error quoting the text.
    for (const char* bad : {"", "abc", "19 99", "1999.0", "99999999999", "-"}) {
        p.awardYearText = QString::fromLatin1(bad);
        try {
            p.awardYear();
            // This line is reached only if awardYear returned instead of throwing.
            ADD_FAILURE() << "no error for '" << bad << "'";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
}

// The location check runs first. A missing location type is reported even when the year text would
// also fail.
TEST(ReadPeriodSelection, ChecksTheLocationTypeBeforeTheYear)
{
    // The year here is deliberately invalid, so only the order of the checks decides which error
    // appears.
    AwardPeriod p = period("Whole Year", "not a year", "A");
    // reset leaves the optional empty, which counts as no choice made.
    p.locationType.reset();
    try {
        readPeriodSelection(p, PeriodDialog::MailMerge);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Location Type To Export Not Selected");
    }
    p.locationType = QString();  // an empty key is a choice, not the lack of one
    // With a location type present, the bad year is now the first failure.
    EXPECT_THROW(readPeriodSelection(p, PeriodDialog::MailMerge), Error);  // now the year fails
    p.awardYearText = "2000";
    // The year 2000 gives milestone years 1995 down to 1960. With the default Name sort, the award
    // list key is E.Name.
    const PeriodSelection v = readPeriodSelection(p, PeriodDialog::AwardList);
    EXPECT_EQ(v.milestoneYears, QString("1995,1990,1985,1980,1975,1970,1965,1960"));
    EXPECT_EQ(v.sortKey, QString("E.Name"));
}

// The selection run on the database.
class SelectionTest : public ::testing::Test {
protected:
    // Departments D1 and D2 belong to type A, D3 to type B, and D4 to the type whose key contains
    // a quote. Employees in any other department drop out of the join.
    void SetUp() override
    {
        db.locationType("A", "Alpha");
        db.locationType("B", "Beta");
        db.locationType(R"(Q"uote)", "Quoted");
        db.department("D1", "A");
        db.department("D2", "A");
        db.department("D3", "B");
        db.department("D4", R"(Q"uote)");
    }

    // readPeriodSelection runs before openSelection. When the period is refused, the exception
    // leaves the query untouched.
    QStringList select(const AwardPeriod& p, PeriodDialog dialog = PeriodDialog::MailMerge)
    {
        openSelection(db.dm->EmployeeQuery, "Select E.*, D.*", readPeriodSelection(p, dialog));
        QStringList names;
        // The Name column is collected in query order, so each result also reflects the ORDER BY.
        for (Query& q = db.dm->EmployeeQuery; !q.eof(); q.next())
            names << q.text(u"Name");
        return names;
    }

    AwardsDb db;
};

// Service dates are placed 3 to 45 years before 1999. Only the eight multiples of five from 5 to
// 40 are milestone years.
TEST_F(SelectionTest, SelectsExactlyTheMilestoneYears)
{
    // Service dates 3 to 45 years before the award year 1999, in both departments of A.
    for (int years : {3, 5, 10, 15, 20, 25, 30, 35, 40, 45, 41, 4})
        db.employee(QStringLiteral("Y%1").arg(years, 2, 10, QChar('0')), QDate(1999 - years, 7, 1),
                    years % 2 ? "D1" : "D2");
    db.employee("NoDate", QDate(), "D1");
    db.employee("OtherType", QDate(1979, 7, 1), "D3");
    db.employee("NoDepartment", QDate(1979, 7, 1), "D9");
    // Y03, Y04, Y41 and Y45 fall outside the milestone years. The employee without a date, the
    // type B employee and the employee in an unknown department drop out too.
    EXPECT_EQ(select(period("Whole Year", "1999", "A")).join(u' '), QString("Y05 Y10 Y15 Y20 Y25 Y30 Y35 Y40"));
    EXPECT_EQ(select(period("Whole Year", "1999", "B")).join(u' '), QString("OtherType"));
    // For 1994 the milestone years run from 1989 to 1954. That is 10 to 45 years before 1999, so
    // Y45 is now in and Y05 is out.
    EXPECT_EQ(select(period("Whole Year", "1994", "A")).join(u' '), QString("Y10 Y15 Y20 Y25 Y30 Y35 Y40 Y45"));
    // Award year 3 gives only negative years, which no date matches. The statement still runs and
    // returns no rows.
    EXPECT_EQ(select(period("Whole Year", "3", "A")), QStringList());  // still built and run
}

// March80 fails the year test, not the month test, since 1999 minus 1980 is 19.
TEST_F(SelectionTest, MonthLineKeepsOnlyThatMonth)
{
    db.employee("March79", QDate(1979, 3, 15), "D1");
    db.employee("March80", QDate(1980, 3, 15), "D1");  // not a milestone year
    db.employee("June79", QDate(1979, 6, 1), "D1");
    db.employee("Febuary89", QDate(1989, 2, 28), "D2");
    db.employee("December94", QDate(1994, 12, 31), "D1");
    const struct {
        const char* month;
        const char* names;
    } cases[] = {
        {"Whole Year", "December94 Febuary89 June79 March79"},
        {"March", "March79"},
        {"Febuary", "Febuary89"},
        {"December", "December94"},
        {"January", ""},
    };
    // The default sort is by name, which fixes the order in the Whole Year row.
    for (const auto& c : cases)
        EXPECT_EQ(select(period(c.month, "1999", "A")).join(u' '), QString::fromLatin1(c.names)) << c.month;
}

// A month text outside the list used to reach the engine as an empty month
// comparison and come back as its "syntax error"; it is refused first, with
// the valid choices named.
TEST_F(SelectionTest, UnknownMonthTextIsRefusedBeforeAnyStatement)
{
    db.employee("March79", QDate(1979, 3, 15), "D1");
    db.employee("Feb79", QDate(1979, 2, 15), "D1");
    for (const char* month : {"Februar", "january", "", " March"}) {
        // The query is closed and cleared before each try, so the checks below see only what this
        // attempt did.
        db.dm->EmployeeQuery.close();
        db.dm->EmployeeQuery.clear();
        try {
            select(period(QString::fromLatin1(month), "1999", "A"));
            ADD_FAILURE() << "statement accepted for " << month;
        } catch (const Error& e) {
            // The message quotes the rejected text exactly and names the valid choices in calendar
            // order.
            EXPECT_EQ(std::string(e.what()), "\"" + std::string(month)
                                                 + "\" is not a month. Choose Whole Year, January, February, March, "
                                                   "April, May, June, July, August, September, October, November or "
                                                   "December.");
            EXPECT_EQ(e.title(), "Error");
        }
        // Both checks show the refusal happened before a statement was built or opened.
        EXPECT_FALSE(db.dm->EmployeeQuery.isOpen());
        EXPECT_TRUE(db.dm->EmployeeQuery.text().isEmpty());   // nothing was built, nothing ran
    }
    // Both spellings of the second month select it.
    for (const char* month : {"Febuary", "February"})
        EXPECT_EQ(select(period(QString::fromLatin1(month), "1999", "A")).join(u' '), QString("Feb79")) << month;
}

// Two employees share 1959, so the two year-based orders differ only in how they break that tie.
TEST_F(SelectionTest, BothSortOrders)
{
    db.employee("Baker", QDate(1959, 5, 1), "D1");
    db.employee("Adams", QDate(1994, 1, 1), "D1");
    db.employee("Carter", QDate(1959, 2, 1), "D2");
    db.employee("Davis", QDate(1979, 3, 1), "D1");
    // With the mail-merge default dialog, the Name sort returns the names alphabetically.
    EXPECT_EQ(select(period("Whole Year", "1999", "A", SortChoice::Name)).join(u' '),
              QString("Adams Baker Carter Davis"));
    // Earliest service date first, in the mail merge and the department list.
    EXPECT_EQ(select(period("Whole Year", "1999", "A", SortChoice::YearsOfService)).join(u' '),
              QString("Carter Baker Davis Adams"));
    // The award list sorts by year, then name, with its own select line naming YY.
    openSelection(db.dm->EmployeeQuery,
                  "Select  E.Name, E.EmployeeID, E.CampusMail, E.AnvDate, Extract(YEAR from E.Anvdate) As YY, "
                  "E.LocationCode, E.Supervisor, E.SupervisorMail",
                  readPeriodSelection(period("Whole Year", "1999", "A", SortChoice::YearsOfService),
                                      PeriodDialog::AwardList));
    // The award-list order is YY and then name. The two 1959 employees come by name, then 1979,
    // then 1994.
    QStringList names;
    for (Query& q = db.dm->EmployeeQuery; !q.eof(); q.next())
        names << q.text(u"Name");
    EXPECT_EQ(names.join(u' '), QString("Baker Carter Davis Adams"));
}

// The quoted key matches only D4, because its doubled quotes compare equal to the stored key.
TEST_F(SelectionTest, LocationKeyWithAQuoteSelectsItsOwnDepartmentsOnly)
{
    db.employee("Quoted", QDate(1979, 3, 15), "D4");
    db.employee("Alpha", QDate(1979, 3, 15), "D1");
    EXPECT_EQ(select(period("Whole Year", "1999", R"(Q"uote)")).join(u' '), QString("Quoted"));
    // A key written to break out of its literal matches nothing.
    EXPECT_EQ(select(period("Whole Year", "1999", R"(A") Or ("1" = "1)")), QStringList());
}

}  // namespace
