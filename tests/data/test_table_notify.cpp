// What a dataset tells the grids and bound controls that follow it, where its
// current record is after each operation, and how it reads rows for them.
#include "common/error.h"
#include "data/database.h"
#include "data/datasource.h"
#include "data/table.h"
#include "notifylog.h"
#include "support/qtprint.h"
#include "support/tempdb.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvanta;
using orvanta::test::TempDb;

namespace {

class TableNotifyTest : public ::testing::Test {
protected:
    void SetUp() override { db.open(tmp.path()); }

    // Each code gets the description "<code> desc", for example "B desc".
    void addAwards(std::initializer_list<const char*> codes)
    {
        for (const char* code : codes)
            db.execute(QStringLiteral("Insert into \"award.db\" (AwardCode, AwardDesc) values (\"%1\", \"%1 desc\")")
                           .arg(QLatin1String(code)));
    }

    TempDb tmp;
    Database db;
};

// Every notification of a dataset, in order, as one line each.
struct Recorder {
    explicit Recorder(QObject* source)
    {
        // String-based SIGNAL/SLOT connections are resolved when the program runs; a misspelt
        // signature fails then, not at compile time.
        QObject::connect(source, SIGNAL(rowsInserted(int, int)), &helper, SLOT(inserted(int, int)));
        QObject::connect(source, SIGNAL(rowsRemoved(int, int)), &helper, SLOT(removed(int, int)));
        QObject::connect(source, SIGNAL(rowsChanged(int, int)), &helper, SLOT(changed(int, int)));
        QObject::connect(source, SIGNAL(rowsReset()), &helper, SLOT(reset()));
        QObject::connect(source, SIGNAL(currentChanged()), &helper, SLOT(current()));
        QObject::connect(source, SIGNAL(stateChanged()), &helper, SLOT(state()));
        QObject::connect(source, SIGNAL(fieldChanged(QString)), &helper, SLOT(field(QString)));
    }
    // Swaps the log out, which empties it, so each call returns only the lines since the previous
    // call.
    QStringList take()
    {
        QStringList out;
        out.swap(helper.log);
        return out;
    }
    // Looks in the log without clearing it.
    bool saw(const QString& line) const { return helper.log.contains(line); }
    NotifyLog helper;
};

TEST_F(TableNotifyTest, FirstPostIntoAnEmptyTableIsTheCurrentRecord)
{
    Table t(db, QStringLiteral("award.db"));
    t.setIndexFieldNames(QStringLiteral("AwardCode"));
    t.open();
    // An empty open table is at both bof and eof.
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    t.append();
    t.setValue(u"AwardCode", QStringLiteral("M"));
    t.post();
    EXPECT_FALSE(t.eof());
    EXPECT_FALSE(t.bof());
    // The first posted record becomes current at recNo 0 instead of leaving the cursor at eof.
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_EQ(t.text(u"AwardCode"), QString("M"));

    // A later record takes its place in the order and stays current.
    t.append();
    t.setValue(u"AwardCode", QStringLiteral("A"));
    t.post();
    // "A" sorts before "M", so the new record moves to position 0 and stays current.
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_EQ(t.text(u"AwardCode"), QString("A"));
    t.append();
    t.setValue(u"AwardCode", QStringLiteral("Z"));
    t.post();
    // "Z" sorts last (A, M, Z), giving position 2; one next() then reaches eof.
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_FALSE(t.eof());
    t.next();
    EXPECT_TRUE(t.eof());
}

TEST_F(TableNotifyTest, EachOperationSaysWhichRowsChanged)
{
    addAwards({"B", "D", "F"});
    Table t(db, QStringLiteral("award.db"));
    t.setIndexFieldNames(QStringLiteral("AwardCode"));
    t.open();
    Recorder r(&t);

    struct Step {
        const char* name;
        std::function<void()> run;
        // Checked with contains, so extra lines are allowed; only these must be present.
        QStringList expected;  // lines that must appear
    };
    const std::vector<Step> steps = {
        {"typing a field", [&] { t.setValue(u"AwardDesc", QStringLiteral("new")); },
         {"state", "field AwardDesc"}},
        {"post in place", [&] { t.post(); }, {"state", "changed 0 0", "current"}},
        {"insert post", [&] {
             // Table is B, D, F with B current; C sorts between them, so the insert is reported at
             // row 1.
             t.append();
             t.setValue(u"AwardCode", QStringLiteral("C"));
             t.post();
         },
         {"inserted 1 1", "current"}},
        {"post that moves the row in the order", [&] {
             // Renaming C to E moves it behind D, which is reported as a reset rather than a
             // single changed row.
             t.setValue(u"AwardCode", QStringLiteral("E"));
             t.post();
         },
         {"reset", "current"}},
        {"delete", [&] {
             ASSERT_TRUE(t.locate(u"AwardCode", QStringLiteral("D")));
             // locate's own notifications are dropped here. Otherwise its "current" line would
             // count toward this step's expectations.
             r.take();
             // The table is B, D, E, F, so removing D is reported as row 1.
             t.remove();
         },
         {"removed 1 1", "current"}},
        {"statement on the table", [&] {
             db.execute(R"(Update "award.db" Set AwardDesc = "x" where AwardCode = "B")");
         },
         {"reset", "current"}},
        {"refresh", [&] { t.refresh(); }, {"reset", "current"}},
    };
    // Each step starts with an empty log, so lines from the previous step cannot satisfy its
    // expectations.
    for (const Step& s : steps) {
        r.take();
        s.run();
        const QStringList seen = r.take();
        for (const QString& line : s.expected)
            EXPECT_TRUE(seen.contains(line)) << s.name << ": missing \"" << line.toStdString() << "\" in "
                                             << seen.join(u", ").toStdString();
    }
    // What the notifications said matches the rows now stored.
    QStringList codes;
    // Reads the rows by index through rowAt, as a grid does, to check the final B, E, F against
    // the notifications.
    for (int i = 0; i < t.recordCount(); ++i)
        codes << t.rowAt(i).text(u"AwardCode");
    EXPECT_EQ(codes, (QStringList{"B", "E", "F"}));
}

TEST_F(TableNotifyTest, FilterOnAndOffResetsAndKeepsTheCurrentRecordWhenShown)
{
    addAwards({"1", "2", "3", "4"});
    Table t(db, QStringLiteral("award.db"));
    t.setIndexFieldNames(QStringLiteral("AwardCode"));
    t.setOnFilterRecord([](const Record& rec) { return rec.text(u"AwardCode").toInt() % 2 == 0; });
    t.open();
    // "4" is current at recNo 3 in 1, 2, 3, 4 before filtering.
    ASSERT_TRUE(t.locate(u"AwardCode", QStringLiteral("4")));
    Recorder r(&t);
    t.setFiltered(true);
    // Compared for equality, so filtering must send exactly a reset followed by a current change.
    EXPECT_EQ(r.take(), (QStringList{"reset", "current"}));
    // Only 2 and 4 are shown, so "4" moves from recNo 3 to 1.
    EXPECT_EQ(t.recNo(), 1);                      // "4" is still shown, now second
    EXPECT_EQ(t.text(u"AwardCode"), QString("4"));

    // Moving to a hidden record cannot happen through locate.
    EXPECT_FALSE(t.locate(u"AwardCode", QStringLiteral("3")));
    EXPECT_EQ(t.text(u"AwardCode"), QString("4"));

    t.setFiltered(false);
    EXPECT_EQ(r.take(), (QStringList{"reset", "current"}));
    // With all rows shown again, "4" is back at recNo 3, and locating "3" puts the cursor at 2.
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_TRUE(t.locate(u"AwardCode", QStringLiteral("3")));
    EXPECT_EQ(t.recNo(), 2);
}

TEST_F(TableNotifyTest, FilterConditionRunsInTheDatabaseAndFollowsItsValue)
{
    addAwards({"Gold", "Silver", "Bronze", "Golden"});
    Table t(db, QStringLiteral("award.db"));
    t.setIndexFieldNames(QStringLiteral("AwardCode"));
    QString wanted = QStringLiteral("Gold");
    // The lambda captures wanted by reference and binds it as a parameter. instr is a
    // case-sensitive substring test, so "Gold" matches "Gold" and "Golden" but not "Bronze" or
    // "Silver".
    t.setFilterCondition([&] {
        return SqlCondition{QStringLiteral("instr(\"AwardCode\", ?) > 0"), {wanted}};
    });
    // Filtering is switched on before open, so the first read already applies the condition.
    t.setFiltered(true);
    t.open();
    EXPECT_EQ(t.recordCount(), 2);
    Recorder r(&t);
    wanted = QStringLiteral("Silver");
    // filterChanged() re-runs the condition with the new value and reports it as a reset and a
    // current change.
    t.filterChanged();
    EXPECT_EQ(r.take(), (QStringList{"reset", "current"}));
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.text(u"AwardCode"), QString("Silver"));
    EXPECT_FALSE(t.locate(u"AwardCode", QStringLiteral("Gold")));   // hidden by the condition
}

TEST_F(TableNotifyTest, LocateFindsTheFirstInOrderAndBlanks)
{
    db.execute(R"(Insert into "Depart.db" (LocationCode, Description, LocationType) values ("D3", "C", "T"))");
    db.execute(R"(Insert into "Depart.db" (LocationCode, Description, LocationType) values ("D1", "A", "T"))");
    db.execute(R"(Insert into "Depart.db" (LocationCode, Description) values ("D2", "B"))");
    Table t(db, QStringLiteral("Depart.db"));
    // Description order is A (D1), B (D2), C (D3), so the positions below are 0, 1, 2 in that
    // order.
    t.setIndexName(QStringLiteral("DDescription"));
    t.open();
    struct Case {
        QVariant value;
        bool found;
        const char* code;
        int recNo;
    };
    // The cases run in sequence on one cursor. The last expects D2 because a failed locate leaves
    // the record where the previous case put it.
    const Case cases[] = {
        {QStringLiteral("T"), true, "D1", 0},   // two match: the first in the order
        {QVariant(), true, "D2", 1},            // blank
        {QStringLiteral(""), true, "D2", 1},    // an empty text is blank too
        {QStringLiteral("t"), false, "D2", 1},  // case counts; the record stays
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.locate(u"LocationType", c.value), c.found) << c.value.toString().toStdString();
        EXPECT_EQ(t.text(u"LocationCode"), QString(c.code));
        EXPECT_EQ(t.recNo(), c.recNo);
    }
    // An unknown field name throws rather than returning false.
    EXPECT_THROW(t.locate(u"NoSuchField", 1), Error);
}

TEST_F(TableNotifyTest, DataSourcePassesEveryNotificationOn)
{
    addAwards({"B"});
    Table t(db, QStringLiteral("award.db"));
    t.setIndexFieldNames(QStringLiteral("AwardCode"));
    t.open();
    DataSource source(&t);
    Recorder fromTable(&t);
    Recorder fromSource(&source);
    // Counts the single summary signal, which must fire once for each row-level line: inserted,
    // removed, changed or reset.
    QSignalSpy summary(&source, &DataSource::dataChanged);

    t.setValue(u"AwardDesc", QStringLiteral("x"));
    t.post();
    t.append();
    t.setValue(u"AwardCode", QStringLiteral("A"));
    t.post();
    t.remove();
    db.execute(R"(Delete from "award.db")");
    const QStringList seen = fromTable.take();
    EXPECT_EQ(fromSource.take(), seen);
    // The anchored pattern leaves out "current", "state" and "field" lines, so only row-level
    // notifications are counted.
    EXPECT_EQ(summary.count(), int(seen.filter(QRegularExpression("^(inserted|removed|changed|reset)")).size()));

    // A disabled source passes nothing on, and says "read anew" when enabled.
    source.setEnabled(false);
    // The insert through db.execute notifies the table, but a disabled source forwards none of it.
    addAwards({"C"});
    EXPECT_TRUE(fromSource.take().isEmpty());
    source.setEnabled(true);
    const QStringList again = fromSource.take();
    EXPECT_TRUE(again.contains("reset"));
    EXPECT_TRUE(again.contains("current"));
}

TEST_F(TableNotifyTest, DisabledControlsHearNothingUntilEnabled)
{
    Table t(db, QStringLiteral("award.db"));
    t.open();
    Recorder r(&t);
    {
        // Scoped guard: the table's listeners hear nothing while it exists, and one reset follows
        // once it is gone.
        ControlsDisabled quiet(t);
        for (int i = 0; i < 5; ++i) {
            t.append();
            t.setValue(u"AwardCode", QString::number(i));
            t.post();
        }
        // No index is set and the codes "0" to "4" were appended in order, so the last posted
        // record is at recNo 4.
        EXPECT_EQ(t.recNo(), 4);     // the position is still right, read lazily
        EXPECT_TRUE(r.take().isEmpty());
    }
    const QStringList seen = r.take();
    EXPECT_EQ(seen.count("reset"), 1);
    EXPECT_EQ(t.recordCount(), 5);
}

// SQLITE_TRACE_STMT callback: it counts each statement as it starts, through the int passed as the
// context pointer.
int countStatements(unsigned, void* counter, void*, void*)
{
    ++*static_cast<int*>(counter);
    return 0;
}

TEST_F(TableNotifyTest, GridReadsRowsByThePageNotByTheCell)
{
    // The 300 inserts run in one transaction. Codes are zero-padded to four digits, for example 7
    // → "0007", so text order equals numeric order.
    db.beginTransaction();
    for (int i = 0; i < 300; ++i)
        db.execute(QStringLiteral("Insert into \"award.db\" (AwardCode, AwardDesc) values (\"%1\", \"d%2\")")
                       .arg(i, 4, 10, QChar(u'0'))
                       .arg(i));
    db.commit();
    Table t(db, QStringLiteral("award.db"));
    t.setIndexFieldNames(QStringLiteral("AwardCode"));
    t.open();

    int statements = 0;
    // Tracing starts only after open, so the reads made by opening are not counted.
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, countStatements, &statements);
    // A grid paints every cell of every row, twice over.
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < 300; ++row) {
            const Record rec = t.rowAt(row);
            ASSERT_EQ(rec.text(u"AwardCode"), QString("%1").arg(row, 4, 10, QChar(u'0')));
            ASSERT_EQ(rec.text(u"AwardDesc"), QStringLiteral("d%1").arg(row));
        }
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    // ceil(300 / 64) = 5 pages for the first pass; the second pass must be served from the pages
    // already read.
    EXPECT_LE(statements, 5);   // 300 rows in pages of 64, kept for the second pass

    // A change to the table is read afresh, not served from the pages kept.
    db.execute(R"(Update "award.db" Set AwardDesc = "changed" where AwardCode = "0100")");
    // The update through db.execute makes the kept pages stale, so row 100 is read again and shows
    // "changed".
    EXPECT_EQ(t.rowAt(100).text(u"AwardDesc"), QString("changed"));
    // Index 300 is one past the last row; rowAt returns an empty record instead of throwing.
    EXPECT_EQ(t.rowAt(300).text(u"AwardCode"), QString());   // past the end: an empty record
}

}  // namespace
