// orvanta-cli import employees | awards, run as the program itself.

#include "data/database.h"
#include "import/importfixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvanta;
using orvanta::test::ImportFixture;

namespace {

// Runs the built orvanta-cli as a child process on a temporary database folder and checks its
// employee and award imports by exit status, standard output, standard error and stored row
// counts. CliImportTest joins gtest with ImportFixture, whose folder, file paths and write, line,
// count, sql, setting and one helpers the tests use. cli puts --db before the arguments so each
// run works on that folder. The killed-run test also opens the database file directly with SQLite
// while the child is still writing.
struct CliRun {
    int status;
    QString out;
    QString err;
};

class CliImportTest : public ::testing::Test, public ImportFixture {
protected:
    CliRun cli(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(ORVANTA_CLI), QStringList{"--db", tmp.path()} + args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // IDs are zero-padded to six digits (E000001, E000002, ...), so text order matches number
    // order, which the prefix check below relies on; departments cycle through D0 to D6 by i % 7.
    QList<QByteArray> employees(int n)
    {
        QList<QByteArray> lines;
        for (int i = 1; i <= n; ++i)
            lines << line(QStringLiteral("E%1").arg(i, 6, 10, QChar('0')), QStringLiteral("Name %1").arg(i),
                          QStringLiteral("03/15/1979"), QStringLiteral("D%1").arg(i % 7));
        return lines;
    }
};

TEST_F(CliImportTest, ImportsWithProgressAndTheNewDepartmentsNotice)
{
    write(employeeFile, employees(2500));
    CliRun r = cli({"import", "employees"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The departments notice appears because D0 to D6 are all new on this first run; the second
    // run, with the same departments, expects no such line.
    EXPECT_EQ(r.out, QStringLiteral("2500 records imported from %1: 2500 new, 0 changed, 0 unchanged\n"
                                    "New Departments Added\n")
                         .arg(employeeFile));
    // Progress is reported at each full thousand: 2500 records give only the lines for 1000 and
    // 2000.
    EXPECT_EQ(r.err, QString("Records Imported = 1000\nRecords Imported = 2000\n"));
    EXPECT_EQ(count("Employee.db"), 2500);

    // Again, with ten more records and three changed names, over batches of
    // five thousand and more.
    QList<QByteArray> again = employees(6010);
    // Indexes 0 and 1 are E000001 and E000002, already stored, so 2 changed; index 4000 is
    // E004001, among the 6010 − 2500 = 3510 new; 2500 − 2 = 2498 stay unchanged. The department (i
    // + 1) % 7 matches what employees gives that record, so only the name differs.
    for (int i : {0, 1, 4000})
        again[i] = line(QStringLiteral("E%1").arg(i + 1, 6, 10, QChar('0')), QStringLiteral("Renamed"),
                        QStringLiteral("03/15/1979"), QStringLiteral("D%1").arg((i + 1) % 7));
    write(employeeFile, again);
    r = cli({"import", "employees"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QStringLiteral("6010 records imported from %1: 3510 new, 2 changed, 2498 unchanged\n")
                         .arg(employeeFile));

    write(awardFile, {"P5\t5 Year Pin", "W10\tWatch"});
    r = cli({"import", "awards"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("2 award records imported from %1 (the catalogue replaced)\n").arg(awardFile));
    EXPECT_EQ(count("award.db"), 2);
}

TEST_F(CliImportTest, ErrorExitsOneAfterTheRecordsBeforeAreStored)
{
    // Only the second line is bad (month 13), so exactly one record should be stored before the
    // stop.
    write(employeeFile, {line("E1", "A", "01/01/1990", "D"), line("E2", "B", "13/13/1990", "D")});
    const CliRun r = cli({"import", "employees"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith(
        QStringLiteral("Line 2 of %1, employee ID \"E2\": '13/13/1990' is not a valid date\n"
                       "The import stopped there: the 1 record before it was stored, the records after it were not "
                       "read. The data as it was before the import is in the backup awards-")
            .arg(employeeFile)))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(count("Employee.db"), 1);

    // Status 2 is a usage error (missing or unknown kind), apart from the 1 of a failed import.
    EXPECT_EQ(cli({"import"}).status, 2);
    EXPECT_EQ(cli({"import", "everything"}).status, 2);
}

TEST_F(CliImportTest, MissingFileExitsOneAndChangesNothing)
{
    // This stored award shows that a missing award file leaves the old catalogue in place.
    sql(R"(Insert into "award.db" (AwardCode, AwardDesc) values ("OLD", "Old pin"))");
    const QString absent = tmp.file(QStringLiteral("absent.txt"));
    setting("EmpFileName", QStringLiteral("\"%1\"").arg(absent));
    setting("AwardFileName", QStringLiteral("\"%1\"").arg(absent));
    for (const char* what : {"employees", "awards"}) {
        const CliRun r = cli({"import", what});
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_EQ(r.err, QStringLiteral("File not found: %1\n").arg(absent)) << what;
        EXPECT_TRUE(r.out.isEmpty()) << what;
    }
    EXPECT_EQ(count("Employee.db"), 0);
    EXPECT_EQ(count("award.db"), 1);
}

TEST_F(CliImportTest, KilledRunLeavesASoundDatabaseWithAPrefix)
{
    write(employeeFile, employees(200000));
    QProcess p;
    p.start(QStringLiteral(ORVANTA_CLI), QStringList{"--db", tmp.path(), "import", "employees"});
    ASSERT_TRUE(p.waitForStarted());
    // Kill it once a few transactions have been committed.
    const QString file = tmp.file(QStringLiteral("awards.sqlite3"));
    QElapsedTimer waited;
    waited.start();
    int seen = 0;
    // Polls every 20 ms for up to a minute, opening read-only each time, so the count sees only
    // what the child has committed.
    while (waited.elapsed() < 60000 && p.state() == QProcess::Running) {
        QThread::msleep(20);
        sqlite3* h = nullptr;
        sqlite3_open_v2(file.toLocal8Bit().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "select count(*) from Employee", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            seen = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(h);
        if (seen >= 10000)
            break;
    }
    ASSERT_EQ(p.state(), QProcess::Running) << "the import ended before it could be killed";
    p.kill();
    p.waitForFinished();

    // Reopened so the checks see the file as the killed process left it.
    dm.reset();
    dm = tmp.module();
    EXPECT_EQ(one(QStringLiteral("PRAGMA integrity_check")), QString("ok"));
    const int employeesStored = count("Employee.db");
    // Committed rows survive the kill, so at least the last count seen remains; fewer than 200000
    // shows the kill landed mid-import.
    EXPECT_GE(employeesStored, seen);
    EXPECT_LT(employeesStored, 200000);
    // An equal EmpAward count means each employee is committed together with its award row.
    EXPECT_EQ(count("EmpAward.db"), employeesStored);
    // A prefix: the stored IDs are exactly the first ones of the file.
    EXPECT_EQ(one(QStringLiteral("Select max(EmployeeID) from \"Employee.db\"")),
              QStringLiteral("E%1").arg(employeesStored, 6, 10, QChar('0')));
}

}  // namespace
