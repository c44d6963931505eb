#pragma once

#include "forms/datalink.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace orvanta {

// An edit box bound to a field of the current record of a data source.
//
// It shows the field (dates as mm/dd/yyyy) and follows the dataset: another
// record, a filter switched, a cancelled edit, a value written by the program.
// Typing puts the dataset into editing (an empty dataset starts a new
// record). A text field is written at every keystroke, so the grid and the
// other controls show it at once; a date or number field is written when the
// box is left or the record is stored (see FieldLink), and a text that does
// not convert is refused with a message naming the field, leaving the record
// as it was and the typed text in the box to be corrected.
//
// QDataWidgetMapper was the candidate from Qt: it maps model columns to
// widgets, but only for a row of a model, writing on focus-out; here the
// record is the dataset's current one (or its new record, which is no row
// yet), editing is a state of the dataset, and a change of record or a
// cancelled edit must reach every box at once, so the binding is this small
// class over the DataSource notifications.
class DbEdit : public QLineEdit, public FieldLink {
    Q_OBJECT
public:
    DbEdit(DataSource* source, const QString& field, QWidget* parent = nullptr);

    // Shows the field of the current record (keeps a pending text while the
    // record is still being edited).
    void reload();
    bool pending() const { return pending_; }

    void commitPending() override;
    void discardPending() override;

private:
    void userEdited(const QString& text);
    void leave();

    bool typed_ = false;     // a date or number field: written when the box is left
    bool pending_ = false;   // typed text not yet written
    bool leaving_ = false;
    bool writing_ = false;   // our own write: its notifications show nothing new
};

// A memo bound to a (long) text field; written at every change, with a
// vertical scroll bar. Tab moves on to the next control.
class DbMemo : public QPlainTextEdit, public FieldLink {
    Q_OBJECT
public:
    DbMemo(DataSource* source, const QString& field, QWidget* parent = nullptr);
    void reload();

private:
    bool loading_ = false;
    bool writing_ = false;
};

// A read-only text showing a field of the current record.
class DbText : public QLabel, public FieldLink {
    Q_OBJECT
public:
    DbText(DataSource* source, const QString& field, QWidget* parent = nullptr);
    void reload();
};

}  // namespace orvanta
