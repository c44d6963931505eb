/*
 * Sets up the modal base dialog and calls the subclass's FormActivate, inside guarded error
 * handling, whenever activation_ recognises an event as the dialog becoming active.
 */
#include "awards/perioddialog.h"

#include "widgets/messages.h"

namespace orvanta {

TPeriodDialog::TPeriodDialog(TDataModule2& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      dm_(dm)
{
    setModal(true);
}

bool TPeriodDialog::event(QEvent* event)
{
    if (activation_.isFormActivate(event))
        guarded(this, [this] { FormActivate(); });
    // The event is always passed on, so QDialog still handles it.
    return QDialog::event(event);
}

}  // namespace orvanta
