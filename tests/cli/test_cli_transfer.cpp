// orvanta-cli dump DIR and load DIR: what they print, their exit status, and
// that a rejected row leaves the database as it was.
#include "cli/cli.h"
#include "clirun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvanta;

namespace {

using orvanta::test::CliRun;
using orvanta::test::runCliOn;

// Checks orvanta-cli dump and load between two databases, a and b, each initialised in its own
// subfolder of one temporary directory. fillSource gives a one employee, one billing row and two
// settings; everything turns three tables and the settings of a database into text, so equal
// strings mean equal stored data. The tests dump a to CSV files and load them into b: a full round
// trip, a load that rejects rows and must change nothing, a dump that fails partway, and usage
// errors.
class CliTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* db : {"a", "b"})
            ASSERT_EQ(runCliOn(folder(db), {"init"}).status, 0);
    }

    QString folder(const QString& name) const { return QDir(dir.path()).filePath(name); }

    void fillSource()
    {
        // The quotes in the name and the non-ASCII city must both survive the CSV round trip.
        for (const QString& s :
             {QStringLiteral(R"(Insert into "Employee.db" (EmployeeID, Name, AnvDate) values ("7", "Smith, ""Jo""", "3/5/1979"))"),
              QStringLiteral(R"(Insert into "billing.db" (WorkLocCode, WorkLocCity) values ("HQ", "Zürich"))")})
            ASSERT_EQ(runCliOn(folder("a"), {"sql", s}).status, 0);
        ASSERT_EQ(runCliOn(folder("a"), {"settings", "set", "EmpLines=3", "WorkLocCodeID=1"}).status, 0);
    }

    QString everything(const QString& db)
    {
        QString out;
        // A fixed table order, so equal data gives equal text.
        for (const char* table : {"Employee", "EmpAward", "billing"})
            out += runCliOn(db, {"sql", QStringLiteral("Select * from \"%1.db\"").arg(table)}).out;
        return out + runCliOn(db, {"settings", "show"}).out;
    }

    QTemporaryDir dir;
};

TEST_F(CliTransferTest, DumpThenLoadIntoAnotherDatabaseGivesTheSameData)
{
    fillSource();
    const CliRun dumped = runCliOn(folder("a"), {"dump", folder("csv")});
    ASSERT_EQ(dumped.status, 0) << dumped.err.toStdString();
    // Employee.csv and EmpAward.csv come first, and the summary counts seven tables.
    EXPECT_TRUE(dumped.out.startsWith(folder("csv/Employee.csv") + ": 1 row\n" + folder("csv/EmpAward.csv") + ": 0 rows\n"))
        << dumped.out.toStdString();
    EXPECT_TRUE(dumped.out.endsWith("7 tables written to " + folder("csv") + "\n")) << dumped.out.toStdString();

    const CliRun loaded = runCliOn(folder("b"), {"load", folder("csv")});
    ASSERT_EQ(loaded.status, 0) << loaded.err.toStdString();
    EXPECT_TRUE(loaded.out.startsWith("Employee.csv: 1 row (1 new, 0 replacing stored rows)\n")) << loaded.out.toStdString();
    EXPECT_TRUE(loaded.out.contains("1 empty award record made for employees that had none\n"));
    EXPECT_TRUE(loaded.out.contains("loaded in one transaction; the data before is in " + folder("b/backups/awards-")));
    // The load backs up b first, under a name ending in -load.sqlite3.
    EXPECT_TRUE(runCliOn(folder("b"), {"backups"}).out.contains("-load.sqlite3\t"));
    // The source had no award record for its employee; the loaded one has.
    EXPECT_EQ(runCliOn(folder("b"), {"sql", R"(Select count(*) As N from "EmpAward.db")"}).out, QString("N\n1\n"));
    // The load gave b an award row that a lacks, so a gets one before the comparison.
    ASSERT_EQ(runCliOn(folder("a"), {"sql", R"(Insert into "EmpAward.db" (EmployeeID) values ("7"))"}).status, 0);
    EXPECT_EQ(everything(folder("b")), everything(folder("a")));

    // Loaded again, each row replaces itself.
    const CliRun again = runCliOn(folder("b"), {"load", folder("csv")});
    // The employee is now stored, so the same file counts as replacing, not new.
    EXPECT_TRUE(again.out.startsWith("Employee.csv: 1 row (0 new, 1 replacing stored row")) << again.out.toStdString();
    EXPECT_EQ(everything(folder("b")), everything(folder("a")));
}

TEST_F(CliTransferTest, ARejectedRowIsNamedOnStandardErrorAndNothingIsLoaded)
{
    fillSource();
    ASSERT_EQ(runCliOn(folder("a"), {"dump", folder("csv")}).status, 0);
    QFile f(folder("csv/Employee.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The dumped 1979-03-05 gets month 13, and an added row carries February 29 of 2001, not a
    // leap year: two bad rows.
    f.write(bytes.replace("1979-03-05", "1979-13-05") + "8,Second,,,2/29/2001,,,,,,,,,,,,,,,\r\n");
    f.close();

    const QString before = everything(folder("b"));
    // Plain load and --check must both reject, write nothing to standard output and name each bad
    // row by file and line.
    for (const QStringList& args : {QStringList{"load", folder("csv")}, QStringList{"load", "--check", folder("csv")}}) {
        const CliRun r = runCliOn(folder("b"), args);
        EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.startsWith("Employee.csv, line 2: AnvDate '1979-13-05' is not a date (2001-05-14 or 05/14/2001)\n"
                                     "Employee.csv, line 3: AnvDate '2/29/2001' is not a date"))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith("nothing was loaded: 2 rows rejected\n")) << r.err.toStdString();
    }
    EXPECT_EQ(everything(folder("b")), before);
    // Only the header line: the rejected load took no backup.
    EXPECT_EQ(runCliOn(folder("b"), {"backups"}).out, QString("NAME\tTAKEN\tBEFORE\tBYTES\n"));

    const CliRun good = runCliOn(folder("a"), {"dump", folder("good")});
    ASSERT_EQ(good.status, 0);
    // --check on a good dump exits 0 yet leaves b unchanged.
    const CliRun checked = runCliOn(folder("b"), {"load", "--check", folder("good")});
    EXPECT_EQ(checked.status, 0) << checked.err.toStdString();
    EXPECT_TRUE(checked.out.endsWith("every row can be loaded; nothing was loaded (check only)\n")) << checked.out.toStdString();
    EXPECT_EQ(everything(folder("b")), before);
}

// A dump that fails at one file (here: a folder in the way of billing.csv)
// leaves the files of the earlier dump as they were; none of them is
// replaced by a part of the new one.
TEST_F(CliTransferTest, AFailedDumpLeavesTheEarlierDumpWhole)
{
    fillSource();
    ASSERT_EQ(runCliOn(folder("a"), {"dump", folder("csv")}).status, 0);
    QFile employees(folder("csv/Employee.csv"));
    ASSERT_TRUE(employees.open(QIODevice::ReadOnly));
    const QByteArray before = employees.readAll();
    employees.close();
    // A folder named billing.csv blocks that one file of the next dump.
    ASSERT_TRUE(QFile::remove(folder("csv/billing.csv")));
    ASSERT_TRUE(QDir().mkdir(folder("csv/billing.csv")));

    // After this change a rewritten Employee.csv would differ from the saved bytes.
    ASSERT_EQ(runCliOn(folder("a"), {"sql", R"(Update "Employee.db" set Name = "Changed")"}).status, 0);
    const CliRun r = runCliOn(folder("a"), {"dump", folder("csv")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith("File access denied: " + folder("csv/billing.csv"))) << r.err.toStdString();
    ASSERT_TRUE(employees.open(QIODevice::ReadOnly));
    // Employee.csv must keep its earlier bytes, not the changed name.
    EXPECT_EQ(employees.readAll(), before);
    // No temporary file is left: the six files and the folder.
    EXPECT_EQ(QDir(folder("csv")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 7);
}

TEST_F(CliTransferTest, UsageErrors)
{
    // No folder, an extra argument and an unknown option are all usage errors.
    for (const QStringList& args : {QStringList{"dump"}, QStringList{"load"}, QStringList{"dump", "x", "y"},
                                    QStringList{"load", "x", "--force"}}) {
        const CliRun r = runCliOn(folder("a"), args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage:")) << r.err.toStdString();
    }
    // A missing folder is a failure (1), not a usage error.
    const CliRun r = runCliOn(folder("a"), {"load", folder("none")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.toStdString(), ("The folder " + folder("none") + " does not exist\n").toStdString());
}

}  // namespace
