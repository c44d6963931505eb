#pragma once

#include "forms/dataform.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace orvanta {

class DbEdit;
class DbGrid;
class DbLookupCombo;

// "Departments": the departments of Depart.db with their code, names,
// location type and two addresses, a list that can be narrowed to the
// departments of one location type, and the default addresses filled in
// where a department lacks them each time the form becomes active.
class TDepartments : public TDataForm {
    Q_OBJECT
public:
    explicit TDepartments(TDataModule2& dm, QWidget* parent = nullptr);

    void FormActivate() override;
    void SaveButtonClick();
    void InsertButtonClick();
    void DeleteButtonClick();
    void CloseButtonClick();
    void CheckBox1Click();
    void DBLookupComboBox2Click();

    DbGrid* DBGrid1 = nullptr;
    DbEdit* DBEdit1 = nullptr;                   // "Department Code:", LocationCode
    DbEdit* DBEdit2 = nullptr;                   // "Department:", Description
    DbEdit* DBEdit3 = nullptr;                   // "Short Department:", ShortDescription
    DbLookupCombo* DBLookupComboBox1 = nullptr;  // "Location Type:", LocationType
    DbLookupCombo* DBLookupComboBox3 = nullptr;  // "Billing Code:", BillingLocCodeID
    DbLookupCombo* DBLookupComboBox4 = nullptr;  // "LocationCode:", WorkLocCodeID
    QGroupBox* GroupBox1 = nullptr;              // "Filter"
    QCheckBox* CheckBox1 = nullptr;              // "Filter Data"
    DbLookupCombo* DBLookupComboBox2 = nullptr;  // the filter's location type, not bound
    QPushButton* SaveButton = nullptr;
    QPushButton* InsertButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* CloseButton = nullptr;
};

}  // namespace orvanta
