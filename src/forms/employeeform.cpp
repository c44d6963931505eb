#include "forms/employeeform.h"

#include "data/database.h"
#include "data/datamodule.h"
#include "data/localsql.h"
#include "data/query.h"
#include "common/error.h"
#include "forms/datalink.h"
#include "forms/dbcontrols.h"
#include "forms/dbgrid.h"
#include "forms/explainform.h"
#include "forms/dblookupcombo.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <exception>

namespace orvanta {

namespace {

// Sets a flag for a scope.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = was_; }

private:
    bool& flag_;
    bool was_;
};

bool editing(const Table& t)
{
    return t.state() == Table::State::Edit || t.state() == Table::State::Insert;
}

}  // namespace

TEmployeeForm::TEmployeeForm(TDataModule2& dm, QWidget* parent) : TDataForm(dm, Border::Dialog, parent)
{
    setObjectName(QStringLiteral("EmployeeForm"));
    setWindowTitle(QStringLiteral("Employee"));
    const int boxHeight = fontMetrics().height() + 6;

    // Every field of Employee.db, in table order, under its name.
    std::vector<GridColumn> columns;
    for (const FieldDef& f : dm_.EmployeeTable.def().fields)
        columns.push_back({f.name, f.name, f.name == u"Name" ? 150 : 90});
    DBGrid1 = new DbGrid(&dm_.EmployeeSource, std::move(columns), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->beforeMove = [this] { storePendingEmployee(); };
    DBGrid1->deleteRecord = [this] { deleteEmployee(); };

    auto edit = [&](DataSource* source, const char* field, const char* name, QWidget* parent) {
        auto* e = new DbEdit(source, QString::fromLatin1(field), parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedHeight(boxHeight);
        return e;
    };
    auto label = [](const QString& text, QWidget* buddy, QWidget* parent) {
        auto* l = new QLabel(text, parent);
        l->setBuddy(buddy);
        return l;
    };
    auto text = [&](DataSource* source, const char* field, const char* name) {
        auto* t = new DbText(source, QString::fromLatin1(field), this);
        t->setObjectName(QString::fromLatin1(name));
        t->setFixedHeight(boxHeight);
        t->setMinimumWidth(60);
        return t;
    };

    // The employee panel: three label-and-box pairs a row.
    DBEdit1 = edit(&dm_.EmployeeSource, "EmployeeID", "DBEdit1", this);
    DBEdit2 = edit(&dm_.EmployeeSource, "SSN", "DBEdit2", this);
    DBEdit3 = edit(&dm_.EmployeeSource, "Name", "DBEdit3", this);
    DBEdit4 = edit(&dm_.EmployeeSource, "Sex", "DBEdit4", this);
    DBEdit5 = edit(&dm_.EmployeeSource, "AnvDate", "DBEdit5", this);
    DBEdit5->setMaxLength(10);
    DBEdit5->setDisplayName(QStringLiteral("Anniversy Date"));
    DBEdit6 = edit(&dm_.EmployeeSource, "CampusMail", "DBEdit6", this);
    DBEdit7 = edit(&dm_.EmployeeSource, "LocationCode", "DBEdit7", this);
    DBText1 = text(&dm_.DepartmentSource, "Description", "DBText1");
    DBText2 = text(&dm_.LocationSource, "Description", "DBText2");
    DBText3 = text(&dm_.DepartmentSource, "ShortDescription", "DBText3");

    auto* panel = new QGridLayout;
    panel->setHorizontalSpacing(6);
    panel->setVerticalSpacing(3);
    auto place = [&](int row, int pair, const QString& caption, QWidget* box) {
        panel->addWidget(label(caption, box, this), row, pair * 2);
        panel->addWidget(box, row, pair * 2 + 1);
    };
    place(0, 0, QStringLiteral("ID:"), DBEdit1);
    place(0, 1, QStringLiteral("SSN:"), DBEdit2);
    place(0, 2, QStringLiteral("Name"), DBEdit3);
    place(1, 0, QStringLiteral("Sex:"), DBEdit4);
    place(1, 1, QStringLiteral("Anniversy Date:"), DBEdit5);
    place(1, 2, QStringLiteral("Campus Mail:"), DBEdit6);
    place(2, 0, QStringLiteral("Location Code:"), DBEdit7);
    place(2, 1, QStringLiteral("Department:"), DBText1);
    place(2, 2, QStringLiteral("Location :"), DBText2);
    place(3, 0, QStringLiteral("Short Description:"), DBText3);

    GroupBox1 = new QGroupBox(QStringLiteral("Supervisor Information"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DBEdit8 = edit(&dm_.EmployeeSource, "Supervisor", "DBEdit8", GroupBox1);
    DBEdit9 = edit(&dm_.EmployeeSource, "SupervisorMail", "DBEdit9", GroupBox1);
    auto* supervisor = new QHBoxLayout(GroupBox1);
    supervisor->setContentsMargins(6, 0, 6, 3);
    supervisor->addWidget(label(QStringLiteral("Supervisor Name:"), DBEdit8, GroupBox1));
    supervisor->addWidget(DBEdit8, 1);
    supervisor->addWidget(label(QStringLiteral("Supervisor Address:"), DBEdit9, GroupBox1));
    supervisor->addWidget(DBEdit9, 1);
    panel->addWidget(GroupBox1, 3, 2, 1, 4);
    for (int c : {1, 3, 5})
        panel->setColumnStretch(c, 1);
    panel->setColumnStretch(5, 1);

    // The award group.
    GroupBox2 = new QGroupBox(QStringLiteral("Award Information"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    DBEdit13 = edit(&dm_.EmpAwardSource, "AwardCode", "DBEdit13", GroupBox2);
    DBLookupComboBox1 = new DbLookupCombo(&dm_.EmpAwardSource, QStringLiteral("AwardCode"), &dm_.AwardSource,
                                          QStringLiteral("AwardCode"), QStringLiteral("AwardDesc"), GroupBox2);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBEdit10 = edit(&dm_.EmpAwardSource, "DateEntered", "DBEdit10", GroupBox2);
    DBEdit10->setDisplayName(QStringLiteral("Date Entered"));
    DBEdit11 = edit(&dm_.EmpAwardSource, "AwardRec", "DBEdit11", GroupBox2);
    DBEdit12 = edit(&dm_.EmpAwardSource, "AwardSent", "DBEdit12", GroupBox2);
    DBMemo1 = new DbMemo(&dm_.EmpAwardSource, QStringLiteral("Comments"), GroupBox2);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    auto* award = new QGridLayout(GroupBox2);
    award->setContentsMargins(6, 2, 6, 4);
    award->setHorizontalSpacing(6);
    award->setVerticalSpacing(3);
    award->addWidget(label(QStringLiteral("Award Code:"), DBEdit13, GroupBox2), 0, 0);
    award->addWidget(DBEdit13, 0, 1);
    award->addWidget(label(QStringLiteral("Award:"), DBLookupComboBox1, GroupBox2), 0, 2);
    award->addWidget(DBLookupComboBox1, 0, 3);
    award->addWidget(label(QStringLiteral("Date Entered:"), DBEdit10, GroupBox2), 1, 0);
    award->addWidget(DBEdit10, 1, 1);
    award->addWidget(label(QStringLiteral("Award Received:"), DBEdit11, GroupBox2), 1, 2);
    award->addWidget(DBEdit11, 1, 3);
    award->addWidget(label(QStringLiteral("Award Sent:"), DBEdit12, GroupBox2), 2, 0);
    award->addWidget(DBEdit12, 2, 1);
    // Whether the employee is listed for an award period, and why not. Kept
    // out of the form's keyboard order (Alt+W reaches it).
    ExplainB = makeButton(QStringLiteral("&Why (not) listed?"), QStringLiteral("ExplainB"),
                          QStyle::SP_MessageBoxQuestion);
    ExplainB->setToolTip(QStringLiteral("Is this employee listed for an award period, and if not, why not?"));
    ExplainB->setFocusPolicy(Qt::ClickFocus);
    award->addWidget(ExplainB, 2, 2, 1, 2, Qt::AlignLeft);
    award->addWidget(label(QStringLiteral("Comments:"), DBMemo1, GroupBox2), 0, 4, Qt::AlignTop);
    award->addWidget(DBMemo1, 0, 5, 3, 1);
    DBMemo1->setFixedHeight(3 * boxHeight + 6);
    const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 8;
    for (DbEdit* e : {DBEdit13, DBEdit10, DBEdit12})
        e->setFixedWidth(dateWidth);
    DBLookupComboBox1->setMinimumContentsLength(14);
    award->setColumnStretch(3, 1);
    award->setColumnStretch(5, 2);

    // The search and the buttons.
    CheckBox1 = new QCheckBox(QStringLiteral("Employee Search"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedHeight(boxHeight);
    BitBtn1 = makeButton(QStringLiteral("Insert"), QStringLiteral("BitBtn1"), QStyle::SP_FileIcon);
    SaveB = makeButton(QStringLiteral("Save"), QStringLiteral("SaveB"), QStyle::SP_DialogSaveButton);
    BitBtn2 = makeButton(QStringLiteral("Delete"), QStringLiteral("BitBtn2"), QStyle::SP_TrashIcon);
    CloseB = makeButton(QStringLiteral("Close"), QStringLiteral("CloseB"), QStyle::SP_DialogCloseButton);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->addWidget(CheckBox1);
    bottom->addSpacing(8);
    bottom->addWidget(label(QStringLiteral("Employee Name:"), Edit1, this));
    bottom->addWidget(Edit1, 1);
    bottom->addSpacing(12);
    for (QPushButton* b : {BitBtn1, SaveB, BitBtn2, CloseB})
        bottom->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(panel);
    layout->addWidget(GroupBox2);
    layout->addLayout(bottom);

    // The ID the current employee is stored under, to tell a corrected ID.
    auto noteStoredId = [this] {
        const Table& t = dm_.EmployeeTable;
        if (t.state() == Table::State::Browse)
            storedId_ = dm_.EmployeeTable.text(u"EmployeeID");
    };
    connect(&dm_.EmployeeSource, &DataSource::currentChanged, this, noteStoredId);
    connect(&dm_.EmployeeSource, &DataSource::stateChanged, this, noteStoredId);
    connect(DBEdit1, &QLineEdit::textChanged, this, [this] { DBEdit1Change(); });
    connect(DBEdit13, &QLineEdit::textChanged, this, [this] { DBEdit13Change(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(SaveB, &QPushButton::clicked, this, [this] { SaveBClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(CloseB, &QPushButton::clicked, this, [this] { CloseBClick(); });
    connect(ExplainB, &QPushButton::clicked, this, [this] { ExplainBClick(); });

    // Top to bottom; inside the award group the lookup comes last.
    const QList<QWidget*> order = {DBGrid1,  DBEdit1,  DBEdit2,  DBEdit3,  DBEdit4,  DBEdit5,
                                   DBEdit6,  DBEdit7,  DBEdit8,  DBEdit9,  DBEdit13, DBEdit10,
                                   DBEdit11, DBEdit12, DBMemo1,  DBLookupComboBox1, CheckBox1, Edit1,
                                   BitBtn1,  SaveB,    BitBtn2,  CloseB};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setClientSize(QSize(696, 480));
}

// ---------------------------------------------------------------- department and location

void TEmployeeForm::showDepartmentAndLocation()
{
    Table& employees = dm_.EmployeeTable;
    Table& departments = dm_.DepartmentTable;
    Table& locations = dm_.LocationTable;
    departments.setFiltered(false);
    dm_.setDepartmentFilter(employees.isNull(u"LocationCode") ? QString() : employees.text(u"LocationCode"));
    departments.setFiltered(true);
    locations.setFiltered(false);
    QString type;
    if (!departments.isEmpty() && !departments.isNull(u"LocationType"))
        type = departments.text(u"LocationType");
    dm_.setLocationFilter(type);
    locations.setFiltered(true);
}

void TEmployeeForm::FormActivate()
{
    if (dm_.EmployeeTable.isEmpty())
        return;   // no employee: no filter and no flag changes
    dm_.setDepartmentFilterByCode(true);
    showDepartmentAndLocation();
}

void TEmployeeForm::FormClose()
{
    dm_.setDepartmentFilterByCode(false);
    dm_.DepartmentTable.setFiltered(false);
    dm_.LocationTable.setFiltered(false);
}

// The change handlers run while the form is open: a record that comes into
// view while it is closed (a statement, an import) must neither switch the
// other forms' filters nor start award rows.
void TEmployeeForm::DBEdit1Change()
{
    if (!isVisible())
        return;
    guarded(this, [this] { showDepartmentAndLocation(); });
}

void TEmployeeForm::DBEdit13Change()
{
    if (!isVisible() || awardChangeSuppressed_)
        return;
    guarded(this, [this] {
        Table& awards = dm_.EmpAwardTable;
        if (dm_.EmployeeTable.isEmpty() && dm_.EmployeeTable.state() != Table::State::Insert)
            return;  // no employee: no award row to start
        awards.edit();   // the employee has no award row: a new one
        if (awards.isNull(u"DateEntered"))
            awards.setValue(u"DateEntered", QDate::currentDate());
    });
}

// ---------------------------------------------------------------- search

void TEmployeeForm::ExplainBClick()
{
    guarded(this, [this] {
        const QString id = dm_.EmployeeTable.text(u"EmployeeID");
        if (id.isEmpty())
            return;
        if (!explain_)
            explain_ = new TExplainForm(dm_, this);
        explain_->explain(id);
    });
}

void TEmployeeForm::showEmployee(const QString& employeeId)
{
    Table& employees = dm_.EmployeeTable;
    if (!employees.locate(u"EmployeeID", employeeId)) {
        CheckBox1->setChecked(false);
        CheckBox1Click();
        if (!employees.locate(u"EmployeeID", employeeId))
            throw Error(QStringLiteral("There is no employee with the ID \"%1\" any more.").arg(employeeId).toStdString());
    }
    exec();
}

void TEmployeeForm::CheckBox1Click()
{
    guarded(this, [this] {
        storePendingEmployee();
        if (CheckBox1->isChecked()) {
            dm_.setEmployeeNameFilter(Edit1->text());
            dm_.EmployeeTable.setFiltered(true);
        } else {
            dm_.EmployeeTable.setFiltered(false);
        }
    });
}

void TEmployeeForm::Edit1Change()
{
    guarded(this, [this] {
        storePendingEmployee();
        // The grid lists the names that contain the text, whether or not the
        // box is ticked. The employees are read once: with the filter on,
        // the new value alone reads them again.
        if (dm_.EmployeeTable.filtered()) {
            dm_.setEmployeeNameFilter(Edit1->text());
        } else {
            dm_.setEmployeeNameFilter(Edit1->text());
            dm_.EmployeeTable.setFiltered(true);
        }
    });
}

// ---------------------------------------------------------------- buttons

void TEmployeeForm::BitBtn1Click()
{
    guarded(this, [this] {
        DBGrid1->insertRecord();
        if (dm_.EmployeeTable.state() == Table::State::Insert)
            dm_.EmpAwardTable.insert();
    });
}

void TEmployeeForm::SaveBClick()
{
    guarded(this, [this] { saveEmployee(); });
}

void TEmployeeForm::BitBtn2Click()
{
    guarded(this, [this] {
        Table& employees = dm_.EmployeeTable;
        // A new employee not yet stored, or an empty table, needs no question.
        if (employees.state() != Table::State::Insert && !employees.isEmpty()
            && !confirmDelete(this, QStringLiteral("Are you sure you want to delete this employee and the award "
                                                   "record?")))
            return;
        deleteEmployee();
    });
}

void TEmployeeForm::CloseBClick()
{
    close();
}

void TEmployeeForm::done(int result)
{
    if (!guarded(this, [this] { settleEmployeeBeforeClose(); }))
        return;   // the employee was refused: the form stays open to correct it
    TDataForm::done(result);
}

void TEmployeeForm::settleEmployeeBeforeClose()
{
    // A changed employee left in editing would be stored by whatever moves
    // the employee table next (an import, say), without its award record
    // and without a word; the user decides here instead.
    Table& employees = dm_.EmployeeTable;
    Table& awards = dm_.EmpAwardTable;
    if (!editing(employees))
        return;
    if (employees.updateRecord)
        employees.updateRecord(employees);   // a date that is no date is reported first
    if (employees.modified()
        && showMessage(this, QStringLiteral("Save the changes to this employee?"), QStringLiteral("Orvanta"),
                       MsgIcon::Question, MsgButtons::YesNo)
               == MsgResult::Yes) {
        saveEmployee();
        return;
    }
    const FlagScope quiet(awardChangeSuppressed_);
    FieldLink::discardPendingEdits(awards);
    FieldLink::discardPendingEdits(employees);
    if (employees.state() == Table::State::Insert && awards.state() == Table::State::Insert)
        awards.cancel();
    employees.cancel();
}

void TEmployeeForm::saveEmployee()
{
    Table& employees = dm_.EmployeeTable;
    Table& awards = dm_.EmpAwardTable;
    employees.edit();
    if (employees.isNull(u"EmployeeID"))
        employees.post();   // refused with the dataset's message naming the missing ID
    // A new or corrected ID that another employee has is refused before
    // anything is stored, with the employee table's own message (the award
    // row, stored first, would otherwise report it as the award table's).
    const QString id = employees.text(u"EmployeeID");
    if (employees.state() == Table::State::Insert || id != storedId_) {
        Query& q = dm_.EmployeeQuery;
        q.close();
        q.clear();
        q.add(QStringLiteral("Select EmployeeID from \"Employee.db\" where EmployeeID = %1").arg(quotedText(id)));
        q.open();
        const bool taken = !q.eof();
        q.close();
        if (taken)
            throw Error(QStringLiteral("Key violation: Employee.db already holds a record with EmployeeID \"%1\".")
                            .arg(id)
                            .toStdString());
    }
    std::exception_ptr failure;
    bool awardStored = false;
    Record awardTyped;
    {
        Transaction transaction(dm_.MasterDatabase);
        try {
            awards.edit();   // a new award row when the employee has none
            // The award row belongs to the employee shown: it takes the
            // employee's ID when it has none, and follows a corrected ID.
            if (awards.isNull(u"EmployeeID") || awards.text(u"EmployeeID") != id)
                awards.setValue(u"EmployeeID", id);
            if (awards.updateRecord)
                awards.updateRecord(awards);   // what is still typed, before the row is kept
            awardTyped = awards.current();
            awards.post();
            awardStored = true;
            employees.edit();
            employees.post();
            transaction.commit();
            return;
        } catch (...) {
            failure = std::current_exception();
        }
    }  // not committed: rolled back, and every table reads its rows again
    if (awardStored) {
        // The award row is not stored after all: back into editing with what
        // the user typed, as the employee is.
        awards.edit();
        const TableDef& def = awards.def();
        for (size_t i = 0; i < def.fields.size(); ++i)
            if (def.fields[i].type != FieldType::AutoInc
                && awards.current().values[qsizetype(i)] != awardTyped.values[qsizetype(i)])
                awards.setValueAt(int(i), awardTyped.valueAt(int(i)));
    }
    std::rethrow_exception(failure);
}

void TEmployeeForm::deleteEmployee()
{
    Table& employees = dm_.EmployeeTable;
    Table& awards = dm_.EmpAwardTable;
    if (employees.state() == Table::State::Insert) {
        // Not stored yet: dropping it is all there is to do.
        FieldLink::discardPendingEdits(awards);
        FieldLink::discardPendingEdits(employees);
        if (awards.state() == Table::State::Insert)
            awards.cancel();
        employees.cancel();
        return;
    }
    if (employees.isEmpty()) {
        employees.remove();   // the dataset's error for an empty table
        return;
    }
    // The award box must not start a new award row for the employee while
    // it goes: that row would outlive the employee.
    QString id;
    {
        const FlagScope quiet(awardChangeSuppressed_);
        // What is being edited goes with the employee; the ID is then the
        // one stored, whatever was typed into the box.
        FieldLink::discardPendingEdits(awards);
        FieldLink::discardPendingEdits(employees);
        awards.cancel();
        employees.cancel();
        id = employees.text(u"EmployeeID");
    }
    Transaction transaction(dm_.MasterDatabase);
    {
        // The award row goes first, found by the employee's own ID, so that
        // no other employee's row is touched.
        const FlagScope quiet(awardChangeSuppressed_);
        dm_.MasterDatabase.execute(
            QStringLiteral("Delete from \"EmpAward.db\" where EmployeeID = %1").arg(quotedText(id)));
    }
    employees.remove();
    transaction.commit();
}

void TEmployeeForm::storePendingEmployee()
{
    Table& employees = dm_.EmployeeTable;
    Table& awards = dm_.EmpAwardTable;
    if (!editing(employees))
        return;
    if (employees.updateRecord)
        employees.updateRecord(employees);
    if (employees.modified()) {
        saveEmployee();
        return;
    }
    if (employees.state() == Table::State::Insert) {
        if (awards.state() == Table::State::Insert)
            awards.cancel();
        employees.cancel();
    }
}

}  // namespace orvanta
