#include "common/error.h"
#include "data/convert.h"
#include "data/database.h"
#include "import/imports.h"
#include "importfixture.h"

#include "support/errorof.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvanta;
using orvanta::test::ImportFixture;

namespace {

using orvanta::test::errorOf;

class EmployeeImportTest : public ::testing::Test, public ImportFixture {
protected:
    // Imports the lines; returns the number of records imported.
    long long importFile(const QList<QByteArray>& lines, const QByteArray& end = "\r\n")
    {
        write(employeeFile, lines, end);
        EmployeeImport run(*dm);
        const long long records = run.run();
        newDepartments = run.NewDepartmentsAdded;
        return records;
    }
    // The message of an error at a line of the employee file.
    std::string atLine(int line, const QString& id, const QString& message) const
    {
        return QStringLiteral("Line %1 of %2, employee ID \"%3\": %4").arg(line).arg(employeeFile, id, message)
            .toStdString();
    }
    QString anv(const QString& id)
    {
        return one(QStringLiteral("Select AnvDate from \"Employee.db\" where EmployeeID = \"%1\"").arg(id));
    }
    bool newDepartments = false;
};

TEST_F(EmployeeImportTest, NewEmployeeGetsAwardRowAndNewDepartmentTheDefaults)
{
    sql(R"(Update "settings.db" Set BillingLocCodeID = 3)");
    dm->LoadDefaults();
    ASSERT_EQ(importFile({line("E1", "Smith, Jane", "05/14/2001", "ACCT", {"9", "MS 12", "16", "  12 Elm  "})}), 1);
    EXPECT_TRUE(newDepartments);
    EXPECT_EQ(one(R"(Select Name from "Employee.db" where EmployeeID = "E1")"), QString("Smith, Jane"));
    EXPECT_EQ(one(R"(Select CampusMail from "Employee.db")"), QString("MS 12"));
    EXPECT_EQ(one(R"(Select EmpStreet from "Employee.db")"), QString("12 Elm"));  // trimmed field
    EXPECT_EQ(count("EmpAward.db"), 1);
    EXPECT_EQ(one(R"(Select count(*) from "EmpAward.db" where EmployeeID = "E1" and AwardCode IS NULL
                   and AwardRec IS NULL and AwardSent IS NULL and Comments IS NULL and DateEntered IS NULL)"),
              QString("1"));
    EXPECT_EQ(one(R"(Select LocationType || "/" || Description || "/" || ShortDescription || "/" ||
                   WorkLocCodeID || "/" || BillingLocCodeID from "Depart.db")"),
              QString("MAIN/Dept ACCT/ACC/7/3"));

    // The same file again: no new department, no warning.
    ASSERT_EQ(importFile({line("E1", "Smith, Jane", "05/14/2001", "ACCT")}), 1);
    EXPECT_FALSE(newDepartments);
    EXPECT_EQ(count("Employee.db"), 1);
    EXPECT_EQ(count("EmpAward.db"), 1);
}

TEST_F(EmployeeImportTest, ExistingDepartmentKeepsItsTypeAndTakesNewTexts)
{
    sql(R"(Insert into "Depart.db" (LocationCode, Description, ShortDescription, LocationType, WorkLocCodeID)
           values ("ACCT", "Old", "OLD", "HOSP", 2))");
    ASSERT_EQ(importFile({line("E1", "A", "1/2/1990", "ACCT")}), 1);
    EXPECT_FALSE(newDepartments);
    EXPECT_EQ(one(R"(Select LocationType || "/" || Description || "/" || ShortDescription || "/" || WorkLocCodeID
                   from "Depart.db")"),
              QString("HOSP/Dept ACCT/ACC/2"));
}

TEST_F(EmployeeImportTest, ServiceDateFormsOnBothPaths)
{
    struct Case {
        const char* text;
        const char* stored;  // ISO, or the error message
    };
    const Case cases[] = {
        {"2001-05-14", "05/14/2001"},
        {"5-14-2001", "05/14/2001"},
        {"05/14/2001", "05/14/2001"},
        {"14/05/2001", "'14/05/2001' is not a valid date"},
        {"", "'' is not a valid date"},
    };
    for (const Case& c : cases) {
        for (bool existing : {false, true}) {
            sql(R"(Delete from "Employee.db")");
            sql(R"(Delete from "EmpAward.db")");
            if (existing) {
                ASSERT_EQ(importFile({line("E1", "A", "01/01/1990", "D")}), 1);
            }
            QList<QByteArray> lines = {line("E0", "Before", "02/02/1992", "D"), line("E1", "A", c.text, "D")};
            const std::string error = errorOf([&] { importFile(lines); });
            const std::string what = std::string(c.text) + (existing ? " (existing)" : " (new)");
            if (std::string(c.stored).find('\'') == std::string::npos) {
                EXPECT_EQ(error, "<no error>") << what;
                EXPECT_EQ(anv("E1"), QString(c.stored)) << what;
            } else {
                EXPECT_EQ(error, atLine(2, "E1", c.stored)) << what;
                EXPECT_EQ(anv("E1"), QString(existing ? "01/01/1990" : "<none>")) << what;
                EXPECT_EQ(anv("E0"), QString("02/02/1992")) << what;  // the record before is stored
                EXPECT_EQ(count("EmpAward.db"), existing ? 2 : 1) << what;
            }
        }
    }
}

// The import reads the common date forms on a quick path of its own; every
// form gives what the program's general date reader gives for the trimmed and
// normalised text, or its error.
TEST_F(EmployeeImportTest, ServiceDatesReadAsTheGeneralReaderReadsThem)
{
    const char* texts[] = {
        "2/29/2000", "2/29/1900", "2/29/2004", "02/30/2001", "12/31/9999", "1/1/0001", "1/1/0000",
        "13/01/2001", "00/10/2001", "10/00/2001", "2001-02-28", "2001-2-3", "2001/12/31", "1999-13-01",
        "0000-01-01", "5-14-2001", "5/14-2001", "5/14/01", "5/14", " 5/14/2001", "5/ 14/2001", "5/14/ 2001",
        "5/14/2001 ", "5//2001", "/5/14/2001", "5/14/2001/", "123/1/2001", "1/123/2001", "1/1/12345",
        "2001-05-14-", "20010514", "5.14.2001", "\xbd/1/2001",
    };
    for (const char* text : texts) {
        sql(R"(Delete from "Employee.db")");
        sql(R"(Delete from "EmpAward.db")");
        const QString normalised = EmployeeImport::normaliseServiceDate(QString::fromLatin1(text).trimmed());
        const std::optional<QDate> expected = tryReadAppDate(normalised);
        const std::string error = errorOf([&] { importFile({line("E1", "A", QString::fromLatin1(text), "D")}); });
        if (expected) {
            EXPECT_EQ(error, "<no error>") << text;
            EXPECT_EQ(anv("E1"), formatAppDate(*expected)) << text;
        } else {
            EXPECT_EQ(error, atLine(1, "E1", QStringLiteral("'%1' is not a valid date").arg(normalised))) << text;
            EXPECT_EQ(count("Employee.db"), 0) << text;
        }
    }
}

TEST_F(EmployeeImportTest, EmptyLinesAtTheEndAreNoRecordsButOneInsideIs)
{
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n")}) {
        SCOPED_TRACE(end == "\n" ? "line feeds" : "CR LF");
        sql(R"(Delete from "Employee.db")");
        sql(R"(Delete from "EmpAward.db")");
        // The file ends in three line ends: no empty records.
        ASSERT_EQ(importFile({line("E1", "A", "01/01/1990", "D"), line("E2", "B", "01/01/1991", "D"), "", ""}, end), 2);
        EXPECT_EQ(count("Employee.db"), 2);
        EXPECT_EQ(count("EmpAward.db"), 2);

        // An empty line between records is a record with an empty service
        // date: the run stops there, the records before it stored.
        sql(R"(Delete from "Employee.db")");
        sql(R"(Delete from "EmpAward.db")");
        EXPECT_EQ(errorOf([&] {
                      importFile({line("E1", "A", "01/01/1990", "D"), "", line("E2", "B", "01/01/1991", "D")}, end);
                  }),
                  atLine(2, "", "'' is not a valid date"));
        EXPECT_EQ(count("Employee.db"), 1);
        EXPECT_EQ(count("EmpAward.db"), 1);
    }
}

TEST_F(EmployeeImportTest, UnixLineEndsAreRead)
{
    setting("EmpLines", "1");
    ASSERT_EQ(importFile({"Header", line("E1", "A", "01/01/1990", "D"), line("E2", "B", "01/01/1991", "D")}, "\n"), 2);
    EXPECT_EQ(one(R"(Select Name from "Employee.db" where EmployeeID = "E2")"), QString("B"));
    EXPECT_EQ(count("Employee.db"), 2);
}

TEST_F(EmployeeImportTest, FileIsReadAsWindows1252)
{
    // Š, Ž, the Euro sign, curly quotes and a Latin-1 ü; the five bytes the set
    // leaves free stand for the control characters of the same number.
    const auto bytes = [](const char* b) { return QString::fromLatin1(b); };  // each byte one character
    ASSERT_EQ(importFile({line("E1", bytes("\x8a" "ebek \x8e" "ana \x93" "Bo\x94 M\xfcller"), "01/01/1990",
                               bytes("D\x80"), {"17", bytes("\x81\x8d\x8f\x90\x9d")})}),
              1);
    EXPECT_EQ(one(R"(Select Name from "Employee.db")"), QStringLiteral(u"Šebek Žana “Bo” Müller"));
    EXPECT_EQ(one(R"(Select LocationCode from "Employee.db")"), QStringLiteral(u"D€"));
    EXPECT_EQ(one(R"(Select LocationCode || "/" || Description from "Depart.db")"), QStringLiteral(u"D€/Dept D€"));
    EXPECT_EQ(one(R"(Select EmpCity from "Employee.db")"), QStringLiteral(u"\u0081\u008d\u008f\u0090\u009d"));
}

TEST_F(EmployeeImportTest, ErrorsNameTheLineAndTheEmployee)
{
    setting("EmpLines", "1");
    EXPECT_EQ(errorOf([&] { importFile({"Header", line("E1", "A", "01/01/1990", "D"), line("", "B", "01/01/1991", "D")}); }),
              atLine(3, "", "Field value required: EmployeeID of Employee.db must not be blank."));
    EXPECT_EQ(count("Employee.db"), 1);

    // The ID is shown as the file holds it.
    EXPECT_EQ(errorOf([&] { importFile({"Header", line(QString::fromLatin1("M\xfc" "7"), "A", "2/30/1990", "D")}); }),
              atLine(2, QStringLiteral(u"Mü7"), "'2/30/1990' is not a valid date"));
}

TEST_F(EmployeeImportTest, UpdateOverwritesEveryImportedFieldAndKeepsAwardRow)
{
    ASSERT_EQ(importFile({line("E1", "Old Name", "01/01/1990", "D", {"5", "F", "6", "123", "21", "L1"})}), 1);
    sql(R"(Update "EmpAward.db" Set AwardCode = "PIN")");
    // The gender field is not delivered any more (start and length 0): it is emptied.
    setting("GenderS", "0");
    ASSERT_EQ(importFile({line("E1", "New \"Nick\" Name", "2001-05-14", "D2", {"5", "F", "6", "123"})}), 1);
    EXPECT_EQ(one(R"(Select Name from "Employee.db")"), QString("New \"Nick\" Name"));
    EXPECT_EQ(one(R"(Select count(*) from "Employee.db" where Sex IS NULL and EmpLabel1 IS NULL)"), QString("1"));
    EXPECT_EQ(one(R"(Select SSN || "/" || LocationCode from "Employee.db")"), QString("123/D2"));
    EXPECT_EQ(anv("E1"), QString("05/14/2001"));
    EXPECT_EQ(one(R"(Select AwardCode from "EmpAward.db")"), QString("PIN"));
}

// The import's update of an existing employee has the effect of the program's
// sixteen-line update statement: run on a twin database that holds the same
// employee, that statement leaves the same row behind, every field alike.
TEST_F(EmployeeImportTest, UpdateHasTheEffectOfTheSixteenLineStatement)
{
    const QByteArray before = line("E1", "Old", "01/01/1990", "D", {"3", "old@x", "5", "M", "17", "Old Town", "21", "L1"});
    ASSERT_EQ(importFile({before}), 1);
    sql(R"(Update "EmpAward.db" Set AwardCode = "PIN")");
    ImportFixture twin;
    twin.write(twin.employeeFile, {before});
    ASSERT_EQ(EmployeeImport(*twin.dm).run(), 1);
    twin.sql(R"(Update "EmpAward.db" Set AwardCode = "PIN")");

    ASSERT_EQ(importFile({line("E1", "Say \"Hi\" Bob", "1990-01-02", "D", {"6", "123", "17", "Town "})}), 1);
    const QStringList statement = {
        R"(Update "Employee.db" Set Name = "Say ""Hi"" Bob", SSN = "123")",
        R"(, EmployeeEMail = "")",
        R"(, Sex = "", AnvDate = "01/02/1990")",
        R"(, LocationCode = "D", CampusMail = "")",
        R"(, Supervisor = "", SupervisorMail = "")",
        R"(, SupervisorEMail = "")",
        R"(, EmpAddress1 = "")",
        R"(, EmpAddress2 = "")",
        R"(, EmpStreet = "")",
        R"(, EmpCity = "Town ")",
        R"(, EmpState = "")",
        R"(, EmpZip = "")",
        R"(, EmpCountry = "")",
        R"(, EmpLabel1 = "")",
        R"(, EmpLabel2 = "")",
        R"(where EmployeeID = "E1")",
    };
    Query& q = twin.dm->EmployeeQuery;
    q.close();
    q.clear();
    for (const QString& l : statement)
        q.add(l);
    ASSERT_EQ(q.execSQL(), 1);

    auto rows = [](ImportFixture& fx) {
        QStringList out;
        for (const char* table : {"Employee.db", "EmpAward.db"}) {
            Query r(fx.dm->MasterDatabase);
            r.add(QStringLiteral("Select * from \"%1\"").arg(QLatin1String(table)));
            r.open();
            for (; !r.eof(); r.next())
                for (int i = 0; i < r.fieldCount(); ++i)
                    out << r.fieldName(i) + u'=' + (r.value(i).isNull() ? QStringLiteral("<null>") : r.text(i));
        }
        return out;
    };
    const QStringList imported = rows(*this);
    EXPECT_EQ(imported.join(u'\n').toStdString(), rows(twin).join(u'\n').toStdString());
    EXPECT_TRUE(imported.contains(QStringLiteral("Name=Say \"Hi\" Bob")));
    EXPECT_TRUE(imported.contains(QStringLiteral("EmpCity=Town ")));
    EXPECT_TRUE(imported.contains(QStringLiteral("EmployeeEMail=<null>")));
    EXPECT_TRUE(imported.contains(QStringLiteral("AnvDate=01/02/1990")));
    EXPECT_TRUE(imported.contains(QStringLiteral("AwardCode=PIN")));
}

// A record that changes nothing writes nothing; one that changes a field
// writes its one row.
TEST_F(EmployeeImportTest, UnchangedRecordsWriteNothing)
{
    QList<QByteArray> lines;
    for (int i = 1; i <= 50; ++i)
        lines << line(QStringLiteral("E%1").arg(i), QStringLiteral("N%1").arg(i), "01/01/1990",
                      QStringLiteral("D%1").arg(i % 4), {"17", "Town"});
    ASSERT_EQ(importFile(lines), 50);
    sqlite3* h = dm->MasterDatabase.handle();
    const int before = sqlite3_total_changes(h);
    ASSERT_EQ(importFile(lines), 50);
    EXPECT_EQ(sqlite3_total_changes(h), before);

    lines[7] = line("E8", "N8", "01/01/1990", "D0", {"17", "Other town"});
    ASSERT_EQ(importFile(lines), 50);
    EXPECT_EQ(sqlite3_total_changes(h), before + 1);
    EXPECT_EQ(one(R"(Select EmpCity from "Employee.db" where EmployeeID = "E8")"), QString("Other town"));
}

TEST_F(EmployeeImportTest, SameEmployeeTwiceInOneFileIsAddedThenUpdated)
{
    ASSERT_EQ(importFile({line("E1", "First", "01/01/1990", "D"), line("E1", "Second", "01/01/1990", "D")}), 2);
    EXPECT_EQ(count("Employee.db"), 1);
    EXPECT_EQ(count("EmpAward.db"), 1);
    EXPECT_EQ(one(R"(Select Name from "Employee.db")"), QString("Second"));
}

TEST_F(EmployeeImportTest, MissingFileIsAnErrorAndChangesNothing)
{
    sql(R"(Insert into "Employee.db" (EmployeeID, Name) values ("E9", "Kept"))");
    // A missing file, and a folder where the file should be.
    for (const QString& path : {tmp.file("absent.txt"), tmp.path()}) {
        setting("EmpFileName", QStringLiteral("\"%1\"").arg(path));
        EmployeeImport run(*dm);
        EXPECT_EQ(errorOf([&] { run.run(); }), "File not found: " + path.toStdString());
        EXPECT_EQ(count("Employee.db"), 1);
        EXPECT_EQ(count("Depart.db"), 0);
    }
}

// A file that fails to read (here one that gives an input/output error at its
// first byte) stops the run with the file's name and changes nothing.
TEST_F(EmployeeImportTest, UnreadableFileChangesNothing)
{
    sql(R"(Insert into "Employee.db" (EmployeeID, Name) values ("E9", "Kept"))");
    setting("EmpFileName", R"("/proc/self/mem")");
    const std::string error = errorOf([&] { EmployeeImport(*dm).run(); });
    EXPECT_EQ(error.rfind("I/O error 5: /proc/self/mem", 0), 0u) << error;
    EXPECT_EQ(count("Employee.db"), 1);
}

// An award record left behind by an employee deleted some other way is taken
// over by the employee imported again with that ID.
TEST_F(EmployeeImportTest, AwardRecordLeftBehindIsTakenOver)
{
    sql(R"(Insert into "EmpAward.db" (EmployeeID, AwardCode) values ("E1", "PIN"))");
    ASSERT_EQ(importFile({line("E1", "Back", "01/01/1990", "D"), line("E2", "New", "01/01/1990", "D")}), 2);
    EXPECT_EQ(count("Employee.db"), 2);
    EXPECT_EQ(count("EmpAward.db"), 2);
    EXPECT_EQ(one(R"(Select AwardCode from "EmpAward.db" where EmployeeID = "E1")"), QString("PIN"));
}

// When the employees' row numbers have run out (a table that once held the
// highest one), SQLite numbers new rows at random; the import then still
// gives each new employee, and only those, an award record.
TEST_F(EmployeeImportTest, NewEmployeesGetAwardRecordsAfterRowNumbersRanOut)
{
    dm->MasterDatabase.executeNative(
        QStringLiteral("INSERT INTO Employee (rowid, EmployeeID, Name) VALUES (9223372036854775807, 'OLD', 'Old')"));
    ASSERT_EQ(importFile({line("E1", "A", "01/01/1990", "D"), line("OLD", "Changed", "01/01/1990", "D"),
                          line("E2", "B", "01/01/1990", "D"), line("E1", "A2", "01/01/1990", "D")}),
              4);
    EXPECT_EQ(count("Employee.db"), 3);
    EXPECT_EQ(one(R"(Select Name from "Employee.db" where EmployeeID = "OLD")"), QString("Changed"));
    EXPECT_EQ(one(R"(Select Name from "Employee.db" where EmployeeID = "E1")"), QString("A2"));
    EXPECT_EQ(one(R"(Select group_concat(EmployeeID) from (Select EmployeeID from "EmpAward.db" order by 1))"),
              QString("E1,E2"));
    // The same counts on the two-step path.
    EmployeeImport again(*dm);
    write(employeeFile, {line("E1", "A2", "01/01/1990", "D"), line("E3", "C", "01/01/1990", "D"),
                         line("OLD", "Renamed", "01/01/1990", "D")});
    again.run();
    EXPECT_EQ(again.recordsNew, 1);
    EXPECT_EQ(again.recordsChanged, 1);
    EXPECT_EQ(again.recordsUnchanged, 1);
}

TEST_F(EmployeeImportTest, BlankSettingsStopBeforeTheFileIsRead)
{
    write(employeeFile, {line("E1", "A", "01/01/1990", "D")});
    for (const char* field : {"EmpLines", "ServiceDateS", "EmpLabel2L", "EmpFileName"}) {
        sql(R"(Delete from "settings.db")");
        ImportFixture fresh;  // a complete settings record to start from
        QString cols, vals;
        Query q(fresh.dm->MasterDatabase);
        q.add(QStringLiteral("Select * from \"settings.db\""));
        q.open();
        QStringList assignments;
        for (int i = 0; i < q.fieldCount(); ++i)
            if (!q.isNull(q.fieldName(i)))
                assignments << QStringLiteral("%1 = \"%2\"").arg(q.fieldName(i), q.text(i));
        sql(QStringLiteral("Insert into \"settings.db\" (EmpLines) values (0)"));
        sql(QStringLiteral("Update \"settings.db\" Set ") + assignments.join(u", "));
        setting("EmpFileName", QStringLiteral("\"%1\"").arg(employeeFile));
        setting(QString::fromLatin1(field), QStringLiteral("\"\""));
        const std::string error = errorOf([&] { EmployeeImport(*dm).run(); });
        EXPECT_NE(error.find(field), std::string::npos) << error;
        EXPECT_EQ(count("Employee.db"), 0) << field;
    }
}

TEST_F(EmployeeImportTest, RecordWithoutDepartmentIdCreatesNoDepartment)
{
    ASSERT_EQ(importFile({line("E1", "A", "01/01/1990", "")}), 1);
    EXPECT_EQ(count("Employee.db"), 1);
    EXPECT_EQ(count("Depart.db"), 0);
    EXPECT_FALSE(newDepartments);
}

TEST_F(EmployeeImportTest, FailureAfterACommittedBatchKeepsExactlyTheRecordsBefore)
{
    // More records than one transaction holds, then a bad one.
    QList<QByteArray> lines;
    for (int i = 1; i <= 5300; ++i)
        lines << line(QStringLiteral("E%1").arg(i), QStringLiteral("N%1").arg(i), QStringLiteral("01/01/1990"),
                      QStringLiteral("D%1").arg(i % 3));
    lines << line("E1", "Changed", "01/01/1990", "D9");  // an update and a new department ...
    lines << line("BAD", "B", "31/01/1990", "D10");      // ... then a failing record
    lines << line("E6000", "After", "01/01/1990", "D1");
    write(employeeFile, lines);
    EmployeeImport run(*dm);
    EXPECT_EQ(errorOf([&] { run.run(); }), atLine(5302, "BAD", "'31/01/1990' is not a valid date"));
    EXPECT_TRUE(run.NewDepartmentsAdded);
    EXPECT_EQ(count("Employee.db"), 5300);
    EXPECT_EQ(count("EmpAward.db"), 5300);
    EXPECT_EQ(one(R"(Select Name from "Employee.db" where EmployeeID = "E1")"), QString("Changed"));
    EXPECT_EQ(count("Depart.db"), 4);  // D0, D1, D2, D9; not D10
    // The counts are those of the stored records: the batch undone at the
    // failure and done again is counted once.
    EXPECT_EQ(run.recordsNew, 5300);
    EXPECT_EQ(run.recordsChanged, 1);
    EXPECT_EQ(run.recordsUnchanged, 0);
}

// Before 100,000 names are overwritten by a wrongly configured layout, the
// preview shows what the import would do, and changes nothing.
TEST_F(EmployeeImportTest, PreviewCountsWhatWouldHappenAndWritesNothing)
{
    importFile({line("E1", "Ann", "01/01/1990", "D1"), line("E2", "Bob", "02/02/1990", "D1"),
                line("E3", "Cid", "03/03/1990", "D1")});
    write(employeeFile, {line("E1", "Ann", "01/01/1990", "D1"),        // unchanged
                         line("E2", "Robert", "02/03/1990", "D1"),     // two fields changed
                         line("E4", "Dee", "04/04/1990", "D9"),        // new, with a new department
                         line("E5", "Eve", "31/12/1990", "D1"),        // rejected: no such date
                         line("", "Nobody", "01/01/1990", "D1"),       // rejected: no ID
                         line("E4", "Dee", "04/04/1990", "D9")});      // repeated
    const QString file = QDir(tmp.path()).filePath(QString::fromLatin1(Database::kFileName));
    dm->MasterDatabase.executeNative(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const auto bytes = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray before = bytes();
    const QStringList backupsBefore = QDir(QDir(tmp.path()).filePath("backups")).entryList(QDir::Files);

    const ImportPreview p = EmployeeImport(*dm).preview();
    EXPECT_EQ(p.records, 6);
    EXPECT_EQ(p.unchanged, 1);
    EXPECT_EQ(p.changed, 1);
    EXPECT_EQ(p.added, 1);       // E4, counted once
    EXPECT_EQ(p.repeated, 1);
    EXPECT_EQ(p.rejected, 2);
    EXPECT_EQ(p.newDepartmentCount, 1);
    EXPECT_EQ(p.newDepartments, QStringList{"D9 Dept D9"});

    ASSERT_EQ(p.firstChanged.size(), 1u);
    const ImportPreview::Record& bob = p.firstChanged[0];
    EXPECT_EQ(bob.line, 2);
    EXPECT_EQ(bob.employeeId, QString("E2"));
    ASSERT_EQ(bob.fields.size(), 2u);
    EXPECT_EQ(bob.fields[0].field, QString("Name"));
    EXPECT_EQ(bob.fields[0].before, QString("Bob"));
    EXPECT_EQ(bob.fields[0].after, QString("Robert"));
    EXPECT_EQ(bob.fields[1].field, QString("AnvDate"));
    EXPECT_EQ(bob.fields[1].before, QString("02/02/1990"));
    EXPECT_EQ(bob.fields[1].after, QString("02/03/1990"));

    ASSERT_EQ(p.firstRejected.size(), 2u);
    EXPECT_EQ(p.firstRejected[0].line, 4);
    EXPECT_EQ(p.firstRejected[0].employeeId, QString("E5"));
    EXPECT_EQ(p.firstRejected[0].reason, QString("'31/12/1990' is not a valid date"));
    EXPECT_EQ(p.firstRejected[1].reason, QString("The employee ID is blank."));
    EXPECT_EQ(p.summary(), QStringLiteral("6 records in %1: 1 new, 1 changed, 1 unchanged, 2 rejected, 1 repeated; "
                                          "1 new department").arg(employeeFile));

    // Nothing was written: the database file is as it was, and no backup was taken.
    dm->MasterDatabase.executeNative(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(QDir(QDir(tmp.path()).filePath("backups")).entryList(QDir::Files), backupsBefore);
    EXPECT_EQ(count("Employee.db"), 3);
}

// An ID met twice is stored as its last line says; the preview judges that line.
TEST_F(EmployeeImportTest, PreviewJudgesARepeatedEmployeeByItsLastLine)
{
    importFile({line("E1", "Ann", "01/01/1990", "D1")});
    write(employeeFile, {line("E1", "Ann", "01/01/1990", "D1"), line("E1", "Zed", "01/01/1990", "D1")});
    const ImportPreview p = EmployeeImport(*dm).preview();
    EXPECT_EQ(p.changed, 1);
    EXPECT_EQ(p.unchanged, 0);
    EXPECT_EQ(p.repeated, 1);
    ASSERT_EQ(p.firstChanged.size(), 1u);
    EXPECT_EQ(p.firstChanged[0].line, 2);
    EXPECT_EQ(p.firstChanged[0].fields[0].after, QString("Zed"));
    importFile({line("E1", "Ann", "01/01/1990", "D1"), line("E1", "Zed", "01/01/1990", "D1")});
    EXPECT_EQ(one(R"(Select Name from "Employee.db" where EmployeeID = "E1")"), QString("Zed"));   // as the preview said
}

TEST(ServiceDate, Normalisation)
{
    EXPECT_EQ(EmployeeImport::normaliseServiceDate("2001-05-14"), QString("05/14/2001"));
    EXPECT_EQ(EmployeeImport::normaliseServiceDate("2001/5/14"), QString("5/14/2001"));
    EXPECT_EQ(EmployeeImport::normaliseServiceDate("5-14-2001"), QString("5/14/2001"));
    EXPECT_EQ(EmployeeImport::normaliseServiceDate("14/05/2001"), QString("14/05/2001"));
    EXPECT_EQ(EmployeeImport::normaliseServiceDate(""), QString(""));
}

// ---------------------------------------------------------------- awards

class AwardImportTest : public ::testing::Test, public ImportFixture {
protected:
    void SetUp() override
    {
        sql(R"(Insert into "award.db" (AwardCode, AwardDesc) values ("OLD", "Old pin"))");
    }
    std::string atLine(int line, const QString& code, const QString& message) const
    {
        return QStringLiteral("Line %1 of %2, award code \"%3\": %4").arg(line).arg(awardFile, code, message)
            .toStdString();
    }
    QString catalogue()
    {
        QStringList out;
        Query q(dm->MasterDatabase);
        q.add(QStringLiteral("Select AwardCode, AwardDesc from \"award.db\" order by AwardCode"));
        q.open();
        for (; !q.eof(); q.next())
            out << q.text(0) + u'=' + q.text(1);
        return out.join(u';');
    }
};

TEST_F(AwardImportTest, ReplacesTheCatalogue)
{
    setting("AwardsLines", "1");
    write(awardFile, {"Code\tDescription", "P5\t\"5 Year Pin\"", " W10 \t Watch ", "C15\tClock"});
    EXPECT_EQ(AwardImport(*dm).run(), 3);
    EXPECT_EQ(catalogue(), QString("C15=Clock;P5=5 Year Pin;W10=Watch"));

    write(awardFile, {"Code\tDescription"});  // header only: the catalogue is emptied
    EXPECT_EQ(AwardImport(*dm).run(), 0);
    EXPECT_EQ(catalogue(), QString());
}

TEST_F(AwardImportTest, FixedWidthPositions)
{
    setting("AwardCodeL", "3");
    setting("AwardDescS", "4");
    setting("AwardDescL", "20");
    write(awardFile, {"P5 5 Year Pin", "W10Watch"});
    EXPECT_EQ(AwardImport(*dm).run(), 2);
    EXPECT_EQ(catalogue(), QString("P5=5 Year Pin;W10=Watch"));
}

TEST_F(AwardImportTest, MissingFileIsAnErrorAndLeavesTheCatalogue)
{
    for (const QString& path : {tmp.file("none.txt"), tmp.path()}) {
        setting("AwardFileName", QStringLiteral("\"%1\"").arg(path));
        EXPECT_EQ(errorOf([&] { AwardImport(*dm).run(); }), "File not found: " + path.toStdString());
        EXPECT_EQ(catalogue(), QString("OLD=Old pin"));
    }
}

// A file that fails to read deletes nothing: the delete waits in the same
// transaction as the records.
TEST_F(AwardImportTest, UnreadableFileDeletesNothing)
{
    setting("AwardFileName", R"("/proc/self/mem")");
    const std::string error = errorOf([&] { AwardImport(*dm).run(); });
    EXPECT_EQ(error.rfind("I/O error 5: /proc/self/mem", 0), 0u) << error;
    EXPECT_EQ(catalogue(), QString("OLD=Old pin"));
    EXPECT_EQ(dm->AwardTable.recordCount(), 1);
}

// The delete and the records are one transaction: a record the catalogue
// refuses leaves the old catalogue as it was, and the error names the line
// and the award code.
TEST_F(AwardImportTest, FailingRecordKeepsTheOldCatalogue)
{
    write(awardFile, {"A\tFirst", "B\tSecond", "A\tAgain", "C\tNever"});
    AwardImport run(*dm);
    EXPECT_EQ(errorOf([&] { run.run(); }),
              atLine(3, "A", "Key violation: award.db already holds a record with AwardCode \"A\"."));
    EXPECT_EQ(catalogue(), QString("OLD=Old pin"));
    EXPECT_EQ(dm->AwardTable.state(), Table::State::Browse);
    EXPECT_EQ(dm->AwardTable.recordCount(), 1);

    setting("AwardsLines", "1");
    write(awardFile, {"Header", "A\tFirst", "\tNo code"});
    EXPECT_EQ(errorOf([&] { AwardImport(*dm).run(); }),
              atLine(3, "", "Field value required: AwardCode of award.db must not be blank."));
    EXPECT_EQ(catalogue(), QString("OLD=Old pin"));
}

// Files written on Unix systems, and files ending in more than one line end,
// import every record and no empty one.
TEST_F(AwardImportTest, LineFeedsAndEmptyLinesAtTheEnd)
{
    write(awardFile, {"P5\tPin", "W10\tWatch", "", ""}, "\n");
    EXPECT_EQ(AwardImport(*dm).run(), 2);
    EXPECT_EQ(catalogue(), QString("P5=Pin;W10=Watch"));
    write(awardFile, {"C15\tClock \x80" "5", ""}, "\r\n");
    EXPECT_EQ(AwardImport(*dm).run(), 1);
    EXPECT_EQ(catalogue(), QStringLiteral(u"C15=Clock €5"));
}

TEST_F(AwardImportTest, BlankSettingStopsBeforeAnythingIsDeleted)
{
    write(awardFile, {"A\tFirst"});
    setting("AwardCodeS", "\"\"");
    const std::string error = errorOf([&] { AwardImport(*dm).run(); });
    EXPECT_NE(error.find("AwardCodeS"), std::string::npos) << error;
    EXPECT_EQ(catalogue(), QString("OLD=Old pin"));
}

}  // namespace
