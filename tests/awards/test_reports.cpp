// The award list and the department list on the recording device: bands per
// page, what every page starts with, the empty selection, the contents and
// places of an employee's block, both sort orders, the title lines, the hooks'
// lookups, and the request's errors. Texts measure with FixedTextMetrics
// (a character half an em wide, a line 1.15 em high).

#include "awards/awardreports.h"
#include "awards/reportprint.h"
#include "awardsdb.h"
#include "report/reportoutput.h"
#include "report/textmetrics.h"
#include "support/errorof.h"

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

using Kind = RecordedOp::Kind;

// Band kinds are told apart by the exact height of their fill. Each page's count is the number of
// fills with that height.
std::vector<int> bandsPerPage(const RecordingDevice& d, double height)
{
    std::vector<int> counts;
    for (const RecordedPage& p : d.pages) {
        int n = 0;
        for (const RecordedOp& op : p.ops)
            n += op.kind == Kind::Fill && op.box.height() == height;
        counts.push_back(n);
    }
    return counts;
}

// The texts of every page that are among `wanted`, in order.
QStringList only(const RecordingDevice& d, const QStringList& wanted)
{
    QStringList out;
    for (const RecordedPage& p : d.pages)
        for (const QString& t : p.texts())
            if (wanted.contains(t))
                out << t;
    return out;
}

// The period as a dialog reads it, with the location type's description.
AwardPeriod shown(const QString& month, const QString& year, const QString& location,
                  SortChoice sort = SortChoice::Name)
{
    // A location of "A" gets the first description, and any other location gets the second.
    AwardPeriod p = period(month, year, location, sort);
    p.locationDescription = location == u"A" ? QStringLiteral("Alpha Campus") : QStringLiteral("Beta Campus");
    return p;
}

class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.locationType("A", "Alpha Campus");
        db.locationType("B", "Beta Campus");
        db.department("ACCT", "A", "Accounting", "ACCT");
        db.department("HR", "A", "Human Resources", "HR");
        db.department("FAR", "B", "Far Away", "FAR");
    }

    // `n` employees of location type A reaching a milestone in 1999.
    void manyEmployees(int n)
    {
        // Dates cycle through the eight milestone years of 1999 and through the months, and
        // departments alternate. The zero-padded names keep name order equal to creation order.
        const int years[] = {1994, 1989, 1984, 1979, 1974, 1969, 1964, 1959};
        for (int i = 0; i < n; ++i)
            db.employee(QStringLiteral("E%1").arg(i, 4, 10, QChar(u'0')), QDate(years[i % 8], 1 + i % 12, 1),
                        i % 2 ? "ACCT" : "HR");
    }

    AwardsDb db;
    TAwardReport award{*db.dm};
    TListReport list{*db.dm};
    RecordingOutput out;
};

TEST_F(ReportsTest, AwardListHoldsSevenBlocksOnPageOneAndEightOnEveryLaterPage)
{
    manyEmployees(30);
    const PrintRunResult r = runAwardListPrint(shown("Whole Year", "1999", "A"), award, *db.dm, out);
    EXPECT_EQ(r.records, 30);
    // Thirty blocks give 7, 8 and 8 on the first three pages, which is 23, leaving 7 for page 4.
    EXPECT_EQ(bandsPerPage(out.device, 296), (std::vector<int>{7, 8, 8, 7}));
    // The title band once, at the top of page 1.
    EXPECT_EQ(bandsPerPage(out.device, 278), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(out.device.pages[0].texts().mid(0, 3), (QStringList{"Orvanta List", "Whole Year 1999", "Alpha Campus"}));
    EXPECT_EQ(out.device.pages[1].find("Orvanta List").size(), 0u);
    // Letter paper, portrait, the default printer.
    EXPECT_EQ(out.device.setup.paperWidth, 2159);
    EXPECT_EQ(out.device.setup.paperLength, 2794);
    EXPECT_EQ(out.device.setup.copies, 1);
    EXPECT_TRUE(out.device.setup.printerName.isEmpty());
}

TEST_F(ReportsTest, DepartmentListHoldsFortyNineLinesUnderItsHeadersOnEveryPage)
{
    manyEmployees(100);
    runDepartmentListPrint(shown("Whole Year", "1999", "A"), list, *db.dm, out);
    // The hundred lines fill two pages of 49, leaving 2 for the third page.
    EXPECT_EQ(bandsPerPage(out.device, 42), (std::vector<int>{49, 49, 2}));
    for (const RecordedPage& p : out.device.pages) {
        EXPECT_EQ(p.texts().mid(0, 8), (QStringList{"Orvanta", "Whole Year 1999", "Alpha Campus", "Department List",
                                                    "Name", "Department", "Service Date", "Service Years"}))
            << p.number;
        EXPECT_EQ(p.count(Kind::Rect), 1) << p.number;  // the red bar
        EXPECT_EQ(p.count(Kind::Line), 1) << p.number;  // under the headings
    }
}

TEST_F(ReportsTest, AnEmptySelectionPrintsOnePageWithTheHooksTexts)
{
    const QStringList hooks{"Department Code Not Found", "Could Not Read Service Date"};
    runAwardListPrint(shown("Whole Year", "1999", "B"), award, *db.dm, out);
    ASSERT_EQ(out.device.pages.size(), 1u);
    // With no record, the block's labels still print once, and the hook texts show their
    // null-field messages. The two lists place these texts in different orders.
    EXPECT_EQ(out.device.pages[0].texts(),
              (QStringList{"Orvanta List", "Whole Year 1999", "Beta Campus", "Supervisor:", "Service Date:",
                           "Service Years:", "Could Not Read Service Date", "Department Code Not Found"}));

    runDepartmentListPrint(shown("Whole Year", "1999", "B"), list, *db.dm, out);
    ASSERT_EQ(out.device.pages.size(), 1u);
    EXPECT_EQ(out.device.pages[0].texts(), (QStringList{"Orvanta", "Whole Year 1999", "Beta Campus",
                                                        "Department List", "Department Code Not Found",
                                                        "Could Not Read Service Date"}));
    EXPECT_EQ(out.device.pages[0].count(Kind::Line), 0);  // no column header
}

TEST_F(ReportsTest, AnEmployeesBlockAtItsDesignedPlaces)
{
    db.employee({"1001", "Smith, Jane", QDate(1979, 3, 15), "ACCT", "MS 101", "Alvarez, Rosa", "MS 100", "", "F"});
    runAwardListPrint(shown("Whole Year", "1999", "A"), award, *db.dm, out);
    ASSERT_EQ(out.device.pages.size(), 1u);
    const RecordedPage& p = out.device.pages[0];
    // The detail band starts below the title band: 127 + 278.
    const double x = 127, y = 405;
    const struct {
        const char* text;
        double left, top;
        bool bold;
    } expected[] = {
        {"Smith, Jane", 0, 0, false},          {"1001", 0, 42.3, false},
        {"Accounting (ACCT)", 0, 90.0, false}, {"MS 101", 0, 134.9, false},
        {"Service Date:", 0, 179.9, true},     {"03/15/1979", 275.2, 179.9, false},
        {"Service Years:", 0, 224.9, true},    {"20", 275.2, 224.9, false},
        {"Supervisor:", 1079.5, 0, false},     {"Alvarez, Rosa", 1270.0, 0, false},
        {"MS 100", 1270.0, 42.3, false},
    };
    for (const auto& e : expected) {
        const auto found = p.find(e.text);
        ASSERT_EQ(found.size(), 1u) << e.text;
        EXPECT_EQ(found[0]->at, QPointF(x + e.left, y + e.top)) << e.text;
        EXPECT_EQ(found[0]->font.name, QString("Times New Roman")) << e.text;
        EXPECT_EQ(found[0]->font.size, 12) << e.text;
        EXPECT_EQ(found[0]->font.bold, e.bold) << e.text;
    }
    // The line under the supervisor block, halfway down its 2.6.
    std::vector<QRectF> lines;
    for (const RecordedOp& op : p.ops)
        if (op.kind == Kind::Line)
            lines.push_back(op.box);
    ASSERT_EQ(lines.size(), 1u);
    // The line is horizontal: both ends share y, which is 254.0 plus half of 2.6.
    EXPECT_EQ(lines[0], QRectF(QPointF(x + 1076.9, y + 254.0 + 1.3), QPointF(x + 1076.9 + 828.1, y + 254.0 + 1.3)));
    // The title: "Orvanta List" in Arial 24 centred on the page, the red bar.
    const RecordedOp* title = p.find("Orvanta List").at(0);
    EXPECT_EQ(title->font.name, QString("Arial"));
    EXPECT_EQ(title->font.size, 24);
    const double width = FixedTextMetrics().textWidth(title->font, u"Orvanta List");
    // The title is centred across the 1902.4-wide band, measured with the same fixed metrics the
    // report uses.
    EXPECT_DOUBLE_EQ(title->at.x(), x + (1902.4 - width) / 2);
    const RecordedOp* period = p.find("Whole Year 1999").at(0);
    EXPECT_EQ(period->font.size, 20);
    EXPECT_EQ(period->at.y(), 127 + 84.7);
    for (const RecordedOp& op : p.ops)
        if (op.kind == Kind::Rect)
            EXPECT_EQ(op.box, QRectF(x, 127 + 254.0, 1905.0, 31.75));
}

TEST_F(ReportsTest, ADepartmentListLineAtItsDesignedPlaces)
{
    db.employee({"1001", "Smith, Jane", QDate(1979, 3, 15), "ACCT", "", "", "", "", ""});
    runDepartmentListPrint(shown("Whole Year", "1999", "A"), list, *db.dm, out);
    const RecordedPage& p = out.device.pages.at(0);
    // Lines start after the 384-high page header and a 64-high column header. That is why the
    // headings sit at -64.
    const double x = 127, y = 127 + 384 + 64;
    const struct {
        const char* text;
        double left, top;
    } expected[] = {
        {"Smith, Jane", 0, 0}, {"Accounting (ACCT)", 550.3, 0}, {"03/15/1979", 1222.4, 0}, {"20", 1497.5, 0},
        {"Name", 0, -64},      {"Service Years", 1500.2, -64},
    };
    for (const auto& e : expected) {
        const auto found = p.find(e.text);
        ASSERT_EQ(found.size(), 1u) << e.text;
        EXPECT_EQ(found[0]->at, QPointF(x + e.left, y + e.top)) << e.text;
        EXPECT_EQ(found[0]->font, (ReportFont{"Arial", 10, false, false, false, false, Qt::black})) << e.text;
    }
}

TEST_F(ReportsTest, BothSortOrdersByYearsOfService)
{
    db.employee({"1", "Aaron, Young", QDate(1994, 5, 1), "ACCT", "", "", "", "", ""});
    db.employee({"2", "Late, Bob", QDate(1959, 12, 1), "ACCT", "", "", "", "", ""});
    db.employee({"3", "Early, Cy", QDate(1959, 1, 10), "HR", "", "", "", "", ""});
    db.employee({"4", "Mid, Dee", QDate(1964, 2, 2), "ACCT", "", "", "", "", ""});
    db.employee({"5", "Able, Eve", QDate(1959, 6, 6), "HR", "", "", "", "", ""});
    const QStringList names{"Aaron, Young", "Late, Bob", "Early, Cy", "Mid, Dee", "Able, Eve"};

    runAwardListPrint(shown("Whole Year", "1999", "A"), award, *db.dm, out);
    EXPECT_EQ(only(out.device, names),
              (QStringList{"Aaron, Young", "Able, Eve", "Early, Cy", "Late, Bob", "Mid, Dee"}));
    // Award list: YY, E.Name: the longest-serving first, then by name.
    runAwardListPrint(shown("Whole Year", "1999", "A", SortChoice::YearsOfService), award, *db.dm, out);
    // The three 1959 employees come first, ordered by name, then 1964, then 1994.
    EXPECT_EQ(only(out.device, names),
              (QStringList{"Able, Eve", "Early, Cy", "Late, Bob", "Mid, Dee", "Aaron, Young"}));
    // Department list: E.AnvDate, the earliest service date first.
    runDepartmentListPrint(shown("Whole Year", "1999", "A", SortChoice::YearsOfService), list, *db.dm, out);
    // The service date alone orders the three 1959 employees: January, then June, then December.
    EXPECT_EQ(only(out.device, names),
              (QStringList{"Early, Cy", "Able, Eve", "Late, Bob", "Mid, Dee", "Aaron, Young"}));
    // Years of service by the award year.
    EXPECT_EQ(only(out.device, {"40", "35", "5"}), (QStringList{"40", "40", "40", "35", "5"}));
}

TEST_F(ReportsTest, TheTitleLinesAndTheDepartmentOfEveryBlock)
{
    // These departments lack a description, a short code, or both. This shows how a block's
    // department text is assembled in each case.
    db.department("NOSHORT", "A", "Shipping", "");
    db.department("NODESC", "A", "", "DSC");
    db.department("BARE", "A", "", "");
    db.employee("Ann", QDate(1979, 2, 1), "ACCT");
    db.employee("Bob", QDate(1979, 2, 2), "HR");
    db.employee("Cy", QDate(1979, 2, 3), "ACCT");
    db.employee("Dee", QDate(1979, 2, 4), "NOSHORT");
    db.employee("Eve", QDate(1979, 2, 5), "NODESC");
    db.employee("Fay", QDate(1979, 2, 6), "BARE");
    db.employee("March", QDate(1979, 3, 1), "ACCT");
    // Each block looks its own department up.
    const QStringList departments{"Accounting (ACCT)", "Human Resources (HR)", "Shipping", "(DSC)", "(BARE)"};
    runAwardListPrint(shown("Febuary", "1999", "A"), award, *db.dm, out);
    EXPECT_EQ(out.device.pages[0].texts().mid(0, 3), (QStringList{"Orvanta List", "Febuary 1999", "Alpha Campus"}));
    // In February only the six 1979-02 employees are printed, in name order. A department with
    // neither text shows its location code in parentheses.
    EXPECT_EQ(only(out.device, departments),
              (QStringList{"Accounting (ACCT)", "Human Resources (HR)", "Accounting (ACCT)", "Shipping", "(DSC)",
                           "(BARE)"}));
    EXPECT_EQ(award.AwardYear, 1999);
    EXPECT_EQ(award.MonthandYear->Caption, QString("Febuary 1999"));
    EXPECT_EQ(award.LocationType->Caption, QString("Alpha Campus"));
    // DepartmentQuery stays on the last department looked up.
    EXPECT_EQ(db.dm->DepartmentQuery.text(u"LocationCode"), QString("BARE"));

    runDepartmentListPrint(shown("Whole Year", "2004", "A"), list, *db.dm, out);
    EXPECT_EQ(out.device.pages[0].texts().mid(0, 2), (QStringList{"Orvanta", "Whole Year 2004"}));
    // Seven employees are selected here, because March 1979 counts when the whole year is chosen.
    EXPECT_EQ(only(out.device, {"25"}).size(), 7);  // 2004 - 1979 for each of the seven
}

TEST_F(ReportsTest, HookTextsOfTheCurrentEmployee)
{
    db.employee("Jane", QDate(1979, 3, 15), "ACCT");
    db.employee("NoDate", QDate(), "ACCT");
    db.employee("Lost", QDate(1979, 3, 15), "GONE");  // no such department
    // q reads the rows for YearsOfServiceText, while DepartmentText reads EmployeeQuery. Both run
    // the same statement and are stepped together.
    Query q(db.dm->MasterDatabase);
    q.add(R"(Select * from "Employee.db" ORDER BY Name)");
    q.open();
    const struct {
        const char* name;
        int awardYear;
        const char* years;
        const char* department;
    } cases[] = {
        {"Jane", 1999, "20", "Accounting (ACCT)"},
        {"Lost", 1970, "-9", "Department Code Not Found"},
        {"NoDate", 1999, "Could Not Read Service Date", "Accounting (ACCT)"},
    };
    // The department text reads EmployeeQuery; point it at the same rows.
    Query& e = db.dm->EmployeeQuery;
    e.close();
    e.clear();
    e.add(R"(Select * from "Employee.db" ORDER BY Name)");
    e.open();
    for (const auto& c : cases) {
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.text(u"Name"), QString(c.name));
        EXPECT_EQ(YearsOfServiceText(q, c.awardYear), QString(c.years)) << c.name;
        EXPECT_EQ(DepartmentText(*db.dm), QString(c.department)) << c.name;
        q.next();
        e.next();
    }
    // After the last record, and on a closed query, the fields read as null.
    EXPECT_EQ(YearsOfServiceText(q, 1999), QString("Could Not Read Service Date"));
    EXPECT_EQ(DepartmentText(*db.dm), QString("Department Code Not Found"));
    e.close();
    EXPECT_EQ(DepartmentText(*db.dm), QString("Department Code Not Found"));
}

TEST_F(ReportsTest, TooLongTextsKeepTheWordsOfTheirFirstLine)
{
    // At 10 pt a character is 17.64 wide: 29 fit the name column (526.5).
    db.employee("Alexandrina Konstantinopoulou-Wetherington", QDate(1979, 3, 15), "ACCT");
    db.department("LONG", "A", "Department of Environmental and Occupational Health Sciences", "DEOHS");
    db.employee("Short", QDate(1979, 3, 15), "LONG");
    runDepartmentListPrint(shown("Whole Year", "1999", "A"), list, *db.dm, out);
    // The first eight texts are the page header and the column headings.
    const QStringList texts = out.device.pages.at(0).texts().mid(8);
    EXPECT_EQ(texts, (QStringList{"Alexandrina", "03/15/1979", "Accounting (ACCT)", "20", "Short", "03/15/1979",
                                  "Department of Environmental and", "20"}));
}

TEST_F(ReportsTest, TheRequestStopsAtItsErrors)
{
    db.employee("Jane", QDate(1979, 3, 15), "ACCT");
    // These values act as sentinels. They stay unchanged after each refused request, which shows
    // that validation runs before the report is set up.
    award.MonthandYear->Caption = "before";
    award.AwardYear = 7;
    AwardPeriod none = shown("Whole Year", "1999", "A");
    none.locationType.reset();
    EXPECT_EQ(errorOf([&] { runAwardListPrint(none, award, *db.dm, out); }), "Location Type To Print Not Selected");
    EXPECT_EQ(errorOf([&] { runDepartmentListPrint(none, list, *db.dm, out); }),
              "Location Type To Print Not Selected");
    EXPECT_EQ(errorOf([&] { runAwardListPrint(shown("Whole Year", "", "A"), award, *db.dm, out); }),
              "'' is not a valid integer value");
    EXPECT_EQ(award.MonthandYear->Caption, QString("before"));
    EXPECT_EQ(award.AwardYear, 7);
    // A month outside the list is refused before anything is set or run.
    const std::string rejected =
        errorOf([&] { runAwardListPrint(shown("january", "1999", "A"), award, *db.dm, out); });
    EXPECT_EQ(rejected.rfind("\"january\" is not a month", 0), 0u) << rejected;
    EXPECT_EQ(award.MonthandYear->Caption, QString("before"));
    EXPECT_EQ(out.prints, 0);

    // The statement of each list.
    runAwardListPrint(shown("Febuary", "1999", "A", SortChoice::YearsOfService), award, *db.dm, out);
    // The award list uses its own select line, which computes YY for the sort. Each generated line
    // is joined with a newline.
    EXPECT_EQ(db.dm->EmployeeQuery.text(),
              QString("Select  E.Name, E.EmployeeID, E.CampusMail, E.AnvDate, Extract(YEAR from E.Anvdate) As YY, "
                      "E.LocationCode, E.Supervisor, E.SupervisorMail\n"
                      "FROM \"Employee.db\" E, \"Depart.db\" D\n"
                      "WHERE (E.LocationCode = D.LocationCode) And\n"
                      "(D.LocationType = \"A\") And\n"
                      "(Extract(YEAR FROM E.AnvDate) IN (1994,1989,1984,1979,1974,1969,1964,1959)) And\n"
                      "(Extract(MONTH FROM E.AnvDate) = 2)\n"
                      "ORDER BY YY, E.Name"));
    runDepartmentListPrint(shown("Whole Year", "1999", "A", SortChoice::YearsOfService), list, *db.dm, out);
    EXPECT_EQ(db.dm->EmployeeQuery.text(),
              QString("Select * \n"
                      "FROM \"Employee.db\" E, \"Depart.db\" D\n"
                      "WHERE (E.LocationCode = D.LocationCode) And\n"
                      "(D.LocationType = \"A\") And\n"
                      "(Extract(YEAR FROM E.AnvDate) IN (1994,1989,1984,1979,1974,1969,1964,1959))\n"
                      "ORDER BY E.AnvDate"));
    // An unknown location type yields no description rather than an empty string.
    EXPECT_EQ(locationTypeDescription(*db.dm, "B"), std::optional<QString>("Beta Campus"));
    EXPECT_EQ(locationTypeDescription(*db.dm, "Z"), std::nullopt);
}

}  // namespace
