#pragma once

#include "forms/dataform.h"

#include <QMap>

class QPushButton;

namespace orvanta {

class DbEdit;
class DbGrid;

// "Billing": the address book billing.db, the work-location and billing
// addresses that departments, location types and the settings name by
// WorkLocCodeID. The grid's cells and the boxes below it edit the current
// address; the number is given by the database when the address is first
// stored and is shown greyed.
class TBillingForm : public TDataForm {
    Q_OBJECT
public:
    explicit TBillingForm(TDataModule2& dm, QWidget* parent = nullptr);

    void InsertBtnClick();
    void SaveBtnClick();
    void DeleteBtnClick();

    // The box of a field (by field name, any case); nullptr when unknown.
    DbEdit* edit(const QString& field) const { return boxes_.value(field.toLower()); }
    QString labelOf(const QString& field) const { return labels_.value(field.toLower()); }

    DbGrid* DBGrid1 = nullptr;
    QPushButton* DeleteBtn = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* InsertBtn = nullptr;
    QPushButton* CloseBtn = nullptr;

private:
    QMap<QString, DbEdit*> boxes_;
    QMap<QString, QString> labels_;
};

}  // namespace orvanta
