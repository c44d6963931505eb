// The year at a glance and the explanation of a selection, on a small
// organisation counted by hand.
#include "awards/addressexport.h"
#include "awards/explain.h"
#include "awards/glance.h"
#include "awards/mailmerge.h"
#include "awardsdb.h"
#include "support/errorof.h"

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// Type B is added before A, yet the rows come out sorted by description. Of the departments, ACCT
// is Campus, WARD is Hospital and LOST has no type. Gus's "GONE" is never added.
class GlanceTest : public ::testing::Test, public AwardsDb {
protected:
    void SetUp() override
    {
        locationType("B", "Hospital");
        locationType("A", "Campus");
        locationType("C", "Clinic");            // no employees
        department("ACCT", "A", "Accounting");
        department("WARD", "B", "Ward 7");
        department("LOST", "", "No type");       // belongs to no location type

        // Award year 2026: milestones 2021, 2016, ..., 1986.
        employee("Ann", QDate(2021, 3, 1), "ACCT");     // 5 years, campus
        employee("Bob", QDate(2021, 7, 1), "ACCT");     // 5 years, campus
        employee("Cid", QDate(2001, 2, 1), "ACCT");     // 25 years, campus
        employee("Dee", QDate(2001, 2, 2), "WARD");     // 25 years, hospital
        employee("Eve", QDate(2000, 2, 2), "ACCT");     // 26 years: no milestone
        employee("Fay", QDate(1986, 1, 1), "LOST");     // 40 years, no location type
        employee("Gus", QDate(2016, 1, 1), "GONE");     // 10 years, department not listed
        employee("Hal", QDate(), "ACCT");               // no service date

        // Ann: chosen, entered, received and sent; Bob: chosen only; Cid: none.
        sql(R"(Insert into "EmpAward.db" (EmployeeID, AwardCode, DateEntered, AwardRec, AwardSent)
               values ("Ann", "PIN", "01/05/2026", "yes", "yes"))");
        awardRecord("Bob", "PIN");
        // An empty award code counts as not chosen, so Cid adds nothing to the chosen count at 25
        // years.
        awardRecord("Cid", "");
    }

    // Finds the milestone's index in milestones() and returns that entry of byMilestone. Callers
    // must pass a value from that list.
    static const MilestoneCounts& at(const GlanceRow& row, int years)
    {
        const auto& m = milestones();
        return row.byMilestone[size_t(std::find(m.begin(), m.end(), years) - m.begin())];
    }
};

TEST_F(GlanceTest, CountsEachLocationTypeAndMilestoneAsCountedByHand)
{
    // The result holds A, B and C ordered by description, plus a last row with an empty type for
    // employees of no location type.
    const YearAtAGlance g = yearAtAGlance(*dm, 2026);
    ASSERT_EQ(g.rows.size(), 4u);
    // Every location type by its description, then the employees of none.
    EXPECT_EQ(g.rows[0].description, QString("Campus"));
    EXPECT_EQ(g.rows[1].description, QString("Clinic"));
    EXPECT_EQ(g.rows[2].description, QString("Hospital"));
    EXPECT_TRUE(g.rows[3].locationType.isEmpty());

    const GlanceRow& campus = g.rows[0];
    EXPECT_EQ(at(campus, 5).employees, 2);
    EXPECT_EQ(at(campus, 5).chosen, 2);
    EXPECT_EQ(at(campus, 5).entered, 1);
    EXPECT_EQ(at(campus, 5).received, 1);
    EXPECT_EQ(at(campus, 5).sent, 1);
    // Ann and Bob leave one open at 5 years; the total's open count is 2, since Cid is counted but
    // has nothing sent.
    EXPECT_EQ(at(campus, 5).open(), 1);
    EXPECT_EQ(at(campus, 25).employees, 1);
    EXPECT_EQ(at(campus, 25).chosen, 0);
    EXPECT_EQ(at(campus, 10).employees, 0);
    EXPECT_EQ(campus.total.employees, 3);   // Eve (26 years) and Hal (no date) are not counted
    EXPECT_EQ(campus.total.open(), 2);

    // Clinic has no employees but still gets its row.
    EXPECT_EQ(g.rows[1].total.employees, 0);
    EXPECT_EQ(at(g.rows[2], 25).employees, 1);
    // Fay's department has no type, Gus's is not listed: no request selects them.
    EXPECT_EQ(at(g.rows[3], 40).employees, 1);
    EXPECT_EQ(at(g.rows[3], 10).employees, 1);

    // One location type alone, as orvanta-cli status --location asks.
    const YearAtAGlance hospital = yearAtAGlance(*dm, 2026, QStringLiteral("B"));
    // Passing a type code limits the result to that one row.
    ASSERT_EQ(hospital.rows.size(), 1u);
    EXPECT_EQ(hospital.rows[0].total.employees, 1);
}

TEST_F(GlanceTest, TheCountsAreWhatTheSelectionSelects)
{
    const YearAtAGlance g = yearAtAGlance(*dm, 2026);
    // For each typed row, the mail merge selection for the whole year and that type must select as
    // many employees as the row counts. The untyped row is skipped because no request selects
    // those employees.
    for (const GlanceRow& row : g.rows) {
        if (row.locationType.isEmpty())
            continue;
        openSelection(dm->EmployeeQuery, QString::fromLatin1(kMailMergeSelectLine),
                      readPeriodSelection(period("Whole Year", "2026", row.locationType), PeriodDialog::MailMerge));
        int selected = 0;
        for (Query& q = dm->EmployeeQuery; !q.eof(); q.next())
            ++selected;
        EXPECT_EQ(row.total.employees, selected) << row.description.toStdString();
    }
    // The employees behind a count, by name.
    const std::vector<GlanceEmployee> five = glanceEmployees(*dm, 2026, QStringLiteral("A"), 5);
    // Ann and Bob are the two 5-year Campus employees. Ann's sent flag is "yes", and Bob's is
    // empty since his record has none.
    ASSERT_EQ(five.size(), 2u);
    EXPECT_EQ(five[0].name, QString("Ann"));
    EXPECT_EQ(five[0].sent, QString("yes"));
    EXPECT_EQ(five[1].name, QString("Bob"));
    EXPECT_TRUE(five[1].sent.isEmpty());
    EXPECT_EQ(five[1].department, QString("Accounting"));
    // With no type and milestone 0, both Fay (40 years) and Gus (10 years) come back. Gus's
    // department shows its bare code.
    const std::vector<GlanceEmployee> none = glanceEmployees(*dm, 2026, QString(), 0);
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[1].department, QString("GONE"));   // the code where the department is not listed
}

TEST(NextMilestone, ComesFiveYearsApartAndEndsAtForty)
{
    const struct {
        int serviceYear, awardYear;
        int next, years;  // 0: none
    } cases[] = {
        {2024, 2026, 2029, 5}, {2000, 2026, 2030, 30}, {2001, 2026, 2031, 30},
        {1986, 2026, 0, 0},    {1990, 2026, 2030, 40}, {2030, 2026, 2035, 5},
    };
    // Service 2000 with award year 2026 is 26 years, so the next multiple of 5 is 30, in 2030.
    // Service 1986 is already at 40, the last milestone, so none follows. Service 2030 is after
    // the award year, so the first milestone is 5 years, in 2035.
    for (const auto& c : cases) {
        const auto n = nextMilestone(c.serviceYear, c.awardYear);
        EXPECT_EQ(n.has_value(), c.next != 0) << c.serviceYear;
        if (n) {
            EXPECT_EQ(n->awardYear, c.next) << c.serviceYear;
            EXPECT_EQ(n->years, c.years) << c.serviceYear;
        }
    }
}

TEST_F(GlanceTest, EveryReasonInWords)
{
    // Ivy's department names billing address 1 and work address 99. Addresses do not affect the
    // award list, so only the export request leaves her out.
    sql(R"(Insert into "Depart.db" (LocationCode, LocationType, Description, BillingLocCodeID, WorkLocCodeID)
           values ("ADDR", "A", "Addressed", 1, 99))");
    sql(R"(Insert into "billing.db" (WorkLocCode) values ("HQ"))");
    employee("Ivy", QDate(2001, 2, 3), "ADDR");
    // Each case checks only the start of the first reason. "Febuary" is spelled as the month list
    // has it.
    const struct {
        const char* id;
        const char* month;
        const char* location;   // empty: none given
        PeriodDialog request;
        bool selected;
        const char* reason;     // in the first reason; empty when selected
    } cases[] = {
        {"Cid", "Whole Year", "A", PeriodDialog::AwardList, true, ""},
        {"Cid", "Febuary", "", PeriodDialog::AwardList, true, ""},
        {"Hal", "Whole Year", "A", PeriodDialog::AwardList, false, "There is no service date"},
        {"Eve", "Whole Year", "A", PeriodDialog::AwardList, false,
         "In 2026 the years of service are 26; awards are given at 5, 10, 15, 20, 25, 30, 35 and 40 years. The next "
         "is 30 years, in the award year 2030."},
        {"Cid", "March", "A", PeriodDialog::AwardList, false, "The service date 02/01/2001 is in February; the period "
                                                              "is March only."},
        {"Dee", "Whole Year", "A", PeriodDialog::AwardList, false,
         "The department Ward 7 (WARD) belongs to the location type Hospital (B), not Campus (A)."},
        {"Fay", "Whole Year", "A", PeriodDialog::AwardList, false, "The department No type (LOST) belongs to no location type."},
        {"Gus", "Whole Year", "A", PeriodDialog::AwardList, false, "The department code \"GONE\" is not in the department list."},
        {"Ivy", "Whole Year", "A", PeriodDialog::AwardList, true, ""},
        {"Ivy", "Whole Year", "A", PeriodDialog::Export, false,
         "The department Addressed (ADDR) names the work location address 99, which is not in the address book"},
        {"Cid", "Whole Year", "A", PeriodDialog::Export, false,
         "The department Accounting (ACCT) has no billing address, so the address export leaves the employee out."},
    };
    for (const auto& c : cases) {
        AwardPeriod p = period(c.month, "2026", c.location);
        // An empty location is removed from the period, so no location type is requested at all.
        if (QString(c.location).isEmpty())
            p.locationType.reset();
        const Explanation x = explainSelection(*dm, c.id, p, c.request);
        EXPECT_TRUE(x.found) << c.id;
        EXPECT_EQ(x.selected, c.selected) << c.id << " " << c.month << ": " << x.summary.toStdString();
        if (c.selected) {
            EXPECT_TRUE(x.reasons.isEmpty()) << c.id;
        } else {
            ASSERT_FALSE(x.reasons.isEmpty()) << c.id;
            EXPECT_TRUE(x.reasons.first().startsWith(QString::fromUtf8(c.reason)))
                << c.id << ": " << x.reasons.first().toStdString();
        }
    }
    // Every reason, not only the first.
    const Explanation many = explainSelection(*dm, "Eve", period("March", "2026", "B"));
    EXPECT_EQ(many.reasons.size(), 3) << many.reasons.join(" / ").toStdString();

    // An unknown ID gives found false and a summary that quotes it.
    const Explanation nobody = explainSelection(*dm, "Zed", period("Whole Year", "2026", "A"));
    EXPECT_FALSE(nobody.found);
    EXPECT_EQ(nobody.summary, QString("There is no employee with the ID \"Zed\"."));
    const Explanation chosen = explainSelection(*dm, "Cid", period("Whole Year", "2026", "A"));
    EXPECT_EQ(chosen.summary, QString("Cid (Cid) is selected for the award year 2026 in Campus (A): 25 years of service."));
}

// Whatever the explanation says, the selection does: every employee, every
// month and every location type.
TEST_F(GlanceTest, TheExplanationAgreesWithTheSelection)
{
    // "Febuary" is spelled as the month list has it; July picks up Bob's date.
    const QStringList months = {"Whole Year", "January", "Febuary", "March", "July"};
    for (const QString& location : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        for (const QString& month : months) {
            openSelection(dm->EmployeeQuery, QString::fromLatin1(kMailMergeSelectLine),
                          readPeriodSelection(period(month, "2026", location), PeriodDialog::MailMerge));
            QStringList selected;
            for (Query& q = dm->EmployeeQuery; !q.eof(); q.next())
                selected << q.text(u"EmployeeID");
            // For every employee in each combination, the explanation's verdict must match whether
            // the selection returned that ID.
            for (const QString& id : employeeIds()) {
                const Explanation x = explainSelection(*dm, id, period(month, "2026", location));
                EXPECT_EQ(x.selected, selected.contains(id))
                    << id.toStdString() << " " << month.toStdString() << " " << location.toStdString();
            }
        }
}

}  // namespace
