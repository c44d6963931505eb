#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

namespace orvanta {

class Database;

// One copy of the database in the backups folder beside it.
struct BackupInfo {
    QString name;       // file name: awards-20261212-140355-period-delete.sqlite3 (UTC)
    QString path;       // absolute path
    QDateTime taken;    // local time, from the name
    QString request;    // what it was taken before: "period-delete", "award-import", ...
    qint64 bytes = 0;
};

// The way back from a request that deletes or overwrites stored data: before
// such a request runs, the database is copied with SQLite's online backup
// (page by page, a consistent snapshot even while another reader works) into
// the folder "backups" beside it; the newest kKept copies are kept. A copy
// can be put back in place of the current data, after the current data has
// itself been copied, so a restore can be undone too. Copies and their
// folder are readable by their owner only: they hold the same personal data
// as the database.
class Backups {
public:
    static constexpr int kKept = 20;

    explicit Backups(Database& db);

    QString folder() const;

    // Copies the database as it is now. `request` names what follows, in
    // letters, digits and dashes. Throws orvanta::Error, with nothing left
    // behind, when the copy cannot be written (a full disk, a read-only
    // folder); the request should then not run. Not inside a transaction.
    BackupInfo take(const QString& request);

    // The copies, newest first.
    std::vector<BackupInfo> list() const;

    // Puts the copy named `name` (as list() gives it) back as the database's
    // data, after taking a copy of the current data ("before-restore"),
    // which it returns. Open datasets read their rows again. Throws
    // orvanta::Error when there is no such copy or it is not a database of
    // this program; the current data is then unchanged.
    BackupInfo restore(const QString& name);

private:
    BackupInfo takeCopy(const QString& request, const QString& keep);
    void prune(const QString& keep);  // the newest kKept copies stay, and `keep`

    Database& db_;
};

}  // namespace orvanta
