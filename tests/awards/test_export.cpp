/*
 * Checks the address export end to end against a small seeded awards database. The extension of
 * the target file picks the layout, and runExport writes one record per selected employee in one
 * of three forms: 1250-character fixed-width lines, 42 tab-separated fields, or workbook rows. The
 * fixture's SetUp seeds addresses and departments that each hit one lookup rule, and person() adds
 * employees. run() builds an ExportRequest for award year 1999 and location type "A", and read()
 * and records() parse the written file back. Further tests cover append versus replace, empty
 * selections, the sheet's row limit, and the errors raised before any file is touched.
 */
#include "awards/addressexport.h"
#include "awardsdb.h"
#include "common/error.h"
#include "xls/workbook.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// Only the last suffix counts, and case is ignored: "a.prn.txt" is fixed-width while "a.txt.prn"
// is tab-delimited. A folder named "x.xls" does not make the file inside it a workbook, and
// unknown or missing extensions fall back to fixed-width.
TEST(ExportLayout, FollowsTheExtension)
{
    struct Case {
        const char* file;
        ExportLayout layout;
    };
    const Case cases[] = {
        {"/tmp/a.prn", ExportLayout::TabDelimited}, {"/tmp/a.PRN", ExportLayout::TabDelimited},
        {"/tmp/a.txt", ExportLayout::FixedWidth},   {"/tmp/a.xls", ExportLayout::Workbook},
        {"/tmp/A.XLS", ExportLayout::Workbook},     {"/tmp/a.csv", ExportLayout::FixedWidth},
        {"/tmp/awards", ExportLayout::FixedWidth},  {"/tmp/x.xls/awards", ExportLayout::FixedWidth},
        {"a.prn.txt", ExportLayout::FixedWidth},    {"a.txt.prn", ExportLayout::TabDelimited},
    };
    // The streamed file name shows which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(exportLayoutFor(QString::fromLatin1(c.file)), c.layout) << c.file;
}

TEST(ExportRecord, HelpersAndWidths)
{
    // kExportWidths holds the field widths in record order, and they must add up to 1250. Each
    // fixed-width line is therefore 1252 bytes with its CR LF.
    int total = 0;
    for (int w : kExportWidths)
        total += w;
    EXPECT_EQ(total, 1250);
    // Service dates are written month first and zero padded.
    EXPECT_EQ(FormatServiceDate(QDate(1979, 3, 5)), "03/05/1979");
    // Years of service is the award year minus the year of the service date, as text: 1999 − 1979
    // gives "20". An award year before the date gives a negative value such as "-9".
    EXPECT_EQ(YearsOfService(1999, QDate(1979, 3, 5)), "20");
    EXPECT_EQ(YearsOfService(1970, QDate(1979, 3, 5)), "-9");
    // The match ignores case and replaces only the first occurrence, so the lowercase
    // "%department%" is replaced and the later uppercase one is kept.
    EXPECT_EQ(ReplacePlaceholder("Attn %department%, %DEPARTMENT%", "%DEPARTMENT%", "Chemistry"),
              "Attn Chemistry, %DEPARTMENT%");
    // An empty replacement removes the placeholder, and text without one comes back unchanged.
    EXPECT_EQ(ReplacePlaceholder("%DePaRtMeNt%", "%DEPARTMENT%", ""), "");
    EXPECT_EQ(ReplacePlaceholder("No placeholder", "%DEPARTMENT%", "Chemistry"), "No placeholder");
}

// A database with one location type and addresses: billing row 1 (null
// country), work location 2, a "-" row 3 and a row 4 without a code.
class ExportTest : public ::testing::Test, public AwardsDb {
protected:
    // Row IDs follow insertion order, and addDepartment's billing and work numbers rely on them.
    // Row 1 is "BILL", with a company name longer than 35 characters and a Label1 holding two
    // placeholders. Row 2 is "WL", with every field filled; row 3 has the code "-" and row 4 has
    // no code. Address 99 does not exist, so NOADDR's employees are left out of the export.
    void SetUp() override
    {
        locationType("A", "Campus");
        sql(R"(Insert into "billing.db" (WorkLocCode, WorkLocCompany, WorkLocAttn, WorkLocAddress1, WorkLocStreet,
               WorkLocCity, WorkLocState, WorkLocZip, Label1, Label2)
               values ("BILL", "Central Billing Office of the University", "Accounts", "Room 1", "1 Main St",
                       "Springfield", "IL", "62701", "Dept: %department% / %department%", ""))");
        sql(R"(Insert into "billing.db" (WorkLocCode, WorkLocCompany, WorkLocAttn, WorkLocAddress1, WorkLocAddress2,
               WorkLocStreet, WorkLocCity, WorkLocState, WorkLocZip, WorkLocCountry, WorkLocEMail, WorkLocPhone)
               values ("WL", "North Mailroom", "Clerk", "Bldg 7", "Dock 2", "7 North Rd", "Riverton", "IL",
                       "62702", "USA", "mail@example.edu", "555-0100"))");
        sql(R"(Insert into "billing.db" (WorkLocCode, WorkLocCompany) values ("-", "Home Delivery"))");
        sql(R"(Insert into "billing.db" (WorkLocCompany) values ("No Code Co"))");
        addDepartment("NORM", 1, 2);
        addDepartment("DASHB", 3, 2);  // billing code "-"
        addDepartment("EMPTYW", 1, 4); // work location without code
        addDepartment("DASHW", 1, 3);  // work location "-"
        addDepartment("NOADDR", 1, 99);
        // These two codes open every record: "CUST000001" fills the first 10 characters and "AD"
        // the next 2.
        dm->DefaultCustomerCode = QStringLiteral("CUST000001");
        dm->DefaultAdministrativeCode = QStringLiteral("AD");
    }

    // billing and work are row IDs in "billing.db". The description is "Desc " plus the code,
    // which is what the Label1 placeholder expectation reads back.
    void addDepartment(const QString& code, int billing, int work)
    {
        sql(QStringLiteral("Insert into \"Depart.db\" (LocationCode, Description, LocationType, BillingLocCodeID, "
                           "WorkLocCodeID) values (\"%1\", \"Desc %1\", \"A\", %2, %3)")
                .arg(code)
                .arg(billing)
                .arg(work));
    }

    // Every personal field carries the ID, so a test can tell whose value landed in which field.
    // The date is written as MM/dd/yyyy, and the default 1979 date is 20 years before the award
    // year 1999, which is a milestone.
    void person(const QString& id, const QString& dept, const QDate& date = QDate(1979, 3, 5),
                const QString& country = QString())
    {
        sql(QStringLiteral("Insert into \"Employee.db\" (EmployeeID, Name, AnvDate, LocationCode, Sex, EmpAddress1, "
                           "EmpAddress2, EmpStreet, EmpCity, EmpState, EmpZip, EmpCountry, EmpLabel1, EmpLabel2) "
                           "values (\"%1\", \"Name %1\", \"%2\", \"%3\", \"F\", \"A1 %1\", \"A2 %1\", \"St %1\", "
                           "\"City\", \"IL\", \"62703\", \"%4\", \"EL1 %1\", \"EL2 %1\")")
                .arg(id, date.toString("MM/dd/yyyy"), dept, country));
    }

    // Only the file, the append flag and the month vary; the award year is always 1999 and the
    // location type "A". The fixture's workbook receives workbook output, and the last argument is
    // null.
    ExportResult run(const QString& file, bool append = false, const QString& month = QStringLiteral("Whole Year"))
    {
        ExportRequest r;
        r.period = period(month, QStringLiteral("1999"), QStringLiteral("A"));
        r.fileName = file;
        r.append = append;
        return runExport(r, *dm, workbook, nullptr);
    }

    // If the file cannot be opened, readAll yields an empty array, which the empty-file checks
    // compare against.
    QByteArray read(const QString& file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // The records of a tab-delimited file, by employee ID.
    std::map<QString, QStringList> records(const QString& file)
    {
        std::map<QString, QStringList> out;
        // Lines end in CR LF. Splitting on LF leaves the CR, which chopped(1) removes, and the
        // empty piece after the final LF is skipped.
        for (const QByteArray& line : read(file).split('\n')) {
            if (line.isEmpty())
                continue;
            const QStringList f = QString::fromLatin1(line.chopped(1)).split(u'\t');
            // Records are keyed by the zero-based field 25, the employee ID; a repeated ID would
            // overwrite the earlier record.
            out[f.value(25)] = f;
        }
        return out;
    }

    // Kept in the fixture so every run() in a test writes through the same workbook object.
    TWorkbook workbook;
};

TEST_F(ExportTest, FixedWidthRecordsAreExactly1250CharactersEachFieldCutOrPadded)
{
    person("E1", "NORM");
    const QString file = tmp.file("out.txt");
    EXPECT_EQ(run(file).records, 1);
    const QByteArray bytes = read(file);
    // One record of 1250 characters plus the two-byte line end.
    ASSERT_EQ(bytes.size(), 1252);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Field 4 (company, 35 wide) starts at 10 + 2 + 15 = 27: cut to 35 characters.
    EXPECT_EQ(bytes.mid(27, 35), QByteArray("Central Billing Office of the Unive"));
    // Field 25 (fax, 31 wide) is missing: 31 spaces. It starts after fields 1 to 24.
    int start = 0;
    // Adds the widths of fields 1 to 24 to find where field 25 begins.
    for (int i = 0; i < 24; ++i)
        start += kExportWidths[size_t(i)];
    EXPECT_EQ(bytes.mid(start, 31), QByteArray(31, ' '));
    // The customer code (10 wide) and administrative code (2 wide) lead every record.
    EXPECT_EQ(bytes.left(12), QByteArray("CUST000001AD"));
}

// E5 is dropped because its work address 99 is missing. E6, dated 1980, has 19 years of service,
// which is no milestone. That leaves four of the six employees.
TEST_F(ExportTest, TabDelimitedFieldsAndRules)
{
    person("E1", "NORM");
    person("E2", "DASHB", QDate(1979, 3, 5), QString());
    person("E3", "EMPTYW");
    person("E4", "DASHW", QDate(1989, 12, 31), "CAN");
    person("E5", "NOADDR");
    person("E6", "NORM", QDate(1980, 1, 1));  // not a milestone year
    const QString file = tmp.file("out.prn");
    EXPECT_EQ(run(file).records, 4);
    const QByteArray bytes = read(file);
    for (const QByteArray& line : bytes.split('\n')) {
        if (!line.isEmpty()) {
            // 42 fields, empty ones included, give exactly 41 tabs per line.
            EXPECT_EQ(line.count('\t'), 41);
        }
    }
    const auto recs = records(file);
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs.count("E5"), 0u);  // its department's work location does not exist

    // E1's department uses billing row 1 and work row 2, so both codes and the full work address
    // appear.
    const QStringList& n = recs.at("E1");
    EXPECT_EQ(n[2], QString("BILL"));
    EXPECT_EQ(n[11], QString("USA"));  // billing country null
    EXPECT_EQ(n[12], QString("WL"));
    EXPECT_EQ(n.mid(13, 9).join(u'|'), QString("North Mailroom|Clerk|Bldg 7|Dock 2|7 North Rd|Riverton|IL|62702|USA"));
    // Fields 22 to 24 are the e-mail, the phone and an empty fax.
    EXPECT_EQ(n[22] + u'|' + n[23] + u'|' + n[24], QString("mail@example.edu|555-0100|"));
    EXPECT_EQ(n[28], QString("03/05/1979"));
    EXPECT_EQ(n[30], QString("20"));
    // Field 31 holds a single space rather than being empty, both here and in the workbook.
    EXPECT_EQ(n[31], QString(" "));
    // The home address is written in the order Address2, Street, Address1, and then city, state,
    // zip and country.
    EXPECT_EQ(n.mid(33, 7).join(u'|'), QString("A2 E1|St E1|A1 E1|City|IL|62703|USA"));
    EXPECT_EQ(n[40], QString("Dept: Desc NORM / %department%"));  // first placeholder only
    EXPECT_EQ(n[41], QString("EL2 E1"));  // blank Label2 is null: the employee's label

    // Billing code "-": field 3 empty, home address in the crossed order, company kept.
    const QStringList& b = recs.at("E2");
    EXPECT_EQ(b[2], QString());
    EXPECT_EQ(b[12], QString("WL"));
    EXPECT_EQ(b[13], QString("North Mailroom"));
    // With the billing code "-", the employee's name and home address fill fields 14 to 21, in the
    // same crossed order, while the company in 13 still comes from the work location.
    EXPECT_EQ(b.mid(14, 8).join(u'|'), QString("Name E2|A2 E2|St E2|A1 E2|City|IL|62703|USA"));
    // The employee's country was inserted empty and is written as "USA", as the null billing
    // country was.
    EXPECT_EQ(b[39], QString("USA"));

    // Work location without a code, and with "-": field 13 empty, home address.
    for (const char* id : {"E3", "E4"}) {
        const QStringList& w = recs.at(id);
        EXPECT_EQ(w[12], QString()) << id;
        EXPECT_EQ(w[14], QString("Name ") + id) << id;
    }
    // The codeless row still supplies the company name.
    EXPECT_EQ(recs.at("E3")[13], QString("No Code Co"));
    EXPECT_EQ(recs.at("E4")[21], QString("CAN"));
    // 1999 − 1989 gives "10", even though the date falls on the last day of the year.
    EXPECT_EQ(recs.at("E4")[30], QString("10"));
}

TEST_F(ExportTest, WorkLocationWithNullCountryGivesEmptyFieldWithoutSubstitution)
{
    // An empty work-location country is written empty in field 21. The employee's own empty
    // country in field 39 still becomes "USA".
    sql(R"(Update "billing.db" Set WorkLocCountry = "" where WorkLocCode = "WL")");
    person("E1", "NORM");
    const QString file = tmp.file("out.prn");
    run(file);
    const auto recs = records(file);
    EXPECT_EQ(recs.at("E1")[21], QString());
    EXPECT_EQ(recs.at("E1")[39], QString("USA"));
}

TEST_F(ExportTest, MonthFilterAndPeriod)
{
    person("E1", "NORM", QDate(1979, 3, 5));
    person("E2", "NORM", QDate(1979, 4, 5));
    const QString file = tmp.file("out.prn");
    // Only E1's March date falls in the period.
    EXPECT_EQ(run(file, false, "March").records, 1);
    EXPECT_EQ(records(file).count("E1"), 1u);
    try {
        // Month names must match the list exactly, so lowercase "march" raises an Error quoting
        // the text as given.
        run(file, false, "march");
        FAIL() << "a month outside the list was accepted";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("\"march\" is not a month"), std::string::npos) << e.what();
    }
}

TEST_F(ExportTest, TextAppendAndReplace)
{
    person("E1", "NORM");
    const QString file = tmp.file("out.prn");
    {
        // Seeds a line that appending must keep ahead of the new record.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write("old line\r\n");
    }
    run(file, true);
    const QByteArray appended = read(file);
    EXPECT_TRUE(appended.startsWith("old line\r\n"));
    // The old line plus one record give two line feeds.
    EXPECT_EQ(appended.count('\n'), 2);
    // Without append, the file is replaced by the single new record.
    run(file, false);
    EXPECT_EQ(read(file).count('\n'), 1);
    EXPECT_FALSE(read(file).contains("old line"));

    try {
        // Appending to a missing file raises "File not found: " with the path, and no file is
        // created.
        run(tmp.file("missing.prn"), true);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "File not found: " + tmp.file("missing.prn").toStdString());
    }
    EXPECT_FALSE(QFile::exists(tmp.file("missing.prn")));
}

TEST_F(ExportTest, EmptySelection)
{
    const QString file = tmp.file("empty.txt");
    // With no employee selected, the text file is still created, but it is left empty.
    EXPECT_EQ(run(file).records, 0);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(read(file).size(), 0);

    const QString kept = tmp.file("kept.prn");
    {
        QFile f(kept);
        f.open(QIODevice::WriteOnly);
        f.write("keep\r\n");
    }
    // Appending an empty selection leaves the existing file byte for byte.
    run(kept, true);
    EXPECT_EQ(read(kept), QByteArray("keep\r\n"));

    const QString xls = tmp.file("empty.xls");
    run(xls);
    TWorkbook check;
    check.Filename = xls.toStdString();
    check.Read();
    // A workbook written with no records has no rows, which LastRow reports as -1.
    EXPECT_EQ(check.Sheets[0].LastRow(), -1);
}

TEST_F(ExportTest, WorkbookAppendsAfterItsLastRowAndReplacesWithoutAppend)
{
    for (int i = 0; i < 10; ++i)
        person(QStringLiteral("E%1").arg(i), "NORM");
    const QString xls = tmp.file("out.xls");
    EXPECT_EQ(run(xls).records, 10);
    TWorkbook check;
    check.Filename = xls.toStdString();
    check.Read();
    // Ten records fill rows 0 to 9, and the 42 fields reach column 41.
    EXPECT_EQ(check.Sheets[0].LastRow(), 9);
    EXPECT_EQ(check.Sheets[0].LastCol(), 41);

    sql(R"(Delete from "Employee.db")");
    person("NEW1", "NORM");
    person("NEW2", "NORM");
    // Appending puts the two new employees in rows 10 and 11, after the last row already used, and
    // row 0 still holds E0.
    EXPECT_EQ(run(xls, true).records, 2);
    check.Read();
    EXPECT_EQ(check.Sheets[0].LastRow(), 11);
    // CellText takes the column first and the row second, so (25, 0) is the ID of the first row.
    EXPECT_EQ(check.Sheets[0].CellText(25, 0).value_or("?"), "E0");
    EXPECT_EQ(check.Sheets[0].CellText(25, 10).value_or("?").substr(0, 3), "NEW");
    EXPECT_EQ(check.Sheets[0].CellText(31, 10).value_or("?"), " ");

    // Without append, a shorter export leaves no row of the one before.
    run(xls, false);
    check.Read();
    // Without append, the workbook is rebuilt, and only the two current rows remain.
    EXPECT_EQ(check.Sheets[0].LastRow(), 1);
}

TEST_F(ExportTest, WorkbookThatWouldPassTheLastRowIsNotTouched)
{
    const QString xls = tmp.file("full.xls");
    {
        TWorkbook full;
        full.Filename = xls.toStdString();
        full.Clear();
        // Column 0, row 65530 becomes the last row used, leaving rows 65531 to 65535 free below
        // the sheet's 65536 rows.
        full.Sheets[0].SetCellText(0, 65530, "last");
        full.Write();
    }
    const QByteArray before = read(xls);
    for (int i = 0; i < 6; ++i)
        person(QStringLiteral("E%1").arg(i), "NORM");
    try {
        // Six records would need row 65536, one past the end. The error names the limit, and the
        // byte comparison after it shows the file was not rewritten.
        run(xls, true);
        FAIL() << "rows past the end of the sheet were accepted";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("65536"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read(xls), before);
    sql(R"(Delete from "Employee.db" where EmployeeID = "E5")");
    // With E5 removed, five records fill rows 65531 to 65535 exactly.
    EXPECT_EQ(run(xls, true).records, 5);  // rows 65531 to 65535 fit
}

TEST_F(ExportTest, WorkbookOpensInXlrdWithTheTextsInColumnsAToAP)
{
    person("E1", "NORM");
    person("E2", "DASHB");
    const QString xls = tmp.file("check.xls");
    run(xls);
    // The script opens the file with xlrd and prints the first sheet's name, row count and column
    // count. For each row, it then prints columns A, B, Z, AC, AE, AF and AP joined by "|".
    const QString script = QStringLiteral(
        "import sys, xlrd\n"
        "book = xlrd.open_workbook(sys.argv[1])\n"
        "sheet = book.sheet_by_index(0)\n"
        "print(book.sheet_names()[0], sheet.nrows, sheet.ncols)\n"
        "for r in range(sheet.nrows):\n"
        "    print('|'.join(sheet.cell_value(r, c) for c in (0, 1, 25, 28, 30, 31, 41)))\n");
    QProcess p;
    // The test needs python3 at this path with the xlrd module installed.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, xls});
    // Allows the script up to 60 seconds.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QString("Sheet 1 2 42"));
    QStringList rows = lines.mid(1);
    // Rows are sorted so the check does not depend on the order in which employees were written.
    rows.sort();
    EXPECT_EQ(rows[0], QString("CUST000001|AD|E1|03/05/1979|20| |EL2 E1"));
    // E2's billing code "-" changes address fields only; the codes, ID, date, years, space field
    // and label read the same as E1's.
    EXPECT_EQ(rows[1], QString("CUST000001|AD|E2|03/05/1979|20| |EL2 E2"));
}

TEST_F(ExportTest, LocationTypeMustBeChosen)
{
    ExportRequest r;
    r.fileName = tmp.file("x.txt");
    // No location type is set, so the request is refused before the year is looked at.
    r.period.awardYearText = QStringLiteral("1999");
    try {
        runExport(r, *dm, workbook, nullptr);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Location Type To Export Not Selected");
    }
    // The refusal comes before the file is created.
    EXPECT_FALSE(QFile::exists(r.fileName));
    r.period.locationType = QStringLiteral("A");
    // With the type set, an empty award year fails integer conversion, again before any file
    // exists.
    r.period.awardYearText = QString();
    try {
        runExport(r, *dm, workbook, nullptr);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
    EXPECT_FALSE(QFile::exists(r.fileName));
}

}  // namespace
