#include "forms/dbcontrols.h"

#include "common/error.h"
#include "data/datasource.h"
#include "data/table.h"
#include "widgets/messages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>

namespace orvanta {

namespace {

bool editing(const Table* t)
{
    return t->state() == Table::State::Edit || t->state() == Table::State::Insert;
}

}  // namespace

// ---------------------------------------------------------------- DbEdit

DbEdit::DbEdit(DataSource* source, const QString& field, QWidget* parent)
    : QLineEdit(parent), FieldLink(source, field)
{
    setObjectName(field);
    if (dataSet()) {
        const FieldType type = fieldDef().type;
        typed_ = type == FieldType::Date || type == FieldType::Integer;
        if (type == FieldType::AutoInc)
            setReadOnly(true);  // numbered by the database, never typed
    }
    followField(this, source, field, [this] { reload(); });
    connect(this, &QLineEdit::textEdited, this, &DbEdit::userEdited);
    connect(this, &QLineEdit::editingFinished, this, &DbEdit::leave);
    reload();
}

void DbEdit::reload()
{
    if (writing_ || !dataSource() || !dataSource()->enabled())
        return;  // a disabled source leaves its controls as they are
    if (!canRead()) {
        pending_ = false;
        clear();
        return;
    }
    Table* t = dataSet();
    if (pending_ && editing(t))
        return;  // the typed text waits to be written
    pending_ = false;
    const QString shown = t->text(fieldName());
    if (shown != text()) {
        setText(shown);
        if (!hasFocus())
            setCursorPosition(0);  // a long text shows its beginning
    }
}

void DbEdit::userEdited(const QString& typed)
{
    // Starting the edit and writing the field notify this box too; it
    // already shows the text, and reloading midway would put the old value
    // back under the cursor.
    writing_ = true;
    guarded(this, [&] {
        Table* t = dataSet();
        if (!t)
            return;
        if (typed_) {
            pending_ = true;
            if (t->state() == Table::State::Browse)
                t->edit();   // an empty dataset starts a new record
            return;
        }
        t->setValue(fieldName(), typed);
    });
    writing_ = false;
    if (!typed_)
        reload();  // a refused keystroke shows the record's value again
}

void DbEdit::commitPending()
{
    if (!pending_)
        return;
    Table* t = dataSet();
    const QString typed = text();
    pending_ = false;  // so that the write shows the value as stored
    try {
        t->setValue(fieldName(), typed);
    } catch (const Error& e) {
        pending_ = true;
        QString name = displayName();
        if (name != fieldName())
            name += QStringLiteral(" (%1)").arg(fieldName());
        throw Error(QStringLiteral("%1 for the field %2.").arg(QString::fromUtf8(e.what()), name).toStdString());
    }
}

void DbEdit::discardPending()
{
    pending_ = false;
    reload();
}

void DbEdit::leave()
{
    if (!pending_ || leaving_)
        return;
    // A text that does not convert is reported when the user goes on to
    // another box (or presses Return). Going to a button or a grid reports
    // nothing here: what they do (store, move, close) writes the text
    // first and reports it once; a cancel drops it. Nor is anything shown
    // when another window takes the focus.
    QWidget* next = QApplication::focusWidget();
    if (next != this
        && (!next || next->window() != window() || qobject_cast<QAbstractButton*>(next)
            || qobject_cast<QAbstractItemView*>(next)))
        return;
    leaving_ = true;
    const bool ok = guarded(this, [this] { commitPending(); });
    leaving_ = false;
    if (!ok) {
        setFocus();
        selectAll();
    }
}

// ---------------------------------------------------------------- DbMemo

DbMemo::DbMemo(DataSource* source, const QString& field, QWidget* parent)
    : QPlainTextEdit(parent), FieldLink(source, field)
{
    setObjectName(field);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    followField(this, source, field, [this] { reload(); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_)
            return;
        writing_ = true;
        guarded(this, [this] {
            if (Table* t = dataSet())
                t->setValue(fieldName(), toPlainText());
        });
        writing_ = false;
        reload();  // shows the record's value again when the write was refused
    });
    reload();
}

void DbMemo::reload()
{
    if (writing_ || !dataSource() || !dataSource()->enabled())
        return;
    const QString shown = canRead() ? dataSet()->text(fieldName()) : QString();
    if (shown == toPlainText())
        return;
    loading_ = true;
    setPlainText(shown);
    loading_ = false;
}

// ---------------------------------------------------------------- DbText

DbText::DbText(DataSource* source, const QString& field, QWidget* parent)
    : QLabel(parent), FieldLink(source, field)
{
    setObjectName(field);
    setTextFormat(Qt::PlainText);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    followField(this, source, field, [this] { reload(); });
    reload();
}

void DbText::reload()
{
    if (!dataSource() || !dataSource()->enabled())
        return;
    setText(canRead() ? dataSet()->text(fieldName()) : QString());
}

}  // namespace orvanta
