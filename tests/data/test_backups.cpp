// Backups taken before a request that deletes or overwrites data, kept to the
// newest twenty, and put back exactly.
#include "common/error.h"
#include "data/backups.h"
#include "data/datamodule.h"
#include "support/qtprint.h"
#include "support/tempdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvanta;
using orvanta::test::TempDb;

namespace {

class BackupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm = tmp.module();
        sql(R"(Insert into "Location.db" (LocationType, Description) values ("A", "Campus"))");
        sql(R"(Insert into "Depart.db" (LocationCode, Description, LocationType) values ("D1", "Accounting", "A"))");
        for (int i = 1; i <= 5; ++i) {
            sql(QStringLiteral("Insert into \"Employee.db\" (EmployeeID, Name, AnvDate, LocationCode) "
                               "values (\"%1\", \"Name %1\", \"03/0%1/1979\", \"D1\")")
                    .arg(i));
            sql(QStringLiteral("Insert into \"EmpAward.db\" (EmployeeID, AwardCode) values (\"%1\", \"PIN\")").arg(i));
        }
    }
    void sql(const QString& s) { dm->MasterDatabase.execute(s); }

    // Every row of every table, as text.
    QString everything()
    {
        QString out;
        for (const TableDef& t : schema::tables()) {
            Query q(dm->MasterDatabase);
            q.add(QStringLiteral("Select * from \"%1.db\"").arg(t.name));
            q.open();
            out += t.name + u'\n';
            for (; !q.eof(); q.next()) {
                for (int i = 0; i < q.fieldCount(); ++i)
                    out += q.text(i) + u'|';
                out += u'\n';
            }
        }
        return out;
    }

    TempDb tmp;
    std::unique_ptr<TDataModule2> dm;
};

TEST_F(BackupsTest, RestoreBringsBackExactlyWhatADeleteRemoved)
{
    Backups backups(dm->MasterDatabase);
    const QString before = everything();
    const BackupInfo b = backups.take(QStringLiteral("period-delete"));
    EXPECT_EQ(QFileInfo(b.path).dir().dirName(), QString("backups"));
    EXPECT_TRUE(b.name.startsWith("awards-")) << b.name.toStdString();
    EXPECT_TRUE(b.name.endsWith("-period-delete.sqlite3")) << b.name.toStdString();
    EXPECT_EQ(b.request, QString("period-delete"));

    sql(R"(Delete from "EmpAward.db" where EmployeeID IN ("2", "3"))");
    sql(R"(Delete from "Employee.db" where EmployeeID IN ("2", "3"))");
    sql(R"(Update "Depart.db" Set Description = "Changed")");
    const QString after = everything();
    ASSERT_NE(after, before);
    dm->EmployeeTable.refresh();
    ASSERT_EQ(dm->EmployeeTable.recordCount(), 3);

    const BackupInfo undo = backups.restore(b.name);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(dm->EmployeeTable.recordCount(), 5);   // open datasets read the rows again
    EXPECT_EQ(undo.request, QString("before-restore"));

    // The restore itself can be undone: the copy it took holds the state it replaced.
    backups.restore(undo.name);
    EXPECT_EQ(everything(), after);

    // A copy is one file of its own, in the rollback-journal format, and
    // reading it for a restore leaves no log files beside it.
    const QStringList files = QDir(backups.folder()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& f : files)
        EXPECT_TRUE(f.endsWith(".sqlite3")) << f.toStdString();
    QFile copy(b.path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray header = copy.read(20);
    EXPECT_EQ(int(header[18]), 1);   // file format: rollback journal, not write-ahead log
    EXPECT_EQ(int(header[19]), 1);

    // And the database still works and takes the next change.
    sql(R"(Insert into "Employee.db" (EmployeeID) values ("9"))");
    EXPECT_EQ(dm->EmployeeTable.recordCount(), 4);
}

TEST_F(BackupsTest, KeepsTheNewestTwentyReadableByTheOwnerOnly)
{
    Backups backups(dm->MasterDatabase);
    std::vector<QString> names;
    for (int i = 0; i < Backups::kKept + 3; ++i)
        names.push_back(backups.take(QStringLiteral("employee-import")).name);
    const std::vector<BackupInfo> kept = backups.list();
    ASSERT_EQ(int(kept.size()), Backups::kKept);
    // Newest first; the three oldest are gone.
    EXPECT_EQ(kept.front().name.toStdString(), names.back().toStdString());
    EXPECT_EQ(kept.back().name.toStdString(), names[3].toStdString());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(QFile::exists(QDir(backups.folder()).filePath(names[size_t(i)]))) << i;

    const auto ownerOnly = [](const QString& path) {
        const QFile::Permissions p = QFileInfo(path).permissions();
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        return (p & others) == 0 && (p & QFile::ReadOwner) && (p & QFile::WriteOwner);
    };
    EXPECT_TRUE(ownerOnly(backups.folder()));
    for (const BackupInfo& b : kept) {
        EXPECT_TRUE(ownerOnly(b.path)) << b.name.toStdString();
        EXPECT_GT(b.bytes, 0);
    }
    EXPECT_TRUE(QDir(backups.folder()).entryList({"*.part"}).isEmpty());

    // Restoring the oldest copy keeps it, though a new copy is taken first.
    backups.restore(kept.back().name);
    EXPECT_TRUE(QFile::exists(kept.back().path));
}

// A copy taken by an earlier version of the program lacks the fields added
// since; put back, it is brought up to date as the database is at its open.
TEST_F(BackupsTest, ACopyOfAnEarlierVersionIsBroughtUpToDate)
{
    Backups backups(dm->MasterDatabase);
    const BackupInfo b = backups.take(QStringLiteral("employee-import"));
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(b.path).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "ALTER TABLE settings DROP COLUMN Utf8Export; PRAGMA user_version = 1", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(h);
        sqlite3_close(h);
    }
    backups.restore(b.name);
    Query q(dm->MasterDatabase);
    q.add(QStringLiteral("Select Utf8Export from \"settings.db\""));
    EXPECT_NO_THROW(q.open());
    Query v(dm->MasterDatabase);
    v.add(QStringLiteral("PRAGMA user_version"));
    v.open();
    EXPECT_EQ(v.value(0).toInt(), schema::kVersion);
    EXPECT_EQ(dm->EmployeeTable.recordCount(), 5);
}

TEST_F(BackupsTest, AFileThatIsNoBackupIsRefusedAndChangesNothing)
{
    Backups backups(dm->MasterDatabase);
    const QString before = everything();
    const auto error = [&](const QString& name) {
        try {
            backups.restore(name);
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("<no error>");
    };
    EXPECT_NE(error("awards-20260101-120000-period-delete.sqlite3").find("There is no backup"), std::string::npos);

    QDir().mkpath(backups.folder());
    const QString fake = QDir(backups.folder()).filePath("awards-20260101-120000-period-delete.sqlite3");
    {
        QFile f(fake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a database at all, only text that happens to carry the right name\n");
    }
    EXPECT_NE(error(QFileInfo(fake).fileName()).find("Cannot restore"), std::string::npos);
    EXPECT_EQ(everything(), before);
    // Nothing was taken for a restore that did not start.
    EXPECT_EQ(backups.list().size(), 1u);
}

}  // namespace
