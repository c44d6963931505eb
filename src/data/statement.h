#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orvanta {

// The message for a failed SQLite call on `db` with result code `rc`: a
// sentence for the user where the cause is the machine's or another
// program's (a full disk, a lock held by another program, a read-only or
// damaged file, naming the database file), else the engine's own text (a
// constraint, a statement it rejects), which callers may read further.
std::string engineFailure(sqlite3* db, int rc);

// The result columns of a prepared statement, worked out once: their names
// (the second of two equal names gets "_1", the third "_2", ...) and which of
// them come straight from a date field.
struct ResultColumns {
    std::vector<QString> names;
    std::vector<bool> isDate;
    int indexOf(QStringView name) const;   // without regard to case; -1 when absent
};

// A prepared SQLite statement on the connection of the Qt SQLite driver. The
// statement cache keeps these by their SQL text and lends them out; values
// are bound and read straight through the SQLite C API, texts as UTF-8.
class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the values and runs the statement up to its first row (or to its
    // end). Throws orvanta::Error with the engine's text on failure.
    void execute(const QVariantList& params);
    bool next();                       // moves to the next row; false at the end
    QVariant value(int column) const;  // of the current row
    // The value of a column of the current row as UTF-8 text, without a copy;
    // valid until the statement moves on. Null gives a null view.
    QByteArrayView utf8(int column) const;
    int columnCount() const;
    const ResultColumns& columns();
    int numRowsAffected() const { return changes_; }
    qint64 lastInsertId() const { return lastInsertId_; }
    void finish();                     // resets, so that the statement holds no lock

private:
    bool step();

    sqlite3* db_;
    sqlite3_stmt* stmt_;
    bool pendingRow_ = false;
    bool hasRow_ = false;
    int changes_ = 0;
    qint64 lastInsertId_ = 0;
    std::unique_ptr<ResultColumns> columns_;
    std::vector<QByteArray> texts_;  // bound texts, kept until the next run
};

// A statement lent out by the statement cache; returned when the lease ends.
class StatementLease {
public:
    StatementLease() = default;
    StatementLease(StatementLease&&) noexcept;
    StatementLease& operator=(StatementLease&&) noexcept;
    ~StatementLease();

    Statement* get() const { return stmt_; }
    Statement* operator->() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }
    void reset();

private:
    friend class StatementCache;
    struct Slot;
    StatementLease(Slot* slot, Statement* s) : slot_(slot), stmt_(s) {}
    Slot* slot_ = nullptr;
    Statement* stmt_ = nullptr;
};

// Prepared statements kept by their SQL text and lent out one lease at a
// time: a statement in use by one caller is never handed to another, so a
// second lease of the same text while the first is open prepares a second
// copy. Statements are finalized when the cache is cleared or ends.
class StatementCache {
public:
    StatementCache();
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // A statement for `sql` on the connection `db`, prepared on first use.
    // Throws orvanta::Error with the engine's text when it does not prepare,
    // or when the text holds more than one statement.
    StatementLease lease(sqlite3* db, const QString& sql);
    void clear();

private:
    std::unordered_map<QString, std::vector<std::unique_ptr<StatementLease::Slot>>> pool_;
};

}  // namespace orvanta
