/*
 * Tests of the mail-merge export and the helpers it rests on. The fixture builds an awards
 * database with two location types, three departments and five employees, then points the
 * MailExport setting at a file in the fixture's temporary folder. Each test runs runMailMerge for
 * a period and compares the CSV byte for byte. That CSV has a header line, then one record per
 * employee, with every field quoted, a quote doubled, CRLF line ends and Windows-1252 bytes. Later
 * tests drive MailMergeWriter, serviceDateFormat, fileErrorText and fileErrorMessage, and
 * OutputFile directly, without the database.
 */
#include "awards/mailmerge.h"
#include "awardsdb.h"
#include "common/error.h"
#include "common/fileerror.h"
#include "common/outputfile.h"
#include "common/progress.h"
#include "common/windows1252.h"

#include <QDir>
#include <QFile>
#include "support/errorof.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// Passed to every run so that ServiceDate comes out as month/day/year, for example 3/15/1979,
// whatever locale the machine uses.
const QLocale kUnitedStates(QLocale::English, QLocale::UnitedStates);

// Returns "<missing>" when the file cannot be opened, so a comparison with an expected text fails
// with a visible marker instead of quietly matching an empty string.
std::string readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

using orvanta::test::errorOf;

// The byte Windows-1252 has for a character, "?" when it has none.
char windows1252Byte(char16_t c)
{
    // fromUnicode gives a negative value for a character with no Windows-1252 byte; the expected
    // texts below are built with this so they follow the writer's "?" substitution.
    const int b = windows1252::fromUnicode(c);
    return b < 0 ? '?' : char(b);
}

// The header line written before the records: eleven column names, so each record below has eleven
// quoted fields in this order.
const std::string kHeader =
    "Name,Department,DeptShort,Address,ServiceDate,ServiceYears,Supervisor,SuperMail,EmployeeSSN,EmployeeID,"
    "EmployeeSex\r\n";

class MailMergeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.locationType("A", "Alpha");
        db.locationType("B", "Beta");
        db.department("ACCT", "A", "Accounting, Main Office", "ACCT");
        db.department("NOSH", "A", "Shipping", "");  // no short description
        db.department("OTHER", "B", "Elsewhere", "EL");
        db.employee({"1001", "Smith, Jane", QDate(1979, 3, 15), "ACCT", "Box 12", "Brown, Al", "Box 1", "123-45-6789",
                     "F"});
        // A name holding quotes, to check that each quote is doubled inside the quoted field.
        db.employee({"1002", R"(O"Neil "Red")", QDate(1959, 11, 2), "NOSH", "", "", "", "", "M"});
        // An address with a line break, which must stay inside the quotes.
        db.employee({"1003", "Zed", QDate(1994, 1, 31), "ACCT", "Line one\nLine two", "", "", "", ""});
        // Location type B, so it is left out of every type-A run below.
        db.employee({"1004", "Other, Type", QDate(1979, 3, 15), "OTHER", "", "", "", "", ""});
        // Hired in 1980, 19 years by 1999; the whole-year type-A run expects three records, so it
        // is left out along with 1004.
        db.employee({"1005", "Not A Milestone", QDate(1980, 3, 15), "ACCT", "", "", "", "", ""});
    }

    void setMailExport(const QString& path)
    {
        // Deleting first leaves a single settings row, so the MailExport value read by
        // runMailMerge is the one inserted here.
        db.sql(QStringLiteral("Delete from \"settings.db\""));
        db.sql(QStringLiteral("Insert into \"settings.db\" (MailExport) values (%1)").arg(quotedText(path)));
    }

    // Every output lands in the fixture's temporary folder.
    QString path(const QString& name) const { return db.tmp.file(name); }

    AwardsDb db;
};

TEST_F(MailMergeTest, WritesHeaderAndOneQuotedLinePerEmployee)
{
    setMailExport(path("merge.csv"));
    const MailMergeResult r = runMailMerge(period("Whole Year", "1999", "A"), *db.dm, nullptr, kUnitedStates);
    EXPECT_TRUE(r.written);
    // 1001, 1002 and 1003; ServiceYears below is 1999 minus the year of the service date: 1999 -
    // 1959 = 40, 1999 - 1979 = 20, 1999 - 1994 = 5.
    EXPECT_EQ(r.records, 3);
    EXPECT_EQ(r.fileName, path("merge.csv"));
    // Sorted by name; commas and line breaks stay inside the quotes, a quote is
    // doubled, the empty short description gives "".
    EXPECT_EQ(readFile(path("merge.csv")),
              kHeader
                  + "\"O\"\"Neil \"\"Red\"\"\",\"Shipping\",\"\",\"\",\"11/2/1959\",\"40\",\"\",\"\",\"\",\"1002\",\"M\"\r\n"
                    "\"Smith, Jane\",\"Accounting, Main Office\",\"ACCT\",\"Box 12\",\"3/15/1979\",\"20\",\"Brown, "
                    "Al\",\"Box 1\",\"123-45-6789\",\"1001\",\"F\"\r\n"
                    "\"Zed\",\"Accounting, Main Office\",\"ACCT\",\"Line one\nLine two\",\"1/31/1994\",\"5\",\"\","
                    "\"\",\"\",\"1003\",\"\"\r\n");
    // The selection stays open after its last record.
    EXPECT_TRUE(db.dm->EmployeeQuery.isOpen());
    EXPECT_TRUE(db.dm->EmployeeQuery.eof());
}

TEST_F(MailMergeTest, YearsOfServiceSortAndMonth)
{
    setMailExport(path("merge.csv"));
    // With the years-of-service sort, the longest service, 1959, comes first, ahead of the 1979
    // record.
    runMailMerge(period("Whole Year", "1999", "A", SortChoice::YearsOfService), *db.dm, nullptr, kUnitedStates);
    // Splitting on bare '\n' also splits Zed's quoted address, so only the first two record lines
    // are checked.
    const QList<QByteArray> lines = QByteArray::fromStdString(readFile(path("merge.csv"))).split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith("\"O\"\"Neil")) << lines[1].constData();  // 1959 first
    EXPECT_TRUE(lines[2].startsWith("\"Smith, Jane\"")) << lines[2].constData();

    // In March only Smith (15 March 1979, type A) is selected; 1005 is also March but is not
    // counted, and the file is replaced with the single record.
    const MailMergeResult march = runMailMerge(period("March", "1999", "A"), *db.dm, nullptr, kUnitedStates);
    EXPECT_EQ(march.records, 1);
    EXPECT_NE(readFile(path("merge.csv")).find("\"Smith, Jane\""), std::string::npos);
}

TEST_F(MailMergeTest, EmptySelectionGivesTheHeaderLineOnly)
{
    setMailExport(path("merge.csv"));
    // No type-A employee has an April service date, yet the run still counts as written.
    const MailMergeResult r = runMailMerge(period("April", "1999", "A"), *db.dm, nullptr, kUnitedStates);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.records, 0);
    EXPECT_EQ(readFile(path("merge.csv")), kHeader);
}

TEST_F(MailMergeTest, ReplacesTheFileEachTime)
{
    setMailExport(path("merge.csv"));
    // A much longer old file than the new output: if the file were overwritten in place, the
    // leftover tail of x's would show.
    QFile old(path("merge.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    runMailMerge(period("Whole Year", "1999", "A"), *db.dm, nullptr, kUnitedStates);
    const std::string first = readFile(path("merge.csv"));
    EXPECT_EQ(first.find("xxxxxxxxxx"), std::string::npos);
    // A second run must give the same bytes, not the first output with more appended.
    runMailMerge(period("Whole Year", "1999", "A"), *db.dm, nullptr, kUnitedStates);
    EXPECT_EQ(readFile(path("merge.csv")), first);
}

TEST_F(MailMergeTest, EmptyMailExportWritesNothing)
{
    // No setMailExport call here, so the run reports nothing written, an empty file name, and no
    // .csv file appears in the folder.
    const MailMergeResult r = runMailMerge(period("Whole Year", "1999", "A"), *db.dm, nullptr, kUnitedStates);
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.fileName.isEmpty());
    EXPECT_EQ(QDir(db.tmp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).filter(".csv"), QStringList());
}

TEST_F(MailMergeTest, StopsBeforeTheFileOnBadInput)
{
    setMailExport(path("merge.csv"));
    AwardPeriod noLocation = period("Whole Year", "1999", "A");
    // Clearing the location type triggers the first check in the table below.
    noLocation.locationType.reset();
    const struct {
        AwardPeriod period;
        const char* message;  // the start of the error text
    } cases[] = {
        {noLocation, "Location Type To Export Not Selected"},
        {period("Whole Year", "", "A"), "'' is not a valid integer value"},
        {period("Whole Year", "19x9", "A"), "'19x9' is not a valid integer value"},
        {period("february", "1999", "A"), "\"february\" is not a month"},
    };
    for (const auto& c : cases) {
        // rfind with position 0 is zero only when the error text starts with the expected message;
        // the rest of the text is not compared.
        EXPECT_EQ(errorOf([&] { runMailMerge(c.period, *db.dm, nullptr, kUnitedStates); }).rfind(c.message, 0), 0u)
            << c.message;
        // Every bad input is rejected before the export file is created.
        EXPECT_FALSE(QFile::exists(path("merge.csv"))) << c.message;
    }
}

TEST_F(MailMergeTest, FileErrorsReachTheCaller)
{
    // An existing folder, used below as the export path.
    QDir(db.tmp.path()).mkdir("folder");
    const struct {
        QString path;
        const char* message;
    } cases[] = {
        {path("no such folder/merge.csv"), "Invalid filename: %1 (the folder does not exist)"},
        {path("folder"), "File access denied: %1 (it is a folder)"},
        {"/dev/full", "Disk full: %1"},  // every write fails with ENOSPC
    };
    for (const auto& c : cases) {
        setMailExport(c.path);
        // The caller gets the whole message, including the path and the cause in brackets where
        // one is given.
        EXPECT_EQ(errorOf([&] { runMailMerge(period("Whole Year", "1999", "A"), *db.dm, nullptr, kUnitedStates); }),
                  QString::fromLatin1(c.message).arg(c.path).toStdString());
    }
}

TEST_F(MailMergeTest, ProgressHearsTheEndAlsoAfterAnError)
{
    // Records each callback as text, so both the order of the calls and their labels can be
    // compared.
    struct Recorder : RequestProgress {
        void started(const QString& text) override { events << "started " + text; }
        void finished() override { events << "finished"; }
        QStringList events;
    } progress;
    setMailExport(path("merge.csv"));
    runMailMerge(period("Whole Year", "1999", "A"), *db.dm, &progress, kUnitedStates);
    EXPECT_EQ(progress.events, (QStringList{"started Exporting Data", "finished"}));
    progress.events.clear();
    // The bad year is found after started, yet finished is still reported.
    EXPECT_THROW(runMailMerge(period("Whole Year", "x", "A"), *db.dm, &progress, kUnitedStates), Error);
    EXPECT_EQ(progress.events, (QStringList{"started Exporting Data", "finished"}));
    progress.events.clear();
    AwardPeriod none = period("Whole Year", "1999", "A");
    none.locationType.reset();
    EXPECT_THROW(runMailMerge(none, *db.dm, &progress, kUnitedStates), Error);
    EXPECT_EQ(progress.events, QStringList());  // the check comes before the label
}

TEST_F(MailMergeTest, NullServiceDateAndSingleByteText)
{
    // A null QDate as the service date; the name mixes characters with and without a Windows-1252
    // byte.
    db.employee({"2001", QString::fromUtf8("Mu\xc3\xb1oz \xe2\x82\xac \xc4\x81"), QDate(), "ACCT", "", "", "", "", ""});
    Query& q = db.dm->EmployeeQuery;
    // EmployeeQuery's SQL is replaced so it selects only employee 2001 joined to its department;
    // writeMailMergeFile is then called directly, bypassing the settings and the period.
    q.close();
    q.clear();
    q.add(R"(Select E.*, D.* FROM "Employee.db" E, "Depart.db" D WHERE (E.LocationCode = D.LocationCode) And (E.EmployeeID = "2001"))");
    q.open();
    // The return value is the number of records written.
    EXPECT_EQ(writeMailMergeFile(q, 1999, path("one.csv"), kUnitedStates), 1);
    // Windows-1252: n with tilde is the byte 0xF1, the euro sign 0x80; a with
    // macron has none and becomes "?"; no service date leaves ServiceDate and
    // ServiceYears empty.
    EXPECT_EQ(readFile(path("one.csv")).substr(kHeader.size()),
              std::string("\"Mu\xf1oz \x80 ?\",\"Accounting, Main Office\",\"ACCT\",\"\",\"\",\"\",\"\",\"\",\"\",\"2001\",\"\"\r\n"));
}

// serviceDateFormat must give a four-digit year: 2059 stays 2059 and is not read back as a
// two-digit year.
TEST(ServiceDate, RegionalShortFormWithFourDigitYear)
{
    const struct {
        QLocale locale;
        QDate date;
        const char* text;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QDate(1979, 3, 15), "3/15/1979"},
        {QLocale(QLocale::English, QLocale::UnitedStates), QDate(1959, 1, 2), "1/2/1959"},
        {QLocale(QLocale::English, QLocale::UnitedStates), QDate(2059, 1, 2), "1/2/2059"},
        {QLocale(QLocale::German, QLocale::Germany), QDate(1979, 3, 15), "15.03.1979"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QDate(1979, 3, 5), "05/03/1979"},
        {QLocale(QLocale::Japanese, QLocale::Japan), QDate(1979, 3, 5), "1979/03/05"},
        // No regional form (LANG=C, POSIX): month/day/year, not "31 Dec 1959".
        {QLocale::c(), QDate(1959, 12, 31), "12/31/1959"},
    };
    // The locale name and its short format are printed when a case fails, to show which form was
    // used.
    for (const auto& c : cases)
        EXPECT_EQ(c.locale.toString(c.date, serviceDateFormat(c.locale)), QString::fromLatin1(c.text))
            << c.locale.name().toStdString() << " " << c.locale.dateFormat(QLocale::ShortFormat).toStdString();
}

// Values are copied in groups of characters; a quote, a Latin-1 letter or a
// character beyond the single-byte range at any place of a value of any length
// must come out as the plain rule says.
TEST(MailMergeWriter, QuotesValuesOfEveryLengthAndPlace)
{
    // The writer is given a path of its own, without the database.
    QTemporaryDir dir;
    const QString file = dir.filePath("values.csv");
    std::string expected = kHeader;
    {
        MailMergeWriter w(file, 2000, kUnitedStates);
        for (int length = 0; length <= 20; ++length)
            for (const char16_t special : {u'"', u'\u00e9', u'\u20ac', u'\u0101', u'x'})
                for (int at = 0; at < std::max(length, 1); ++at) {
                    QString value;
                    std::string written;
                    for (int i = 0; i < length; ++i) {
                        // Plain letters a, b, c and so on, with the special character at position
                        // at; 'x' serves as a control with nothing to replace.
                        const char16_t c = i == at ? special : char16_t(u'a' + i);
                        value += QChar(c);
                        written += c == u'"' ? std::string("\"\"") : std::string(1, windows1252Byte(c));
                    }
                    // Only name and sex are set; they are the first and last fields, so the nine
                    // fields between them are expected empty.
                    MailMergeRecord r;
                    r.name = value;
                    r.sex = value;
                    w.write(r);
                    expected += "\"" + written + "\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"" + written + "\"\r\n";
                }
        // close writes the file out before the scope ends and readFile looks at it.
        w.close();
    }
    EXPECT_EQ(readFile(file), expected);
}

// The writer lays numeric date forms out itself; whatever it writes must be
// what QLocale writes for the same form, in every locale Qt knows.
TEST(ServiceDate, WriterAgreesWithQLocaleEverywhere)
{
    QTemporaryDir dir;
    // The year 999 checks a year of fewer than four digits; ServiceYears is then 2000 - 999 =
    // 1001.
    const QDate dates[] = {QDate(1979, 3, 5), QDate(1959, 11, 25), QDate(2059, 1, 2), QDate(999, 12, 31)};
    int numericLocales = 0, otherDigits = 0;
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                         QLocale::AnyTerritory)) {
        // The same file name is reused for every locale, and each writer replaces it.
        const QString file = dir.filePath("dates.csv");
        {
            MailMergeWriter w(file, 2000, locale);
            for (const QDate& d : dates)
                w.write(MailMergeRecord{{}, {}, {}, {}, d, {}, {}, {}, {}, {}});
            w.close();
        }
        std::string expected = kHeader;
        for (const QDate& d : dates) {
            // As QLocale writes it, with the digits 0 to 9 and without the
            // marks that set the text's direction.
            std::string text;
            // The reference text is QLocale's own output for the same format, with each digit
            // mapped to its ASCII value and the direction marks U+200E, U+200F and U+061C dropped.
            for (const char32_t c : locale.toString(d, serviceDateFormat(locale)).toUcs4()) {
                if (QChar::isDigit(c))
                    text += char('0' + QChar::digitValue(c));
                else if (c == 0x200E || c == 0x200F || c == 0x061C)
                    continue;
                else
                    text += c == U'"' ? std::string("\"\"") : std::string(1, c > 0xFFFF ? '?' : windows1252Byte(char16_t(c)));
            }
            expected += "\"\",\"\",\"\",\"\",\"" + text + "\",\"" + std::to_string(2000 - d.year())
                        + "\",\"\",\"\",\"\",\"\",\"\"\r\n";
        }
        EXPECT_EQ(readFile(file), expected) << locale.name().toStdString() << " "
                                            << locale.dateFormat(QLocale::ShortFormat).toStdString();
        // A short format without MMM is all numbers, the layout the writer builds itself.
        if (!locale.dateFormat(QLocale::ShortFormat).contains(u"MMM"))
            ++numericLocales;
        // Locales whose zero digit is not ASCII 0, so the digit mapping is really exercised.
        if (locale.zeroDigit() != u"0")
            ++otherDigits;
    }
    EXPECT_GT(numericLocales, 100);  // the hand-made layout was checked, not only the fallback
    EXPECT_GT(otherDigits, 5);       // and locales whose own digits are not 0 to 9
}

TEST(ServiceDate, DigitsAreAsciiWhateverTheLocaleWrites)
{
    // Egyptian Arabic writes its own digits and marks the text's direction;
    // the C locale has no regional form at all.
    const struct {
        QLocale locale;
        const char* written;
    } cases[] = {
        {QLocale(QLocale::Arabic, QLocale::Egypt), "\"15/3/1979\""},
        {QLocale(QLocale::Persian, QLocale::Iran), "\"1979/3/15\""},
        {QLocale::c(), "\"3/15/1979\""},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString file = dir.filePath("d.csv");
        {
            MailMergeWriter w(file, 1999, c.locale);
            w.write(MailMergeRecord{{}, {}, {}, {}, QDate(1979, 3, 15), {}, {}, {}, {}, {}});
            w.close();
            // replaced() lists values with substituted characters; the ASCII digits need none.
            EXPECT_EQ(w.replaced().count(), 0);
        }
        // The date is checked together with its neighbouring ServiceYears field: 1999 - 1979 = 20.
        EXPECT_NE(readFile(file).find(std::string(",") + c.written + ",\"20\","), std::string::npos)
            << c.locale.name().toStdString() << ": " << readFile(file);
    }
}

TEST(FileError, MessagesOfTheRuntime)
{
    QTemporaryDir dir;
    const struct {
        int err;
        QString path;
        const char* text;
        const char* message;  // as reported: the text, the file (%1) and the cause where it helps
    } cases[] = {
        {ENOENT, dir.filePath("missing.txt"), "File not found", "File not found: %1"},
        {ENOENT, dir.filePath("no/such/folder.txt"), "Invalid filename", "Invalid filename: %1 (the folder does not exist)"},
        {ENOENT, QString(), "Invalid filename", "Invalid filename (no file name was given)"},
        {ENOTDIR, dir.filePath("x"), "Invalid filename", "Invalid filename: %1 (a part of the path is a file, not a folder)"},
        {EACCES, dir.filePath("x"), "File access denied", "File access denied: %1 (no permission)"},
        {EISDIR, dir.filePath("x"), "File access denied", "File access denied: %1 (it is a folder)"},
        {EROFS, dir.filePath("x"), "File access denied", "File access denied: %1 (the disk is read-only)"},
        {ENOSPC, dir.filePath("x"), "Disk full", "Disk full: %1"},
        {EDQUOT, dir.filePath("x"), "Disk full", "Disk full: %1 (the disk quota is used up)"},
        {EIO, dir.filePath("x"), "I/O error 5", "I/O error 5: %1 (Input/output error)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileErrorText(c.err, c.path), QString::fromLatin1(c.text)) << c.err;
        // With no path the message has no %1 to fill, for example "Invalid filename (no file name
        // was given)".
        const QString message = c.path.isEmpty() ? QString::fromLatin1(c.message) : QString::fromLatin1(c.message).arg(c.path);
        EXPECT_EQ(fileErrorMessage(c.err, c.path), message) << c.err;
    }
}

TEST(OutputFile, AppendNeedsTheFileAndKeepsItsContent)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("log.txt");
    // Append mode requires the file to exist already; the constructor throws otherwise.
    EXPECT_EQ(errorOf([&] { OutputFile f(name, OutputFile::Mode::Append); }), "File not found: " + name.toStdString());
    {
        OutputFile f(name, OutputFile::Mode::Replace);
        f.write("one\r\n");
        f.close();
    }
    {
        OutputFile f(name, OutputFile::Mode::Append);
        // More than one block, so that the buffer is written out on the way.
        for (int i = 0; i < 100000; ++i)
            f.write("0123456789");
        f.close();
    }
    const std::string all = readFile(name);
    // 5 bytes of "one\r\n" plus 100000 writes of 10 bytes each, so 1000005 bytes in all.
    EXPECT_EQ(all.size(), 5u + 1000000u);
    EXPECT_EQ(all.substr(0, 15), "one\r\n0123456789");
}

}  // namespace
