// A database made by an earlier version of the program is brought up to this
// version when it is opened: the fields added since appear, its rows stay,
// and PRAGMA user_version says the new version.

#include "data/database.h"
#include "data/query.h"
#include "data/schema.h"
#include "data/table.h"
#include "support/tempdb.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvanta;
using orvanta::test::TempDb;

namespace {

// Runs statements on the database file with SQLite alone.
void raw(const QString& dir, const char* sql)
{
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QDir(dir).filePath("awards.sqlite3").toLocal8Bit().constData(), &h), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(h);
}

QString one(Database& db, const QString& select)
{
    Query q(db);
    q.add(select);
    q.open();
    return q.eof() ? QStringLiteral("<none>") : q.text(0);
}

TEST(SchemaVersion, DatabaseOfVersionOneGetsTheUtf8ChoiceAndKeepsItsSettings)
{
    TempDb tmp;
    {
        Database db;
        db.open(tmp.path());
        EXPECT_EQ(one(db, QStringLiteral("PRAGMA user_version")), QString::number(schema::kVersion));
        db.execute(R"(Insert into "settings.db" (MailExport, CustomerCode) values ("/tmp/m.csv", "C1"))");
    }
    // As version 1 made it: no Utf8Export field.
    raw(tmp.path(), "ALTER TABLE settings DROP COLUMN Utf8Export; PRAGMA user_version=1;");

    Database db;
    db.open(tmp.path());
    EXPECT_EQ(one(db, QStringLiteral("PRAGMA user_version")), QString("2"));
    Table settings(db, QStringLiteral("settings.db"));
    settings.open();
    settings.first();
    EXPECT_EQ(settings.text(u"MailExport"), QString("/tmp/m.csv"));
    EXPECT_EQ(settings.text(u"CustomerCode"), QString("C1"));
    EXPECT_TRUE(settings.current().isNull(u"Utf8Export"));
    settings.edit();
    settings.setValue(u"Utf8Export", 1);
    settings.post();
    EXPECT_EQ(one(db, QStringLiteral("Select Utf8Export from \"settings.db\"")), QString("1"));
}

TEST(SchemaVersion, DatabaseOfALaterVersionIsLeftAsItIs)
{
    TempDb tmp;
    {
        Database db;
        db.open(tmp.path());
    }
    raw(tmp.path(), "ALTER TABLE settings ADD COLUMN Later TEXT; PRAGMA user_version=7;");
    Database db;
    db.open(tmp.path());
    EXPECT_EQ(one(db, QStringLiteral("PRAGMA user_version")), QString("7"));
}

}  // namespace
