// The departments form driven as a user drives it.

#include "formtest.h"

#include "forms/dbcontrols.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"
#include "forms/departmentsform.h"
#include "forms/employeeform.h"
#include "widgets/messages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// The fixed lead of every validation message that Save shows; the tests append one line per
// missing field, each line ending in a newline.
const QString kHeader =
    "The Department Information Could Not Be Saved.  Please Correct The Following Fields And Save Again.\n\n";

// Each test gets a fresh FormsDb seeded by SetUp, the data module that db owns, and a message
// service that records every box in messages.shown instead of showing it, answering from
// messages.answers.
class DepartmentsFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The billing rows take their IDs in insertion order, as the tests rely on it: ID 1 shows
        // as CBO and ID 2 as NORTH in the lookup boxes.
        db.sql(R"(Insert into "billing.db" (WorkLocCode) values ("CBO"))");
        db.sql(R"(Insert into "billing.db" (WorkLocCode) values ("NORTH"))");
        db.sql(R"(Insert into "Location.db" (LocationType, Description) values ("CAMPUS", "Main Campus"))");
        db.sql(R"(Insert into "Location.db" (LocationType, Description) values ("HOSP", "Hospital"))");
        // The three departments cover the cases the activation test needs: ACCT has both address
        // codes, NURS only the work code, and LIB neither.
        db.sql(R"(Insert into "Depart.db" (LocationCode, LocationType, Description, WorkLocCodeID, BillingLocCodeID) values ("ACCT", "CAMPUS", "Accounting", 2, 2))");
        db.sql(R"(Insert into "Depart.db" (LocationCode, LocationType, Description, WorkLocCodeID) values ("NURS", "HOSP", "Nursing", 2))");
        db.sql(R"(Insert into "Depart.db" (LocationCode, LocationType, Description) values ("LIB", "CAMPUS", "Library"))");
    }

    // Reads column 0 of the grid's model row by row, so it lists what the grid shows under the
    // current filter, not what the table holds.
    QStringList gridCodes(TDepartments& form)
    {
        DataSetModel* m = form.DBGrid1->dataModel();
        QStringList codes;
        for (int r = 0; r < m->rowCount(); ++r)
            codes << m->data(m->index(r, 0)).toString();
        return codes;
    }

    QStringList codes()
    {
        // Reads the stored rows directly, one string per department as "CODE work/billing", with
        // "-" for a null ID and sorted by code; NURS with work ID 2 and no billing ID gives "NURS
        // 2/-".
        return db.column(R"(Select LocationCode || " " || coalesce(WorkLocCodeID, "-") || "/" || coalesce(BillingLocCodeID, "-") from "Depart.db" order by LocationCode)");
    }

    // db must stay declared before dm, because members initialize in declaration order and dm
    // binds to the data module that db holds.
    FormsDb db;
    TDataModule2& dm = *db.dm;
    RecordingMessageService messages;
};

TEST_F(DepartmentsFormTest, LayoutAndKeyboardOrder)
{
    TDepartments form(dm);
    open(form);
    EXPECT_EQ(form.windowTitle(), QString("Departments"));
    // Size and flags are checked exactly; the missing close-button hint means that the form is
    // left only through its Close button.
    EXPECT_EQ(form.size(), QSize(531, 292));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.DBGrid1->dataModel()->columnCount(), 2);
    EXPECT_FALSE(form.DBGrid1->horizontalHeader()->isVisible());
    EXPECT_EQ(form.DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(form.DBGrid1->editable());
    EXPECT_EQ(gridCodes(form), (QStringList{"ACCT", "LIB", "NURS"}));   // by name
    EXPECT_EQ(form.GroupBox1->title(), QString("Filter"));
    EXPECT_EQ(form.CheckBox1->text(), QString("Filter Data"));
    // Each label is found by its exact text and must have its control as buddy, so its mnemonic
    // moves focus there; if several labels share a text, the last one found is checked.
    const std::pair<const char*, QWidget*> labels[] = {
        {"Department Code:", form.DBEdit1}, {"Department:", form.DBEdit2}, {"Short Department:", form.DBEdit3},
        {"Billing Code:", form.DBLookupComboBox3}, {"LocationCode:", form.DBLookupComboBox4}};
    for (const auto& [text, box] : labels) {
        QLabel* found = nullptr;
        for (QLabel* l : form.findChildren<QLabel*>())
            if (l->text() == text)
                found = l;
        ASSERT_NE(found, nullptr) << text;
        EXPECT_EQ(found->buddy(), box) << text;
    }
    QStringList order;
    // Walks nextInFocusChain from the grid and keeps only widgets whose policy includes TabFocus,
    // so labels and group boxes are skipped; it stops after 13 names.
    for (QWidget* w = form.DBGrid1; order.size() < 13; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            order << w->objectName();
    EXPECT_EQ(order, (QStringList{"DBGrid1", "DBEdit1", "DBEdit2", "DBEdit3", "DBLookupComboBox1", "CheckBox1",
                                  "DBLookupComboBox2", "CloseButton", "DeleteButton", "InsertButton", "SaveButton",
                                  "DBLookupComboBox3", "DBLookupComboBox4"}));
    // The form opens on ACCT: its type CAMPUS shows as Main Campus, and its work location ID 2
    // shows as NORTH in the work location box.
    EXPECT_EQ(form.DBLookupComboBox1->currentText(), QString("Main Campus"));
    EXPECT_EQ(form.DBLookupComboBox4->currentText(), QString("NORTH"));
}

TEST_F(DepartmentsFormTest, ActivationUnfiltersAndFillsOnlyTheBlankAddressCodes)
{
    // All three filters are set before the form exists, so the checks below show that opening the
    // form, not constructing it, clears them.
    dm.setDepartmentFilterByCode(true);
    dm.setDepartmentFilter("NURS");
    dm.DepartmentTable.setFiltered(true);
    dm.setLocationFilter("HOSP");
    dm.LocationTable.setFiltered(true);
    TDepartments form(dm);
    // The default is set after construction but before open, so the defaults are read when the
    // form activates.
    dm.DefaultWorkLocCodeID = 1;      // the billing default unset: no department changes
    open(form);
    EXPECT_FALSE(dm.DepartmentTable.filtered());
    EXPECT_FALSE(dm.DepartmentFilterByCode());
    EXPECT_FALSE(dm.LocationTable.filtered());
    // Both location types are listed because the location filter was lifted on opening.
    EXPECT_EQ(form.DBLookupComboBox2->count(), 2);
    EXPECT_EQ(codes(), (QStringList{"ACCT 2/2", "LIB -/-", "NURS 2/-"}));
    form.close();

    // With both defaults set, the next activation fills only the null IDs: LIB goes from -/- to
    // 1/1, NURS from 2/- to 2/1, and ACCT stays at 2/2.
    dm.DefaultBillingLocCodeID = 1;
    open(form);
    // NURS keeps the work location it has; only blank codes are filled.
    EXPECT_EQ(codes(), (QStringList{"ACCT 2/2", "LIB 1/1", "NURS 2/1"}));
}

TEST_F(DepartmentsFormTest, FilterByLocationType)
{
    TDepartments form(dm);
    open(form);
    // Ticked before a type is picked: the value the filter held before
    // ("Test", compared with the location type) applies.
    click(form.CheckBox1);
    EXPECT_TRUE(gridCodes(form).isEmpty());
    // pick reports whether the item was found, and the assert stops the test if it was not; with
    // the box ticked, Hospital leaves only NURS, and the record moves to it.
    ASSERT_TRUE(pick(form.DBLookupComboBox2, "Hospital"));
    EXPECT_EQ(gridCodes(form), QStringList{"NURS"});
    EXPECT_EQ(form.DBEdit1->text(), QString("NURS"));
    click(form.CheckBox1);                         // unticked: everything
    EXPECT_EQ(gridCodes(form).size(), 3);
    ASSERT_TRUE(pick(form.DBLookupComboBox2, "Main Campus"));   // unticked: no filter
    EXPECT_EQ(gridCodes(form).size(), 3);
    click(form.CheckBox1);                         // ticked afterwards: the picked type
    EXPECT_EQ(gridCodes(form), (QStringList{"ACCT", "LIB"}));

    // Opened again: the box keeps its tick, the list is whole until the
    // user clicks the box or picks a type again.
    form.close();
    open(form);
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_EQ(gridCodes(form).size(), 3);
    ASSERT_TRUE(pick(form.DBLookupComboBox2, "Hospital"));
    EXPECT_EQ(gridCodes(form), QStringList{"NURS"});
}

TEST_F(DepartmentsFormTest, SaveNamesEveryMissingFieldInOrder)
{
    dm.DefaultWorkLocCodeID = 1;
    dm.DefaultBillingLocCodeID = 2;
    TDepartments form(dm);
    open(form);
    click(form.InsertButton);                      // at the end, with the default addresses
    // Row 3 is the fourth row, after the three seeded departments: the new record is appended at
    // the end.
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 3);
    // The defaults are applied to the new record: work ID 1 shows as CBO in box 4, and billing ID
    // 2 shows as NORTH in box 3.
    EXPECT_EQ(form.DBLookupComboBox4->currentText(), QString("CBO"));
    EXPECT_EQ(form.DBLookupComboBox3->currentText(), QString("NORTH"));
    click(form.SaveButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    // Both missing fields are named, code before description, in one message after the header.
    EXPECT_EQ(messages.shown[0].text, kHeader + "Department Location Code Missing\nDepartment Description Missing\n");
    EXPECT_EQ(messages.shown[0].title, QString("Invalid Data"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    // A refused save leaves the record in Insert, so that what was typed can be corrected.
    EXPECT_EQ(dm.DepartmentTable.state(), Table::State::Insert);
    typeInto(form.DBEdit2, "Zoology");
    click(form.SaveButton);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, kHeader + "Department Location Code Missing\n");
    typeInto(form.DBEdit1, "ZOO");
    ASSERT_TRUE(pick(form.DBLookupComboBox1, "Hospital"));
    click(form.SaveButton);
    // Still two messages: the save with code, description and type went through, storing HOSP and
    // the default IDs 1/2.
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(db.one(R"(Select LocationType || " " || Description || " " || WorkLocCodeID || "/" || BillingLocCodeID from "Depart.db" where LocationCode = "ZOO")"),
              QString("HOSP Zoology 1/2"));
    EXPECT_EQ(gridCodes(form).last(), QString("ZOO"));

    // A duplicate code is the dataset's error; the record stays in editing.
    click(form.InsertButton);
    typeInto(form.DBEdit1, "ACCT");
    typeInto(form.DBEdit2, "Again");
    click(form.SaveButton);
    ASSERT_EQ(messages.shown.size(), 3u);
    // Only the "Key violation" part of the dataset's text is checked.
    EXPECT_NE(messages.shown[2].text.indexOf("Key violation"), -1);
    EXPECT_EQ(dm.DepartmentTable.state(), Table::State::Insert);
}

TEST_F(DepartmentsFormTest, DeleteAsksAndNoKeepsTheDepartment)
{
    TDepartments form(dm);
    open(form);
    // Row 1 is LIB, the second department in code order.
    form.DBGrid1->chooseRow(1);
    ASSERT_EQ(form.DBEdit1->text(), QString("LIB"));
    // Only the first question is answered No; the second press deletes LIB, as the table check
    // below shows.
    messages.answers = {MsgResult::No};
    click(form.DeleteButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString("Are you sure you want to delete this department?"));
    EXPECT_EQ(messages.shown[0].title, QString("Orvanta"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(db.one(R"(Select count(*) from "Depart.db")"), QString("3"));
    click(form.DeleteButton);
    EXPECT_EQ(db.column(R"(Select LocationCode from "Depart.db" order by LocationCode)"), (QStringList{"ACCT", "NURS"}));
}

TEST_F(DepartmentsFormTest, EmployeeFormLeavesTheDepartmentsUnfilteredForThisForm)
{
    db.sql(R"(Insert into "Employee.db" (EmployeeID, Name, LocationCode) values ("1", "Ann", "NURS"))");
    TEmployeeForm employees(dm);
    open(employees);
    // While the employee form is open, the department table is filtered to the one employee's
    // department.
    EXPECT_EQ(dm.DepartmentTable.recordCount(), 1);
    employees.close();
    TDepartments form(dm);
    open(form);
    // After the employee form closes, the departments form sees all three departments and both
    // location types.
    EXPECT_EQ(gridCodes(form).size(), 3);
    EXPECT_EQ(form.DBLookupComboBox1->count(), 2);
}

}  // namespace
