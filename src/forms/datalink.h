#pragma once

#include <QString>
#include <functional>

class QObject;

namespace orvanta {

class DataSource;
class Record;
class Table;
struct FieldDef;

// The text a control shows for a field of a record: dates as mm/dd/yyyy,
// null as empty, everything else as stored.
QString fieldText(const Record& record, int fieldIndex);

// What every data-aware control bound to one field has: its data source, the
// field, and the name the user knows the field by (for messages).
//
// A box whose field is a date or a number writes the typed text when the box
// is left, not at every keystroke (half a date is no date). Until then the
// text is pending. The dataset asks for pending texts before it stores or
// leaves the record (Table::updateRecord): every control bound to the table
// writes its text then, and a text that does not convert stops the post with
// a message that names the field, so neither a post nor a move goes on
// without what the user typed.
class FieldLink {
public:
    FieldLink(DataSource* source, const QString& field);
    virtual ~FieldLink();
    FieldLink(const FieldLink&) = delete;
    FieldLink& operator=(const FieldLink&) = delete;

    DataSource* dataSource() const { return source_; }
    Table* dataSet() const;
    const QString& fieldName() const { return field_; }
    // The field as the user knows it ("Lines To Skip"); the field name when unset.
    QString displayName() const { return displayName_.isEmpty() ? field_ : displayName_; }
    void setDisplayName(const QString& name) { displayName_ = name; }

    // Whether the control can show the field now: a source that is enabled,
    // over an open dataset.
    bool canRead() const;
    // The definition of the bound field; throws when the table has no such field.
    const FieldDef& fieldDef() const;

    // Writes a text still pending; throws (naming the field) when it does not convert.
    virtual void commitPending() {}
    // Drops a pending text and shows the record's value again.
    virtual void discardPending() {}

    // Every control bound to the table, for the dataset's updateRecord and
    // for a form that abandons its edits.
    static void commitPendingEdits(Table& table);
    static void discardPendingEdits(Table& table);

private:
    DataSource* source_;
    Table* table_;
    QString field_;
    QString displayName_;
};

// Runs `reload` whenever what a control bound to `field` shows may have
// changed: another current record, rows read anew, a post or cancel, the
// field written, the source enabled again. Disconnected with `control`.
void followField(QObject* control, DataSource* source, const QString& field, const std::function<void()>& reload);

}  // namespace orvanta
