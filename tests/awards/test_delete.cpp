/*
 * Tests the period delete: the SQL text deleteStatements builds for all data, a whole year and one
 * month, then runDelete against a small database of employees and award records. deleteFixture
 * builds fresh rows for each case, and run puts the month and year text into a DeleteRequest
 * without parsing them. The checks cover which rows go and the counts returned. They also check
 * that bad month or year text leaves both tables as they were, with progress starts and finishes
 * in pairs. A failing employee delete must put back the award records the first statement had
 * already removed.
 */
#include "awards/deleteperiod.h"
#include "awardsdb.h"
#include "common/error.h"
#include "common/progress.h"

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

TEST(DeleteStatements, TheThreePairs)
{
    // As the expected IN lists show, MilestoneYears(1999) gives eight years, from 1994 back to
    // 1959 in steps of five.
    const QString years = MilestoneYears(1999);
    // With the all-data flag set, the years and month are ignored and neither statement gets a
    // WHERE clause.
    DeleteStatements all = deleteStatements(true, years, "");
    EXPECT_EQ(all.awardRecords, (QStringList{"DELETE", R"(FROM "EmpAward.db")"}));
    EXPECT_EQ(all.employees, (QStringList{"DELETE", R"(FROM "Employee.db")"}));

    // Month "0" gives only the year condition; award records are chosen through a subquery on
    // Employee.db by anniversary year.
    DeleteStatements whole = deleteStatements(false, years, "0");
    EXPECT_EQ(whole.awardRecords,
              (QStringList{"DELETE", R"(FROM "EmpAward.db" A)",
                           R"(WHERE EmployeeID IN(Select EmployeeID from "Employee.db" E)", "WHERE",
                           "(Extract(YEAR FROM E.AnvDate) IN (1994,1989,1984,1979,1974,1969,1964,1959)))"}));
    EXPECT_EQ(whole.employees, (QStringList{"DELETE", R"(FROM "Employee.db")", "WHERE",
                                            "(Extract(YEAR FROM AnvDate) IN (1994,1989,1984,1979,1974,1969,1964,1959))"}));

    DeleteStatements march = deleteStatements(false, years, "3");
    // mid(4) skips DELETE, FROM, the subquery line and its WHERE. What is left is the year line,
    // now ending in And, and the month line that closes the subquery. mid(3) below skips the three
    // head lines of the employee statement in the same way.
    EXPECT_EQ(march.awardRecords.mid(4),
              (QStringList{"(Extract(YEAR FROM E.AnvDate) IN (1994,1989,1984,1979,1974,1969,1964,1959)) And",
                           "(Extract(MONTH FROM E.AnvDate) = 3))"}));
    EXPECT_EQ(march.employees.mid(3),
              (QStringList{"(Extract(YEAR FROM AnvDate) IN (1994,1989,1984,1979,1974,1969,1964,1959)) And",
                           "(Extract(MONTH FROM AnvDate) = 3)"}));
}

// Milestone years of 1999 in both location types, March and other months; years
// that are no milestones and an employee without a date; an award record for
// every employee and one without an employee.
std::unique_ptr<AwardsDb> deleteFixture()
{
    auto db = std::make_unique<AwardsDb>();
    db->locationType("A", "Alpha");
    db->locationType("B", "Beta");
    db->department("D1", "A");
    db->department("D2", "B");
    // Against 1999, the years 1994, 1959, 1979 and 1964 are milestones. 1997 is not, 1954 lies
    // beyond the last milestone 1959, and the empty date matches no year.
    db->employee("E1994Mar", QDate(1994, 3, 1), "D1");
    db->employee("E1959Mar", QDate(1959, 3, 31), "D2");
    db->employee("E1979Jun", QDate(1979, 6, 15), "D1");
    db->employee("E1964Dec", QDate(1964, 12, 31), "D2");
    db->employee("E1997Mar", QDate(1997, 3, 1), "D1");
    db->employee("E1954Mar", QDate(1954, 3, 1), "D1");
    db->employee("ENoDate", QDate(), "D1");
    // One award record per employee, so before any delete both tables hold the same seven ids.
    for (const QString& id : db->employeeIds())
        db->awardRecord(id);
    // This record has no employee, so only the all-data delete removes it; it brings the award
    // records to eight.
    db->awardRecord("Orphan");
    return db;
}

// The month and year go in as text, so bad text reaches runDelete unchanged and the parsing errors
// come from there.
DeleteResult run(AwardsDb& db, const QString& month, const QString& year, bool all = false,
                 RequestProgress* p = nullptr)
{
    DeleteRequest r;
    r.monthText = month;
    r.awardYearText = year;
    r.deleteAllData = all;
    return runDelete(r, *db.dm, p);
}

class DeleteTest : public ::testing::Test {
protected:
    DeleteResult run(const QString& month, const QString& year, bool all = false, RequestProgress* p = nullptr)
    {
        return ::run(*fixture, month, year, all, p);
    }

    // This member is declared before db, which binds to *fixture in member order; in the other
    // order the reference would point through an empty pointer.
    std::unique_ptr<AwardsDb> fixture = deleteFixture();
    AwardsDb& db = *fixture;
};

TEST(DeletePeriod, RemovesTheEmployeesWithTheirAwardRecords)
{
    // Whole Year removes the four milestone employees. March removes 1994-03-01 and 1959-03-31,
    // December only 1964-12-31, and January none. Each removed employee takes its one award record
    // with it, so both counts match.
    const struct {
        const char* month;
        const char* remaining;  // employees and award records alike, plus the orphan award record
        int removed;
    } cases[] = {
        {"Whole Year", "E1954Mar E1997Mar ENoDate", 4},
        {"March", "E1954Mar E1964Dec E1979Jun E1997Mar ENoDate", 2},
        {"December", "E1954Mar E1959Mar E1979Jun E1994Mar E1997Mar ENoDate", 1},
        {"January", "E1954Mar E1959Mar E1964Dec E1979Jun E1994Mar E1997Mar ENoDate", 0},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case, because every run deletes rows.
        auto db = deleteFixture();
        const DeleteResult r = run(*db, QString::fromLatin1(c.month), "1999");
        EXPECT_EQ(db->employeeIds().join(u' '), QString::fromLatin1(c.remaining)) << c.month;
        EXPECT_EQ(db->awardIds().join(u' '), QString::fromLatin1(c.remaining) + " Orphan") << c.month;
        EXPECT_EQ(r.employees, c.removed) << c.month;
        EXPECT_EQ(r.awardRecords, c.removed) << c.month;
        // runDelete leaves EmployeeQuery closed when it is done.
        EXPECT_FALSE(db->dm->EmployeeQuery.isOpen());
    }
}

TEST_F(DeleteTest, DeleteAllDataEmptiesBothTablesWhateverTheMonth)
{
    // With all data the month text is not checked. The counts are 7 employees and 8 award records,
    // the orphan included.
    const DeleteResult r = run("not a month", "1999", true);
    EXPECT_EQ(db.employeeIds(), QStringList());
    EXPECT_EQ(db.awardIds(), QStringList());
    EXPECT_EQ(r.employees, 7);
    EXPECT_EQ(r.awardRecords, 8);
}

TEST_F(DeleteTest, BadInputDeletesNothing)
{
    const QStringList employees = db.employeeIds();
    const QStringList awards = db.awardIds();
    const struct {
        const char* month;
        const char* year;
        bool all;
        const char* message;  // start of the error text
    } cases[] = {
        {"Whole Year", "", true, "'' is not a valid integer value"},  // the year is read also for all data
        {"Whole Year", "abc", false, "'abc' is not a valid integer value"},
        {"Februar", "1999", false, "\"Februar\" is not a month"},
    };
    for (const auto& c : cases) {
        // Counts started and finished calls, so each pass can check that every start got its
        // finish.
        struct Recorder : RequestProgress {
            void started(const QString&) override { ++starts; }
            void finished() override { ++ends; }
            int starts = 0, ends = 0;
        } progress;
        try {
            run(QString::fromLatin1(c.month), QString::fromLatin1(c.year), c.all, &progress);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const Error& e) {
            // rfind at position 0 can only match at the start, so this checks that the error text
            // begins with the expected message.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
        EXPECT_EQ(db.employeeIds(), employees) << c.message;
        EXPECT_EQ(db.awardIds(), awards) << c.message;
        // A bad year stops before the animation; an engine error after it, which ends it again.
        EXPECT_EQ(progress.starts, progress.ends);
    }
}

TEST_F(DeleteTest, FailingEmployeeDeleteRestoresTheAwardRecords)
{
    // The employee table refuses deletes, so the second statement fails after
    // the first removed the award records.
    db.dm->MasterDatabase.executeNative(
        "CREATE TRIGGER keep BEFORE DELETE ON Employee BEGIN SELECT RAISE(ABORT, 'employees are locked'); END");
    // Taken after the trigger exists and before any run; each failed run must leave these eight
    // ids.
    const QStringList awards = db.awardIds();
    // The period delete and the all-data delete both reach the employee statement that the trigger
    // refuses.
    for (bool all : {false, true}) {
        try {
            run("Whole Year", "1999", all);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "employees are locked");
        }
        EXPECT_EQ(db.awardIds(), awards) << all;
        EXPECT_EQ(db.employeeIds().size(), 7) << all;
        // No transaction is left pending after the failure, so the next pass starts without one.
        EXPECT_FALSE(db.dm->MasterDatabase.inTransaction());
    }
    // The tables' datasets see the restored rows.
    db.dm->EmpAwardTable.setMasterLink(nullptr, QString(), QString());
    // With the master link cleared, the dataset holds every award record; a count of 8 shows the
    // rolled back rows reached it too.
    EXPECT_EQ(db.dm->EmpAwardTable.recordCount(), 8);
}

}  // namespace
