#pragma once

#include "forms/datalink.h"
#include "widgets/lookupcombo.h"

namespace orvanta {

// A lookup list: the rows of a list source, shown by one field (listField)
// and identified by another (keyField). The list part is the shared
// LookupComboBox, which follows the list source's rows and filter.
//
// Unbound, it is a list to pick from: keyValue() is the choice.
// Bound to a field of a data source, it shows the entry whose key equals the
// field of the current record (none when no entry has it: a code that names
// a deleted row shows empty) and follows that record; picking an entry, with
// the mouse or the keyboard, writes its key into the field, which puts the
// dataset into editing. Opening the list and picking nothing leaves the
// field as it was.
class DbLookupCombo : public LookupComboBox, public FieldLink {
    Q_OBJECT
public:
    DbLookupCombo(DataSource* listSource, const QString& keyField, const QString& listField,
                  QWidget* parent = nullptr);
    DbLookupCombo(DataSource* source, const QString& field, DataSource* listSource, const QString& keyField,
                  const QString& listField, QWidget* parent = nullptr);

    bool bound() const { return dataSource() != nullptr; }
    // Shows the entry of the bound field's value.
    void showFieldValue();

private:
    void picked();
    bool writing_ = false;
};

}  // namespace orvanta
