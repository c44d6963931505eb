#include "forms/billingform.h"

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

TBillingForm::TBillingForm(TDataModule2& dm, QWidget* parent) : TDataForm(dm, Border::DialogNoButtons, parent)
{
    setObjectName(QStringLiteral("BillingForm"));
    setWindowTitle(QStringLiteral("Billing"));
    setFixedSize(432, 455);
    setCentredOnScreen(false);  // the system chooses its place

    DBGrid1 = new DbGrid(&dm_.BillingSource,
                         {{QStringLiteral("WorkLocCode"), QStringLiteral("Location Code"), 90},
                          {QStringLiteral("WorkLocCompany"), QStringLiteral("Company"), 190},
                          {QStringLiteral("WorkLocAttn"), QStringLiteral("Attention"), 110}},
                         this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditable(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(4);
    QList<QWidget*> order{DBGrid1};
    int row = 0;
    // Adds a label and its box at (row, column); a box spans `span` columns.
    auto add = [&](const QString& label, const QString& field, int column, int span, bool inOrder = true) {
        auto* l = new QLabel(label, this);
        auto* e = new DbEdit(&dm_.BillingSource, field, this);
        l->setBuddy(e);
        QString name = label;
        if (name.endsWith(u':'))
            name.chop(1);
        e->setDisplayName(name);
        fields->addWidget(l, row, column);
        fields->addWidget(e, row, column + 1, 1, span);
        boxes_.insert(field.toLower(), e);
        labels_.insert(field.toLower(), label);
        if (inOrder)
            order << e;
        return e;
    };
    DbEdit* id = add(QStringLiteral("Location Code ID:"), QStringLiteral("WorkLocCodeID"), 0, 1, false);
    id->setEnabled(false);  // greyed: numbered by the database, never typed
    id->setFixedWidth(70);
    ++row;
    add(QStringLiteral("Location Code:"), QStringLiteral("WorkLocCode"), 0, 1)->setFixedWidth(110);
    ++row;
    for (const auto& [label, field] : {std::pair{"Attention:", "WorkLocAttn"}, {"Company:", "WorkLocCompany"},
                                       {"Street:", "WorkLocStreet"}, {"Address 1:", "WorkLocAddress1"},
                                       {"Address 2:", "WorkLocAddress2"}, {"City:", "WorkLocCity"}}) {
        add(QString::fromLatin1(label), QString::fromLatin1(field), 0, 5);
        ++row;
    }
    add(QStringLiteral("State:"), QStringLiteral("WorkLocState"), 0, 1)->setFixedWidth(60);
    add(QStringLiteral("Zip:"), QStringLiteral("WorkLocZip"), 2, 1)->setFixedWidth(80);
    add(QStringLiteral("Country:"), QStringLiteral("WorkLocCountry"), 4, 1);
    ++row;
    add(QStringLiteral("Phone:"), QStringLiteral("WorkLocPhone"), 0, 3);
    add(QStringLiteral("Fax:"), QStringLiteral("WorkLocFax"), 4, 1);
    ++row;
    add(QStringLiteral("E-Mail"), QStringLiteral("WorkLocEMail"), 0, 5);
    ++row;
    add(QStringLiteral("Label 1:"), QStringLiteral("Label1"), 0, 5);
    ++row;
    DbEdit* label2 = add(QStringLiteral("Label 2"), QStringLiteral("Label2"), 0, 5, false);
    fields->setColumnStretch(5, 1);

    DeleteBtn = makeButton(QStringLiteral("Delete"), QStringLiteral("DeleteBtn"));
    SaveBtn = makeButton(QStringLiteral("Save"), QStringLiteral("SaveBtn"));
    InsertBtn = makeButton(QStringLiteral("Insert"), QStringLiteral("InsertBtn"));
    CloseBtn = makeButton(QStringLiteral("Close"), QStringLiteral("CloseBtn"), QStyle::SP_DialogCloseButton);
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(InsertBtn, &QPushButton::clicked, this, [this] { InsertBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {DeleteBtn, SaveBtn, InsertBtn, CloseBtn})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    order << CloseBtn << InsertBtn << SaveBtn << DeleteBtn << label2;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TBillingForm::InsertBtnClick()
{
    DBGrid1->insertRecord();
}

void TBillingForm::SaveBtnClick()
{
    guarded(this, [this] {
        Table& t = dm_.BillingTable;
        t.edit();  // an empty table starts a new record
        t.post();
    });
}

void TBillingForm::DeleteBtnClick()
{
    guarded(this, [this] {
        if (!confirmDelete(this, QStringLiteral("Are you sure you want to delete this billing code?")))
            return;
        dm_.BillingTable.remove();
    });
}

}  // namespace orvanta
