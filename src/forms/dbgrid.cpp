/*
 * Presents a dataset in a QTableView. DataSetModel turns the DataSource's row, state and
 * current-record notifications into Qt model signals. It keeps count_ stored rows and, while the
 * dataset is inserting, one extra model row at newRow_ for the record not yet stored. DbGrid
 * follows the model's currentRowChanged to select the dataset's current row, and turns the user's
 * choice of another row into a move of the dataset, storing or cancelling the record being edited
 * first. Keys on the grid append, insert, cancel or delete records, calling the form's beforeMove
 * and deleteRecord hooks when they are set.
 */
#include "forms/dbgrid.h"

#include "data/datasource.h"
#include "data/table.h"
#include "forms/datalink.h"
#include "widgets/messages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

namespace orvanta {

namespace {

bool editing(const Table* t)
{
    return t->state() == Table::State::Edit || t->state() == Table::State::Insert;
}

}  // namespace

// ---------------------------------------------------------------- DataSetModel

DataSetModel::DataSetModel(DataSource* source, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), source_(source), table_(source->dataSet()), columns_(std::move(columns))
{
    // Field indices are resolved once, in column order; data, flags and setData look them up by
    // column.
    for (const GridColumn& c : columns_)
        fieldIndex_.push_back(table_->fieldIndex(c.field));
    connect(source_, &DataSource::rowsReset, this, &DataSetModel::resetRows);
    connect(source_, &DataSource::rowsAboutToBeInserted, this, &DataSetModel::rowsAboutToBeInsertedInto);
    connect(source_, &DataSource::rowsInserted, this, &DataSetModel::rowsInsertedInto);
    connect(source_, &DataSource::rowsAboutToBeRemoved, this, &DataSetModel::rowsAboutToBeRemovedFrom);
    connect(source_, &DataSource::rowsRemoved, this, &DataSetModel::rowsRemovedFrom);
    connect(source_, &DataSource::rowsChanged, this, &DataSetModel::rowsChangedIn);
    connect(source_, &DataSource::stateChanged, this, &DataSetModel::stateChanged);
    connect(source_, &DataSource::currentChanged, this, &DataSetModel::currentMoved);
    connect(source_, &DataSource::fieldChanged, this, [this] { repaintRow(currentRow()); });
    // Enabling the source again signals a reset, which reads everything anew.
    resetRows();
}

bool DataSetModel::readable() const
{
    return table_->active();
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // While there is a new record, it is one row in addition to the count_ stored rows.
    return count_ + (newRow_ >= 0 ? 1 : 0);
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

int DataSetModel::modelRow(int dataSetIndex) const
{
    // Dataset rows at or after the new row move down by one; for example, with newRow_ 2, dataset
    // index 2 becomes model row 3 and index 1 stays 1.
    return dataSetIndex + (newRow_ >= 0 && dataSetIndex >= newRow_ ? 1 : 0);
}

int DataSetModel::dataSetIndex(int row) const
{
    // The new row has no dataset index, so it gives -1; rows after it move back by one, so with
    // newRow_ 2, row 3 gives index 2.
    if (row == newRow_)
        return -1;
    return row - (newRow_ >= 0 && row > newRow_ ? 1 : 0);
}

int DataSetModel::currentRow() const
{
    if (!readable())
        return -1;
    // While inserting, the new row is current whatever recNo reports.
    if (newRow_ >= 0)
        return newRow_;
    const int i = table_->recNo();
    return i < 0 ? -1 : modelRow(i);
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || !readable())
        return QVariant();
    const int row = index.row();
    if (row >= rowCount())
        return QVariant();
    const int field = fieldIndex_[size_t(index.column())];
    // The new row reads the dataset's current record, which holds the values being typed; every
    // other row reads its stored row.
    if (row == newRow_)
        return fieldText(table_->current(), field);
    return fieldText(table_->rowAt(dataSetIndex(row)), field);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(columns_.size()))
        return QVariant();
    return columns_[size_t(section)].title;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int field = fieldIndex_[size_t(index.column())];
    // AutoInc fields are numbered by the database, so their cells are never editable.
    if (editable_ && table_->def().fields[size_t(field)].type != FieldType::AutoInc)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !editable_ || !readable())
        return false;
    const int field = fieldIndex_[size_t(index.column())];
    return guarded(messageParent_, [&] {
        // The edited cell's row is made current first; for the new row, or when the dataset
        // refuses the move, the value is dropped.
        if (index.row() != currentRow()) {
            // The cell's row becomes current first, as a click on it does.
            const int target = dataSetIndex(index.row());
            if (target < 0 || !table_->moveTo(target))
                return;
        }
        const QString text = value.toString();
        // Leaving a cell unchanged starts no edit.
        if (fieldText(table_->current(), field) == text)
            return;
        // Writing the field starts the edit; an error it throws is reported by guarded with
        // messageParent_ as the parent.
        table_->setValueAt(field, text);
    });
}

void DataSetModel::repaintRow(int row)
{
    if (row < 0 || row >= rowCount() || columns_.empty())
        return;
    // One dataChanged from column 0 to the last column repaints the whole row.
    emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

void DataSetModel::resetRows()
{
    // The Changing guard is held for the whole reset, so changingRows() is true while Qt moves the
    // selection, and the grid does not take that move for the user's choice.
    const Changing changing(this);
    beginResetModel();
    count_ = 0;
    newRow_ = -1;
    if (readable()) {
        count_ = table_->recordCount();
        // A dataset that is already inserting gets its new row at recNo, clamped to 0..count_; for
        // example, recNo 7 with 5 stored rows places it at 5.
        if (table_->state() == Table::State::Insert)
            newRow_ = std::clamp(table_->recNo(), 0, count_);
    }
    endResetModel();
    // lastCurrent_ is the row to repaint when the current record next moves.
    lastCurrent_ = currentRow();
    emit currentRowChanged(lastCurrent_);
}

// The dataset announces an insertion or removal before its rows change and
// again after: the view hears begin... while the rows are as they were and
// end... once they are new, as Qt's model contract asks. A change announced
// only afterwards (no "about to") is begun and ended at once.
void DataSetModel::rowsAboutToBeInsertedInto(int first, int last)
{
    // first is a dataset index mapped past the new row; pending_ keeps where the rows go and how
    // many, so the matching rowsInserted ends the same range.
    const int at = modelRow(first);
    pending_ = {Pending::Insert, at, last - first + 1};
    ++changing_;
    beginInsertRows(QModelIndex(), at, at + pending_.count - 1);
}

void DataSetModel::rowsInsertedInto(int first, int last)
{
    const bool announced = pending_.kind == Pending::Insert;
    const int n = announced ? pending_.count : last - first + 1;
    const int at = announced ? pending_.at : modelRow(first);
    if (!announced) {
        ++changing_;
        beginInsertRows(QModelIndex(), at, at + n - 1);
    }
    // Stored rows grow by n, and a new row at or after the insertion point moves down with them;
    // for example, newRow_ 3 with two rows inserted at 3 becomes 5.
    count_ += n;
    if (newRow_ >= 0 && newRow_ >= at)
        newRow_ += n;
    pending_ = {};
    endInsertRows();
    // changing_ stays raised from begin to end, so the grid ignores the selection moves Qt makes
    // in between.
    --changing_;
}

void DataSetModel::rowsAboutToBeRemovedFrom(int first, int last)
{
    // No more rows than are stored can be removed; removing nothing announces nothing, and the
    // matching rowsRemoved returns early the same way.
    const int n = std::min(last - first + 1, count_);
    if (n <= 0)
        return;
    const int at = modelRow(first);
    pending_ = {Pending::Remove, at, n};
    ++changing_;
    beginRemoveRows(QModelIndex(), at, at + n - 1);
}

void DataSetModel::rowsRemovedFrom(int first, int last)
{
    const bool announced = pending_.kind == Pending::Remove;
    const int n = announced ? pending_.count : std::min(last - first + 1, count_);
    if (n <= 0)
        return;
    const int at = announced ? pending_.at : modelRow(first);
    if (!announced) {
        ++changing_;
        beginRemoveRows(QModelIndex(), at, at + n - 1);
    }
    count_ -= n;
    // A new row after the removed range moves up by n, but never above the start of the range; for
    // example, newRow_ 6 with three rows removed at 2 becomes 3.
    if (newRow_ > at)
        newRow_ = std::max(at, newRow_ - n);
    pending_ = {};
    endRemoveRows();
    --changing_;
}

void DataSetModel::rowsChangedIn(int first, int last)
{
    if (columns_.empty() || count_ == 0)
        return;
    // The range is clamped to the stored rows before mapping, so a range running past the end
    // still repaints the last row.
    const int from = modelRow(std::clamp(first, 0, count_ - 1));
    const int to = modelRow(std::clamp(last, 0, count_ - 1));
    emit dataChanged(index(from, 0), index(to, int(columns_.size()) - 1));
}

void DataSetModel::stateChanged()
{
    const Changing changing(this);
    // On entering Insert, the new row is added at the end when appendRecord asked for it, else at
    // the clamped recNo; leaving Insert removes it, and any other state change repaints the
    // current row.
    const bool inserting = readable() && table_->state() == Table::State::Insert;
    if (inserting && newRow_ < 0) {
        const int at = newRowAtEnd_ ? count_ : std::clamp(table_->recNo(), 0, count_);
        newRowAtEnd_ = false;   // placed; an Insert of the dataset's own comes at the current row
        beginInsertRows(QModelIndex(), at, at);
        newRow_ = at;
        endInsertRows();
    } else if (!inserting && newRow_ >= 0) {
        const int row = newRow_;
        beginRemoveRows(QModelIndex(), row, row);
        newRow_ = -1;
        endRemoveRows();
    } else {
        repaintRow(currentRow());
    }
}

void DataSetModel::currentMoved()
{
    // The rows as announced must be the dataset's rows; where a change went
    // unannounced (notifications were off), read them anew.
    const int stored = readable() ? table_->recordCount() : 0;
    // For example, count_ 10 while the table now holds 11 records, or a new row still shown after
    // the dataset stopped inserting, makes all rows be read anew.
    if (stored != count_ || (newRow_ >= 0) != (readable() && table_->state() == Table::State::Insert)) {
        resetRows();
        return;
    }
    const int now = currentRow();
    // The previous current row is repainted too, so both the old and the new current rows redraw.
    if (lastCurrent_ != now)
        repaintRow(lastCurrent_);
    repaintRow(now);
    lastCurrent_ = now;
    emit currentRowChanged(now);
}

// ---------------------------------------------------------------- DbGrid

DbGrid::DbGrid(DataSource* source, std::vector<GridColumn> columns, QWidget* parent) : QTableView(parent)
{
    model_ = new DataSetModel(source, std::move(columns), this);
    model_->setMessageParent(this);
    setModel(model_);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font height plus 6 pixels; a 16-pixel font gives 22-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    const auto& cols = model_->columns();
    // Only a positive width is applied; zero or less keeps the view's default width.
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].width > 0)
            setColumnWidth(int(i), cols[i].width);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid starts read-only; this also sets whole-row selection and selects the current row.
    setEditable(false);
    connect(model_, &DataSetModel::currentRowChanged, this, &DbGrid::showCurrent);
    // The model's current row drives the selection, and the user's selection drives the dataset
    // through viewRowChanged; syncing_ keeps the two from feeding each other.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &DbGrid::viewRowChanged);
    showCurrent(model_->currentRow());
}

void DbGrid::setEditable(bool on)
{
    model_->setEditable(on);
    if (on) {
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    } else {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    showCurrent(model_->currentRow());  // selected anew, as a row or as a cell
}

void DbGrid::setTitlesVisible(bool on)
{
    horizontalHeader()->setVisible(on);
}

void DbGrid::showCurrent(int row)
{
    // syncing_ is set while this method moves the selection, so viewRowChanged does not take it
    // for a row the user chose.
    syncing_ = true;
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clear();
    } else {
        // The current column is kept, so moving between rows in an editable grid stays in the same
        // column.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex index = model_->index(row, column);
        // The Rows flag is added only in row selection; in cell selection, the one cell is
        // selected.
        const auto how = QItemSelectionModel::ClearAndSelect
                         | (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
        selectionModel()->setCurrentIndex(index, how);
        scrollTo(index);
    }
    syncing_ = false;
}

void DbGrid::viewRowChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Selection moves made during a model change or by showCurrent are ignored, and so is a move
    // within the same row, which only changes the column.
    if (syncing_ || model_->changingRows() || !current.isValid())
        return;
    if (previous.isValid() && previous.row() == current.row())
        return;
    chooseRow(current.row());
}

void DbGrid::chooseRow(int row)
{
    Table* t = model_->dataSet();
    guarded(this, [&] {
        if (!t->active())
            return;
        const int target = model_->dataSetIndex(row);
        if (target < 0 || row == model_->currentRow())
            return;  // the new record, or the current record, is current already
        // Storing the record being edited may move rows (its place in the
        // order, the new record becoming a row), so the chosen row is found
        // again by its key after that.
        const QString key = t->def().key;
        const QVariant keyValue = key.isEmpty() ? QVariant() : t->rowAt(target).value(key);
        // settled means the dataset is browsing and no beforeMove hook is set, so nothing can
        // shift rows and the plain index is used; otherwise the chosen row is found again by its
        // key.
        const bool settled = t->state() == Table::State::Browse && !beforeMove;
        if (beforeMove)
            beforeMove();
        if (editing(t)) {
            // updateRecord writes the boxes' pending texts first; then a modified record is posted
            // and an unmodified one is cancelled.
            if (t->updateRecord)
                t->updateRecord(*t);
            if (t->modified())
                t->post();
            else
                t->cancel();
        }
        if (!settled && !keyValue.isNull() && t->locate(key, keyValue))
            return;
        // Without a key, or when locate fails, the index is clamped to the last record, because
        // storing or dropping may have left fewer rows; for example, target 9 with 9 records left
        // moves to 8.
        t->moveTo(std::min(target, t->recordCount() - 1));
    });
    showCurrent(model_->currentRow());  // also where the move was refused
}

void DbGrid::deleteCurrentRecord()
{
    Table* t = model_->dataSet();
    // Nothing is asked when the table is closed, or when it is empty and not inserting.
    if (!t->active() || (t->state() != Table::State::Insert && t->isEmpty()))
        return;
    // On OK, the form's deleteRecord hook does the removal when it is set; otherwise the table's
    // own remove does.
    if (showMessage(this, QStringLiteral("Delete record?"), QStringLiteral("Orvanta"), MsgIcon::Question,
                    MsgButtons::OkCancel)
        != MsgResult::Ok)
        return;
    guarded(this, [&] {
        if (deleteRecord)
            deleteRecord();
        else
            t->remove();
    });
    showCurrent(model_->currentRow());
}

void DbGrid::appendRecord()
{
    Table* t = model_->dataSet();
    guarded(this, [&] {
        if (beforeMove)
            beforeMove();
        // This flag makes stateChanged put the coming new row at the end rather than at the
        // current row; if append throws, the flag is cleared, so a later Insert is not misplaced.
        model_->placeNextNewRowAtEnd();
        try {
            t->append();
        } catch (...) {
            model_->placeNextNewRowAtEnd(false);   // no new record came: the next one is placed anew
            throw;
        }
    });
    showCurrent(model_->currentRow());
}

void DbGrid::insertRecord()
{
    Table* t = model_->dataSet();
    guarded(this, [&] {
        if (beforeMove)
            beforeMove();
        t->insert();
    });
    showCurrent(model_->currentRow());
}

void DbGrid::keyPressEvent(QKeyEvent* event)
{
    Table* t = model_->dataSet();
    // Ctrl+Delete deletes in any mode, even when the grid is read-only.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        deleteCurrentRecord();
        event->accept();
        return;
    }
    // The other keys act only in an editable grid, outside cell editing, on an open table, and
    // without Ctrl, Alt or Shift.
    if (editable() && state() != QAbstractItemView::EditingState && t->active()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
        const int row = currentIndex().isValid() ? currentIndex().row() : model_->currentRow();
        const bool onNewUnchanged = t->state() == Table::State::Insert && !t->modified();
        // Down on the last row appends a record, unless that row is an untouched new record, so
        // pressing Down again adds no further empty records.
        if (event->key() == Qt::Key_Down && row == model_->rowCount() - 1) {
            if (!onNewUnchanged)
                appendRecord();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Insert) {
            insertRecord();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Escape && editing(t)) {
            guarded(this, [&] {
                // Pending box texts are dropped before the cancel, so the boxes show the stored
                // values again instead of keeping typed text.
                FieldLink::discardPendingEdits(*t);
                t->cancel();
            });
            event->accept();
            return;
        }
    }
    // Keys not handled above get the view's usual handling.
    QTableView::keyPressEvent(event);
}

}  // namespace orvanta
