#pragma once

#include "import/fields.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace orvanta {

class RequestProgress;
class TDataModule2;

// The employee data import: every record of the personnel system's employee
// file updates the employee of the same EmployeeID or adds a new one (with its
// award record), then updates or adds the employee's department.
//
// The file is read as Windows-1252 text. The records are written through
// statements prepared once for the run and bound per record; a record whose
// stored employee (or department) already holds its values writes nothing.
// The run writes in transactions that are committed every few thousand
// records, at the end, and before an error is reported: a failing record
// leaves nothing behind and every record before it is stored. A run that is
// killed leaves a prefix of the records. What the run holds in memory does not
// grow with the file or the tables.
// What an employee import would do, read from the file with the configured
// layout and compared with the stored employees, writing nothing: a wrongly
// configured layout shows at a glance before any name is overwritten.
struct ImportPreview {
    struct FieldChange {
        QString field;
        QString before;
        QString after;
    };
    struct Record {
        long long line = 0;
        QString employeeId;
        QString name;
        std::vector<FieldChange> fields;  // changed fields; for a new employee, the fields it has
    };
    struct Rejected {
        long long line = 0;
        QString employeeId;
        QString reason;
    };

    QString fileName;
    long long records = 0;     // records read (rejected ones included)
    long long added = 0;
    long long changed = 0;
    long long unchanged = 0;
    long long repeated = 0;    // an employee ID met again further down the file (counted once, where it
                               // first comes; the import stores the last)
    long long rejected = 0;
    std::vector<Record> firstAdded;        // the first few of each
    std::vector<Record> firstChanged;
    std::vector<Rejected> firstRejected;   // up to kListed
    QStringList newDepartments;            // "CODE Description", the first kListed
    long long newDepartmentCount = 0;

    static constexpr int kListed = 1000;

    // "120 records in /data/emp.txt: 3 new, 17 changed, 100 unchanged, 0 rejected; 1 new department"
    QString summary() const;
};

class EmployeeImport {
public:
    explicit EmployeeImport(TDataModule2& dm) : dm_(dm) {}

    // The whole run (reads the settings record, then the file); returns the
    // number of records imported. Throws orvanta::Error, with nothing
    // changed, when a setting is blank or there is no file ("File not found:
    // PATH"), and at the first record that fails, with the record's line
    // number and employee ID in front of the reason.
    long long run(RequestProgress* progress = nullptr);

    // The same file read as run() reads it, compared with the stored rows and
    // written nowhere (no backup either). `examples` new and changed records
    // are described field by field.
    ImportPreview preview(int examples = 10, RequestProgress* progress = nullptr);

    bool NewDepartmentsAdded = false;
    long long recordsImported = 0;
    QString backup;  // the copy of the database taken before the first record (file name)
    // Of the records stored (also when a run stops at a failing record):
    // employees added, employees whose stored values changed, and records
    // that matched what was stored and wrote nothing.
    long long recordsNew = 0;
    long long recordsChanged = 0;
    long long recordsUnchanged = 0;
    QString fileName;  // the file the run read (from the settings)

    // "120 records imported from /data/emp.txt: 3 new, 17 changed, 100 unchanged"
    QString summary() const;
    // After a run that stopped at a failing record: what was stored before
    // it, and where the data as it was is ("The 4 records before it were
    // stored; ..."). Empty when nothing was written.
    QString stoppedNote() const;

    // Rewrites a service date as the update path reads it: "-" becomes "/",
    // and a leading four-digit year moves to the end (2001-05-14 -> 05/14/2001).
    static QString normaliseServiceDate(const QString& text);

private:
    struct Run;  // the statements and buffers of a run
    void takeCounts(const Run& r);

    TDataModule2& dm_;
};

// The award catalogue import: deletes the whole catalogue and adds the
// records of the award file, all in one transaction, so a run that fails
// keeps the catalogue as it was. Returns the number of records imported;
// throws like EmployeeImport::run, naming the award code of a failing record.
class AwardImport {
public:
    explicit AwardImport(TDataModule2& dm) : dm_(dm) {}
    long long run(RequestProgress* progress = nullptr);
    long long recordsImported = 0;
    QString backup;  // the copy of the database taken before the catalogue was emptied
    QString fileName;  // the file the run read (from the settings)

    // "12 award records imported from /data/awards.txt (the catalogue replaced)"
    QString summary() const;

private:
    TDataModule2& dm_;
};

}  // namespace orvanta
