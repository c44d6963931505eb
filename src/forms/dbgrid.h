#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QTableView>
#include <functional>
#include <vector>

namespace orvanta {

class DataSource;
class Table;

// One column of a grid: the field, its title and its width in pixels (0: the
// view's default).
struct GridColumn {
    QString field;
    QString title;
    int width = 0;
};

// The rows of a data source's dataset as a Qt table model, read lazily: the
// model asks the dataset for the number of rows and for a row by position
// (Table::rowAt, which reads a page of rows at a time and keeps them), so a
// table of a hundred thousand rows opens at once and painting a screenful
// runs one statement.
//
// The model follows the dataset's notifications precisely: rows inserted,
// removed or changed become the same model signals, so the view keeps its
// place and selection; only a reset of the dataset (a filter switched, the
// table changed by a statement) resets the model. The record being edited is
// shown as it is typed. A new record (insert state) is not yet a row of the
// dataset; the model shows it as an extra row at the current position, as
// desktop database grids do, until it is stored or cancelled.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DataSetModel(DataSource* source, std::vector<GridColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes a cell of the current row (or of the new record) into the
    // dataset, which puts it into editing; a value that does not convert is
    // refused with the dataset's message.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    DataSource* dataSource() const { return source_; }
    Table* dataSet() const { return table_; }
    const std::vector<GridColumn>& columns() const { return columns_; }
    void setEditable(bool on) { editable_ = on; }
    bool editable() const { return editable_; }
    // Where messages of refused cell values are shown.
    void setMessageParent(QWidget* parent) { messageParent_ = parent; }

    // The next new record is placed at the end of the rows rather than at
    // the current row (it was appended).
    // The next new record (the dataset's next Insert state) shows at the
    // end rather than at the current row: a grid's Append, which first
    // stores the record being edited (a state change of its own).
    void placeNextNewRowAtEnd(bool on = true) { newRowAtEnd_ = on; }

    // The model row of the dataset's current record (the new record in
    // insert state), -1 when there is none.
    int currentRow() const;
    // The dataset position of a model row; -1 for the new record's row.
    int dataSetIndex(int row) const;
    // True while the model announces a change of its rows: the view moves
    // its current index then by itself, which is no choice of the user's.
    bool changingRows() const { return changing_ > 0; }

signals:
    // After any notification: the row the view should show as current.
    void currentRowChanged(int row);

private:
    void resetRows();
    void rowsAboutToBeInsertedInto(int first, int last);
    void rowsInsertedInto(int first, int last);
    void rowsAboutToBeRemovedFrom(int first, int last);
    void rowsRemovedFrom(int first, int last);
    void rowsChangedIn(int first, int last);
    void stateChanged();
    void currentMoved();
    void repaintRow(int row);
    int modelRow(int dataSetIndex) const;
    bool readable() const;

    DataSource* source_;
    Table* table_;
    std::vector<GridColumn> columns_;
    std::vector<int> fieldIndex_;
    bool editable_ = false;
    QWidget* messageParent_ = nullptr;

    int count_ = 0;      // stored rows as last announced to the view
    // An insertion or removal begun on the dataset's "about to" and not yet ended.
    struct Pending {
        enum Kind { None, Insert, Remove } kind = None;
        int at = 0;
        int count = 0;
    } pending_;
    int newRow_ = -1;    // model row of the new record, -1 when not inserting
    int lastCurrent_ = -1;
    bool newRowAtEnd_ = false;
    int changing_ = 0;

    struct Changing {
        explicit Changing(DataSetModel* m) : m_(m) { ++m_->changing_; }
        ~Changing() { --m_->changing_; }
        DataSetModel* m_;
    };
};

// A grid over a data source: a QTableView on a DataSetModel. Choosing a row
// makes that record current (a changed record is stored first, as the
// dataset does on every move); the dataset's current record is the view's
// current row. Ctrl+Delete deletes the current record after the question
// "Delete record?" (OK, Cancel).
//
// Read-only grids select whole rows. An editable grid edits its cells in
// place with Qt's standard item delegate (a QLineEdit); the row is stored
// when the user leaves it. It also knows the keys of desktop database grids:
// Down on the last row appends a new record, Insert inserts one at the
// current row, Escape cancels the record's edit.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    DbGrid(DataSource* source, std::vector<GridColumn> columns, QWidget* parent = nullptr);

    DataSetModel* dataModel() const { return model_; }
    void setEditable(bool on);
    bool editable() const { return model_->editable(); }
    void setTitlesVisible(bool on);

    // What Ctrl+Delete removes once the question is answered OK; by default
    // the dataset's current record.
    std::function<void()> deleteRecord;
    // Runs before the grid moves the dataset to another record, for forms
    // that store a pair of records together.
    std::function<void()> beforeMove;

    // Ctrl+Delete: the question, then deleteRecord.
    void deleteCurrentRecord();
    // A new record at the end of the dataset (shown as the last row), or at
    // the current row.
    void appendRecord();
    void insertRecord();
    // Makes the record of a model row current, as a click on it does.
    void chooseRow(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showCurrent(int row);
    void viewRowChanged(const QModelIndex& current, const QModelIndex& previous);

    DataSetModel* model_;
    bool syncing_ = false;
};

}  // namespace orvanta
