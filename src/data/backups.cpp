#include "data/backups.h"

#include "common/error.h"
#include "data/database.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <sqlite3.h>

namespace orvanta {

namespace {

constexpr auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr auto kFolderOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// awards-YYYYMMDD-HHMMSS[-N]-request.sqlite3
const QRegularExpression& namePattern()
{
    static const QRegularExpression re(
        QStringLiteral("^awards-(\\d{8}-\\d{6})(?:-(\\d+))?-([A-Za-z0-9-]+)\\.sqlite3$"));
    return re;
}

[[noreturn]] void fail(const QString& text)
{
    throw Error(text.toStdString());
}

// An SQLite connection of its own to a copy, closed when it ends.
class Connection {
public:
    Connection(const QString& path, int flags)
    {
        const QByteArray name = QFile::encodeName(path);
        rc_ = sqlite3_open_v2(name.constData(), &db_, flags, nullptr);
    }
    // A copy only read: opened as a file no one changes, so that reading it
    // makes no log files beside it.
    static int readOnly() { return SQLITE_OPEN_READONLY | SQLITE_OPEN_URI; }
    static QString uriOf(const QString& path)
    {
        return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) + QStringLiteral("?immutable=1");
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3* get() const { return db_; }
    QString error() const { return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory"); }

private:
    sqlite3* db_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

// Copies every page of `from` into `to` in one step; the engine's message on failure.
QString copyPages(sqlite3* to, sqlite3* from)
{
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        return QString::fromUtf8(sqlite3_errmsg(to));
    const int step = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (step != SQLITE_DONE)
        return QString::fromUtf8(sqlite3_errstr(step)) + QStringLiteral(" (") + QString::fromUtf8(sqlite3_errmsg(to))
               + u')';
    return QString();
}

// Whether a copy holds every table of this program, in a version it reads.
QString checkCopy(sqlite3* db)
{
    for (const TableDef& t : schema::tables()) {
        sqlite3_stmt* s = nullptr;
        const char* sql = "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE";
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(db));
        const QByteArray name = t.name.toUtf8();
        sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        const bool found = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) > 0;
        const QString why = found ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(s);
        if (!found)
            return QStringLiteral("it has no table %1").arg(t.fileName());
    }
    sqlite3_stmt* s = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (version > schema::kVersion)
        return QStringLiteral("it was written by a newer version of the program");
    return QString();
}

}  // namespace

Backups::Backups(Database& db) : db_(db) {}

QString Backups::folder() const
{
    return QDir(db_.directory()).filePath(QStringLiteral("backups"));
}

BackupInfo Backups::take(const QString& request)
{
    return takeCopy(request, QString());
}

BackupInfo Backups::takeCopy(const QString& request, const QString& keep)
{
    if (!db_.isOpen())
        fail(QStringLiteral("The database is not open"));
    if (db_.inTransaction())
        fail(QStringLiteral("A backup cannot be taken in the middle of a change"));
    const QString dir = folder();
    if (!QDir().mkpath(dir))
        fail(QStringLiteral("Cannot make the backup folder %1").arg(dir));
    QFile::setPermissions(dir, kFolderOwnerOnly);

    // The name holds the time in UTC, so that names keep their order when
    // the clocks go back an hour (or are set back).
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A second copy in the same second is numbered after the highest number
    // of that second, so that names keep their order after older ones go.
    int number = 0;
    for (const BackupInfo& b : list()) {
        const auto m = namePattern().match(b.name);
        if (m.captured(1) == stamp)
            number = std::max(number, m.captured(2).isEmpty() ? 1 : m.captured(2).toInt());
    }
    const QString name = number == 0 ? QStringLiteral("awards-%1-%2.sqlite3").arg(stamp, request)
                                     : QStringLiteral("awards-%1-%2-%3.sqlite3").arg(stamp).arg(number + 1).arg(request);
    const QString path = QDir(dir).filePath(name);
    const QString part = path + QStringLiteral(".part");

    // Written under a name of its own and renamed when complete, so a copy
    // that is listed is always whole.
    QFile::remove(part);
    {
        QFile create(part);
        if (!create.open(QIODevice::WriteOnly))
            fail(QStringLiteral("Cannot write the backup %1: %2").arg(part, create.errorString()));
        create.setPermissions(kOwnerOnly);
    }
    QString why;
    {
        Connection copy(part, SQLITE_OPEN_READWRITE);
        why = copy.ok() ? copyPages(copy.get(), db_.handle()) : copy.error();
        // The pages carry the database's write-ahead log mode; a copy is one
        // file on its own, read without log files.
        if (why.isEmpty() && sqlite3_exec(copy.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
            why = copy.error();
    }
    if (!why.isEmpty()) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        fail(QStringLiteral("Cannot write the backup %1: %2. Nothing was changed.").arg(path, why));
    }
    for (const char* side : {"-journal", "-wal", "-shm"})
        QFile::remove(part + QLatin1String(side));
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        fail(QStringLiteral("Cannot write the backup %1. Nothing was changed.").arg(path));
    }
    prune(keep);

    BackupInfo info;
    info.name = name;
    info.path = path;
    info.taken = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()), Qt::UTC)
                     .toLocalTime();
    info.request = request;
    info.bytes = QFileInfo(path).size();
    return info;
}

std::vector<BackupInfo> Backups::list() const
{
    std::vector<BackupInfo> out;
    const QDir dir(folder());
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("awards-*.sqlite3")}, QDir::Files)) {
        const auto m = namePattern().match(f.fileName());
        if (!m.hasMatch())
            continue;
        BackupInfo b;
        b.name = f.fileName();
        b.path = f.absoluteFilePath();
        QDateTime utc = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
        utc.setTimeSpec(Qt::UTC);
        b.taken = utc.toLocalTime();
        b.request = m.captured(3);
        b.bytes = f.size();
        out.push_back(b);
    }
    // Newest first: by the time in the name, then by the number of a second
    // copy of the same second.
    auto order = [](const BackupInfo& b) {
        const auto m = namePattern().match(b.name);
        return std::pair(m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt());
    };
    std::sort(out.begin(), out.end(), [&](const BackupInfo& a, const BackupInfo& b) { return order(a) > order(b); });
    return out;
}

void Backups::prune(const QString& keep)
{
    const std::vector<BackupInfo> all = list();
    for (size_t i = kKept; i < all.size(); ++i)
        if (all[i].name != keep)
            for (const char* side : {"", "-journal", "-wal", "-shm"})
                QFile::remove(all[i].path + QLatin1String(side));
}

BackupInfo Backups::restore(const QString& name)
{
    if (!db_.isOpen())
        fail(QStringLiteral("The database is not open"));
    const std::vector<BackupInfo> all = list();
    const auto it = std::find_if(all.begin(), all.end(), [&](const BackupInfo& b) { return b.name == name; });
    if (it == all.end())
        fail(QStringLiteral("There is no backup %1 in %2").arg(name, folder()));
    const QString path = it->path;
    {
        Connection copy(Connection::uriOf(path), Connection::readOnly());
        const QString why = copy.ok() ? checkCopy(copy.get()) : copy.error();
        if (!why.isEmpty())
            fail(QStringLiteral("Cannot restore %1: %2. Nothing was changed.").arg(path, why));
    }
    // The copy being restored is kept even when it is the oldest of them.
    const BackupInfo before = takeCopy(QStringLiteral("before-restore"), name);
    {
        Connection copy(Connection::uriOf(path), Connection::readOnly());
        const QString why = copy.ok() ? copyPages(db_.handle(), copy.get()) : copy.error();
        if (!why.isEmpty())
            fail(QStringLiteral("Cannot restore %1: %2. The data is as it was; a backup of it is %3.")
                     .arg(path, why, before.name));
    }
    // A copy taken by an earlier version of the program gets the fields
    // added since, as the database itself would at its next open.
    try {
        db_.migrateSchema();
    } catch (const Error& e) {
        db_.allTablesChanged();
        fail(QStringLiteral("%1 was put back, but it could not be brought up to this version of the program (%2). "
                            "The data it replaced is in the backup %3.")
                 .arg(name, QString::fromUtf8(e.what()), before.name));
    }
    db_.allTablesChanged();
    return before;
}

}  // namespace orvanta
