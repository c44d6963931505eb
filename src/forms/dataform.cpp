/*
 * Implements the shared behaviour of the maintenance dialogs. It chooses window flags from the
 * border kind, runs the activate and close hooks through guarded, centres the form when shown and
 * sizes it against its layout's minimum. saveRecord builds an InvalidData from the required boxes,
 * puts the table into editing, then posts the record or shows the collected message. deleteRecord
 * asks confirmDelete first, except for a record still being inserted.
 */
#include "forms/dataform.h"

#include "data/table.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace orvanta {

namespace {

// Dialog falls out of the switch and gets the fixed-size flags after it; DialogNoButtons uses
// CustomizeWindowHint with only the title hint, so the title bar shows no close or system-menu
// button.
Qt::WindowFlags flagsFor(TDataForm::Border border)
{
    switch (border) {
    case TDataForm::Border::DialogNoButtons:
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    case TDataForm::Border::Sizeable:
        return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
               | Qt::WindowMinMaxButtonsHint;
    case TDataForm::Border::Dialog:
        break;
    }
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
           | Qt::MSWindowsFixedSizeDialogHint;
}

}  // namespace

TDataForm::TDataForm(TDataModule2& dm, Border border, QWidget* parent)
    : QDialog(parent, flagsFor(border)), dm_(dm)
{
    setModal(true);
    // Only a sizeable border gets the resize grip, matching the min and max buttons its flags
    // give.
    setSizeGripEnabled(border == Border::Sizeable);
}

bool TDataForm::event(QEvent* event)
{
    // activation_ decides which events count as the form becoming active; FormActivate runs before
    // Qt handles the event, and an exception in it is reported by guarded.
    if (activation_.isFormActivate(event))
        guarded(this, [this] { FormActivate(); });
    return QDialog::event(event);
}

void TDataForm::done(int result)
{
    // FormClose runs before QDialog::done hides the form, and done is called whatever guarded
    // reports, so a failing FormClose never keeps the dialog open.
    guarded(this, [this] { FormClose(); });
    QDialog::done(result);
}

void TDataForm::showEvent(QShowEvent* event)
{
    // Centring comes after the base show, so frameGeometry has the shown size; for example, an
    // available area centred at (960, 520) and a 400 by 300 frame put the top-left corner at (760,
    // 370).
    QDialog::showEvent(event);
    if (!centred_)
        return;
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

void TDataForm::setClientSize(const QSize& size, bool fixed)
{
    // Without a layout, needed is an invalid size, so expandedTo keeps the given size; 300 by 200
    // given and a layout needing 340 by 180 gives 340 by 200.
    const QSize needed = layout() ? layout()->minimumSize() : QSize();
    const QSize client = size.expandedTo(needed);
    if (fixed)
        setFixedSize(client);
    else
        resize(client);
}

QPushButton* TDataForm::makeButton(const QString& caption, const QString& name, int standardIcon)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Not auto-default, so Return in an edit box does not press this button.
    b->setAutoDefault(false);
    // A negative standardIcon means no icon; any other value is cast to a QStyle::StandardPixmap.
    if (standardIcon >= 0)
        b->setIcon(style()->standardIcon(QStyle::StandardPixmap(standardIcon), nullptr, b));
    return b;
}

void TDataForm::saveRecord(Table& table, const QString& kind,
                           std::initializer_list<std::pair<QString, QString>> required)
{
    // Every required box is tested before anything is decided, so the message lists all the empty
    // ones; the table enters editing even when the check fails, so the record stays open for
    // correction.
    guarded(this, [&] {
        InvalidData check(kind);
        for (const auto& [text, missingLine] : required)
            check.requireText(text, missingLine);
        if (table.state() == Table::State::Browse)
            table.edit();
        if (check.valid())
            table.post();
        else
            check.show(this);
    });
}

void TDataForm::deleteRecord(Table& table, const QString& question)
{
    guarded(this, [&] {
        // The question is asked only for a record that is not being inserted in a non-empty table;
        // a record being inserted is removed at once.
        if (table.state() != Table::State::Insert && !table.isEmpty() && !confirmDelete(this, question))
            return;
        table.remove();
    });
}

// ---------------------------------------------------------------- InvalidData

InvalidData::InvalidData(const QString& kind)
    // The sentence has two spaces after its first full stop. The lines are
    // separated by the platform's line break, which the message box shows
    // (it would show a lone carriage return as nothing at all).
    : text_(QStringLiteral("The %1 Information Could Not Be Saved.  Please Correct The Following Fields And Save "
                           "Again.\n\n")
                .arg(kind))
{
}

void InvalidData::requireText(const QString& boxText, const QString& missingLine)
{
    if (!boxText.isEmpty())
        return;
    // Each missing field adds its own line, after the blank line that ends the header.
    text_ += missingLine + u'\n';
    valid_ = false;
}

void InvalidData::show(QWidget* parent) const
{
    showMessage(parent, text_, QStringLiteral("Invalid Data"), MsgIcon::Error, MsgButtons::Ok);
}

bool confirmDelete(QWidget* parent, const QString& question)
{
    return showMessage(parent, question, QStringLiteral("Orvanta"), MsgIcon::Question, MsgButtons::YesNo)
           == MsgResult::Yes;
}

}  // namespace orvanta
