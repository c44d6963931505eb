#pragma once

#include <QObject>
#include <QString>

namespace orvanta {

class Table;

// The link between a dataset and the controls that show it: controls observe
// the source, which passes on every notification of its dataset (rows
// inserted, removed, changed or reset, the current record, the state, a field
// of the edit buffer). A disabled source tells its controls to stop following
// the dataset; enabling it again tells them to read everything anew.
// dataChanged() follows every row notification, for controls that only need
// to know that the rows changed in some way.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Table* dataSet = nullptr, QObject* parent = nullptr);

    Table* dataSet() const { return dataSet_; }
    void setDataSet(Table* dataSet);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

signals:
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowsChanged(int first, int last);
    void rowsReset();
    void dataChanged();
    void currentChanged();
    void stateChanged();
    void fieldChanged(const QString& field);
    void enabledChanged(bool on);

private:
    Table* dataSet_ = nullptr;
    bool enabled_ = true;
};

}  // namespace orvanta
