/*
 * Tests the Table dataset against a database opened fresh for each test. They cover ordering by
 * index fields or a named index, filtering by a callback or by an SQL condition, and the
 * Browse/Edit/Insert states with post, cancel and remove. They also cover posting before a move,
 * strict conversion of typed fields, master-detail links, and re-reading after statements run
 * through the Database. Rows are seeded with db.execute, then read back through the column helper,
 * which moves the cursor, so tests reposition before checking the current record.
 */
#include "data/database.h"
#include "common/error.h"
#include "data/table.h"
#include "support/tempdb.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvanta;
using orvanta::test::TempDb;

namespace {

// tmp is declared before db, so it is constructed first and destroyed after db; the database is
// closed before the temporary location goes away.
class TableTest : public ::testing::Test {
protected:
    // Every test body relies on the tables the opened database provides, so nothing in a test may
    // run before this opens it.
    void SetUp() override { db.open(tmp.path()); }

    // Walks from first() to eof() and joins the field's text with commas, for example "A,B,C". An
    // empty table gives "", and a blank value gives an empty entry, as in "05/14/2001,". The walk
    // moves the cursor and leaves it at eof, so a pending edit meets the post-on-move rule here as
    // well.
    static QString column(Table& t, QStringView field)
    {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.text(field);
        return out.join(u',');
    }

    TempDb tmp;
    Database db;
};

TEST_F(TableTest, OrdersByIndexFieldsOrNamedIndex)
{
    db.execute(R"(Insert into "Depart.db" (LocationCode, Description) values ("B", "Zoology"))");
    db.execute(R"(Insert into "Depart.db" (LocationCode, Description) values ("C", "Art"))");
    db.execute(R"(Insert into "Depart.db" (LocationCode, Description) values ("A", "Music"))");
    Table t(db, QStringLiteral("Depart.db"));
    t.setIndexFieldNames(QStringLiteral("LocationCode"));
    t.open();
    EXPECT_EQ(column(t, u"LocationCode"), QString("A,B,C"));
    // The table is already open; switching to the named index re-reads it in Description order
    // without a reopen.
    t.setIndexName(QStringLiteral("DDescription"));
    EXPECT_EQ(column(t, u"Description"), QString("Art,Music,Zoology"));
    // An index name the table does not have is rejected with Error rather than ignored.
    EXPECT_THROW(t.setIndexName(QStringLiteral("NoSuchIndex")), Error);
}

TEST_F(TableTest, FilterCallbackSwitchesOnAndOff)
{
    for (const char* code : {"1", "2", "3", "4"})
        db.execute(QStringLiteral("Insert into \"award.db\" (AwardCode) values (\"%1\")").arg(QLatin1String(code)));
    Table t(db, QStringLiteral("award.db"));
    t.setIndexFieldNames(QStringLiteral("AwardCode"));
    // Keeps only even codes, but the callback has no effect until filtering is switched on, so the
    // count below is still 4.
    t.setOnFilterRecord([](const Record& r) { return r.text(u"AwardCode").toInt() % 2 == 0; });
    t.open();
    EXPECT_EQ(t.recordCount(), 4);
    t.setFiltered(true);
    EXPECT_EQ(column(t, u"AwardCode"), QString("2,4"));
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 4);
}

TEST_F(TableTest, ChangedRecordIsPostedBeforeMovingUnchangedOneDropped)
{
    db.execute(R"(Insert into "award.db" (AwardCode, AwardDesc) values ("A", "old"))");
    db.execute(R"(Insert into "award.db" (AwardCode, AwardDesc) values ("B", "old"))");
    Table t(db, QStringLiteral("award.db"));
    t.setIndexFieldNames(QStringLiteral("AwardCode"));
    t.open();
    // setValue in Browse starts editing record A implicitly; no edit() call is needed.
    t.setValue(u"AwardDesc", QStringLiteral("new"));   // starts editing A
    EXPECT_EQ(t.state(), Table::State::Edit);
    t.next();                                           // posts A
    EXPECT_EQ(t.state(), Table::State::Browse);
    // Editing B with no field changed leaves nothing to store, so the move away stores nothing and
    // column still reads B as "old".
    t.edit();                                           // B, nothing typed
    t.prior();
    EXPECT_EQ(column(t, u"AwardDesc"), QString("new,old"));
}

// A box that holds a typed date writes it in updateRecord: a move stores it
// even though nothing else was changed, and a text that does not convert
// stops both the post and the move with nothing stored.
TEST_F(TableTest, UpdateRecordWritesPendingTextBeforePostAndMove)
{
    db.execute(R"(Insert into "EmpAward.db" (EmployeeID) values ("1"))");
    db.execute(R"(Insert into "EmpAward.db" (EmployeeID) values ("2"))");
    Table t(db, QStringLiteral("EmpAward.db"));
    t.setIndexFieldNames(QStringLiteral("EmployeeID"));
    QString typed;  // what the date box holds, not yet written
    int runs = 0;
    // Runs before a post or a move while editing and writes the box's text. typed is cleared so a
    // later run does not write it again. If setValue throws, the clear is skipped, which is why
    // the test sets typed again before each attempt.
    t.updateRecord = [&](Table& table) {
        ++runs;
        if (!typed.isEmpty())
            table.setValue(u"DateEntered", typed);
        typed.clear();
    };
    t.open();
    // In Browse there is no record being edited, so the hook is not called and runs stays 0.
    t.post();                       // browsing: nothing to write
    EXPECT_EQ(runs, 0);

    t.edit();                       // the user starts typing into the box
    typed = QStringLiteral("05/14/2001");
    // The record is unmodified when next() starts; the hook's setValue modifies it, so the move
    // posts the date before leaving row 0.
    t.next();                       // unmodified until the box writes: stored all the same
    EXPECT_EQ(t.state(), Table::State::Browse);
    // next() left the cursor on the second row, so first() is needed to read back the stored date.
    t.first();
    EXPECT_EQ(t.text(u"DateEntered"), QString("05/14/2001"));

    t.edit();
    typed = QStringLiteral("13/45/2001");
    // Month 13 does not convert, so setValue throws inside the hook. The Error leaves next(), the
    // cursor stays on row 0 (recNo is zero-based) and the state stays Edit.
    EXPECT_THROW(t.next(), Error);
    EXPECT_EQ(t.recNo(), 0);        // the move did not happen
    EXPECT_EQ(t.state(), Table::State::Edit);
    typed = QStringLiteral("not a date");
    EXPECT_THROW(t.post(), Error);
    EXPECT_EQ(t.state(), Table::State::Edit);
    // cancel discards the failed text, so only the first row has a date: "05/14/2001,".
    t.cancel();
    EXPECT_EQ(column(t, u"DateEntered"), QString("05/14/2001,"));
}

// A filter condition keeps the dataset's order (the kept rows are sorted by
// the database rather than found by walking the key's index): rows stored
// in another order than their key's, ties in a named index broken by
// storage order, and a detail's link still restricting its rows.
TEST_F(TableTest, FilterConditionKeepsTheDatasetsOrder)
{
    // Stored as E9, E1, E5, E3, E7, so the matches E9, E5 and E3 come back sorted only if the
    // database orders them by the key.
    for (const char* row : {R"("E9", "Smith, Zoe")", R"("E1", "Miller, Ann")", R"("E5", "Smith, Al")",
                            R"("E3", "Smithers, Bo")", R"("E7", "Jones, Cy")"})
        db.execute(QStringLiteral("Insert into \"Employee.db\" (EmployeeID, Name) values (%1)").arg(QLatin1String(row)));
    Table t(db, QStringLiteral("Employee.db"));
    t.setIndexFieldNames(QStringLiteral("EmployeeID"));
    // The condition is SQL text with a ? placeholder and a separate value list. SQLite's LIKE
    // ignores ASCII case, so "%smith%" matches "Smith, Zoe", "Smith, Al" and "Smithers, Bo", but
    // not "Miller, Ann" or "Jones, Cy".
    t.setFilterCondition([] { return SqlCondition{QStringLiteral("\"Name\" LIKE ?"), {QStringLiteral("%smith%")}}; });
    t.open();
    t.setFiltered(true);
    EXPECT_EQ(column(t, u"EmployeeID"), QString("E3,E5,E9"));

    db.execute(R"(Insert into "Depart.db" (LocationCode, Description, LocationType) values ("D2", "Same", "T"))");
    // D2 and D1 share the Description "Same"; D0 is type U and filtered out. The expected "D2,D1"
    // is storage order, not code order.
    db.execute(R"(Insert into "Depart.db" (LocationCode, Description, LocationType) values ("D1", "Same", "T"))");
    db.execute(R"(Insert into "Depart.db" (LocationCode, Description, LocationType) values ("D0", "Alpha", "U"))");
    Table d(db, QStringLiteral("Depart.db"));
    d.setIndexName(QStringLiteral("DDescription"));
    d.setFilterCondition([] { return SqlCondition{QStringLiteral("\"LocationType\" = ?"), {QStringLiteral("T")}}; });
    d.open();
    d.setFiltered(true);
    EXPECT_EQ(column(d, u"LocationCode"), QString("D2,D1"));

    db.execute(R"(Insert into "EmpAward.db" (EmployeeID, AwardCode) values ("E5", "PIN"))");
    Table a(db, QStringLiteral("EmpAward.db"));
    // The detail follows t, which is still filtered, so t's first record is E3 and its second is
    // E5.
    a.setMasterLink(&t, QStringLiteral("EmployeeID"), QStringLiteral("EmployeeID"));
    a.open();
    // column() left t at eof, so first() puts it back on E3.
    t.first();
    EXPECT_EQ(a.recordCount(), 0);   // E3 has none
    t.next();
    EXPECT_EQ(column(a, u"AwardCode"), QString("PIN"));
}

TEST_F(TableTest, InsertAppendCancelDelete)
{
    Table t(db, QStringLiteral("award.db"));
    t.setIndexFieldNames(QStringLiteral("AwardCode"));
    int afterInsertRuns = 0;
    t.afterInsert = [&](Table& table) {
        ++afterInsertRuns;
        EXPECT_EQ(table.state(), Table::State::Insert);
        // afterInsert runs as the new record starts, before setValue, so the key is still null
        // here.
        EXPECT_TRUE(table.isNull(u"AwardCode"));   // runs before any value is put in
    };
    t.open();
    // remove() on an empty dataset throws instead of doing nothing.
    EXPECT_THROW(t.remove(), Error);  // empty dataset

    // Edit on an empty dataset has no record to edit, so it starts an insert; this counts as the
    // first of the three afterInsert runs.
    t.edit();                          // editing an empty dataset starts a record
    EXPECT_EQ(t.state(), Table::State::Insert);
    t.setValue(u"AwardCode", QStringLiteral("B"));
    t.post();
    t.append();
    t.setValue(u"AwardCode", QStringLiteral("A"));
    t.post();
    t.insert();
    t.setValue(u"AwardCode", QStringLiteral("C"));
    // Cancelling the insert of C discards it, but afterInsert has already run for it, so the count
    // is 3 while only A and B are stored.
    t.cancel();
    EXPECT_EQ(afterInsertRuns, 3);
    EXPECT_EQ(column(t, u"AwardCode"), QString("A,B"));

    t.first();
    // column() left the cursor at eof, so first() selects A before remove().
    t.remove();
    EXPECT_EQ(column(t, u"AwardCode"), QString("B"));
}

TEST_F(TableTest, KeyViolationKeepsRecordInEditing)
{
    Table t(db, QStringLiteral("award.db"));
    t.open();
    t.append();
    t.setValue(u"AwardCode", QStringLiteral("A"));
    t.post();
    t.append();
    t.setValue(u"AwardCode", QStringLiteral("A"));
    try {
        // The second "A" duplicates the stored key; the post must throw with "Key violation" in
        // the message.
        t.post();
        FAIL() << "duplicate key stored";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Key violation"), std::string::npos) << e.what();
    }
    // After the failed post the record stays in Insert with its values, so the user can correct it
    // or cancel.
    EXPECT_EQ(t.state(), Table::State::Insert);
    t.cancel();
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(TableTest, BlankTextIsNullAndTypedFieldsReadStrictly)
{
    Table t(db, QStringLiteral("Employee.db"));
    t.open();
    t.append();
    t.setValue(u"EmployeeID", QStringLiteral("1"));
    // An empty QString is stored as NULL rather than as an empty text.
    t.setValue(u"Name", QString());
    t.setValue(u"AnvDate", QStringLiteral("05/14/2001"));
    // Dates convert only as month/day/year; "14/05/2001" has month 14 and throws. The accepted
    // value from the line before stays in the field.
    EXPECT_THROW(t.setValue(u"AnvDate", QStringLiteral("14/05/2001")), Error);
    t.post();
    EXPECT_TRUE(t.isNull(u"Name"));
    EXPECT_EQ(t.value(u"AnvDate").toDate(), QDate(2001, 5, 14));
    // The field name is matched without regard to case, and the date reads back in the same
    // month/day/year text.
    EXPECT_EQ(t.text(u"anvdate"), QString("05/14/2001"));

    Table d(db, QStringLiteral("Depart.db"));
    d.open();
    d.append();
    // WorkLocCodeID takes only a whole number; "12x" throws instead of being cut to 12.
    EXPECT_THROW(d.setValue(u"WorkLocCodeID", QStringLiteral("12x")), Error);
}

TEST_F(TableTest, AutoNumberedKeyIsFilledOnPost)
{
    Table t(db, QStringLiteral("billing.db"));
    t.open();
    QList<qlonglong> ids;
    for (const char* code : {"HQ", "-", "North"}) {
        t.append();
        // The auto-numbered key is null until post; the database assigns 1, 2, 3 in posting order,
        // and "-" counts like any other code.
        EXPECT_TRUE(t.isNull(u"WorkLocCodeID"));
        t.setValue(u"WorkLocCode", QLatin1String(code));
        t.post();
        ids << t.value(u"WorkLocCodeID").toLongLong();
    }
    EXPECT_EQ(ids, (QList<qlonglong>{1, 2, 3}));
    // The auto-numbered key cannot be set by the program, even on an existing record.
    EXPECT_THROW(t.setValue(u"WorkLocCodeID", 7), Error);
}

TEST_F(TableTest, DetailFollowsMasterAndPostsFirst)
{
    for (const char* id : {"1", "2"}) {
        db.execute(QStringLiteral("Insert into \"Employee.db\" (EmployeeID) values (\"%1\")").arg(QLatin1String(id)));
        db.execute(QStringLiteral("Insert into \"EmpAward.db\" (EmployeeID, AwardCode) values (\"%1\", \"A%1\")")
                       .arg(QLatin1String(id)));
    }
    Table emp(db, QStringLiteral("Employee.db"));
    emp.setIndexFieldNames(QStringLiteral("EmployeeID"));
    Table award(db, QStringLiteral("EmpAward.db"));
    award.setMasterLink(&emp, QStringLiteral("EmployeeID"), QStringLiteral("EmployeeID"));
    emp.open();
    // The detail opens after its master, so it shows only the rows whose EmployeeID matches
    // employee 1: one row, A1.
    award.open();
    EXPECT_EQ(award.recordCount(), 1);
    EXPECT_EQ(award.text(u"AwardCode"), QString("A1"));

    award.setValue(u"Comments", QStringLiteral("framed"));
    // Moving the master first posts the detail's pending "framed" comment, then the detail
    // re-reads for employee 2.
    emp.next();                                   // the detail's change is stored first
    EXPECT_EQ(award.state(), Table::State::Browse);
    EXPECT_EQ(award.text(u"AwardCode"), QString("A2"));
    emp.first();
    EXPECT_EQ(award.text(u"Comments"), QString("framed"));

    // A new detail row takes the master's key.
    db.execute(R"(Insert into "Employee.db" (EmployeeID) values ("3"))");
    // The employee inserted through db.execute is already visible, so last() reaches employee 3,
    // which has no awards.
    emp.last();
    EXPECT_TRUE(award.isEmpty());
    award.append();
    // append() on the detail fills the link field from the master's current key.
    EXPECT_EQ(award.text(u"EmployeeID"), QString("3"));
}

TEST_F(TableTest, StatementOnTheTableRefreshesOpenDataset)
{
    Table t(db, QStringLiteral("award.db"));
    t.open();
    EXPECT_TRUE(t.isEmpty());
    // Each statement through db.execute on this table makes the open dataset re-read without a
    // refresh() call: the insert, the update and the delete.
    db.execute(R"(Insert into "award.db" (AwardCode, AwardDesc) values ("A", "Pin"))");
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.text(u"AwardDesc"), QString("Pin"));
    db.execute(R"(Update "award.db" Set AwardDesc = "Watch" where AwardCode = "A")");
    EXPECT_EQ(t.text(u"AwardDesc"), QString("Watch"));
    db.execute(R"(Delete from "award.db")");
    EXPECT_TRUE(t.isEmpty());
}

// Another program deletes the row being edited and a new row takes its
// rowid: storing or deleting it must not hit the new row in its place.
TEST_F(TableTest, ARowidTakenOverByAnotherRowIsNotOverwrittenOrDeleted)
{
    db.execute(R"(Insert into "award.db" (AwardCode, AwardDesc) values ("A", "Pin"))");
    Table t(db, QStringLiteral("award.db"));
    t.open();
    t.setValue(u"AwardDesc", QStringLiteral("Watch"));   // editing A
    sqlite3* other = nullptr;
    // A second, separate SQLite connection to the same file stands in for another program;
    // QFile::encodeName gives the file name in the form the OS API expects.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db.filePath()).constData(), &other), SQLITE_OK);
    // The row with rowid 1 is replaced by a different row with the same rowid 1, so matching by
    // rowid alone would find the new row.
    ASSERT_EQ(sqlite3_exec(other, "DELETE FROM award; INSERT INTO award (rowid, AwardCode, AwardDesc) VALUES (1, 'Z', 'Other')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The post must fail rather than overwrite Z, and what was typed is kept in Edit.
    EXPECT_THROW(t.post(), Error);
    EXPECT_EQ(t.state(), Table::State::Edit);   // what was typed stays
    t.cancel();
    // The other connection's statements bypass db.execute, so the test calls refresh() to read
    // them.
    t.refresh();
    EXPECT_EQ(column(t, u"AwardDesc"), QString("Other"));

    // The same for a delete of a row read before the other program's change.
    ASSERT_EQ(sqlite3_exec(other, "DELETE FROM award; INSERT INTO award (rowid, AwardCode, AwardDesc) VALUES (1, 'Y', 'New')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The row read as Z has been replaced by Y under the same rowid; remove() must throw, and the
    // refresh shows Y still stored.
    EXPECT_THROW(t.remove(), Error);
    sqlite3_close(other);
    t.refresh();
    EXPECT_EQ(column(t, u"AwardCode"), QString("Y"));
}

}  // namespace
