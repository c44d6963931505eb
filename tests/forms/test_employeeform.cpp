// The employee form driven as a user drives it: the department and location
// texts, the award record, Insert, Save, Delete and the employee search.

#include "formtest.h"

#include "common/error.h"
#include "data/localsql.h"
#include "forms/dbcontrols.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"
#include "forms/employeeform.h"
#include "forms/explainform.h"
#include "widgets/messages.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

QString today()
{
    // The MM/dd/yyyy text of the current date, the form in which DateEntered is stamped and
    // stored.
    return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
}

// The seed gives four employees whose department codes cover a known code, another known code, a
// blank code and an unknown code "XXX"; there are award rows for 1001 (dated), 1002 and 1004
// (undated), and none for 1003.
class EmployeeFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.sql(R"(Insert into "Location.db" (LocationType, Description) values ("CAMPUS", "Main Campus"))");
        db.sql(R"(Insert into "Location.db" (LocationType, Description) values ("HOSP", "Hospital"))");
        db.sql(R"(Insert into "Depart.db" (LocationCode, LocationType, Description, ShortDescription) values ("ACCT", "CAMPUS", "Accounting", "ACC"))");
        db.sql(R"(Insert into "Depart.db" (LocationCode, LocationType, Description, ShortDescription) values ("NURS", "HOSP", "Nursing", "NRS"))");
        db.sql(R"(Insert into "award.db" (AwardCode, AwardDesc) values ("PIN", "Service Pin"))");
        db.sql(R"(Insert into "award.db" (AwardCode, AwardDesc) values ("CLK", "Desk Clock"))");
        employee("1001", "Smith, Jane", "ACCT");
        employee("1002", "Johnson, John", "NURS");
        employee("1003", "Mitchell, Ann", "");
        employee("1004", "Jones, Amy", "XXX");
        db.sql(R"(Insert into "EmpAward.db" (EmployeeID, AwardCode, DateEntered) values ("1001", "PIN", "01/02/2003"))");
        db.sql(R"(Insert into "EmpAward.db" (EmployeeID, AwardCode) values ("1002", "CLK"))");
        db.sql(R"(Insert into "EmpAward.db" (EmployeeID, AwardCode) values ("1004", "PIN"))");
    }

    void employee(const QString& id, const QString& name, const QString& code)
    {
        // All employees get AnvDate 05/14/2001; the values are put into the SQL inside double
        // quotes, so they must not hold one.
        db.sql(QStringLiteral("Insert into \"Employee.db\" (EmployeeID, Name, LocationCode, AnvDate) values "
                              "(\"%1\", \"%2\", \"%3\", \"05/14/2001\")")
                   .arg(id, name, code));
    }

    // Chooses the grid row of an employee, as a click on it does.
    void choose(TEmployeeForm& form, const QString& id)
    {
        // Clicks the centre of the row's column-1 cell when it lies in the viewport, so the grid's
        // own mouse handling runs, and falls back to chooseRow otherwise; an unknown id records a
        // failure without stopping the test.
        DataSetModel* m = form.DBGrid1->dataModel();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, 0)).toString() == id) {
                const QRect cell = form.DBGrid1->visualRect(m->index(r, 1));
                if (cell.isValid() && form.DBGrid1->viewport()->rect().contains(cell.center()))
                    QTest::mouseClick(form.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
                else
                    form.DBGrid1->chooseRow(r);
                return;
            }
        ADD_FAILURE() << "no grid row " << id.toStdString();
    }

    QStringList gridIds(TEmployeeForm& form)
    {
        DataSetModel* m = form.DBGrid1->dataModel();
        QStringList ids;
        for (int r = 0; r < m->rowCount(); ++r)
            ids << m->data(m->index(r, 0)).toString();
        return ids;
    }

    // "CODE DATE" of an employee's award rows ("-" for blank), "<none>" without one.
    QString awardRow(const QString& id)
    {
        // Queries the master database directly, so it shows only what was stored, never what the
        // form is still editing; several rows are joined with ";", e.g. "PIN 01/02/2003".
        Query q(dm.MasterDatabase);
        q.add(QStringLiteral("Select AwardCode, DateEntered from \"EmpAward.db\" where EmployeeID = %1")
                  .arg(quotedText(id)));
        q.open();
        QStringList rows;
        auto dash = [](const QString& s) { return s.isEmpty() ? QStringLiteral("-") : s; };
        for (; !q.eof(); q.next())
            rows << dash(q.text(0)) + u' ' + dash(q.text(1));
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.join(u';');
    }

    QString allShown() const
    {
        // All shown texts joined with " | ", used only as failure output.
        QStringList texts;
        for (const MessageRequest& m : messages.shown)
            texts << m.text;
        return texts.join(QStringLiteral(" | "));
    }

    // db is declared before dm, so the data module exists when the reference binds.
    FormsDb db;
    TDataModule2& dm = *db.dm;
    RecordingMessageService messages;
};

TEST_F(EmployeeFormTest, LayoutLabelsAndKeyboardOrder)
{
    TEmployeeForm form(dm);
    open(form);
    EXPECT_EQ(form.windowTitle(), QString("Employee"));
    EXPECT_EQ(form.size(), QSize(696, 480));
    DataSetModel* m = form.DBGrid1->dataModel();
    // The grid shows all 20 fields, headed by their field names.
    ASSERT_EQ(m->columnCount(), 20);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QString("EmployeeID"));
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), QString("AnvDate"));
    EXPECT_EQ(m->headerData(19, Qt::Horizontal).toString(), QString("EmpLabel2"));
    EXPECT_EQ(form.DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(form.DBGrid1->editable());
    // AnvDate is shown in the grid as stored, MM/dd/yyyy.
    EXPECT_EQ(m->data(m->index(0, 4)).toString(), QString("05/14/2001"));

    // Label texts are matched exactly, including "Anniversy" and "Location :" as the form has
    // them.
    const std::pair<const char*, QWidget*> labels[] = {
        {"ID:", form.DBEdit1},          {"SSN:", form.DBEdit2},           {"Name", form.DBEdit3},
        {"Sex:", form.DBEdit4},         {"Anniversy Date:", form.DBEdit5}, {"Campus Mail:", form.DBEdit6},
        {"Location Code:", form.DBEdit7}, {"Department:", form.DBText1},   {"Location :", form.DBText2},
        {"Short Description:", form.DBText3}, {"Supervisor Name:", form.DBEdit8},
        {"Supervisor Address:", form.DBEdit9}, {"Award Code:", form.DBEdit13}, {"Award:", form.DBLookupComboBox1},
        {"Date Entered:", form.DBEdit10}, {"Award Received:", form.DBEdit11}, {"Award Sent:", form.DBEdit12},
        {"Comments:", form.DBMemo1},    {"Employee Name:", form.Edit1},
    };
    for (const auto& [text, box] : labels) {
        QLabel* found = nullptr;
        for (QLabel* l : form.findChildren<QLabel*>())
            if (l->text() == text)
                found = l;
        ASSERT_NE(found, nullptr) << text;
        EXPECT_EQ(found->buddy(), box) << text;
    }
    // Ten characters fit a date in MM/dd/yyyy.
    EXPECT_EQ(form.DBEdit5->maxLength(), 10);
    EXPECT_EQ(form.GroupBox1->title(), QString("Supervisor Information"));
    EXPECT_EQ(form.GroupBox2->title(), QString("Award Information"));
    EXPECT_EQ(form.CheckBox1->text(), QString("Employee Search"));
    EXPECT_EQ(form.BitBtn1->text(), QString("Insert"));
    EXPECT_EQ(form.SaveB->text(), QString("Save"));
    EXPECT_EQ(form.BitBtn2->text(), QString("Delete"));
    // Grid on top, employee panel, award group, search and buttons at the bottom.
    auto top = [&](QWidget* w) { return w->mapTo(&form, QPoint(0, 0)).y(); };
    EXPECT_LT(top(form.DBGrid1), top(form.DBEdit1));
    EXPECT_LT(top(form.DBEdit1), top(form.GroupBox1));
    EXPECT_LT(top(form.GroupBox1), top(form.GroupBox2));
    EXPECT_LT(top(form.GroupBox2), top(form.Edit1));
    // Edit1 is centred vertically on SaveB: its top is SaveB's top plus half the height
    // difference, in integer division; heights of 30 and 22 give an offset of 4.
    EXPECT_EQ(top(form.Edit1), top(form.SaveB) + (form.SaveB->height() - form.Edit1->height()) / 2);
    // Inside the award group: code, date entered, received, sent, comments, lookup.
    QStringList order;
    // Seven tab stops from the award code box end at the search box, leaving the award group after
    // the lookup.
    for (QWidget* w = form.DBEdit13; order.size() < 7; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            order << w->objectName();
    EXPECT_EQ(order, (QStringList{"DBEdit13", "DBEdit10", "DBEdit11", "DBEdit12", "DBMemo1", "DBLookupComboBox1",
                                  "CheckBox1"}));
}

TEST_F(EmployeeFormTest, DepartmentAndLocationTextsFollowTheEmployeeShown)
{
    TEmployeeForm form(dm);
    open(form);
    // Opening on a non-empty employee table switches the department filter to filtering by code.
    EXPECT_TRUE(dm.DepartmentFilterByCode());
    struct Case {
        const char* id;
        const char* department;
        const char* shortName;
        const char* location;
        const char* departmentFilter;
        const char* locationFilter;
    };
    const Case cases[] = {
        {"1001", "Accounting", "ACC", "Main Campus", "ACCT", "CAMPUS"},
        {"1002", "Nursing", "NRS", "Hospital", "NURS", "HOSP"},
        // A blank code lets every department pass: the texts show the one
        // the department table stands at (still the one of the employee
        // before), and its type.
        {"1003", "Nursing", "NRS", "Hospital", "", "HOSP"},
        // A code no department has: empty department texts, and the
        // location type the location table stands at.
        {"1004", "", "", "Hospital", "XXX", ""},
        {"1001", "Accounting", "ACC", "Main Campus", "ACCT", "CAMPUS"},
    };
    // Each move sets the department filter to the employee's LocationCode and the location filter
    // to that department's type, and the texts follow the tables' current records.
    for (const Case& c : cases) {
        choose(form, c.id);
        ASSERT_EQ(form.DBEdit1->text(), QString(c.id));
        EXPECT_EQ(form.DBText1->text(), QString(c.department)) << c.id;
        EXPECT_EQ(form.DBText3->text(), QString(c.shortName)) << c.id;
        EXPECT_EQ(form.DBText2->text(), QString(c.location)) << c.id;
        EXPECT_EQ(dm.DepartmentFilter(), QString(c.departmentFilter)) << c.id;
        EXPECT_EQ(dm.LocationFilter(), QString(c.locationFilter)) << c.id;
    }
    // A new department code typed in shows only when the employee changes.
    typeInto(form.DBEdit7, "NURS");
    EXPECT_EQ(form.DBText1->text(), QString("Accounting"));
    // The typed code is saved, but the texts change only after the next move, here to 1002 and
    // back.
    click(form.SaveB);
    choose(form, "1002");
    choose(form, "1001");
    EXPECT_EQ(form.DBText1->text(), QString("Nursing"));

    // Closed, the other forms find both tables unfiltered.
    click(form.CloseB);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(dm.DepartmentFilterByCode());
    EXPECT_FALSE(dm.DepartmentTable.filtered());
    EXPECT_FALSE(dm.LocationTable.filtered());
    // Both tables show all their rows again after closing.
    EXPECT_EQ(dm.DepartmentTable.recordCount(), 2);
    EXPECT_EQ(dm.LocationTable.recordCount(), 2);
}

TEST_F(EmployeeFormTest, OpeningOnAnEmptyEmployeeTableChangesNoFilter)
{
    db.sql(R"(Delete from "Employee.db")");
    TEmployeeForm form(dm);
    open(form);
    // With no employee, the form changes no filter: the department filter keeps its earlier text
    // "Test", and no award row without an employee is started.
    EXPECT_FALSE(dm.DepartmentFilterByCode());
    EXPECT_EQ(dm.DepartmentFilter(), QString("Test"));
    EXPECT_FALSE(dm.DepartmentTable.filtered());
    EXPECT_FALSE(dm.LocationTable.filtered());
    EXPECT_EQ(db.one(R"(Select count(*) from "EmpAward.db" where EmployeeID is null)"), QString("0"));
}

TEST_F(EmployeeFormTest, DateEnteredIsSetWhenTheAwardCodeChangesAndStoredOnMoveOrSave)
{
    TEmployeeForm form(dm);
    open(form);
    // The form opens on 1001, whose award row is shown.
    EXPECT_EQ(form.DBEdit13->text(), QString("PIN"));
    EXPECT_EQ(form.DBEdit10->text(), QString("01/02/2003"));   // kept: it is not blank
    EXPECT_EQ(form.DBLookupComboBox1->currentText(), QString("Service Pin"));

    choose(form, "1002");                        // PIN -> CLK: the date is blank
    EXPECT_EQ(form.DBEdit10->text(), today());
    // Today's date is only in the editing buffer so far; the stored row is still undated.
    EXPECT_EQ(awardRow("1002"), QString("CLK -"));
    choose(form, "1001");                        // stored on moving on
    EXPECT_EQ(awardRow("1002"), QString("CLK ") + today());
    EXPECT_EQ(awardRow("1001"), QString("PIN 01/02/2003"));

    // Picking an award in the list stores its code and shows it in the box.
    ASSERT_TRUE(pick(form.DBLookupComboBox1, "Desk Clock"));
    EXPECT_EQ(form.DBEdit13->text(), QString("CLK"));
    click(form.SaveB);
    // Save keeps 1001's date: a date that is already set is never replaced.
    EXPECT_EQ(awardRow("1001"), QString("CLK 01/02/2003"));

    // An employee without an award row gets one as soon as the code box
    // changes, stored with Save.
    choose(form, "1003");
    // 1003 has no award row, so the code box is blank, and the row being started already holds
    // today's date.
    EXPECT_EQ(form.DBEdit13->text(), QString(""));
    EXPECT_EQ(form.DBEdit10->text(), today());
    typeInto(form.DBEdit12, "yes");
    click(form.SaveB);
    EXPECT_EQ(db.one(R"(Select AwardSent from "EmpAward.db" where EmployeeID = "1003")"), QString("yes"));
    // Stored with no code ("-") and today's date.
    EXPECT_EQ(awardRow("1003"), QString("- ") + today());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EmployeeFormTest, InsertThenSaveStoresTheEmployeeWithItsAwardRow)
{
    TEmployeeForm form(dm);
    open(form);
    choose(form, "1002");
    // BitBtn1 is Insert; both tables go into Insert, and the grid shows a fifth, blank row.
    click(form.BitBtn1);
    EXPECT_EQ(dm.EmployeeTable.state(), Table::State::Insert);
    EXPECT_EQ(dm.EmpAwardTable.state(), Table::State::Insert);
    EXPECT_EQ(form.DBGrid1->dataModel()->rowCount(), 5);
    EXPECT_EQ(form.DBEdit1->text(), QString(""));
    typeInto(form.DBEdit1, "2001");
    typeInto(form.DBEdit3, "Newman, Nora");
    // "3/4/2005" is stored as "03/04/2005", padded to two-digit month and day.
    typeInto(form.DBEdit5, "3/4/2005");
    typeInto(form.DBEdit7, "ACCT");
    typeInto(form.DBEdit13, "PIN");
    form.DBMemo1->setFocus();
    QTest::keyClicks(form.DBMemo1, "first award");
    click(form.SaveB);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
    EXPECT_EQ(db.one(R"(Select Name || " " || LocationCode from "Employee.db" where EmployeeID = "2001")"),
              QString("Newman, Nora ACCT"));
    EXPECT_EQ(db.one(R"(Select AnvDate from "Employee.db" where EmployeeID = "2001")"), QString("03/04/2005"));
    EXPECT_EQ(awardRow("2001"), QString("PIN ") + today());
    EXPECT_EQ(db.one(R"(Select Comments from "EmpAward.db" where EmployeeID = "2001")"), QString("first award"));
    EXPECT_EQ(dm.EmployeeTable.state(), Table::State::Browse);
    EXPECT_EQ(form.DBEdit1->text(), QString("2001"));
    // Still five rows: the inserted row became a stored one.
    EXPECT_EQ(form.DBGrid1->dataModel()->rowCount(), 5);
    EXPECT_EQ(awardRow("1002"), QString("CLK ") + today());   // the one shown before was stored as it was left
}

TEST_F(EmployeeFormTest, RefusedEmployeeStoresNothingAndKeepsWhatWasTyped)
{
    TEmployeeForm form(dm);
    open(form);
    // A snapshot of the award rows, compared after the refused save to show that nothing changed.
    const QStringList awardsBefore = db.column(R"(Select EmployeeID || ":" || coalesce(AwardCode, "") from "EmpAward.db" order by EmployeeID)");
    click(form.BitBtn1);
    typeInto(form.DBEdit1, "1002");          // another employee's ID
    typeInto(form.DBEdit3, "Double, Dan");
    typeInto(form.DBEdit13, "PIN");
    click(form.SaveB);
    ASSERT_EQ(messages.shown.size(), 1u) << allShown().toStdString();
    EXPECT_EQ(messages.shown[0].text, QString("Key violation: Employee.db already holds a record with EmployeeID \"1002\"."));
    EXPECT_EQ(db.one(R"(Select count(*) from "Employee.db")"), QString("4"));
    EXPECT_EQ(db.one(R"(Select Name from "Employee.db" where EmployeeID = "1002")"), QString("Johnson, John"));
    EXPECT_EQ(db.column(R"(Select EmployeeID || ":" || coalesce(AwardCode, "") from "EmpAward.db" order by EmployeeID)"),
              awardsBefore);
    // The typed values stay, to be corrected and saved again.
    EXPECT_EQ(dm.EmployeeTable.state(), Table::State::Insert);
    EXPECT_EQ(form.DBEdit1->text(), QString("1002"));
    EXPECT_EQ(form.DBEdit3->text(), QString("Double, Dan"));
    EXPECT_EQ(form.DBEdit13->text(), QString("PIN"));
    // Typing the award code in Insert stamped today's date.
    EXPECT_EQ(form.DBEdit10->text(), today());

    // A date that is no date: refused with the field named, nothing stored.
    typeInto(form.DBEdit1, "2002");
    typeInto(form.DBEdit5, "13/45/2001");
    click(form.SaveB);
    ASSERT_EQ(messages.shown.size(), 2u) << allShown().toStdString();
    // The bad date is refused with both the field's label and its name; since nothing is stored,
    // 2002 has no award row either.
    EXPECT_EQ(messages.shown[1].text,
              QString("'13/45/2001' is not a valid date for the field Anniversy Date (AnvDate)."));
    EXPECT_EQ(db.one(R"(Select count(*) from "Employee.db")"), QString("4"));
    EXPECT_EQ(awardRow("2002"), QString("<none>"));

    typeInto(form.DBEdit5, "12/31/2001");
    click(form.SaveB);
    EXPECT_EQ(messages.shown.size(), 2u) << allShown().toStdString();
    EXPECT_EQ(db.one(R"(Select Name from "Employee.db" where EmployeeID = "2002")"), QString("Double, Dan"));
    EXPECT_EQ(awardRow("2002"), QString("PIN ") + today());
    // 1002's stored row is untouched, because 1002 was never shown in this test.
    EXPECT_EQ(awardRow("1002"), QString("CLK -"));
}

TEST_F(EmployeeFormTest, MovingOffAChangedNewEmployeeSavesBothOrNeither)
{
    TEmployeeForm form(dm);
    open(form);
    click(form.BitBtn1);
    typeInto(form.DBEdit13, "CLK");            // only the award typed: dropped with the new employee
    choose(form, "1004");
    EXPECT_EQ(dm.EmployeeTable.state(), Table::State::Browse);
    // AND binds tighter than OR, so this counts award rows without an employee plus CLK rows other
    // than 1002's seeded one.
    EXPECT_EQ(db.one(R"(Select count(*) from "EmpAward.db" where EmployeeID is null or AwardCode = "CLK" and EmployeeID <> "1002")"),
              QString("0"));
    EXPECT_TRUE(messages.shown.empty());

    click(form.BitBtn1);
    typeInto(form.DBEdit1, "3001");
    typeInto(form.DBEdit13, "CLK");
    choose(form, "1001");                      // the move stores both
    EXPECT_EQ(db.one(R"(Select count(*) from "Employee.db" where EmployeeID = "3001")"), QString("1"));
    EXPECT_EQ(awardRow("3001"), QString("CLK ") + today());
    EXPECT_EQ(form.DBEdit1->text(), QString("1001"));
}

TEST_F(EmployeeFormTest, ClosingWithAChangedEmployeeAsksWhetherToSaveIt)
{
    TEmployeeForm form(dm);
    open(form);
    typeInto(form.DBEdit3, "Smith, Janet");
    // Answered No: the change is dropped, and the form still closes.
    messages.answers = {MsgResult::No};
    click(form.CloseB);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString("Save the changes to this employee?"));
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(dm.EmployeeTable.state(), Table::State::Browse);   // dropped
    EXPECT_EQ(db.one(R"(Select Name from "Employee.db" where EmployeeID = "1001")"), QString("Smith, Jane"));

    open(form);
    EXPECT_EQ(form.DBEdit3->text(), QString("Smith, Jane"));
    click(form.BitBtn1);
    typeInto(form.DBEdit1, "5001");
    typeInto(form.DBEdit13, "CLK");
    click(form.CloseB);                          // Yes: stored with the award record
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(db.one(R"(Select count(*) from "Employee.db" where EmployeeID = "5001")"), QString("1"));
    EXPECT_EQ(awardRow("5001"), QString("CLK ") + today());

    // Refused: the form stays open with the employee as typed.
    open(form);
    click(form.BitBtn1);
    typeInto(form.DBEdit1, "1001");
    // The save refused by the key violation keeps the form open, with the typed ID.
    click(form.CloseB);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(messages.shown.back().text, QString("Key violation: Employee.db already holds a record with EmployeeID \"1001\"."));
    EXPECT_EQ(form.DBEdit1->text(), QString("1001"));
    click(form.BitBtn2);                         // the new one dropped, no question
    click(form.CloseB);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(db.one(R"(Select count(*) from "Employee.db")"), QString("5"));
}

TEST_F(EmployeeFormTest, SearchByPartOfANameInAnyCaseSurvivesCloseAndReopen)
{
    TEmployeeForm form(dm);
    open(form);
    EXPECT_EQ(gridIds(form), (QStringList{"1001", "1002", "1003", "1004"}));
    // The search is case-insensitive and matches any part of a name: "mit" finds Smith and
    // Mitchell.
    typeInto(form.Edit1, "mit");              // box not ticked: filters all the same
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_EQ(gridIds(form), (QStringList{"1001", "1003"}));
    EXPECT_EQ(dm.EmployeeNameFilter(), QString("mit"));
    EXPECT_EQ(form.DBEdit3->text(), QString("Smith, Jane"));
    click(form.CheckBox1);                     // ticked: the same text
    EXPECT_EQ(gridIds(form), (QStringList{"1001", "1003"}));
    click(form.CheckBox1);                     // unticked: everyone
    EXPECT_EQ(gridIds(form).size(), 4);
    click(form.CheckBox1);
    EXPECT_EQ(gridIds(form), (QStringList{"1001", "1003"}));
    // "JOHN" matches only Johnson, and the panel follows the employee now shown.
    typeInto(form.Edit1, "JOHN");
    EXPECT_EQ(gridIds(form), (QStringList{"1002"}));
    EXPECT_EQ(form.DBText1->text(), QString("Nursing"));   // the employee shown now
    // No match leaves the grid empty and the ID box blank.
    typeInto(form.Edit1, "nobody");
    EXPECT_TRUE(gridIds(form).isEmpty());
    EXPECT_EQ(form.DBEdit1->text(), QString(""));
    typeInto(form.Edit1, "Jo");
    EXPECT_EQ(gridIds(form), (QStringList{"1002", "1004"}));

    click(form.CloseB);
    EXPECT_FALSE(dm.DepartmentTable.filtered());
    EXPECT_FALSE(dm.LocationTable.filtered());
    EXPECT_TRUE(dm.EmployeeTable.filtered());   // the search stays until the user changes it
    open(form);
    // Reopened with a search text kept, the box is ticked and the same two rows are shown.
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_EQ(form.Edit1->text(), QString("Jo"));
    EXPECT_EQ(gridIds(form), (QStringList{"1002", "1004"}));
    // Clearing the text shows all four employees again.
    typeInto(form.Edit1, "");
    EXPECT_EQ(gridIds(form).size(), 4);
}

TEST_F(EmployeeFormTest, DeleteAsksAndRemovesOnlyThisEmployeesAwardRow)
{
    TEmployeeForm form(dm);
    open(form);
    choose(form, "1002");
    // Answered No: nothing is deleted.
    messages.answers = {MsgResult::No};
    click(form.BitBtn2);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, QString("Orvanta"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(db.one(R"(Select count(*) from "Employee.db")"), QString("4"));
    EXPECT_EQ(awardRow("1002"), QString("CLK -"));

    // The ID box holds another employee's ID when Delete is pressed: the
    // employee shown goes, with its own award row only.
    typeInto(form.DBEdit1, "1001");
    click(form.BitBtn2);
    EXPECT_EQ(db.column(R"(Select EmployeeID from "Employee.db" order by EmployeeID)"),
              (QStringList{"1001", "1003", "1004"}));
    // 1002 is removed with its award row, while 1001 and 1004 keep theirs.
    EXPECT_EQ(awardRow("1002"), QString("<none>"));
    EXPECT_EQ(awardRow("1001"), QString("PIN 01/02/2003"));
    EXPECT_EQ(awardRow("1004"), QString("PIN -"));

    // An employee without an award row (the box started one): none is left.
    choose(form, "1004");
    choose(form, "1003");
    // Showing 1003, who has no award row, puts the award table into Insert; deleting drops that
    // started row too.
    ASSERT_EQ(dm.EmpAwardTable.state(), Table::State::Insert);
    click(form.BitBtn2);
    EXPECT_EQ(awardRow("1003"), QString("<none>"));
    EXPECT_EQ(db.one(R"(Select count(*) from "Employee.db" where EmployeeID = "1003")"), QString("0"));
    // The two award rows left belong to 1001 and 1004.
    EXPECT_EQ(db.one(R"(Select count(*) from "EmpAward.db")"), QString("2"));

    // Ctrl+Delete in the grid: the grid's question, then the same delete.
    choose(form, "1004");
    messages.shown.clear();
    form.DBGrid1->setFocus();
    // Ctrl+Delete is handled by the grid, which asks its own question; no answer is queued, and
    // the delete goes ahead, as the checks show.
    QTest::keyClick(form.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString("Delete record?"));
    EXPECT_EQ(db.column(R"(Select EmployeeID from "Employee.db")"), QStringList{"1001"});
    EXPECT_EQ(db.column(R"(Select EmployeeID from "EmpAward.db")"), QStringList{"1001"});
}

}  // namespace

namespace {

// "Why?" says whether the employee shown is listed for a period and why not.
TEST_F(EmployeeFormTest, WhyExplainsTheEmployeeShownForThePeriodChosen)
{
    TEmployeeForm form(dm);
    open(form);
    choose(form, "1002");   // Johnson, service date 05/14/2001, Nursing of the hospital
    TExplainForm* shown = nullptr;
    // The dialog is checked from a zero-delay timer, which fires while the click has the dialog
    // open; reject() closes it and lets the click return.
    QTimer::singleShot(0, [&] {
        shown = form.findChild<TExplainForm*>();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        // 2026 minus 2001 gives the 25 years, and Hospital matches Nursing's type, so 1002 is
        // selected.
        shown->YearBox->setValue(2026);   // 25 years
        EXPECT_TRUE(shown->Summary->text().contains("is selected for the award year 2026")) << shown->Summary->text().toStdString();
        // Choosing CAMPUS leaves out 1002, whose department is of type HOSP.
        shown->LocationBox->setCurrentIndex(shown->LocationBox->findData("CAMPUS"));
        EXPECT_TRUE(shown->Summary->text().contains("is not selected")) << shown->Summary->text().toStdString();
        EXPECT_TRUE(shown->Reasons->toPlainText().contains("belongs to the location type Hospital (HOSP), not Main Campus (CAMPUS)"))
            << shown->Reasons->toPlainText().toStdString();
        // 2027 gives 26 years, no award step, so the reasons name the next one: 30 years, 2001
        // plus 30 giving 2031.
        shown->YearBox->setValue(2027);
        EXPECT_TRUE(shown->Reasons->toPlainText().contains("The next is 30 years, in the award year 2031"))
            << shown->Reasons->toPlainText().toStdString();
        shown->reject();
    });
    form.ExplainB->click();
    EXPECT_NE(shown, nullptr);
    EXPECT_TRUE(messages.shown.empty()) << allShown().toStdString();
}

// From the year at a glance: the form opens on the employee, the name search
// switched off when it would hide them.
TEST_F(EmployeeFormTest, ShowEmployeeOpensOnThatEmployeeWhateverTheSearch)
{
    TEmployeeForm form(dm);
    open(form);
    // The search for "smith" hides 1004 (Jones), so showEmployee has to switch it off to reach
    // that employee.
    form.CheckBox1->click();
    QTest::keyClicks(form.Edit1, "smith");
    form.hide();
    QString current;
    // Reads the current employee while the form is open, then rejects it so that showEmployee
    // returns.
    QTimer::singleShot(0, [&] {
        current = dm.EmployeeTable.text(u"EmployeeID");
        form.reject();
    });
    form.showEmployee("1004");
    EXPECT_EQ(current, QString("1004"));
    EXPECT_FALSE(form.CheckBox1->isChecked());
    // An ID that no employee has throws Error.
    EXPECT_THROW(form.showEmployee("9999"), Error);
}

}  // namespace
