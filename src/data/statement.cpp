/*
 * Wraps prepared SQLite statements. It turns SQLite result codes into messages, binds QVariant
 * values, steps through result rows and pools statements by their SQL text. StatementCache::lease
 * hands out a free pooled copy or prepares a new one, and marks its slot in use.
 * Statement::execute binds the values and runs to the first row, and Statement::next hands that
 * row out before stepping further. When a lease ends it calls finish, which resets the statement
 * and frees the slot for the next lease of the same text. Column names and date flags are worked
 * out on the first columns() call and kept with the statement.
 */
#include "data/statement.h"

#include "common/error.h"
#include "data/convert.h"
#include "data/schema.h"

#include <QByteArray>
#include <QDate>
#include <cerrno>
#include <sqlite3.h>
#include <utility>

namespace orvanta {

// ---------------------------------------------------------------- failures

std::string engineFailure(sqlite3* db, int rc)
{
    // The engine's text comes from the connection when there is one, else from the result code
    // alone; without a connection the file is named only as "the database".
    const std::string engine = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    const std::string file = name && *name ? name : "the database";
    const int systemError = db ? sqlite3_system_errno(db) : 0;
    // Masking keeps the primary result code of an extended one, so for example SQLITE_IOERR_WRITE
    // lands in the SQLITE_IOERR case.
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return "The disk is full: " + file + " cannot grow. This change was not stored; free some space and try "
               "again.";
    case SQLITE_IOERR:
        // An I/O error whose system error is no space, quota exceeded or file too large is told to
        // the user in the same words as a full disk.
        if (systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG)
            return "The disk is full: " + file + " cannot grow. This change was not stored; free some space and "
                   "try again.";
        return "The database " + file + " could not be read or written (" + engine + "). This change was not stored.";
    case SQLITE_BUSY:
        return "The database " + file + " is locked by another program (" + engine + "). Close the other program "
               "and try again; this change was not stored.";
    case SQLITE_LOCKED:
        // A conflict inside this program's own connection: a table still
        // being read by another of its requests.
        return "The database " + file + " is in use by another request of this program (" + engine + "). Let it "
               "finish and try again; this change was not stored.";
    case SQLITE_READONLY:
        return "The database " + file + " is read-only: changes cannot be saved (" + engine + ").";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "The database " + file + " is damaged (" + engine + "). Put a backup back with File, Restore Backup.";
    // Constraint failures and rejected SQL give the engine's own text unchanged;
    // Table::throwPostError matches constraint names in that text.
    default:
        return engine;
    }
}

// ---------------------------------------------------------------- statements

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

void Statement::execute(const QVariantList& params)
{
    // Resetting first ends any earlier run and its open row, so that the bindings can be cleared
    // and the old bound texts dropped.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    texts_.clear();  // only after the bindings that pointed into them are gone
    texts_.reserve(size_t(params.size()));
    // Both row flags are cleared before binding, so a failure below leaves next() returning false.
    pendingRow_ = hasRow_ = false;
    const int expected = sqlite3_bind_parameter_count(stmt_);
    // Giving a different count of values than the statement has markers throws before anything
    // runs.
    if (expected != params.size())
        throw Error(QStringLiteral("The statement needs %1 values, %2 were given").arg(expected).arg(params.size()).toStdString());
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt_, i + 1);
        } else {
            // Every integer type and bool binds as a 64-bit integer, so true is stored as 1.
            switch (v.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(stmt_, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt_, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy, because b is a local that ends
                // with this case.
                rc = sqlite3_bind_blob(stmt_, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            // Every other type, QString included, binds as the UTF-8 of its toString() text.
            default: {
                // The UTF-8 text stays with the statement until its next run,
                // so SQLite can read it in place instead of copying it.
                texts_.push_back(v.toString().toUtf8());
                const QByteArray& utf8 = texts_.back();
                // SQLITE_STATIC is allowed here because texts_ keeps the bytes until the next
                // execute. The reserve above means texts_ never reallocates within this loop.
                rc = sqlite3_bind_text(stmt_, i + 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw Error(engineFailure(db_, rc));
    }
    // A statement without rows, such as an INSERT or UPDATE, is complete after this one step, so
    // its change count and last rowid are read right after it. A query's first row waits in
    // pendingRow_ for the first next().
    pendingRow_ = step();
    changes_ = sqlite3_changes(db_);
    lastInsertId_ = sqlite3_last_insert_rowid(db_);
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is taken from the connection before the reset, and then the exception is raised.
    const std::string message = engineFailure(db_, rc);
    sqlite3_reset(stmt_);
    throw Error(message);
}

bool Statement::next()
{
    // The row that execute already stepped to is handed out without another step.
    if (pendingRow_) {
        pendingRow_ = false;
        hasRow_ = true;
        return true;
    }
    // Once a step has found no more rows, or nothing has run, next keeps returning false instead
    // of stepping again.
    if (!hasRow_)
        return false;
    hasRow_ = step();
    return hasRow_;
}

QVariant Statement::value(int column) const
{
    // The type follows the value's storage class rather than the column's declared type. A date
    // kept as text comes back as QString, and NULL gives an invalid QVariant.
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt_, column)));
    }
    default: return QVariant();
    }
}

QByteArrayView Statement::utf8(int column) const
{
    // sqlite3_column_text gives NULL exactly for a null value ("" for an empty
    // text), which spares asking for the column's type.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text)
        return QByteArrayView();
    return QByteArrayView(text, sqlite3_column_bytes(stmt_, column));
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

int ResultColumns::indexOf(QStringView name) const
{
    // The length check skips the comparison for names that cannot match.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].size() == name.size() && names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const ResultColumns& Statement::columns()
{
    // Built once per statement, since the columns of a prepared statement stay the same from run
    // to run.
    if (!columns_) {
        auto c = std::make_unique<ResultColumns>();
        const int n = sqlite3_column_count(stmt_);
        for (int i = 0; i < n; ++i) {
            const QString base = QString::fromUtf8(sqlite3_column_name(stmt_, i));
            QString name = base;
            // For three result columns all called Name, this gives Name, Name_1 and Name_2. A
            // suffix that is already taken moves on to the next number.
            for (int k = 1; c->indexOf(name) >= 0; ++k)
                name = base + u'_' + QString::number(k);
            c->names.push_back(name);
            const char* decl = sqlite3_column_decltype(stmt_, i);
            // Only a column declared exactly as DATE, in any case, counts as a date. A computed
            // column has no declared type and is never one.
            c->isDate.push_back(decl && qstricmp(decl, "DATE") == 0);
        }
        columns_ = std::move(c);
    }
    return *columns_;
}

void Statement::finish()
{
    // Leaves the statement unbound from its last row, so that no read stays open on the database.
    sqlite3_reset(stmt_);
    pendingRow_ = hasRow_ = false;
}

// ---------------------------------------------------------------- statement cache

struct StatementLease::Slot {
    // Owns the pooled statement; inUse is true while a lease holds it.
    std::unique_ptr<Statement> stmt;
    bool inUse = false;
};

// The source is left empty, so its destructor returns nothing to the cache.
StatementLease::StatementLease(StatementLease&& other) noexcept
    : slot_(std::exchange(other.slot_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr))
{
}

StatementLease& StatementLease::operator=(StatementLease&& other) noexcept
{
    if (this != &other) {
        // The statement this lease held is returned to the pool before the other lease's statement
        // is taken over.
        reset();
        slot_ = std::exchange(other.slot_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

StatementLease::~StatementLease() { reset(); }

void StatementLease::reset()
{
    // Only a lease made by the cache has a slot; a default-constructed lease has nothing to
    // return.
    if (slot_) {
        stmt_->finish();
        slot_->inUse = false;
    }
    slot_ = nullptr;
    stmt_ = nullptr;
}

// ---------------------------------------------------------------- cache

StatementCache::StatementCache() = default;
StatementCache::~StatementCache() = default;

void StatementCache::clear()
{
    pool_.clear();
}

StatementLease StatementCache::lease(sqlite3* db, const QString& sql)
{
    // A text seen for the first time gets an empty pool here.
    auto& pool = pool_[sql];
    // The first copy not in use is lent again without preparing anything.
    for (auto& slot : pool)
        if (!slot->inUse) {
            slot->inUse = true;
            return StatementLease(slot.get(), slot->stmt.get());
        }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, &tail); rc != SQLITE_OK) {
        const std::string message = engineFailure(db, rc);
        sqlite3_finalize(raw);
        throw Error(message);
    }
    // A successful prepare that gives no statement means the text held only whitespace or
    // comments.
    if (!raw)
        throw Error("The statement is empty");
    // Text that is left after the first statement has been read, other than whitespace, is
    // refused. For example "SELECT 1; SELECT 2" throws.
    if (tail && *tail && QByteArray(tail).trimmed().size() > 0) {
        sqlite3_finalize(raw);
        throw Error("Only one statement can be run at a time");
    }
    auto slot = std::make_unique<StatementLease::Slot>();
    slot->stmt = std::make_unique<Statement>(db, raw);
    slot->inUse = true;
    // The lease points into the slot before the slot moves into the pool; the unique_ptr keeps the
    // slot's address the same.
    StatementLease lease(slot.get(), slot->stmt.get());
    pool.push_back(std::move(slot));
    return lease;
}

}  // namespace orvanta
