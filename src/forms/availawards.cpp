/*
 * Builds the award catalogue form: a grid and two edit boxes, all bound to the data module's award
 * source, so the record picked in the grid shows in the boxes below and typing in either place
 * writes the same record. The four buttons are wired to their handlers. Save and delete hand the
 * award table to the form's shared saveRecord and deleteRecord helpers, along with the texts for a
 * blank code or description and the delete question.
 */
#include "forms/availawards.h"

#include "data/datamodule.h"
#include "forms/dbcontrols.h"
#include "forms/dbgrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvanta {

TAvailAwards::TAvailAwards(TDataModule2& dm, QWidget* parent) : TDataForm(dm, Border::Sizeable, parent)
{
    setObjectName(QStringLiteral("AvailAwards"));
    setWindowTitle(QStringLiteral("Orvanta"));

    // Each column is a field name, a title and a width. The titles are left empty because the
    // title row is hidden just below.
    DBGrid1 = new DbGrid(&dm_.AwardSource,
                         {{QStringLiteral("AwardCode"), QString(), 80}, {QStringLiteral("AwardDesc"), QString(), 200}},
                         this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTitlesVisible(false);
    DBGrid1->setEditable(true);
    // There is no horizontal scroll bar. The last column, the description, stretches to take
    // whatever width the 80-pixel code column leaves.
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    DBEdit1 = new DbEdit(&dm_.AwardSource, QStringLiteral("AwardCode"), this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit2 = new DbEdit(&dm_.AwardSource, QStringLiteral("AwardDesc"), this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));

    auto* fields = new QGridLayout;
    auto* l1 = new QLabel(QStringLiteral("Award Code:"), this);
    l1->setBuddy(DBEdit1);
    auto* l2 = new QLabel(QStringLiteral("Award Descriptions:"), this);
    l2->setBuddy(DBEdit2);
    fields->addWidget(l1, 0, 0);
    fields->addWidget(DBEdit1, 0, 1);
    fields->addWidget(l2, 1, 0);
    fields->addWidget(DBEdit2, 1, 1);
    // The code box is capped at 110 pixels and held to the left, so it does not stretch across the
    // field column as the description box does.
    DBEdit1->setMaximumWidth(110);
    fields->setAlignment(DBEdit1, Qt::AlignLeft);

    SaveButton = makeButton(QStringLiteral("Save"), QStringLiteral("SaveButton"));
    InsertButton = makeButton(QStringLiteral("Insert"), QStringLiteral("InsertButton"));
    DeleteButton = makeButton(QStringLiteral("Delete"), QStringLiteral("DeleteButton"));
    CloseButton = makeButton(QStringLiteral("Close"), QStringLiteral("CloseButton"), QStyle::SP_DialogCloseButton);
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(InsertButton, &QPushButton::clicked, this, [this] { InsertButtonClick(); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    for (QPushButton* b : {SaveButton, InsertButton, DeleteButton, CloseButton}) {
        b->setMinimumWidth(60);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Each widget is chained to the next. Tab therefore goes grid, code, description, then Close,
    // Insert, Delete, Save, which is not the left-to-right order of the buttons.
    const QList<QWidget*> order = {DBGrid1, DBEdit1, DBEdit2, CloseButton, InsertButton, DeleteButton, SaveButton};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setClientSize(QSize(327, 280), false);
}

void TAvailAwards::SaveButtonClick()
{
    // Each box's current text is paired with the message saveRecord is given for that field.
    saveRecord(dm_.AwardTable, QStringLiteral("Award"),
               {{DBEdit1->text(), QStringLiteral("Award Code Missing")},
                {DBEdit2->text(), QStringLiteral("Award Description Missing")}});
}

void TAvailAwards::InsertButtonClick()
{
    // The new record is started through the grid, so it appears there as a row being edited.
    DBGrid1->appendRecord();
}

void TAvailAwards::DeleteButtonClick()
{
    deleteRecord(dm_.AwardTable, QStringLiteral("Are you sure you want to delete this award?"));
}

void TAvailAwards::CloseButtonClick()
{
    close();
}

}  // namespace orvanta
