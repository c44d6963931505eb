#pragma once

#include "import/imports.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace orvanta {

// What an employee import would do, shown before it does it: the counts, the
// first changed records field by field (before and after), the first new
// ones, every rejected line with its reason, and the new departments. A
// layout configured a few columns off shows at once, as most records
// changing or rejected. "Import" goes on; "Cancel" leaves everything as it is.
class TImportPreviewForm : public QDialog {
    Q_OBJECT
public:
    TImportPreviewForm(const ImportPreview& preview, QWidget* parent = nullptr);

    // A warning when the preview looks like a wrong layout; empty otherwise.
    static QString warningFor(const ImportPreview& preview);

    QLabel* Summary = nullptr;
    QLabel* Warning = nullptr;
    QTabWidget* Tabs = nullptr;
    QTableWidget* Changed = nullptr;
    QTableWidget* Added = nullptr;
    QTableWidget* Rejected = nullptr;
    QTableWidget* Departments = nullptr;
    QPushButton* ImportB = nullptr;
    QPushButton* CancelB = nullptr;
};

}  // namespace orvanta
