#pragma once

#include "forms/dataform.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace orvanta {

class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbMemo;
class DbText;
class TExplainForm;

// "Employee": browses the employees, corrects their data, adds and removes
// employees and keeps each employee's award record (award chosen, entered,
// received, sent, comments). Beside the employee's own fields it shows the
// name and short name of the employee's department and the name of its
// location type: while the form is open the department and location tables
// are filtered to the current employee's department and its type. The
// employee search narrows the grid to the names that contain a text; it runs
// in the database and stays as it is from one opening to the next.
//
// An employee and the award record are stored together or not at all: a
// refused employee (a duplicate ID, a date that is no date) leaves no award
// row behind, and the typed values stay on screen.
class TEmployeeForm : public TDataForm {
    Q_OBJECT
public:
    explicit TEmployeeForm(TDataModule2& dm, QWidget* parent = nullptr);

    void FormActivate() override;
    void FormClose() override;
    void DBEdit1Change();
    void DBEdit13Change();
    void CheckBox1Click();
    void Edit1Change();
    void BitBtn1Click();   // Insert
    void SaveBClick();     // Save
    void BitBtn2Click();   // Delete
    void CloseBClick();
    // "Why?": whether the employee shown is listed for a period, and why not.
    void ExplainBClick();

    // Opens the form on one employee (from the year at a glance): the name
    // search is switched off when it hides the employee.
    void showEmployee(const QString& employeeId);

    DbGrid* DBGrid1 = nullptr;
    DbEdit* DBEdit1 = nullptr;        // "ID:"
    DbEdit* DBEdit2 = nullptr;        // "SSN:"
    DbEdit* DBEdit3 = nullptr;        // "Name"
    DbEdit* DBEdit4 = nullptr;        // "Sex:"
    DbEdit* DBEdit5 = nullptr;        // "Anniversy Date:"
    DbEdit* DBEdit6 = nullptr;        // "Campus Mail:"
    DbEdit* DBEdit7 = nullptr;        // "Location Code:"
    DbText* DBText1 = nullptr;        // "Department:"
    DbText* DBText2 = nullptr;        // "Location :"
    DbText* DBText3 = nullptr;        // "Short Description:"
    QGroupBox* GroupBox1 = nullptr;   // "Supervisor Information"
    DbEdit* DBEdit8 = nullptr;        // "Supervisor Name:"
    DbEdit* DBEdit9 = nullptr;        // "Supervisor Address:"
    QGroupBox* GroupBox2 = nullptr;   // "Award Information"
    DbEdit* DBEdit13 = nullptr;       // "Award Code:"
    DbLookupCombo* DBLookupComboBox1 = nullptr;  // "Award:"
    DbEdit* DBEdit10 = nullptr;       // "Date Entered:"
    DbEdit* DBEdit11 = nullptr;       // "Award Received:"
    DbEdit* DBEdit12 = nullptr;       // "Award Sent:"
    DbMemo* DBMemo1 = nullptr;        // "Comments:"
    QCheckBox* CheckBox1 = nullptr;   // "Employee Search"
    QPushButton* ExplainB = nullptr;  // "Why?"
    QLineEdit* Edit1 = nullptr;       // "Employee Name:"
    QPushButton* BitBtn1 = nullptr;   // "Insert"
    QPushButton* SaveB = nullptr;     // "Save"
    QPushButton* BitBtn2 = nullptr;   // "Delete"
    QPushButton* CloseB = nullptr;    // "Close"

protected:
    // Closing with a changed employee asks whether to save it (with the
    // award record); a refused save keeps the form open.
    void done(int result) override;

private:
    // The six steps that show the current employee's department and its
    // location type.
    void showDepartmentAndLocation();
    // Stores the employee and the award record together.
    void saveEmployee();
    // Deletes the current employee with the award record, in one transaction.
    void deleteEmployee();
    // Before the employee table moves (another row, a search, a new
    // employee): a changed employee is stored with the award record as
    // "Save" does; an untouched new one is dropped with its award row.
    void storePendingEmployee();
    // Before the form closes: the question about a changed employee.
    void settleEmployeeBeforeClose();

    bool awardChangeSuppressed_ = false;
    QString storedId_;   // the EmployeeID of the current employee as stored
    TExplainForm* explain_ = nullptr;   // made when first asked for
};

}  // namespace orvanta
