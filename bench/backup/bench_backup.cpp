// bench_backup: the copy of the database taken before every delete and
// import, for 100,000 employees with their award records, against a plain
// copy of the database file's bytes in the same run (what "cp" would do with
// the program closed). Goal: the backup under a second, and at most five
// times the plain copy.

#include "bench/support/benchutil.h"
#include "bench/support/sqlitecheck.h"
#include "common/error.h"
#include "data/backups.h"
#include "data/database.h"
#include "data/datamodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <string>

using namespace orvanta;
using namespace orvanta::bench;

namespace {

// Not const, so a first argument can replace it; main reads it with atoi, so a non-numeric
// argument gives 0 and no employee rows.
int kEmployees = 100000;
constexpr int kRuns = 5;


// Fills Employee and EmpAward in one transaction with a single prepared insert reused for every
// row, so the file has its full size before any timing starts.
void populate(Database& db)
{
    sqlite3* h = db.handle();
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(h, "INSERT INTO Employee (EmployeeID, Name, SSN, Sex, AnvDate, LocationCode, CampusMail, "
                                "Supervisor, SupervisorMail, EmpStreet, EmpCity, EmpZip) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &s, nullptr), h);
    // SQLITE_TRANSIENT makes SQLite copy each value; this is needed because the strings passed in
    // are temporaries that die at the end of each bind call.
    auto bind = [&](int i, const std::string& v) { sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_TRANSIENT); };
    for (int i = 0; i < kEmployees; ++i) {
        char date[11];
        // For i = 61: year 1950+61%60 = 1951, month 1+61%12 = 2, day 1+61%28 = 6, giving
        // "1951-02-06", which is ten characters plus the terminator in the 11-byte buffer.
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1950 + i % 60, 1 + i % 12, 1 + i % 28);
        bind(1, std::to_string(100000 + i));
        bind(2, "Employee " + std::to_string(i) + ", Given");
        bind(3, std::to_string(100000000 + i * 7));
        bind(4, i % 2 ? "F" : "M");
        bind(5, date);
        bind(6, "D" + std::to_string(i % 1000));
        bind(7, "Box " + std::to_string(i % 5000));
        bind(8, "Supervisor " + std::to_string(i % 2000));
        bind(9, "Box " + std::to_string(i % 5000));
        bind(10, std::to_string(i % 900) + " Main Street");
        bind(11, "Springfield");
        bind(12, std::to_string(10000 + i % 80000));
        check(sqlite3_step(s), h);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    // Gives each employee one 'PIN' award and commits. The TRUNCATE checkpoint then moves every
    // page into the main file and empties the WAL; without it, the file size and the plain copy
    // would miss rows still held in the WAL.
    check(sqlite3_exec(h, "INSERT INTO EmpAward (EmployeeID, AwardCode) SELECT EmployeeID, 'PIN' FROM Employee; COMMIT; "
                          "PRAGMA wal_checkpoint(TRUNCATE)",
                       nullptr, nullptr, nullptr), h);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        kEmployees = std::atoi(argv[1]);
    QTemporaryDir dir;
    try {
        TDataModule2 dm(dir.path());
        populate(dm.MasterDatabase);
        const QString file = dm.MasterDatabase.filePath();
        const qint64 bytes = QFileInfo(file).size();
        Backups backups(dm.MasterDatabase);
        const QString copyPath = QDir(dir.path()).filePath("plain-copy.sqlite3");

        // Both start far above any real time, so the first run's figures become the minimum.
        double backup = 1e100, plain = 1e100;
        for (int i = 0; i < kRuns; ++i) {
            // Taking turns, so that both meet the same state of the machine.
            Stopwatch sw;
            backups.take(QStringLiteral("bench"));
            backup = std::min(backup, sw.seconds());
            // QFile::copy does not overwrite an existing file, so the previous run's copy is
            // removed first.
            QFile::remove(copyPath);
            Stopwatch sp;
            if (!QFile::copy(file, copyPath))
                throw Error("the plain copy failed");
            plain = std::min(plain, sp.seconds());
        }
        std::printf("bench/backup: %d employees with award records, database %.1f MB\n", kEmployees, bytes / 1e6);
        printFigure("backup (SQLite online backup)", backup * 1000, "ms");
        printFigure("plain copy of the file", plain * 1000, "ms");
        // The backup must stay within one second and within five times the plain copy; goalsStatus
        // turns any missed goal into the exit status.
        printRatio("backup: seconds", backup, 1.0, true);
        printRatio("ratio backup / plain copy", backup / plain, 5.0, true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return goalsStatus();
}
