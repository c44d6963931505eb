/*
 * Tests drive the program's windows and start-up: the main screen's menu tree, progress display,
 * item wiring and alias creation, the choice of a database folder at start, the restore form after
 * a delete, the year-at-a-glance panel, the general error handler, the employee and award imports
 * with their preview, and the program icon and about box. Most tests build their own windows and
 * data module over a QTemporaryDir or an ImportFixture. Message boxes are recorded by a
 * RecordingMessageService, whose queued answers are given to the boxes in turn. Two helpers
 * compare pictures, one exactly and one with a tolerance.
 */
#include "app/aboutbox.h"
#include "app/glancepanel.h"
#include "app/importpreview.h"
#include "app/mainscreen.h"
#include "app/restoreform.h"
#include "awards/deleteperiod.h"
#include "widgets/statusline.h"
#include "widgets/messages.h"
#include "widgets/pictures.h"
#include "app/startup.h"
#include "data/datamodule.h"
#include "common/error.h"
#include "import/importfixture.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvanta;

namespace {

// The menu as the user sees it: "name caption" per item, submenus indented.
void walk(const QList<QAction*>& actions, int depth, QStringList& out)
{
    // Each action gives one line of depth * 2 spaces, its object name, a space and its caption. A
    // submenu is walked right after its item, so children follow their parent in menu order.
    for (QAction* a : actions) {
        // A separator has no text of its own, so it is written as "-" and still keeps its place in
        // the list.
        const QString caption = a->isSeparator() ? QStringLiteral("-") : a->text();
        out << QString(depth * 2, u' ') + a->objectName() + u' ' + caption;
        if (a->menu())
            walk(a->menu()->actions(), depth + 1, out);
    }
}

TEST(MainScreen, MenuTreeCaptionsAndOrder)
{
    TMainScreen w;
    QStringList got;
    walk(w.menuBar()->actions(), 0, got);
    // Object names and captions are checked together, so renaming either one breaks the test; the
    // "&" marks the mnemonic letter of a Qt caption.
    const QStringList expected = {
        "File1 &File",
        "  Settings1 &Settings",
        "  N2 -",
        "  Print1 &Print",
        "    AwardsList1 &Awards List",
        "    MergeFile1 &Merge File",
        "    DepartmentList1 &Department List",
        "  PrinterSetup1 P&rinter Setup",
        "  N3 -",
        "  Import1 &Import",
        "    Awards1 &Awards List",
        "    EmployeeData1 &Employee Data",
        "  Export1 E&xport",
        "  N1 -",
        "  Delete1 &Delete",
        "  RestoreBackup1 Restore &Backup...",
        "  N4 -",
        "  Exit1 &Exit",
        "Department1 &Update",
        "  Update1 &Departments",
        "  Awards3 &Awards",
        "  Employees1 &Employees",
        "  location1 &Location",
        "  Billing1 &Billing",
        "Awards2 &Help",
        "  About1 &About",
    };
    // Both lists are joined into one string each, so a failure prints the whole tree of both sides
    // rather than only the first differing item.
    EXPECT_EQ(got.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST(MainScreen, WindowAndProgressDisplayAtStart)
{
    TMainScreen w;
    EXPECT_EQ(w.windowTitle(), QString("Orvanta"));
    EXPECT_EQ(w.size(), QSize(696, 480));
    EXPECT_TRUE(w.Label1->isHidden());
    EXPECT_EQ(w.Label1->width(), 273);
    EXPECT_TRUE(w.Animate1->isHidden());
    EXPECT_FALSE(w.Animate1->active());
    EXPECT_FALSE(w.NewDepartmentsAdded);

    // ShowProgress shows the label and starts the animation, SetProgressText changes only the
    // text, and HideProgress both hides the label and stops the animation again.
    w.ShowProgress(QStringLiteral("Records Imported = 1"));
    EXPECT_FALSE(w.Label1->isHidden());
    EXPECT_TRUE(w.Animate1->active());
    w.SetProgressText(QStringLiteral("Records Imported = 2"));
    EXPECT_EQ(w.Label1->text(), QString("Records Imported = 2"));
    w.HideProgress();
    EXPECT_TRUE(w.Label1->isHidden());
    EXPECT_FALSE(w.Animate1->active());
}

TEST(MainScreen, ItemsStayDisabledUntilWired)
{
    TMainScreen w;
    EXPECT_TRUE(w.action("Exit1")->isEnabled());
    // Exit is enabled from the start, while Settings1 stays disabled until wire gives it a
    // handler; one trigger then runs that handler exactly once.
    EXPECT_FALSE(w.action("Settings1")->isEnabled());
    int runs = 0;
    w.wire("Settings1", [&] { ++runs; });
    ASSERT_TRUE(w.action("Settings1")->isEnabled());
    w.action("Settings1")->trigger();
    EXPECT_EQ(runs, 1);
}

TEST(MainScreen, CreatesTheAwardsAliasWhenMissing)
{
    // This works on the real user settings (organization "Orvanta", application "engine").
    // Removing the "Aliases" group first makes TMainScreen find no alias, so it creates "Awards"
    // as "."; the group is removed again at the end so other tests start without it.
    QSettings s(QStringLiteral("Orvanta"), QStringLiteral("engine"));
    s.remove(QStringLiteral("Aliases"));
    s.sync();
    TMainScreen w;
    EXPECT_EQ(AliasRegistry().path(QStringLiteral("Awards")), QString("."));
    AliasRegistry().add(QStringLiteral("Awards"), QStringLiteral("/somewhere"));
    // A second screen finds "Awards" already set to "/somewhere" and leaves it as it is.
    TMainScreen again;  // an existing alias is kept
    EXPECT_EQ(AliasRegistry().path(QStringLiteral("Awards")), QString("/somewhere"));
    s.remove(QStringLiteral("Aliases"));
}

// Started where there is no database, the program asks instead of making an
// empty one without a word.
TEST(StartUp, AFolderWithoutADatabaseIsAskedAbout)
{
    QTemporaryDir dir;
    // An AliasRegistry on an ini file inside the temporary folder keeps this test away from the
    // user's settings.
    AliasRegistry aliases(QDir(dir.path()).filePath("engine.ini"));
    const QString empty = QDir(dir.path()).filePath("empty");
    const QString held = QDir(dir.path()).filePath("held");
    QDir().mkpath(held);
    // Constructing a TDataModule2 on "held" makes a database there; closing it releases the files
    // before the folder is tested.
    TDataModule2(held).MasterDatabase.close();   // a database in "held"

    RecordingMessageService messages;
    int choices = 0;
    // Builds a folder chooser that counts its calls and returns a fixed answer; an empty QString
    // means the chooser was closed without a folder.
    auto choose = [&](QString answer) {
        return [&choices, answer] {
            ++choices;
            return answer;
        };
    };
    // A folder that holds a database opens without a question.
    EXPECT_EQ(databaseFolderToOpen(held, choose({}), aliases), held);
    EXPECT_TRUE(messages.shown.empty());

    // Create Here: the folder (made when missing) is opened.
    messages.answers = {MsgResult::Yes};
    EXPECT_EQ(databaseFolderToOpen(empty, choose({}), aliases), empty);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith("There is no Orvanta database in")) << messages.shown[0].text.toStdString();
    EXPECT_EQ(messages.shown[0].buttonTexts, (QStringList{"Create Here", "Choose Folder...", "Quit"}));
    EXPECT_EQ(messages.shown[0].defaultButton, MsgResult::No);
    EXPECT_TRUE(QFileInfo(empty).isDir());

    // Choose Folder: a folder with a database is opened and the alias names it.
    messages.shown.clear();
    messages.answers = {MsgResult::No};
    EXPECT_EQ(databaseFolderToOpen(QDir(dir.path()).filePath("elsewhere"), choose(held), aliases), held);
    EXPECT_EQ(aliases.path("Awards"), held);

    // A folder chosen but then quit is not remembered.
    messages.shown.clear();
    // The chosen folder "nothing-here" holds no database, so a second box is shown and Cancel
    // (Quit) answers it. The result is empty and the alias still names "held".
    messages.answers = {MsgResult::No, MsgResult::Cancel};
    EXPECT_EQ(databaseFolderToOpen(empty, choose(QDir(dir.path()).filePath("nothing-here")), aliases), QString());
    EXPECT_EQ(aliases.path("Awards"), held);

    // A chooser closed without a folder asks again; Quit gives nothing to open.
    messages.shown.clear();
    // The chooser returns nothing, so the box is shown again and answered with Quit: one choice
    // and two boxes in all.
    messages.answers = {MsgResult::No, MsgResult::Cancel};
    choices = 0;
    EXPECT_EQ(databaseFolderToOpen(empty, choose({}), aliases), QString());
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(messages.shown.size(), 2u);
}

// File, Restore Backup: the way back from a delete, asked first.
TEST(RestoreForm, PutsBackTheDataADeleteRemoved)
{
    QTemporaryDir dir;
    // Builds all program windows with their data module over the temporary folder, so every table
    // starts empty.
    auto w = createProgramWindows(dir.path());
    TDataModule2& dm = *w->DataModule2;
    dm.MasterDatabase.execute(R"(Insert into "Employee.db" (EmployeeID, AnvDate) values ("1", "03/15/1979"))");
    dm.MasterDatabase.execute(R"(Insert into "EmpAward.db" (EmployeeID) values ("1"))");
    EXPECT_TRUE(w->MainScreen->action("RestoreBackup1")->isEnabled());

    RecordingMessageService messages;
    DeleteRequest all;
    all.awardYearText = "1999";
    all.deleteAllData = true;
    // Deleting all data empties Employee.db and leaves a backup that the restore form lists as
    // "Delete of an award period".
    runDelete(all, dm, nullptr);
    dm.EmployeeTable.refresh();
    ASSERT_EQ(dm.EmployeeTable.recordCount(), 0);

    TRestoreForm& form = *w->RestoreForm;
    form.show();
    ASSERT_EQ(form.BackupList->topLevelItemCount(), 1);
    EXPECT_EQ(form.BackupList->topLevelItem(0)->text(1), QString("Delete of an award period"));
    EXPECT_TRUE(form.RestoreB->isEnabled());

    // No to the confirmation leaves the data as it is and keeps the form open; Yes restores the
    // data, closes the form and reports on the status line.
    messages.answers = {MsgResult::No};
    form.RestoreB->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].defaultButton, MsgResult::No);
    EXPECT_EQ(dm.EmployeeTable.recordCount(), 0);
    EXPECT_TRUE(form.isVisible());

    messages.answers = {MsgResult::Yes};
    form.RestoreB->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(dm.EmployeeTable.recordCount(), 1);
    EXPECT_TRUE(lastStatus().startsWith("Restored the data of")) << lastStatus().toStdString();

    // The restore is listed in turn, newest first.
    form.show();
    // A restore makes a backup of its own, listed above the older delete.
    ASSERT_EQ(form.BackupList->topLevelItemCount(), 2);
    EXPECT_EQ(form.BackupList->topLevelItem(0)->text(1), QString("Restore of a backup"));
    form.hide();
}

// The main window shows the year at a glance, read anew when it becomes active.
TEST(MainScreen, YearAtAGlanceFillsTheWindowAndListsTheEmployeesBehindACount)
{
    QTemporaryDir dir;
    auto w = createProgramWindows(dir.path());
    TDataModule2& dm = *w->DataModule2;
    TGlancePanel* glance = w->MainScreen->Glance;
    ASSERT_NE(glance, nullptr);
    for (const char* s : {R"(Insert into "Location.db" (LocationType, Description) values ("A", "Campus"))",
                          R"(Insert into "Depart.db" (LocationCode, LocationType, Description) values ("D1", "A", "Accounting"))",
                          R"(Insert into "Employee.db" (EmployeeID, Name, AnvDate, LocationCode) values ("1", "Ann", "03/15/2001", "D1"))",
                          R"(Insert into "Employee.db" (EmployeeID, Name, AnvDate, LocationCode) values ("2", "Bob", "03/15/2001", "D1"))",
                          R"(Insert into "EmpAward.db" (EmployeeID, AwardCode, AwardSent) values ("1", "PIN", "yes"))"})
        dm.MasterDatabase.execute(QString::fromLatin1(s));
    // Both employees' anniversary dates fall in 2001, so in 2026 they are at 25 years, column 4 of
    // the milestones 5 to 25. Ann's award is sent and Bob has no award row, so the cell reads "2"
    // and "1 open".
    glance->setAwardYear(2026);
    w->MainScreen->FormActivate();
    ASSERT_EQ(glance->Table->rowCount(), 1);
    // The row header is the location's description followed by its type in parentheses.
    EXPECT_EQ(glance->Table->verticalHeaderItem(0)->text(), QString("Campus (A)"));
    const int twentyFive = 4;   // 5, 10, 15, 20, 25
    EXPECT_EQ(glance->Table->item(0, twentyFive)->text(), QString("2\n1 open"));
    EXPECT_EQ(glance->Table->item(0, 0)->text(), QString("–"));
    ASSERT_EQ(glance->Table->columnCount(), 9);   // eight milestones and the total
    EXPECT_EQ(glance->Table->horizontalHeaderItem(8)->text(), QString("Total"));
    EXPECT_EQ(glance->Table->item(0, 8)->text(), QString("2\n1 open"));
    // A cell that holds a count is drawn in a different colour from an empty cell such as the
    // 5-year one.
    EXPECT_NE(glance->Table->item(0, twentyFive)->background().color(), glance->Table->item(0, 0)->background().color());
    EXPECT_TRUE(glance->Caption->text().startsWith("1 awards of 2026 still to send")) << glance->Caption->text().toStdString();

    // After the award is sent, the window shows it the next time it becomes active.
    dm.MasterDatabase.execute(R"(Update "EmpAward.db" Set AwardSent = "yes")");
    dm.MasterDatabase.execute(R"(Insert into "EmpAward.db" (EmployeeID, AwardSent) values ("2", "yes"))");
    // FormActivate reads the data anew: with Bob's award row now sent as well, the cell reads "all
    // sent".
    w->MainScreen->FormActivate();
    EXPECT_EQ(glance->Table->item(0, twentyFive)->text(), QString("2\nall sent"));

    // The employees behind a count, and the way to the employee form.
    QString opened;
    // Lists the employees of year 2026 at location type "A" at 25 years. The callback gets the
    // EmployeeID of the selected row, and Open stays disabled until a row is selected; row 1 is
    // Bob, so "2" is passed.
    TGlanceEmployees list("Campus, 25 years", glanceEmployees(dm, 2026, "A", 25),
                          [&](const QString& id) { opened = id; });
    ASSERT_EQ(list.List->rowCount(), 2);
    EXPECT_EQ(list.List->item(1, 1)->text(), QString("Bob"));
    EXPECT_FALSE(list.OpenB->isEnabled());
    list.List->selectRow(1);
    ASSERT_TRUE(list.OpenB->isEnabled());
    list.OpenB->click();
    EXPECT_EQ(opened, QString("2"));
}

TEST(GeneralErrorHandler, ShowsTheErrorTextAndStopsTheRequest)
{
    RecordingMessageService boxes;
    bool after = false;
    // guarded shows the Error's text in an error box titled "Orvanta" and returns false. `after`
    // stays false, showing that the throw ended the body. A body that returns normally gives true
    // and no box.
    EXPECT_FALSE(guarded(nullptr, [&] {
        throw Error("'x' is not a valid integer value");
        after = true;
    }));
    EXPECT_FALSE(after);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QString("'x' is not a valid integer value"));
    EXPECT_EQ(boxes.shown[0].title, QString("Orvanta"));
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Error);
    EXPECT_TRUE(guarded(nullptr, [] {}));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST(StartUp, WindowsInOrderAndActivationLoadsDefaults)
{
    QTemporaryDir dir;
    auto w = createProgramWindows(dir.path());
    // The main screen is created first, then the data module, then the about box.
    EXPECT_EQ(w->creationOrder.mid(0, 3), (QStringList{"TMainScreen", "TDataModule2", "TAboutBox"}));
    EXPECT_EQ(w->DataModule2->MasterDatabase.directory(), QDir(dir.path()).absolutePath());
    EXPECT_TRUE(w->MainScreen->action("About1")->isEnabled());

    // The settings row's WorkLocCodeID 3 is only taken into DefaultWorkLocCodeID on FormActivate;
    // until then it stays -1.
    w->DataModule2->MasterDatabase.execute(R"(Insert into "settings.db" (WorkLocCodeID) values (3))");
    EXPECT_EQ(w->DataModule2->DefaultWorkLocCodeID, -1);
    w->MainScreen->FormActivate();
    EXPECT_EQ(w->DataModule2->DefaultWorkLocCodeID, 3);
}

TEST(MainScreen, EmployeeImportWarnsOfNewDepartmentsAndShowsErrors)
{
    // The fixture supplies a data module and the employee and award file paths; setDataModule
    // attaches the screen to them.
    orvanta::test::ImportFixture fx;
    TMainScreen w;
    w.setDataModule(fx.dm.get());
    RecordingMessageService boxes;
    bool progressShownDuringRun = false;
    // Records whether the progress label was visible at the moment a box appeared.
    boxes.onShow = [&](const MessageRequest&) { progressShownDuringRun = !w.Label1->isHidden(); };
    QStringList previews;
    // Returning true from confirmImport lets the import go on after its preview.
    w.confirmImport = [&](const ImportPreview& p) {
        previews << p.summary();
        return true;
    };

    // Department "NEW" is not in Depart.db, so the import adds it, warns with "New Departments
    // Added" and sets NewDepartmentsAdded.
    fx.write(fx.employeeFile, {fx.line("E1", "A", "01/01/1990", "NEW")});
    w.action("EmployeeData1")->trigger();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].startsWith("1 record in")) << previews[0].toStdString();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QString("New Departments Added"));
    EXPECT_EQ(boxes.shown[0].title, QString("Warning"));
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(progressShownDuringRun);  // the display is hidden before the warning
    EXPECT_TRUE(w.NewDepartmentsAdded);
    EXPECT_EQ(w.Label1->text(), QString("Records Imported = 1"));

    // E1 is already stored and adds no department, so no box is shown and the flag is reset to
    // false.
    w.action("EmployeeData1")->trigger();  // nothing new: no box
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(w.NewDepartmentsAdded);

    fx.write(fx.employeeFile, {fx.line("E2", "B", "31/12/1990", "NEW")});
    w.action("EmployeeData1")->trigger();
    ASSERT_EQ(boxes.shown.size(), 2u);
    // The error names the line, and says what was stored and where the way back is.
    EXPECT_TRUE(boxes.shown[1].text.startsWith(
        QStringLiteral("Line 1 of %1, employee ID \"E2\": '31/12/1990' is not a valid date\n\n"
                       "The import stopped there: the 0 records before it were stored, the records after it were not "
                       "read. The data as it was before the import is in the backup awards-")
            .arg(fx.employeeFile)))
        << boxes.shown[1].text.toStdString();
    EXPECT_EQ(boxes.shown[1].title, QString("Orvanta"));
    EXPECT_TRUE(w.Label1->isHidden());
    EXPECT_FALSE(w.Animate1->active());

    // A tab-separated award code and name stores one award without any box.
    fx.write(fx.awardFile, {"P5\tPin"});
    w.action("Awards1")->trigger();
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(fx.count("award.db"), 1);

    // A file that is not there is named, for either import, and nothing changes.
    QFile::remove(fx.employeeFile);
    QFile::remove(fx.awardFile);
    w.action("EmployeeData1")->trigger();
    w.action("Awards1")->trigger();
    ASSERT_EQ(boxes.shown.size(), 4u);
    EXPECT_EQ(boxes.shown[2].text, QStringLiteral("File not found: %1").arg(fx.employeeFile));
    EXPECT_EQ(boxes.shown[3].text, QStringLiteral("File not found: %1").arg(fx.awardFile));
    EXPECT_TRUE(w.Label1->isHidden());
    EXPECT_EQ(fx.count("award.db"), 1);
}

// Before the employee import writes anything, it shows what it would do;
// Cancel leaves the database as it was.
TEST(MainScreen, EmployeeImportShowsItsPreviewFirstAndCancelWritesNothing)
{
    orvanta::test::ImportFixture fx;
    TMainScreen w;
    w.setDataModule(fx.dm.get());
    RecordingMessageService boxes;
    // Of the two lines, only the second has a bad date, so the preview counts 1 added and 1
    // rejected. Returning false cancels the import: no employees, no boxes and no progress
    // display.
    fx.write(fx.employeeFile, {fx.line("E1", "A", "01/01/1990", "D1"), fx.line("E2", "B", "31/12/1990", "D1")});
    int asked = 0;
    w.confirmImport = [&](const ImportPreview& p) {
        ++asked;
        EXPECT_EQ(p.added, 1);
        EXPECT_EQ(p.rejected, 1);
        return false;
    };
    w.action("EmployeeData1")->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fx.count("Employee.db"), 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(w.Label1->isHidden());

    // The preview form: the counts, the rejected line first, and a layout
    // that looks wrong keeps Enter away from Import.
    const ImportPreview p = EmployeeImport(*fx.dm).preview();
    TImportPreviewForm form(p);
    EXPECT_EQ(form.Summary->text(), p.summary());
    // The form opens on the Rejected tab, whose first column holds the line number of the rejected
    // record, 2. With half of the records rejected, the warning shows and Cancel is the default
    // button.
    EXPECT_EQ(form.Tabs->currentWidget(), form.Rejected);
    ASSERT_EQ(form.Rejected->rowCount(), 1);
    EXPECT_EQ(form.Rejected->item(0, 0)->text(), QString("2"));
    EXPECT_FALSE(form.Warning->isHidden());
    EXPECT_TRUE(form.CancelB->isDefault());
    EXPECT_TRUE(TImportPreviewForm::warningFor(p).startsWith("1 of 2 records are rejected"));
    // One rejected line among many: the import would stop there.
    ImportPreview few;
    few.records = 40;
    few.added = 39;
    few.rejected = 1;
    few.firstRejected.push_back({17, "E17", "'31/12/1990' is not a valid date"});
    EXPECT_EQ(TImportPreviewForm::warningFor(few),
              QString("The import stops at the first rejected line, line 17: the records before it are stored, "
                      "those after it are not. Correct the file first."));
    few.rejected = 0;
    few.firstRejected.clear();
    EXPECT_TRUE(TImportPreviewForm::warningFor(few).isEmpty());
}

// The share of pixels whose colour differs by more than a little between two
// pictures of one size (drawing may differ by a shade between Qt versions);
// 1 when the sizes differ.
double differingPixels(const QImage& a, const QImage& b)
{
    // Different sizes count as fully different, the largest share there is.
    if (a.size() != b.size())
        return 1;
    // Both pictures are converted to ARGB32 first, so that pixel() compares values in one layout
    // whatever the files' own formats.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            // A pixel counts once if any of its four channels differs by more than 24 of 255.
            if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24
                || std::abs(qBlue(p) - qBlue(q)) > 24 || std::abs(qAlpha(p) - qAlpha(q)) > 24)
                ++differing;
        }
    // For example, at 64 by 64 pixels (4096), 41 differing pixels give about 0.01001, which the
    // icon-file test rejects, while 40 give 0.00977, which it accepts.
    return double(differing) / (x.width() * x.height());
}

bool showsMedal(const QIcon& icon, int size)
{
    // Both pictures are drawn by this program, so they are compared for exact equality, with no
    // tolerance.
    return icon.pixmap(QSize(size, size)).toImage() == medalPicture(size).toImage();
}

TEST(ProgramIcon, TheMainWindowAndTheAboutBoxShowTheMedalAtEverySize)
{
    // The sizes run from 16 to 256; each one must be an available size of the program icon and
    // must draw the medal.
    const QList<int>& sizes = programIconSizes();
    ASSERT_EQ(sizes.front(), 16);
    ASSERT_EQ(sizes.back(), 256);
    for (const int size : sizes) {
        EXPECT_TRUE(programIcon().availableSizes().contains(QSize(size, size))) << size;
        EXPECT_TRUE(showsMedal(programIcon(), size)) << size;
    }
    TMainScreen w;
    EXPECT_TRUE(showsMedal(w.windowIcon(), 16));
    EXPECT_TRUE(showsMedal(w.windowIcon(), 256));

    // Shown on its own too, not only through its parent's icon.
    TAboutBox box;
    EXPECT_TRUE(showsMedal(box.windowIcon(), 32));
    const auto* picture = box.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixmap().toImage(), medalPicture(113).toImage());
}

// share/icons holds the files the install puts into the desktop's icon
// theme; scripts/icons writes them anew from the picture.
TEST(ProgramIcon, TheInstalledIconFilesAreThePictureTheProgramDraws)
{
    // The number of orvanta-*.png files must equal the number of sizes, so a file of another size
    // left behind also fails.
    const QDir folder(QStringLiteral(ORVANTA_ICON_DIR));
    EXPECT_EQ(folder.entryList({QStringLiteral("orvanta-*.png")}, QDir::Files).size(), programIconSizes().size());
    for (const int size : programIconSizes()) {
        const QImage file(folder.filePath(QStringLiteral("orvanta-%1.png").arg(size)));
        ASSERT_FALSE(file.isNull()) << "orvanta-" << size << ".png is missing; run scripts/icons";
        EXPECT_LT(differingPixels(file, medalPicture(size).toImage()), 0.01)
            << "orvanta-" << size << ".png is not the medal the program draws; run scripts/icons";
    }
    // The comparison tells pictures apart.
    EXPECT_GT(differingPixels(medalPicture(64).toImage(), bannerPicture(64, 64).toImage()), 0.1);
}

TEST(AboutBox, NamesProductAndVersion)
{
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), QString("Orvanta"));
    EXPECT_EQ(box.ProductName->text(), QString("Orvanta"));
    EXPECT_EQ(box.ProductName->font().family(), QString("Times New Roman"));
    EXPECT_TRUE(box.ProductName->font().bold());
    EXPECT_EQ(box.ProductName->font().pointSize(), 18);
    EXPECT_EQ(box.Version->text(), QString("Version 2.1"));
    EXPECT_EQ(box.size(), QSize(432, 317));
}

}  // namespace
