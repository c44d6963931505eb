// orvanta-cli's outputs: the UTF-8 choice (--utf8 and the settings), the
// warning about replaced characters, and files that survive a write that
// fails (a file-size limit) or is killed.

#include "awards/awardsdb.h"
#include "clirun.h"
#include "xls/workbook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// Runs orvanta-cli on a temporary awards database and checks the files that merge and export
// write: the encoding chosen by --utf8 or the Utf8Export setting, the warning for values
// Windows-1252 cannot hold, and that a target keeps its old bytes when a write is stopped by a
// file-size limit or a kill. SetUp stores one campus, one department, one employee whose name
// holds such characters, and points MailExport at m.csv. readAll returns <missing> for a file it
// cannot open, so a vanished file fails comparisons instead of matching empty content. shell runs
// the program under bash so ulimit and trap can shape it first.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class CliOutputsTest : public ::testing::Test, public AwardsDb {
protected:
    void SetUp() override
    {
        locationType("A", "Campus");
        sql(R"(Insert into "billing.db" (WorkLocCode) values ("BILL"))");
        sql(R"(Insert into "Depart.db" (LocationCode, Description, LocationType, BillingLocCodeID, WorkLocCodeID)
               values ("D1", "Accounting", "A", 1, 1))");
        employee({"1001", QString::fromUtf8("\xc5\xa0ibenik \xe6\x9d\xb1"), QDate(1979, 3, 15), "D1", "", "", "", "", ""});
        sql(QStringLiteral("Insert into \"settings.db\" (MailExport) values (%1)").arg(quotedText(tmp.file("m.csv"))));
    }

    CliRun cli(QStringList args) { return runCliOn(tmp.path(), std::move(args)); }

    // Runs the orvanta-cli program through bash, after `prelude`.
    int shell(const QString& prelude, const QStringList& args, QString* err = nullptr)
    {
        // exec makes bash replace itself with the program, so the limit and ignored signals carry
        // over and a fatal signal ends the very process QProcess watches.
        QString command = prelude + QStringLiteral("; exec '%1' --db '%2'").arg(ORVANTA_CLI, tmp.path());
        for (const QString& a : args)
            command += QStringLiteral(" '%1'").arg(a);
        QProcess p;
        p.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), command});
        p.waitForFinished(60000);
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        // A death by signal is reported as -1, apart from any exit code the program returns.
        return p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode();
    }
};

TEST_F(CliOutputsTest, Utf8FromTheOptionOrTheSettings)
{
    const QStringList merge{"merge", "--year", "1999", "--location", "A"};
    CliRun r = cli(merge);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Without --utf8 the merge file is Windows-1252 and the unstorable character comes out as '?'.
    EXPECT_TRUE(readAll(tmp.file("m.csv")).contains("\"\x8Aibenik ?\""));
    EXPECT_TRUE(r.err.startsWith("warning: 1 value held characters that Windows-1252 cannot store")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("employee 1001 (Name)"));

    r = cli(merge + QStringList{"--utf8"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("(UTF-8)"));
    EXPECT_TRUE(readAll(tmp.file("m.csv")).contains("\"\xc5\xa0ibenik \xe6\x9d\xb1\""));

    // The settings' choice, for both files that offer it.
    ASSERT_EQ(cli({"settings", "set", "Utf8Export=1"}).status, 0);
    // Confirms the setting is stored before the exports rely on it.
    EXPECT_TRUE(cli({"settings", "show"}).out.contains("Utf8Export=1\n"));
    r = cli(merge);
    EXPECT_TRUE(r.err.isEmpty());
    EXPECT_TRUE(readAll(tmp.file("m.csv")).contains("\"\xc5\xa0ibenik \xe6\x9d\xb1\""));
    r = cli({"export", tmp.file("e.prn"), "--year", "1999", "--location", "A"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("(tab-delimited, UTF-8)")) << r.out.toStdString();
    EXPECT_TRUE(readAll(tmp.file("e.prn")).contains("\t\xc5\xa0ibenik \xe6\x9d\xb1\t"));
    // ... but not for the fixed-width layout, which counts bytes.
    r = cli({"export", tmp.file("e.txt"), "--year", "1999", "--location", "A"});
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.startsWith("warning: ")) << r.err.toStdString();
    // One employee gives a fixed-width file of 1252 bytes, unaffected by the characters in the
    // name.
    EXPECT_EQ(readAll(tmp.file("e.txt")).size(), 1252);

    r = cli({"export", tmp.file("e.txt"), "--year", "1999", "--location", "A", "--utf8"});
    // UTF-8 on the fixed-width layout is refused as a usage error, status 2.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.startsWith("orvanta-cli: --utf8 is for tab-delimited exports (.prn) only")) << r.err.toStdString();
}

TEST_F(CliOutputsTest, AFileSizeLimitLeavesTheOldFile)
{
    const QString target = tmp.file("out.txt");
    // Twenty more employees, IDs 2000 to 2019, so the full export (21 records) outgrows the limit
    // set below.
    for (int i = 0; i < 20; ++i)
        employee({QStringLiteral("2%1").arg(i, 3, 10, QChar('0')), "Name", QDate(1979, 1, 1), "D1", "", "", "", "", ""});
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous content\r\n");
    }
    const QStringList args{"export", target, "--year", "1999", "--location", "A"};
    // The limit reported as an error (the signal ignored) ...
    QString err;
    // With SIGXFSZ ignored, a write past the limit fails with an error the program reports,
    // exiting 1, instead of being killed.
    EXPECT_EQ(shell(QStringLiteral("trap '' XFSZ; ulimit -f 8"), args, &err), 1);
    EXPECT_EQ(err.trimmed(), "Disk full: " + target + " (the file has grown to the largest size allowed)");
    EXPECT_EQ(readAll(target), QByteArray("previous content\r\n"));
    // No hidden file named after the target may be left in the folder.
    EXPECT_EQ(QDir(tmp.path()).entryList({".out.txt*"}, QDir::Files | QDir::Hidden), QStringList());
    // ... or killing the program (the default for the signal).
    EXPECT_EQ(shell(QStringLiteral("ulimit -f 8"), args), -1);
    EXPECT_EQ(readAll(target), QByteArray("previous content\r\n"));
    // Without a limit the export replaces it.
    EXPECT_EQ(shell(QStringLiteral("true"), args), 0);
    // The record from SetUp plus these twenty give 21 × 1252 = 26292 bytes.
    EXPECT_EQ(readAll(target).size(), 21 * 1252);
}

TEST_F(CliOutputsTest, KilledWorkbookAppendLeavesTheOldWorkbook)
{
    // A large workbook, so that writing it takes a while.
    const QString target = tmp.file("big.xls");
    {
        TWorkbook wb;
        wb.Filename = QFile::encodeName(target).toStdString();
        // 60000 rows of 20 cells make the append slow enough to be caught mid-write.
        for (int r = 0; r < 60000; ++r)
            for (int c = 0; c < 20; ++c)
                wb.Sheets[0].SetCellText(c, r, "row " + std::to_string(r) + " column " + std::to_string(c));
        wb.Write();
    }
    const QByteArray before = readAll(target);

    QProcess p;
    p.start(QStringLiteral(ORVANTA_CLI),
            {"--db", tmp.path(), "export", target, "--year", "1999", "--location", "A", "--append"});
    ASSERT_TRUE(p.waitForStarted());
    // Killed as soon as the new workbook is being written beside the old one.
    QElapsedTimer waited;
    waited.start();
    bool writing = false;
    // Checks every 500 microseconds for a hidden sibling of the target holding any bytes, which
    // shows the new workbook is being written.
    while (!writing && waited.elapsed() < 60000 && p.state() == QProcess::Running) {
        for (const QFileInfo& f : QDir(tmp.path()).entryInfoList({".big.xls.*"}, QDir::Files | QDir::Hidden))
            writing = writing || f.size() > 0;
        if (!writing)
            QThread::usleep(500);
    }
    ASSERT_TRUE(writing) << "the append ended before it could be killed";
    p.kill();
    p.waitForFinished();

    // The target must be byte for byte the workbook from above and still read back whole, its last
    // row at index 59999.
    EXPECT_EQ(readAll(target), before);
    TWorkbook back;
    back.Filename = QFile::encodeName(target).toStdString();
    back.Read();
    EXPECT_EQ(back.Sheets[0].LastRow(), 59999);
}

}  // namespace
