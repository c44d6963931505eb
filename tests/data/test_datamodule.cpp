/*
 * Tests TDataModule2, which a TempDb builds over a new database, together with its tables and the
 * filters it applies to them. Rows are written straight into MasterDatabase with dialect
 * statements. A filter is then set through the module's setters and switched on with
 * Table::setFiltered, and visible lists what the table shows. One test checks that the filtering
 * done in the database shows exactly the rows that the module's record callbacks accept. The rest
 * cover the module's starting state, where relative settings file names are found, the defaults
 * that LoadDefaults gives new rows, and a failed construction.
 */
#include "data/datamodule.h"
#include "common/error.h"
#include "support/qtprint.h"
#include "support/tempdb.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace orvanta;
using orvanta::test::TempDb;

namespace {

class DataModuleTest : public ::testing::Test {
protected:
    // Each test gets a module over its own new database; dm is declared after tmp, so it is
    // destroyed before tmp.
    void SetUp() override { dm = tmp.module(); }

    // Walks the table from first to eof and collects the field's text, so the result is what the
    // table shows under its current filter.
    QStringList visible(Table& t, QStringView field)
    {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.text(field);
        return out;
    }

    // Runs a dialect statement on the module's own database, not through a Table.
    void sql(const QString& s) { dm->MasterDatabase.execute(s); }

    TempDb tmp;
    std::unique_ptr<TDataModule2> dm;
};

TEST_F(DataModuleTest, StartsWithItsValuesAndNoFilter)
{
    EXPECT_EQ(dm->DepartmentFilter(), QString("Test"));
    EXPECT_FALSE(dm->DepartmentFilterByCode());
    EXPECT_TRUE(dm->EmployeeNameFilter().isEmpty());
    EXPECT_TRUE(dm->LocationFilter().isEmpty());
    EXPECT_EQ(dm->DefaultWorkLocCodeID, -1);
    EXPECT_EQ(dm->DefaultBillingLocCodeID, -1);
    // All seven tables start active and with no filter switched on.
    for (Table* t : {&dm->AwardTable, &dm->LocationTable, &dm->DepartmentTable, &dm->SettingsTable,
                     &dm->EmployeeTable, &dm->EmpAwardTable, &dm->BillingTable}) {
        EXPECT_TRUE(t->active());
        EXPECT_FALSE(t->filtered());
    }
    EXPECT_EQ(dm->EmployeeQuery.text(), QString("Select * from \"employee.db\""));
}

TEST_F(DataModuleTest, EmployeeNameFilterIsCaseBlindSubstring)
{
    int id = 0;
    for (const char* name : {"Smith, John", "Mitchell, Ann", "Jones, Amy", "SMIT\xc3\xa9, Zo\xc3\xab"})
        sql(QStringLiteral("Insert into \"Employee.db\" (EmployeeID, Name) values (\"%1\", \"%2\")")
                .arg(++id)
                .arg(QString::fromUtf8(name)));
    // A row whose Name is null, so the filter must cope with a missing name.
    sql(R"(Insert into "Employee.db" (EmployeeID) values ("9"))");  // blank name
    dm->setEmployeeNameFilter(QStringLiteral("mit"));
    dm->EmployeeTable.setFiltered(true);
    // "mit" matches Smith, Mitchell and the capital SMIT; Jones and the blank row are not shown.
    EXPECT_EQ(visible(dm->EmployeeTable, u"Name").join(u'|'),
              QString::fromUtf8("Smith, John|Mitchell, Ann|SMIT\xc3\xa9, Zo\xc3\xab"));
    // Only a to z are folded: an accented capital does not match its small letter.
    dm->setEmployeeNameFilter(QString::fromUtf8("\xc3\x89"));   // the setter re-reads the rows
    EXPECT_TRUE(visible(dm->EmployeeTable, u"Name").isEmpty());
    // An empty filter shows every row, the blank one too, even with filtering still switched on: 4
    // names plus 1 blank give 5.
    dm->setEmployeeNameFilter(QString());
    EXPECT_EQ(dm->EmployeeTable.recordCount(), 5);
}

TEST_F(DataModuleTest, DepartmentFilterComparesTypeOrCodeExactly)
{
    // Only D1 has the exact type "Test": "test" differs in case, "Testing" is longer, and the last
    // row has no type but the code "Test".
    sql(R"(Insert into "Depart.db" (LocationCode, Description, LocationType) values ("D1", "A", "Test"))");
    sql(R"(Insert into "Depart.db" (LocationCode, Description, LocationType) values ("D2", "B", "test"))");
    sql(R"(Insert into "Depart.db" (LocationCode, Description, LocationType) values ("D3", "C", "Testing"))");
    sql(R"(Insert into "Depart.db" (LocationCode, Description) values ("Test", "D"))");
    dm->DepartmentTable.setFiltered(true);
    EXPECT_EQ(visible(dm->DepartmentTable, u"LocationCode"), QStringList{"D1"});
    // By code the same "Test" matches only the LocationCode column.
    dm->setDepartmentFilterByCode(true);
    EXPECT_EQ(visible(dm->DepartmentTable, u"LocationCode"), QStringList{"Test"});
    dm->setDepartmentFilter(QString());
    EXPECT_EQ(dm->DepartmentTable.recordCount(), 4);
}

// The filters run in the database; what they show must be exactly what the
// record callbacks answer for each row.
TEST_F(DataModuleTest, FilterConditionsShowWhatTheCallbacksAnswer)
{
    // The names hold LIKE wildcards (% and _), a backslash, both kinds of quote, accented letters
    // and a mix of cases, so a translation to a LIKE pattern that treated any of them specially
    // would differ from the callback.
    const char* names[] = {"Smith, John", "Mitchell, Ann", "Jones, Amy", "SMIT\xc3\xa9, Zo\xc3\xab",
                           "m\xc3\xaft", "100% \"mit\"", "o'mit", "a_b", "a%b", "back\\slash", "AXB"};
    int id = 0;
    for (const char* name : names)
        sql(QStringLiteral("Insert into \"Employee.db\" (EmployeeID, Name) values (\"%1\", \"%2\")")
                .arg(++id)
                .arg(QString::fromUtf8(name).replace(u'"', QStringLiteral("\"\""))));
    sql(R"(Insert into "Employee.db" (EmployeeID) values ("99"))");  // blank name
    // A text longer than a LIKE pattern may be, in a name that holds it.
    const QString longText = QString(60000, u'x');
    sql(QStringLiteral("Insert into \"Employee.db\" (EmployeeID, Name) values (\"98\", \"y%1\")").arg(longText));
    const char* departments[][3] = {{"D1", "Test", "x"}, {"D2", "test", "x"}, {"Test", "", "x"}, {"D4", "T\xc3\xa9", "x"}};
    for (auto& d : departments)
        sql(QStringLiteral("Insert into \"Depart.db\" (LocationCode, LocationType, Description) values (\"%1\", \"%2\", \"%3\")")
                .arg(QString::fromUtf8(d[0]), QString::fromUtf8(d[1]), QString::fromUtf8(d[2])));

    // With filtering off, lists the key of each row the callback accepts; the result is the rows
    // the filter ought to show, in table order.
    auto byCallback = [](Table& t, const std::function<bool(const Record&)>& keep) {
        QStringList out;
        t.setFiltered(false);
        for (t.first(); !t.eof(); t.next())
            if (keep(t.current()))
                out << t.text(t.def().key);
        return out;
    };
    // With filtering on, lists the keys the table actually shows, for comparison in the same
    // order.
    auto shown = [](Table& t) {
        QStringList out;
        t.setFiltered(true);
        for (t.first(); !t.eof(); t.next())
            out << t.text(t.def().key);
        return out;
    };
    // The search's own wildcard characters are plain characters; a text too
    // long for a LIKE pattern still searches.
    for (const char* filter : {"mit", "MIT", "\xc3\xa9", "\"", "'", "%", "", "zzz", "smith, john", "_", "a_b",
                               "a%b", "\\", "k\\s", "x", "long"}) {
        // The "long" entry stands for the 60000-character text, which only row 98 contains.
        dm->setEmployeeNameFilter(QString::fromUtf8(filter) == u"long" ? longText : QString::fromUtf8(filter));
        const QStringList expected =
            byCallback(dm->EmployeeTable, [&](const Record& r) { return dm->EmployeeTableFilterRecord(r); });
        EXPECT_EQ(shown(dm->EmployeeTable), expected) << filter;
    }
    // Each value is tried both as a type and as a code: exact, lower case, empty, accented and a
    // code that is no type.
    for (bool byCode : {false, true})
        for (const char* value : {"Test", "test", "", "T\xc3\xa9", "D1"}) {
            dm->setDepartmentFilterByCode(byCode);
            dm->setDepartmentFilter(QString::fromUtf8(value));
            const QStringList expected =
                byCallback(dm->DepartmentTable, [&](const Record& r) { return dm->DepartmentTableFilterRecord(r); });
            EXPECT_EQ(shown(dm->DepartmentTable), expected) << value << " by code " << byCode;
        }
}

TEST_F(DataModuleTest, LocationFilterEmptyShowsAll)
{
    sql(R"(Insert into "Location.db" (LocationType, Description) values ("A", "Campus"))");
    sql(R"(Insert into "Location.db" (LocationType, Description) values ("B", "Hospital"))");
    // With an empty location filter, switching filtering on still shows both rows.
    dm->LocationTable.setFiltered(true);
    EXPECT_EQ(dm->LocationTable.recordCount(), 2);
    dm->setLocationFilter(QStringLiteral("B"));
    // Only the row whose LocationType is "B" stays.
    EXPECT_EQ(visible(dm->LocationTable, u"Description"), QStringList{"Hospital"});
}

// A database folder moved or copied with its files keeps working: relative
// file names of the settings are found in the database's folder, not in the
// folder the program was started from.
TEST_F(DataModuleTest, RelativeSettingsFilesAreFoundBesideTheDatabase)
{
    const QString folder = dm->MasterDatabase.directory();
    // A relative name is joined to the database's folder and cleaned, so "in/sub/../awards.txt"
    // becomes "in/awards.txt". An absolute name is kept as given, and an empty name stays empty.
    EXPECT_EQ(dm->settingsFilePath("employees.txt"), QDir(folder).filePath("employees.txt"));
    EXPECT_EQ(dm->settingsFilePath("in/sub/../awards.txt"), QDir(folder).filePath("in/awards.txt"));
    EXPECT_EQ(dm->settingsFilePath("/data/emp.txt"), QString("/data/emp.txt"));
    EXPECT_EQ(dm->settingsFilePath(QString()), QString());
}

TEST_F(DataModuleTest, NewRowsTakeTheDefaultsOfTheLastLoad)
{
    // With no settings row every default keeps its starting value; the IDs stay at -1.
    dm->LoadDefaults();  // no settings record: nothing set
    EXPECT_EQ(dm->DefaultBillingLocCodeID, -1);
    sql(R"(Insert into "settings.db" (BillingLocCodeID, CustomerCode) values (4, "CUST"))");
    dm->LoadDefaults();
    // BillingLocCodeID 4 is taken, while WorkLocCodeID, left blank in the row, stays -1.
    EXPECT_EQ(dm->DefaultBillingLocCodeID, 4);
    EXPECT_EQ(dm->DefaultWorkLocCodeID, -1);
    EXPECT_EQ(dm->DefaultCustomerCode, QString("CUST"));
    EXPECT_TRUE(dm->DefaultAdministrativeCode.isEmpty());

    Table& d = dm->DepartmentTable;
    d.append();
    // A default of -1 puts nothing into the new row, so the field stays null rather than holding
    // -1.
    EXPECT_TRUE(d.isNull(u"WorkLocCodeID"));            // blank setting: none given
    EXPECT_EQ(d.value(u"BillingLocCodeID").toInt(), 4);
    d.setValue(u"LocationCode", QStringLiteral("D1"));
    d.post();

    // There is one settings row, so the update without a where changes only it; the new values
    // reach new rows only after LoadDefaults reads them again.
    sql(R"(Update "settings.db" Set BillingLocCodeID = 9, WorkLocCodeID = 2)");
    dm->LoadDefaults();
    for (Table* t : {&dm->DepartmentTable, &dm->LocationTable}) {
        t->insert();
        EXPECT_EQ(t->value(u"BillingLocCodeID").toInt(), 9);
        EXPECT_EQ(t->value(u"WorkLocCodeID").toInt(), 2);
        // Cancel drops the inserted row, so nothing is saved for either table.
        t->cancel();
    }
}

TEST(DataModuleCreate, UnopenableDatabaseFailsWithReason)
{
    try {
        // Construction opens the database and throws when it cannot; the message must name the
        // folder.
        TDataModule2 dm(QStringLiteral("/nonexistent/dir"));
        FAIL() << "opened";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir"), std::string::npos) << e.what();
    }
}

}  // namespace
