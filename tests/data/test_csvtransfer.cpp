// The tables dumped as CSV files and loaded back: the same tables value for
// value, every bad row reported with its file and line while nothing is
// stored, and a load into a database with data replacing rows by key.
#include "common/error.h"
#include "data/backups.h"
#include "data/csvtransfer.h"
#include "data/database.h"
#include "data/schema.h"
#include "support/errorof.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvanta;
using orvanta::test::errorOf;

namespace {

// dir is declared before db, so the folder exists when the constructor opens the database, and db
// is destroyed before the folder is removed.
struct TestDb {
    QTemporaryDir dir;
    Database db;
    TestDb() { db.open(dir.path()); }

    // params fill the ?N placeholders of s, as the callers below use them.
    void sql(const QString& s, const QVariantList& params = {}) { db.executeNative(s, params); }

    // Every value of every table with its stored type, rows in key order.
    QString everything()
    {
        QString out;
        // Tables without a key are ordered by rowid, so two databases filled in the same order
        // compare equal.
        for (const TableDef& t : schema::tables()) {
            out += u'[' + t.name + QStringLiteral("]\n");
            StatementLease s = db.run(QStringLiteral("SELECT * FROM \"%1\" ORDER BY %2")
                                          .arg(t.name, t.key.isEmpty() ? QStringLiteral("rowid") : t.key),
                                      {});
            while (s->next()) {
                for (int i = 0; i < s->columnCount(); ++i) {
                    const QVariant v = s->value(i);
                    // Each value carries its QVariant type name, so the number 2 stored as text
                    // differs from 2 stored as an integer. NULL prints as "null", apart from an
                    // empty string.
                    out += v.isNull() ? QStringLiteral("null") : QString::fromLatin1(v.typeName()) + u':' + v.toString();
                    out += u'|';
                }
                out += u'\n';
            }
        }
        return out;
    }

    // Inserts a row without an id so the database numbers it, then reads back the highest id. It
    // returns -1 if no row comes back. Each call adds a row.
    qlonglong newAddressNumber()
    {
        sql(QStringLiteral("INSERT INTO billing (WorkLocCode) VALUES ('new')"));
        StatementLease s = db.run(QStringLiteral("SELECT max(WorkLocCodeID) FROM billing"), {});
        return s->next() ? s->value(0).toLongLong() : -1;
    }

    // Counts the copies that a Backups object on this database lists, to show whether a load took
    // one.
    int backupCount() { return int(Backups(db).list().size()); }
};

// An ASSERT_ in a void helper returns only from the helper, so the calling test carries on without
// the file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unreadable file yields a marker rather than empty bytes, so a failing contains or
    // startsWith check shows what happened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A database holding what trips up a CSV file: quotes, commas, every kind of
// line break, accented and non-Latin letters, leading and trailing spaces,
// texts that look like numbers, dates or formulas, blanks, dates at the ends
// of the calendar, negative numbers and a gap in the address numbers.
void fillAwkward(TestDb& t)
{
    const QVariant null;
    // The twenty values, bound in order, test quoting (a lone quote, a comma, doubled quotes),
    // each line-break kind, a tab, the text NULL, a zip code with a leading zero and a
    // formula-like text. Each must come back as the same text.
    t.sql(QStringLiteral("INSERT INTO Employee (EmployeeID, Name, SSN, Sex, AnvDate, LocationCode, CampusMail, "
                         "Supervisor, SupervisorMail, SupervisorEMail, EmployeeEMail, EmpAddress1, EmpAddress2, "
                         "EmpStreet, EmpCity, EmpState, EmpZip, EmpCountry, EmpLabel1, EmpLabel2) "
                         "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20)"),
          {"E1", "Smith, \"Jo\"", "NULL", "\t", "1979-03-05", "D1", "\"", ",", "\"\"", "a,\"b\",c",
           "jo@example.org", "line1\r\nline2", "lf\nonly", "cr\ronly", QString::fromUtf8("Zoë Ångström Ñandú"),
           " padded ", "00501", QString::fromUtf8("日本"), QString::fromUtf8("🎖 medal"), "=SUM(A1)"});
    // E2 holds only its key, so its dumped row is the key followed by empty fields.
    t.sql(QStringLiteral("INSERT INTO Employee (EmployeeID) VALUES ('E2')"));
    // E3's date is the last day of the calendar. 'e1' differs from 'E1' only in case, yet the
    // round trip rejects nothing, so the loader compares keys with case.
    t.sql(QStringLiteral("INSERT INTO Employee (EmployeeID, Name, AnvDate) VALUES ('E3', '   ', '9999-12-31')"));
    t.sql(QStringLiteral("INSERT INTO Employee (EmployeeID, Name, AnvDate) VALUES ('e1', 'lower case twin', "
                         "'0001-01-01')"));
    // AwardRec holds month/day/year text, and DateEntered holds a leap day in ISO form.
    t.sql(QStringLiteral("INSERT INTO EmpAward (EmployeeID, AwardCode, AwardRec, AwardSent, Comments, DateEntered) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
          {"E1", "PIN", "05/14/2001", "yes, by mail", "first line\r\n\"second\", line\r\n\r\nafter a blank line",
           "2000-02-29"});
    // Every employee gets an award row, so loading into the empty copy adds none
    // (awardRecordsAdded stays 0).
    for (const char* id : {"E2", "E3", "e1"})
        t.sql(QStringLiteral("INSERT INTO EmpAward (EmployeeID) VALUES (?1)"), {QString::fromLatin1(id)});
    // Without a column list, the values follow the table's column order. The negative number must
    // survive the round trip.
    t.sql(QStringLiteral("INSERT INTO Depart VALUES ('D1', 'Accounting, North', 'Acc.', 'L1', 2, -1)"));
    // A key with inner and trailing spaces, which must not be trimmed.
    t.sql(QStringLiteral("INSERT INTO Depart (LocationCode) VALUES ('D 2 ')"));
    t.sql(QStringLiteral("INSERT INTO Location VALUES ('L1', ?1, 0, 7)"), {QString::fromUtf8("Café \"Central\"")});
    // '007' looks like a number and must stay text. The 'BOM' description starts with U+FEFF
    // inside a field, which the reader must keep, unlike a mark at the start of the file.
    t.sql(QStringLiteral("INSERT INTO award VALUES ('PIN', 'Pin, 5 years'), ('007', NULL), ('BOM', ?1)"),
          {QChar(0xFEFF) + QStringLiteral("begins with a byte-order mark")});
    // Address ids 1, 2 and 7 leave a gap. The copy must number its next new address 8, which the
    // test below checks.
    t.sql(QStringLiteral("INSERT INTO billing (WorkLocCodeID, WorkLocCode, WorkLocCity, Label1) VALUES "
                         "(1, 'HQ', ?1, 'c/o \"Mail room\"'), (2, 'Branch', 'Basel', NULL), "
                         "(7, '-', NULL, 'after a gap')"),
          {QString::fromUtf8("Zürich")});
    // The one settings row takes the largest int in EmployeeIDS and a negative BillingLocCodeID.
    t.sql(QStringLiteral("INSERT INTO settings (EmpFileName, EmpLines, EmployeeIDS, MailExport, BillingLocCodeID, "
                         "WorkLocCodeID, Utf8Export) VALUES (?1, 2, 2147483647, ?2, -1, 7, 1)"),
          {QString::fromUtf8("/data/Zoë's employees.txt"), "C:\\mail,merge.csv"});
}

TEST(TableTransfer, DumpedAndLoadedIntoANewDatabaseEveryTableIsTheSame)
{
    TestDb original;
    fillAwkward(original);
    QTemporaryDir files;
    // One file per schema table, in schema order and named after the table: Employee comes first,
    // with its 4 rows.
    const DumpResult dumped = dumpTables(original.db, files.path());
    ASSERT_EQ(dumped.files.size(), schema::tables().size());
    EXPECT_EQ(dumped.files[0].table, QString("Employee"));
    EXPECT_EQ(dumped.files[0].rows, 4);
    EXPECT_EQ(dumped.files[0].path, QDir(files.path()).filePath("Employee.csv"));

    // The files as any program reads them: a header row, CR LF, UTF-8, ISO dates.
    const QByteArray employees = readFile(QDir(files.path()).filePath("Employee.csv"));
    EXPECT_TRUE(employees.startsWith("EmployeeID,Name,SSN,Sex,AnvDate,LocationCode,CampusMail,Supervisor,"))
        << employees.toStdString();
    // Quoting happens only where needed: the text NULL is written bare, while the lone tab is
    // quoted.
    EXPECT_TRUE(employees.contains("\r\nE1,\"Smith, \"\"Jo\"\"\",NULL,\"\t\",1979-03-05,D1,"));
    // A row that holds only its key is written as the key and a run of empty fields.
    EXPECT_TRUE(employees.contains("\r\nE2,,,,,,,,,,,,,,,,,,,\r\n"));
    EXPECT_TRUE(employees.contains("Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m"));
    EXPECT_TRUE(readFile(QDir(files.path()).filePath("billing.csv")).contains("\r\n7,-,,,"));

    TestDb copy;
    const LoadResult loaded = loadTables(copy.db, files.path());
    // The message calls front() only when the assertion fails, so an empty list is never touched.
    ASSERT_TRUE(loaded.rejected.empty()) << loaded.rejected.front().text().toStdString();
    EXPECT_TRUE(loaded.loaded());
    EXPECT_EQ(loaded.awardRecordsAdded, 0);
    // Comparing typed values shows that integers load back as integers and texts as texts, not
    // merely as equal strings.
    EXPECT_EQ(copy.everything(), original.everything());

    // Dumped again, the files are the same bytes.
    QTemporaryDir again;
    // A second dump from the copy gives the same bytes, so nothing changes over the dump-and-load
    // round trip.
    dumpTables(copy.db, again.path());
    for (const TableDef& t : schema::tables())
        EXPECT_EQ(readFile(QDir(again.path()).filePath(t.name + ".csv")),
                  readFile(QDir(files.path()).filePath(t.name + ".csv")))
            << t.name.toStdString();
    // New addresses are numbered after the highest loaded one, as in the original.
    EXPECT_EQ(copy.newAddressNumber(), 8);
    // Both sides give 8: the loaded copy numbers after the highest id (7), not after the row count
    // (3).
    EXPECT_EQ(original.newAddressNumber(), 8);
}

TEST(TableTransfer, OneBadDateLoadsNothingAndNamesTheFileAndLine)
{
    TestDb original;
    fillAwkward(original);
    QTemporaryDir files;
    dumpTables(original.db, files.path());
    const QString path = QDir(files.path()).filePath("Employee.csv");
    QByteArray bytes = readFile(path);
    // The test first checks that the date is present, so the replace below cannot quietly do
    // nothing.
    ASSERT_TRUE(bytes.contains("9999-12-31"));
    // E3 is on line 7: E1's record holds three line breaks.
    writeFile(path, bytes.replace("9999-12-31", "12/32/1999"));

    TestDb target;
    // A stored E1 row makes the target non-empty, so a load would replace rows and take a backup.
    // The rejected load must leave that row unchanged and take no copy.
    target.sql(QStringLiteral("INSERT INTO Employee (EmployeeID, Name) VALUES ('E1', 'stored before')"));
    const QString before = target.everything();
    const LoadResult r = loadTables(target.db, files.path());
    ASSERT_EQ(r.rejected.size(), 1u);
    EXPECT_EQ(r.rejected[0].text(),
              QString("Employee.csv, line 7: AnvDate '12/32/1999' is not a date (2001-05-14 or 05/14/2001)"));
    EXPECT_FALSE(r.loaded());
    // When a load stops, summary() ends with the count of rejected rows.
    EXPECT_TRUE(r.summary().endsWith("nothing was loaded: 1 row rejected")) << r.summary().toStdString();
    EXPECT_EQ(target.everything(), before);
    EXPECT_EQ(target.backupCount(), 0);
}

TEST(TableTransfer, EveryRejectedRowIsReportedWithItsFileLineAndReason)
{
    QTemporaryDir files;
    const QDir dir(files.path());
    writeFile(dir.filePath("Employee.csv"),
              "EmployeeID,Name,AnvDate\r\n"
              "1,Good,2001-05-14\r\n"
              "2,Short year,5/14/01\r\n"
              ",No key,\r\n"
              "1,Twice,\r\n"
              "3,No such day,2001-02-30\r\n"
              "4,\"Broken\"quote,\r\n"
              "5,Too,many,fields\r\n"
              "6,Date and time,2001-05-14 10:00\r\n");
    // ' 12 ' with spaces reads as a whole number, while 'abc' and '1.5' do not.
    writeFile(dir.filePath("Depart.csv"), "LocationCode,WorkLocCodeID\r\nD1,abc\r\nD2, 12 \r\nD3,1.5\r\n");
    writeFile(dir.filePath("billing.csv"), "WorkLocCodeID,WorkLocCode\r\n0,Zero\r\n,Blank\r\n07,A\r\n7,B\r\n");
    // The trailing comma makes a fourth column without a name, which is reported in the same entry
    // as the unknown name.
    writeFile(dir.filePath("award.csv"), "AwardCode,Bogus,awarddesc,\r\n");
    // The semicolon-separated header reads as one column, so the report adds a hint about the
    // separator.
    writeFile(dir.filePath("Location.csv"), "Description;LocationType\r\nCampus;A\r\n");
    writeFile(dir.filePath("settings.csv"), "EmpLines\r\n1\r\n2\r\n");
    // An empty file is rejected too, because even the header row is required.
    writeFile(dir.filePath("EmpAward.csv"), "");

    TestDb target;
    const QString before = target.everything();
    const LoadResult r = loadTables(target.db, files.path());
    // Rejections are grouped by file in schema table order, not in the order the files were
    // written, and by line within a file.
    const QStringList expected = {
        "Employee.csv, line 4: no EmployeeID (the key may not be blank)",
        "Employee.csv, line 5: EmployeeID '1' is on line 2 already (a key appears once)",
        "Employee.csv, line 6: AnvDate '2001-02-30' is not a date (2001-05-14 or 05/14/2001)",
        "Employee.csv, line 7: field 2 has text after its closing quote",
        "Employee.csv, line 8: the row has 4 fields where the header has 3",
        "Employee.csv, line 9: AnvDate '2001-05-14 10:00' is not a date (2001-05-14 or 05/14/2001)",
        "EmpAward.csv, line 1: the file is empty; it needs at least the header row",
        "Depart.csv, line 2: WorkLocCodeID 'abc' is not a whole number",
        "Depart.csv, line 4: WorkLocCodeID '1.5' is not a whole number",
        "Location.csv, line 1: 'Description;LocationType' is no field of table Location; the header has no "
        "LocationType column (the key of table Location); the fields are separated by ';' instead of commas",
        "award.csv, line 1: 'Bogus' is no field of table award; column 4 has no name",
        "billing.csv, line 2: WorkLocCodeID 0 is not a number the address book uses (1 or more)",
        "billing.csv, line 3: no WorkLocCodeID (the key may not be blank)",
        "billing.csv, line 5: WorkLocCodeID '7' is on line 4 already (a key appears once)",
        "settings.csv, line 3: a second settings record (there is one, on line 2)",
    };
    QStringList got;
    for (const LoadProblem& p : r.rejected)
        got << p.text();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(target.everything(), before);
    EXPECT_EQ(target.backupCount(), 0);

    // Checking only reports the same and stores nothing either.
    const LoadResult check = loadTables(target.db, files.path(), true);
    EXPECT_EQ(check.rejected.size(), expected.size());
}

TEST(TableTransfer, LoadingIntoADatabaseWithDataReplacesRowsByKeyAfterABackup)
{
    TestDb target;
    target.sql(QStringLiteral("INSERT INTO billing (WorkLocCodeID, WorkLocCode, WorkLocCity) VALUES "
                              "(1, 'HQ', 'Old'), (2, 'Branch', 'Old')"));
    target.sql(QStringLiteral("INSERT INTO Employee (EmployeeID, Name, SSN, AnvDate) "
                              "VALUES ('1', 'Old name', '123', '1990-01-01')"));
    target.sql(QStringLiteral("INSERT INTO EmpAward (EmployeeID, AwardCode) VALUES ('1', 'PIN')"));
    target.sql(QStringLiteral("INSERT INTO Depart (LocationCode, WorkLocCodeID) VALUES ('D1', 2)"));
    target.sql(QStringLiteral("INSERT INTO settings (EmpLines, MailExport) VALUES (4, '/old.csv')"));
    const QString before = target.everything();

    QTemporaryDir files;
    const QDir dir(files.path());
    // Row 2 exists and is replaced, and row 10 is new. Id 1 is missing from the file and keeps its
    // stored values.
    writeFile(dir.filePath("billing.csv"), "WorkLocCodeID,WorkLocCode,WorkLocCity\r\n2,Branch,New city\r\n10,Far,Away\r\n");
    // File names and header names match tables and columns in any case, so employee.CSV loads
    // Employee and mailexport loads MailExport. notes.csv names no table and is listed as ignored.
    writeFile(dir.filePath("employee.CSV"), "EmployeeID,Name,AnvDate\r\n1,New name,05/14/2001\r\n2,Second,\r\n");
    writeFile(dir.filePath("settings.csv"), "mailexport\r\n/new.csv\r\n");
    writeFile(dir.filePath("notes.csv"), "not a table\r\n");

    // Checked only: nothing stored, no copy taken.
    const LoadResult check = loadTables(target.db, files.path(), true);
    EXPECT_TRUE(check.rejected.empty());
    EXPECT_FALSE(check.loaded());
    EXPECT_EQ(target.everything(), before);
    EXPECT_EQ(target.backupCount(), 0);

    const LoadResult r = loadTables(target.db, files.path());
    ASSERT_TRUE(r.loaded());
    ASSERT_EQ(r.files.size(), 3u);  // in the order of the tables, whatever the names' case
    EXPECT_EQ(r.files[0].file, QString("employee.CSV"));
    // Employee 1 replaces the stored row, and employee 2 is new.
    EXPECT_EQ(r.files[0].added, 1);
    EXPECT_EQ(r.files[0].replaced, 1);
    EXPECT_EQ(r.files[1].table, QString("billing"));
    EXPECT_EQ(r.files[1].added, 1);
    EXPECT_EQ(r.files[1].replaced, 1);
    EXPECT_EQ(r.files[2].replaced, 1);
    EXPECT_EQ(r.ignored, QStringList{"notes.csv"});
    EXPECT_EQ(r.awardRecordsAdded, 1);  // employee 2; employee 1 had one
    EXPECT_TRUE(r.summary().contains("employee.CSV: 2 rows (1 new, 1 replacing stored rows)")) << r.summary().toStdString();

    const QString after = target.everything();
    // The file's fields replace the stored ones; the others keep their values.
    EXPECT_TRUE(after.contains("QString:1|QString:New name|QString:123|null|QString:2001-05-14|")) << after.toStdString();
    EXPECT_TRUE(after.contains("QString:2|QString:Second|null|null|null|")) << after.toStdString();
    EXPECT_TRUE(after.contains("QString:1|QString:PIN|"));
    // Billing row 1 is missing from the file and keeps its old city.
    EXPECT_TRUE(after.contains("qlonglong:1|QString:HQ|null|null|null|null|null|QString:Old|"));
    EXPECT_TRUE(after.contains("qlonglong:2|QString:Branch|null|null|null|null|null|QString:New city|"));
    EXPECT_TRUE(after.contains("qlonglong:10|QString:Far|"));
    // No Depart file is given, so D1 keeps address number 2.
    EXPECT_TRUE(after.contains("QString:D1|null|null|null|qlonglong:2|null|"));
    // settings keeps EmpLines 4 while MailExport takes the file's value, so the single row is
    // updated in place.
    EXPECT_TRUE(after.contains("|qlonglong:4|")) << after.toStdString();
    EXPECT_TRUE(after.contains("|QString:/new.csv|"));
    EXPECT_FALSE(after.contains("/old.csv"));
    // The highest id is now 10, so the next address is 11.
    EXPECT_EQ(target.newAddressNumber(), 11);

    // The copy taken first puts everything back.
    Backups backups(target.db);
    ASSERT_EQ(backups.list().size(), 1u);
    EXPECT_EQ(backups.list().front().request, QString("load"));
    // The load reports where its backup was written. That copy is the only one, and it is tagged
    // with the request "load".
    EXPECT_EQ(backups.list().front().path, r.backup);
    // Restoring it undoes the whole load, including the award row added for employee 2.
    backups.restore(backups.list().front().name);
    EXPECT_EQ(target.everything(), before);
}

TEST(TableTransfer, ADatabaseOpenForReadingIsDumpedButNotLoadedInto)
{
    TestDb source;
    fillAwkward(source);
    Database reader;
    Database::Options options;
    options.readOnly = true;
    // A second Database opens the same folder for reading only.
    reader.open(source.dir.path(), options);
    ASSERT_TRUE(reader.isReadOnly());
    QTemporaryDir files;
    // Dumping only reads, so it still writes Employee's four rows.
    EXPECT_EQ(dumpTables(reader, files.path()).files[0].rows, 4);
    EXPECT_EQ(errorOf([&] { loadTables(reader, files.path()); }),
              "The database " + reader.filePath().toStdString() + " is open for reading only; nothing was loaded");
    EXPECT_TRUE(loadTables(reader, files.path(), true).rejected.empty());  // checking needs no writing
}

TEST(TableTransfer, FoldersThatCannotBeUsedAreNamed)
{
    TestDb target;
    QTemporaryDir files;
    const QDir dir(files.path());
    // The error names the missing folder by its full path.
    EXPECT_EQ(errorOf([&] { loadTables(target.db, dir.filePath("missing")); }),
              "The folder " + dir.filePath("missing").toStdString() + " does not exist");

    writeFile(dir.filePath("notes.csv"), "x\r\n");
    // A folder whose only CSV file names no table is refused, and the message lists every expected
    // file name in schema table order.
    EXPECT_EQ(errorOf([&] { loadTables(target.db, files.path()); }),
              files.path().toStdString()
                  + " holds no table file (Employee.csv, EmpAward.csv, Depart.csv, Location.csv, award.csv, "
                    "billing.csv, settings.csv)");

    // Two file names that differ only in case both match table award, so the load refuses to
    // choose between them.
    writeFile(dir.filePath("award.csv"), "AwardCode\r\n");
    writeFile(dir.filePath("AWARD.csv"), "AwardCode\r\n");
    EXPECT_NE(errorOf([&] { loadTables(target.db, files.path()); }).find("hold table award; move one of them away"),
              std::string::npos);

    // A dump into a folder that cannot be made names it, and writes nothing.
    EXPECT_EQ(errorOf([&] { dumpTables(target.db, dir.filePath("notes.csv/dump")); }),
              "Cannot make the folder " + dir.filePath("notes.csv/dump").toStdString());
}

}  // namespace
