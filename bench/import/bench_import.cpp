// The employee import against SQLite's own bulk path, on a generated
// tab-separated file of 100,000 records over 1,000 departments.
//
// The import runs three times: into an empty database (every record new),
// with a second file of the same employees whose every record changes (every
// record an update), and with that file again (every record unchanged, which
// writes nothing). The baseline does the same first two runs in the same
// process, on the same files and the same tables, through the SQLite C API and
// the very library the program's connection uses, the way a shell script
// would with the SQLite shell: the records parsed and staged into a table, then
// one INSERT ... ON CONFLICT DO UPDATE for the employees, one for their award
// rows and one for the departments, all in one transaction. The rows both leave
// behind are compared after every run; a difference fails the benchmark.
//
// Each measurement is the best of several rounds (the machine is shared and
// wall-clock times are noisy). Prints records per second, the ratios to the
// baseline, and how much memory the import takes for a tenth of the file and
// for all of it; exits 1 when a goal is missed and 2 when the rows differ.
//
//   bench_import [records [rounds]]
//
// Under `valgrind --tool=callgrind --collect-atstart=no` each timed run is
// counted on its own and written out under its name: instruction counts free
// of the machine's noise, and where the time goes.

#include "bench/support/benchutil.h"
#include "common/error.h"
#include "common/progress.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "import/imports.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ORVANTA_COUNT_BEGIN() CALLGRIND_TOGGLE_COLLECT
#define ORVANTA_COUNT_END(name) \
    do {                          \
        CALLGRIND_TOGGLE_COLLECT;   \
        CALLGRIND_DUMP_STATS_AT(name); \
    } while (0)
#else
#define ORVANTA_COUNT_BEGIN() ((void)0)
#define ORVANTA_COUNT_END(name) ((void)0)
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace orvanta;
using namespace orvanta::bench;

namespace {

int kRecords = 100000;
int kRounds = 3;
constexpr int kDepartments = 1000;
constexpr int kWorkLoc = 7;
constexpr int kBillingLoc = 3;

// The 22 fields of the import, in file order (field n of a line is import
// field n).
std::vector<std::string> recordValues(int i, int generation)
{
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", 1 + i % 12, 1 + i % 28, 1960 + i % 60);
    const int dept = i % kDepartments;
    const std::string n = std::to_string(i);
    const std::string d = std::to_string(dept);
    return {std::to_string(100000 + i),
            "Employee " + n + ", Pat",
            "pat" + n + "@example.org",
            date,
            i % 2 ? "F" : "M",
            "123-45-" + std::to_string(1000 + i % 9000),
            "D" + d,
            "Department " + d,
            "MS " + d,
            "DEP" + d,
            "Supervisor " + std::to_string(dept + generation),
            "MS " + d,
            "boss" + d + "@example.org",
            "Apt " + std::to_string(i % 300),
            "",
            std::to_string(i % 9999) + " Main Street",
            generation ? "Shelbyville" : "Springfield",
            "IL",
            "62701",
            "USA",
            "Label one",
            "Label two"};
}

void writeFile(const std::string& path, int records, int generation)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::string line;
    for (int i = 0; i < records; ++i) {
        line.clear();
        const auto v = recordValues(i, generation);
        for (size_t c = 0; c < v.size(); ++c) {
            if (c)
                line += '\t';
            line += v[c];
        }
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
}

// ---------------------------------------------------------------- baseline

void check(sqlite3* h, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "baseline: %s: %s\n", what, sqlite3_errmsg(h));
        std::exit(1);
    }
}

void exec(sqlite3* h, const char* sql) { check(h, sqlite3_exec(h, sql, nullptr, nullptr, nullptr), sql); }

// The employee columns and the staged field (1-based) each comes from.
struct Target {
    const char* column;
    int field;
};
constexpr Target kEmployeeColumns[] = {
    {"EmployeeID", 1}, {"Name", 2}, {"EmployeeEMail", 3}, {"AnvDate", 4}, {"Sex", 5},
    {"SSN", 6}, {"LocationCode", 7}, {"CampusMail", 9}, {"Supervisor", 11}, {"SupervisorMail", 12},
    {"SupervisorEMail", 13}, {"EmpAddress1", 14}, {"EmpAddress2", 15}, {"EmpStreet", 16}, {"EmpCity", 17},
    {"EmpState", 18}, {"EmpZip", 19}, {"EmpCountry", 20}, {"EmpLabel1", 21}, {"EmpLabel2", 22},
};

std::string employeeUpsert()
{
    std::string columns, values, set;
    for (const Target& t : kEmployeeColumns) {
        const std::string c = "c" + std::to_string(t.field);
        columns += std::string(columns.empty() ? "" : ", ") + t.column;
        // A blank field is stored as NULL; the date goes from month/day/year
        // to the ISO form the database keeps.
        const std::string value = std::strcmp(t.column, "AnvDate") == 0
                                      ? "substr(" + c + ",7,4)||'-'||substr(" + c + ",1,2)||'-'||substr(" + c + ",4,2)"
                                      : "nullif(" + c + ",'')";
        values += std::string(values.empty() ? "" : ", ") + value;
        if (std::strcmp(t.column, "EmployeeID") != 0)
            set += std::string(set.empty() ? "" : ", ") + t.column + " = excluded." + t.column;
    }
    return "INSERT INTO Employee (" + columns + ") SELECT " + values
           + " FROM temp.stage WHERE true ON CONFLICT (EmployeeID) DO UPDATE SET " + set;
}

// One run of the baseline: the file parsed and staged, then three set-based
// statements, in one transaction.
double baselineRun(sqlite3* h, const std::string& path, const char* name)
{
    static const std::string upsertEmployees = employeeUpsert();
    ORVANTA_COUNT_BEGIN();
    Stopwatch sw;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::string data;
    char chunk[1 << 16];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        data.append(chunk, n);
    std::fclose(f);

    exec(h, "BEGIN IMMEDIATE");
    std::string create = "CREATE TEMP TABLE stage (c1 TEXT";
    for (int c = 2; c <= 22; ++c)
        create += ", c" + std::to_string(c) + " TEXT";
    exec(h, (create + ")").c_str());
    std::string insert = "INSERT INTO temp.stage VALUES (?1";
    for (int c = 2; c <= 22; ++c)
        insert += ", ?" + std::to_string(c);
    sqlite3_stmt* stage = nullptr;
    check(h, sqlite3_prepare_v2(h, (insert + ")").c_str(), -1, &stage, nullptr), "prepare stage");
    const char* p = data.data();
    const char* end = p + data.size();
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        if (!eol)
            eol = end;
        int field = 1;
        for (const char* s = p; field <= 22; ++field) {
            const char* tab = static_cast<const char*>(std::memchr(s, '\t', size_t(eol - s)));
            const char* stop = tab ? tab : eol;
            sqlite3_bind_text(stage, field, s, int(stop - s), SQLITE_STATIC);
            if (!tab) {
                for (++field; field <= 22; ++field)
                    sqlite3_bind_text(stage, field, "", 0, SQLITE_STATIC);
                break;
            }
            s = tab + 1;
        }
        check(h, sqlite3_step(stage), "stage");
        sqlite3_reset(stage);
        p = eol + (eol + 1 < end && eol[1] == '\n' ? 2 : 1);
    }
    sqlite3_finalize(stage);
    exec(h, upsertEmployees.c_str());
    exec(h, "INSERT INTO EmpAward (EmployeeID) SELECT c1 FROM temp.stage WHERE true "
            "ON CONFLICT (EmployeeID) DO NOTHING");
    const std::string departments =
        "INSERT INTO Depart (LocationCode, Description, ShortDescription, LocationType, WorkLocCodeID, "
        "BillingLocCodeID) SELECT c7, nullif(c8,''), nullif(c10,''), 'MAIN', "
        + std::to_string(kWorkLoc) + ", " + std::to_string(kBillingLoc)
        + " FROM temp.stage WHERE true ON CONFLICT (LocationCode) DO UPDATE SET "
          "Description = excluded.Description, ShortDescription = excluded.ShortDescription";
    exec(h, departments.c_str());
    exec(h, "DROP TABLE temp.stage");
    exec(h, "COMMIT");
    const double seconds = sw.seconds();
    ORVANTA_COUNT_END(name);
    return seconds;
}

// A database with the program's tables, opened through the C API with the
// settings the program's connection uses.
sqlite3* baselineDatabase(const QString& dir)
{
    {
        Database db;
        db.open(dir);
    }
    sqlite3* h = nullptr;
    const QByteArray file = QDir(dir).filePath(QString::fromLatin1(Database::kFileName)).toLocal8Bit();
    check(h, sqlite3_open(file.constData(), &h), "open");
    exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=10000; "
            "PRAGMA journal_size_limit=67108864");
    // The staging table is held in memory, the quickest place a script could
    // choose for it.
    exec(h, "PRAGMA temp_store=MEMORY");
    return h;
}

// ---------------------------------------------------------------- import

// Keeps the text the way a progress display does, without showing it.
class QuietProgress : public RequestProgress {
public:
    void progressed(const QString& text, long long) override { last = text; }
    QString last;
};

void configure(TDataModule2& dm)
{
    QString sql = QStringLiteral("Insert into \"settings.db\" (EmpFileName, EmpLines, DefaultLocation, "
                                 "WorkLocCodeID, BillingLocCodeID");
    QString values = QStringLiteral(") values (\"\", 0, \"MAIN\", %1, %2").arg(kWorkLoc).arg(kBillingLoc);
    for (const EmployeeFieldInfo& f : kEmployeeFields) {
        sql += QStringLiteral(", %1, %2").arg(QLatin1String(f.settings.start), QLatin1String(f.settings.length));
        values += QStringLiteral(", %1, 0").arg(int(f.field) + 1);
    }
    dm.MasterDatabase.execute(sql + values + u')');
    dm.LoadDefaults();
}

double importRun(TDataModule2& dm, const std::string& file, const char* name)
{
    dm.MasterDatabase.execute(QStringLiteral("Update \"settings.db\" Set EmpFileName = \"%1\"")
                                  .arg(QString::fromLocal8Bit(file.c_str())));
    QuietProgress progress;
    ORVANTA_COUNT_BEGIN();
    Stopwatch sw;
    EmployeeImport run(dm);
    run.run(&progress);
    const double seconds = sw.seconds();
    ORVANTA_COUNT_END(name);
    return seconds;
}

// The preview of an import: the same file read and compared, nothing written.
double previewRun(TDataModule2& dm, const std::string& file)
{
    dm.MasterDatabase.execute(QStringLiteral("Update \"settings.db\" Set EmpFileName = \"%1\"")
                                  .arg(QString::fromLocal8Bit(file.c_str())));
    Stopwatch sw;
    const ImportPreview p = EmployeeImport(dm).preview();
    const double seconds = sw.seconds();
    if (p.changed != kRecords) {
        std::fprintf(stderr, "the preview saw %lld changed records, not %d\n", p.changed, kRecords);
        std::exit(2);
    }
    return seconds;
}

// ---------------------------------------------------------------- comparing

// Every row of the three tables the runs write, in key order, as text with
// each value's type.
std::string tableDump(sqlite3* h)
{
    std::string out;
    for (const char* sql : {"SELECT * FROM Employee ORDER BY EmployeeID", "SELECT * FROM EmpAward ORDER BY EmployeeID",
                            "SELECT * FROM Depart ORDER BY LocationCode"}) {
        sqlite3_stmt* st = nullptr;
        check(h, sqlite3_prepare_v2(h, sql, -1, &st, nullptr), sql);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                out += char('0' + sqlite3_column_type(st, c));
                if (const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c)))
                    out += t;
                out += '\t';
            }
            out += '\n';
        }
        sqlite3_finalize(st);
    }
    return out;
}

void compareRows(sqlite3* baseline, sqlite3* import, const char* after)
{
    const std::string a = tableDump(baseline);
    const std::string b = tableDump(import);
    if (a != b) {
        size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        const size_t from = i > 80 ? i - 80 : 0;
        std::fprintf(stderr, "the import and the baseline leave different rows %s:\nbaseline: ...%s\nimport:   ...%s\n",
                     after, a.substr(from, 200).c_str(), b.substr(from, 200).c_str());
        std::exit(2);
    }
}

long long currentMemoryBytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4096LL;
}

// How much the resident memory rises above where it stood while the import
// reads a file of this many records into an empty database. Run in a process
// of its own (this program, started with --memory), so that what earlier runs
// left on the heap neither hides nor adds to it.
long long measureImportMemory(int records)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("memory.txt").toStdString();
    writeFile(file, records, 0);
    TDataModule2 dm(dir.path());
    configure(dm);
    const long long before = currentMemoryBytes();
    resetPeakMemory();
    importRun(dm, file, "memory");
    return std::max(0LL, peakMemoryBytes() - before);
}

long long importMemory(int records)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), QString::number(records)});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "the memory run failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
    return p.readAllStandardOutput().trimmed().toLongLong();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--memory") == 0) {
        std::printf("%lld\n", measureImportMemory(std::atoi(argv[2])));
        return 0;
    }
    if (argc > 1)
        kRecords = std::max(1, std::atoi(argv[1]));
    if (argc > 2)
        kRounds = std::max(1, std::atoi(argv[2]));
    QTemporaryDir files;
    const std::string file = files.filePath("employees.txt").toStdString();
    const std::string changed = files.filePath("employees-changed.txt").toStdString();
    writeFile(file, kRecords, 0);
    writeFile(changed, kRecords, 1);

    double base1 = 1e9, base2 = 1e9, first = 1e9, second = 1e9, third = 1e9, preview = 1e9;
    try {
        std::printf("bench/import: %d tab-separated employee records over %d departments, best of %d rounds\n",
                    kRecords, kDepartments, kRounds);
        std::printf("SQLite %s, one library for the program and the baseline\n", sqlite3_libversion());
        for (int round = 0; round < kRounds; ++round) {
            QTemporaryDir baseDir, importDir;
            sqlite3* base = baselineDatabase(baseDir.path());
            TDataModule2 dm(importDir.path());
            configure(dm);
            sqlite3* view = nullptr;  // the import's database, for comparing rows
            check(view, sqlite3_open(QDir(importDir.path()).filePath("awards.sqlite3").toLocal8Bit().constData(), &view),
                  "open");

            base1 = std::min(base1, baselineRun(base, file, "baseline, first run"));
            first = std::min(first, importRun(dm, file, "import, first run"));
            if (round == 0)
                compareRows(base, view, "after the first run");
            preview = std::min(preview, previewRun(dm, changed));
            base2 = std::min(base2, baselineRun(base, changed, "baseline, second run"));
            second = std::min(second, importRun(dm, changed, "import, second run"));
            if (round == 0)
                compareRows(base, view, "after the second run");
            third = std::min(third, importRun(dm, changed, "import, unchanged run"));
            if (round == 0)
                compareRows(base, view, "after the unchanged run");
            sqlite3_close(view);
            sqlite3_close(base);
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const long long memoryTenth = importMemory(std::max(1, kRecords / 10));
    const long long memoryAll = importMemory(kRecords);

    printFigure("baseline, into an empty database", kRecords / base1, "records/s");
    printFigure("baseline, every record changed", kRecords / base2, "records/s");
    printFigure("import into an empty database", kRecords / first, "records/s");
    printFigure("import again (every record an update)", kRecords / second, "records/s");
    printFigure("import again (every record unchanged)", kRecords / third, "records/s");
    printFigure("preview of the second run (nothing written)", kRecords / preview, "records/s");
    printFigure("memory taken, a tenth of the file", memoryTenth / 1048576.0, "MiB");
    printFigure("memory taken, the whole file", memoryAll / 1048576.0, "MiB");
    printRatio("first run: time / baseline", first / base1, 1.5, true);
    printRatio("second run: time / baseline", second / base2, 1.5, true);
    printRatio("first run: records/s (thousands)", kRecords / first / 1000.0, 65.0, false);
    printRatio("preview / the import it shows", preview / second, 1.0, true);
    // Flat: ten times the records may not take more than 4 MiB more memory.
    printRatio("memory: whole file - a tenth (MiB)", (memoryAll - memoryTenth) / 1048576.0, 4.0, true);
    return goalsStatus();
}
