#pragma once

#include "data/aliasregistry.h"
#include "data/localsql.h"
#include "data/statement.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace orvanta {

class Table;

// The connection to the award database: the SQLite file awards.sqlite3 in one
// directory, created with every table when it is new. Statements in the
// program's own dialect are translated (localsql.h), prepared once per shape
// and cached. Tables opened on the database are told when a statement changes
// their table.
class Database : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFileName = "awards.sqlite3";

    struct Options {
        int busyTimeoutMs = 5000;
        bool createIfMissing = true;
        // Open for reading only. A database whose file or folder cannot be
        // written is opened so whatever this says.
        bool readOnly = false;
    };

    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    // Whether the SQLite engine can be loaded at all.
    static bool probeEngine(QString* version = nullptr);

    // Opens (and when new, creates) the database in a directory. Throws
    // orvanta::Error with a sentence for the user when the directory is
    // missing or not writable, the file is not a database, the database is
    // locked by another program, or its tables are missing. Nothing on disk
    // is changed by a failed open.
    void open(const QString& directory);
    void open(const QString& directory, const Options& options);
    void close();
    bool isOpen() const { return open_; }
    // Open for reading only: every change fails with "changes cannot be saved".
    bool isReadOnly() const { return readOnly_; }
    QString filePath() const { return filePath_; }
    QString directory() const { return directory_; }

    // The password hook of a protected database: asked once when the file
    // cannot be read; answers whether to try the open again.
    std::function<bool()> passwordCallback;

    // Runs one statement of the program's dialect that returns no rows and
    // reports the number of rows it changed.
    int execute(const QString& statement);

    // Runs a statement already in SQLite's own SQL, with bound values.
    int executeNative(const QString& sql, const QVariantList& params = {});

    // A prepared statement for SQLite SQL, from the cache; values bound, executed.
    StatementLease run(const QString& sql, const QVariantList& params);
    StatementLease prepare(const QString& sql);

    // Transactions nest: only the outermost begin and commit reach SQLite.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return transactionDepth_ > 0; }

    // Tables observe the database for changes made by statements.
    void attach(Table* table);
    void detach(Table* table);
    void tableChanged(const QString& tableName, const Table* source);
    void allTablesChanged();

    QSqlDatabase& connection() { return db_; }
    sqlite3* handle() const { return handle_; }

    // The message of a failed SQLite call, as the engine words it.
    static QString engineText(const class QSqlError& error);

    // Brings the tables of an earlier version of the program up to this
    // one (the fields added since); a database of this version is left as
    // it is. Runs at open, and after a backup of an earlier version is put back.
    void migrateSchema();

private:
    void configure(const Options& options, bool isNew);
    void createSchema();
    int schemaVersion();
    void checkSchema();

    QString connectionName_;
    QSqlDatabase db_;
    sqlite3* handle_ = nullptr;
    bool open_ = false;
    bool readOnly_ = false;
    QString filePath_;
    QString directory_;
    int transactionDepth_ = 0;
    bool rollbackOnly_ = false;

    std::vector<Table*> tables_;
    StatementCache cache_;
};

// RAII transaction: commits when commit() is called, rolls back otherwise.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.beginTransaction(); }
    ~Transaction()
    {
        if (active_)
            try { db_.rollback(); } catch (...) {}
    }
    void commit()
    {
        active_ = false;
        db_.commit();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& db_;
    bool active_ = true;
};

}  // namespace orvanta
