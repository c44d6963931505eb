/*
 * Builds the dialog that edits the location types, with every control bound to the location
 * source. A grid of descriptions sits above the code and description fields and two lookups for
 * the billing and work location codes. Each activation of the dialog fills in missing address
 * codes from the data module's defaults. Save checks that the code and description are filled in,
 * Insert appends a row through the grid, Delete asks first and Close closes the dialog.
 */
#include "forms/locationform.h"

#include "data/datamodule.h"
#include "forms/addressdefaults.h"
#include "forms/dbcontrols.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvanta {

TLocation::TLocation(TDataModule2& dm, QWidget* parent) : TDataForm(dm, Border::DialogNoButtons, parent)
{
    setObjectName(QStringLiteral("Location"));
    setWindowTitle(QStringLiteral("Locations"));

    // A single description column, 500 wide, with its title hidden. Stretching the last section
    // makes that column fill the whole width of the grid.
    DBGrid1 = new DbGrid(&dm_.LocationSource, {{QStringLiteral("Description"), QString(), 500}}, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTitlesVisible(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    DBEdit1 = new DbEdit(&dm_.LocationSource, QStringLiteral("LocationType"), this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setDisplayName(QStringLiteral("Code"));
    DBEdit2 = new DbEdit(&dm_.LocationSource, QStringLiteral("Description"), this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    // Both lookups list the same codes from the billing source, keyed by WorkLocCodeID and showing
    // WorkLocCode. This one writes the chosen key into the location's BillingLocCodeID.
    DBLookupComboBox1 = new DbLookupCombo(&dm_.LocationSource, QStringLiteral("BillingLocCodeID"), &dm_.BillingSource,
                                          QStringLiteral("WorkLocCodeID"), QStringLiteral("WorkLocCode"), this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // The same list as above, but the chosen key is written into the location's WorkLocCodeID
    // instead.
    DBLookupComboBox2 = new DbLookupCombo(&dm_.LocationSource, QStringLiteral("WorkLocCodeID"), &dm_.BillingSource,
                                          QStringLiteral("WorkLocCodeID"), QStringLiteral("WorkLocCode"), this);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    fields->addWidget(label(QStringLiteral("Code:"), DBEdit1), 0, 0);
    fields->addWidget(DBEdit1, 0, 1);
    fields->addWidget(label(QStringLiteral("Description"), DBEdit2), 1, 0);
    fields->addWidget(DBEdit2, 1, 1);
    fields->addWidget(label(QStringLiteral("Billing Code:"), DBLookupComboBox1), 0, 2);
    fields->addWidget(DBLookupComboBox1, 0, 3);
    fields->addWidget(label(QStringLiteral("Location Code:"), DBLookupComboBox2), 1, 2);
    fields->addWidget(DBLookupComboBox2, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    // Column 2 holds the two lookup labels. Its minimum width keeps them apart from the
    // description field, while columns 1 and 3 share the extra width.
    fields->setColumnMinimumWidth(2, 90);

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
    // The stretch added first pushes the buttons to the right, in the order Save, Insert, Delete,
    // Close.
    for (QPushButton* b : {SaveButton, InsertButton, DeleteButton, CloseButton})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    const QList<QWidget*> order = {DBGrid1,    DBEdit1,      DBEdit2,    CloseButton,      DeleteButton,
                                   InsertButton, SaveButton, DBLookupComboBox1, DBLookupComboBox2};
    // Links each widget to the next one in the list: the grid, then the two fields, then the
    // buttons from Close back to Save, and last the two lookups.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setClientSize(QSize(559, 231));
}

void TLocation::FormActivate()
{
    // Runs each time the dialog is activated, not only when it is built. It passes the location
    // query, the table name and the default work and billing location code IDs.
    fillMissingAddressCodes(dm_.LocationQuery, QStringLiteral("Location.DB"), dm_.DefaultWorkLocCodeID,
                            dm_.DefaultBillingLocCodeID);
}

void TLocation::SaveButtonClick()
{
    // Each pair gives the typed code or description together with the message for when that value
    // is empty.
    saveRecord(dm_.LocationTable, QStringLiteral("Location"),
               {{DBEdit1->text(), QStringLiteral("Location Code Missing")},
                {DBEdit2->text(), QStringLiteral("Location Description Missing")}});
}

void TLocation::InsertButtonClick()
{
    DBGrid1->appendRecord();
}

void TLocation::DeleteButtonClick()
{
    // deleteRecord receives the location table and the question to ask before the row is deleted.
    deleteRecord(dm_.LocationTable, QStringLiteral("Are you sure you want to delete this location type?"));
}

void TLocation::CloseButtonClick()
{
    close();
}

}  // namespace orvanta
