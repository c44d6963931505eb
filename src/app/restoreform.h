#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace orvanta {

class TDataModule2;

// File, "Restore Backup...": the copies of the database taken before every
// delete and import, newest first, and the way back to one of them. The
// current data is copied before a restore, so a restore can be undone from
// the same list.
class TRestoreForm : public QDialog {
    Q_OBJECT
public:
    explicit TRestoreForm(TDataModule2& dm, QWidget* parent = nullptr);

    // Reads the list anew; runs each time the dialog is opened.
    void reload();
    // "Restore": asks first, then puts the chosen copy back and closes.
    void RestoreBClick();

    QLabel* Label1 = nullptr;
    QTreeWidget* BackupList = nullptr;   // taken, before what, size; the name in the tool tip
    QPushButton* RestoreB = nullptr;
    QPushButton* CancelB = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDataModule2& dm_;
};

}  // namespace orvanta
