/*
 * Tests the Database and Query classes against real database files. The DatabaseTest fixture opens
 * a fresh Database in a temporary location before each test. Dialect statements with quoted
 * file-style table names go through execute or a Query, and the results are read back, mostly
 * through the one helper. The later tests open databases that cannot be used: a missing or
 * unwritable folder, a foreign or empty file, a read-only or locked database. They capture the
 * Error text through openError and compare directory listings from listing before and after, to
 * show that a failed open creates and changes nothing. A middle test checks that a full disk,
 * another program's lock and this program's own open read are each reported in words that name the
 * database.
 */
#include "data/database.h"
#include "common/error.h"
#include "data/query.h"
#include "support/tempdb.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvanta;
using orvanta::test::TempDb;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    // Every TEST_F starts from a database just opened at this fixture's TempDb path; the tests
    // insert into the tables without creating them, so the open must leave every table in place.
    void SetUp() override { db.open(tmp.path()); }

    QString one(const QString& select)
    {
        Query q(db);
        q.add(select);
        q.open();
        return q.eof() ? QStringLiteral("<none>") : q.text(0);
    }

    // Declared before db, so it is built first and destroyed after db; the database is closed
    // while its location still exists.
    TempDb tmp;
    Database db;
};

TEST_F(DatabaseTest, TableFileNamesInAnyCaseReachOneTable)
{
    // The four spellings below differ only in case; the count through a third spelling and the
    // Table opened with a fourth must both see the same two rows.
    db.execute(R"(Insert into "Employee.db" (EmployeeID, Name) values ("1", "Smith, Jane"))");
    db.execute(R"(Insert into "employee.DB" (EmployeeID, Name) values ("2", "Jones, Amy"))");
    EXPECT_EQ(one(R"(Select count(*) from "EMPLOYEE.db")"), QString("2"));
    Table t(db, QStringLiteral("Employee.DB"));
    t.open();
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(DatabaseTest, HostileValuesRoundTripUnchanged)
{
    // Each value holds a character that means something in the dialect; the last one tries to
    // close the literal and start a second statement.
    const QStringList values = {QStringLiteral("He said \"hi\""), QStringLiteral("it's"),
                                QStringLiteral("a;b"), QStringLiteral("x -- y"),
                                QStringLiteral("\"); Delete from \"Employee.db\"; --")};
    int id = 0;
    for (const QString& v : values) {
        QString quotedValue = v;
        // The dialect writes a double quote inside a literal as two double quotes; the rows read
        // back unchanged show the values were taken as data, not as statement text.
        quotedValue.replace(u'"', QStringLiteral("\"\""));
        db.execute(QStringLiteral("Insert into \"Employee.db\" (EmployeeID, Name) values (\"%1\", \"%2\")")
                       .arg(++id)
                       .arg(quotedValue));
    }
    Query q(db);
    q.add(QStringLiteral("Select EmployeeID, Name from \"Employee.db\" order by EmployeeID"));
    q.open();
    // The rows come back in the order of the values because ids were handed out with ++id in that
    // order; EmployeeID is inserted as text, and text order matches number order only while the
    // ids stay below 10.
    for (const QString& v : values) {
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.text(u"Name"), v);
        q.next();
    }
    EXPECT_TRUE(q.eof());
}

TEST_F(DatabaseTest, ExtractWithAsNamesAndOrderByThem)
{
    db.execute(R"(Insert into "Employee.db" (EmployeeID, Name, AnvDate) values ("1", "B", "03/15/1979"))");
    db.execute(R"(Insert into "Employee.db" (EmployeeID, Name, AnvDate) values ("2", "A", "11/01/1959"))");
    db.execute(R"(Insert into "Employee.db" (EmployeeID, Name, AnvDate) values ("3", "C", "1/10/1959"))");
    Query q(db);
    // Extract gives whole numbers, so the month of "1/10/1959" is 1 and not "01". Ordering by YY
    // and then by name puts A (1959) before C (1959) and B (1979) last.
    q.add(QStringLiteral("Select E.Name, Extract(YEAR from E.Anvdate) As YY, Extract(MONTH FROM E.AnvDate) As MM"));
    q.add(QStringLiteral("FROM \"Employee.db\" E"));
    q.add(QStringLiteral("ORDER BY YY, E.Name"));
    q.open();
    QStringList got;
    for (; !q.eof(); q.next())
        got << q.text(u"Name") + u':' + q.text(u"YY") + u'/' + q.text(u"mm");
    EXPECT_EQ(got.join(u' ').toStdString(), "A:1959/11 C:1959/1 B:1979/3");
}

TEST_F(DatabaseTest, InListsInSubselectsAndIsNull)
{
    db.execute(R"(Insert into "Employee.db" (EmployeeID, AnvDate) values ("1", "06/01/1994"))");
    db.execute(R"(Insert into "Employee.db" (EmployeeID, AnvDate) values ("2", "06/01/1997"))");
    // Employee 3 has no AnvDate; the "orphan" award row has no employee at all.
    db.execute(R"(Insert into "Employee.db" (EmployeeID) values ("3"))");
    for (const char* id : {"1", "2", "3", "orphan"})
        db.execute(QStringLiteral("Insert into \"EmpAward.db\" (EmployeeID) values (\"%1\")").arg(QLatin1String(id)));

    EXPECT_EQ(one(R"(Select count(*) from "Employee.db" where EmployeeID IN ("1", "3"))"), QString("2"));
    EXPECT_EQ(one(R"(Select EmployeeID from "Employee.db" where AnvDate IS NULL)"), QString("3"));
    // Only employee 1 has an anniversary year of 1994 or 1989, so only its award row is removed;
    // execute returns the number of rows changed.
    const int removed = db.execute(
        "DELETE\nFROM \"EmpAward.db\" A\nWHERE EmployeeID IN(Select EmployeeID from \"Employee.db\" E\nWHERE\n"
        "(Extract(YEAR FROM E.AnvDate) IN (1994,1989)))");
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(db.execute(R"(DELETE FROM "Employee.db" WHERE (Extract(YEAR FROM AnvDate) IN (1997)))"), 1);
    // Rows left: the awards of employees 2 and 3 and the orphan, so 3.
    EXPECT_EQ(db.execute("DELETE\nFROM \"EmpAward.db\""), 3);
    EXPECT_EQ(one(R"(Select count(*) from "EmpAward.db")"), QString("0"));
}

TEST_F(DatabaseTest, RepeatedResultNamesGetSuffix)
{
    db.execute(R"(Insert into "Employee.db" (EmployeeID, LocationCode) values ("1", "D1"))");
    db.execute(R"(Insert into "Depart.db" (LocationCode, Description) values ("D1", "Accounting"))");
    Query q(db);
    // Both tables have a LocationCode; the second one in the result is named LocationCode_1 and
    // comes after the first. The lookup below uses lower case, which must still find it.
    q.add(QStringLiteral("Select E.*, D.*"));
    q.add(QStringLiteral("FROM \"Employee.db\" E, \"Depart.db\" D"));
    q.add(QStringLiteral("WHERE (E.LocationCode = D.LocationCode)"));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_GE(q.fieldIndex(u"LocationCode_1"), 0);
    EXPECT_GT(q.fieldIndex(u"LocationCode_1"), q.fieldIndex(u"LocationCode"));
    EXPECT_EQ(q.text(u"locationcode_1"), QString("D1"));
    EXPECT_EQ(q.text(u"Description"), QString("Accounting"));
}

TEST_F(DatabaseTest, MonthDayYearLiteralsMeetDateFields)
{
    db.execute(R"(Insert into "Employee.db" (EmployeeID) values ("1"))");
    // A date set as "5/14/2001" must match the zero-padded "05/14/2001", so the comparison is on
    // dates. The text form reads back zero-padded as month/day/year.
    db.execute(R"(Update "Employee.db" Set AnvDate = "5/14/2001" where EmployeeID = "1")");
    Query q(db);
    q.add(QStringLiteral("Select AnvDate from \"Employee.db\" where AnvDate = \"05/14/2001\""));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.value(u"AnvDate").toDate(), QDate(2001, 5, 14));
    EXPECT_EQ(q.text(u"AnvDate"), QString("05/14/2001"));
    // As text, "5/14/2001" < "1/1/2002" is false and "5/14/2001" > "12/31/2001" is true; the
    // expected counts 1 and 0 hold only if both sides are compared as dates.
    EXPECT_EQ(one(R"(Select count(*) from "Employee.db" where AnvDate < "1/1/2002")"), QString("1"));
    EXPECT_EQ(one(R"(Select count(*) from "Employee.db" where AnvDate > "12/31/2001")"), QString("0"));
}

// A month/day/year text used to be compared as text (and stored as text)
// outside a plain comparison: in BETWEEN, in an IN list, and in an INSERT
// without a column list.
TEST_F(DatabaseTest, MonthDayYearLiteralsAreDatesWhereverTheyMeetADateField)
{
    // "3/1%1/1979" with ids 1 to 3 gives 3/11/1979, 3/12/1979 and 3/13/1979.
    for (const char* id : {"1", "2", "3"})
        db.execute(QStringLiteral("Insert into \"Employee.db\" (EmployeeID, AnvDate) values (\"%1\", \"3/1%1/1979\")")
                       .arg(QLatin1String(id)));
    // BETWEEN covers the 11th and 12th (2), NOT BETWEEN leaves the 13th (1), and IN matches the
    // 11th and the zero-padded "03/13/1979" (2), which as text would not match. NOT IN drops the
    // 11th (2), and the last case needs both conditions to hold (1).
    const struct {
        const char* sql;
        const char* count;
    } cases[] = {
        {R"(Select count(*) from "Employee.db" where AnvDate BETWEEN "3/11/1979" AND "3/12/1979")", "2"},
        {R"(Select count(*) from "Employee.db" E where E.AnvDate NOT BETWEEN "3/11/1979" AND "3/12/1979")", "1"},
        {R"(Select count(*) from "Employee.db" where AnvDate IN ("3/11/1979", "03/13/1979"))", "2"},
        {R"(Select count(*) from "Employee.db" where AnvDate NOT IN ("3/11/1979"))", "2"},
        {R"(Select count(*) from "Employee.db" where AnvDate = "3/11/1979" AND EmployeeID IN ("1", "2"))", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(one(QString::fromLatin1(c.sql)), QString(c.count)) << c.sql;

    // Without a column list the values meet the table's fields in order.
    db.execute(R"(Insert into "award.db" values ("P5", "5 Year Pin"))");
    // Six values, one for each field of EmpAward in the table's order; the same "1/2/2020" appears
    // as text and as a date.
    db.execute(R"(Insert into "EmpAward.db" values ("9", "P5", "1/2/2020", "yes", "framed", "1/2/2020"))");
    // The text fields keep the text; the date field holds the date.
    EXPECT_EQ(one(R"(Select AwardRec || "|" || DateEntered from "EmpAward.db" where EmployeeID = "9")"),
              QString("1/2/2020|2020-01-02"));

    // An impossible date there is an error, never stored or compared as text.
    for (const char* bad : {R"(Select count(*) from "Employee.db" where AnvDate BETWEEN "2/30/1979" AND "3/1/1979")",
                            R"(Select count(*) from "Employee.db" where AnvDate IN ("3/11/1979", "13/1/1979"))",
                            R"(Insert into "EmpAward.db" values ("8", "P5", null, null, null, "2/30/2020"))"}) {
        // A statement that does not throw is recorded as a failure, and the loop goes on to the
        // next statement.
        try {
            db.execute(QString::fromLatin1(bad));
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("is not a valid date"), std::string::npos) << e.what();
        }
    }
    // The rejected insert with id 8 must have left no row.
    EXPECT_EQ(one(R"(Select count(*) from "EmpAward.db" where EmployeeID = "8")"), QString("0"));
}

TEST_F(DatabaseTest, StatementThatDoesNotParseFailsWithEngineText)
{
    Query q(db);
    // The two add calls make one statement in which the comparison has nothing on its right; the
    // failure must carry the engine's own "syntax error" text.
    q.add(QStringLiteral("Select * FROM \"Employee.db\" E WHERE"));
    q.add(QStringLiteral("(Extract(MONTH FROM E.AnvDate) = )"));
    try {
        q.open();
        FAIL() << "statement accepted";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos) << e.what();
    }
    // A failed open leaves the Query closed.
    EXPECT_FALSE(q.isOpen());
}

TEST_F(DatabaseTest, EmptyTextIsStoredAsNull)
{
    db.execute(R"(Insert into "Employee.db" (EmployeeID, Name) values ("1", ""))");
    EXPECT_EQ(one(R"(Select count(*) from "Employee.db" where Name IS NULL)"), QString("1"));
}

// The 50 inserts differ only in their values, so each has the same prepared text. The lookup of 37
// and the count of 50 show that every run bound its own values.
TEST_F(DatabaseTest, StatementsOfOneShapeReuseTheirPreparedStatement)
{
    // A changing value must not change the prepared text: run the same shape
    // many times and check that the results follow the values.
    for (int i = 0; i < 50; ++i)
        db.execute(QStringLiteral("Insert into \"award.db\" (AwardCode, AwardDesc) values (\"%1\", \"d%1\")").arg(i));
    EXPECT_EQ(one(R"(Select AwardDesc from "award.db" where AwardCode = "37")"), QString("d37"));
    EXPECT_EQ(one(R"(Select count(*) from "award.db")"), QString("50"));
}

TEST_F(DatabaseTest, NewDatabaseHasEveryTableAndItsVersion)
{
    Query q(db);
    for (const TableDef& t : schema::tables()) {
        // add appends a line to the statement, so the query is closed and cleared before each
        // table's count.
        q.close();
        q.clear();
        q.add(QStringLiteral("Select count(*) from \"%1\"").arg(t.fileName()));
        EXPECT_NO_THROW(q.open()) << t.name.toStdString();
    }
    // user_version is an integer the SQLite file keeps in its header; a new database must hold
    // schema::kVersion there.
    StatementLease v = db.run(QStringLiteral("PRAGMA user_version"), {});
    ASSERT_TRUE(v->next());
    EXPECT_EQ(v->value(0).toInt(), schema::kVersion);
}

// ---------------------------------------------------------------- failed opens

std::string listing(const QString& dir)
{
    // Lists every entry, hidden ones included but not . and .., sorted by name and joined with
    // spaces; two equal listings mean no file, log or journal was added or removed.
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name).join(u' ').toStdString();
}

// Opens a new Database with the given busy timeout and returns the Error text, or "<opened>" when
// the open succeeds; the Database is destroyed on return, closing any connection it made.
std::string openError(const QString& dir, int busyTimeoutMs = 5000)
{
    Database db;
    Database::Options o;
    o.busyTimeoutMs = busyTimeoutMs;
    try {
        db.open(dir, o);
    } catch (const Error& e) {
        return e.what();
    }
    return "<opened>";
}

TEST(DatabaseOpen, FileThatIsNotADatabaseIsLeftAlone)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QString::fromLatin1(Database::kFileName));
    // 200 copies of a line of text, long enough that the file is not empty or small.
    const QByteArray junk = QByteArray("This is a letter, not a database.\n").repeated(200);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    const std::string message = openError(dir.path());
    // The file must be refused with words that say it is not the program's database, and its bytes
    // and the folder must stay as they were.
    EXPECT_NE(message.find("not an Orvanta database"), std::string::npos) << message;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), junk);
    EXPECT_EQ(listing(dir.path()), std::string(Database::kFileName));
}

// A failed open used to switch a foreign SQLite file to the write-ahead log
// and grow an empty file to a page before the check refused them.
TEST(DatabaseOpen, AFileThatIsNoOrvantaDatabaseIsRefusedUnchanged)
{
    // Each case builds kFileName in its own way and names the words the refusal must contain.
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        const char* message;
    } cases[] = {
        {"another program's SQLite database",
         [](const QString& file) {
             // A valid SQLite file that lacks the program's tables.
             sqlite3* h = nullptr;
             sqlite3_open(QFile::encodeName(file).constData(), &h);
             sqlite3_exec(h, "CREATE TABLE notes (text); INSERT INTO notes VALUES ('keep me')", nullptr, nullptr, nullptr);
             sqlite3_close(h);
         },
         "has no table"},
        {"an empty file",
         [](const QString& file) {
             // Opening for writing and letting the QFile close at the end of the scope leaves a
             // file of zero bytes.
             QFile f(file);
             f.open(QIODevice::WriteOnly);
         },
         "has no table"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QString::fromLatin1(Database::kFileName));
        c.make(file);
        // The bytes are read before the open so that any change made by the failed open shows in
        // the comparison.
        QFile before(file);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly)) << c.name;
        const QByteArray bytes = before.readAll();
        before.close();

        const std::string message = openError(dir.path());
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        QFile after(file);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes) << c.name;
        EXPECT_EQ(listing(dir.path()), std::string(Database::kFileName)) << c.name;   // no log files left
    }
}

// A database that cannot be written opens for reading; a change says that
// it cannot be saved, and nothing is written.
TEST(DatabaseOpen, ReadOnlyDatabaseOpensForReading)
{
    QTemporaryDir dir;
    {
        // The first Database is closed at the end of this block, before the read-only open.
        Database db;
        db.open(dir.path());
        db.execute(R"(Insert into "award.db" (AwardCode, AwardDesc) values ("P5", "Pin"))");
        const QFile::Permissions p = QFileInfo(db.filePath()).permissions();
        // A new database file gives no read or write to group or others, and the owner can read
        // it.
        EXPECT_EQ(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions());   // the owner's alone
        EXPECT_TRUE(p & QFile::ReadOwner);
    }
    Database db;
    Database::Options o;
    // With readOnly the open is made for reading only; selects work and any change is refused.
    o.readOnly = true;
    db.open(dir.path(), o);
    EXPECT_TRUE(db.isReadOnly());
    Query q(db);
    q.add(R"(Select AwardDesc from "award.db")");
    q.open();
    EXPECT_EQ(q.text(0), QString("Pin"));
    q.close();
    try {
        db.execute(R"(Update "award.db" Set AwardDesc = "Watch")");
        ADD_FAILURE() << "a change was accepted";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("is read-only: changes cannot be saved"), std::string::npos) << e.what();
    }
    db.close();
    // A normal open afterwards is not read-only and still reads "Pin", so the refused update wrote
    // nothing.
    Database again;
    again.open(dir.path());
    EXPECT_FALSE(again.isReadOnly());
    Query r(again);
    r.add(R"(Select AwardDesc from "award.db")");
    r.open();
    EXPECT_EQ(r.text(0), QString("Pin"));
}

// Failures whose cause is the machine's or another program's are said in
// words that name the database, not in the engine's terms.
TEST(DatabaseFailures, FullDiskAndLockInTheMiddleOfARequest)
{
    QTemporaryDir dir;
    Database db;
    Database::Options o;
    // A short busy timeout makes the lock step below fail after 100 ms instead of waiting.
    o.busyTimeoutMs = 100;
    db.open(dir.path(), o);
    // Returns the Error text of one execute, or "<no error>" when it succeeds.
    const auto errorOf = [&](const QString& statement) -> std::string {
        try {
            db.execute(statement);
        } catch (const Error& e) {
            return e.what();
        }
        return "<no error>";
    };

    // A disk that is full: the database may grow by no page more.
    sqlite3_exec(db.handle(), "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
    std::string full;
    // Each insert adds a 400-character value; the loop stops at the first error, or after 200
    // inserts with full still empty, in which case the expectations below fail.
    for (int i = 0; i < 200 && full.empty(); ++i) {
        const std::string e = errorOf(QStringLiteral("Insert into \"award.db\" (AwardCode, AwardDesc) values (\"A%1\", \"%2\")")
                                          .arg(i)
                                          .arg(QString(400, u'x')));
        if (e != "<no error>")
            full = e;
    }
    // The message must begin with the full-disk words and name the database file.
    EXPECT_EQ(full.rfind("The disk is full: ", 0), 0u) << full;
    EXPECT_NE(full.find(Database::kFileName), std::string::npos) << full;
    // Raises the page cap again so that the later inserts can write.
    sqlite3_exec(db.handle(), "PRAGMA max_page_count = 1073741823", nullptr, nullptr, nullptr);

    // Another program takes the database for itself in the middle of a request.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db.filePath()).constData(), &other), SQLITE_OK);
    // A second connection holding an exclusive transaction stops db from writing; after the 100 ms
    // busy timeout the insert fails with words about another program and what to do.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string locked = errorOf(QStringLiteral("Insert into \"award.db\" (AwardCode) values (\"L\")"));
    EXPECT_NE(locked.find("is locked by another program"), std::string::npos) << locked;
    EXPECT_NE(locked.find("Close the other program and try again"), std::string::npos) << locked;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the other connection has rolled back and closed, the same insert succeeds.
    EXPECT_EQ(errorOf(QStringLiteral("Insert into \"award.db\" (AwardCode) values (\"L\")")), "<no error>");

    // A table this program is still reading, on its own connection, can't be
    // dropped: not another program's lock, and not said to be.
    sqlite3_stmt* reading = nullptr;
    // A statement stepped to its first row on db's own connection keeps a read open on the table;
    // raw SQLite uses the table name award without ".db".
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), "Select * from award", -1, &reading, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.handle());
    ASSERT_EQ(sqlite3_step(reading), SQLITE_ROW);
    const std::string own = errorOf(QStringLiteral("Drop table award"));
    // Finalized at once, before the expectations, so the read ends even when one of them fails.
    sqlite3_finalize(reading);
    EXPECT_NE(own.find("is in use by another request of this program"), std::string::npos) << own;
    EXPECT_EQ(own.find("another program"), std::string::npos) << own;
}

TEST(DatabaseOpen, DirectoryThatCannotBeWrittenCreatesNothing)
{
    // /sys refuses new files even to root, so this holds on the CI machine too.
    const QString dir = QStringLiteral("/sys");
    // If a file can be created here the test cannot show anything, so it is skipped.
    if (QFile(QDir(dir).filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly))
        GTEST_SKIP() << "/sys is writable here";
    const std::string before = listing(dir);
    const std::string message = openError(dir);
    // The open must fail with words saying the folder is not writable and add nothing to it.
    EXPECT_NE(message.find("not writable"), std::string::npos) << message;
    EXPECT_EQ(listing(dir), before);
}

TEST(DatabaseOpen, MissingDirectoryIsNamed)
{
    // The message must say that the folder does not exist.
    const std::string message = openError(QStringLiteral("/nonexistent/orvanta/db"));
    EXPECT_NE(message.find("does not exist"), std::string::npos) << message;
}

TEST(DatabaseOpen, DatabaseLockedByAnotherProcess)
{
    QTemporaryDir dir;
    {
        Database db;
        db.open(dir.path());
        // The Database is closed at the end of this block, so the file exists with a row before
        // the child opens it.
        db.execute(R"(Insert into "award.db" (AwardCode) values ("A"))");
    }
    const QByteArray file = QDir(dir.path()).filePath(QString::fromLatin1(Database::kFileName)).toLocal8Bit();

    // ready carries the child's 'y' or 'n' once it holds the lock; done tells the child when it
    // may let go.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another program that holds the database for itself.
        sqlite3* h = nullptr;
        char ok = 'n';
        // Exclusive locking mode with an update in an open transaction keeps the write lock held
        // until the process ends.
        if (sqlite3_open(file.constData(), &h) == SQLITE_OK
            && sqlite3_exec(h, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                               "UPDATE award SET AwardDesc='x';", nullptr, nullptr, nullptr) == SQLITE_OK)
            ok = 'y';
        (void)!write(ready[1], &ok, 1);
        char c;
        (void)!read(done[0], &c, 1);
        // _exit ends the child without running the exit handlers and test teardown it shares with
        // the parent.
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    // Taken while the child holds the lock, so files made by the child's connection are in both
    // listings and only what the failed open adds would differ.
    const std::string before = listing(dir.path());
    // A 200 ms busy timeout keeps the wait short; the child is released and reaped only after the
    // open has failed.
    const std::string message = openError(dir.path(), 200);
    char c = 'x';
    (void)!write(done[1], &c, 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_NE(message.find("locked by another program"), std::string::npos) << message;
    EXPECT_EQ(listing(dir.path()), before);
}

}  // namespace
