#include "forms/dblookupcombo.h"

#include "data/datasource.h"
#include "data/table.h"
#include "widgets/messages.h"

namespace orvanta {

DbLookupCombo::DbLookupCombo(DataSource* listSource, const QString& keyField, const QString& listField,
                             QWidget* parent)
    : LookupComboBox(listSource, keyField, listField, parent), FieldLink(nullptr, QString())
{
}

DbLookupCombo::DbLookupCombo(DataSource* source, const QString& field, DataSource* listSource,
                             const QString& keyField, const QString& listField, QWidget* parent)
    : LookupComboBox(listSource, keyField, listField, parent), FieldLink(source, field)
{
    setObjectName(field);
    followField(this, source, field, [this] { showFieldValue(); });
    // The list reads its rows again when its source changes (the base class
    // connected that first); the field's entry is then looked up anew, which
    // also brings back an entry that was missing from a narrower list.
    connect(listSource, &DataSource::dataChanged, this, [this] { showFieldValue(); });
    connect(this, &QComboBox::activated, this, [this] { picked(); });
    showFieldValue();
}

void DbLookupCombo::showFieldValue()
{
    if (!bound() || writing_ || !dataSource()->enabled())
        return;
    setKeyValue(canRead() ? dataSet()->value(fieldName()) : QVariant());
}

void DbLookupCombo::picked()
{
    if (!bound())
        return;
    const QVariant key = keyValue();
    if (key.isNull())
        return;
    writing_ = true;
    guarded(this, [&] { dataSet()->setValue(fieldName(), key); });
    writing_ = false;
    showFieldValue();  // the stored value, or the old one when the write was refused
}

}  // namespace orvanta
