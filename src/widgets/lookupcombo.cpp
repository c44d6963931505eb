/*
 * Fills a combo box from a data source's dataset, keeping a parallel list of key values by row
 * index. The chosen key follows the user's activations and survives reloads while its row is still
 * listed; reloads run on each data change and before the popup opens.
 */
#include "widgets/lookupcombo.h"

#include "data/datasource.h"
#include "data/table.h"

namespace orvanta {

LookupComboBox::LookupComboBox(DataSource* source, const QString& keyField, const QString& listField, QWidget* parent)
    : QComboBox(parent), source_(source), keyField_(keyField), listField_(listField)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(22);
    connect(source_, &DataSource::dataChanged, this, [this] { reload(); });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < keys_.size())
            key_ = keys_[index];
    });
    reload();
}

void LookupComboBox::setKeyValue(const QVariant& key)
{
    key_ = key;
    const qsizetype i = key_.isNull() ? -1 : keys_.indexOf(key_);
    if (i < 0)
        key_ = QVariant();
    // An index of -1 shows no current item.
    setCurrentIndex(int(i));
}

void LookupComboBox::reload()
{
    Table* t = source_->dataSet();
    // A missing, inactive or disabled source leaves the current list and choice unchanged.
    if (!t || !t->active() || !source_->enabled())
        return;
    // Blocking signals keeps clearing and refilling from reporting index changes to listeners.
    const QSignalBlocker block(this);
    clear();
    keys_.clear();
    const int n = t->recordCount();
    for (int i = 0; i < n; ++i) {
        const Record r = t->rowAt(i);
        keys_.append(r.value(keyField_));
        addItem(r.text(listField_));
    }
    setKeyValue(key_);
}

void LookupComboBox::showPopup()
{
    reload();
    QComboBox::showPopup();
}

}  // namespace orvanta
