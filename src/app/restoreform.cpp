/*
 * Shows the database backups in a dialog and restores the chosen one. Each time the dialog is
 * shown, reload() fills the list from Backups of the data module's master database and keeps each
 * backup's name in the first column's user data. RestoreBClick reads that name back, asks for
 * confirmation, restores the backup, reloads the module's defaults and accepts the dialog. The
 * Restore button follows the selection, and after a reload it is enabled only when the list has
 * rows.
 */
#include "app/restoreform.h"

#include "data/backups.h"
#include "data/convert.h"
#include "data/datamodule.h"
#include "widgets/messages.h"
#include "widgets/statusline.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvanta {

namespace {

// "period-delete" as a clerk reads it.
QString requestText(const QString& request)
{
    if (request == u"period-delete")
        return QStringLiteral("Delete of an award period");
    if (request == u"employee-import")
        return QStringLiteral("Employee import");
    if (request == u"award-import")
        return QStringLiteral("Award import");
    if (request == u"before-restore")
        return QStringLiteral("Restore of a backup");
    // An unknown request name is shown as stored.
    return request;
}

QString takenText(const QDateTime& taken)
{
    // The time is in 24-hour form with seconds, for example "14:05:09".
    return formatAppDate(taken.date()) + u' ' + taken.time().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

TRestoreForm::TRestoreForm(TDataModule2& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("RestoreForm"));
    setWindowTitle(QStringLiteral("Restore Backup"));

    Label1 = new QLabel(QStringLiteral("The database is copied before every delete and import. Choose the copy to "
                                       "put back; the data as it is now is copied first."),
                        this);
    Label1->setWordWrap(true);
    BackupList = new QTreeWidget(this);
    BackupList->setObjectName(QStringLiteral("BackupList"));
    BackupList->setHeaderLabels({QStringLiteral("Taken"), QStringLiteral("Before"), QStringLiteral("Size")});
    BackupList->setRootIsDecorated(false);
    BackupList->setSelectionMode(QAbstractItemView::SingleSelection);
    BackupList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    BackupList->setMinimumSize(460, 240);

    RestoreB = new QPushButton(QStringLiteral("Restore"), this);
    RestoreB->setObjectName(QStringLiteral("RestoreB"));
    // Restore is never default and Cancel is, so Enter cancels instead of restoring.
    RestoreB->setAutoDefault(false);
    CancelB = new QPushButton(QStringLiteral("Cancel"), this);
    CancelB->setObjectName(QStringLiteral("CancelB"));
    CancelB->setDefault(true);
    connect(RestoreB, &QPushButton::clicked, this, [this] { RestoreBClick(); });
    connect(CancelB, &QPushButton::clicked, this, &QDialog::reject);
    connect(BackupList, &QTreeWidget::itemSelectionChanged, this,
            [this] { RestoreB->setEnabled(!BackupList->selectedItems().isEmpty()); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RestoreB);
    buttons->addWidget(CancelB);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(BackupList, 1);
    layout->addLayout(buttons);
}

void TRestoreForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list is read anew each time the dialog is shown, inside the error handler.
    guarded(this, [this] { reload(); });
}

void TRestoreForm::reload()
{
    // Cleared first, so that opening the dialog again does not duplicate rows.
    BackupList->clear();
    const QLocale locale;
    for (const BackupInfo& b : Backups(dm_.MasterDatabase).list()) {
        auto* item = new QTreeWidgetItem(
            BackupList, {takenText(b.taken), requestText(b.request), locale.formattedDataSize(b.bytes)});
        // The name, not the displayed text, identifies the backup for RestoreBClick; the tool tip
        // shows the file path.
        item->setData(0, Qt::UserRole, b.name);
        item->setToolTip(0, b.path);
    }
    // The first row is selected, which lets Restore act without a click.
    if (BackupList->topLevelItemCount() > 0)
        BackupList->setCurrentItem(BackupList->topLevelItem(0));
    RestoreB->setEnabled(BackupList->topLevelItemCount() > 0);
}

void TRestoreForm::RestoreBClick()
{
    guarded(this, [this] {
        QTreeWidgetItem* item = BackupList->currentItem();
        if (!item)
            return;
        const QString name = item->data(0, Qt::UserRole).toString();
        const QString question = QStringLiteral("Put back the data as it was on %1, before: %2?\n\nThe data as it is "
                                                "now is backed up first, so this can be undone.")
                                     .arg(item->text(0), item->text(1));
        // Declining leaves the data untouched and the dialog open.
        if (!askBeforeDestroying(this, question))
            return;
        // Returns the backup taken of the data being replaced; its name goes into the status line.
        const BackupInfo before = Backups(dm_.MasterDatabase).restore(name);
        // Reloads the module's defaults, so that they come from the restored data.
        dm_.LoadDefaults();
        reportStatus(QStringLiteral("Restored the data of %1; the data it replaced is in the backup %2")
                         .arg(item->text(0), before.name));
        // Reached only when the restore succeeds; after an error the dialog stays open.
        accept();
    });
}

}  // namespace orvanta
