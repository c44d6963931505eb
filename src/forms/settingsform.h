#pragma once

#include "forms/dataform.h"

#include <QMap>

class QPushButton;
class QTabWidget;

namespace orvanta {

class DbEdit;
class DbLookupCombo;

// "Settings": the one record of settings.db on four tabs: the employee
// import file and its field positions ("Employee", "Employee 2"), the award
// import file ("Awards") and the defaults ("Default"). Every box writes
// straight into its field of the record. "OK" stores the record (the first
// "OK" on an empty table creates it); "Cancel", Escape and the title bar's
// close button drop what was typed, so the record in memory and in the table
// stay as they were and the next import reads what is stored.
class TSettings : public TDataForm {
    Q_OBJECT
public:
    explicit TSettings(TDataModule2& dm, QWidget* parent = nullptr);

    // "OK": the record into editing (an empty table starts its first record), post, close.
    void OKButtonClick();
    void FormActivate() override;

    // The box of a field of the settings record (a DbEdit or, for the three
    // lookups, a DbLookupCombo); nullptr for an unknown field.
    QWidget* box(const QString& field) const { return boxes_.value(field.toLower()); }
    DbEdit* edit(const QString& field) const;
    DbLookupCombo* lookup(const QString& field) const;
    // The label standing before a box ("Street Start:").
    QString labelOf(const QString& field) const { return labels_.value(field.toLower()); }

    QTabWidget* PageControl1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void done(int result) override;

private:
    QWidget* employeeTab();
    QWidget* employee2Tab();
    QWidget* awardsTab();
    QWidget* defaultTab();

    QMap<QString, QWidget*> boxes_;   // by lower-case field name
    QMap<QString, QString> labels_;
    QList<QWidget*> tabOrder_;
};

}  // namespace orvanta
