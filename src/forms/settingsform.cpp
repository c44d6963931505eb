/*
 * Builds the Settings dialog on the one settings record: three tabs of label-and-box rows made
 * from Row tables, plus a "Default" tab of text boxes and lookups. Building a tab records each box
 * under its lower-case field name, its label text and its place in the keyboard order, and the
 * constructor chains that order once all tabs exist. "OK" edits and posts the record before
 * accepting. Any other close goes through done(), which drops pending edits and cancels the table
 * before the base class closes the dialog.
 */
#include "forms/settingsform.h"

#include "data/datamodule.h"
#include "forms/dbcontrols.h"
#include "forms/dblookupcombo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvanta {

namespace {

// One row of a tab: a start box on the left and a length box on the right,
// each with its label, or one wide box alone.
struct Row {
    const char* leftLabel;
    const char* leftField;
    const char* rightLabel = nullptr;
    const char* rightField = nullptr;
    // When set, only leftLabel and leftField are used, even if the right pair is filled.
    bool wide = false;   // a file name: one box across the row
};

// Every non-wide box in rowsTab gets this fixed width, so start and length boxes line up down a
// tab.
constexpr int kNumberBoxWidth = 42;

}  // namespace

TSettings::TSettings(TDataModule2& dm, QWidget* parent) : TDataForm(dm, Border::Dialog, parent)
{
    setObjectName(QStringLiteral("Settings"));
    setWindowTitle(QStringLiteral("Settings"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Each tab builder appends its boxes to tabOrder_, so the order of these addTab calls is also
    // the keyboard order across tabs.
    PageControl1->addTab(employeeTab(), QStringLiteral("Employee"));
    PageControl1->addTab(employee2Tab(), QStringLiteral("Employee 2"));
    PageControl1->addTab(awardsTab(), QStringLiteral("Awards"));
    PageControl1->addTab(defaultTab(), QStringLiteral("Default"));
    PageControl1->setCurrentIndex(0);

    OKButton = makeButton(QStringLiteral("OK"), QStringLiteral("OKButton"), QStyle::SP_DialogOkButton);
    // Enter in any box triggers OK, which stores the record.
    OKButton->setDefault(true);
    CancelButton = makeButton(QStringLiteral("Cancel"), QStringLiteral("CancelButton"), QStyle::SP_DialogCancelButton);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    // reject() closes through done() with a result other than Accepted, so Cancel drops the typed
    // values.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    strip->addWidget(OKButton);
    strip->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 8);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(strip);

    // Row by row, left box before right box, tab after tab, then the buttons.
    tabOrder_ << OKButton << CancelButton;
    // Chains each widget to the next, so the order is the one in which the tabs were built, then
    // OK, then Cancel.
    for (int i = 1; i < tabOrder_.size(); ++i)
        setTabOrder(tabOrder_[i - 1], tabOrder_[i]);
    setClientSize(QSize(425, 511));
}

// qobject_cast gives nullptr both for an unknown field and for a field whose box is a
// DbLookupCombo.
DbEdit* TSettings::edit(const QString& field) const
{
    return qobject_cast<DbEdit*>(box(field));
}

DbLookupCombo* TSettings::lookup(const QString& field) const
{
    // nullptr for an unknown field and for any field whose box is a DbEdit.
    return qobject_cast<DbLookupCombo*>(box(field));
}

namespace {

// Lays the rows on a four-column grid: left label, left box, right label, right box. A wide row's
// box spans columns 1 to 3. Each box is registered in boxes and labels and appended to order.
QWidget* rowsTab(TDataModule2& dm, std::initializer_list<Row> rows, QMap<QString, QWidget*>& boxes,
                 QMap<QString, QString>& labels, QList<QWidget*>& order)
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(5, 8, 4, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(6);
    int r = 0;
    // For "Lines To Skip:" and EmpLines the box shows as "Lines To Skip" and is filed under
    // "emplines". Only a trailing colon is cut, so a label without one keeps its whole text.
    auto add = [&](const char* label, const char* field, int column, int span) {
        auto* l = new QLabel(QString::fromUtf8(label), page);
        auto* e = new DbEdit(&dm.SettingsSource, QString::fromLatin1(field), page);
        QString name = l->text();
        if (name.endsWith(u':'))
            name.chop(1);
        e->setDisplayName(name.trimmed());
        l->setBuddy(e);
        if (span == 1)
            e->setFixedWidth(kNumberBoxWidth);
        grid->addWidget(l, r, column);
        grid->addWidget(e, r, column + 1, 1, span);
        // QMap::insert replaces, so a field listed twice keeps only its last box and label here,
        // though both boxes enter the keyboard order.
        boxes.insert(e->fieldName().toLower(), e);
        labels.insert(e->fieldName().toLower(), l->text());
        order << e;
    };
    for (const Row& row : rows) {
        if (row.wide) {
            add(row.leftLabel, row.leftField, 0, 3);
        } else if (!row.rightField) {
            add(row.leftLabel, row.leftField, 0, 1);
        } else {
            add(row.leftLabel, row.leftField, 0, 1);
            add(row.rightLabel, row.rightField, 2, 1);
        }
        // One grid row per Row entry, whether it holds one box or two.
        ++r;
    }
    grid->setColumnStretch(2, 1);   // the right labels take what room is left
    // The empty stretch row below the last one keeps the rows packed at the top of the tab.
    grid->setRowStretch(r, 1);
    return page;
}

}  // namespace

QWidget* TSettings::employeeTab()
{
    return rowsTab(dm_,
                   {
                       {"Employee File  Name:", "EmpFileName", nullptr, nullptr, true},
                       {"Lines To Skip:", "EmpLines"},
                       {"Employee ID Start:", "EmployeeIDS", "Employee ID Length:", "EmployeeIDL"},
                       {"Employee Name Start:", "EmployeeNameS", "Employee Name Length:", "EmployeeNameL"},
                       {"Employee E-Mail Start:", "EmpEMailS", "Employee E-Mail Length:", "EmpEMailL"},
                       {"Service Date Start:", "ServiceDateS", "Service Date Length:", "ServiceDateL"},
                       {"Gender Start:", "GenderS", "Gender Length:", "GenderL"},
                       {"SSN Start:", "SSNS", "SSN Length:", "SSNL"},
                       {"Department ID Start:", "DepartmentIDS", "Department ID Length:", "DepartmentIDL"},
                       {"Department Desc Start:", "DescriptionS", "Department Desc Length:", "DescriptionL"},
                       {"Dept Address Start:", "AddressS", "Dept Address Length:", "AddressL"},
                       {"Short Dept Desc Start:", "ShortS", "Short Dept Desc Length:", "ShortL"},
                       {"Supervisor Start:", "SupervisorS", "Supervisor Length:", "SupervisorL"},
                       {"Supervisor Mail Start:", "SupervisorMailS", "Supervisor Mail Length:", "SupervisorMailL"},
                       {"Supervisor E-Mail Start:", "SupervisorEMailS", "Supervisor E-Mail Length",
                        "SupervisorEMailL"},
                   },
                   boxes_, labels_, tabOrder_);
}

QWidget* TSettings::employee2Tab()
{
    // The first three rows pair their labels with the fields as the stored
    // settings have always been edited: "Street" edits the positions of
    // address line 1, "Address Line1" those of address line 2 and
    // "Address Line2" those of the street.
    return rowsTab(dm_,
                   {
                       {"Street Start:", "EmpAddress1S", "Street Length", "EmpAddress1L"},
                       {"Address Line1 Start:", "EmpAddress2S", "Address Line 1 Length:", "EmpAddress2L"},
                       {"Address Line2 Start:", "EmpStreetS", "Address Line2 Length:", "EmpStreetL"},
                       {"City Start:", "EmpCityS", "City Length:", "EmpCityL"},
                       {"State Start:", "EmpStateS", "State Length", "EmpStateL"},
                       {"Zip Start:", "EmpZipS", "Zip Length", "EmpZipL"},
                       {"Country Start:", "EmpCountryS", "Country Length:", "EmpCountryL"},
                       {"Label 1 Start:", "EmpLabel1S", "Label 1 Length:", "EmpLabel1L"},
                       {"Label 2 Start:", "EmpLabel2S", "Label 2 Length:", "EmpLabel2L"},
                   },
                   boxes_, labels_, tabOrder_);
}

QWidget* TSettings::awardsTab()
{
    return rowsTab(dm_,
                   {
                       {"File Name:", "AwardFileName", nullptr, nullptr, true},
                       {"Lines To Skip:", "AwardsLines"},
                       {"Award Code Start:", "AwardCodeS", "Award Code Length:", "AwardCodeL"},
                       {"Award Description Start:", "AwardDescS", "Award Description Length:", "AwardDescL"},
                   },
                   boxes_, labels_, tabOrder_);
}

QWidget* TSettings::defaultTab()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int r = 0;
    // Fills one row, label in column 0 and box in column 1, registering the box exactly as rowsTab
    // does so that box(), labelOf() and the keyboard order cover this tab too.
    auto place = [&](const QString& label, QWidget* box, const QString& field) {
        auto* l = new QLabel(label, page);
        l->setBuddy(box);
        grid->addWidget(l, r, 0);
        grid->addWidget(box, r, 1);
        boxes_.insert(field.toLower(), box);
        labels_.insert(field.toLower(), label);
        tabOrder_ << box;
        ++r;
    };
    // A width of 0 leaves the box free to fill column 1, as the mail merge file name does; 140
    // fixes it for the two codes.
    auto editBox = [&](const QString& label, const QString& field, int width) {
        auto* e = new DbEdit(&dm_.SettingsSource, field, page);
        QString name = label;
        name.chop(1);
        e->setDisplayName(name);
        if (width > 0)
            e->setFixedWidth(width);
        place(label, e, field);
    };
    auto lookupBox = [&](const QString& label, const QString& field, DataSource* list, const QString& key,
                         const QString& shown) {
        // The box stores the key field of the chosen row of list and shows its shown field. For
        // "Billing Location" that means BillingSource's WorkLocCodeID is stored and its
        // WorkLocCode is displayed.
        auto* c = new DbLookupCombo(&dm_.SettingsSource, field, list, key, shown, page);
        // chopped(1) drops the final character, the colon each of these labels ends with.
        c->setDisplayName(label.chopped(1));
        c->setMinimumContentsLength(16);
        place(label, c, field);
    };
    lookupBox(QStringLiteral("Default Department Type:"), QStringLiteral("DefaultLocation"), &dm_.LocationSource,
              QStringLiteral("LocationType"), QStringLiteral("Description"));
    editBox(QStringLiteral("Mail Merge Export File:"), QStringLiteral("MailExport"), 0);
    editBox(QStringLiteral("Customer Code:"), QStringLiteral("CustomerCode"), 140);
    editBox(QStringLiteral("Administrative Code:"), QStringLiteral("AdministrativeCode"), 140);
    lookupBox(QStringLiteral("Billing Location:"), QStringLiteral("BillingLocCodeID"), &dm_.BillingSource,
              QStringLiteral("WorkLocCodeID"), QStringLiteral("WorkLocCode"));
    lookupBox(QStringLiteral("Work Location:"), QStringLiteral("WorkLocCodeID"), &dm_.BillingSource,
              QStringLiteral("WorkLocCodeID"), QStringLiteral("WorkLocCode"));
    // Only the lookups are aligned left, so they keep their own width instead of stretching across
    // column 1; DbEdit boxes are left as they are.
    for (int i = 0; i < grid->rowCount(); ++i)
        if (QLayoutItem* item = grid->itemAtPosition(i, 1); item && item->widget() && !qobject_cast<DbEdit*>(item->widget()))
            grid->setAlignment(item->widget(), Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(r, 1);
    return page;
}

void TSettings::FormActivate()
{
    // The record as it is stored now: the one record of the table.
    Table& t = dm_.SettingsTable;
    // Only a record being browsed is re-read. A record in editing or insert state is left alone,
    // so returning to the dialog does not throw away what was typed.
    if (t.state() == Table::State::Browse) {
        // Marks the record as stale so that first() reads the row as it is now stored, not the
        // copy read before.
        t.markStale();
        t.first();
    }
}

void TSettings::OKButtonClick()
{
    guarded(this, [this] {
        Table& t = dm_.SettingsTable;
        // The order matters: post follows edit, and accept() comes last, so if edit or post
        // throws, accept() is never reached and the dialog stays open with the typed values.
        t.edit();
        t.post();
        accept();
    });
}

void TSettings::done(int result)
{
    // Anything but "OK" drops what was typed: neither the table nor the
    // record in memory keeps it, so no later reader (an import, the mail
    // merge, the defaults) sees a value the user cancelled.
    if (result != QDialog::Accepted)
        guarded(this, [this] {
            // The boxes' pending text is dropped first, then the table's edit is cancelled.
            FieldLink::discardPendingEdits(dm_.SettingsTable);
            dm_.SettingsTable.cancel();
        });
    // Runs for every result, Accepted included, after any discard.
    TDataForm::done(result);
}

}  // namespace orvanta
