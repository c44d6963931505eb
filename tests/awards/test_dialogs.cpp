/*
 * Drives the period dialogs the way a user does. It covers TextSpinEdit for the year, the
 * PeriodControls the forms share, TMailForm writing a mail merge file and TDeleteForm removing a
 * period's employees. Opening is simulated by sending show and window-activate events, and lookup
 * choices by setting the index and emitting activated. Message boxes go to a
 * RecordingMessageService, whose queued answers stand for the user's replies. DialogTest gives
 * each case one department of location type A, and one employee with an award record whose
 * anniversary falls in March 1999. The last test builds the whole program and checks the creation
 * order of the forms and that their menu actions open them modally.
 */
#include "app/mainscreen.h"
#include "widgets/messages.h"
#include "widgets/pictures.h"
#include "widgets/statusline.h"
#include "app/startup.h"
#include "awards/deleteform.h"
#include "awards/mailform.h"
#include "awards/periodcontrols.h"
#include "awardsdb.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// The dialog becomes active again within one showing (its message box closed).
void reactivate(QWidget& w)
{
    // A WindowActivate with no show event is treated as a return within the same showing; the
    // tests use it to check that a typed year survives.
    QEvent e(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&w, &e);
}

// The dialog is opened and becomes the active window.
void activate(QWidget& w)
{
    // Show first, so the dialog sees a new opening; activation after a show resets the year to the
    // current one.
    QShowEvent shown;
    QCoreApplication::sendEvent(&w, &shown);
    reactivate(w);
}

QString thisYear()
{
    // Returned as text, because the year box holds text.
    return QString::number(QDate::currentDate().year());
}

// Chooses a row of the location type box as a user does.
void chooseLocation(LookupComboBox* box, const QString& description)
{
    const int i = box->findText(description);
    ASSERT_GE(i, 0) << description.toStdString();
    // Qt sends activated only for user choices, so setCurrentIndex alone would not reach the
    // dialog's handlers; the signal is emitted here by hand.
    box->setCurrentIndex(i);
    emit box->activated(i);
}

TEST(TextSpinEdit, HoldsAnyTextAndStepsFromTheNumber)
{
    TextSpinEdit box;
    // A new box shows 1999 before anything is set.
    EXPECT_EQ(box.text(), QString("1999"));
    box.setText("");
    EXPECT_EQ(box.text(), QString(""));          // an empty box stays empty
    EXPECT_FALSE(box.value().has_value());
    box.stepBy(1);                               // steps from the last number it held
    EXPECT_EQ(box.text(), QString("2000"));
    box.setText("-7");
    box.stepBy(-3);
    EXPECT_EQ(box.text(), QString("-10"));
    box.setValue(std::numeric_limits<int>::max() - 1);
    box.stepBy(5);
    // One below the int maximum plus five stops at the maximum instead of wrapping round.
    EXPECT_EQ(box.text(), QString::number(std::numeric_limits<int>::max()));

    // Typing: digits, sign and spaces are taken, letters are not.
    QLineEdit* edit = box.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->clear();
    // The letter is refused, leaving 199; the Up key then steps that number to 200.
    QTest::keyClicks(edit, "19a9");
    EXPECT_EQ(box.text(), QString("199"));
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.text(), QString("200"));
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // B is added before A, yet Alpha is listed first, so the lookup orders its rows by
        // description and not by insertion.
        db.locationType("B", "Beta");
        db.locationType("A", "Alpha");
        db.department("D1", "A", "Accounting", "ACCT");
        // The anniversary 1979-03-15 is twenty years before 1999 and in March, so this employee
        // belongs both to March 1999 and to the whole year.
        db.employee({"1001", "Smith, Jane", QDate(1979, 3, 15), "D1", "", "", "", "", "F"});
        db.awardRecord("1001");
    }

    void setMailExport(const QString& path)
    {
        // Emptying settings.db first leaves a single row, the one holding MailExport.
        db.sql(QStringLiteral("Delete from \"settings.db\""));
        db.sql(QStringLiteral("Insert into \"settings.db\" (MailExport) values (%1)").arg(quotedText(path)));
    }

    AwardsDb db;
    RecordingMessageService messages;
};

TEST_F(DialogTest, PeriodControlsStartAsTheDialogsNeedThem)
{
    TMailForm form(*db.dm);
    PeriodControls& p = *form.Period;
    QStringList months;
    for (int i = 0; i < p.ComboBox1->count(); ++i)
        months << p.ComboBox1->itemText(i);
    EXPECT_EQ(months, monthTexts());
    EXPECT_TRUE(p.ComboBox1->isEditable());
    EXPECT_EQ(p.ComboBox1->currentText(), QString("Whole Year"));
    // The year stays 1999 until activation replaces it.
    EXPECT_EQ(p.SpinEdit1->text(), QString("1999"));
    // Location types by description, nothing chosen.
    EXPECT_EQ(p.DBLookupComboBox1->count(), 2);
    EXPECT_EQ(p.DBLookupComboBox1->itemText(0), QString("Alpha"));
    EXPECT_TRUE(p.DBLookupComboBox1->keyValue().isNull());
    // A null key and index -1 mean no location type is chosen until the user picks one.
    EXPECT_EQ(p.DBLookupComboBox1->currentIndex(), -1);
    EXPECT_TRUE(p.RadioButton1->isChecked());
    EXPECT_EQ(p.SortBy->title(), QString("Sort By"));
    EXPECT_EQ(p.Label3->text(), QString("Location Type To Export:"));

    // A typed month is read as typed.
    p.ComboBox1->setEditText("february");
    p.RadioButton2->setChecked(true);
    chooseLocation(p.DBLookupComboBox1, "Beta");
    // period() reads the controls as they stand: the month keeps its typed case, and the second
    // radio button means sorting by years of service.
    const AwardPeriod read = p.period();
    EXPECT_EQ(read.monthText, QString("february"));
    EXPECT_EQ(read.locationType, std::optional<QString>("B"));
    EXPECT_EQ(read.locationDescription, QString("Beta"));
    EXPECT_EQ(read.sort, SortChoice::YearsOfService);

    // The list follows the table: a new location type appears, the chosen one
    // kept; when the chosen row goes, so does the choice.
    db.locationType("C", "Central");
    // The box reloads from the table by itself; Central joins and Beta stays the current row.
    EXPECT_EQ(p.DBLookupComboBox1->count(), 3);
    EXPECT_EQ(p.DBLookupComboBox1->currentText(), QString("Beta"));
    db.sql(R"(Delete from "Location.db" where LocationType = "B")");
    EXPECT_EQ(p.DBLookupComboBox1->count(), 2);
    // Deleting the chosen row clears the choice.
    EXPECT_FALSE(p.locationChosen());
}

TEST_F(DialogTest, MailFormActivationSetsTheYearAndShowsEveryLocationType)
{
    TMailForm form(*db.dm);
    EXPECT_EQ(form.windowTitle(), QString("Print Mail Merge File"));
    EXPECT_EQ(form.GroupBox1->title(), QString("Mail Merge Options"));
    db.dm->setLocationFilter("B");
    db.dm->LocationTable.setFiltered(true);
    // reload reads the filtered table, so the box starts with one row.
    form.Period->DBLookupComboBox1->reload();
    EXPECT_EQ(form.Period->DBLookupComboBox1->count(), 1);
    form.Period->SpinEdit1->setText("1888");
    // Activation turns the location filter off, lists both rows again and replaces 1888 with the
    // current year.
    activate(form);
    EXPECT_FALSE(db.dm->LocationTable.filtered());
    EXPECT_EQ(form.Period->DBLookupComboBox1->count(), 2);
    EXPECT_EQ(form.Period->SpinEdit1->text(), thisYear());
}

TEST_F(DialogTest, ReturningFromAMessageBoxKeepsTheTypedYear)
{
    TMailForm form(*db.dm);
    activate(form);
    EXPECT_EQ(form.Period->SpinEdit1->text(), thisYear());
    form.Period->SpinEdit1->setText("1999");
    // Export without a location type shows the error box. reactivate stands for that box closing
    // and must leave 1999 in place.
    form.ExportB->click();  // no location type: the message box comes and goes
    reactivate(form);
    EXPECT_EQ(form.Period->SpinEdit1->text(), QString("1999"));
    activate(form);  // opened again: the current year once more
    EXPECT_EQ(form.Period->SpinEdit1->text(), thisYear());
}

TEST_F(DialogTest, MailFormNeedsALocationType)
{
    setMailExport(db.tmp.file("merge.csv"));
    TMailForm form(*db.dm);
    form.show();
    form.Period->SpinEdit1->setText("");  // not even read: the check comes first
    form.ExportB->click();
    // Exactly one Error message and no file; the dialog stays up and its busy label is never
    // shown.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString("Location Type To Export Not Selected"));
    EXPECT_EQ(messages.shown[0].title, QString("Error"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.Label4->isVisible());
    EXPECT_FALSE(QFile::exists(db.tmp.file("merge.csv")));
}

TEST_F(DialogTest, MailFormExportsAndCloses)
{
    setMailExport(db.tmp.file("merge.csv"));
    TMailForm form(*db.dm);
    form.show();
    chooseLocation(form.Period->DBLookupComboBox1, "Alpha");
    form.Period->SpinEdit1->setText("1999");
    // "Exporting Data" is up while the request runs.
    struct ShowRecorder : QObject {
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                ++shows;
            // Returning false lets the event go on to the label.
            return false;
        }
        int shows = 0;
    } recorder;
    form.Label4->installEventFilter(&recorder);
    form.ExportB->click();
    EXPECT_EQ(recorder.shows, 1);
    EXPECT_EQ(messages.shown.size(), 0u);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.Label4->isVisible());
    // AwardYear keeps the year the request used.
    EXPECT_EQ(form.AwardYear, 1999);
    EXPECT_EQ(lastStatus(), "1 employee written to " + db.tmp.file("merge.csv"));
    QFile f(db.tmp.file("merge.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Two line ends in the file for the one employee exported.
    EXPECT_EQ(f.readAll().count('\n'), 2);

    // The choice stays for the next opening.
    form.show();
    // The location choice survives the close and is still there at the next show.
    EXPECT_EQ(form.Period->DBLookupComboBox1->keyValue().toString(), QString("A"));
    EXPECT_EQ(form.Period->DBLookupComboBox1->currentText(), QString("Alpha"));
}

TEST_F(DialogTest, MailFormStaysOpenOnErrors)
{
    // The third case points the export at this folder, so writing it as a file fails.
    QDir(db.tmp.path()).mkdir("folder");
    const struct {
        const char* month;
        const char* year;
        QString file;
        const char* message;  // start of the message shown
        const char* title;
    } cases[] = {
        {"Whole Year", "", db.tmp.file("merge.csv"), "'' is not a valid integer value", "Orvanta"},
        {"january", "1999", db.tmp.file("merge.csv"), "\"january\" is not a month", "Error"},
        {"Whole Year", "1999", db.tmp.file("folder"), "File access denied", "Orvanta"},
        {"Whole Year", "1999", db.tmp.file("missing/merge.csv"), "Invalid filename", "Orvanta"},
    };
    TMailForm form(*db.dm);
    // Chosen once: the choice lasts across the shows in the loop, so each case reaches its own
    // check.
    chooseLocation(form.Period->DBLookupComboBox1, "Alpha");
    for (const auto& c : cases) {
        setMailExport(c.file);
        messages.shown.clear();
        form.show();
        form.Period->ComboBox1->setEditText(c.month);
        form.Period->SpinEdit1->setText(c.year);
        form.ExportB->click();
        ASSERT_EQ(messages.shown.size(), 1u) << c.message;
        EXPECT_TRUE(messages.shown[0].text.startsWith(c.message)) << messages.shown[0].text.toStdString();
        EXPECT_EQ(messages.shown[0].title, QString(c.title));
        EXPECT_TRUE(form.isVisible()) << c.message;
        EXPECT_FALSE(form.Label4->isVisible()) << c.message;
        // merge.csv is never created, not even in the cases that name it.
        EXPECT_FALSE(QFile::exists(db.tmp.file("merge.csv"))) << c.message;
    }
}

// Without a file name in the settings the dialog used to close as if the
// file had been written.
TEST_F(DialogTest, MailFormWithoutFileNameSaysSoAndStaysOpen)
{
    TMailForm form(*db.dm);
    form.show();
    chooseLocation(form.Period->DBLookupComboBox1, "Alpha");
    // No MailExport row is set, so there is no file name. A message appears and the dialog stays
    // open.
    form.ExportB->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith("No mail merge file was written")) << messages.shown[0].text.toStdString();
    EXPECT_TRUE(form.isVisible());
}

TEST_F(DialogTest, DeleteFormDeletesAndCloses)
{
    TDeleteForm form(*db.dm);
    EXPECT_EQ(form.windowTitle(), QString("Delete Orvanta Data"));
    EXPECT_EQ(form.Period->Label1->text(), QString("Orvanta Month to Delete:"));
    EXPECT_EQ(form.Period->Label2->text(), QString("Orvanta Year To Delete:"));
    // The delete form builds PeriodControls without the location lookup and the sort group, so
    // both pointers are null.
    EXPECT_EQ(form.Period->DBLookupComboBox1, nullptr);
    EXPECT_EQ(form.Period->SortBy, nullptr);
    EXPECT_EQ(form.CheckBox1->text(), QString("Delete All Data"));
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_FALSE(form.Animate1->isVisible());
    EXPECT_FALSE(form.Animate1->active());

    // Activation sets the year only; the location filter is left alone.
    db.dm->setLocationFilter("B");
    db.dm->LocationTable.setFiltered(true);
    form.Period->SpinEdit1->setText("");
    activate(form);
    EXPECT_EQ(form.Period->SpinEdit1->text(), thisYear());
    EXPECT_TRUE(db.dm->LocationTable.filtered());

    form.show();
    form.Period->SpinEdit1->setText("1999");
    form.Period->ComboBox1->setCurrentText("March");
    // The queued Yes answers the confirmation that the click raises.
    messages.answers.push_back(MsgResult::Yes);
    form.DeleteB->click();
    // Asked first, naming what goes, with No as the default answer.
    ASSERT_EQ(messages.shown.size(), 1u);
    // The question counts the period's employees before anything is deleted.
    EXPECT_EQ(messages.shown[0].text, QString("Delete the 1 employee of March 1999 and their award records?"));
    EXPECT_EQ(messages.shown[0].title, QString("Orvanta"));
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.shown[0].defaultButton, MsgResult::No);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.Animate1->isVisible());
    EXPECT_FALSE(form.Animate1->active());
    EXPECT_EQ(db.employeeIds(), QStringList());
    EXPECT_EQ(db.awardIds(), QStringList());
    EXPECT_EQ(form.LastResult.employees, 1);
    // The status names the counts and a backup holding the data from before the delete. Its full
    // name varies, so only its start is checked here and its end below.
    EXPECT_TRUE(lastStatus().startsWith("1 employee and 1 award record deleted; the data as it was is in the backup awards-"))
        << lastStatus().toStdString();
    EXPECT_TRUE(form.LastResult.backup.endsWith("-period-delete.sqlite3")) << form.LastResult.backup.toStdString();
}

// Deleting used to need one click, and a "Delete All Data" tick left from an
// earlier delete emptied both tables on the next press with nothing shown.
TEST_F(DialogTest, DeleteAsksFirstAndNoKeepsEveryRow)
{
    TDeleteForm form(*db.dm);
    form.show();
    activate(form);
    form.Period->SpinEdit1->setText("1999");
    form.Period->ComboBox1->setCurrentText("March");

    // No declines the confirmation; the dialog stays and every row is kept.
    messages.answers.push_back(MsgResult::No);
    form.DeleteB->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(form.isVisible());                       // still open for another choice
    EXPECT_EQ(db.employeeIds(), QStringList{"1001"});
    EXPECT_EQ(db.awardIds(), QStringList{"1001"});

    // "Delete All Data" greys the month and year, and names every row.
    form.CheckBox1->setChecked(true);
    EXPECT_FALSE(form.Period->ComboBox1->isEnabled());
    EXPECT_FALSE(form.Period->SpinEdit1->isEnabled());
    messages.shown.clear();
    messages.answers.push_back(MsgResult::No);
    form.DeleteB->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString("Delete ALL 1 employee and their award records?"));
    EXPECT_EQ(db.employeeIds(), QStringList{"1001"});
    form.CheckBox1->setChecked(false);
    EXPECT_TRUE(form.Period->ComboBox1->isEnabled());
    EXPECT_TRUE(form.Period->SpinEdit1->isEnabled());

    // A period without employees says so and deletes nothing.
    messages.shown.clear();
    // April 1999 has no employee, so an Ok-only note comes up and no answer needs to be queued.
    form.Period->ComboBox1->setCurrentText("April");
    form.DeleteB->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString("There are no employees of April 1999 to delete."));
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(db.employeeIds(), QStringList{"1001"});
}

TEST_F(DialogTest, EnterInTheDeleteFormCancels)
{
    // Enter in a box cancels; it never starts a delete.
    TDeleteForm form(*db.dm);
    form.show();
    form.Period->SpinEdit1->setText("1999");
    // Return in the year box rejects the dialog instead of pressing DeleteB.
    QTest::keyClick(form.Period->SpinEdit1, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(db.employeeIds(), QStringList{"1001"});
}

TEST_F(DialogTest, DeleteFormStaysOpenOnErrorsAndKeepsItsTick)
{
    // This record has no employee, so only the all-data delete takes it.
    db.awardRecord("Orphan");
    TDeleteForm form(*db.dm);
    form.show();
    form.CheckBox1->setChecked(true);
    // Even with Delete All Data ticked the year is read, and empty text fails before anything is
    // removed.
    form.Period->SpinEdit1->setText("");
    form.DeleteB->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString("'' is not a valid integer value"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.Animate1->isVisible());
    // Both award records are still there.
    EXPECT_EQ(db.awardIds().size(), 2);

    form.Period->SpinEdit1->setText("1999");
    form.DeleteB->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(db.awardIds(), QStringList());  // the orphan goes only with all data

    form.show();
    EXPECT_TRUE(form.CheckBox1->isChecked());  // the tick is still there at the next opening
}

TEST(ProgramWindows, CreatesAndWiresThePeriodDialogs)
{
    RecordingMessageService messages;
    QTemporaryDir dir;
    // Builds every program window, with its data in the temporary directory.
    auto w = createProgramWindows(dir.path());
    const qsizetype del = w->creationOrder.indexOf("TDeleteForm");
    const qsizetype mail = w->creationOrder.indexOf("TMailForm");
    // Both forms are created after the data module, and the delete form before the mail form.
    EXPECT_GT(del, w->creationOrder.indexOf("TDataModule2"));
    EXPECT_GT(mail, del);
    for (const char* item : {"MergeFile1", "Delete1"}) {
        QAction* action = w->MainScreen->action(item);
        ASSERT_TRUE(action->isEnabled()) << item;
        QWidget* opened = nullptr;
        // With zero delay, the lambda runs inside the modal dialog's own event loop. It records
        // the dialog and rejects it, so trigger returns.
        QTimer::singleShot(0, [&] {
            opened = QApplication::activeModalWidget();
            if (opened)
                static_cast<QDialog*>(opened)->reject();
        });
        action->trigger();
        // Each action must open its own form as the modal widget.
        EXPECT_EQ(opened, item == std::string("MergeFile1") ? static_cast<QWidget*>(w->MailForm.get())
                                                            : static_cast<QWidget*>(w->DeleteForm.get()))
            << item;
    }
}

}  // namespace
