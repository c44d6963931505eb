#include "data/csvtransfer.h"

#include "common/error.h"
#include "common/fileerror.h"
#include "common/outputfile.h"
#include "data/backups.h"
#include "data/convert.h"
#include "data/csv.h"
#include "data/database.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace orvanta {

namespace {

[[noreturn]] void fail(const QString& text)
{
    throw Error(text.toStdString());
}

QString quotedName(const QString& name)
{
    return u'"' + name + u'"';
}

// The order rows are written in: by key, so that two dumps of the same data
// are the same files; the keyless settings table in the order it was stored.
QString orderOf(const TableDef& t)
{
    return t.key.isEmpty() ? QStringLiteral("rowid") : quotedName(t.key);
}

// A read transaction (not the write lock Database::beginTransaction takes),
// so that a database opened for reading can be dumped too.
class Snapshot {
public:
    explicit Snapshot(Database& db) : db_(db), own_(!db.inTransaction())
    {
        if (own_)
            db_.executeNative(QStringLiteral("BEGIN DEFERRED"));
    }
    ~Snapshot()
    {
        if (own_)
            try { db_.executeNative(QStringLiteral("COMMIT")); } catch (...) {}
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

private:
    Database& db_;
    bool own_;
};

QString plural(qsizetype n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

}  // namespace

DumpResult dumpTables(Database& db, const QString& folder)
{
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        fail(QStringLiteral("Cannot make the folder %1").arg(folder));
    const QDir dir(folder);
    DumpResult result;
    Snapshot snapshot(db);
    std::vector<std::string> fields;
    std::string text;
    // Every file is written whole before the first takes its old one's
    // place, so that a full disk leaves the files of an earlier dump as they
    // were rather than a mix of two dumps.
    std::vector<std::unique_ptr<OutputFile>> outputs;
    for (const TableDef& t : schema::tables()) {
        DumpResult::File file{t.name, dir.absoluteFilePath(t.name + QStringLiteral(".csv")), 0};
        outputs.push_back(std::make_unique<OutputFile>(file.path, OutputFile::Mode::Replace));
        OutputFile& out = *outputs.back();
        QStringList columns;
        fields.clear();
        for (const FieldDef& f : t.fields) {
            columns << quotedName(f.name);
            fields.push_back(f.name.toStdString());
        }
        text.clear();
        csv::appendRecord(text, fields);
        StatementLease rows = db.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                         .arg(columns.join(u','), quotedName(t.name), orderOf(t)),
                                     {});
        while (rows->next()) {
            for (size_t i = 0; i < fields.size(); ++i) {
                // Text as stored (UTF-8), numbers in decimal, dates as their
                // ISO text, a null as a blank field.
                const QByteArrayView v = rows->utf8(int(i));
                fields[i].assign(v.data() ? v.data() : "", size_t(v.size()));
            }
            csv::appendRecord(text, fields);
            ++file.rows;
            if (text.size() >= 64 * 1024) {
                out.write(text);
                text.clear();
            }
        }
        rows.reset();
        out.write(text);
        out.flush();
        result.files.push_back(file);
    }
    for (const auto& out : outputs)
        out->close();
    return result;
}

// ---------------------------------------------------------------------- load

QString LoadProblem::text() const
{
    return QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(reason);
}

QString LoadResult::summary() const
{
    QStringList lines;
    for (const File& f : files) {
        QString line = QStringLiteral("%1: %2").arg(f.file, plural(f.rows, "row", "rows"));
        if (loaded())
            line += QStringLiteral(" (%1 new, %2 replacing stored rows)").arg(f.added).arg(f.replaced);
        lines << line;
    }
    for (const QString& name : ignored)
        lines << QStringLiteral("%1: not read (its name is not a table's)").arg(name);
    if (loaded() && awardRecordsAdded > 0)
        lines << QStringLiteral("%1 empty award %2 made for employees that had none")
                     .arg(awardRecordsAdded)
                     .arg(awardRecordsAdded == 1 ? QStringLiteral("record") : QStringLiteral("records"));
    if (!rejected.empty())
        lines << QStringLiteral("nothing was loaded: %1 %2 rejected")
                     .arg(rejected.size())
                     .arg(rejected.size() == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
    else if (checkOnly)
        lines << QStringLiteral("every row can be loaded; nothing was loaded (check only)");
    else
        lines << QStringLiteral("loaded in one transaction; the data before is in %1").arg(backup);
    return lines.join(u'\n');
}

namespace {

// One file of the folder that holds a table.
struct TableFile {
    const TableDef* table = nullptr;
    QString path;
    QString name;        // file name, for the messages
    QByteArray bytes;    // the whole file
    std::vector<int> fieldOf;  // the table's field index of each column of the file
    int keyColumn = -1;
    bool usable = false;  // the header was read
    int rows = 0;
};

// The whole file. Files are small beside the memory of any machine this runs
// on (a CSV row of an employee is a few hundred bytes); one larger than
// kLargest is refused rather than read.
QByteArray readWholeFile(const QString& path)
{
    constexpr qint64 kLargest = qint64(1) << 30;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throwFileError(errno, path);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    QByteArray bytes;
    char block[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwFileError(errno, path);
        }
        if (n == 0)
            break;
        if (bytes.size() + n > kLargest)
            fail(QStringLiteral("%1 is larger than 1 GB; split it or load it in parts").arg(path));
        bytes.append(block, n);
    }
    return bytes;
}

// Reads the header row into the file's columns; the reason it cannot be used, or empty.
QString readHeader(TableFile& f, const csv::Record& header)
{
    if (!header.error.isEmpty())
        return header.error;
    const TableDef& t = *f.table;
    QStringList problems;
    for (size_t i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed();
        const int field = t.fieldIndex(name);
        if (name.isEmpty())
            problems << QStringLiteral("column %1 has no name").arg(i + 1);
        else if (field < 0)
            problems << QStringLiteral("'%1' is no field of table %2").arg(name, t.name);
        else if (std::find(f.fieldOf.begin(), f.fieldOf.end(), field) != f.fieldOf.end())
            problems << QStringLiteral("field %1 is named twice").arg(t.fields[size_t(field)].name);
        f.fieldOf.push_back(field);
        if (!t.key.isEmpty() && field >= 0 && t.fields[size_t(field)].name == t.key)
            f.keyColumn = int(i);
    }
    if (!t.key.isEmpty() && f.keyColumn < 0)
        problems << QStringLiteral("the header has no %1 column (the key of table %2)").arg(t.key, t.name);
    // A spreadsheet set to another list separator writes one long column.
    if (header.fields.size() == 1)
        for (const char16_t separator : {u';', u'\t', u'|'})
            if (header.fields[0].contains(QChar(separator))) {
                problems << QStringLiteral("the fields are separated by '%1' instead of commas")
                                .arg(separator == u'\t' ? QStringLiteral("tab") : QString(QChar(separator)));
                break;
            }
    if (problems.isEmpty())
        f.usable = true;
    return problems.join(QStringLiteral("; "));
}

std::optional<QString> isoDate(const QString& text)
{
    if (const auto d = fromIsoDate(text))
        return toIsoDate(*d);
    if (text.count(u'/') == 2)
        if (const auto d = tryReadAppDate(text))
            return toIsoDate(*d);
    return std::nullopt;
}

// The values of one row as they are stored, in the file's column order; the
// reasons a value cannot be stored go into `reasons`.
void convertRow(const TableFile& f, const csv::Record& r, QVariantList& values, QStringList& reasons)
{
    values.clear();
    if (!r.error.isEmpty()) {
        reasons << r.error;
        return;
    }
    if (r.fields.size() != f.fieldOf.size()) {
        reasons << QStringLiteral("the row has %1 where the header has %2")
                       .arg(plural(qsizetype(r.fields.size()), "field", "fields"))
                       .arg(f.fieldOf.size());
        return;
    }
    for (size_t i = 0; i < r.fields.size(); ++i) {
        const FieldDef& field = f.table->fields[size_t(f.fieldOf[i])];
        const QString& text = r.fields[i];
        switch (field.type) {
        case FieldType::Text:
        case FieldType::Memo:
            // Blank is null; any other text is kept as it is, spaces included.
            values << (text.isEmpty() ? QVariant() : QVariant(text));
            break;
        case FieldType::Date: {
            const QString trimmed = text.trimmed();
            if (trimmed.isEmpty()) {
                values << QVariant();
            } else if (const auto iso = isoDate(trimmed)) {
                values << *iso;
            } else {
                reasons << QStringLiteral("%1 '%2' is not a date (2001-05-14 or 05/14/2001)").arg(field.name, text);
                values << QVariant();
            }
            break;
        }
        case FieldType::Integer:
        case FieldType::AutoInc: {
            const QString trimmed = text.trimmed();
            if (trimmed.isEmpty()) {
                values << QVariant();
            } else if (const auto n = tryReadInteger(trimmed)) {
                if (field.type == FieldType::AutoInc && *n < 1)
                    reasons << QStringLiteral("%1 %2 is not a number the address book uses (1 or more)")
                                   .arg(field.name)
                                   .arg(*n);
                values << QVariant(qlonglong(*n));
            } else {
                reasons << QStringLiteral("%1 '%2' is not a whole number").arg(field.name, text);
                values << QVariant();
            }
            break;
        }
        }
    }
    if (f.keyColumn >= 0 && values[f.keyColumn].isNull() && reasons.isEmpty())
        reasons << QStringLiteral("no %1 (the key may not be blank)").arg(f.table->key);
}

// The files of the folder that hold tables, with their bytes; the other CSV
// files are named in `ignored`.
std::vector<TableFile> findTableFiles(const QString& folder, QStringList& ignored)
{
    const QFileInfo info(folder);
    if (!info.exists())
        fail(QStringLiteral("The folder %1 does not exist").arg(folder));
    if (!info.isDir())
        fail(QStringLiteral("%1 is not a folder").arg(folder));
    const QDir dir(folder);
    if (!dir.isReadable())
        fail(QStringLiteral("The folder %1 cannot be read").arg(folder));
    std::vector<TableFile> files;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name)) {
        if (entry.suffix().compare(u"csv", Qt::CaseInsensitive) != 0)
            continue;
        const TableDef* t = schema::findTable(entry.completeBaseName());
        if (!t) {
            ignored << entry.fileName();
            continue;
        }
        for (const TableFile& other : files)
            if (other.table == t)
                fail(QStringLiteral("Both %1 and %2 in %3 hold table %4; move one of them away")
                         .arg(other.name, entry.fileName(), folder, t->name));
        TableFile f;
        f.table = t;
        f.path = entry.absoluteFilePath();
        f.name = entry.fileName();
        files.push_back(std::move(f));
    }
    if (files.empty()) {
        QStringList names;
        for (const TableDef& t : schema::tables())
            names << t.name + QStringLiteral(".csv");
        fail(QStringLiteral("%1 holds no table file (%2)").arg(folder, names.join(QStringLiteral(", "))));
    }
    // In the order of the schema, whatever the order of the folder.
    std::vector<TableFile> ordered;
    for (const TableDef& t : schema::tables())
        for (TableFile& f : files)
            if (f.table == &t)
                ordered.push_back(std::move(f));
    for (TableFile& f : ordered)
        f.bytes = readWholeFile(f.path);
    return ordered;
}

// Checks every row of a file, as loading would read it.
void checkFile(TableFile& f, std::vector<LoadProblem>& rejected)
{
    csv::Reader reader(f.bytes);
    csv::Record record;
    if (!reader.next(record)) {
        rejected.push_back({f.name, 1, QStringLiteral("the file is empty; it needs at least the header row")});
        return;
    }
    if (const QString why = readHeader(f, record); !why.isEmpty()) {
        rejected.push_back({f.name, record.line, why});
        return;
    }
    QHash<QString, int> keys;  // key -> line of its first row
    int settingsLine = 0;
    QVariantList values;
    QStringList reasons;
    while (reader.next(record)) {
        ++f.rows;
        reasons.clear();
        convertRow(f, record, values, reasons);
        if (reasons.isEmpty() && f.keyColumn >= 0) {
            const QString key = values[f.keyColumn].toString();
            if (const auto it = keys.constFind(key); it != keys.constEnd())
                reasons << QStringLiteral("%1 '%2' is on line %3 already (a key appears once)")
                               .arg(f.table->key, key)
                               .arg(*it);
            else
                keys.insert(key, record.line);
        }
        if (reasons.isEmpty() && f.table->key.isEmpty()) {
            if (settingsLine > 0)
                reasons << QStringLiteral("a second settings record (there is one, on line %1)").arg(settingsLine);
            else
                settingsLine = record.line;
        }
        if (!reasons.isEmpty())
            rejected.push_back({f.name, record.line, reasons.join(QStringLiteral("; "))});
    }
}

int countRows(Database& db, const TableDef& t)
{
    StatementLease s = db.run(QStringLiteral("SELECT count(*) FROM %1").arg(quotedName(t.name)), {});
    return s->next() ? s->value(0).toInt() : 0;
}

// The statement that stores one row of the file.
QString storeStatement(Database& db, const TableFile& f)
{
    const TableDef& t = *f.table;
    QStringList columns, params, updates;
    for (size_t i = 0; i < f.fieldOf.size(); ++i) {
        const QString name = quotedName(t.fields[size_t(f.fieldOf[i])].name);
        columns << name;
        params << QStringLiteral("?%1").arg(i + 1);
        if (int(i) != f.keyColumn)
            updates << QStringLiteral("%1 = ?%2").arg(name).arg(i + 1);
    }
    if (t.key.isEmpty()) {
        // The one settings record: the first of the table, or a new one.
        if (countRows(db, t) == 0)
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quotedName(t.name), columns.join(u','), params.join(u','));
        return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT min(rowid) FROM %1)")
            .arg(quotedName(t.name), updates.join(u','));
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO ")
                               .arg(quotedName(t.name), columns.join(u','), params.join(u','), quotedName(t.key));
    return insert + (updates.isEmpty() ? QStringLiteral("NOTHING") : QStringLiteral("UPDATE SET ") + updates.join(u','));
}

void storeFile(Database& db, TableFile& f, LoadResult::File& done, QStringList& employeeIds)
{
    const int before = countRows(db, *f.table);
    StatementLease store = db.prepare(storeStatement(db, f));
    csv::Reader reader(f.bytes);
    csv::Record record;
    reader.next(record);  // the header
    QVariantList values;
    QStringList reasons;
    const bool employees = f.table->name == u"Employee";
    while (reader.next(record)) {
        convertRow(f, record, values, reasons);
        try {
            store->execute(values);
        } catch (const Error& e) {
            fail(QStringLiteral("%1, line %2: %3").arg(f.name).arg(record.line).arg(QString::fromUtf8(e.what())));
        }
        if (employees)
            employeeIds << values[f.keyColumn].toString();
    }
    store.reset();
    done.added = countRows(db, *f.table) - before;
    done.replaced = done.rows - done.added;
}

}  // namespace

LoadResult loadTables(Database& db, const QString& folder, bool checkOnly)
{
    LoadResult result;
    result.checkOnly = checkOnly;
    if (!checkOnly && db.isReadOnly())
        fail(QStringLiteral("The database %1 is open for reading only; nothing was loaded").arg(db.filePath()));
    std::vector<TableFile> files = findTableFiles(folder, result.ignored);
    for (TableFile& f : files) {
        checkFile(f, result.rejected);
        result.files.push_back({f.table->name, f.name, f.rows, 0, 0});
    }
    if (!result.rejected.empty() || checkOnly)
        return result;

    // The rows replace stored data: a copy first, so that the load can be undone.
    result.backup = Backups(db).take(QStringLiteral("load")).path;
    QStringList employeeIds;
    {
        Transaction transaction(db);
        for (size_t i = 0; i < files.size(); ++i)
            storeFile(db, files[i], result.files[i], employeeIds);
        // Every employee has an award record; one loaded without gets an empty one.
        if (!employeeIds.isEmpty()) {
            StatementLease award = db.prepare(QStringLiteral(
                "INSERT INTO \"EmpAward\" (EmployeeID) VALUES (?1) ON CONFLICT (EmployeeID) DO NOTHING"));
            for (const QString& id : employeeIds) {
                award->execute({id});
                result.awardRecordsAdded += award->numRowsAffected();
            }
        }
        transaction.commit();
    }
    db.allTablesChanged();
    return result;
}

}  // namespace orvanta
