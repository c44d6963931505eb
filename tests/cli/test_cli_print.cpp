// orvanta-cli print: the award list and the department list into PDF files,
// read back with pdftotext page by page, and the command's errors.

#include "cli/cli.h"
#include "clirun.h"
#include "support/pdftext.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// Drives orvanta-cli print on a database filled through the program's own sql command, then reads
// the PDF back page by page with pdfPages to check titles, names, order and page breaks. SetUp
// stores two location types, two departments of type A, ten employees with milestone years in
// 1999, one more with a long name and one with no milestone. Each test compares the summary on
// standard output, the page count and the page texts; the failure test also checks that no output
// file was left anywhere. The last test runs the program with its display variables removed.
class CliPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStringList statements = {
            R"(Insert into "Location.db" (LocationType, Description) values ("A", "Alpha Campus"))",
            R"(Insert into "Location.db" (LocationType, Description) values ("B", "Beta Campus"))",
            R"(Insert into "Depart.db" (LocationCode, LocationType, Description, ShortDescription) values ("ACCT", "A", "Accounting", "ACCT"))",
            R"(Insert into "Depart.db" (LocationCode, LocationType, Description, ShortDescription) values ("HR", "A", "Human Resources", "HR"))",
        };
        // Ten employees of 1999's milestones, named so that name and
        // service-date order differ.
        const char* names[] = {"Adams, Amy", "Brown, Ben", "Clark, Cara", "Davis, Dan", "Evans, Eve",
                               "Fox, Finn",  "Green, Gus", "Hill, Hana",  "Irwin, Ian", "Jones, Jo"};
        // Against 1999 these give 5, 40, 20, 40, 35, 15, 30, 25, 10 and 5 years; employee 2000
        // gives 20, while 2001's 1980 gives 19 and is expected in no list.
        const char* dates[] = {"03/15/1994", "01/10/1959", "07/04/1979", "12/01/1959", "02/02/1964",
                               "05/05/1984", "06/06/1969", "08/08/1974", "09/09/1989", "10/10/1994"};
        // Odd indexes go to HR, even ones to ACCT; each gets campus mail MS plus its ID (1000 to
        // 1009) and the same supervisor.
        for (int i = 0; i < 10; ++i)
            statements << QStringLiteral(R"(Insert into "Employee.db" (EmployeeID, Name, AnvDate, LocationCode, CampusMail, Supervisor) values ("%1", "%2", "%3", "%4", "MS %1", "Boss, Big"))")
                              .arg(1000 + i)
                              .arg(names[i], dates[i], i % 2 ? "HR" : "ACCT");
        statements << R"(Insert into "Employee.db" (EmployeeID, Name, AnvDate, LocationCode) values ("2000", "Alexandrina Konstantinopoulou-Wetherington", "04/04/1979", "ACCT"))";
        statements << R"(Insert into "Employee.db" (EmployeeID, Name, AnvDate, LocationCode) values ("2001", "Not A Milestone", "04/04/1980", "ACCT"))";
        // One program call per statement; a failure stops SetUp with the statement shown.
        for (const QString& s : statements)
            ASSERT_EQ(cli({"sql", s}).status, 0) << s.toStdString();
    }

    CliRun cli(const QStringList& args) { return runCliOn(dir.path(), args); }
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // A fresh folder for each test, removed with the fixture.
    QTemporaryDir dir;
};

TEST_F(CliPrintTest, TheAwardListPageByPage)
{
    const CliRun r = cli({"print", "award-list", "--year", "1999", "--location", "A", "--pdf", file("awards.pdf")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString("award list: 11 employees on 2 pages written to %1\n").arg(file("awards.pdf")));
    const QStringList pages = pdfPages(file("awards.pdf"));
    ASSERT_EQ(pages.size(), 2);
    // The heading texts are on the first page only.
    for (const char* title : {"Orvanta List", "Whole Year 1999", "Alpha Campus"}) {
        EXPECT_TRUE(pages[0].contains(title)) << title;
        EXPECT_FALSE(pages[1].contains(title)) << title;
    }
    // By name: the first seven blocks on page 1, the other four on page 2.
    const QStringList byName = {"Adams, Amy", "Alexandrina Konstantinopoulou-Wetherington",
                                "Brown, Ben", "Clark, Cara", "Davis, Dan", "Evans, Eve", "Fox, Finn",
                                "Green, Gus", "Hill, Hana", "Irwin, Ian", "Jones, Jo"};
    // Alexandrina sorts second because 'd' precedes 'l'; the first seven names must be on page one
    // and the last four on page two, and a count of exactly 1 rules out a name printed twice.
    for (qsizetype i = 0; i < byName.size(); ++i) {
        EXPECT_EQ(pages[i < 7 ? 0 : 1].count(byName[i]), 1) << byName[i].toStdString();
        EXPECT_FALSE(pages[i < 7 ? 1 : 0].contains(byName[i])) << byName[i].toStdString();
    }
    // The 19-year employee must be on neither page.
    EXPECT_FALSE(pages.join("").contains("Not A Milestone"));
    // A block: department, service date and years, the supervisor.
    EXPECT_TRUE(pages[0].contains("Accounting (ACCT)"));
    for (const char* text : {"Service Date:", "03/15/1994", "Service Years:", "Supervisor:", "Boss, Big", "MS 1000"})
        EXPECT_TRUE(pages[0].contains(text)) << text;

    // The fonts are the metric twins, embedded.
    QProcess fonts;
    fonts.start("pdffonts", {file("awards.pdf")});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    const QString table = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(table.contains("LiberationSerif")) << table.toStdString();
    EXPECT_TRUE(table.contains("LiberationSans")) << table.toStdString();
    // pdffonts prints two header lines before one row per font, so mid(2) skips them and each
    // remaining row must carry yes.
    for (const QString& line : table.split('\n').mid(2))
        if (!line.isEmpty())
            EXPECT_TRUE(line.contains(" yes ")) << line.toStdString();  // embedded
}

TEST_F(CliPrintTest, TheDepartmentListByServiceDate)
{
    const CliRun r = cli({"print", "department-list", "--year", "1999", "--location", "A", "--sort", "years",
                          "--pdf", file("list.pdf")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString("department list: 11 employees on 1 page written to %1\n").arg(file("list.pdf")));
    const QStringList pages = pdfPages(file("list.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString& page = pages[0];
    for (const char* text : {"Orvanta", "Whole Year 1999", "Alpha Campus", "Department List", "Name", "Department",
                             "Service Date", "Service Years"})
        EXPECT_TRUE(page.contains(text)) << text;
    // The earliest service date first: 01/10/1959 before 12/01/1959.
    const QStringList order = {"Brown, Ben", "Davis, Dan", "Evans, Eve", "Green, Gus", "Hill, Hana",
                               "Alexandrina", "Clark, Cara", "Fox, Finn", "Irwin, Ian", "Adams, Amy", "Jones, Jo"};
    // at is where the last name was found, and each next name must be found at or after it; with
    // at 0, a missing name gives -1, which is not greater than -1, so the check fails.
    qsizetype at = 0;
    for (const QString& name : order) {
        const qsizetype found = page.indexOf(name, at);
        EXPECT_GT(found, at - 1) << name.toStdString();
        // max keeps at from dropping to -1 after a miss, so later names are still searched from
        // the last good position.
        at = std::max(at, found);
    }
    EXPECT_TRUE(page.contains("Human Resources (HR)"));
    EXPECT_TRUE(page.contains("01/10/1959"));
    // A name wider than its column keeps the words of its first line.
    EXPECT_FALSE(page.contains("Wetherington"));

    // The month narrows it, and the caption names it.
    const CliRun march = cli({"print", "department-list", "--year", "1999", "--month", "March", "--location", "A",
                              "--pdf", file("march.pdf")});
    ASSERT_EQ(march.status, 0) << march.err.toStdString();
    const QString m = pdfPages(file("march.pdf")).value(0);
    EXPECT_TRUE(m.contains("March 1999"));
    // Only March service dates stay: Adams (03/15) is listed, Brown (01/10) is not.
    EXPECT_TRUE(m.contains("Adams, Amy"));
    EXPECT_FALSE(m.contains("Brown, Ben"));
}

TEST_F(CliPrintTest, AnEmptySelectionPrintsItsOnePage)
{
    // Type B has no departments or employees, yet one page is still written with its caption and
    // placeholder texts.
    const CliRun r = cli({"print", "award-list", "--year", "1999", "--location", "B", "--pdf", file("empty.pdf")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString("award list: 0 employees on 1 page written to %1\n").arg(file("empty.pdf")));
    const QStringList pages = pdfPages(file("empty.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Beta Campus"));
    EXPECT_TRUE(pages[0].contains("Department Code Not Found"));
    EXPECT_TRUE(pages[0].contains("Could Not Read Service Date"));
}

TEST_F(CliPrintTest, FailuresWriteNothing)
{
    QDir(dir.path()).mkdir("folder");
    // Each case: the arguments, the exit status (1 for a rejected value or file, 2 for wrong
    // usage) and the start of standard error.
    const struct {
        QStringList args;
        int status;
        const char* err;  // start of stderr
    } cases[] = {
        {{"print", "award-list", "--year", "1999", "--pdf", "x.pdf"}, 1, "Location Type To Print Not Selected\n"},
        {{"print", "award-list", "--year", "abc", "--location", "A", "--pdf", "x.pdf"}, 1,
         "'abc' is not a valid integer value\n"},
        {{"print", "award-list", "--year", "1999", "--location", "A", "--month", "january", "--pdf", "x.pdf"}, 1,
         "\"january\" is not a month"},
        {{"print", "award-list", "--year", "1999", "--location", "Z", "--pdf", "x.pdf"}, 1,
         "Location type 'Z' not found\n"},
        {{"print", "award-list", "--year", "1999", "--location", "A", "--pdf", "missing/x.pdf"}, 1,
         "Invalid filename: "},
        {{"print", "award-list", "--year", "1999", "--location", "A", "--pdf", "folder"}, 1, "File access denied: "},
        {{"print", "award-list", "--year", "1999", "--location", "A"}, 2, "orvanta-cli: print needs --pdf FILE"},
        {{"print", "award-list", "--location", "A", "--pdf", "x.pdf"}, 2, "orvanta-cli: print needs --year"},
        {{"print", "labels", "--year", "1999", "--location", "A", "--pdf", "x.pdf"}, 2,
         "orvanta-cli: print prints award-list or department-list, not 'labels'"},
        {{"print"}, 2, "orvanta-cli: print needs award-list or department-list"},
        {{"print", "award-list", "--year", "1999", "--location", "A", "--sort", "age", "--pdf", "x.pdf"}, 2,
         "orvanta-cli: --sort takes name or years"},
        {{"print", "department-list", "extra", "--year", "1999", "--location", "A", "--pdf", "x.pdf"}, 2,
         "orvanta-cli: print takes no argument 'extra'"},
    };
    for (const auto& c : cases) {
        QStringList args = c.args;
        // Relative --pdf names are moved into the test folder, so missing/x.pdf points into a
        // subfolder that does not exist and folder names a directory.
        const qsizetype pdf = args.indexOf("--pdf");
        if (pdf >= 0)
            args[pdf + 1] = file(args[pdf + 1]);
        const CliRun r = cli(args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_TRUE(r.err.startsWith(c.err)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.err;
    }
    // Only the database file and files named after it may remain, so no case left a PDF.
    for (const QString& left : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_TRUE(left.startsWith("awards.sqlite3")) << left.toStdString();
    EXPECT_TRUE(QDir(file("folder")).entryList(QDir::Files).isEmpty());
    // help still lists the command after all the failures.
    EXPECT_TRUE(cli({"help"}).out.contains("print award-list|department-list"));
}

TEST_F(CliPrintTest, TheProgramPrintsWithoutADisplay)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these variables gone the program has no display to connect to, so a good run shows
    // print needs none.
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    p.setProcessEnvironment(env);
    p.start(ORVANTA_CLI, {"--db", dir.path(), "print", "award-list", "--year", "1999", "--location", "A", "--pdf",
                          file("program.pdf")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(pdfPages(file("program.pdf")).size(), 2);
}

}  // namespace
