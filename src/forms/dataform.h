#pragma once

#include "widgets/formactivation.h"
#include "widgets/messages.h"

#include <QDialog>
#include <QString>
#include <initializer_list>
#include <utility>

class QPushButton;

namespace orvanta {

class TDataModule2;
class Table;

// What the maintenance forms share: a modal dialog over the shared data
// module, created once and hidden, never destroyed, so that its controls keep
// their values from one opening to the next. FormActivate runs when the
// form has been opened and becomes active (not again when one of its own
// message boxes closes), FormClose whenever it closes (its close button,
// Escape, the title bar); both inside the general error handler.
class TDataForm : public QDialog {
    Q_OBJECT
public:
    enum class Border {
        Dialog,           // a dialog border with the title bar's close button
        DialogNoButtons,  // a dialog border without title-bar buttons
        Sizeable,         // an ordinary, sizeable window border
    };

    TDataForm(TDataModule2& dm, Border border, QWidget* parent);

    virtual void FormActivate() {}
    virtual void FormClose() {}

    TDataModule2& dataModule() const { return dm_; }

    // Centres the form on the screen each time it opens (else the system
    // chooses its place).
    void setCentredOnScreen(bool on) { centred_ = on; }

protected:
    bool event(QEvent* event) override;
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

    // Gives the form its client size: the size given, or, where a larger
    // font needs more room than that, the room its controls need, so that
    // no label is ever cut off. `fixed`: the user can't change it.
    void setClientSize(const QSize& size, bool fixed = true);

    // A push button with a standard icon, as the forms' button rows have.
    QPushButton* makeButton(const QString& caption, const QString& name, int standardIcon = -1);

    // The Save button of a reference form: each box of `required` (its text,
    // and the line naming it when empty) is checked, and the record is stored
    // only when none is empty; otherwise "Invalid Data" lists every empty one
    // and the record stays in editing. `kind` names the record ("Award").
    void saveRecord(Table& table, const QString& kind, std::initializer_list<std::pair<QString, QString>> required);
    // The Delete button: asks `question` first (No keeps the record), but for
    // a new record not yet stored, which is dropped without one.
    void deleteRecord(Table& table, const QString& question);

    TDataModule2& dm_;

private:
    FormActivation activation_;
    bool centred_ = true;
};

// The message of a validation failure: a header sentence naming the kind of
// record, an empty line, then one line per missing field in the order they
// were tested. Shown in a box titled "Invalid Data" with the error icon and
// an OK button.
class InvalidData {
public:
    // `kind`: "Department", "Location", "Award".
    explicit InvalidData(const QString& kind);

    // Adds `missingLine` when the box text is empty (a text of spaces passes).
    void requireText(const QString& boxText, const QString& missingLine);

    bool valid() const { return valid_; }
    QString text() const { return text_; }
    void show(QWidget* parent) const;

private:
    QString text_;
    bool valid_ = true;
};

// The forms' delete question: the text in a box titled "Orvanta" with a
// question icon and the buttons Yes and No; true on Yes.
bool confirmDelete(QWidget* parent, const QString& question);

}  // namespace orvanta
