#pragma once

#include "data/schema.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

namespace orvanta {

class Database;

// One row of a table in the form the database stores it: texts as QString,
// integers as qlonglong, dates as ISO text, blanks as null. Field access is by
// name without regard to case; value() hands dates out as QDate.
class Record {
public:
    Record() = default;
    explicit Record(const TableDef* def);

    const TableDef* def() const { return def_; }
    int indexOf(QStringView field) const;         // throws for an unknown field
    QVariant value(QStringView field) const;
    QVariant valueAt(int index) const;
    bool isNull(QStringView field) const;
    // The field as the user sees it: dates as mm/dd/yyyy, null as empty.
    QString text(QStringView field) const;

    QVector<QVariant> values;  // storage form, schema order

private:
    const TableDef* def_ = nullptr;
};

// A condition the database evaluates for a filtered dataset: a WHERE clause in
// SQLite SQL over the table's columns (quoted names) with its bound values. An
// empty clause lets every row through.
struct SqlCondition {
    QString where;
    QVariantList params;
};

// A dataset over one table, in the spirit of a desktop database's table
// component: opened by table name in an order (index fields or a named
// index), with a current record, browse/edit/insert states, an optional
// filter, an after-insert event and an optional master link.
//
// Rows are held as a list of rowids in order, read when first needed after a
// change (statements on the database that change this table mark it stale).
// Row values are read a page at a time and kept in a small cache, so a grid
// that paints a screenful of cells runs one statement, not one per cell.
//
// A filter is a per-record callback (asked for every row while the dataset
// reads its rows) or, where the rule can be written in SQL, a condition the
// database evaluates (setFilterCondition), which keeps a search over a large
// table in the database. With both set, the condition is used.
//
// Notifications say what changed: rows inserted, removed or changed at a
// position, every row (rowsReset: after open, a filter or order switch, a
// change made by a statement), a field of the record being edited, the current
// record, the state. While controls are disabled (disableControls, for bulk
// writers) nothing is signalled and the row list is read lazily; enabling them
// again signals one rowsReset and currentChanged.
//
// Invariants:
//  - In Edit and Insert state the buffer holds the record being edited;
//    moving to another record first stores a changed buffer (post) or drops
//    an unchanged one (cancel).
//  - A detail table stores its pending change before its master moves, and
//    shows only the rows whose detail field equals the master's field.
//  - After a record is stored it is the current record: eof() and bof() are
//    false and recNo() is its position (when the filter still shows it).
class Table : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using FilterFn = std::function<bool(const Record&)>;
    using ConditionFn = std::function<SqlCondition()>;

    Table(Database& db, const QString& tableName, QObject* parent = nullptr);
    ~Table() override;

    QString tableName() const { return def_->name; }
    const TableDef& def() const { return *def_; }
    Database& database() const { return db_; }

    // Order: "EmployeeID" or "Name;EmployeeID" ...
    void setIndexFieldNames(const QString& fields);
    // ... or the fields of a named index such as "DDescription".
    void setIndexName(const QString& indexName);

    void setOnFilterRecord(FilterFn fn);
    void setFilterCondition(ConditionFn fn);
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    // The values the filter compares have changed: a filtered dataset reads
    // its rows again (rowsReset) and keeps its current record when it is
    // still shown.
    void filterChanged();

    void setMasterLink(Table* master, const QString& masterField, const QString& detailField);

    // Runs after insert() or append() has started a new record, before any
    // value is put in.
    std::function<void(Table&)> afterInsert;

    // Runs while a record is being edited, before it is stored (post) or
    // left (a move, a filter switch, a new record): the data-aware controls
    // write the text still typed in their boxes (a date or a number is
    // written when its box is left) into the buffer. An error thrown here
    // stops the post or the move and nothing is stored.
    std::function<void(Table&)> updateRecord;

    void open();
    void close();
    bool active() const { return state_ != State::Inactive; }
    void refresh();      // reads the rows again now (rowsReset, currentChanged)
    void markStale();    // the table was changed behind this dataset's back

    // Bulk writers switch the notifications off and on again; calls nest.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    // Navigation. eof() is true after next() ran past the last record or on
    // an empty dataset; bof() likewise before the first.
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int index);    // 0-based
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty();
    int recordCount();
    int recNo();               // 0-based index of the current record, -1 when none
    // Moves to the first record (in the dataset's order and filter) whose
    // field equals the value; the search runs in the database.
    bool locate(QStringView field, const QVariant& value);

    // The current record (the edit buffer in Edit and Insert state).
    const Record& current();
    QVariant value(QStringView field) { return current().value(field); }
    bool isNull(QStringView field) { return current().isNull(field); }
    QString text(QStringView field) { return current().text(field); }

    // Writes a field of the current record; in Browse state this starts
    // editing. Empty texts become null; texts for date and integer fields are
    // read strictly ("'%s' is not a valid date", "... integer value").
    void setValue(QStringView field, const QVariant& value);
    // The same by field position (schema order), for loops that write many rows.
    void setValueAt(int index, const QVariant& value);
    int fieldIndex(QStringView field) const;  // throws for an unknown field

    void insert();
    void append();
    void edit();     // on an empty dataset: starts a new record
    void post();
    void cancel();
    void remove();   // error on an empty dataset
    State state() const { return state_; }
    bool modified() const { return modified_; }

    // A row by position without moving the current record (for grids): the
    // edit buffer for the record being edited, a stored row otherwise (from
    // the page cache), an empty record outside the rows.
    Record rowAt(int index);

signals:
    // Insertions and removals are announced before the rows change (the
    // "about to" signal, when the rows still are as they were) and after,
    // as Qt's models need them.
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowsChanged(int first, int last);   // stored values of these rows changed
    void rowsReset();                        // any row may have changed, come or gone
    void currentChanged();                   // the current record moved or was read anew
    void stateChanged();
    void fieldChanged(const QString& field); // a field of the edit buffer was written

private:
    void requireActive() const;
    void ensureLoaded();
    void loadRows();                          // readRows, then adoptRows
    std::vector<qint64> readRows() const;     // the rowids the dataset shows, in order
    void adoptRows(std::vector<qint64> ids);  // makes them the rows; keeps the current record
    SqlCondition rowCondition() const;       // master link and filter condition
    Record fetch(qint64 rowid) const;
    const Record* cachedRow(int index);
    void dropCache();
    // The ORDER BY of the rows. `sortResult`: the order's terms are written
    // so that no index is walked for them (see loadRows).
    QString orderClause(bool sortResult = false) const;
    void beforeMove();       // post or drop pending edits, also of details
    void afterMove();
    void followMaster();     // a detail's rows after its master moved
    void startRecord();
    void setState(State s);
    void setCurrentRow(int index);
    int indexOfRowid(qint64 rowid) const;
    bool notifying() const { return controlsDisabled_ == 0; }
    void reread();           // reads the rows now, then rowsReset and currentChanged
    QVariant masterValue() const;  // the master's link field, null without a master row
    QVariant toStorage(const FieldDef& f, const QVariant& v) const;
    [[noreturn]] void throwPostError(const QString& engineText) const;

    Database& db_;
    const TableDef* def_;
    QStringList order_;
    FilterFn filter_;
    ConditionFn condition_;
    bool filtered_ = false;

    Table* master_ = nullptr;
    QString masterField_;
    QString detailField_;
    std::vector<Table*> details_;

    State state_ = State::Inactive;
    bool loaded_ = false;
    std::vector<qint64> rowids_;
    int cur_ = -1;
    qint64 curRowid_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    int controlsDisabled_ = 0;

    Record buffer_;
    bool bufferValid_ = false;
    int keyIndex_ = -1;   // the key field's position; -1 for a table without one
    QVariant readKey_;    // the key of the record being edited, as it was read
    bool modified_ = false;

    // Pages of rows by position, the least recently used dropped first.
    static constexpr int kPageRows = 64;
    static constexpr size_t kMaxPages = 32;
    struct Page {
        int number;
        quint64 lastUse;
        std::vector<Record> rows;
    };
    std::vector<Page> pages_;
    quint64 useClock_ = 0;

    struct Statements {
        QString columns;  // every field, quoted, in schema order
        QString fetch, fetchPage, insert, update, remove;
    } sql_;
};

// Disables a dataset's notifications for a scope (a bulk run).
class ControlsDisabled {
public:
    explicit ControlsDisabled(Table& t) : t_(t) { t_.disableControls(); }
    ~ControlsDisabled() { t_.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    Table& t_;
};

}  // namespace orvanta
