/*
 * A dataset over one schema table. It keeps the rowids it shows in its order, limited by its
 * master link and its filter, together with a current position and a buffer for the current
 * record. Row values are read lazily in pages of kPageRows rows and cached. Each move calls
 * beforeMove, which posts or cancels a pending edit in this table and in its details, and then
 * afterMove, which drops the buffer and makes each detail read its rows for the master's new row.
 * Changing the order, filter or link only marks the row list stale; ensureLoaded reads it again on
 * next use. post and remove write with statements built once in the constructor, find the row by
 * its rowid plus the key as read, and emit the narrowest row signal that fits the change.
 */
#include "data/table.h"

#include "data/convert.h"
#include "data/database.h"
#include "common/error.h"

#include <QRegularExpression>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace orvanta {

namespace {
std::string toStd(const QString& s) { return s.toStdString(); }

// Double quotes make the schema's field and table names SQL identifiers.
QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}
}  // namespace

// ---------------------------------------------------------------- Record

Record::Record(const TableDef* def) : values(qsizetype(def->fields.size())), def_(def) {}

int Record::indexOf(QStringView field) const
{
    // Without a table definition, every field lookup throws fieldNotFound.
    const int i = def_ ? def_->fieldIndex(field) : -1;
    if (i < 0)
        throw fieldNotFound(field);
    return i;
}

QVariant Record::valueAt(int index) const
{
    const QVariant& v = values[index];
    if (v.isNull())
        return QVariant();
    // A date field stored as ISO text comes back as a QDate; text that does not parse as one gives
    // null.
    if (def_->fields[size_t(index)].type == FieldType::Date) {
        if (auto d = fromIsoDate(v.toString()))
            return *d;
        return QVariant();
    }
    return v;
}

QVariant Record::value(QStringView field) const
{
    return valueAt(indexOf(field));
}

bool Record::isNull(QStringView field) const
{
    // This looks at the stored value, so a date field holding text that does not parse is not null
    // here, although value() gives null for it.
    return values[indexOf(field)].isNull();
}

QString Record::text(QStringView field) const
{
    const int i = indexOf(field);
    const QVariant v = valueAt(i);
    if (v.isNull())
        return QString();
    // Dates are shown in the program's display format from formatAppDate, not as the stored ISO
    // text.
    if (v.metaType().id() == QMetaType::QDate)
        return formatAppDate(v.toDate());
    return v.toString();
}

// ---------------------------------------------------------------- Table

Table::Table(Database& db, const QString& tableName, QObject* parent)
    : QObject(parent), db_(db), def_(schema::findTable(tableName))
{
    // The name is found as findTable finds it: in any case, with or without ".db".
    if (!def_)
        throw Error(toStd(QStringLiteral("Table %1 does not exist").arg(tableName)));
    // The statements a dataset writes and reads rows with; they depend only on
    // the table, so they are put together once.
    QStringList all, insertCols, marks, sets;
    for (const FieldDef& f : def_->fields) {
        all << quoted(f.name);
        // AutoInc fields are read with every row but left out of INSERT and UPDATE, so only the
        // database numbers them.
        if (f.type == FieldType::AutoInc)
            continue;
        insertCols << quoted(f.name);
        marks << QStringLiteral("?");
        sets << quoted(f.name) + QStringLiteral(" = ?");
    }
    const QString table = quoted(def_->name);
    QStringList pageMarks;
    // fetchPage always has kPageRows markers; cachedRow fills the unused ones.
    for (int i = 0; i < kPageRows; ++i)
        pageMarks << QStringLiteral("?");
    sql_.columns = all.join(u", ");
    sql_.fetch = QStringLiteral("SELECT ") + sql_.columns + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE rowid = ?");
    sql_.fetchPage = QStringLiteral("SELECT rowid, ") + sql_.columns + QStringLiteral(" FROM ") + table
                     + QStringLiteral(" WHERE rowid IN (") + pageMarks.join(u", ") + u')';
    sql_.insert = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + insertCols.join(u", ")
                  + QStringLiteral(") VALUES (") + marks.join(u", ") + u')';
    // A row is found again by its rowid and, where the table has a key, by
    // the key it had when it was read: another program may have deleted the
    // row meanwhile and a new one taken its rowid, which must not be
    // overwritten or deleted in its place.
    keyIndex_ = def_->key.isEmpty() ? -1 : def_->fieldIndex(def_->key);
    // "IS ?" rather than "= ?" lets a key that was null when it was read still match a null key.
    const QString sameRow = keyIndex_ < 0 ? QStringLiteral(" WHERE rowid = ?")
                                          : QStringLiteral(" WHERE rowid = ? AND ") + quoted(def_->key) + QStringLiteral(" IS ?");
    sql_.update = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u", ") + sameRow;
    sql_.remove = QStringLiteral("DELETE FROM ") + table + sameRow;
    db_.attach(this);
}

Table::~Table()
{
    // Both directions of the master link are undone, so neither the master nor any detail keeps a
    // pointer to this table.
    if (master_)
        master_->details_.erase(std::remove(master_->details_.begin(), master_->details_.end(), this),
                                master_->details_.end());
    for (Table* d : details_)
        d->master_ = nullptr;
    db_.detach(this);
}

void Table::setIndexFieldNames(const QString& fields)
{
    QStringList order;
    // The text is a semicolon-separated list of field names. Each name is replaced by its spelling
    // in the schema, and an unknown name throws before the order changes.
    for (const QString& f : fields.split(u';', Qt::SkipEmptyParts))
        order << def_->fields[size_t(def_->requireField(f.trimmed()))].name;
    order_ = order;
    markStale();
}

void Table::setIndexName(const QString& indexName)
{
    // The index name is matched in any case; an unknown name throws and leaves the order as it
    // was.
    for (const IndexDef& idx : def_->indexes)
        if (idx.name.compare(indexName, Qt::CaseInsensitive) == 0) {
            order_ = idx.fields;
            markStale();
            return;
        }
    throw Error(toStd(QStringLiteral("Index %1 not found in %2").arg(indexName, def_->fileName())));
}

void Table::setOnFilterRecord(FilterFn fn)
{
    filter_ = std::move(fn);
    // A new callback or condition only rereads the rows while filtering is on.
    filterChanged();
}

void Table::setFilterCondition(ConditionFn fn)
{
    condition_ = std::move(fn);
    filterChanged();
}

void Table::setFiltered(bool on)
{
    if (on == filtered_)
        return;
    // A closed dataset only keeps the setting; its rows are read at open.
    if (!active()) {
        filtered_ = on;
        markStale();
        return;
    }
    // On an open dataset, a pending edit is posted or cancelled before the rows are read with the
    // new setting.
    beforeMove();
    filtered_ = on;
    reread();
}

void Table::filterChanged()
{
    if (!filtered_)
        return;
    if (!active()) {
        markStale();
        return;
    }
    beforeMove();
    reread();
}

void Table::reread()
{
    loaded_ = false;
    dropCache();
    bufferValid_ = false;
    loadRows();
    // reread goes through adoptRows, which stays on the current row when it is still listed.
    if (notifying())
        emit rowsReset();
    afterMove();
}

void Table::setMasterLink(Table* master, const QString& masterField, const QString& detailField)
{
    // The table leaves its old master's list first, so that linking it again does not leave it in
    // two lists.
    if (master_)
        master_->details_.erase(std::remove(master_->details_.begin(), master_->details_.end(), this),
                                master_->details_.end());
    master_ = master;
    masterField_ = masterField;
    detailField_ = detailField;
    if (master_)
        master_->details_.push_back(this);
    // The rows are read for the new link at next use.
    markStale();
}

void Table::requireActive() const
{
    if (state_ == State::Inactive)
        throw Error(toStd(QStringLiteral("Cannot perform this operation on a closed dataset (%1)").arg(def_->fileName())));
}

void Table::open()
{
    if (active())
        return;
    if (!db_.isOpen())
        throw Error("The database is not open");
    state_ = State::Browse;
    loaded_ = false;
    dropCache();
    cur_ = -1;
    curRowid_ = 0;
    loadRows();
    // open starts on the first row. An empty table starts at -1 with both eof and bof set.
    setCurrentRow(rowids_.empty() ? -1 : 0);
    eof_ = bof_ = rowids_.empty();
    bufferValid_ = false;
    if (notifying()) {
        emit stateChanged();
        emit rowsReset();
        emit currentChanged();
    }
}

void Table::close()
{
    if (!active())
        return;
    state_ = State::Inactive;
    rowids_.clear();
    loaded_ = false;
    dropCache();
    cur_ = -1;
    bufferValid_ = false;
    modified_ = false;
    if (notifying()) {
        emit stateChanged();
        emit rowsReset();
    }
}

void Table::markStale()
{
    const bool wasLoaded = loaded_;
    loaded_ = false;
    dropCache();
    // In Browse the buffer is dropped so that current() reads the row again. In Edit or Insert the
    // unsaved values are kept.
    if (state_ == State::Browse)
        bufferValid_ = false;
    // Followers are told only when rows had been loaded, since they knew no rows before that.
    if (wasLoaded && notifying()) {
        emit rowsReset();
        emit currentChanged();
    }
}

void Table::refresh()
{
    requireActive();
    beforeMove();
    reread();
}

void Table::disableControls()
{
    ++controlsDisabled_;
}

void Table::enableControls()
{
    // Calls nest: disabling twice and enabling once still leaves controls disabled. An enable when
    // nothing is disabled is ignored.
    if (controlsDisabled_ == 0 || --controlsDisabled_ > 0)
        return;
    // Followers read everything anew, also when the dataset was closed
    // meanwhile (they then show no rows).
    emit stateChanged();
    emit rowsReset();
    if (active())
        emit currentChanged();
}

// With sortResult, each field gets a unary plus, which makes it an expression rather than a plain
// column. rowid always comes last, so rows with equal values keep a fixed order.
QString Table::orderClause(bool sortResult) const
{
    QStringList parts;
    for (const QString& f : order_)
        parts << (sortResult ? QStringLiteral("+") : QString()) + quoted(f);
    parts << QStringLiteral("rowid");
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

QVariant Table::masterValue() const
{
    // A missing or closed master gives null. The detail's "= ?" then matches no row, so the detail
    // shows nothing.
    if (!master_ || !master_->active())
        return QVariant();
    const Record& r = master_->current();
    return r.values[r.indexOf(masterField_)];
}

SqlCondition Table::rowCondition() const
{
    SqlCondition c;
    QStringList parts;
    if (master_) {
        parts << quoted(def_->field(detailField_)->name) + QStringLiteral(" = ?");
        c.params << masterValue();
    }
    // The condition only applies while filtering is on.
    if (filtered_ && condition_) {
        const SqlCondition f = condition_();
        if (!f.where.isEmpty()) {
            // The parentheses keep an OR in the condition inside this part; for example "a = 1 OR
            // b = 2" cannot widen the master link.
            parts << u'(' + f.where + u')';
            c.params << f.params;
        }
    }
    c.where = parts.join(QStringLiteral(" AND "));
    return c;
}

void Table::ensureLoaded()
{
    // A closed dataset reads nothing, and a loaded one does not read again.
    if (loaded_ || state_ == State::Inactive)
        return;
    loadRows();
}

void Table::loadRows()
{
    adoptRows(readRows());
}

std::vector<qint64> Table::readRows() const
{
    // A per-record callback needs each row's values; a condition runs in the
    // database and only the rowids come back.
    const bool callback = filtered_ && filter_ && !condition_;
    const SqlCondition c = rowCondition();
    QString sql = QStringLiteral("SELECT rowid") + (callback ? QStringLiteral(", ") + sql_.columns : QString())
                  + QStringLiteral(" FROM ") + quoted(def_->name);
    if (!c.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + c.where;
    sql += orderClause();

    std::vector<qint64> ids;
    StatementLease q = db_.run(sql, c.params);
    // One record is refilled for each row. Column 0 is the rowid, so field i is column i + 1.
    Record rec(def_);
    while (q->next()) {
        if (callback) {
            for (int i = 0; i < rec.values.size(); ++i)
                rec.values[i] = q->value(i + 1);
            if (!filter_(rec))
                continue;
        }
        ids.push_back(q->value(0).toLongLong());
    }
    return ids;
}

void Table::adoptRows(std::vector<qint64> ids)
{
    const int oldIndex = cur_;
    rowids_ = std::move(ids);
    loaded_ = true;
    dropCache();
    // Stay on the same row when it is still there, else near where we were.
    const int found = indexOfRowid(curRowid_);
    if (found >= 0)
        cur_ = found;
    else if (rowids_.empty())
        cur_ = -1;
    else
        cur_ = std::clamp(oldIndex, 0, int(rowids_.size()) - 1);
    // In Edit or Insert the buffer and curRowid_ belong to the record being edited and are left
    // alone.
    if (state_ == State::Browse) {
        const qint64 now = cur_ >= 0 ? rowids_[size_t(cur_)] : 0;
        if (now != curRowid_)
            bufferValid_ = false;
        curRowid_ = now;
    }
    if (rowids_.empty())
        eof_ = bof_ = true;
}

int Table::indexOfRowid(qint64 rowid) const
{
    const auto it = std::find(rowids_.begin(), rowids_.end(), rowid);
    return it == rowids_.end() ? -1 : int(it - rowids_.begin());
}

void Table::setCurrentRow(int index)
{
    cur_ = index;
    // A curRowid_ of 0 means no current row.
    curRowid_ = index >= 0 ? rowids_[size_t(index)] : 0;
}

Record Table::fetch(qint64 rowid) const
{
    // A rowid that is no longer in the table gives a record with every value null.
    StatementLease q = db_.run(sql_.fetch, {rowid});
    Record rec(def_);
    if (q->next())
        for (int i = 0; i < rec.values.size(); ++i)
            rec.values[i] = q->value(i);
    return rec;
}

void Table::dropCache()
{
    pages_.clear();
}

// For example, with 100 rows to a page, index 250 is row 50 of page 2.
const Record* Table::cachedRow(int index)
{
    const int number = index / kPageRows;
    const int offset = index % kPageRows;
    for (Page& p : pages_)
        if (p.number == number) {
            p.lastUse = ++useClock_;
            return &p.rows[size_t(offset)];
        }

    // One statement reads the page's rows by rowid; unused marks repeat the
    // page's first rowid so that every page uses the same prepared statement.
    const int begin = number * kPageRows;
    const int end = std::min(int(rowids_.size()), begin + kPageRows);
    QVariantList ids;
    ids.reserve(kPageRows);
    for (int i = begin; i < end; ++i)
        ids << rowids_[size_t(i)];
    // The page's first rowid fills the unused markers of a short last page; the IN list only
    // repeats it.
    while (ids.size() < kPageRows)
        ids << rowids_[size_t(begin)];
    std::unordered_map<qint64, Record> byRowid;
    {
        StatementLease q = db_.run(sql_.fetchPage, ids);
        while (q->next()) {
            Record rec(def_);
            for (int i = 0; i < rec.values.size(); ++i)
                rec.values[i] = q->value(i + 1);
            byRowid.emplace(q->value(0).toLongLong(), std::move(rec));
        }
    }
    Page page{number, ++useClock_, {}};
    page.rows.reserve(size_t(end - begin));
    for (int i = begin; i < end; ++i) {
        auto it = byRowid.find(rowids_[size_t(i)]);
        // A rowid deleted meanwhile by another program gets an all-null record in its place, so
        // the page keeps one record for each listed rowid.
        page.rows.push_back(it != byRowid.end() ? std::move(it->second) : Record(def_));
    }
    // When the cache is full, the page used least recently is dropped, judged by the lastUse
    // clock.
    if (pages_.size() >= kMaxPages) {
        auto oldest = std::min_element(pages_.begin(), pages_.end(),
                                       [](const Page& a, const Page& b) { return a.lastUse < b.lastUse; });
        pages_.erase(oldest);
    }
    pages_.push_back(std::move(page));
    // The pointer is good only until the next cachedRow or dropCache changes pages_; every caller
    // here copies the record at once.
    return &pages_.back().rows[size_t(offset)];
}

const Record& Table::current()
{
    requireActive();
    // While editing or inserting, the buffer always holds the record being worked on.
    if (state_ == State::Edit || state_ == State::Insert || bufferValid_)
        return buffer_;
    ensureLoaded();
    if (!bufferValid_) {
        // With no current row, the buffer is an all-null record.
        buffer_ = cur_ >= 0 ? *cachedRow(cur_) : Record(def_);
        bufferValid_ = true;
    }
    return buffer_;
}

Record Table::rowAt(int index)
{
    requireActive();
    ensureLoaded();
    if (index < 0 || index >= int(rowids_.size()))
        return Record(def_);
    // While editing, the current row is shown with its unsaved values.
    if (state_ == State::Edit && index == cur_)
        return buffer_;
    return *cachedRow(index);
}

bool Table::isEmpty()
{
    requireActive();
    ensureLoaded();
    return rowids_.empty();
}

int Table::recordCount()
{
    requireActive();
    ensureLoaded();
    return int(rowids_.size());
}

int Table::recNo()
{
    requireActive();
    ensureLoaded();
    // The position counts from 0 and is -1 when there are no rows.
    return cur_;
}

void Table::beforeMove()
{
    // The updateRecord hook may still set values before the record is judged. A record with
    // changes is posted, one without is cancelled. If post throws, the exception leaves the move
    // and the position stays where it was.
    if (state_ == State::Edit || state_ == State::Insert) {
        if (updateRecord)
            updateRecord(*this);
        if (modified_)
            post();
        else
            cancel();
    }
    // Details settle their own edits first, because their rows follow the master's current row.
    for (Table* d : details_)
        if (d->active())
            d->beforeMove();
}

void Table::afterMove()
{
    bufferValid_ = false;
    for (Table* d : details_)
        if (d->active())
            d->followMaster();
    if (notifying())
        emit currentChanged();
}

// A detail reads its rows for the master's new row and goes to its first row.
void Table::followMaster()
{
    loaded_ = false;
    bufferValid_ = false;
    loadRows();
    setCurrentRow(rowids_.empty() ? -1 : 0);
    eof_ = bof_ = rowids_.empty();
    if (notifying())
        emit rowsReset();
    afterMove();
}

void Table::first()
{
    requireActive();
    beforeMove();
    ensureLoaded();
    setCurrentRow(rowids_.empty() ? -1 : 0);
    // first on an empty dataset sets both eof and bof.
    eof_ = rowids_.empty();
    bof_ = true;
    afterMove();
}

void Table::last()
{
    requireActive();
    beforeMove();
    ensureLoaded();
    // On an empty dataset the position becomes -1.
    setCurrentRow(int(rowids_.size()) - 1);
    eof_ = true;
    bof_ = rowids_.empty();
    afterMove();
}

void Table::next()
{
    requireActive();
    beforeMove();
    ensureLoaded();
    bof_ = false;
    // On the last row, next only sets eof: the position stays and followers are not told of a
    // move.
    if (cur_ + 1 < int(rowids_.size())) {
        setCurrentRow(cur_ + 1);
        eof_ = false;
        afterMove();
    } else {
        eof_ = true;
    }
}

void Table::prior()
{
    requireActive();
    beforeMove();
    ensureLoaded();
    eof_ = false;
    if (cur_ > 0) {
        setCurrentRow(cur_ - 1);
        bof_ = false;
        afterMove();
    } else {
        bof_ = true;
    }
}

bool Table::moveTo(int index)
{
    requireActive();
    beforeMove();
    ensureLoaded();
    // An index out of range returns false, but a pending edit has already been posted or cancelled
    // by then.
    if (index < 0 || index >= int(rowids_.size()))
        return false;
    setCurrentRow(index);
    eof_ = bof_ = false;
    afterMove();
    return true;
}

bool Table::locate(QStringView field, const QVariant& value)
{
    requireActive();
    // An unknown field throws before any pending edit is posted.
    const int fi = fieldIndex(field);
    beforeMove();
    ensureLoaded();
    // The value is converted as it would be stored. For example, a date given in the display
    // format matches the stored ISO text.
    const QVariant wanted = toStorage(def_->fields[size_t(fi)], value);

    // The database finds the rows with the value, in the dataset's order,
    // within its master link and filter condition. A filter that only a
    // callback knows is applied by keeping the rows the dataset shows.
    const bool callback = filtered_ && filter_ && !condition_;
    const SqlCondition c = rowCondition();
    QString sql = QStringLiteral("SELECT rowid FROM ") + quoted(def_->name) + QStringLiteral(" WHERE ")
                  + quoted(def_->fields[size_t(fi)].name) + QStringLiteral(" IS ?");
    if (!c.where.isEmpty())
        sql += QStringLiteral(" AND ") + c.where;
    sql += orderClause();
    // With a callback filter, every matching row is fetched, and the first match in the dataset's
    // own rows is taken, which skips rows the callback hides. Otherwise LIMIT 1 gives the first
    // match in the dataset's order.
    if (!callback)
        sql += QStringLiteral(" LIMIT 1");
    QVariantList params{wanted};
    params << c.params;

    std::unordered_set<qint64> matches;
    {
        StatementLease q = db_.run(sql, params);
        while (q->next())
            matches.insert(q->value(0).toLongLong());
    }
    int index = -1;
    for (size_t i = 0; i < rowids_.size() && index < 0 && !matches.empty(); ++i)
        if (matches.count(rowids_[i]))
            index = int(i);
    if (index < 0)
        return false;
    setCurrentRow(index);
    eof_ = bof_ = false;
    afterMove();
    return true;
}

QVariant Table::toStorage(const FieldDef& f, const QVariant& v) const
{
    // Null or invalid input is stored as NULL.
    if (v.isNull() || !v.isValid())
        return QVariant();
    const int type = v.metaType().id();
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString s = v.toString();
        // Empty text is stored as NULL, so an empty string and null are the same in text fields.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Integer:
    case FieldType::AutoInc: {
        if (type == QMetaType::QString) {
            const QString s = v.toString();
            if (s.isEmpty())
                return QVariant();
            // Text goes through readInteger, and empty text becomes NULL.
            return QVariant(qlonglong(readInteger(s)));
        }
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok)
            throw Error(toStd(QStringLiteral("'%1' is not a valid integer value").arg(v.toString())));
        return QVariant(n);
    }
    case FieldType::Date: {
        // An invalid date is stored as NULL.
        if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
            const QDate d = v.toDate();
            return d.isValid() ? QVariant(toIsoDate(d)) : QVariant();
        }
        const QString s = v.toString();
        if (s.isEmpty())
            return QVariant();
        if (auto d = fromIsoDate(s))
            return QVariant(toIsoDate(*d));
        // Text that is not ISO is read in the display format and stored as ISO.
        return QVariant(toIsoDate(readAppDate(s)));
    }
    }
    return v;
}

void Table::setValue(QStringView field, const QVariant& value)
{
    setValueAt(fieldIndex(field), value);
}

int Table::fieldIndex(QStringView field) const
{
    return def_->requireField(field);
}

void Table::setValueAt(int i, const QVariant& value)
{
    requireActive();
    const FieldDef& f = def_->fields[size_t(i)];
    // AutoInc fields are numbered only by the database, so setting one throws.
    if (f.type == FieldType::AutoInc)
        throw Error(toStd(QStringLiteral("Field '%1' cannot be modified").arg(f.name)));
    const QVariant stored = toStorage(f, value);  // a value that does not convert changes nothing
    // The first change to a browsed row starts an edit, which keeps the key as it was read.
    if (state_ == State::Browse)
        edit();
    buffer_.values[i] = stored;
    modified_ = true;
    if (notifying())
        emit fieldChanged(f.name);
}

void Table::setState(State s)
{
    if (state_ == s)
        return;
    state_ = s;
    if (notifying())
        emit stateChanged();
}

void Table::startRecord()
{
    requireActive();
    beforeMove();
    // A new record starts all null, with its link field set to the master's value.
    buffer_ = Record(def_);
    bufferValid_ = true;
    if (master_) {
        const int i = def_->fieldIndex(detailField_);
        buffer_.values[i] = masterValue();
    }
    modified_ = false;
    setState(State::Insert);
    // Values that the hook sets through setValue mark the record as modified, so it will be
    // posted. Without changes, the next move cancels it.
    if (afterInsert)
        afterInsert(*this);
    if (notifying())
        emit currentChanged();
}

// insert and append are the same: after post, a new row takes its place in the dataset's order.
void Table::insert() { startRecord(); }
void Table::append() { startRecord(); }

void Table::edit()
{
    requireActive();
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    ensureLoaded();
    // Editing an empty dataset starts a new record instead.
    if (rowids_.empty()) {
        insert();
        return;
    }
    current();  // make sure the buffer holds the current row
    // The key as read is what the UPDATE and DELETE match with "IS ?".
    readKey_ = keyIndex_ < 0 ? QVariant() : buffer_.values[keyIndex_];
    modified_ = false;
    setState(State::Edit);
}

void Table::throwPostError(const QString& text) const
{
    // Constraint messages of SQLite read "UNIQUE constraint failed: award.AwardCode".
    static const QRegularExpression unique(QStringLiteral("UNIQUE constraint failed: \\w+\\.(\\w+)"));
    static const QRegularExpression notNull(QStringLiteral("NOT NULL constraint failed: \\w+\\.(\\w+)"));
    // The field named in the message is looked up in the buffer to quote the value. A field the
    // table does not have gives an empty value.
    if (auto m = unique.match(text); m.hasMatch()) {
        const QString field = m.captured(1);
        const int i = def_->fieldIndex(field);
        const QString value = i >= 0 ? buffer_.values[i].toString() : QString();
        throw Error(toStd(QStringLiteral("Key violation: %1 already holds a record with %2 \"%3\".")
                              .arg(def_->fileName(), field, value)));
    }
    if (auto m = notNull.match(text); m.hasMatch())
        throw Error(toStd(QStringLiteral("Field value required: %1 of %2 must not be blank.")
                              .arg(m.captured(1), def_->fileName())));
    // Any other message is passed on unchanged.
    throw Error(toStd(text));
}

void Table::post()
{
    requireActive();
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    // The hook runs here as well as in beforeMove, so a direct call to post also gets its last
    // values.
    if (updateRecord)
        updateRecord(*this);
    const State was = state_;
    QVariantList params;
    params.reserve(qsizetype(def_->fields.size()) + 1);
    if (was == State::Insert) {
        // A new row is numbered by the database unless it already has a key.
        bool explicitAutoKey = false;
        for (size_t i = 0; i < def_->fields.size(); ++i) {
            if (def_->fields[i].type == FieldType::AutoInc) {
                // A value in the AutoInc field stops the insert before anything is written.
                explicitAutoKey = !buffer_.values[qsizetype(i)].isNull();
                continue;
            }
            params << buffer_.values[qsizetype(i)];
        }
        if (explicitAutoKey)
            throw Error(toStd(QStringLiteral("The key of %1 is numbered by the database").arg(def_->fileName())));
        qint64 rowid = 0;
        try {
            StatementLease q = db_.run(sql_.insert, params);
            // The new rowid becomes the AutoInc field's value and the current rowid. For an
            // INTEGER PRIMARY KEY the key is the rowid itself.
            rowid = q->lastInsertId();
        } catch (const Error& e) {
            // throwPostError always throws, so rowid is never used after a failure.
            throwPostError(QString::fromStdString(e.what()));
        }
        for (size_t i = 0; i < def_->fields.size(); ++i)
            if (def_->fields[i].type == FieldType::AutoInc)
                buffer_.values[qsizetype(i)] = rowid;
        curRowid_ = rowid;
    } else {
        for (size_t i = 0; i < def_->fields.size(); ++i)
            if (def_->fields[i].type != FieldType::AutoInc)
                params << buffer_.values[qsizetype(i)];
        // The values follow the order of the UPDATE: the SET fields, then the rowid, then the key
        // as read.
        params << curRowid_;
        if (keyIndex_ >= 0)
            params << readKey_;
        int changed = 0;
        try {
            StatementLease q = db_.run(sql_.update, params);
            changed = q->numRowsAffected();
        } catch (const Error& e) {
            throwPostError(QString::fromStdString(e.what()));
        }
        // No row changed means the row is gone or its key was changed; the record stays in Edit
        // with its values.
        if (changed == 0)
            throw Error(toStd(QStringLiteral("The record was deleted or changed by another program (%1); it was not "
                                             "stored. Read the data anew and make the change again.")
                                  .arg(def_->fileName())));
    }
    modified_ = false;
    // The stored row is the current record and keeps its place in the
    // buffer. The row list is read again (in its order) now when someone
    // follows this dataset, else when someone next moves or counts.
    const bool wasLoaded = loaded_;
    const int oldIndex = cur_;
    loaded_ = false;
    dropCache();
    // The buffer is taken as the stored record and is not read back.
    bufferValid_ = true;
    eof_ = bof_ = false;
    setState(State::Browse);
    db_.tableChanged(def_->name, this);
    if (!wasLoaded || !notifying())
        return;
    // The rows as they are now, told apart from the rows the followers
    // know: one more (the new record), the same (a record changed in its
    // place), or anything else (a reset).
    std::vector<qint64> ids = readRows();
    const auto at = std::find(ids.begin(), ids.end(), curRowid_);
    const int now = at == ids.end() ? -1 : int(at - ids.begin());
    // For example, if 10 rows were shown and the new record is at index 4 of 11, one row is
    // inserted at 4. An edit that keeps its index and the row count is a change in place. Anything
    // else is a reset.
    if (now >= 0 && was == State::Insert && ids.size() == rowids_.size() + 1) {
        emit rowsAboutToBeInserted(now, now);
        adoptRows(std::move(ids));
        emit rowsInserted(now, now);
    } else if (now >= 0 && was == State::Edit && now == oldIndex && ids.size() == rowids_.size()) {
        adoptRows(std::move(ids));
        emit rowsChanged(now, now);
    } else {
        adoptRows(std::move(ids));   // the filter no longer shows it, or it moved in the order
        emit rowsReset();
    }
    emit currentChanged();
}

void Table::cancel()
{
    requireActive();
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    modified_ = false;
    bufferValid_ = false;
    setState(State::Browse);
    if (notifying())
        emit currentChanged();
}

void Table::remove()
{
    requireActive();
    // Removing an unsaved new record only cancels it.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    ensureLoaded();
    if (rowids_.empty() || cur_ < 0)
        throw Error(toStd(QStringLiteral("Cannot perform this operation on an empty dataset (%1)").arg(def_->fileName())));
    // Details settle their edits before the master's row goes.
    for (Table* d : details_)
        if (d->active())
            d->beforeMove();
    QVariantList which{rowids_[size_t(cur_)]};
    // current() reads the row in Browse state, so the key matched is the one the database has now.
    if (keyIndex_ >= 0)
        which << current().values[keyIndex_];
    int deleted = 0;
    {
        StatementLease q = db_.run(sql_.remove, which);
        deleted = q->numRowsAffected();
    }
    // When nothing was deleted, the row list is marked stale and the dataset stays where it was.
    if (deleted == 0) {
        markStale();
        throw Error(toStd(QStringLiteral("The record was deleted or changed by another program (%1); nothing was "
                                         "deleted. Read the data anew.")
                              .arg(def_->fileName())));
    }
    const int removed = cur_;
    if (notifying())
        emit rowsAboutToBeRemoved(removed, removed);
    rowids_.erase(rowids_.begin() + cur_);
    dropCache();
    // Deleting index 2 of 3 rows moves the position to 1; deleting the only row leaves -1.
    setCurrentRow(std::min(cur_, int(rowids_.size()) - 1));
    eof_ = bof_ = rowids_.empty();
    bufferValid_ = false;
    if (notifying())
        emit rowsRemoved(removed, removed);
    db_.tableChanged(def_->name, this);
    afterMove();
}

}  // namespace orvanta
