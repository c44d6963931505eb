#pragma once

#include "forms/dataform.h"

class QPushButton;

namespace orvanta {

class DbEdit;
class DbGrid;

// The award catalogue (caption "Orvanta"): the code and description of each
// award of award.db, in a grid whose cells can be edited in place and in two
// boxes below it.
class TAvailAwards : public TDataForm {
    Q_OBJECT
public:
    explicit TAvailAwards(TDataModule2& dm, QWidget* parent = nullptr);

    void SaveButtonClick();
    void InsertButtonClick();
    void DeleteButtonClick();
    void CloseButtonClick();

    DbGrid* DBGrid1 = nullptr;
    DbEdit* DBEdit1 = nullptr;   // "Award Code:"
    DbEdit* DBEdit2 = nullptr;   // "Award Descriptions:"
    QPushButton* SaveButton = nullptr;
    QPushButton* InsertButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* CloseButton = nullptr;
};

}  // namespace orvanta
