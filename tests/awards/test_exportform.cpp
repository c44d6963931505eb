/*
 * Drives the export dialog the way a user would. The fixture seeds location type "A" (Alpha), one
 * billing row and one department with a single employee, then builds a TExportForm on that
 * database with its file field pointed at a temporary "out.prn". open() imitates showing and
 * activating the window. choose() picks a location type in the period controls' lookup box and
 * emits activated, as a click would. Messages go to a recording service so tests can read what the
 * user would have seen; other tests check the static defaults for the first file name and the save
 * dialog, and that start-up creates the form.
 */
#include "app/mainscreen.h"
#include "widgets/messages.h"
#include "widgets/statusline.h"
#include "app/startup.h"
#include "awards/exportform.h"
#include "awards/periodcontrols.h"
#include "awardsdb.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QDate>
#include <QFileDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// Sends the show and window-activate events directly, so the form's activation handling runs
// without an event loop or a visible window.
void open(QWidget& w)
{
    QShowEvent shown;
    QCoreApplication::sendEvent(&w, &shown);
    QEvent active(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&w, &active);
}

class ExportFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.locationType("A", "Alpha");
        db.sql(R"(Insert into "billing.db" (WorkLocCode, WorkLocCompany) values ("BILL", "Billing"))");
        db.sql(R"(Insert into "Depart.db" (LocationCode, Description, LocationType, BillingLocCodeID, WorkLocCodeID)
                  values ("D1", "Accounting", "A", 1, 1))");
        db.employee("E1", QDate(1979, 3, 5), "D1");
        form.ExportFile->setText(db.tmp.file("out.prn"));
    }

    // Setting the index alone does not emit activated, so the signal is raised by hand. The ASSERT
    // ends the test if the description is not listed.
    void choose(const QString& description)
    {
        LookupComboBox* box = form.Period->DBLookupComboBox1;
        const int i = box->findText(description);
        ASSERT_GE(i, 0);
        box->setCurrentIndex(i);
        emit box->activated(i);
    }

    AwardsDb db;
    RecordingMessageService messages;
    // Members are built in declaration order, so the form is created after the database it is
    // given.
    TExportForm form{*db.dm};
};

TEST_F(ExportFormTest, ControlsAsTheUserFindsThem)
{
    // A second form is built because the fixture has already changed the file field of its own
    // form.
    TExportForm fresh(*db.dm);
    EXPECT_EQ(fresh.windowTitle(), QString("Export Form"));
    EXPECT_EQ(fresh.GroupBox1->title(), QString("Export Options"));
    EXPECT_EQ(fresh.Period->Label3->text(), QString("Location Type To Export"));
    // The export's period controls have no sort choice.
    EXPECT_EQ(fresh.Period->SortBy, nullptr);
    EXPECT_EQ(fresh.Label4->text(), QString("Export To File:"));
    EXPECT_EQ(fresh.ExportFile->text(), TExportForm::initialFileName());
    EXPECT_TRUE(fresh.ExportFile->text().endsWith("/awards.xls"));
    EXPECT_EQ(fresh.AppendFile->text(), QString("Append to File"));
    EXPECT_FALSE(fresh.AppendFile->isChecked());
    EXPECT_EQ(fresh.ExportBtn->text(), QString("&Export"));
    EXPECT_TRUE(fresh.Label5->isHidden());
    // Before any activation, the year shows 1999.
    EXPECT_EQ(fresh.Period->SpinEdit1->text(), QString("1999"));
}

// The first file name used to lie in ~/Documents whether or not that folder
// existed, so the first export failed with "Invalid filename".
TEST(ExportDefaults, FirstFileNameLiesInAFolderThatExists)
{
    // HOME and XDG_CONFIG_HOME point into a temporary folder, so the result depends only on
    // whether Documents exists there. Failed EXPECTs do not return, so the old values are always
    // restored below.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(".config").toLocal8Bit());
    // Without a Documents folder, the name lies directly in the home folder.
    EXPECT_EQ(TExportForm::initialFileName(), QDir(home.path()).filePath("awards.xls"));
    QDir(home.path()).mkdir("Documents");
    EXPECT_EQ(TExportForm::initialFileName(), QDir(home.path()).filePath("Documents/awards.xls"));
    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(ExportDefaults, SaveDialogOffersEveryLayoutAndAsksOnlyBeforeReplacing)
{
    QTemporaryDir dir;
    // Each case holds the current file, the append flag, and the filter and default suffix the
    // dialog should select; ".dat" matches no layout and falls back to the first filter.
    const struct {
        const char* file;
        bool append;
        const char* filter;
        const char* suffix;
    } cases[] = {
        {"out.xls", false, "Workbook (*.xls)", "xls"},
        {"out.prn", true, "Tab-delimited (*.prn)", "prn"},
        {"out.txt", false, "Text File (*.txt)", "txt"},
        {"out.dat", true, "Text File (*.txt)", "txt"},
    };
    for (const auto& c : cases) {
        QFileDialog dialog;
        // A non-native dialog keeps the filters and options readable in the test.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        TExportForm::configureSaveDialog(dialog, QDir(dir.path()).filePath(c.file), c.append);
        EXPECT_EQ(dialog.nameFilters(), (QStringList{"Text File (*.txt)", "Workbook (*.xls)", "Tab-delimited (*.prn)",
                                                     "Fixed-width text (*.txt)"}));
        EXPECT_EQ(dialog.selectedNameFilter(), QString(c.filter)) << c.file;
        EXPECT_EQ(dialog.defaultSuffix(), QString(c.suffix)) << c.file;
        // Overwrite confirmation is skipped only when appending, since the file is then expected
        // to exist.
        EXPECT_EQ(dialog.testOption(QFileDialog::DontConfirmOverwrite), c.append) << c.file;
        EXPECT_EQ(QDir(dialog.directory()).absolutePath(), QDir(dir.path()).absolutePath());
        // Choosing another layout's filter makes its extension the default.
        emit dialog.filterSelected("Workbook (*.xls)");
        EXPECT_EQ(dialog.defaultSuffix(), QString("xls"));
    }
}

TEST_F(ExportFormTest, ActivationRaisesAnEarlierYearOnly)
{
    const QString thisYear = QString::number(QDate::currentDate().year());
    // The location table is left filtered before opening, and activation clears the filter.
    db.dm->setLocationFilter("none");
    db.dm->LocationTable.setFiltered(true);
    open(form);
    EXPECT_FALSE(db.dm->LocationTable.filtered());
    // A year before the current one is raised to the current year.
    EXPECT_EQ(form.Period->SpinEdit1->text(), thisYear);
    // A later year stays as typed on the next activation.
    form.Period->SpinEdit1->setText("2099");
    open(form);
    EXPECT_EQ(form.Period->SpinEdit1->text(), QString("2099"));
}

TEST_F(ExportFormTest, FileButtonOffersTheNameAndKeepsItOnCancel)
{
    QString offered;
    QString answer = db.tmp.file("chosen.xls");
    // The lambda replaces the real save dialog: it records the name offered and returns answer.
    form.SaveDialog1 = [&](QWidget*, const QString& initial, bool) {
        offered = initial;
        return answer;
    };
    form.FileBtn->click();
    // The dialog is offered the name currently in the file field.
    EXPECT_EQ(offered, db.tmp.file("out.prn"));
    EXPECT_EQ(form.ExportFile->text(), db.tmp.file("chosen.xls"));
    answer.clear();  // cancelled
    form.FileBtn->click();
    // An empty answer leaves the previous name in place.
    EXPECT_EQ(form.ExportFile->text(), db.tmp.file("chosen.xls"));
}

TEST_F(ExportFormTest, NoLocationTypeStopsBeforeAnything)
{
    form.show();
    // No location type has been chosen, so the click shows one Error-titled message, leaves the
    // form open and writes no file.
    form.ExportBtn->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString("Location Type To Export Not Selected"));
    EXPECT_EQ(messages.shown[0].title, QString("Error"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(QFile::exists(db.tmp.file("out.prn")));
}

TEST_F(ExportFormTest, ExportsAndClosesOrStaysOpenWithTheError)
{
    form.show();
    choose("Alpha");
    form.Period->SpinEdit1->setText("1999");
    form.ExportBtn->click();
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
    // A successful export closes the form as Accepted and reports the record count, path and
    // layout on the status line.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.Label5->isHidden());
    EXPECT_EQ(lastStatus(), "1 record written to " + db.tmp.file("out.prn") + " (tab-delimited)");
    QFile out(db.tmp.file("out.prn"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The single record has 42 fields, so 41 tabs.
    EXPECT_EQ(out.readAll().count('\t'), 41);

    // Reopened, the form is asked to append to a missing file. The error is shown under the title
    // "Orvanta", and the form stays open.
    form.show();
    form.ExportFile->setText(db.tmp.file("missing.prn"));
    form.AppendFile->setChecked(true);
    form.ExportBtn->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "File not found: " + db.tmp.file("missing.prn"));
    EXPECT_EQ(messages.shown[0].title, QString("Orvanta"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.Label5->isHidden());
}

TEST(ExportMenu, StartUpWiresTheExportDialog)
{
    QTemporaryDir dir;
    // Builds every program window on a temporary data folder.
    auto w = createProgramWindows(dir.path());
    EXPECT_TRUE(w->MainScreen->action("Export1")->isEnabled());
    ASSERT_NE(w->ExportForm, nullptr);
    const QStringList order = w->creationOrder;
    // creationOrder records the window classes as they are made; the mail form must come before
    // the export form.
    EXPECT_LT(order.indexOf("TMailForm"), order.indexOf("TExportForm"));
}

}  // namespace
