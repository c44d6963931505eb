#include "data/database.h"

#include "common/error.h"
#include "data/schema.h"
#include "data/table.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>
#include <algorithm>
#include <sqlite3.h>
#include <unistd.h>

namespace orvanta {

namespace {
std::string toStd(const QString& s) { return s.toStdString(); }

// Whether the file system lets this program write the file or folder.
bool writable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// The database holds personal data (names, addresses, SSNs): readable by
// its owner only, and its log files, which SQLite makes with the database's
// permissions, with it.
void restrictToOwner(const QString& file)
{
    for (const QString& f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
        if (QFileInfo::exists(f))
            QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
}
}  // namespace

// ---------------------------------------------------------------- database

Database::Database(QObject* parent) : QObject(parent)
{
    static QAtomicInt counter;
    connectionName_ = QStringLiteral("orvanta-%1").arg(counter.fetchAndAddRelaxed(1));
}

Database::~Database()
{
    close();
}

bool Database::probeEngine(QString* version)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return false;
    bool ok = false;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("orvanta-probe"));
        probe.setDatabaseName(QStringLiteral(":memory:"));
        if (probe.open()) {
            QSqlQuery q(probe);
            if (q.exec(QStringLiteral("select sqlite_version()")) && q.next()) {
                ok = true;
                if (version)
                    *version = q.value(0).toString();
            }
        }
        probe.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("orvanta-probe"));
    return ok;
}

QString Database::engineText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("unknown database error");
    return text;
}

void Database::open(const QString& directory)
{
    open(directory, Options());
}

void Database::open(const QString& directory, const Options& options)
{
    close();
    const QFileInfo dirInfo(directory);
    const QString dir = dirInfo.absoluteFilePath();
    if (!dirInfo.exists())
        throw Error(toStd(QStringLiteral("The database directory %1 does not exist.").arg(dir)));
    if (!dirInfo.isDir())
        throw Error(toStd(QStringLiteral("%1 is not a directory: the database needs a directory.").arg(dir)));
    const QString file = QDir(dir).filePath(QString::fromLatin1(kFileName));
    const QFileInfo fileInfo(file);
    const bool isNew = !fileInfo.exists();
    if (isNew && !options.createIfMissing)
        throw Error(toStd(QStringLiteral("There is no database in %1.").arg(dir)));
    if (!isNew && !fileInfo.isFile())
        throw Error(toStd(QStringLiteral("%1 is not a database file.").arg(file)));
    if (isNew) {
        // Ask the file system rather than the permission bits, which say
        // nothing for the superuser or for read-only mounts.
        QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".orvanta-probe-XXXXXX")));
        if (!probe.open())
            throw Error(toStd(QStringLiteral("Cannot create the database in %1: the directory is not writable (%2).")
                                  .arg(dir, probe.errorString())));
    }
    // A database that cannot be written (a read-only file, folder or disk) is
    // still opened, for reading: the data can be looked at and printed.
    const bool readOnly = !isNew && (options.readOnly || !writable(file) || !writable(dir));

    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    // A database in the write-ahead log mode is read through its shared
    // memory file beside it; in a folder where that file cannot be made
    // (and is not there), the database is read as a file no one changes.
    const bool immutable = readOnly && !writable(dir) && !QFileInfo::exists(file + QStringLiteral("-shm"));
    db_.setDatabaseName(immutable ? QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(file, "/"))
                                        + QStringLiteral("?immutable=1")
                                  : file);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs)
                          + (readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString())
                          + (immutable ? QStringLiteral(";QSQLITE_OPEN_URI") : QString()));

    // Whatever fails from here on leaves the disk as it was: a file this call
    // created is removed again, an existing one has not been written to.
    auto fail = [&](const QString& message) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        if (isNew) {
            QFile::remove(file);
            QFile::remove(file + QStringLiteral("-wal"));
            QFile::remove(file + QStringLiteral("-shm"));
            QFile::remove(file + QStringLiteral("-journal"));
        }
        throw Error(toStd(message));
    };

    if (!db_.open()) {
        const QString why = engineText(db_.lastError());
        if (isNew)
            fail(QStringLiteral("Cannot create the database %1: %2.").arg(file, why));
        fail(QStringLiteral("Cannot open the database %1: %2.").arg(file, why));
    }

    // Read before anything is written: a file that is not a database, is
    // encrypted, or is locked by another program stops the open here.
    for (int attempt = 0;; ++attempt) {
        QSqlQuery q(db_);
        if (q.exec(QStringLiteral("PRAGMA schema_version")) && q.next())
            break;
        const QString why = engineText(q.lastError());
        const bool notADatabase = why.contains(QStringLiteral("not a database"), Qt::CaseInsensitive)
                                  || why.contains(QStringLiteral("encrypted"), Qt::CaseInsensitive);
        if (notADatabase && attempt == 0 && passwordCallback && passwordCallback())
            continue;
        if (notADatabase)
            fail(QStringLiteral("Cannot open the database %1: the file is not an Orvanta database, "
                                "or it is encrypted or damaged (%2).")
                     .arg(file, why));
        if (why.contains(QStringLiteral("locked"), Qt::CaseInsensitive)
            || why.contains(QStringLiteral("busy"), Qt::CaseInsensitive))
            fail(QStringLiteral("Cannot open the database %1: it is locked by another program (%2). "
                                "Close the other program and try again.")
                     .arg(file, why));
        fail(QStringLiteral("Cannot open the database %1: %2.").arg(file, why));
    }

    // Check first, then configure: a file that is not this program's
    // database is refused before anything is written to it (the switch to
    // the write-ahead log writes).
    try {
        if (!isNew)
            checkSchema();
        if (readOnly) {
            if (schemaVersion() < schema::kVersion)
                throw Error(toStd(QStringLiteral("The database %1 is read-only and was written by an earlier version "
                                                 "of the program, which this one would have to bring up to date. "
                                                 "Make it writable, or open a copy.")
                                      .arg(file)));
        } else {
            configure(options, isNew);
            if (isNew) {
                createSchema();
                restrictToOwner(file);
            }
            migrateSchema();
        }
    } catch (const Error& e) {
        fail(QString::fromStdString(e.what()));
    }
    const QVariant h = db_.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        fail(QStringLiteral("Cannot open the database %1: the SQLite driver gives no connection handle.").arg(file));
    handle_ = *static_cast<sqlite3* const*>(h.constData());
    open_ = true;
    readOnly_ = readOnly;
    filePath_ = file;
    directory_ = dir;
}

int Database::schemaVersion()
{
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        throw Error(toStd(QStringLiteral("Cannot read the database version: %1").arg(engineText(q.lastError()))));
    return q.value(0).toInt();
}

void Database::configure(const Options& options, bool isNew)
{
    auto pragma = [&](const QString& sql) {
        QSqlQuery q(db_);
        if (!q.exec(sql)) {
            const QString why = engineText(q.lastError());
            if (why.contains(QStringLiteral("locked"), Qt::CaseInsensitive))
                throw Error(toStd(QStringLiteral("Cannot open the database %1: it is locked by another program (%2). "
                                                 "Close the other program and try again.")
                                      .arg(db_.databaseName(), why)));
            if (why.contains(QStringLiteral("readonly"), Qt::CaseInsensitive)
                || why.contains(QStringLiteral("read-only"), Qt::CaseInsensitive)
                || why.contains(QStringLiteral("unable to open"), Qt::CaseInsensitive))
                throw Error(toStd(QStringLiteral("Cannot open the database %1 for writing: the file or its directory "
                                                 "is not writable (%2).")
                                      .arg(db_.databaseName(), why)));
            throw Error(toStd(QStringLiteral("Cannot open the database %1: %2.").arg(db_.databaseName(), why)));
        }
        while (q.next()) {
        }
    };
    Q_UNUSED(options);
    Q_UNUSED(isNew);
    pragma(QStringLiteral("PRAGMA journal_mode=WAL"));
    pragma(QStringLiteral("PRAGMA synchronous=NORMAL"));
    pragma(QStringLiteral("PRAGMA foreign_keys=OFF"));
    // The imports commit every few thousand records; copying the log back into
    // the database after every 1,000 pages (SQLite's default) would cost them a
    // good part of their time. The log is trimmed back to 64 MB after that.
    pragma(QStringLiteral("PRAGMA wal_autocheckpoint=10000"));
    pragma(QStringLiteral("PRAGMA journal_size_limit=67108864"));
}

void Database::createSchema()
{
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw Error(toStd(QStringLiteral("Cannot create the tables: %1").arg(engineText(q.lastError()))));
    for (const QString& sql : schema::createStatements()) {
        if (!q.exec(sql)) {
            const QString why = engineText(q.lastError());
            q.exec(QStringLiteral("ROLLBACK"));
            throw Error(toStd(QStringLiteral("Cannot create the tables: %1").arg(why)));
        }
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version=%1").arg(schema::kVersion)) || !q.exec(QStringLiteral("COMMIT"))) {
        const QString why = engineText(q.lastError());
        q.exec(QStringLiteral("ROLLBACK"));
        throw Error(toStd(QStringLiteral("Cannot create the tables: %1").arg(why)));
    }
}

void Database::checkSchema()
{
    QSqlQuery q(db_);
    for (const TableDef& t : schema::tables()) {
        q.prepare(QStringLiteral("select count(*) from sqlite_master where type='table' and name = ? collate nocase"));
        q.addBindValue(t.name);
        if (!q.exec() || !q.next())
            throw Error(toStd(QStringLiteral("Cannot read the tables: %1").arg(engineText(q.lastError()))));
        if (q.value(0).toInt() == 0)
            throw Error(toStd(QStringLiteral("The database has no table %1.").arg(t.fileName())));
    }
}

void Database::migrateSchema()
{
    // A database of an earlier version gets the fields added since, in one
    // transaction, and then carries this version's number. A database of a
    // later version is left as it is: its extra fields are not this build's.
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        throw Error(toStd(QStringLiteral("Cannot read the database version: %1").arg(engineText(q.lastError()))));
    const int version = q.value(0).toInt();
    q.finish();
    if (version >= schema::kVersion)
        return;
    auto failed = [&](const QString& why) {
        q.exec(QStringLiteral("ROLLBACK"));
        throw Error(toStd(QStringLiteral("Cannot bring the database %1 up to this version of the program: %2")
                              .arg(db_.databaseName(), why)));
    };
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        failed(engineText(q.lastError()));
    for (const TableDef& t : schema::tables()) {
        QStringList present;
        if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t.name)))
            failed(engineText(q.lastError()));
        while (q.next())
            present << q.value(1).toString().toLower();
        for (const FieldDef& f : t.fields)
            if (!present.contains(f.name.toLower()) && !q.exec(schema::addColumnStatement(t, f)))
                failed(engineText(q.lastError()));
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version=%1").arg(schema::kVersion)) || !q.exec(QStringLiteral("COMMIT")))
        failed(engineText(q.lastError()));
}

void Database::close()
{
    if (!db_.isValid())
        return;
    cache_.clear();  // finalizes every prepared statement before the connection closes
    handle_ = nullptr;
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
    open_ = false;
    transactionDepth_ = 0;
}

StatementLease Database::prepare(const QString& sql)
{
    if (!open_)
        throw Error("The database is not open");
    return cache_.lease(handle_, sql);
}

StatementLease Database::run(const QString& sql, const QVariantList& params)
{
    StatementLease lease = prepare(sql);
    lease->execute(params);
    return lease;
}

int Database::executeNative(const QString& sql, const QVariantList& params)
{
    StatementLease lease = run(sql, params);
    return lease->numRowsAffected();
}

int Database::execute(const QString& statement)
{
    const TranslatedSql t = translateLocalSql(statement);
    StatementLease lease = run(t.sql, t.params);
    const int changed = t.kind == TranslatedSql::Kind::Select ? 0 : lease->numRowsAffected();
    lease.reset();
    if (!t.targetTable.isEmpty())
        tableChanged(t.targetTable, nullptr);
    return changed;
}

void Database::beginTransaction()
{
    if (transactionDepth_ == 0) {
        executeNative(QStringLiteral("BEGIN IMMEDIATE"));
        rollbackOnly_ = false;
    }
    ++transactionDepth_;
}

void Database::commit()
{
    if (transactionDepth_ == 0)
        return;
    if (--transactionDepth_ > 0)
        return;
    if (rollbackOnly_) {
        executeNative(QStringLiteral("ROLLBACK"));
        allTablesChanged();
        throw Error("The changes were undone because a part of them failed");
    }
    try {
        executeNative(QStringLiteral("COMMIT"));
    } catch (...) {
        // A failed COMMIT (a full disk, say) leaves the transaction open;
        // undo it so that the database stays as it was before.
        sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
        allTablesChanged();
        throw;
    }
}

void Database::rollback()
{
    if (transactionDepth_ == 0)
        return;
    if (--transactionDepth_ > 0) {
        rollbackOnly_ = true;
        return;
    }
    sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    allTablesChanged();
}

void Database::allTablesChanged()
{
    for (Table* t : tables_)
        t->markStale();
}

void Database::attach(Table* table)
{
    tables_.push_back(table);
}

void Database::detach(Table* table)
{
    tables_.erase(std::remove(tables_.begin(), tables_.end(), table), tables_.end());
}

void Database::tableChanged(const QString& tableName, const Table* source)
{
    for (Table* t : tables_)
        if (t != source && t->tableName().compare(tableName, Qt::CaseInsensitive) == 0)
            t->markStale();
}

}  // namespace orvanta
