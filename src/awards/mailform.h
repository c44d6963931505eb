#pragma once

#include "awards/perioddialog.h"


class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace orvanta {

class PeriodControls;

// "Print Mail Merge File": writes the mail merge file of an award period to
// the path in the settings field MailExport. Created once and hidden, never
// destroyed, so its choices last for the run.
class TMailForm : public TPeriodDialog {
    Q_OBJECT
public:
    explicit TMailForm(TDataModule2& dm, QWidget* parent = nullptr);

    // The "Export" button: the mail merge request (location type check,
    // selection, the file named in the settings), then close.
    void ExportBClick();
    // Each time the dialog is opened and becomes active: location filter off, award year
    // box set to the current year, the UTF-8 box set to the settings' choice.
    void FormActivate() override;

    QGroupBox* GroupBox1 = nullptr;   // "Mail Merge Options"
    PeriodControls* Period = nullptr;
    QCheckBox* Utf8Box = nullptr;     // "Write as UTF-8", else Windows-1252
    QPushButton* ExportB = nullptr;
    QPushButton* CancelB = nullptr;
    QLabel* Label4 = nullptr;         // "Exporting Data", shown while an export runs
    int AwardYear = 0;                // the award year of the last request


};

}  // namespace orvanta
