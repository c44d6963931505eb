#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace orvanta {

class TDataModule2;

// "Why is (or isn't) this employee listed?": for the employee shown in the
// employee form and a period chosen here (award year, month, location type,
// and whether for the address export), whether the period's requests select
// the employee, and every reason when they don't. Read-only; the answer
// follows each change of the choices.
class TExplainForm : public QDialog {
    Q_OBJECT
public:
    explicit TExplainForm(TDataModule2& dm, QWidget* parent = nullptr);

    // Opens the dialog for one employee.
    void explain(const QString& employeeId);
    // The employee the answer is about (the dialog's list of location types
    // is read anew).
    void setEmployee(const QString& employeeId);
    // Works the answer out again from the choices.
    void refresh();

    QSpinBox* YearBox = nullptr;
    QComboBox* MonthBox = nullptr;
    QComboBox* LocationBox = nullptr;   // "(any)" first, then every location type
    QCheckBox* ExportBox = nullptr;
    QLabel* Summary = nullptr;
    QPlainTextEdit* Reasons = nullptr;
    QPushButton* CloseB = nullptr;

private:
    void loadLocationTypes();

    TDataModule2& dm_;
    QString employeeId_;
};

}  // namespace orvanta
