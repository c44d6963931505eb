// The print dialogs "Print Award List" and "Print Department List", their
// menu items and the printer set-up, with the pages recorded or printed by a
// printing platform that writes PDF files.

#include "app/mainscreen.h"
#include "app/startup.h"
#include "awards/awardreports.h"
#include "awards/periodcontrols.h"
#include "awards/printform.h"
#include "awardsdb.h"
#include "report/printplatform.h"
#include "support/fakeprintplatform.h"
#include "support/pdftext.h"
#include "widgets/messages.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// The show and window-activate events are sent directly, so the dialog's handlers run without a
// real window being shown.
void activate(QWidget& w)
{
    QShowEvent shown;
    QCoreApplication::sendEvent(&w, &shown);
    QEvent active(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&w, &active);
}

// setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand as a user
// pick would. A failed ASSERT here ends only this helper, not the test.
void chooseLocation(LookupComboBox* box, const QString& description)
{
    const int i = box->findText(description);
    ASSERT_GE(i, 0) << description.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

class PrintFormTest : public ::testing::Test {
protected:
    // One department of type A holds two employees. Their dates are 1979 and 1959, which are 20
    // and 40 years before 1999.
    void SetUp() override
    {
        db.locationType("A", "Alpha Campus");
        db.locationType("B", "Beta Campus");
        db.department("ACCT", "A", "Accounting", "ACCT");
        db.employee({"1001", "Smith, Jane", QDate(1979, 3, 15), "ACCT", "MS 101", "Alvarez, Rosa", "MS 100", "", "F"});
        db.employee({"1002", "Baker, Al", QDate(1959, 5, 1), "ACCT", "", "", "", "", "M"});
    }

    // Replaces the dialog's outputs with recordings it keeps.
    void record(TPrintAwards& form)
    {
        // The dialog takes ownership of both outputs. The raw pointers stay valid only while that
        // dialog lives, and a later record call repoints them.
        auto p = std::make_unique<RecordingOutput>();
        auto v = std::make_unique<RecordingOutput>();
        printed = p.get();
        previewed = v.get();
        form.Printer = std::move(p);
        form.Previewer = std::move(v);
    }

    AwardsDb db;
    RecordingMessageService messages;
    TAwardReport award{*db.dm};
    TListReport list{*db.dm};
    RecordingOutput* printed = nullptr;
    RecordingOutput* previewed = nullptr;
};

// The two dialogs share one set of period controls, so both are checked in one loop.
TEST_F(PrintFormTest, BothDialogsShowThePeriodControls)
{
    TPrintAwards awards(*db.dm, award);
    TPrintList departments(*db.dm, list);
    // The department dialog is used through its TPrintAwards base to reach the same members.
    for (TPrintAwards* form : {&awards, static_cast<TPrintAwards*>(&departments)}) {
        EXPECT_EQ(form->GroupBox1->title(), QString("Report Options"));
        EXPECT_EQ(form->Period->Label1->text(), QString("Month:"));
        EXPECT_EQ(form->Period->Label2->text(), QString("Award Year:"));
        EXPECT_EQ(form->Period->Label3->text(), QString("Location Type To Print:"));
        EXPECT_EQ(form->Period->RadioButton1->text(), QString("Name"));
        EXPECT_TRUE(form->Period->RadioButton1->isChecked());
        EXPECT_EQ(form->Period->RadioButton2->text(), QString("Years Of Service"));
        EXPECT_EQ(form->PrintB->text(), QString("Print"));
        EXPECT_EQ(form->PreviewB->text(), QString("Preview"));
        EXPECT_EQ(form->CancelB->text(), QString("Cancel"));

        // A location filter is set on purpose, so the test can show that activation clears it,
        // fills the lookup with both types and resets the year to the current year.
        db.dm->setLocationFilter("B");
        db.dm->LocationTable.setFiltered(true);
        form->Period->SpinEdit1->setText("1888");
        activate(*form);
        EXPECT_FALSE(db.dm->LocationTable.filtered());
        EXPECT_EQ(form->Period->DBLookupComboBox1->count(), 2);
        EXPECT_EQ(form->Period->SpinEdit1->text(), QString::number(QDate::currentDate().year()));
    }
    EXPECT_EQ(awards.windowTitle(), QString("Print Award List"));
    EXPECT_EQ(departments.windowTitle(), QString("Print Department List"));
}

// Neither button reaches an output without a location type, and the dialog stays open after the
// message.
TEST_F(PrintFormTest, PrintNeedsALocationType)
{
    TPrintAwards form(*db.dm, award);
    record(form);
    form.show();
    // The year is left empty because the location check comes first and stops before the year is
    // read.
    form.Period->SpinEdit1->setText("");  // not even read
    for (QPushButton* button : {form.PrintB, form.PreviewB}) {
        messages.shown.clear();
        button->click();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, QString("Location Type To Print Not Selected"));
        EXPECT_EQ(messages.shown[0].title, QString("Error"));
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
        EXPECT_TRUE(form.isVisible());
    }
    EXPECT_EQ(printed->prints + previewed->prints, 0);
}

// The first employee served 40 years and the second 20, so the years-of-service order puts the
// 1959 employee first.
TEST_F(PrintFormTest, PrintPrintsTheSelectionAndCloses)
{
    TPrintAwards form(*db.dm, award);
    record(form);
    form.show();
    chooseLocation(form.Period->DBLookupComboBox1, "Alpha Campus");
    form.Period->SpinEdit1->setText("1999");
    form.Period->RadioButton2->setChecked(true);
    form.PrintB->click();
    EXPECT_EQ(messages.shown.size(), 0u);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(printed->prints, 1);
    const QStringList texts = printed->device.pages.at(0).texts();
    EXPECT_EQ(texts.mid(0, 3), (QStringList{"Orvanta List", "Whole Year 1999", "Alpha Campus"}));
    // Years of service: the longest-serving first.
    EXPECT_LT(texts.indexOf("Baker, Al"), texts.indexOf("Smith, Jane"));
    EXPECT_TRUE(texts.contains("Accounting (ACCT)"));
    // "40" is 1999 minus 1959, the service years of the longest-serving employee.
    EXPECT_TRUE(texts.contains("40"));

    // The department list dialog prints its own report.
    TPrintList departments(*db.dm, list);
    record(departments);
    departments.show();
    chooseLocation(departments.Period->DBLookupComboBox1, "Alpha Campus");
    departments.Period->SpinEdit1->setText("1999");
    // With March 1999, only the 1979 March date is a milestone in that month, so the May 1959
    // employee is left out.
    departments.Period->ComboBox1->setEditText("March");
    departments.PrintB->click();
    EXPECT_FALSE(departments.isVisible());
    ASSERT_EQ(printed->prints, 1);
    EXPECT_EQ(printed->device.pages.at(0).texts().mid(0, 4),
              (QStringList{"Orvanta", "March 1999", "Alpha Campus", "Department List"}));
    EXPECT_TRUE(printed->device.pages.at(0).texts().contains("Smith, Jane"));
    EXPECT_FALSE(printed->device.pages.at(0).texts().contains("Baker, Al"));
}

TEST_F(PrintFormTest, PreviewShowsTheReportAndKeepsTheDialogOpen)
{
    TPrintAwards form(*db.dm, award);
    record(form);
    form.show();
    chooseLocation(form.Period->DBLookupComboBox1, "Alpha Campus");
    form.Period->SpinEdit1->setText("1999");
    form.PreviewB->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(printed->prints, 0);
    ASSERT_EQ(previewed->prints, 1);
    EXPECT_TRUE(previewed->device.pages.at(0).texts().contains("Smith, Jane"));
}

// Each bad input shows one message and leaves the dialog open with nothing printed. The year error
// and the month error carry different titles.
TEST_F(PrintFormTest, ErrorsKeepTheDialogOpen)
{
    const struct {
        const char* month;
        const char* year;
        const char* message;  // start of the message shown
        const char* title;
    } cases[] = {
        {"Whole Year", "", "'' is not a valid integer value", "Orvanta"},
        {"january", "1999", "\"january\" is not a month", "Error"},
    };
    TPrintAwards form(*db.dm, award);
    record(form);
    // The location is chosen once and stays selected across both cases.
    chooseLocation(form.Period->DBLookupComboBox1, "Alpha Campus");
    for (const auto& c : cases) {
        messages.shown.clear();
        form.show();
        form.Period->ComboBox1->setEditText(c.month);
        form.Period->SpinEdit1->setText(c.year);
        form.PrintB->click();
        ASSERT_EQ(messages.shown.size(), 1u) << c.message;
        EXPECT_TRUE(messages.shown[0].text.startsWith(c.message)) << messages.shown[0].text.toStdString();
        EXPECT_EQ(messages.shown[0].title, QString(c.title));
        EXPECT_TRUE(form.isVisible()) << c.message;
    }
    EXPECT_EQ(printed->prints, 0);
}

TEST_F(PrintFormTest, WithoutAPrinterTheUserIsToldAndTheDialogStaysOpen)
{
    FakePrintPlatform platform;
    platform.printers.clear();
    // record is not called, so the dialog keeps its own system printer output. With the platform's
    // printer list empty, no print request is made.
    TPrintAwards form(*db.dm, award);  // the system printer as output
    form.show();
    chooseLocation(form.Period->DBLookupComboBox1, "Alpha Campus");
    form.Period->SpinEdit1->setText("1999");
    form.PrintB->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, noPrinterMessage());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(platform.requested.isEmpty());
}

// Builds the full program windows over a temporary directory. The fake platform writes the print
// to a PDF file, which pdfPages reads back.
TEST(PrintMenu, PrinterSetupAppliesToLaterAwardListsOnly)
{
    RecordingMessageService messages;
    QTemporaryDir dir;
    FakePrintPlatform platform;
    platform.pdfFile = QDir(dir.path()).filePath("printed.pdf");
    auto w = createProgramWindows(dir.path());
    TDataModule2& dm = *w->DataModule2;
    dm.MasterDatabase.execute(R"(Insert into "Location.db" (LocationType, Description) values ("A", "Alpha"))");
    dm.MasterDatabase.execute(R"(Insert into "Depart.db" (LocationCode, LocationType) values ("D", "A"))");
    // The twelve employees, Person 10 to Person 21, all have 1979 dates, which is a milestone for
    // 1999.
    for (int i = 0; i < 12; ++i)
        dm.MasterDatabase.execute(
            QStringLiteral(R"(Insert into "Employee.db" (EmployeeID, Name, AnvDate, LocationCode) values ("%1", "Person %1", "01/02/1979", "D"))")
                .arg(i + 10));
    // Each print dialog is created after the report it prints.
    EXPECT_GT(w->creationOrder.indexOf("TPrintAwards"), w->creationOrder.indexOf("TAwardReport"));
    EXPECT_GT(w->creationOrder.indexOf("TPrintList"), w->creationOrder.indexOf("TListReport"));

    // The menu items open their dialogs.
    for (const char* item : {"AwardsList1", "DepartmentList1"}) {
        QAction* action = w->MainScreen->action(item);
        ASSERT_TRUE(action->isEnabled()) << item;
        QWidget* opened = nullptr;
        // The zero-delay timer fires inside the modal loop the action starts. It records the
        // active modal widget and rejects it so trigger can return.
        QTimer::singleShot(0, [&] {
            opened = QApplication::activeModalWidget();
            if (opened)
                static_cast<QDialog*>(opened)->reject();
        });
        action->trigger();
        EXPECT_EQ(opened, item == std::string("AwardsList1") ? static_cast<QWidget*>(w->PrintAwards.get())
                                                              : static_cast<QWidget*>(w->PrintList.get()))
            << item;
    }

    // File, "P&rinter Setup": the second printer, two copies, page 2 alone.
    platform.onPrintDialog = [](QPrintDialog& d) {
        d.printer()->setCopyCount(2);
        d.printer()->setPrintRange(QPrinter::PageRange);
        d.printer()->setFromTo(2, 2);
        return true;
    };
    w->MainScreen->action("PrinterSetup1")->trigger();
    EXPECT_EQ(messages.shown.size(), 0u);
    // Only the award report takes the new settings, and the department list keeps one copy.
    EXPECT_EQ(w->AwardReport->PrinterSettings.Copies, 2);
    EXPECT_EQ(w->AwardReport->PrinterSettings.FirstPage, 2);
    EXPECT_EQ(w->ListReport->PrinterSettings.Copies, 1);

    // The award list (two pages) sends page 2 only ...
    auto print = [&](TPrintAwards& form) {
        form.show();
        chooseLocation(form.Period->DBLookupComboBox1, "Alpha");
        form.Period->SpinEdit1->setText("1999");
        // The old PDF is removed so the pages read back come from this print alone.
        QFile::remove(platform.pdfFile);
        form.PrintB->click();
        EXPECT_FALSE(form.isVisible());
        return pdfPages(platform.pdfFile);
    };
    // Twelve blocks fill page 1 with seven and page 2 with five, Person 17 to Person 21. Page 2
    // has no title band.
    QStringList pages = print(*w->PrintAwards);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Person 17"));
    EXPECT_FALSE(pages[0].contains("Orvanta List"));
    // ... and the department list prints whole, with its defaults.
    pages = print(*w->PrintList);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Department List"));
    EXPECT_TRUE(pages[0].contains("Person 10"));
    EXPECT_TRUE(pages[0].contains("Person 21"));
    EXPECT_EQ(messages.shown.size(), 0u);

    // Without a printer the set-up says so.
    platform.printers.clear();
    w->MainScreen->action("PrinterSetup1")->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, noPrinterMessage());
}

}  // namespace
