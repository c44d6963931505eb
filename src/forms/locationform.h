#pragma once

#include "forms/dataform.h"

class QLabel;
class QPushButton;

namespace orvanta {

class DbEdit;
class DbGrid;
class DbLookupCombo;

// "Locations": the location types of Location.db with their code, name and
// default billing and work-location addresses. Each time it becomes active
// it fills in the default address codes where a location type lacks them.
class TLocation : public TDataForm {
    Q_OBJECT
public:
    explicit TLocation(TDataModule2& dm, QWidget* parent = nullptr);

    void FormActivate() override;
    void SaveButtonClick();
    void InsertButtonClick();
    void DeleteButtonClick();
    void CloseButtonClick();

    DbGrid* DBGrid1 = nullptr;
    DbEdit* DBEdit1 = nullptr;              // "Code:", LocationType
    DbEdit* DBEdit2 = nullptr;              // "Description", Description
    DbLookupCombo* DBLookupComboBox1 = nullptr;  // "Billing Code:", BillingLocCodeID
    DbLookupCombo* DBLookupComboBox2 = nullptr;  // "Location Code:", WorkLocCodeID
    QPushButton* SaveButton = nullptr;
    QPushButton* InsertButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* CloseButton = nullptr;
};

}  // namespace orvanta
