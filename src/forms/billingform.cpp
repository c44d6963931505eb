/*
 * Builds the billing address form: a grid of codes, companies and attentions over the billing
 * source, with one bound box per field below it. A local helper places each label and box on its
 * own row of a grid layout. Between beginLine and endLine, it places them side by side on one row
 * instead. Every box is recorded under its lower-cased field name in boxes_ and labels_. Save runs
 * edit then post, so on an empty table it stores a new record. Delete asks first, except for an
 * unsaved new record.
 */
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
    fields->setVerticalSpacing(2);
    // For example, a 13-pixel font height gives 19-pixel boxes.
    const int boxHeight = fontMetrics().height() + 6;   // compact rows: the grid keeps its room
    QList<QWidget*> order{DBGrid1};
    int row = 0;
    // While this is null, each call to add takes a row of its own.
    QHBoxLayout* line = nullptr;  // the row being filled when it holds several boxes
    // A label and its box: in the label column and the field column of the
    // next row, or, while a row of several boxes is filled, one after the
    // other on that row.
    auto add = [&](const QString& label, const QString& field, int width = 0, bool inOrder = true) {
        auto* l = new QLabel(label, this);
        auto* e = new DbEdit(&dm_.BillingSource, field, this);
        l->setBuddy(e);
        // The display name is the label without its trailing colon, so "Address 1:" becomes
        // "Address 1". "E-Mail" has no colon and stays as it is.
        QString name = label;
        if (name.endsWith(u':'))
            name.chop(1);
        e->setDisplayName(name);
        e->setFixedHeight(boxHeight);
        if (width > 0)
            e->setFixedWidth(width);
        // There are three cases. A box joining a line that already holds one gets its label
        // inline. The first box of a line puts its label in the label column. Otherwise the pair
        // takes a new row. Fixed-width boxes get stretch 0, and the others share the remaining
        // width.
        if (line && line->count() > 0) {
            line->addWidget(l);
            line->addWidget(e, width > 0 ? 0 : 1);
        } else if (line) {
            fields->addWidget(l, row, 0);
            line->addWidget(e, width > 0 ? 0 : 1);
        } else {
            fields->addWidget(l, row, 0);
            // On a row of its own, a fixed-width box is followed by a stretch so it stays at the
            // left of the field column.
            if (width > 0) {
                auto* box = new QHBoxLayout;
                box->addWidget(e);
                box->addStretch(1);
                fields->addLayout(box, row, 1);
            } else {
                fields->addWidget(e, row, 1);
            }
            // The row count advances only here and in endLine, so a whole line of boxes uses a
            // single row.
            ++row;
        }
        // The keys are lower-cased, for example "WorkLocCode" becomes "workloccode".
        boxes_.insert(field.toLower(), e);
        labels_.insert(field.toLower(), label);
        if (inOrder)
            order << e;
        return e;
    };
    auto beginLine = [&] { line = new QHBoxLayout; line->setSpacing(6); };
    auto endLine = [&] {
        // The finished line goes into the field column of the current row; its first label is
        // already in that row's label column.
        fields->addLayout(line, row++, 1);
        line = nullptr;
    };
    // The ID box is left out of the tab chain as well as disabled.
    DbEdit* id = add(QStringLiteral("Location Code ID:"), QStringLiteral("WorkLocCodeID"), 70, false);
    id->setEnabled(false);  // greyed: numbered by the database, never typed
    add(QStringLiteral("Location Code:"), QStringLiteral("WorkLocCode"), 110);
    for (const auto& [label, field] : {std::pair{"Attention:", "WorkLocAttn"}, {"Company:", "WorkLocCompany"},
                                       {"Street:", "WorkLocStreet"}, {"Address 1:", "WorkLocAddress1"},
                                       {"Address 2:", "WorkLocAddress2"}, {"City:", "WorkLocCity"}})
        add(QString::fromLatin1(label), QString::fromLatin1(field));
    // State, Zip and Country share one row: State's label sits in the label column, and Zip's and
    // Country's labels sit inline.
    beginLine();
    add(QStringLiteral("State:"), QStringLiteral("WorkLocState"), 50);
    add(QStringLiteral("Zip:"), QStringLiteral("WorkLocZip"), 80);
    add(QStringLiteral("Country:"), QStringLiteral("WorkLocCountry"));
    endLine();
    beginLine();
    add(QStringLiteral("Phone:"), QStringLiteral("WorkLocPhone"));
    add(QStringLiteral("Fax:"), QStringLiteral("WorkLocFax"));
    endLine();
    add(QStringLiteral("E-Mail"), QStringLiteral("WorkLocEMail"));
    add(QStringLiteral("Label 1:"), QStringLiteral("Label1"));
    // Label 2 is kept out of the chain here and is added last, after the buttons.
    DbEdit* label2 = add(QStringLiteral("Label 2"), QStringLiteral("Label2"), 0, false);
    fields->setColumnStretch(1, 1);

    DeleteBtn = makeButton(QStringLiteral("Delete"), QStringLiteral("DeleteBtn"));
    SaveBtn = makeButton(QStringLiteral("Save"), QStringLiteral("SaveBtn"));
    InsertBtn = makeButton(QStringLiteral("Insert"), QStringLiteral("InsertBtn"));
    CloseBtn = makeButton(QStringLiteral("Close"), QStringLiteral("CloseBtn"), QStyle::SP_DialogCloseButton);
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(InsertBtn, &QPushButton::clicked, this, [this] { InsertBtnClick(); });
    // Close goes straight to the dialog's close, not through a handler.
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {DeleteBtn, SaveBtn, InsertBtn, CloseBtn})
        buttons->addWidget(b);

    // The grid's minimum height is four rows plus the header plus 4 pixels. For example, 22-pixel
    // rows and a 24-pixel header give 116.
    DBGrid1->setMinimumHeight(4 * DBGrid1->verticalHeader()->defaultSectionSize()
                              + DBGrid1->horizontalHeader()->sizeHint().height() + 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // The full tab order is the grid, the boxes from Location Code to Label 1, then Close, Insert,
    // Save and Delete, and finally Label 2.
    order << CloseBtn << InsertBtn << SaveBtn << DeleteBtn << label2;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setClientSize(QSize(432, 455));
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
        // Per the dataset's rules, post first runs its updateRecord hook, so text still typed in a
        // box is written before the record is stored. The stored record then becomes the current
        // one.
        t.post();
    });
}

void TBillingForm::DeleteBtnClick()
{
    guarded(this, [this] {
        Table& t = dm_.BillingTable;
        // An unsaved new address is dropped without a question; an empty
        // table gives the dataset's error.
        if (t.state() != Table::State::Insert && !t.isEmpty()
            && !confirmDelete(this, QStringLiteral("Are you sure you want to delete this billing code?")))
            return;
        t.remove();
    });
}

}  // namespace orvanta
