/*
 * Builds the Departments form: a grid, edit boxes and lookup lists all bound to the module's
 * DepartmentSource, plus an unbound location-type list that narrows the department table when the
 * Filter Data box is ticked. The lookup lists read their entries from LocationSource and
 * BillingSource and write the chosen key into the department's field. Each activation clears the
 * department and location filters, then fills in any missing address codes with the module's
 * default IDs. The buttons store, append, delete or close through TDataForm helpers and the grid.
 */
#include "forms/departmentsform.h"

#include "data/datamodule.h"
#include "forms/addressdefaults.h"
#include "forms/dbcontrols.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvanta {

TDepartments::TDepartments(TDataModule2& dm, QWidget* parent) : TDataForm(dm, Border::DialogNoButtons, parent)
{
    setObjectName(QStringLiteral("Departments"));
    setWindowTitle(QStringLiteral("Departments"));

    // Both columns have empty titles because the grid hides its header. The stretched last section
    // gives Description whatever width is left beyond its 300 pixels.
    DBGrid1 = new DbGrid(&dm_.DepartmentSource,
                         {{QStringLiteral("LocationCode"), QString(), 90}, {QStringLiteral("Description"), QString(), 300}},
                         this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTitlesVisible(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    DBEdit1 = new DbEdit(&dm_.DepartmentSource, QStringLiteral("LocationCode"), this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setDisplayName(QStringLiteral("Department Code"));
    DBEdit2 = new DbEdit(&dm_.DepartmentSource, QStringLiteral("Description"), this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setDisplayName(QStringLiteral("Department"));
    DBEdit3 = new DbEdit(&dm_.DepartmentSource, QStringLiteral("ShortDescription"), this);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->setDisplayName(QStringLiteral("Short Department"));
    // Shows a location's Description and writes that location's LocationType into the department's
    // LocationType field.
    DBLookupComboBox1 = new DbLookupCombo(&dm_.DepartmentSource, QStringLiteral("LocationType"), &dm_.LocationSource,
                                          QStringLiteral("LocationType"), QStringLiteral("Description"), this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // Both address lists use BillingSource and its WorkLocCodeID key, so the billing code and the
    // work location are picked from the same entries and differ only in the department field they
    // write.
    DBLookupComboBox3 = new DbLookupCombo(&dm_.DepartmentSource, QStringLiteral("BillingLocCodeID"),
                                          &dm_.BillingSource, QStringLiteral("WorkLocCodeID"),
                                          QStringLiteral("WorkLocCode"), this);
    DBLookupComboBox3->setObjectName(QStringLiteral("DBLookupComboBox3"));
    DBLookupComboBox4 = new DbLookupCombo(&dm_.DepartmentSource, QStringLiteral("WorkLocCodeID"), &dm_.BillingSource,
                                          QStringLiteral("WorkLocCodeID"), QStringLiteral("WorkLocCode"), this);
    DBLookupComboBox4->setObjectName(QStringLiteral("DBLookupComboBox4"));
    for (DbLookupCombo* c : {DBLookupComboBox1, DBLookupComboBox3, DBLookupComboBox4})
        c->setMinimumContentsLength(14);

    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(4);
    fields->addWidget(label(QStringLiteral("Department Code:"), DBEdit1), 0, 0);
    fields->addWidget(DBEdit1, 0, 1);
    fields->addWidget(label(QStringLiteral("Department:"), DBEdit2), 1, 0);
    fields->addWidget(DBEdit2, 1, 1);
    fields->addWidget(label(QStringLiteral("Short Department:"), DBEdit3), 2, 0);
    fields->addWidget(DBEdit3, 2, 1);
    fields->addWidget(label(QStringLiteral("Location Type:"), DBLookupComboBox1), 0, 2);
    fields->addWidget(DBLookupComboBox1, 0, 3);
    fields->addWidget(label(QStringLiteral("Billing Code:"), DBLookupComboBox3), 1, 2);
    fields->addWidget(DBLookupComboBox3, 1, 3);
    fields->addWidget(label(QStringLiteral("LocationCode:"), DBLookupComboBox4), 2, 2);
    fields->addWidget(DBLookupComboBox4, 2, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    // Keeps the right-hand caption column from collapsing when the form is narrowed.
    fields->setColumnMinimumWidth(2, 80);

    GroupBox1 = new QGroupBox(QStringLiteral("Filter"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    CheckBox1 = new QCheckBox(QStringLiteral("Filter Data"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Built with the list-only constructor, so it is unbound: picking an entry writes nothing, and
    // keyValue() holds the choice for the filter handlers.
    DBLookupComboBox2 = new DbLookupCombo(&dm_.LocationSource, QStringLiteral("LocationType"),
                                          QStringLiteral("Description"), GroupBox1);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setMinimumContentsLength(14);
    auto* filterLabel = new QLabel(QStringLiteral("Location Type:"), GroupBox1);
    filterLabel->setBuddy(DBLookupComboBox2);
    auto* filter = new QHBoxLayout(GroupBox1);
    filter->setContentsMargins(8, 2, 8, 4);
    filter->addWidget(CheckBox1);
    filter->addSpacing(16);
    filter->addWidget(filterLabel);
    filter->addWidget(DBLookupComboBox2, 1);
    // QAbstractButton::clicked fires only on user interaction, so a setChecked call elsewhere does
    // not re-run the filter.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    // QComboBox::activated fires only when the user picks an entry, not when the current index is
    // set in code.
    connect(DBLookupComboBox2, &QComboBox::activated, this, [this] { DBLookupComboBox2Click(); });

    SaveButton = makeButton(QStringLiteral("Save"), QStringLiteral("SaveButton"), QStyle::SP_DialogSaveButton);
    InsertButton = makeButton(QStringLiteral("Insert"), QStringLiteral("InsertButton"), QStyle::SP_FileIcon);
    DeleteButton = makeButton(QStringLiteral("Delete"), QStringLiteral("DeleteButton"), QStyle::SP_TrashIcon);
    CloseButton = makeButton(QStringLiteral("Close"), QStringLiteral("CloseButton"), QStyle::SP_DialogCloseButton);
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(InsertButton, &QPushButton::clicked, this, [this] { InsertButtonClick(); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {SaveButton, InsertButton, DeleteButton, CloseButton})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(fields);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    // The two address lists come after the buttons in the Tab sequence, even though they sit
    // beside the other fields.
    const QList<QWidget*> order = {DBGrid1,      DBEdit1,    DBEdit2,           DBEdit3,          DBLookupComboBox1,
                                   CheckBox1,    DBLookupComboBox2, CloseButton, DeleteButton,    InsertButton,
                                   SaveButton,   DBLookupComboBox3, DBLookupComboBox4};
    // Chains each widget to the next, so Tab moves through the list in this order.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setClientSize(QSize(531, 292));
}

void TDepartments::FormActivate()
{
    // TEmployeeForm::FormActivate switches the by-code department filter on; it is switched off
    // here so the grid lists departments.
    dm_.DepartmentTable.setFiltered(false);
    dm_.setDepartmentFilterByCode(false);
    dm_.LocationTable.setFiltered(false);   // every location type in the lists
    // Runs on every activation, so departments added elsewhere since the last activation also get
    // the default work and billing IDs.
    fillMissingAddressCodes(dm_.DepartmentQuery, QStringLiteral("Depart.DB"), dm_.DefaultWorkLocCodeID,
                            dm_.DefaultBillingLocCodeID);
}

void TDepartments::SaveButtonClick()
{
    // Passes the typed code and description, each paired with the message used when that value is
    // missing.
    saveRecord(dm_.DepartmentTable, QStringLiteral("Department"),
               {{DBEdit1->text(), QStringLiteral("Department Location Code Missing")},
                {DBEdit2->text(), QStringLiteral("Department Description Missing")}});
}

void TDepartments::InsertButtonClick()
{
    // Uses the grid's append, so the new record shows as the last row rather than at the current
    // one.
    DBGrid1->appendRecord();
}

void TDepartments::DeleteButtonClick()
{
    deleteRecord(dm_.DepartmentTable, QStringLiteral("Are you sure you want to delete this department?"));
}

void TDepartments::CloseButtonClick()
{
    close();
}

void TDepartments::CheckBox1Click()
{
    guarded(this, [this] {
        // Ticking with nothing chosen yet leaves the module's previous department filter value in
        // place and still switches filtering on.
        if (CheckBox1->isChecked()) {
            const QVariant chosen = DBLookupComboBox2->keyValue();
            if (!chosen.isNull())
                dm_.setDepartmentFilter(chosen.toString());
            dm_.DepartmentTable.setFiltered(true);
        } else {
            dm_.DepartmentTable.setFiltered(false);
        }
    });
}

void TDepartments::DBLookupComboBox2Click()
{
    guarded(this, [this] {
        const QVariant chosen = DBLookupComboBox2->keyValue();
        // An unticked box keeps the choice for later: CheckBox1Click reads keyValue() when the box
        // is ticked.
        if (chosen.isNull() || !CheckBox1->isChecked())
            return;
        // The filter value is changed only while filtering is off and then switched back on.
        // CheckBox1Click and the employee form's showDepartmentAndLocation change it in the same
        // order.
        dm_.DepartmentTable.setFiltered(false);
        dm_.setDepartmentFilter(chosen.toString());
        dm_.DepartmentTable.setFiltered(true);
    });
}

}  // namespace orvanta
