// The data-aware controls on their own: edit box, memo, text, lookup list and
// grid over the shared data module's datasets.

#include "formtest.h"

#include "common/error.h"
#include "forms/dbcontrols.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"
#include "widgets/messages.h"

#include <QHeaderView>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

class ControlsTest : public ::testing::Test {
protected:
    void award(const QString& code, const QString& desc)
    {
        db.sql(QStringLiteral("Insert into \"award.db\" (AwardCode, AwardDesc) values (\"%1\", \"%2\")").arg(code, desc));
    }
    QString modelText(DataSetModel* m, int row, int column) { return m->data(m->index(row, column)).toString(); }
    QStringList modelColumn(DataSetModel* m, int column)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << modelText(m, r, column);
        return out;
    }

    FormsDb db;
    TDataModule2& dm = *db.dm;
    RecordingMessageService messages;
};

TEST_F(ControlsTest, EditBoxFollowsRecordFilterStatementAndCancel)
{
    db.sql(R"(Insert into "Location.db" (LocationType, Description) values ("A", "Alpha"))");
    db.sql(R"(Insert into "Location.db" (LocationType, Description) values ("B", "Beta"))");
    DbEdit box(&dm.LocationSource, "Description");
    DbText text(&dm.LocationSource, "LocationType");
    EXPECT_EQ(box.text(), QString("Alpha"));
    dm.LocationTable.next();
    EXPECT_EQ(box.text(), QString("Beta"));
    EXPECT_EQ(text.text(), QString("B"));

    dm.LocationTable.first();
    dm.setLocationFilter("B");
    dm.LocationTable.setFiltered(true);           // a filter that leaves only B
    EXPECT_EQ(box.text(), QString("Beta"));
    dm.setLocationFilter("none");                 // and one that leaves nothing
    EXPECT_EQ(box.text(), QString(""));
    EXPECT_EQ(text.text(), QString(""));
    dm.LocationTable.setFiltered(false);

    db.sql(R"(Update "Location.db" Set Description = "Alps" where LocationType = "A")");
    EXPECT_EQ(box.text(), QString("Alps"));       // changed behind the dataset's back

    typeInto(&box, "Typed");
    EXPECT_EQ(dm.LocationTable.state(), Table::State::Edit);
    dm.LocationTable.cancel();
    EXPECT_EQ(box.text(), QString("Alps"));

    dm.LocationSource.setEnabled(false);          // a disabled source freezes its controls
    dm.LocationTable.next();
    EXPECT_EQ(box.text(), QString("Alps"));
    dm.LocationSource.setEnabled(true);
    EXPECT_EQ(box.text(), QString("Beta"));
}

TEST_F(ControlsTest, TypingATextWritesTheFieldAtEveryKeystrokeWithoutMovingTheCursor)
{
    award("P", "Pin");
    DbEdit box(&dm.AwardSource, "AwardDesc");
    DbGrid grid(&dm.AwardSource, {{"AwardCode", "", 0}, {"AwardDesc", "", 0}});
    box.setFocus();
    box.setCursorPosition(1);
    QTest::keyClicks(&box, "ear");
    EXPECT_EQ(box.text(), QString("Pearin"));
    EXPECT_EQ(box.cursorPosition(), 4);
    EXPECT_EQ(dm.AwardTable.state(), Table::State::Edit);
    EXPECT_EQ(dm.AwardTable.text(u"AwardDesc"), QString("Pearin"));
    EXPECT_EQ(modelText(grid.dataModel(), 0, 1), QString("Pearin"));   // the grid shows it as typed
    EXPECT_EQ(db.one(R"(Select AwardDesc from "award.db")"), QString("Pin"));
    typeInto(&box, "");
    EXPECT_TRUE(dm.AwardTable.isNull(u"AwardDesc"));  // an empty box is a blank field
    dm.AwardTable.post();
    EXPECT_EQ(db.one(R"(Select count(*) from "award.db" where AwardDesc is null)"), QString("1"));
}

TEST_F(ControlsTest, NumberBoxRefusesTextNamingTheFieldAndTheRecordStaysAsItWas)
{
    db.sql(R"(Insert into "settings.db" (EmpLines, EmpFileName) values (1, "old.txt"))");
    dm.SettingsTable.refresh();
    QWidget window;                      // the box, and the one the Tab key goes on to
    DbEdit& lines = *new DbEdit(&dm.SettingsSource, "EmpLines", &window);
    auto* next = new QLineEdit(&window);
    next->move(0, 40);
    window.show();
    lines.setDisplayName("Lines To Skip");
    ASSERT_EQ(lines.text(), QString("1"));

    typeInto(&lines, "abc");
    EXPECT_EQ(dm.SettingsTable.value(u"EmpLines").toInt(), 1);   // nothing written while typing
    leave(&lines);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QString("'abc' is not a valid integer value for the field Lines To Skip (EmpLines)."));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(lines.text(), QString("abc"));                       // kept to be corrected
    EXPECT_EQ(dm.SettingsTable.value(u"EmpLines").toInt(), 1);
    // Storing the record refuses it as well, and nothing is stored.
    EXPECT_THROW(dm.SettingsTable.post(), Error);
    EXPECT_EQ(db.one(R"(Select EmpLines from "settings.db")"), QString("1"));

    typeInto(&lines, " 7");
    leave(&lines);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(dm.SettingsTable.value(u"EmpLines").toInt(), 7);
    EXPECT_EQ(lines.text(), QString("7"));                         // as stored
    dm.SettingsTable.post();
    EXPECT_EQ(db.one(R"(Select EmpLines from "settings.db")"), QString("7"));

    // A cancelled edit drops a pending text too.
    typeInto(&lines, "xyz");
    FieldLink::discardPendingEdits(dm.SettingsTable);
    dm.SettingsTable.cancel();
    EXPECT_EQ(lines.text(), QString("7"));
    EXPECT_FALSE(lines.pending());
}

TEST_F(ControlsTest, TypedDateIsWrittenWhenTheRecordIsStoredOrLeft)
{
    db.sql(R"(Insert into "Employee.db" (EmployeeID, Name) values ("1", "Ann"))");
    db.sql(R"(Insert into "Employee.db" (EmployeeID, Name) values ("2", "Bob"))");
    dm.EmployeeTable.refresh();
    DbEdit date(&dm.EmployeeSource, "AnvDate");
    typeInto(&date, "3/5/1990");           // not left: still pending
    EXPECT_TRUE(date.pending());
    EXPECT_EQ(dm.EmployeeTable.state(), Table::State::Edit);
    dm.EmployeeTable.next();                 // the move stores it
    EXPECT_EQ(db.one(R"(Select AnvDate from "Employee.db" where EmployeeID = "1")"), QString("03/05/1990"));
    EXPECT_EQ(date.text(), QString(""));     // Bob has none

    typeInto(&date, "02/30/1990");
    EXPECT_THROW(dm.EmployeeTable.prior(), Error);   // no such day: the move does not happen
    EXPECT_EQ(dm.EmployeeTable.text(u"Name"), QString("Bob"));
    EXPECT_EQ(date.text(), QString("02/30/1990"));
    typeInto(&date, "12/24/1999");
    leave(&date);
    EXPECT_EQ(date.text(), QString("12/24/1999"));
    dm.EmployeeTable.post();
    EXPECT_EQ(db.one(R"(Select AnvDate from "Employee.db" where EmployeeID = "2")"), QString("12/24/1999"));
}

TEST_F(ControlsTest, MemoWritesEveryChange)
{
    db.sql(R"(Insert into "EmpAward.db" (EmployeeID, Comments) values ("1", "first line"))");
    dm.EmpAwardTable.setMasterLink(nullptr, {}, {});
    dm.EmpAwardTable.refresh();
    DbMemo memo(&dm.EmpAwardSource, "Comments");
    EXPECT_EQ(memo.toPlainText(), QString("first line"));
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, "!");
    EXPECT_EQ(dm.EmpAwardTable.text(u"Comments"), QString("first line!"));
    dm.EmpAwardTable.cancel();
    EXPECT_EQ(memo.toPlainText(), QString("first line"));
}

TEST_F(ControlsTest, BoundLookupShowsPicksAndLeavesTheFieldWhenNothingIsChosen)
{
    db.sql(R"(Insert into "billing.db" (WorkLocCode) values ("HQ"))");
    db.sql(R"(Insert into "billing.db" (WorkLocCode) values ("WH"))");
    db.sql(R"(Insert into "Location.db" (LocationType, Description, BillingLocCodeID) values ("A", "Alpha", 2))");
    db.sql(R"(Insert into "Location.db" (LocationType, Description, BillingLocCodeID) values ("B", "Beta", 99))");
    DbLookupCombo box(&dm.LocationSource, "BillingLocCodeID", &dm.BillingSource, "WorkLocCodeID", "WorkLocCode");
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.currentText(), QString("WH"));

    box.showPopup();          // opened, nothing chosen
    box.hidePopup();
    EXPECT_EQ(dm.LocationTable.state(), Table::State::Browse);
    EXPECT_EQ(dm.LocationTable.value(u"BillingLocCodeID").toInt(), 2);

    ASSERT_TRUE(pick(&box, "HQ"));
    EXPECT_EQ(dm.LocationTable.state(), Table::State::Edit);
    EXPECT_EQ(dm.LocationTable.value(u"BillingLocCodeID").toInt(), 1);
    dm.LocationTable.post();
    EXPECT_EQ(db.one(R"(Select BillingLocCodeID from "Location.db" where LocationType = "A")"), QString("1"));

    // With the keyboard: the next entry.
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(dm.LocationTable.value(u"BillingLocCodeID").toInt(), 2);
    dm.LocationTable.cancel();
    EXPECT_EQ(box.currentText(), QString("HQ"));

    // A code no row has shows empty and stays in the field; the entry comes
    // when its row does.
    dm.LocationTable.next();
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(dm.LocationTable.value(u"BillingLocCodeID").toInt(), 99);
    db.sql(R"(Update "billing.db" Set WorkLocCodeID = 99 where WorkLocCode = "WH")");
    EXPECT_EQ(box.currentText(), QString("WH"));

    // Unbound, a list to choose from.
    DbLookupCombo free(&dm.LocationSource, "LocationType", "Description");
    EXPECT_FALSE(free.bound());
    EXPECT_TRUE(free.keyValue().isNull());
    ASSERT_TRUE(pick(&free, "Beta"));
    EXPECT_EQ(free.keyValue().toString(), QString("B"));
    EXPECT_EQ(dm.LocationTable.state(), Table::State::Browse);
}

// A grid over many rows reads only what it shows, and follows the dataset's
// changes row by row, without resetting (which would lose its place).
TEST_F(ControlsTest, GridReadsRowsLazilyAndFollowsChangesRowByRow)
{
    for (int i = 0; i < 300; ++i)
        award(QString::asprintf("C%03d", i * 2), QStringLiteral("Award %1").arg(i * 2));
    dm.AwardTable.refresh();
    DbGrid grid(&dm.AwardSource, {{"AwardCode", "Code", 60}, {"AwardDesc", "Description", 120}});
    DataSetModel* m = grid.dataModel();
    EXPECT_EQ(m->rowCount(), 300);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QString("Description"));
    EXPECT_EQ(modelText(m, 250, 0), QString("C500"));
    EXPECT_EQ(grid.columnWidth(1), 120);

    QSignalSpy resets(m, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(m, &QAbstractItemModel::rowsRemoved);
    dm.AwardTable.moveTo(10);
    dm.AwardTable.insert();                       // the new record: an extra row at the current row
    EXPECT_EQ(m->rowCount(), 301);
    EXPECT_EQ(m->currentRow(), 10);
    EXPECT_EQ(m->dataSetIndex(10), -1);
    EXPECT_EQ(modelText(m, 11, 0), QString("C020"));
    dm.AwardTable.setValue(u"AwardCode", "C001");
    EXPECT_EQ(modelText(m, 10, 0), QString("C001"));
    EXPECT_EQ(grid.currentIndex().row(), 10);
    dm.AwardTable.post();                          // stored: in its place in the order
    EXPECT_EQ(m->rowCount(), 301);
    EXPECT_EQ(modelText(m, 1, 0), QString("C001"));
    EXPECT_EQ(modelText(m, 10, 0), QString("C018"));
    EXPECT_EQ(grid.currentIndex().row(), 1);

    dm.AwardTable.insert();
    dm.AwardTable.cancel();                        // a cancelled new record leaves no row
    EXPECT_EQ(m->rowCount(), 301);
    dm.AwardTable.moveTo(5);
    dm.AwardTable.remove();
    EXPECT_EQ(m->rowCount(), 300);
    EXPECT_EQ(modelText(m, 5, 0), QString("C010"));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 3);  // new record, stored row, second new record
    EXPECT_EQ(removed.count(), 3);   // new record stored, new record cancelled, deleted row

    db.sql(R"(Delete from "award.db" where AwardCode > "C100")");   // a statement: read anew
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(m->rowCount(), 51);
}

// Qt's own checker of the model contract watches the grid's model while
// records are inserted in the middle, stored, changed, moved in the order,
// cancelled and deleted: begin... must come while the rows are as they were.
TEST_F(ControlsTest, GridModelKeepsQtsModelContract)
{
    for (const char* code : {"A", "C", "E", "G"})
        award(code, QStringLiteral("Award %1").arg(code));
    dm.AwardTable.refresh();
    DbGrid grid(&dm.AwardSource, {{"AwardCode", "Code", 60}, {"AwardDesc", "Description", 120}});
    DataSetModel* m = grid.dataModel();
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Fatal);

    dm.AwardTable.moveTo(1);
    dm.AwardTable.insert();
    dm.AwardTable.setValue(u"AwardCode", "B");
    dm.AwardTable.post();                                  // into the middle
    EXPECT_EQ(modelColumn(m, 0), (QStringList{"A", "B", "C", "E", "G"}));
    dm.AwardTable.setValue(u"AwardDesc", "changed");
    dm.AwardTable.post();                                  // in its place
    dm.AwardTable.setValue(u"AwardCode", "Z");
    dm.AwardTable.post();                                  // moved to the end
    EXPECT_EQ(modelColumn(m, 0), (QStringList{"A", "C", "E", "G", "Z"}));
    dm.AwardTable.append();
    dm.AwardTable.cancel();
    dm.AwardTable.moveTo(2);
    dm.AwardTable.remove();                                // "E"
    EXPECT_EQ(modelColumn(m, 0), (QStringList{"A", "C", "G", "Z"}));
    dm.AwardTable.last();
    dm.AwardTable.remove();                                // the last row
    EXPECT_EQ(modelColumn(m, 0), (QStringList{"A", "C", "G"}));
}

TEST_F(ControlsTest, ChoosingARowStoresTheEditedRecordAndFindsTheChosenOneAgain)
{
    db.sql(R"(Insert into "Depart.db" (LocationCode, Description) values ("A", "Art"))");
    db.sql(R"(Insert into "Depart.db" (LocationCode, Description) values ("M", "Music"))");
    db.sql(R"(Insert into "Depart.db" (LocationCode, Description) values ("Z", "Zoology"))");
    dm.DepartmentTable.refresh();
    DbGrid grid(&dm.DepartmentSource, {{"LocationCode", "", 40}, {"Description", "", 120}});
    grid.resize(300, 200);
    grid.show();
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);

    dm.DepartmentTable.setValue(u"Description", "Zebra");     // Art becomes the last in the order
    const QRect music = grid.visualRect(grid.model()->index(1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, music.center());
    EXPECT_EQ(dm.DepartmentTable.state(), Table::State::Browse);
    EXPECT_EQ(db.one(R"(Select Description from "Depart.db" where LocationCode = "A")"), QString("Zebra"));
    EXPECT_EQ(dm.DepartmentTable.text(u"LocationCode"), QString("M"));   // the row clicked
    EXPECT_EQ(grid.currentIndex().row(), 0);

    // A refused store keeps the record and the grid on it.
    dm.DepartmentTable.setValue(u"LocationCode", "Z");
    grid.chooseRow(2);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.indexOf("Key violation"), -1) << messages.shown[0].text.toStdString();
    EXPECT_EQ(dm.DepartmentTable.state(), Table::State::Edit);
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(ControlsTest, CtrlDeleteAsksDeleteRecordFirst)
{
    award("A", "Alpha");
    award("B", "Beta");
    dm.AwardTable.refresh();
    DbGrid grid(&dm.AwardSource, {{"AwardCode", "", 0}});
    messages.answers = {MsgResult::Cancel};
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString("Delete record?"));
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(db.one(R"(Select count(*) from "award.db")"), QString("2"));

    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);   // OK
    EXPECT_EQ(db.column(R"(Select AwardCode from "award.db")"), QStringList{"B"});
    QTest::keyClick(&grid, Qt::Key_Delete);                          // Delete alone deletes nothing
    EXPECT_EQ(db.one(R"(Select count(*) from "award.db")"), QString("1"));
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid.dataModel()->rowCount(), 0);
    messages.shown.clear();
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);   // nothing left: no question
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ControlsTest, EditableGridEditsCellsInPlaceAndAppendsBelowTheLastRow)
{
    award("A", "Alpha");
    award("B", "Beta");
    dm.AwardTable.refresh();
    DbGrid grid(&dm.AwardSource, {{"AwardCode", "", 60}, {"AwardDesc", "", 120}});
    grid.setEditable(true);
    grid.resize(300, 200);
    grid.show();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();

    // Typing into a cell opens its editor; Return writes it into the record.
    grid.setCurrentIndex(grid.model()->index(0, 1));
    QTest::keyClick(&grid, 'A');
    QLineEdit* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QString("A"));
    QTest::keyClicks(editor, "pex");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the editor commits once its key is handled
    EXPECT_EQ(dm.AwardTable.state(), Table::State::Edit);
    EXPECT_EQ(dm.AwardTable.text(u"AwardDesc"), QString("Apex"));
    QTest::keyClick(&grid, Qt::Key_Down);              // leaving the row stores it
    EXPECT_EQ(db.one(R"(Select AwardDesc from "award.db" where AwardCode = "A")"), QString("Apex"));
    EXPECT_EQ(dm.AwardTable.text(u"AwardCode"), QString("B"));

    // Down on the last row: a new record below it; a code typed there and
    // left by moving up is stored though its description is empty.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(dm.AwardTable.state(), Table::State::Insert);
    EXPECT_EQ(grid.dataModel()->rowCount(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    grid.setCurrentIndex(grid.model()->index(2, 0));
    QTest::keyClick(&grid, Qt::Key_0);
    editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(db.column(R"(Select AwardCode from "award.db" order by AwardCode)"), (QStringList{"0", "A", "B"}));
    EXPECT_EQ(db.one(R"(Select count(*) from "award.db" where AwardDesc is null)"), QString("1"));
    EXPECT_EQ(dm.AwardTable.text(u"AwardCode"), QString("B"));   // the row moved to, found again
    EXPECT_EQ(grid.currentIndex().row(), 2);

    // A new record left unchanged is dropped; Escape cancels an edit.
    QTest::keyClick(&grid, Qt::Key_Insert);
    EXPECT_EQ(dm.AwardTable.state(), Table::State::Insert);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(dm.AwardTable.state(), Table::State::Browse);
    EXPECT_EQ(db.one(R"(Select count(*) from "award.db")"), QString("3"));
    dm.AwardTable.setValue(u"AwardDesc", "changed");
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(dm.AwardTable.state(), Table::State::Browse);
    EXPECT_EQ(grid.dataModel()->rowCount(), 3);
}

// Down on an edited last row stores it and then starts the new record: the
// store's own state change used to make the new row land at the current
// row instead of below the last one.
TEST_F(ControlsTest, DownOnAnEditedLastRowPutsTheNewRowAtTheEnd)
{
    award("A", "Alpha");
    award("B", "Beta");
    award("M", "Mu");
    dm.AwardTable.refresh();
    DbGrid grid(&dm.AwardSource, {{"AwardCode", "", 60}, {"AwardDesc", "", 120}});
    grid.setEditable(true);
    grid.resize(300, 200);
    grid.show();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    dm.AwardTable.last();
    dm.AwardTable.setValue(u"AwardDesc", "Mu, edited");   // the last row in editing
    grid.setCurrentIndex(grid.model()->index(2, 0));
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(db.one(R"(Select AwardDesc from "award.db" where AwardCode = "M")"), QString("Mu, edited"));
    ASSERT_EQ(dm.AwardTable.state(), Table::State::Insert);
    EXPECT_EQ(grid.dataModel()->rowCount(), 4);
    EXPECT_EQ(grid.dataModel()->dataSetIndex(3), -1);   // the new record is the last row
    EXPECT_EQ(grid.currentIndex().row(), 3);
}

}  // namespace
