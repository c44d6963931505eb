/*
 * Relays a Table's notifications through a DataSource's own signals, so controls follow the source
 * rather than the table. Every relay is dropped while the source is disabled, and each
 * notification that has changed rows is followed by dataChanged().
 */
#include "data/datasource.h"

#include "data/table.h"

namespace orvanta {

DataSource::DataSource(Table* dataSet, QObject* parent) : QObject(parent)
{
    setDataSet(dataSet);
}

void DataSource::setDataSet(Table* dataSet)
{
    // The old table's connections to this source are cut first, so a source never relays two
    // tables; a null table leaves it detached.
    if (dataSet_)
        disconnect(dataSet_, nullptr, this, nullptr);
    dataSet_ = dataSet;
    if (!dataSet_)
        return;
    // The about-to notifications carry no dataChanged(), since the rows have not changed yet.
    connect(dataSet_, &Table::rowsAboutToBeInserted, this, [this](int first, int last) {
        if (enabled_)
            emit rowsAboutToBeInserted(first, last);
    });
    connect(dataSet_, &Table::rowsAboutToBeRemoved, this, [this](int first, int last) {
        if (enabled_)
            emit rowsAboutToBeRemoved(first, last);
    });
    connect(dataSet_, &Table::rowsInserted, this, [this](int first, int last) {
        if (enabled_) {
            emit rowsInserted(first, last);
            emit dataChanged();
        }
    });
    connect(dataSet_, &Table::rowsRemoved, this, [this](int first, int last) {
        if (enabled_) {
            emit rowsRemoved(first, last);
            emit dataChanged();
        }
    });
    connect(dataSet_, &Table::rowsChanged, this, [this](int first, int last) {
        if (enabled_) {
            emit rowsChanged(first, last);
            emit dataChanged();
        }
    });
    connect(dataSet_, &Table::rowsReset, this, [this] {
        if (enabled_) {
            emit rowsReset();
            emit dataChanged();
        }
    });
    connect(dataSet_, &Table::currentChanged, this, [this] { if (enabled_) emit currentChanged(); });
    connect(dataSet_, &Table::stateChanged, this, [this] { if (enabled_) emit stateChanged(); });
    connect(dataSet_, &Table::fieldChanged, this, [this](const QString& field) {
        if (enabled_)
            emit fieldChanged(field);
    });
}

void DataSource::setEnabled(bool on)
{
    // Re-enabling sends reset, data, state and current notifications, because controls missed
    // every notification while the source was disabled; disabling sends only enabledChanged().
    if (on == enabled_)
        return;
    enabled_ = on;
    emit enabledChanged(on);
    if (on) {
        emit rowsReset();
        emit dataChanged();
        emit stateChanged();
        emit currentChanged();
    }
}

}  // namespace orvanta
