// What the outputs write and never lose: the character sets of the text
// files (Windows-1252 byte for byte, UTF-8 on request, "?" only with a
// warning), the workbook's characters and the cells of a workbook another
// program wrote, and files that are replaced only once the new one is whole.

#include "awards/addressexport.h"
#include "awards/mailmerge.h"
#include "awardsdb.h"
#include "common/error.h"
#include "common/outputfile.h"
#include "common/windows1252.h"
#include "support/errorof.h"
#include "xls/workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Files of a folder, hidden ones included: a replaced file must leave no
// temporary file behind.
QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Every character Windows-1252 has, as the import reads it: the text of the
// bytes 0x20 to 0xFF.
QString allWindows1252()
{
    QString text;
    for (int b = 0x20; b <= 0xFF; ++b)
        text += QChar(windows1252::toUnicode(static_cast<unsigned char>(b)));
    return text;
}

QByteArray allWindows1252Bytes()
{
    QByteArray bytes;
    for (int b = 0x20; b <= 0xFF; ++b)
        bytes += char(b);
    return bytes;
}

// Limits the size of the files this process writes for a scope, as
// `ulimit -f` does; a write past it fails with EFBIG (SIGXFSZ ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// One location type "A", a billing and a work-location address, one
// department, and employees added by the tests.
class OutputsTest : public ::testing::Test, public AwardsDb {
protected:
    void SetUp() override
    {
        locationType("A", "Campus");
        sql(R"(Insert into "billing.db" (WorkLocCode, WorkLocCompany) values ("BILL", "Billing"))");
        sql(R"(Insert into "billing.db" (WorkLocCode, WorkLocCompany) values ("WL", "Mailroom"))");
        sql(R"(Insert into "Depart.db" (LocationCode, Description, ShortDescription, LocationType, BillingLocCodeID,
               WorkLocCodeID) values ("D1", "Accounting", "ACCT", "A", 1, 2))");
    }

    void person(const QString& id, const QString& name, const QString& city = QString())
    {
        sql(QStringLiteral("Insert into \"Employee.db\" (EmployeeID, Name, AnvDate, LocationCode, EmpCity) "
                           "values (%1, %2, \"03/05/1979\", \"D1\", %3)")
                .arg(quotedText(id), quotedText(name), quotedText(city)));
    }

    ExportResult exportTo(const QString& file, bool append = false,
                          TextEncoding encoding = TextEncoding::Windows1252)
    {
        ExportRequest r;
        r.period = period(QStringLiteral("Whole Year"), QStringLiteral("1999"), QStringLiteral("A"));
        r.fileName = file;
        r.append = append;
        r.encoding = encoding;
        return runExport(r, *dm, workbook, nullptr);
    }

    // The fields of a tab-delimited file's records.
    static QList<QByteArrayList> tabRecords(const QByteArray& bytes)
    {
        QList<QByteArrayList> out;
        for (QByteArray line : bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            line.chop(1);
            out << line.split('\t');
        }
        return out;
    }

    QString file(const QString& name) const { return tmp.file(name); }

    TWorkbook workbook;
};

TEST_F(OutputsTest, EveryWindows1252CharacterComesBackAsItsByte)
{
    // The text of every byte an import file can hold goes out as that byte,
    // in both text layouts, without a warning.
    const QString all = allWindows1252();
    person("1", all.left(60), all.mid(60, 35));
    person("2", all.mid(95, 60), all.mid(155));
    const QByteArray bytes = allWindows1252Bytes();

    const ExportResult tab = exportTo(file("all.prn"));
    EXPECT_TRUE(tab.warning.isEmpty()) << tab.warning.toStdString();
    const auto records = tabRecords(readAll(file("all.prn")));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0][26], bytes.left(60));
    EXPECT_EQ(records[0][36], bytes.mid(60, 35));
    EXPECT_EQ(records[1][26], bytes.mid(95, 60));
    EXPECT_EQ(records[1][36], bytes.mid(155));

    const ExportResult fixed = exportTo(file("all.txt"));
    EXPECT_TRUE(fixed.warning.isEmpty());
    const QByteArray text = readAll(file("all.txt"));
    ASSERT_EQ(text.size(), 2 * 1252);  // widths count single bytes
    int name = 0;  // where field 27, Name, begins
    for (int i = 0; i < 26; ++i)
        name += kExportWidths[size_t(i)];
    EXPECT_EQ(text.mid(name, 60), bytes.left(60));
    EXPECT_EQ(text.mid(1252 + name, 60), bytes.mid(95, 60));
}

TEST_F(OutputsTest, CharactersWithoutAByteBecomeQuestionMarksWithAWarning)
{
    person("1001", QString::fromUtf8("Nguy\xe1\xbb\x85n \xc5\xa0ibenik"), QString::fromUtf8("\xe6\x9d\xb1\xe4\xba\xac"));
    person("1002", QStringLiteral("Plain"));
    for (int i = 0; i < 6; ++i)
        person(QStringLiteral("200%1").arg(i), QString::fromUtf8("\xc4\x81") + QString::number(i));

    for (const char* name : {"odd.prn", "odd.txt"}) {
        SCOPED_TRACE(name);
        const ExportResult r = exportTo(file(name));
        const QByteArray bytes = readAll(file(name));
        // "ễ" and the two Kanji have no byte; "Š" has one (0x8A).
        EXPECT_TRUE(bytes.contains("Nguy?n \x8A" "ibenik")) << bytes.left(400).toStdString();
        EXPECT_TRUE(bytes.contains("??")) ;
        EXPECT_EQ(r.warning.left(r.warning.indexOf(u';')),
                  QStringLiteral("8 values held characters that Windows-1252 cannot store"));
        // The first five, by employee and field, in the order written.
        EXPECT_TRUE(r.warning.contains(QStringLiteral("employee 1001 (Name), employee 1001 (EmpCity), "
                                                      "employee 2000 (Name), employee 2001 (Name), "
                                                      "employee 2002 (Name) and 3 more")))
            << r.warning.toStdString();
        EXPECT_TRUE(r.warning.contains(file(name))) << r.warning.toStdString();
    }
    const ExportResult plain = exportTo(file("odd.xls"));
    EXPECT_TRUE(plain.warning.isEmpty());  // the workbook keeps them
}

TEST_F(OutputsTest, Utf8TabDelimitedAndWorkbookKeepEveryCharacter)
{
    const QString name = QString::fromUtf8("Nguy\xe1\xbb\x85n \xc5\xa0ibenik \xe2\x82\xac \xf0\x9f\x98\x80");
    person("1001", name, allWindows1252().left(30));

    const ExportResult tab = exportTo(file("u.prn"), false, TextEncoding::Utf8);
    EXPECT_TRUE(tab.warning.isEmpty());
    const auto records = tabRecords(readAll(file("u.prn")));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0][26], name.toUtf8());
    EXPECT_EQ(records[0][36], allWindows1252().left(30).toUtf8());
    EXPECT_FALSE(readAll(file("u.prn")).startsWith("\xEF\xBB\xBF"));  // no byte-order mark

    // The fixed-width layout counts bytes: it stays in Windows-1252.
    const ExportResult fixed = exportTo(file("u.txt"), false, TextEncoding::Utf8);
    EXPECT_FALSE(fixed.warning.isEmpty());
    EXPECT_EQ(readAll(file("u.txt")).size(), 1252);

    exportTo(file("u.xls"));
    TWorkbook back;
    back.Filename = QFile::encodeName(file("u.xls")).toStdString();
    back.Read();
    EXPECT_EQ(back.Sheets[0].CellText(26, 0), name.toStdString());
    EXPECT_EQ(back.Sheets[0].CellText(36, 0), allWindows1252().left(30).toStdString());
}

// Records appended to a text file continue it in the character set it holds,
// whatever was chosen, and the result says when that differs from the choice.
TEST_F(OutputsTest, AppendedRecordsContinueTheFileInItsOwnCharacterSet)
{
    person("1001", QString::fromUtf8("Zo\xc3\xab"));  // "Zoë": \xEB in Windows-1252
    const struct {
        const char* file;
        QByteArray before;
        TextEncoding chosen;
        QByteArray name;  // field 27 of the appended record, as bytes
        const char* said; // part of the warning, or "" for none
    } cases[] = {
        {"u.prn", "Andr\xc3\xa9\r\n", TextEncoding::Windows1252, "Zo\xc3\xab",
         "holds UTF-8 text, so the records were appended in UTF-8 too"},
        {"w.prn", "Andr\xe9\r\n", TextEncoding::Utf8, "Zo\xeb",
         "holds Windows-1252 text, so the records were appended in Windows-1252 too"},
        {"a.prn", "Andre\r\n", TextEncoding::Utf8, "Zo\xc3\xab", ""},
        {"a1.prn", "Andre\r\n", TextEncoding::Windows1252, "Zo\xeb", ""},
        {"uu.prn", "Andr\xc3\xa9\r\n", TextEncoding::Utf8, "Zo\xc3\xab", ""},
        {"u.txt", "Andr\xc3\xa9\r\n", TextEncoding::Utf8, "Zo\xeb",
         "holds UTF-8 text; the records appended to it are in Windows-1252"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString target = file(QString::fromLatin1(c.file));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.before);
        f.close();

        const ExportResult r = exportTo(target, true, c.chosen);
        const QByteArray after = readAll(target);
        ASSERT_TRUE(after.startsWith(c.before));
        const QByteArray appended = after.mid(c.before.size());
        EXPECT_EQ(r.utf8, c.name.contains("\xc3")) << "the set the records were written in";
        if (QByteArray(c.file).endsWith(".prn")) {
            const auto records = tabRecords(appended);
            ASSERT_EQ(records.size(), 1);
            EXPECT_EQ(records[0][26], c.name);
        } else {
            EXPECT_EQ(appended.size(), 1252);
            EXPECT_TRUE(appended.contains(c.name + "   "));
        }
        if (*c.said)
            EXPECT_TRUE(r.warning.contains(QString::fromLatin1(c.said)) && r.warning.contains(target))
                << r.warning.toStdString();
        else
            EXPECT_TRUE(r.warning.isEmpty()) << r.warning.toStdString();
    }
}

// The judgment reads the whole file, characters cut by its blocks included.
TEST(TextOfFile, JudgesEveryByteOfTheFile)
{
    const QByteArray mega(1 << 20, 'a');
    const struct {
        const char* name;
        QByteArray bytes;
        FileText held;
    } cases[] = {
        {"empty", "", FileText::Ascii},
        {"ascii", "Smith, Pat\r\n", FileText::Ascii},
        {"utf8", "Nguy\xe1\xbb\x85n \xf0\x9f\x98\x80", FileText::Utf8},
        {"windows-1252", "Andr\xe9", FileText::Windows1252},
        {"utf8 then one stray byte", "\xc3\xa9 and \x93quoted\x94", FileText::Windows1252},
        {"a character across the first block's end", mega.left((1 << 20) - 1) + "\xc3\xa9", FileText::Utf8},
        {"a character cut off at the end", mega + "\xe2\x82", FileText::Windows1252},
        {"a stray byte far in", mega + mega + "\xe9", FileText::Windows1252},
        {"an overlong form", "\xc0\xaf", FileText::Windows1252},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("t"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(textOfFile(path), c.held);
    }
    EXPECT_EQ(textOfFile(dir.filePath(QStringLiteral("missing"))), FileText::Ascii);
    // A pipe no one writes to is not read: reading it would wait for ever.
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    EXPECT_EQ(textOfFile(QFile::decodeName(fifo)), FileText::Ascii);
}

TEST_F(OutputsTest, MailMergeInWindows1252WarnsAndInUtf8KeepsEveryCharacter)
{
    employee({"1001", QString::fromUtf8("Nguy\xe1\xbb\x85n \xe2\x80\x9cQ\xe2\x80\x9d"), QDate(1979, 3, 15), "D1",
              QString::fromUtf8("\xe6\x9d\xb1"), "", "", "", ""});
    sql(QStringLiteral("Insert into \"settings.db\" (MailExport) values (%1)").arg(quotedText(file("m.csv"))));
    const QLocale us(QLocale::English, QLocale::UnitedStates);

    const MailMergeResult single =
        runMailMerge(period("Whole Year", "1999", "A"), *dm, nullptr, us, TextEncoding::Windows1252);
    EXPECT_TRUE(readAll(file("m.csv")).contains("\"Nguy?n \x93Q\x94\",\"Accounting\",\"ACCT\",\"?\","));
    EXPECT_TRUE(single.warning.startsWith(
        QStringLiteral("2 values held characters that Windows-1252 cannot store; they were written to %1 with \"?\" "
                       "in their place: employee 1001 (Name), employee 1001 (Address).")
            .arg(file("m.csv"))))
        << single.warning.toStdString();

    const MailMergeResult utf8 = runMailMerge(period("Whole Year", "1999", "A"), *dm, nullptr, us, TextEncoding::Utf8);
    EXPECT_TRUE(utf8.warning.isEmpty());
    const QByteArray bytes = readAll(file("m.csv"));
    EXPECT_TRUE(bytes.startsWith("Name,Department,"));
    EXPECT_TRUE(bytes.contains("\"Nguy\xe1\xbb\x85n \xe2\x80\x9cQ\xe2\x80\x9d\",\"Accounting\",\"ACCT\",\"\xe6\x9d\xb1\","
                               "\"3/15/1979\",\"20\","))
        << bytes.toStdString();
}

TEST_F(OutputsTest, AppendingToAnotherProgramsWorkbookKeepsItsCells)
{
    person("1001", QStringLiteral("Smith"));
    const QString target = file("kept.xls");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANTA_FIXTURES "/xls/xlwt_values.xls"), target));
    TWorkbook before;
    before.Filename = QFile::encodeName(target).toStdString();
    before.Read();

    exportTo(target, true);
    TWorkbook after;
    after.Filename = before.Filename;
    after.Read();
    const TSheet& a = before.Sheets[0];
    const TSheet& b = after.Sheets[0];
    // Numbers, the date, booleans and the formatted blank, with their formats.
    EXPECT_EQ(b.CellNumber(1, 1), 28929.0);  // 15 March 1979 as the 1900 date system counts
    EXPECT_EQ(b.CellNumber(2, 1), 1234.5);
    EXPECT_EQ(b.CellCode(3, 1), 1);
    EXPECT_EQ(b.CellKind(3, 1), TCellKind::Boolean);
    EXPECT_EQ(b.CellKind(4, 1), TCellKind::Blank);
    EXPECT_EQ(b.CellNumber(5, 1), 42.0);
    EXPECT_EQ(b.CellNumber(6, 1), -0.1);
    size_t cells = 0;
    a.Cells().ForEach([&](uint32_t col, uint32_t row, const TCell& cell) {
        ++cells;
        EXPECT_EQ(b.CellKind(int(col), int(row)), cell.kind) << col << "," << row;
        EXPECT_EQ(b.CellXf(int(col), int(row)), cell.xf) << col << "," << row;
        EXPECT_EQ(b.CellText(int(col), int(row)), a.CellText(int(col), int(row)));
    });
    EXPECT_GT(cells, 10u);
    EXPECT_EQ(after.CellFormats.size(), before.CellFormats.size());
    EXPECT_EQ(after.NumberFormats, before.NumberFormats);
    // The new record follows the last row.
    EXPECT_EQ(b.CellText(25, a.LastRow() + 1), "1001");
}

TEST_F(OutputsTest, WorkbookThatCannotBeWrittenBackIsRefusedAndLeftAsItWas)
{
    person("1001", QStringLiteral("Smith"));
    const QString formulas = file("formula.xls");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANTA_FIXTURES "/xls/refused/xlwt_formula.xls"), formulas));
    const QByteArray original = readAll(formulas);
    EXPECT_EQ(errorOf([&] { exportTo(formulas, true); }),
              "The workbook " + formulas.toStdString()
                  + " holds formulas, which this program cannot write back: writing it would lose them. The file "
                    "was left as it was.");
    EXPECT_EQ(readAll(formulas), original);

    // A workbook of a chart sheet alone: no worksheet to append to.
    TWorkbook chartOnly;
    chartOnly.Sheets[0].SetCellText(0, 0, "x");
    std::vector<uint8_t> bytes = chartOnly.WriteToMemory();
    // The BOUNDSHEET's sheet type byte (0 worksheet) becomes 2 (chart).
    const uint8_t sheetName[] = {'S', 'h', 'e', 'e', 't', ' ', '1'};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(sheetName), std::end(sheetName));
    ASSERT_NE(at, bytes.end());
    *(at - 3) = 2;
    const QString chart = file("chart.xls");
    writeAll(chart, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    EXPECT_EQ(errorOf([&] { exportTo(chart, true); }),
              "Cannot append to " + chart.toStdString()
                  + ": the workbook holds no worksheet (only chart or other sheets). Nothing was written.");
    EXPECT_EQ(readAll(chart), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

TEST_F(OutputsTest, AFailedReplaceLeavesTheOldFileAndNoTemporaryFile)
{
    for (int i = 0; i < 40; ++i)
        person(QStringLiteral("%1").arg(1000 + i), QStringLiteral("Employee %1").arg(i));
    QDir(tmp.path()).mkdir(QStringLiteral("out"));
    const QString dir = file(QStringLiteral("out"));
    sql(QStringLiteral("Insert into \"settings.db\" (MailExport) values (%1)").arg(quotedText(dir + "/m.csv")));
    const QByteArray old = QByteArray("the previous file\r\n").repeated(10);
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"fixed.txt", [&] { exportTo(dir + "/fixed.txt"); }},
        {"tab.prn", [&] { exportTo(dir + "/tab.prn"); }},
        {"book.xls", [&] { exportTo(dir + "/book.xls"); }},
        {"m.csv", [&] { runMailMerge(period("Whole Year", "1999", "A"), *dm, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir + "/" + c.name;
        writeAll(target, old);
        ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
        std::string error;
        {
            FileSizeLimit limit(1024);  // the records need more than that
            error = errorOf(c.run);
        }
        // The same words for every output: the runtime's, the file, the cause.
        EXPECT_EQ(error, "Disk full: " + target.toStdString() + " (the file has grown to the largest size allowed)");
        EXPECT_EQ(readAll(target), old);
        EXPECT_EQ(filesIn(dir), QStringList{QString::fromLatin1(c.name)});

        // Without the limit the new file takes the old one's place and mode.
        c.run();
        EXPECT_NE(readAll(target), old);
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_EQ(filesIn(dir), QStringList{QString::fromLatin1(c.name)});
        QFile::remove(target);
    }
}

// The outputs carry names, addresses and SSNs: a new file is its owner's
// alone, and a replaced file keeps the mode it had.
TEST_F(OutputsTest, NewFilesAreTheOwnersAloneAndReplacedOnesKeepTheirMode)
{
    person("1", "Ann");
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 0777;
    };
    for (const char* name : {"new.prn", "new.txt", "new.xls"}) {
        exportTo(file(name));
        EXPECT_EQ(modeOf(file(name)), 0600u) << name;
    }
    sql(QStringLiteral("Insert into \"settings.db\" (MailExport) values (%1)").arg(quotedText(file("merge.csv"))));
    runMailMerge(period("Whole Year", "1999", "A"), *dm, nullptr);
    EXPECT_EQ(modeOf(file("merge.csv")), 0600u);

    for (const char* name : {"shared.prn", "shared.xls"}) {
        exportTo(file(name));
        ASSERT_EQ(chmod(QFile::encodeName(file(name)).constData(), 0644), 0);
        exportTo(file(name));
        EXPECT_EQ(modeOf(file(name)), 0644u) << name;
    }
}

TEST_F(OutputsTest, AFailedAppendKeepsTheRecordsBeforeIt)
{
    for (int i = 0; i < 40; ++i)
        person(QStringLiteral("%1").arg(1000 + i), QStringLiteral("Employee %1").arg(i));
    const QString target = file("log.txt");
    writeAll(target, "old\r\n");
    {
        FileSizeLimit limit(10000);
        EXPECT_EQ(errorOf([&] { exportTo(target, true); }),
                  "Disk full: " + target.toStdString() + " (the file has grown to the largest size allowed)");
    }
    const QByteArray bytes = readAll(target);
    EXPECT_TRUE(bytes.startsWith("old\r\n"));
    EXPECT_GT(bytes.size(), 5 + 1252);  // whole records before the failure stay
}

TEST(OutputFileReplace, ReplacesTheFileALinkPointsToAndWritesDevicesInPlace)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real.txt");
    const QString link = dir.filePath("link.txt");
    writeAll(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    {
        OutputFile f(link, OutputFile::Mode::Replace);
        f.write("new");
        f.close();
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), QByteArray("new"));
    // Abandoned after an error: the old content stays and the new file goes.
    {
        OutputFile f(real, OutputFile::Mode::Replace);
        f.write("half");
        EXPECT_FALSE(f.temporaryPath().isEmpty());
    }
    EXPECT_EQ(readAll(real), QByteArray("new"));
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"link.txt", "real.txt"}));
    // A device is written in place.
    OutputFile null(QStringLiteral("/dev/null"), OutputFile::Mode::Replace);
    EXPECT_TRUE(null.temporaryPath().isEmpty());
    null.write("x");
    EXPECT_NO_THROW(null.close());
}

}  // namespace
