// The settings, locations, award catalogue and billing forms, driven as a
// user drives them, with what they leave in the database and on screen.

#include "formtest.h"

#include "forms/availawards.h"
#include "forms/billingform.h"
#include "forms/dbcontrols.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"
#include "forms/locationform.h"
#include "forms/settingsform.h"
#include "widgets/messages.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// The object names of the controls the Tab key visits from `first`, up to
// (not including) the first one again or `count` controls.
QStringList tabOrder(QWidget* first, int count)
{
    // Collects each name before moving on, so `first` itself is always the first entry, and a null
    // `first` gives an empty list.
    QStringList names;
    QWidget* w = first;
    for (int i = 0; i < count && w; ++i) {
        names << w->objectName();
        // Steps along the focus chain rather than the layout, so the list follows the order the
        // Tab key uses.
        w = w->nextInFocusChain();
        // Passes over widgets that do not accept Tab focus and disabled ones, since Tab skips
        // them; the `w != first` check stops this inner loop from running past the start.
        while (w && w != first && ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isEnabled()))
            w = w->nextInFocusChain();
        // Back at the start means the chain has wrapped, so a `count` larger than the real cycle
        // only caps the list and never repeats names.
        if (w == first)
            break;
    }
    // Ends early with fewer names if the chain runs out (a null next widget) before `count` is
    // reached.
    return names;
}

// The label whose text is `text` and the box it stands before.
QWidget* boxLabelled(QWidget& form, const QString& text)
{
    // Only an exact text match counts, colons and double spaces included, and the first matching
    // label wins, so a text used on two labels finds only one of them.
    for (QLabel* l : form.findChildren<QLabel*>())
        if (l->text() == text)
            return l->buddy();
    // Null when no label has that text; a matching label with no buddy also gives null through
    // `buddy()`, so callers' null checks catch both.
    return nullptr;
}

// The message header the location form puts before its list of missing fields; each missing field
// then adds one line ending in a newline.
const QString kLocationHeader =
    "The Location Information Could Not Be Saved.  Please Correct The Following Fields And Save Again.\n\n";
// The same header worded for awards, compared in the award catalogue test.
const QString kAwardHeader =
    "The Award Information Could Not Be Saved.  Please Correct The Following Fields And Save Again.\n\n";

// Each test gets a fresh fixture, so the rows inserted in SetUp are the only reference data a test
// starts with.
class ReferenceFormsTest : public ::testing::Test {
protected:
    // Runs before every test, after `db` and `dm` are built.
    void SetUp() override
    {
        // The tests rely on HQ getting WorkLocCodeID 1 and WH getting 2 in this insert order, for
        // example a billing key of 2 showing as "WH".
        db.sql(R"(Insert into "billing.db" (WorkLocCode, WorkLocCompany) values ("HQ", "Head Office"))");
        db.sql(R"(Insert into "billing.db" (WorkLocCode, WorkLocCompany) values ("WH", "Warehouse"))");
        // Location type "A" is shown as "Alpha" and "B" as "Beta" wherever a lookup displays a
        // location type.
        db.sql(R"(Insert into "Location.db" (LocationType, Description) values ("A", "Alpha"))");
        db.sql(R"(Insert into "Location.db" (LocationType, Description) values ("B", "Beta"))");
    }

    // Declared before `dm` so it is built first; `dm` binds to `db.dm` during member
    // initialisation and would read an unbuilt member if the order were swapped.
    FormsDb db;
    TDataModule2& dm = *db.dm;
    // Records every message shown, with its text, title, icon and buttons, and answers questions
    // from `answers`; once those run out a question goes ahead, as the second Delete click in the
    // location and billing tests relies on.
    RecordingMessageService messages;
};

// ---------------------------------------------------------------- settings

TEST_F(ReferenceFormsTest, SettingsTabsLabelsAndKeyboardOrder)
{
    // Built on the fixture's data module, so what the form writes lands in the same tables that
    // `db` queries.
    TSettings form(dm);
    open(form);
    EXPECT_EQ(form.windowTitle(), QString("Settings"));
    EXPECT_EQ(form.size(), QSize(425, 511));
    QStringList tabs;
    for (int i = 0; i < form.PageControl1->count(); ++i)
        tabs << form.PageControl1->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Employee", "Employee 2", "Awards", "Default"}));
    // A first open shows the first tab.
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);

    // Each label stands before the box of its field, the three crossed rows
    // of "Employee 2" included.
    const std::pair<const char*, const char*> rows[] = {
        {"Employee File  Name:", "EmpFileName"},   {"Employee ID Start:", "EmployeeIDS"},
        {"Employee ID Length:", "EmployeeIDL"},    {"Supervisor E-Mail Length", "SupervisorEMailL"},
        {"Department Desc Start:", "DescriptionS"}, {"Dept Address Length:", "AddressL"},
        {"Short Dept Desc Start:", "ShortS"},      {"Street Start:", "EmpAddress1S"},
        {"Street Length", "EmpAddress1L"},         {"Address Line1 Start:", "EmpAddress2S"},
        {"Address Line 1 Length:", "EmpAddress2L"}, {"Address Line2 Start:", "EmpStreetS"},
        {"Address Line2 Length:", "EmpStreetL"},   {"Zip Length", "EmpZipL"},
        {"File Name:", "AwardFileName"},           {"Award Description Length:", "AwardDescL"},
        {"Default Department Type:", "DefaultLocation"}, {"Mail Merge Export File:", "MailExport"},
        {"Billing Location:", "BillingLocCodeID"}, {"Work Location:", "WorkLocCodeID"},
    };
    // The streamed `label` names the failing row when a box is missing or is the wrong one.
    for (const auto& [label, field] : rows) {
        QWidget* box = boxLabelled(form, label);
        ASSERT_NE(box, nullptr) << label;
        EXPECT_EQ(box->objectName(), QString(field)) << label;
    }
    // "Lines To Skip:" is on two tabs, each before its own box.
    for (const char* field : {"EmpLines", "AwardsLines"}) {
        // The label appears on two tabs, so `boxLabelled` would find only one of them; this takes
        // the second label under the box's own parent instead. `value(1)` gives null when there
        // are fewer than two, which the assert catches.
        auto* label = qobject_cast<QLabel*>(form.box(field)->parentWidget()->findChildren<QLabel*>().value(1));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString("Lines To Skip:"));
        EXPECT_EQ(label->buddy(), form.box(field));
    }

    // Row by row, left box before right box.
    EXPECT_EQ(tabOrder(form.box("EmpAddress1S"), 6),
              (QStringList{"EmpAddress1S", "EmpAddress1L", "EmpAddress2S", "EmpAddress2L", "EmpStreetS", "EmpStreetL"}));
    // On the Awards tab, "Lines To Skip" sits between the file name and the code start.
    EXPECT_EQ(tabOrder(form.box("AwardFileName"), 6),
              (QStringList{"AwardFileName", "AwardsLines", "AwardCodeS", "AwardCodeL", "AwardDescS", "AwardDescL"}));
    // Eight entries reach the Cancel button, so the dialog's two buttons close the Default tab's
    // order.
    EXPECT_EQ(tabOrder(form.box("DefaultLocation"), 8),
              (QStringList{"DefaultLocation", "MailExport", "CustomerCode", "AdministrativeCode", "BillingLocCodeID",
                           "WorkLocCodeID", "OKButton", "CancelButton"}));

    // Opened again, it shows the tab last shown.
    form.PageControl1->setCurrentIndex(2);
    // Cancel only hides the dialog; the same object is opened again, so its page control keeps the
    // index set here.
    click(form.CancelButton);
    open(form);
    EXPECT_EQ(form.PageControl1->currentIndex(), 2);
}

TEST_F(ReferenceFormsTest, SettingsFirstOkCreatesTheRecordWithWhatWasTyped)
{
    // The table starts empty, so the first OK has to insert a record rather than update one.
    ASSERT_EQ(db.one(R"(Select count(*) from "settings.db")"), QString("0"));
    TSettings form(dm);
    open(form);
    typeInto(form.edit("EmpFileName"), "/data/emp.txt");
    typeInto(form.edit("EmpLines"), "2");
    // Switches to "Employee 2", where the next two boxes live.
    form.PageControl1->setCurrentIndex(1);
    typeInto(form.edit("EmpAddress1S"), "14");   // the box labelled "Street Start:"
    typeInto(form.edit("EmpStreetL"), "30");     // the box labelled "Address Line2 Length:"
    click(form.OKButton);
    // gtest builds the streamed message only when the check fails, so `shown[0]` is read only when
    // a message exists.
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
    EXPECT_FALSE(form.isVisible());
    // OK closes the dialog with the Accepted result.
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(db.column(R"(Select EmpFileName from "settings.db")"), QStringList{"/data/emp.txt"});
    EXPECT_EQ(db.one(R"(Select EmpLines from "settings.db")"), QString("2"));
    EXPECT_EQ(db.one(R"(Select EmpAddress1S from "settings.db")"), QString("14"));
    EXPECT_EQ(db.one(R"(Select EmpStreetL from "settings.db")"), QString("30"));
    // A box never typed into comes back as an empty string.
    EXPECT_EQ(db.one(R"(Select EmpStreetS from "settings.db")"), QString(""));

    // OK again stores in place: still one record.
    open(form);
    // The second open starts from the stored record, so OK must update that record.
    typeInto(form.edit("EmpLines"), "3");
    click(form.OKButton);
    // A single row holding "3" shows the record was updated, not duplicated.
    EXPECT_EQ(db.column(R"(Select EmpLines from "settings.db")"), QStringList{"3"});
}

// OK with no edits at all must still insert exactly one record.
TEST_F(ReferenceFormsTest, SettingsOkOnAnEmptyTableWithNothingTypedCreatesTheRecord)
{
    TSettings form(dm);
    open(form);
    click(form.OKButton);
    EXPECT_EQ(db.one(R"(Select count(*) from "settings.db")"), QString("1"));
}

TEST_F(ReferenceFormsTest, SettingsCancelDropsWhatWasTypedFromTableAndMemory)
{
    // Stored values the form must show, and fall back to after Cancel; "A" displays as "Alpha".
    db.sql(R"(Insert into "settings.db" (EmpFileName, EmpLines, DefaultLocation) values ("old.txt", 1, "A"))");
    TSettings form(dm);
    open(form);
    EXPECT_EQ(form.edit("EmpFileName")->text(), QString("old.txt"));
    typeInto(form.edit("EmpFileName"), "mistyped.txt");
    typeInto(form.edit("EmpLines"), "9");
    ASSERT_TRUE(pick(form.lookup("DefaultLocation"), "Beta"));
    // Typing writes straight into the table's record before any OK, so Cancel has to undo it in
    // memory as well as keep it off disk.
    EXPECT_EQ(dm.SettingsTable.text(u"EmpFileName"), QString("mistyped.txt"));   // written as typed
    click(form.CancelButton);
    EXPECT_FALSE(form.isVisible());
    // Browse state after Cancel means the pending edit was discarded, not left open.
    EXPECT_EQ(dm.SettingsTable.state(), Table::State::Browse);
    EXPECT_EQ(dm.SettingsTable.text(u"EmpFileName"), QString("old.txt"));        // in memory
    EXPECT_EQ(dm.SettingsTable.text(u"DefaultLocation"), QString("A"));
    EXPECT_EQ(db.one(R"(Select EmpFileName from "settings.db")"), QString("old.txt"));
    EXPECT_EQ(db.one(R"(Select EmpLines from "settings.db")"), QString("1"));
    // What the next reader does (move to the record): still nothing stored.
    dm.SettingsTable.first();
    EXPECT_EQ(db.one(R"(Select EmpFileName from "settings.db")"), QString("old.txt"));

    open(form);
    EXPECT_EQ(form.edit("EmpFileName")->text(), QString("old.txt"));
    EXPECT_EQ(form.edit("EmpLines")->text(), QString("1"));
    // The lookup shows the description of the stored key, not the key itself.
    EXPECT_EQ(form.lookup("DefaultLocation")->currentText(), QString("Alpha"));

    // Escape is a Cancel too.
    typeInto(form.edit("EmpFileName"), "other.txt");
    // Escape is sent to the dialog itself and must undo the typing just as the Cancel button does.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(dm.SettingsTable.text(u"EmpFileName"), QString("old.txt"));
}

TEST_F(ReferenceFormsTest, SettingsNumberBoxWithTextStopsOkAndNamesTheField)
{
    // A stored value of 1 lets the test check that a refused OK changes neither the table nor the
    // file.
    db.sql(R"(Insert into "settings.db" (EmployeeIDS) values (1))");
    TSettings form(dm);
    open(form);
    typeInto(form.edit("EmployeeIDS"), "one");
    click(form.OKButton);
    ASSERT_FALSE(messages.shown.empty());
    // The message quotes the typed text and names the field by both its caption and its column.
    EXPECT_EQ(messages.shown.back().text,
              QString("'one' is not a valid integer value for the field Employee ID Start (EmployeeIDS)."));
    // The box still holds "one" while the table keeps 1, so the value is checked before it is
    // written.
    EXPECT_TRUE(form.isVisible());                       // the dialog stays open to correct it
    EXPECT_EQ(db.one(R"(Select EmployeeIDS from "settings.db")"), QString("1"));
    EXPECT_EQ(dm.SettingsTable.value(u"EmployeeIDS").toInt(), 1);
    typeInto(form.edit("EmployeeIDS"), "12");
    click(form.OKButton);
    EXPECT_FALSE(form.isVisible());
    // Once the text is corrected, the same OK goes through and stores 12.
    EXPECT_EQ(db.one(R"(Select EmployeeIDS from "settings.db")"), QString("12"));
}

TEST_F(ReferenceFormsTest, SettingsLookupsStoreTheKeyAndChoosingNothingLeavesTheField)
{
    // The work location starts null, so its lookup must show no choice.
    db.sql(R"(Insert into "settings.db" (DefaultLocation, BillingLocCodeID, WorkLocCodeID) values ("A", 2, null))");
    TSettings form(dm);
    open(form);
    form.PageControl1->setCurrentIndex(3);
    DbLookupCombo* billing = form.lookup("BillingLocCodeID");
    DbLookupCombo* work = form.lookup("WorkLocCodeID");
    EXPECT_EQ(form.lookup("DefaultLocation")->currentText(), QString("Alpha"));
    // Key 2 is WH from SetUp's insert order; the box shows the code, not the key.
    EXPECT_EQ(billing->currentText(), QString("WH"));
    // A null key is shown as no selection (index -1), not as the first entry.
    EXPECT_EQ(work->currentIndex(), -1);
    // Opening and closing the lists without choosing must leave both keys as they were; the stored
    // values after OK check this.
    billing->showPopup();
    billing->hidePopup();
    work->showPopup();
    work->hidePopup();
    ASSERT_TRUE(pick(form.lookup("DefaultLocation"), "Beta"));
    click(form.OKButton);
    EXPECT_EQ(db.one(R"(Select DefaultLocation from "settings.db")"), QString("B"));
    EXPECT_EQ(db.one(R"(Select BillingLocCodeID from "settings.db")"), QString("2"));
    // The work key stays null, which the query returns as an empty string.
    EXPECT_EQ(db.one(R"(Select WorkLocCodeID from "settings.db")"), QString(""));

    open(form);
    ASSERT_TRUE(pick(work, "HQ"));
    click(form.OKButton);
    // Picking HQ stores its key, 1.
    EXPECT_EQ(db.one(R"(Select WorkLocCodeID from "settings.db")"), QString("1"));
}

// ---------------------------------------------------------------- locations

TEST_F(ReferenceFormsTest, LocationsLayoutAndKeyboardOrder)
{
    TLocation form(dm);
    open(form);
    EXPECT_EQ(form.windowTitle(), QString("Locations"));
    EXPECT_EQ(form.size(), QSize(559, 231));
    // No close button in the title bar, so the form's own Close button is the way out.
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    // The grid shows only the description column.
    EXPECT_EQ(form.DBGrid1->dataModel()->columnCount(), 1);
    EXPECT_FALSE(form.DBGrid1->horizontalHeader()->isVisible());
    EXPECT_EQ(form.DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(form.DBGrid1->editable());
    // The second row shows Beta, SetUp's second location type.
    EXPECT_EQ(form.DBGrid1->dataModel()->data(form.DBGrid1->model()->index(1, 0)).toString(), QString("Beta"));
    EXPECT_EQ(boxLabelled(form, "Code:"), form.DBEdit1);
    EXPECT_EQ(boxLabelled(form, "Description"), form.DBEdit2);
    EXPECT_EQ(boxLabelled(form, "Billing Code:"), form.DBLookupComboBox1);
    EXPECT_EQ(boxLabelled(form, "Location Code:"), form.DBLookupComboBox2);
    // The four buttons come between the two edits and the two lookups in Tab order.
    EXPECT_EQ(tabOrder(form.DBGrid1, 9),
              (QStringList{"DBGrid1", "DBEdit1", "DBEdit2", "CloseButton", "DeleteButton", "InsertButton",
                           "SaveButton", "DBLookupComboBox1", "DBLookupComboBox2"}));
    // The rows follow the dataset.
    form.DBGrid1->chooseRow(1);
    // Choosing a grid row moves the dataset, so the bound code box follows it to "B".
    EXPECT_EQ(form.DBEdit1->text(), QString("B"));
}

TEST_F(ReferenceFormsTest, LocationsActivationFillsOnlyTheBlankAddressCodes)
{
    // After these two statements, A has work 2 and billing blank, B has both blank, and C has both
    // set to 2.
    db.sql(R"(Update "Location.db" Set WorkLocCodeID = 2 where LocationType = "A")");   // billing blank
    db.sql(R"(Insert into "Location.db" (LocationType, Description, WorkLocCodeID, BillingLocCodeID) values ("C", "Gamma", 2, 2))");
    TLocation form(dm);
    dm.DefaultWorkLocCodeID = 1;
    // -1 marks the billing default as unset; B staying "-/-" shows that even the set work default
    // is not applied then.
    dm.DefaultBillingLocCodeID = -1;
    open(form);                       // a default unset: nothing changes
    EXPECT_EQ(db.column(R"(Select coalesce(WorkLocCodeID, "-") || "/" || coalesce(BillingLocCodeID, "-") from "Location.db" order by LocationType)"),
              (QStringList{"2/-", "-/-", "2/2"}));
    // Closed so that the next open activates the form again and reruns the fill.
    form.close();

    dm.DefaultBillingLocCodeID = 1;
    // With both defaults at 1: A keeps work 2 and gains billing 1 (2/1), B gains both (1/1), and C
    // is untouched (2/2).
    open(form);
    // A's chosen work location stays; only blank codes get the defaults.
    EXPECT_EQ(db.column(R"(Select coalesce(WorkLocCodeID, "-") || "/" || coalesce(BillingLocCodeID, "-") from "Location.db" order by LocationType)"),
              (QStringList{"2/1", "1/1", "2/2"}));
    // The billing lookup of the current record, A, already shows HQ for key 1 without a reload.
    EXPECT_EQ(form.DBLookupComboBox1->currentText(), QString("HQ"));   // the list shows it at once
}

TEST_F(ReferenceFormsTest, LocationsSaveNamesEveryMissingFieldInOrder)
{
    TLocation form(dm);
    open(form);
    // With two rows already present, the new one is at row 2.
    click(form.InsertButton);                 // a new, empty location type at the end
    EXPECT_EQ(dm.LocationTable.state(), Table::State::Insert);
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 2);
    click(form.SaveButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    // Both fields are named, code before description, each on its own line after the header.
    EXPECT_EQ(messages.shown[0].text, kLocationHeader + "Location Code Missing\nLocation Description Missing\n");
    EXPECT_EQ(messages.shown[0].title, QString("Invalid Data"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
    // The failed save leaves the record in Insert state with what was typed, so the user can
    // correct it.
    EXPECT_EQ(dm.LocationTable.state(), Table::State::Insert);   // nothing posted, still editing

    typeInto(form.DBEdit1, "C");
    click(form.SaveButton);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, kLocationHeader + "Location Description Missing\n");
    typeInto(form.DBEdit2, "   ");            // spaces pass the test
    // Sets the new type's work location to WH, stored as key 2.
    ASSERT_TRUE(pick(form.DBLookupComboBox2, "WH"));
    click(form.SaveButton);
    // No new message, so the save went through.
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(dm.LocationTable.state(), Table::State::Browse);
    EXPECT_EQ(db.one(R"(Select WorkLocCodeID from "Location.db" where LocationType = "C")"), QString("2"));

    // Browsing a stored one and emptying a box: editing starts, nothing posted.
    typeInto(form.DBEdit2, "");
    // Typing into a browsed record put the table into Edit; Save refuses the empty description and
    // leaves it in Edit.
    click(form.SaveButton);
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[2].text, kLocationHeader + "Location Description Missing\n");
    EXPECT_EQ(dm.LocationTable.state(), Table::State::Edit);
    // The file keeps the spaces saved earlier.
    EXPECT_EQ(db.one(R"(Select Description from "Location.db" where LocationType = "C")"), QString("   "));
}

TEST_F(ReferenceFormsTest, LocationsInsertStartsWithTheDefaultAddresses)
{
    // Defaults are set before the form is built; Insert copies them into the new record.
    dm.DefaultWorkLocCodeID = 2;
    dm.DefaultBillingLocCodeID = 1;
    TLocation form(dm);
    open(form);
    click(form.InsertButton);
    // The billing default 1 shows as HQ, and the work default 2 shows as WH.
    EXPECT_EQ(form.DBLookupComboBox1->currentText(), QString("HQ"));
    EXPECT_EQ(form.DBLookupComboBox2->currentText(), QString("WH"));
    typeInto(form.DBEdit1, "N");
    typeInto(form.DBEdit2, "North");
    // Both defaults are stored with the record.
    click(form.SaveButton);
    EXPECT_EQ(db.one(R"(Select WorkLocCodeID || "/" || BillingLocCodeID from "Location.db" where LocationType = "N")"),
              QString("2/1"));
}

TEST_F(ReferenceFormsTest, LocationsDeleteAsksAndNoKeepsIt)
{
    // A department that uses type A; deleting A neither cascades to it nor blocks the delete.
    db.sql(R"(Insert into "Depart.db" (LocationCode, LocationType) values ("D1", "A"))");
    TLocation form(dm);
    open(form);
    // Only the first question is answered No; the second Delete click then goes ahead.
    messages.answers = {MsgResult::No};
    click(form.DeleteButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString("Are you sure you want to delete this location type?"));
    EXPECT_EQ(messages.shown[0].title, QString("Orvanta"));
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    // No keeps both types.
    EXPECT_EQ(db.one(R"(Select count(*) from "Location.db")"), QString("2"));
    click(form.DeleteButton);                 // Yes: gone, its departments keep their type
    EXPECT_EQ(db.column(R"(Select LocationType from "Location.db")"), QStringList{"B"});
    // The department still names the deleted type.
    EXPECT_EQ(db.one(R"(Select LocationType from "Depart.db")"), QString("A"));

    click(form.InsertButton);                 // an unsaved new one goes without a question
    // Cleared so that only questions raised by the next click are counted.
    messages.shown.clear();
    click(form.DeleteButton);
    EXPECT_TRUE(messages.shown.empty());
    // Deleting an unsaved insert simply cancels it and returns to Browse.
    EXPECT_EQ(dm.LocationTable.state(), Table::State::Browse);
}

// ---------------------------------------------------------------- award catalogue

TEST_F(ReferenceFormsTest, AwardCatalogueLayoutSaveAndDelete)
{
    db.sql(R"(Insert into "award.db" (AwardCode, AwardDesc) values ("PIN", "Lapel pin"))");
    // An employee award that refers to PIN, to show it survives the delete.
    db.sql(R"(Insert into "EmpAward.db" (EmployeeID, AwardCode) values ("1", "PIN"))");
    TAvailAwards form(dm);
    open(form);
    EXPECT_EQ(form.windowTitle(), QString("Orvanta"));
    EXPECT_EQ(form.size(), QSize(327, 280));
    EXPECT_TRUE(form.isSizeGripEnabled());
    EXPECT_EQ(form.DBGrid1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Unlike the location grid, this grid is editable and selects single cells.
    EXPECT_TRUE(form.DBGrid1->editable());
    EXPECT_EQ(form.DBGrid1->selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_FALSE(form.DBGrid1->horizontalHeader()->isVisible());
    EXPECT_EQ(boxLabelled(form, "Award Code:"), form.DBEdit1);
    EXPECT_EQ(boxLabelled(form, "Award Descriptions:"), form.DBEdit2);
    EXPECT_EQ(tabOrder(form.DBGrid1, 7), (QStringList{"DBGrid1", "DBEdit1", "DBEdit2", "CloseButton", "InsertButton",
                                                       "DeleteButton", "SaveButton"}));
    // Collected in screen order Save, Insert, Delete, Close; non-decreasing x positions mean left
    // to right, although Tab visits Close first.
    QList<int> lefts;
    for (QPushButton* b : {form.SaveButton, form.InsertButton, form.DeleteButton, form.CloseButton})
        lefts << b->x();
    EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end()));

    click(form.InsertButton);
    click(form.SaveButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    // Both missing fields are listed, under the award header.
    EXPECT_EQ(messages.shown[0].text, kAwardHeader + "Award Code Missing\nAward Description Missing\n");
    EXPECT_EQ(messages.shown[0].title, QString("Invalid Data"));
    typeInto(form.DBEdit1, "CLK");
    typeInto(form.DBEdit2, "Clock");
    click(form.SaveButton);
    // Sorted by code, CLK comes before PIN.
    EXPECT_EQ(db.column(R"(Select AwardCode from "award.db" order by AwardCode)"), (QStringList{"CLK", "PIN"}));

    // Delete asks; No keeps; Yes removes it, the employees keep the code.
    form.DBGrid1->chooseRow(1);
    // Row 1 is PIN here, as the code left at the end shows.
    messages.answers = {MsgResult::No};
    click(form.DeleteButton);
    EXPECT_EQ(messages.shown.back().text, QString("Are you sure you want to delete this award?"));
    EXPECT_EQ(db.one(R"(Select count(*) from "award.db")"), QString("2"));
    click(form.DeleteButton);
    EXPECT_EQ(db.column(R"(Select AwardCode from "award.db")"), QStringList{"CLK"});
    // The employee's award row still carries the deleted code.
    EXPECT_EQ(db.one(R"(Select AwardCode from "EmpAward.db")"), QString("PIN"));
}

TEST_F(ReferenceFormsTest, AwardCatalogueGridCellsAreStoredWhenTheRowIsLeft)
{
    db.sql(R"(Insert into "award.db" (AwardCode, AwardDesc) values ("A", "Alpha"))");
    db.sql(R"(Insert into "award.db" (AwardCode, AwardDesc) values ("B", "Beta"))");
    TAvailAwards form(dm);
    open(form);
    DbGrid* grid = form.DBGrid1;
    grid->setFocus();
    // Row 1, column 1 is B's description cell.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    // F2 opens the cell editor, which the next line finds as a line edit inside the viewport.
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Selecting all first makes the typed text replace "Beta" rather than extend it.
    editor->selectAll();
    QTest::keyClicks(editor, "Bronze");
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets queued updates reach the bound box below before it is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.DBEdit2->text(), QString("Bronze"));          // the box below shows the cell
    // The edited cell lives only in the record until the row is left.
    EXPECT_EQ(db.one(R"(Select AwardDesc from "award.db" where AwardCode = "B")"), QString("Beta"));
    // Moving up leaves row 1, which stores the edit without any message.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(db.one(R"(Select AwardDesc from "award.db" where AwardCode = "B")"), QString("Bronze"));
    EXPECT_TRUE(messages.shown.empty());
}

// ---------------------------------------------------------------- billing

TEST_F(ReferenceFormsTest, BillingLayoutAndKeyboardOrder)
{
    TBillingForm form(dm);
    open(form);
    EXPECT_EQ(form.windowTitle(), QString("Billing"));
    EXPECT_EQ(form.size(), QSize(432, 455));
    // Like Locations, no close button in the title bar.
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    DataSetModel* m = form.DBGrid1->dataModel();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    // Three columns with their own titles, and the header is visible, unlike the other two grids.
    EXPECT_EQ(titles, (QStringList{"Location Code", "Company", "Attention"}));
    EXPECT_TRUE(form.DBGrid1->horizontalHeader()->isVisible());
    // The company column is wider than the code column.
    EXPECT_GT(form.DBGrid1->columnWidth(1), form.DBGrid1->columnWidth(0));
    EXPECT_TRUE(form.DBGrid1->editable());
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), QString("Warehouse"));

    DbEdit* id = form.edit("WorkLocCodeID");
    // The ID box is disabled, so it cannot be typed into and Tab skips it.
    EXPECT_FALSE(id->isEnabled());
    // Shows 1, HQ's key, as HQ is the current record on open.
    EXPECT_EQ(id->text(), QString("1"));
    // The first element's `std::pair{...}` sets the list's type, so the bare braces after it
    // become pairs of C strings.
    for (const auto& [label, field] : {std::pair{"Location Code ID:", "WorkLocCodeID"}, {"State:", "WorkLocState"},
                                       {"Zip:", "WorkLocZip"}, {"Country:", "WorkLocCountry"},
                                       {"E-Mail", "WorkLocEMail"}, {"Label 2", "Label2"}})
        EXPECT_EQ(boxLabelled(form, label), form.edit(field)) << label;
    // Equal y positions put the two boxes on one row.
    EXPECT_EQ(form.edit("WorkLocState")->y(), form.edit("WorkLocCountry")->y());   // one row
    EXPECT_EQ(form.edit("WorkLocPhone")->y(), form.edit("WorkLocFax")->y());
    // The cap of 21 is one more than the 20 names; `tabOrder` stops when it wraps back to the
    // grid, and the disabled ID box does not appear.
    EXPECT_EQ(tabOrder(form.DBGrid1, 21),
              (QStringList{"DBGrid1", "WorkLocCode", "WorkLocAttn", "WorkLocCompany", "WorkLocStreet",
                           "WorkLocAddress1", "WorkLocAddress2", "WorkLocCity", "WorkLocState", "WorkLocZip",
                           "WorkLocCountry", "WorkLocPhone", "WorkLocFax", "WorkLocEMail", "Label1", "CloseBtn",
                           "InsertBtn", "SaveBtn", "DeleteBtn", "Label2"}));
}

TEST_F(ReferenceFormsTest, BillingGridCellsAreEditedInPlaceAndStoredWhenTheRowIsLeft)
{
    TBillingForm form(dm);
    open(form);
    DbGrid* grid = form.DBGrid1;
    grid->setFocus();
    // Row 0, column 1 is HQ's company cell.
    grid->setCurrentIndex(grid->model()->index(0, 1));    // HQ's company
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Main Office");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.edit("WorkLocCompany")->text(), QString("Main Office"));
    // The file keeps the old company while the row is still current.
    EXPECT_EQ(db.one(R"(Select WorkLocCompany from "billing.db" where WorkLocCode = "HQ")"), QString("Head Office"));
    // Moving down leaves HQ's row, which stores the edit and makes WH current.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(db.one(R"(Select WorkLocCompany from "billing.db" where WorkLocCode = "HQ")"), QString("Main Office"));
    EXPECT_EQ(form.edit("WorkLocCode")->text(), QString("WH"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ReferenceFormsTest, BillingInsertSaveNumbersAnEmptyAddressAndDeleteAsks)
{
    // A department billed to WH (key 2), to show it keeps the key after the delete.
    db.sql(R"(Insert into "Depart.db" (LocationCode, BillingLocCodeID) values ("D1", 2))");
    TBillingForm form(dm);
    open(form);
    click(form.InsertBtn);
    // The new record has no ID until it is saved.
    EXPECT_EQ(form.edit("WorkLocCodeID")->text(), QString(""));
    // An address with every field empty saves without complaint and is numbered 3, one past the
    // existing 1 and 2.
    click(form.SaveBtn);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(db.column(R"(Select WorkLocCodeID from "billing.db" order by WorkLocCodeID)"), (QStringList{"1", "2", "3"}));
    // The box shows the number given on save.
    EXPECT_EQ(form.edit("WorkLocCodeID")->text(), QString("3"));

    typeInto(form.edit("WorkLocCity"), "Springfield");
    click(form.SaveBtn);
    // The second save updates record 3 in place.
    EXPECT_EQ(db.one(R"(Select WorkLocCity from "billing.db" where WorkLocCodeID = 3)"), QString("Springfield"));

    // Delete: No leaves the address; Yes removes it, departments keep the code.
    form.DBGrid1->chooseRow(form.DBGrid1->dataModel()->rowCount() - 1);
    // Makes sure the chosen last row is WH before the delete questions start.
    ASSERT_EQ(dm.BillingTable.text(u"WorkLocCode"), QString("WH"));
    messages.answers = {MsgResult::No};
    click(form.DeleteBtn);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString("Are you sure you want to delete this billing code?"));
    EXPECT_EQ(messages.shown[0].title, QString("Orvanta"));
    // Unlike the location and award questions, this one's icon is checked to be a question mark.
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    // No keeps all three addresses.
    EXPECT_EQ(db.one(R"(Select count(*) from "billing.db")"), QString("3"));
    click(form.DeleteBtn);
    // The unnamed address 3 is left out by `is not null`, so only HQ remains among the named ones.
    EXPECT_EQ(db.column(R"(Select WorkLocCode from "billing.db" where WorkLocCode is not null)"), QStringList{"HQ"});
    // The department still holds WH's deleted key 2.
    EXPECT_EQ(db.one(R"(Select BillingLocCodeID from "Depart.db")"), QString("2"));
}

}  // namespace
