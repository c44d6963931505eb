#include "import/imports.h"


#include "common/error.h"
#include "data/backups.h"
#include "common/progress.h"
#include "data/convert.h"
#include "data/datamodule.h"
#include "data/statement.h"
#include "import/linereader.h"
#include "common/windows1252.h"

#include <QFile>
#include <unordered_set>
#include <array>
#include <climits>
#include <limits>
#include <exception>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvanta {

namespace {

// Records per transaction: large enough that commits cost little, small
// enough that a killed run loses little.
constexpr std::size_t kCommitEvery = 5000;
// A batch is also closed when its lines pass this size, so that a file of very
// long lines does not make the run hold many of them.
constexpr std::size_t kBatchBytes = 8 * 1024 * 1024;
// A line buffer that once held a line longer than this is given back after
// its batch, so that one long line does not stay in memory for the run.
constexpr std::size_t kKeptLineCapacity = 64 * 1024;
// How many departments the run remembers having written; past that it starts
// over, so its memory stays flat however many departments the file names.
constexpr std::size_t kRememberedDepartments = 4096;

std::string toStd(const QString& s) { return s.toStdString(); }

// Bytes of an import file as text, each byte one Windows-1252 character.
QString fromWindows1252(std::string_view bytes)
{
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes)
        *out++ = QChar(windows1252::toUnicode(static_cast<unsigned char>(b)));
    return text;
}

// Settings values that an import cannot run without.
int settingsInteger(const Record& settings, const char* field)
{
    const QString name = QString::fromLatin1(field);
    if (settings.isNull(name))
        throw Error(toStd(QStringLiteral("'' is not a valid integer value (settings field %1 is blank)").arg(name)));
    return int(settings.value(name).toLongLong());
}

QString settingsFileName(const TDataModule2& dm, const Record& settings, const char* field)
{
    const QString name = QString::fromLatin1(field);
    if (settings.isNull(name))
        throw Error(toStd(QStringLiteral("The settings field %1 is blank: there is no file to import").arg(name)));
    return dm.settingsFilePath(settings.text(name));
}

FieldPos settingsPos(const Record& settings, const FieldPosNames& names)
{
    return {settingsInteger(settings, names.start), settingsInteger(settings, names.length)};
}

const Record& currentSettings(TDataModule2& dm)
{
    Table& s = dm.SettingsTable;
    if (s.state() == Table::State::Browse)
        s.markStale();  // read what is stored now, not what was read before
    s.first();
    return s.current();
}

// Opens the import file named in the settings, or says that there is none.
// A folder of that name is no file either.
ImportFileReader openImportFile(const QString& fileName)
{
    const std::string path = QFile::encodeName(fileName).toStdString();
    if (!ImportFileExists(path))
        throw Error(toStd(QStringLiteral("File not found: %1").arg(fileName)));
    return ImportFileReader(path);
}

// Rethrows the error in flight with the place of the record that raised it in
// front: "Line 12 of PATH, employee ID "E1": '31/12/1990' is not a valid date".
[[noreturn]] void rethrowAtRecord(const QString& fileName, long long lineNumber, const QString& record)
{
    try {
        throw;
    } catch (const Error& e) {
        throw Error(toStd(QStringLiteral("Line %1 of %2, %3: ").arg(lineNumber).arg(fileName, record)) + e.what());
    }
}

QString employeeIdText(const QString& id) { return QStringLiteral("employee ID \"%1\"").arg(id); }

// "Records Imported = N" for the progress display, written into the same
// text for every record: cheaper than formatting a new one each time.
class RecordCountText {
public:
    const QString& operator()(long long count)
    {
        text_.truncate(kPrefix.size());
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + count % 10);
            count /= 10;
        } while (count > 0);
        while (n > 0)
            text_.append(QLatin1Char(digits[--n]));
        return text_;
    }

private:
    static constexpr QLatin1StringView kPrefix{"Records Imported = "};
    QString text_{kPrefix};
};

// ---------------------------------------------------------------- statements

// A statement in SQLite's own SQL, prepared on the program's connection for
// the length of one run and bound per record. Texts are bound in place (the
// caller keeps them until run() returns); an empty text is bound as NULL,
// since blank fields are stored as NULL.
class RunStatement {
public:
    RunStatement(sqlite3* db, const std::string& sql) : db_(db)
    {
        if (const int rc = sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                                              nullptr);
            rc != SQLITE_OK) {
            const std::string message = engineFailure(db, rc);
            sqlite3_finalize(stmt_);
            throw Error(message);
        }
    }
    ~RunStatement() { sqlite3_finalize(stmt_); }
    RunStatement(const RunStatement&) = delete;
    RunStatement& operator=(const RunStatement&) = delete;

    void text(int i, std::string_view utf8)
    {
        if (utf8.size() > std::size_t(INT_MAX))
            throw Error("A field of the import file is too long to be stored");
        check(utf8.empty() ? sqlite3_bind_null(stmt_, i)
                           : sqlite3_bind_text(stmt_, i, utf8.data(), int(utf8.size()), SQLITE_STATIC));
    }
    // An address code; -1 marks that no default is set.
    void code(int i, int value) { check(value == -1 ? sqlite3_bind_null(stmt_, i) : sqlite3_bind_int(stmt_, i, value)); }
    void integer(int i, sqlite3_int64 value) { check(sqlite3_bind_int64(stmt_, i, value)); }

    // Runs a statement that gives one integer; NULL (or no row) gives 0.
    sqlite3_int64 integerResult()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            const std::string message = engineFailure(db_, rc);
            sqlite3_reset(stmt_);
            throw Error(message);
        }
        const sqlite3_int64 value = rc == SQLITE_ROW ? sqlite3_column_int64(stmt_, 0) : 0;
        sqlite3_reset(stmt_);
        return value;
    }

    // Runs the statement to its end; returns the number of rows it changed.
    int run()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            const std::string message = engineFailure(db_, rc);
            sqlite3_reset(stmt_);
            throw Error(message);
        }
        const int changed = sqlite3_changes(db_);
        sqlite3_reset(stmt_);
        return changed;
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            throw Error(engineFailure(db_, rc));
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The imported employee fields: where each comes from in the line and which
// field of Employee.db it is stored in. Statement parameter ?n is entry n-1.
struct ImportedField {
    EmployeeField from;
    const char* field;
};

constexpr ImportedField kImported[] = {
    {EmployeeField::EmployeeId, "EmployeeID"},
    {EmployeeField::Name, "Name"},
    {EmployeeField::EmployeeEMail, "EmployeeEMail"},
    {EmployeeField::Gender, "Sex"},
    {EmployeeField::Ssn, "SSN"},
    {EmployeeField::ServiceDate, "AnvDate"},
    {EmployeeField::DepartmentId, "LocationCode"},
    {EmployeeField::DepartmentAddress, "CampusMail"},
    {EmployeeField::Supervisor, "Supervisor"},
    {EmployeeField::SupervisorMail, "SupervisorMail"},
    {EmployeeField::SupervisorEMail, "SupervisorEMail"},
    {EmployeeField::Address1, "EmpAddress1"},
    {EmployeeField::Address2, "EmpAddress2"},
    {EmployeeField::Street, "EmpStreet"},
    {EmployeeField::City, "EmpCity"},
    {EmployeeField::State, "EmpState"},
    {EmployeeField::Zip, "EmpZip"},
    {EmployeeField::Country, "EmpCountry"},
    {EmployeeField::Label1, "EmpLabel1"},
    {EmployeeField::Label2, "EmpLabel2"},
};
constexpr std::size_t kImportedCount = std::size(kImported);
static_assert(kImported[0].from == EmployeeField::EmployeeId, "?1 is the key");

// Adds the employee or, when one with its EmployeeID is there, overwrites
// every imported field (an empty one with NULL). A row that already holds
// every value is not written at all.
std::string upsertEmployeeSql()
{
    std::string columns, values, set, differs;
    for (std::size_t i = 0; i < kImportedCount; ++i) {
        const std::string field = kImported[i].field;
        columns += (i ? ", " : "") + field;
        values += std::string(i ? ", " : "") + "?" + std::to_string(i + 1);
        if (i == 0)
            continue;
        set += (i > 1 ? ", " : "") + field + " = excluded." + field;
        differs += (i > 1 ? " OR " : "") + field + " IS NOT excluded." + field;
    }
    return "INSERT INTO \"Employee\" (" + columns + ") VALUES (" + values + ") ON CONFLICT (EmployeeID) DO UPDATE SET "
           + set + " WHERE " + differs;
}

// The same in two steps, for a table whose row numbers have run out (below):
// the insert says by the rows it changed whether the employee is new.
std::string insertEmployeeSql()
{
    std::string columns, values;
    for (std::size_t i = 0; i < kImportedCount; ++i) {
        columns += std::string(i ? ", " : "") + kImported[i].field;
        values += std::string(i ? ", " : "") + "?" + std::to_string(i + 1);
    }
    return "INSERT INTO \"Employee\" (" + columns + ") VALUES (" + values + ") ON CONFLICT (EmployeeID) DO NOTHING";
}

// An existing employee: every imported field is overwritten, an empty one with
// NULL; a row that already holds every value is not written at all.
std::string updateEmployeeSql()
{
    std::string set, differs;
    for (std::size_t i = 1; i < kImportedCount; ++i) {
        const std::string param = "?" + std::to_string(i + 1);
        set += std::string(i > 1 ? ", " : "") + kImported[i].field + " = " + param;
        differs += std::string(i > 1 ? " OR " : "") + kImported[i].field + " IS NOT " + param;
    }
    return "UPDATE \"Employee\" SET " + set + " WHERE EmployeeID = ?1 AND (" + differs + ")";
}

// A service date in its common forms, read without building a QString: month,
// day and a four-digit year separated by "/" or "-" (05/14/2001, 5-14-2001), or
// the four-digit year first (2001-05-14), as the general reader below reads
// them. Writes the ISO form and returns true; returns false for any other
// form and for a day that does not exist, which the general reader then reads
// or refuses with its message.
bool quickServiceDate(std::string_view s, std::string& iso)
{
    int value[3] = {};
    int digits[3] = {};
    std::size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (pos >= s.size() || (s[pos] != '/' && s[pos] != '-'))
                return false;
            ++pos;
        }
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && digits[k] < 5) {
            value[k] = value[k] * 10 + (s[pos] - '0');
            ++digits[k];
            ++pos;
        }
        if (digits[k] == 0)
            return false;
    }
    if (pos != s.size())
        return false;
    int year, month, day;
    if (digits[0] == 4 && digits[1] <= 2 && digits[2] <= 2) {
        year = value[0];
        month = value[1];
        day = value[2];
    } else if (digits[0] <= 2 && digits[1] <= 2 && digits[2] == 4) {
        month = value[0];
        day = value[1];
        year = value[2];
    } else {
        return false;
    }
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] + (month == 2 && leap))
        return false;
    iso.resize(10);
    char* p = iso.data();
    p[0] = char('0' + year / 1000);
    p[1] = char('0' + year / 100 % 10);
    p[2] = char('0' + year / 10 % 10);
    p[3] = char('0' + year % 10);
    p[4] = '-';
    p[5] = char('0' + month / 10);
    p[6] = char('0' + month % 10);
    p[7] = '-';
    p[8] = char('0' + day / 10);
    p[9] = char('0' + day % 10);
    return true;
}

}  // namespace

QString EmployeeImport::normaliseServiceDate(const QString& text)
{
    QString s = text;
    s.replace(u'-', u'/');
    if (s.indexOf(u'/') == 4)
        s = s.mid(5) + u'/' + s.left(4);
    return s;
}

// What one run holds: the statements prepared for it, the buffers each record
// is converted into, and the departments written so far.
//
// Each record is one statement that adds or updates its employee. The award
// records of the employees a batch has added are made by one statement when
// the batch ends: SQLite numbers a new row one above the highest row number of
// its table, so the rows added since the batch began are those numbered above
// the highest number it began with. Only when those numbers have run out
// (a table that once held row number 2^63-1, where SQLite picks free numbers
// at random) does each record take the two-step path that tells a new
// employee by its insert.
struct EmployeeImport::Run {
    Run(sqlite3* db, const EmployeeLayout& layout, const QString& defaultLocation, int workLoc, int billingLoc)
        : splitter(layout),
          upsertEmployee(db, upsertEmployeeSql()),
          highestRow(db, "SELECT max(rowid) FROM \"Employee\""),
          awardsOfNewEmployees(db, "INSERT INTO \"EmpAward\" (EmployeeID) SELECT EmployeeID FROM \"Employee\" "
                                   "WHERE rowid > ?1 ON CONFLICT (EmployeeID) DO NOTHING"),
          insertEmployee(db, insertEmployeeSql()),
          updateEmployee(db, updateEmployeeSql()),
          insertAward(db, "INSERT INTO \"EmpAward\" (EmployeeID) VALUES (?1) ON CONFLICT (EmployeeID) DO NOTHING"),
          insertDepartment(db, "INSERT INTO \"Depart\" (LocationCode, Description, ShortDescription, LocationType, "
                               "WorkLocCodeID, BillingLocCodeID) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                               "ON CONFLICT (LocationCode) DO NOTHING"),
          updateDepartment(db, "UPDATE \"Depart\" SET Description = ?2, ShortDescription = ?3 WHERE LocationCode = ?1 "
                               "AND (Description IS NOT ?2 OR ShortDescription IS NOT ?3)"),
          defaultLocation(defaultLocation.toStdString()),
          workLoc(workLoc),
          billingLoc(billingLoc)
    {
    }

    // A batch begins (in its transaction) and ends (before its commit).
    void beginBatch();
    void endBatch();
    // One record: converts its fields, then the employee step and the
    // department step. Throws at the first thing that fails.
    void record(std::string_view line, bool& newDepartment);
    // The fields of a line as the record stores them (value, description,
    // shortDescription); throws for a service date that is no date.
    void convert(std::string_view line);
    void importEmployee();
    bool importDepartment();  // whether it created the department

    EmployeeLineSplitter splitter;
    // The values of the record as UTF-8, in kImported order (AnvDate as ISO),
    // and those of the department: views into the line where it is ASCII (as
    // it mostly is), else into the converted text.
    std::array<std::string_view, kImportedCount> value;
    std::string_view description, shortDescription;
    std::array<std::string, kImportedCount + 2> converted;
    RunStatement upsertEmployee, highestRow, awardsOfNewEmployees;
    RunStatement insertEmployee, updateEmployee, insertAward, insertDepartment, updateDepartment;
    sqlite3_int64 rowsBefore = 0;  // the highest row number when the batch began
    bool twoStep = false;
    const std::string defaultLocation;
    const int workLoc;
    const int billingLoc;
    // Departments this run has written, with the descriptions it wrote: the
    // same department with the same texts needs no statement.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, std::pair<std::string, std::string>, Hash, std::equal_to<>> departments;

    // What the stored records did: records done, employees written (added or
    // changed) and added. A batch that is undone puts them back to where it
    // began, and its replay counts again.
    struct Counts {
        long long records = 0, written = 0, added = 0;
    };
    Counts counts, atBatchStart;
};

namespace {

bool isAscii(std::string_view bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The bytes as UTF-8: themselves when they are ASCII, else their conversion
// into store.
std::string_view utf8Of(std::string_view bytes, std::string& store)
{
    if (isAscii(bytes))
        return bytes;
    store.clear();
    windows1252::appendToUtf8(bytes, store);
    return store;
}

}  // namespace

void EmployeeImport::Run::record(std::string_view line, bool& newDepartment)
{
    convert(line);
    importEmployee();
    if (importDepartment())
        newDepartment = true;
    ++counts.records;
}

void EmployeeImport::Run::convert(std::string_view line)
{
    const auto& field = splitter.Split(line);
    for (std::size_t i = 0; i < kImportedCount; ++i) {
        const std::string_view bytes = field[std::size_t(kImported[i].from)];
        if (kImported[i].from == EmployeeField::ServiceDate) {
            // The service date is read the same way for new and existing
            // employees; a text that is no date stops the record.
            std::string& iso = converted[i];
            if (!quickServiceDate(bytes, iso))
                iso = toStd(toIsoDate(readAppDate(normaliseServiceDate(fromWindows1252(bytes)))));
            value[i] = iso;
            continue;
        }
        value[i] = utf8Of(bytes, converted[i]);
    }
    description = utf8Of(field[std::size_t(EmployeeField::DepartmentDescription)], converted[kImportedCount]);
    shortDescription = utf8Of(field[std::size_t(EmployeeField::ShortDescription)], converted[kImportedCount + 1]);
}

void EmployeeImport::Run::beginBatch()
{
    atBatchStart = counts;
    rowsBefore = highestRow.integerResult();
    twoStep = rowsBefore > std::numeric_limits<sqlite3_int64>::max() - sqlite3_int64(2 * kCommitEvery);
}

void EmployeeImport::Run::endBatch()
{
    if (twoStep)
        return;
    // New employees get their award records. One left behind by an employee
    // deleted before is taken over as it is.
    awardsOfNewEmployees.integer(1, rowsBefore);
    awardsOfNewEmployees.run();
    // New rows are numbered one above the highest, so those of the batch are
    // the rows above the number it began with.
    counts.added += highestRow.integerResult() - rowsBefore;
}

void EmployeeImport::Run::importEmployee()
{
    const std::string_view id = value[0];
    if (id.empty())
        throw Error("Field value required: EmployeeID of Employee.db must not be blank.");
    if (!twoStep) {
        for (std::size_t i = 0; i < kImportedCount; ++i)
            upsertEmployee.text(int(i + 1), value[i]);
        counts.written += upsertEmployee.run();   // 0 for a row that already held every value
        return;
    }
    for (std::size_t i = 0; i < kImportedCount; ++i)
        insertEmployee.text(int(i + 1), value[i]);
    if (insertEmployee.run() == 1) {
        insertAward.text(1, id);
        insertAward.run();
        ++counts.written;
        ++counts.added;
        return;
    }
    for (std::size_t i = 0; i < kImportedCount; ++i)
        updateEmployee.text(int(i + 1), value[i]);
    counts.written += updateEmployee.run();
}

bool EmployeeImport::Run::importDepartment()
{
    // A record without a department ID names no department: there is none
    // to find or create (a department with a blank code could never be
    // selected again).
    const std::string_view id = value[6];
    if (id.empty())
        return false;
    const auto known = departments.find(id);
    if (known != departments.end() && known->second.first == description && known->second.second == shortDescription)
        return false;

    // A new department takes the default location type and the default
    // address codes, as a department added on its form does.
    insertDepartment.text(1, id);
    insertDepartment.text(2, description);
    insertDepartment.text(3, shortDescription);
    insertDepartment.text(4, defaultLocation);
    insertDepartment.code(5, workLoc);
    insertDepartment.code(6, billingLoc);
    const bool created = insertDepartment.run() == 1;
    if (!created) {
        // An existing one takes the new descriptions and keeps its type and
        // addresses.
        updateDepartment.text(1, id);
        updateDepartment.text(2, description);
        updateDepartment.text(3, shortDescription);
        updateDepartment.run();
    }
    if (departments.size() >= kRememberedDepartments)
        departments.clear();
    departments.insert_or_assign(std::string(id), std::pair(std::string(description), std::string(shortDescription)));
    return created;
}

namespace {
QString recordsText(long long n, const char* what)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(what)).arg(n == 1 ? "" : "s");
}
}  // namespace

QString EmployeeImport::summary() const
{
    return QStringLiteral("%1 imported from %2: %3 new, %4 changed, %5 unchanged")
        .arg(recordsText(recordsNew + recordsChanged + recordsUnchanged, "record"), fileName)
        .arg(recordsNew)
        .arg(recordsChanged)
        .arg(recordsUnchanged);
}

QString EmployeeImport::stoppedNote() const
{
    if (backup.isEmpty())
        return QString();
    const long long stored = recordsNew + recordsChanged + recordsUnchanged;
    return QStringLiteral("The import stopped there: the %1 before it %2 stored, the records after it were not read. "
                          "The data as it was before the import is in the backup %3 (File, Restore Backup).")
        .arg(recordsText(stored, "record"), stored == 1 ? QStringLiteral("was") : QStringLiteral("were"), backup);
}

QString AwardImport::summary() const
{
    return QStringLiteral("%1 imported from %2 (the catalogue replaced)")
        .arg(recordsText(recordsImported, "award record"), fileName);
}

void EmployeeImport::takeCounts(const Run& r)
{
    recordsNew = r.counts.added;
    recordsChanged = r.counts.written - r.counts.added;
    recordsUnchanged = r.counts.records - r.counts.written;
}

long long EmployeeImport::run(RequestProgress* progressSink)
{
    NewDepartmentsAdded = false;
    recordsImported = 0;
    recordsNew = recordsChanged = recordsUnchanged = 0;
    ProgressScope progress(progressSink, QStringLiteral("Records Imported = 0"));

    const Record& s = currentSettings(dm_);
    EmployeeLayout layout;
    for (std::size_t i = 0; i < kEmployeeFieldCount; ++i)
        layout.pos[i] = settingsPos(s, kEmployeeFields[i].settings);
    const int skip = settingsInteger(s, "EmpLines");
    const QString fileName = settingsFileName(dm_, s, "EmpFileName");
    this->fileName = fileName;
    const QString defaultLocation = s.text(u"DefaultLocation");

    ImportFileReader reader = openImportFile(fileName);
    reader.SkipLines(skip);

    Database& db = dm_.MasterDatabase;
    if (!db.isOpen())
        throw Error("The database is not open");
    // The way back: the database as it was, before the first record is written.
    backup = Backups(db).take(QStringLiteral("employee-import")).name;
    // The statements live as long as the run.
    Run r(db.handle(), layout, defaultLocation, dm_.DefaultWorkLocCodeID, dm_.DefaultBillingLocCodeID);

    // The records of the open transaction are kept until it is committed: a
    // record that fails makes the run undo the transaction and do the records
    // before it once more (they give the same result), so that exactly those
    // are stored and no part of the failing one. This costs nothing while
    // records succeed, unlike a savepoint around every record.
    std::vector<std::string> batch;
    std::vector<long long> batchLines;
    auto notify = [&] {
        for (const char* table : {"Employee", "EmpAward", "Depart"})
            db.tableChanged(QString::fromLatin1(table), nullptr);
    };
    RecordCountText countText;
    bool more = true;
    while (more) {
        std::size_t done = 0;
        std::size_t bytes = 0;
        const bool newDepartmentsBefore = NewDepartmentsAdded;
        db.beginTransaction();
        bool inRecord = false;
        try {
            r.beginBatch();
            while (done < kCommitEvery && bytes < kBatchBytes) {
                if (done == batch.size()) {
                    batch.emplace_back();
                    batchLines.push_back(0);
                }
                std::string& line = batch[done];
                if (!(more = reader.ReadLine(line)))
                    break;
                batchLines[done] = reader.LineNumber();
                ++recordsImported;
                if (progress.active())
                    progress.progressed(countText(recordsImported), recordsImported);
                bytes += line.size();
                inRecord = true;
                r.record(line, NewDepartmentsAdded);
                inRecord = false;
                ++done;
            }
            r.endBatch();
        } catch (...) {
            std::exception_ptr failure = std::current_exception();
            if (inRecord) {
                try {
                    const std::string_view id = r.splitter.Split(batch[done])[std::size_t(EmployeeField::EmployeeId)];
                    rethrowAtRecord(fileName, batchLines[done], employeeIdText(fromWindows1252(id)));
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            db.rollback();
            NewDepartmentsAdded = newDepartmentsBefore;
            r.counts = r.atBatchStart;
            r.departments.clear();  // what they remember was undone
            db.beginTransaction();
            try {
                bool added = false;
                r.beginBatch();
                for (std::size_t i = 0; i < done; ++i)
                    r.record(batch[i], added);
                r.endBatch();
                NewDepartmentsAdded = NewDepartmentsAdded || added;
            } catch (...) {
                db.rollback();
                throw;
            }
            db.commit();
            notify();
            takeCounts(r);
            std::rethrow_exception(failure);
        }
        db.commit();
        notify();
        takeCounts(r);
        for (std::string& line : batch)
            if (line.capacity() > kKeptLineCapacity)
                std::string().swap(line);
    }
    return recordsImported;
}

// ---------------------------------------------------------------- preview

namespace {

// A read-only statement for the preview, one row at a time.
class LookupStatement {
public:
    LookupStatement(sqlite3* db, const std::string& sql) : db_(db)
    {
        if (const int rc = sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt_, nullptr); rc != SQLITE_OK) {
            const std::string message = engineFailure(db, rc);
            sqlite3_finalize(stmt_);
            throw Error(message);
        }
    }
    ~LookupStatement() { sqlite3_finalize(stmt_); }
    LookupStatement(const LookupStatement&) = delete;
    LookupStatement& operator=(const LookupStatement&) = delete;

    // Binds the key and steps to the one row; false when there is none.
    bool find(std::string_view key)
    {
        sqlite3_reset(stmt_);
        sqlite3_bind_text(stmt_, 1, key.data(), int(key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw Error(engineFailure(db_, rc));
        return rc == SQLITE_ROW;
    }
    std::string_view text(int column) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string_view(p, size_t(sqlite3_column_bytes(stmt_, column))) : std::string_view();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

QString shownValue(std::size_t field, std::string_view utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (kImported[field].from == EmployeeField::ServiceDate)
        if (const auto d = fromIsoDate(text))
            return formatAppDate(*d);
    return text;
}

}  // namespace

QString ImportPreview::summary() const
{
    QString text = QStringLiteral("%1 in %2: %3 new, %4 changed, %5 unchanged, %6 rejected")
                       .arg(recordsText(records, "record"), fileName)
                       .arg(added)
                       .arg(changed)
                       .arg(unchanged)
                       .arg(rejected);
    if (repeated)
        text += QStringLiteral(", %1 repeated").arg(repeated);
    text += QStringLiteral("; %1").arg(newDepartmentCount == 1 ? QStringLiteral("1 new department")
                                                              : QStringLiteral("%1 new departments").arg(newDepartmentCount));
    return text;
}

ImportPreview EmployeeImport::preview(int examples, RequestProgress* progressSink)
{
    ProgressScope progress(progressSink, QStringLiteral("Records Read = 0"));
    const Record& s = currentSettings(dm_);
    EmployeeLayout layout;
    for (std::size_t i = 0; i < kEmployeeFieldCount; ++i)
        layout.pos[i] = settingsPos(s, kEmployeeFields[i].settings);
    const int skip = settingsInteger(s, "EmpLines");
    ImportPreview p;
    p.fileName = settingsFileName(dm_, s, "EmpFileName");

    // An employee ID met again further down the file is stored as its last
    // line says: a first pass finds each ID's last line, and only that line
    // is compared with the stored row.
    std::unordered_map<std::string, long long> lastLine;
    {
        ImportFileReader ids = openImportFile(p.fileName);
        ids.SkipLines(skip);
        EmployeeLineSplitter splitter(layout);
        std::string text;
        while (ids.ReadLine(text))
            lastLine.insert_or_assign(std::string(TrimmedBlanks(splitter.Split(text)[std::size_t(EmployeeField::EmployeeId)])),
                                      ids.LineNumber());
    }
    ImportFileReader reader = openImportFile(p.fileName);
    reader.SkipLines(skip);

    Database& db = dm_.MasterDatabase;
    if (!db.isOpen())
        throw Error("The database is not open");
    Run r(db.handle(), layout, QString(), -1, -1);  // converts lines as the import does; writes nothing here
    std::string columns;
    for (std::size_t i = 1; i < kImportedCount; ++i)
        columns += std::string(i > 1 ? ", " : "") + kImported[i].field;
    LookupStatement stored(db.handle(), "SELECT " + columns + " FROM \"Employee\" WHERE EmployeeID = ?1");
    LookupStatement department(db.handle(), "SELECT Description FROM \"Depart\" WHERE LocationCode = ?1");
    std::unordered_set<std::string> newDepartments;

    std::string line;
    while (reader.ReadLine(line)) {
        ++p.records;
        if (progress.active())
            progress.progressed(QStringLiteral("Records Read = %1").arg(p.records), p.records);
        try {
            r.convert(line);
        } catch (const Error& e) {
            ++p.rejected;
            if (int(p.firstRejected.size()) < ImportPreview::kListed) {
                const std::string_view id = r.splitter.Split(line)[std::size_t(EmployeeField::EmployeeId)];
                p.firstRejected.push_back({reader.LineNumber(), fromWindows1252(id), QString::fromUtf8(e.what())});
            }
            continue;
        }
        const std::string_view id = r.value[0];
        if (id.empty()) {
            ++p.rejected;
            if (int(p.firstRejected.size()) < ImportPreview::kListed)
                p.firstRejected.push_back({reader.LineNumber(), QString(), QStringLiteral("The employee ID is blank.")});
            continue;
        }
        const auto last = lastLine.find(std::string(TrimmedBlanks(r.splitter.Split(line)[std::size_t(EmployeeField::EmployeeId)])));
        if (last != lastLine.end() && last->second != reader.LineNumber()) {
            ++p.repeated;   // a later line of the same ID is the one stored, and the one judged
            continue;
        }

        ImportPreview::Record rec;
        rec.line = reader.LineNumber();
        rec.employeeId = QString::fromUtf8(id.data(), qsizetype(id.size()));
        rec.name = QString::fromUtf8(r.value[1].data(), qsizetype(r.value[1].size()));
        if (!stored.find(id)) {
            ++p.added;
            if (int(p.firstAdded.size()) < examples) {
                for (std::size_t i = 1; i < kImportedCount; ++i)
                    if (!r.value[i].empty())
                        rec.fields.push_back({QString::fromLatin1(kImported[i].field), QString(), shownValue(i, r.value[i])});
                p.firstAdded.push_back(rec);
            }
        } else {
            bool same = true;
            for (std::size_t i = 1; i < kImportedCount; ++i) {
                const std::string_view before = stored.text(int(i - 1));
                if (before == r.value[i])
                    continue;
                same = false;
                if (int(p.firstChanged.size()) < examples)
                    rec.fields.push_back({QString::fromLatin1(kImported[i].field), shownValue(i, before),
                                          shownValue(i, r.value[i])});
                else
                    break;
            }
            if (same) {
                ++p.unchanged;
            } else {
                ++p.changed;
                if (int(p.firstChanged.size()) < examples)
                    p.firstChanged.push_back(rec);
            }
        }

        const std::string_view code = r.value[6];
        if (!code.empty() && !department.find(code) && newDepartments.emplace(code).second) {
            ++p.newDepartmentCount;
            if (p.newDepartments.size() < ImportPreview::kListed)
                p.newDepartments << QString::fromUtf8(code.data(), qsizetype(code.size())) + u' '
                                        + QString::fromUtf8(r.description.data(), qsizetype(r.description.size()));
        }
    }
    return p;
}

// ---------------------------------------------------------------- awards

long long AwardImport::run(RequestProgress* progressSink)
{
    recordsImported = 0;
    ProgressScope progress(progressSink, QStringLiteral("Deleting Old Award Information"));

    const Record& s = currentSettings(dm_);
    const AwardLayout layout{settingsPos(s, kAwardCodePosNames), settingsPos(s, kAwardDescPosNames)};
    const int skip = settingsInteger(s, "AwardsLines");
    const QString fileName = settingsFileName(dm_, s, "AwardFileName");
    this->fileName = fileName;

    ImportFileReader reader = openImportFile(fileName);
    reader.SkipLines(skip);

    // The delete and every record are one transaction: a run that fails, or
    // a file that cannot be read to its end, leaves the catalogue as it was.
    Database& db = dm_.MasterDatabase;
    // The way back: the catalogue as it was, before it is emptied.
    backup = Backups(db).take(QStringLiteral("award-import")).name;
    Table& awards = dm_.AwardTable;
    db.beginTransaction();
    try {
        Query& q = dm_.AwardQuery;
        q.close();
        q.clear();
        q.add(QStringLiteral("Delete from \"award.db\""));
        q.execSQL();

        awards.open();
        dm_.AwardSource.setEnabled(true);
        std::string line;
        while (reader.ReadLine(line)) {
            ++recordsImported;
            if (progress.active())
                progress.progressed(QStringLiteral("Records Imported = %1").arg(recordsImported), recordsImported);
            const AwardFields f = ExtractAwardFields(line, layout);
            const QString code = fromWindows1252(f.code);
            try {
                awards.append();
                awards.setValue(u"AwardCode", code);
                awards.setValue(u"AwardDesc", fromWindows1252(f.description));
                awards.post();
            } catch (...) {
                awards.cancel();  // the row begun for the failing record is not stored
                rethrowAtRecord(fileName, reader.LineNumber(), QStringLiteral("award code \"%1\"").arg(code));
            }
        }
    } catch (...) {
        db.rollback();
        throw;
    }
    db.commit();
    return recordsImported;
}

}  // namespace orvanta
