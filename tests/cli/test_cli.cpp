/*
 * Runs the command-line entry point end to end and checks each call's exit status, stdout and
 * stderr. Each test points its commands at a database in a fresh temporary folder through
 * runCliOn. Across the tests, status 0 is success, 1 is a failed request such as a bad value, bad
 * SQL or a missing folder, and 2 is a usage error. The fixture's setting helper reads stored
 * values back by parsing "settings show", so the tests of "settings set" rely on its Name=value
 * lines. Two tests call runCli directly with their own streams so they can pass a --db path other
 * than the fixture folder.
 */
#include "cli/cli.h"
#include "clirun.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvanta;

namespace {

using orvanta::test::CliRun;

class CliTest : public ::testing::Test {
protected:
    // Every call in one test uses the same folder, so settings and rows written by one call are
    // seen by the next; each test gets a new fixture and so an empty folder.
    CliRun cli(const QStringList& args) { return orvanta::test::runCliOn(dir.path(), args); }

    // Returns the text after the first line that starts with exactly "field=", compared with case.
    // For example "EmpLines=2" yields "2", a blank field yields an empty string, and an absent
    // field yields the "<missing>" marker.
    QString setting(const QString& field)
    {
        for (const QString& line : cli({"settings", "show"}).out.split(u'\n'))
            if (line.startsWith(field + u'='))
                return line.mid(field.size() + 1);
        return QStringLiteral("<missing>");
    }

    QTemporaryDir dir;
};

TEST_F(CliTest, InitCreatesTheDatabaseAndPrintsItsPath)
{
    // init prints the full path of the database file it creates, awards.sqlite3 inside the fixture
    // folder.
    const CliRun r = cli({"init"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QString file = QDir(dir.path()).filePath(QStringLiteral("awards.sqlite3"));
    EXPECT_EQ(r.out.trimmed(), file);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(cli({"init"}).status, 0);  // already there: nothing to do
}

TEST_F(CliTest, SettingsShowListsEveryFieldInOrder)
{
    // SkipEmptyParts drops the empty piece after the final newline, so the line count equals the
    // field count.
    const QStringList lines = cli({"settings", "show"}).out.split(u'\n', Qt::SkipEmptyParts);
    const auto& fields = schema::settingsTable().fields;
    // On a fresh database every value is empty, so each line is just the field name and "=", in
    // schema order.
    ASSERT_EQ(size_t(lines.size()), fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(lines[qsizetype(i)], fields[i].name + u'=');
    EXPECT_EQ(lines.first(), QString("EmpFileName="));
    EXPECT_EQ(lines.last(), QString("Utf8Export="));
}

TEST_F(CliTest, SettingsSetMatchesNamesWithoutCaseAndChecksAllFirst)
{
    // The names are given in three casings, and all three are stored. The readback uses the schema
    // spelling, so "EmpEmailS" sets the field read back as "EmpEMailS".
    CliRun r = cli({"settings", "set", "empfilename=/data/emp.txt", "EMPLINES=2", "EmpEmailS=5"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(setting("EmpFileName"), QString("/data/emp.txt"));
    EXPECT_EQ(setting("EmpLines"), QString("2"));
    EXPECT_EQ(setting("EmpEMailS"), QString("5"));

    // The first pair is valid and the second is not. Status 1 with EmpLines still 2 shows that
    // every pair is checked before any is written.
    r = cli({"settings", "set", "EmpLines=7", "AwardCodeS=abc"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("'abc' is not a valid integer value")) << r.err.toStdString();
    EXPECT_EQ(setting("EmpLines"), QString("2"));  // nothing of the failed call stored

    // An unknown field name is reported by name and also blocks the valid pair given before it.
    r = cli({"settings", "set", "EmpLines=7", "NoSuchField=1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("NoSuchField")) << r.err.toStdString();
    EXPECT_EQ(setting("EmpLines"), QString("2"));

    ASSERT_EQ(cli({"settings", "set", "EmpLines="}).status, 0);  // an empty value blanks the field
    EXPECT_EQ(setting("EmpLines"), QString());
    // Settings are one row of "settings.db", and repeated sets keep that count at 1. Query output
    // is a header line with the column alias, then one line per row.
    EXPECT_EQ(cli({"sql", R"(Select count(*) As N from "settings.db")"}).out, QString("N\n1\n"));
}

TEST_F(CliTest, SqlPrintsRowsOrChangedCount)
{
    // A statement that changes rows prints only the count of changed rows.
    EXPECT_EQ(cli({"sql", R"(Insert into "Employee.db" (EmployeeID, Name, AnvDate) values ("7", "Smith, Jane", "3/5/1979"))"}).out,
              QString("1\n"));
    EXPECT_EQ(cli({"sql", R"(Insert into "Employee.db" (EmployeeID) values ("8"))"}).status, 0);
    // The table name matches without case. Columns are tab-separated, 3/5/1979 comes back
    // zero-padded as 03/05/1979, and the row given only an ID prints empty Name and AnvDate
    // fields.
    const CliRun r = cli({"sql", R"(Select EmployeeID, Name, AnvDate from "employee.db" order by EmployeeID)"});
    EXPECT_EQ(r.out, QString("EmployeeID\tName\tAnvDate\n7\tSmith, Jane\t03/05/1979\n8\t\t\n"));
    EXPECT_EQ(cli({"sql", R"(Delete from "Employee.db")"}).out, QString("2\n"));
}

TEST_F(CliTest, ErrorsAndUsage)
{
    // The statement ends after "=", so it fails to parse: status 1, a message on stderr and
    // nothing on stdout.
    CliRun r = cli({"sql", R"(Select * from "Employee.db" E where (Extract(MONTH FROM E.AnvDate) = ))"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("syntax error")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    // No command, an unknown command, settings without a subcommand, set with no pairs, sql with
    // no statement and init with an extra argument must each exit 2 and print usage.
    for (const QStringList& args : {QStringList{}, QStringList{"frobnicate"}, QStringList{"settings"},
                                    QStringList{"settings", "set"}, QStringList{"sql"}, QStringList{"init", "x"}}) {
        r = cli(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage:")) << r.err.toStdString();
    }

    QString out, err;
    QTextStream o(&out), e(&err);
    // --db with no path after it is itself a usage error.
    EXPECT_EQ(runCli({"--db"}, o, e), 2);
    // Other commands do not make a folder that is not there.
    const QString missing = QDir(dir.path()).filePath("missing/place");
    EXPECT_EQ(runCli({"--db", missing, "settings", "show"}, o, e), 1);
    // QTextStream buffers its output, so the string is only complete after a flush.
    e.flush();
    EXPECT_TRUE(err.contains("does not exist")) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// A new office starts with "init" on a folder that does not exist yet.
TEST_F(CliTest, InitMakesAMissingFolder)
{
    const QString fresh = QDir(dir.path()).filePath("office/awards");
    QString out, err;
    QTextStream o(&out), e(&err);
    EXPECT_EQ(runCli({"--db", fresh, "init"}, o, e), 0);
    o.flush();
    EXPECT_EQ(out, QDir(fresh).filePath("awards.sqlite3") + u'\n');
    EXPECT_TRUE(QFileInfo::exists(QDir(fresh).filePath("awards.sqlite3")));

    // A folder that cannot be made (a file is in the way) is named.
    QFile blocker(QDir(dir.path()).filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    out.clear();
    EXPECT_EQ(runCli({"--db", blocker.fileName() + "/sub", "init"}, o, e), 1);
    e.flush();
    EXPECT_TRUE(err.contains("Cannot make the database folder")) << err.toStdString();
}

}  // namespace
