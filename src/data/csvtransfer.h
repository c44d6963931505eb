#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace orvanta {

class Database;

// The tables as plain text: one CSV file a table (data/csv.h), named after
// the table ("Employee.csv", "EmpAward.csv", ..., "settings.csv"), with a
// header row of the field names and one row a record. This is how an office
// keeps a copy of its data that any program reads, and how it brings in the
// tables of an earlier system exported by any tool.
//
// In the files a blank field is a blank (null) value, dates are ISO dates
// (2001-05-14) and numbers are decimal. Dumping the tables and loading the
// files into a new database gives the same tables, value for value.

struct DumpResult {
    struct File {
        QString table;
        QString path;
        int rows = 0;
    };
    std::vector<File> files;  // in the order of the schema
};

// Writes every table into `folder` (made when missing), replacing the files
// of an earlier dump; all tables are read in one snapshot, so the files agree
// with each other even while another program writes. A file is only replaced
// when it is written whole (common/outputfile.h). Throws orvanta::Error
// naming the file or folder that cannot be written.
DumpResult dumpTables(Database& db, const QString& folder);

// A row of a file that cannot be loaded, and why.
struct LoadProblem {
    QString file;   // the file name, as in the folder
    int line = 0;   // the line the row starts on; 1 for the header
    QString reason;
    QString text() const;  // "Employee.csv, line 4: ..."
};

struct LoadResult {
    struct File {
        QString table;
        QString file;
        int rows = 0;      // rows in the file
        int added = 0;     // of these, new keys
        int replaced = 0;  // of these, keys already stored
    };
    std::vector<File> files;
    // Every row that was rejected. When there is any, nothing was loaded.
    std::vector<LoadProblem> rejected;
    // CSV files in the folder whose names name no table; not read.
    QStringList ignored;
    // Empty award records made for loaded employees that had none, since
    // every employee has one (EmpAward.csv may not have been among the files).
    int awardRecordsAdded = 0;
    QString backup;       // the copy of the database taken before loading
    bool checkOnly = false;

    bool loaded() const { return rejected.empty() && !checkOnly; }
    QString summary() const;  // a line a file, then what was done
};

// Reads the table files in `folder` (any of the seven; names matched without
// regard to case) and stores their rows in one transaction. Every row of
// every file is checked first: the header names known fields and the key
// field, each row has as many fields as the header, keys are present and
// appear once, dates are ISO (2001-05-14) or month/day/year (05/14/2001),
// numbers are whole numbers. When a row fails, every failing row is returned
// in `rejected` and nothing is stored. Otherwise a copy of the database is
// taken (data/backups.h, "load") and the rows are stored: a row whose key is
// stored already replaces the stored values of the fields the file has
// (fields the file lacks keep their values; a new row has them blank); the
// one settings record is replaced likewise. Auto-numbered address keys keep
// the numbers of the file, so that departments, location types and the
// settings still name the same addresses; new addresses are later numbered
// after the highest. With `checkOnly` nothing is stored and no copy taken.
//
// Throws orvanta::Error when the folder holds no table file, a file cannot
// be read, the database cannot be written or the copy cannot be taken;
// nothing is stored then either.
LoadResult loadTables(Database& db, const QString& folder, bool checkOnly = false);

}  // namespace orvanta
