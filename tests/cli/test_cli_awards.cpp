// orvanta-cli merge and delete: the same requests as the mail merge and delete
// dialogs, with their messages on stderr.

#include "cli/cli.h"
#include "clirun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvanta;

namespace {

using orvanta::test::CliRun;

class CliAwardsTest : public ::testing::Test {
protected:
    // Seeds one location type A with one department D1 and three employees. Baker and Adams reach
    // 40 and 20 years in 1999, while Cole, dated 1980, reaches only 19. Each employee also gets an
    // award record. MailExport points at merge.csv in the temporary folder, so merge writes there.
    void SetUp() override
    {
        for (const char* s : {
                 R"(Insert into "Location.db" (LocationType, Description) values ("A", "Alpha"))",
                 R"(Insert into "Depart.db" (LocationCode, LocationType, Description) values ("D1", "A", "Accounting"))",
                 R"(Insert into "Employee.db" (EmployeeID, Name, AnvDate, LocationCode) values ("1", "Baker", "05/01/1959", "D1"))",
                 R"(Insert into "Employee.db" (EmployeeID, Name, AnvDate, LocationCode) values ("2", "Adams", "03/15/1979", "D1"))",
                 R"(Insert into "Employee.db" (EmployeeID, Name, AnvDate, LocationCode) values ("3", "Cole", "03/15/1980", "D1"))",
                 R"(Insert into "EmpAward.db" (EmployeeID) values ("1"))",
                 R"(Insert into "EmpAward.db" (EmployeeID) values ("2"))",
                 R"(Insert into "EmpAward.db" (EmployeeID) values ("3"))",
             })
            ASSERT_EQ(cli({"sql", s}).status, 0) << s;
        ASSERT_EQ(cli({"settings", "set", "MailExport=" + mergeFile()}).status, 0);
    }

    CliRun cli(const QStringList& args) { return orvanta::test::runCliOn(dir.path(), args); }

    QString mergeFile() const { return QDir(dir.path()).filePath("merge.csv"); }

    // Returns the first comma-separated field of each line after the header, quotes kept, e.g.
    // "\"Adams\"". Empty lines, such as the one after the final newline, are skipped. A missing
    // file yields the single "<no file>" entry, so the comparison fails visibly instead of
    // matching an empty list.
    QStringList mergedNames()
    {
        QFile f(mergeFile());
        if (!f.open(QIODevice::ReadOnly))
            return {"<no file>"};
        QStringList names;
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Starts at 1 to skip the header line.
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (!lines[i].isEmpty())
                names << QString::fromLatin1(lines[i].left(lines[i].indexOf(',')));
        return names;
    }

    // Both helpers return the query output: the header "EmployeeID" and then one ID per line,
    // ordered by ID so that comparisons are stable.
    QString employees() { return cli({"sql", R"(Select EmployeeID from "Employee.db" ORDER BY EmployeeID)"}).out; }
    QString awards() { return cli({"sql", R"(Select EmployeeID from "EmpAward.db" ORDER BY EmployeeID)"}).out; }

    QTemporaryDir dir;
};

TEST_F(CliAwardsTest, MergeWritesTheFileInEitherOrder)
{
    // By default the file is ordered by name, so Adams comes before Baker. Cole is left out
    // because 19 years is not a milestone.
    CliRun r = cli({"merge", "--year", "1999", "--location", "A"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString("2 employees written to %1\n").arg(mergeFile()));
    EXPECT_EQ(mergedNames(), (QStringList{"\"Adams\"", "\"Baker\""}));

    // --sort years puts Baker (40 years) before Adams (20).
    r = cli({"merge", "--year", "1999", "--location", "A", "--sort", "years"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(mergedNames(), (QStringList{"\"Baker\"", "\"Adams\""}));

    // --month March keeps only Adams, whose date is 03/15/1979. Baker's is in May. The shorter
    // list shows that each run rewrites the file.
    r = cli({"merge", "--year", "1999", "--location", "A", "--month", "March"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(mergedNames(), (QStringList{"\"Adams\""}));
}

TEST_F(CliAwardsTest, MergeFailuresGoToStderr)
{
    // Each case must fail without leaving a merge file behind. Value errors exit 1 with the bare
    // message, and argument errors exit 2 with the message prefixed by the program name.
    const struct {
        QStringList args;
        int status;
        const char* err;  // start of stderr
    } cases[] = {
        {{"merge", "--year", "1999"}, 1, "Location Type To Export Not Selected\n"},
        {{"merge", "--year", "abc", "--location", "A"}, 1, "'abc' is not a valid integer value\n"},
        {{"merge", "--year", "", "--location", "A"}, 1, "'' is not a valid integer value\n"},
        {{"merge", "--year", "1999", "--location", "A", "--month", "january"}, 1, "\"january\" is not a month"},
        {{"merge", "--year", "1999", "--location", "A", "--sort", "date"}, 2, "orvanta-cli: --sort takes name or years"},
        {{"merge", "--location", "A"}, 2, "orvanta-cli: merge needs --year"},
        {{"merge", "--year", "1999", "--location", "A", "extra"}, 2, "orvanta-cli: merge takes no argument"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_TRUE(r.err.startsWith(c.err)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(mergeFile())) << c.err;
    }
}

TEST_F(CliAwardsTest, MergeWithoutFileNameSaysSo)
{
    // With MailExport blank, merge still exits 0 and says on stdout that no file was written.
    ASSERT_EQ(cli({"settings", "set", "MailExport="}).status, 0);
    const CliRun r = cli({"merge", "--year", "1999", "--location", "A"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.startsWith("no file written")) << r.out.toStdString();
}

TEST_F(CliAwardsTest, DeleteByPeriodOrAll)
{
    // Only Adams has a March service date, so one employee and one award record are removed. A
    // backup is taken first, and its name, awards-…-period-delete.sqlite3, is reported.
    CliRun r = cli({"delete", "--year", "1999", "--month", "March"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("employees deleted: 1\naward records deleted: 1\nbackup taken before: awards-"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith("-period-delete.sqlite3\n")) << r.out.toStdString();
    EXPECT_EQ(employees(), QString("EmployeeID\n1\n3\n"));
    EXPECT_EQ(awards(), QString("EmployeeID\n1\n3\n"));

    // A failed year check deletes nothing, even with --all.
    r = cli({"delete", "--year", "", "--all"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QString("'' is not a valid integer value\n"));
    EXPECT_EQ(employees(), QString("EmployeeID\n1\n3\n"));

    // An unknown month name also fails with status 1 and leaves the award records as they were.
    r = cli({"delete", "--year", "1999", "--month", "Smarch"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("\"Smarch\" is not a month")) << r.err.toStdString();
    EXPECT_EQ(awards(), QString("EmployeeID\n1\n3\n"));

    // --all removes every remaining employee and award row, so both listings shrink to the header.
    r = cli({"delete", "--year", "1999", "--all"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(employees(), QString("EmployeeID\n"));
    EXPECT_EQ(awards(), QString("EmployeeID\n"));
}

TEST_F(CliAwardsTest, StatusIsATableThatPipesAndExplainGivesTheReasons)
{
    // Award year 1999: Baker (1959) reaches 40 years, Adams (1979) 20.
    CliRun r = cli({"status", "--year", "1999"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // The one location type has eight milestones, 5 to 40 years in steps of 5. So lines[4] is the
    // 20-year row (Adams) and lines[8] the 40-year row (Baker), each with one employee and one
    // open.
    ASSERT_EQ(lines.size(), 1 + 8);   // the header, and a line per milestone of the one location type
    EXPECT_EQ(lines[0], QString("LocationType\tDescription\tYears\tEmployees\tChosen\tEntered\tReceived\tSent\tOpen"));
    EXPECT_EQ(lines[4], QString("A\tAlpha\t20\t1\t0\t0\t0\t0\t1"));
    EXPECT_EQ(lines[8], QString("A\tAlpha\t40\t1\t0\t0\t0\t0\t1"));
    // An unknown location type prints only the header, so there is one newline. A missing year is
    // a usage error (2), and a non-numeric year is a value error (1).
    EXPECT_EQ(cli({"status", "--year", "1999", "--location", "Z"}).out.count(u'\n'), 1);   // the header alone
    EXPECT_EQ(cli({"status"}).status, 2);
    EXPECT_EQ(cli({"status", "--year", "x"}).status, 1);

    r = cli({"explain", "2", "--year", "1999", "--location", "A"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QString("Adams (2) is selected for the award year 1999 in Alpha (A): 20 years of service.\n"));
    // For a rejected employee, each failed condition gets its own indented line. Cole has 19
    // years, with the next milestone of 20 in 2000, and a March date outside an April period.
    r = cli({"explain", "3", "--year", "1999", "--month", "April", "--location", "A"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QString("Cole (3) is not selected for April 1999 in location type A.\n"
                             "  - In 1999 the years of service are 19; awards are given at 5, 10, 15, 20, 25, 30, 35 "
                             "and 40 years. The next is 20 years, in the award year 2000.\n"
                             "  - The service date 03/15/1980 is in March; the period is April only.\n"));
    // --export adds the export checks, and D1 has no billing location here, so the reason names
    // the missing billing address.
    r = cli({"explain", "2", "--year", "1999", "--export"});
    EXPECT_TRUE(r.out.contains("has no billing address")) << r.out.toStdString();
    // An unknown ID is reported on stdout with status 1. explain with no ID is a usage error.
    r = cli({"explain", "9", "--year", "1999"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, QString("There is no employee with the ID \"9\".\n"));
    EXPECT_EQ(cli({"explain", "--year", "1999"}).status, 2);
}

TEST_F(CliAwardsTest, BackupsListAndRestoreUndoesADelete)
{
    // Saves both tables' listings so that after the restore they can be compared exactly.
    const QString before = employees() + awards();
    CliRun r = cli({"delete", "--year", "1999", "--all"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_EQ(employees(), QString("EmployeeID\n"));

    // The delete made exactly one backup, so the listing is the header and one row. The BEFORE
    // column names the operation the backup came before.
    r = cli({"backups"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_EQ(lines[0], QString("NAME\tTAKEN\tBEFORE\tBYTES"));
    const QStringList fields = lines[1].split(u'\t');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[2], QString("period-delete"));

    // Restoring by the listed name brings both tables back to their state before the delete.
    r = cli({"restore", fields[0]});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("restored " + fields[0])) << r.out.toStdString();
    EXPECT_EQ(employees() + awards(), before);

    // A well-formed name with no such file fails with status 1. restore without a name is a usage
    // error.
    r = cli({"restore", "awards-19990101-000000-nothing.sqlite3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith("There is no backup")) << r.err.toStdString();
    EXPECT_EQ(cli({"restore"}).status, 2);
}

}  // namespace

namespace {

// Anonymous namespaces in one file are the same namespace, so the CliAwardsTest fixture is visible
// here.
TEST_F(CliAwardsTest, ExportFollowsTheExtensionAndNamesItsErrors)
{
    // Gives D1 a billing and work location so that exporting both milestone employees succeeds.
    for (const char* s : {
             R"(Insert into "billing.db" (WorkLocCode, WorkLocCompany) values ("BILL", "Billing"))",
             R"(Update "Depart.db" Set BillingLocCodeID = 1, WorkLocCodeID = 1)",
         })
        ASSERT_EQ(cli({"sql", s}).status, 0) << s;
    const QString prn = QDir(dir.path()).filePath("out.prn");
    // The .prn extension selects tab-delimited output. The message counts the two records, Adams
    // and Baker.
    CliRun r = cli({"export", prn, "--year", "1999", "--location", "A"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("2 records exported to %1 (tab-delimited)\n").arg(prn));
    // --append adds to the existing file, and a single record is written as "record". The file
    // then holds three newlines: two records plus the one appended.
    r = cli({"export", prn, "--year", "1999", "--location", "A", "--append", "--month", "March"});
    EXPECT_EQ(r.out, QStringLiteral("1 record exported to %1 (tab-delimited, appended)\n").arg(prn));
    QFile f(prn);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count('\n'), 3);

    const QString xls = QDir(dir.path()).filePath("out.xls");
    // The .xls extension selects the workbook output, with the same record count.
    r = cli({"export", xls, "--year", "1999", "--location", "A"});
    EXPECT_EQ(r.out, QStringLiteral("2 records exported to %1 (workbook)\n").arg(xls));

    // A missing location type or a bad year gives status 1 with only the message on stderr.
    r = cli({"export", prn, "--year", "1999"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QString("Location Type To Export Not Selected\n"));
    r = cli({"export", prn, "--year", "19x9", "--location", "A"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QString("'19x9' is not a valid integer value\n"));
    // --append on a file that does not exist fails and names the path.
    r = cli({"export", QDir(dir.path()).filePath("none.txt"), "--year", "1999", "--location", "A", "--append"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "File not found: " + QDir(dir.path()).filePath("none.txt") + "\n");
    // A missing path or a missing --year is a usage error.
    EXPECT_EQ(cli({"export", "--year", "1999", "--location", "A"}).status, 2);
    EXPECT_EQ(cli({"export", prn, "--location", "A"}).status, 2);
}

}  // namespace
