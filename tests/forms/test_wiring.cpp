// The forms in the running program: created once at start-up in their
// places, opened from the Update and File menus, and a settings change in
// force for the next request without a restart.

#include "formtest.h"

#include "app/mainscreen.h"
#include "app/startup.h"
#include "forms/dbcontrols.h"
#include "forms/settingsform.h"
#include "widgets/messages.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(FormsWiring, MenuItemsOpenTheFormsCreatedAtStart)
{
    QTemporaryDir dir;
    auto w = createProgramWindows(dir.path());
    const QStringList order = w->creationOrder;
    auto at = [&](const char* name) { return order.indexOf(QString::fromLatin1(name)); };
    EXPECT_EQ(at("TAboutBox") + 1, at("TAvailAwards"));
    EXPECT_EQ(at("TAvailAwards") + 1, at("TLocation"));
    EXPECT_EQ(at("TLocation") + 1, at("TDepartments"));
    EXPECT_EQ(at("TDepartments") + 1, at("TSettings"));
    EXPECT_EQ(at("TSettings") + 1, at("TEmployeeForm"));
    EXPECT_EQ(at("TEmployeeForm") + 1, at("TAwardReport"));
    // The billing form is the last of the program's own windows; the restore
    // dialog, which came later, follows it.
    EXPECT_EQ(order.last(), QString("TRestoreForm"));
    EXPECT_EQ(at("TBillingForm") + 1, at("TRestoreForm"));

    const std::pair<const char*, const char*> items[] = {
        {"Settings1", "Settings"}, {"Update1", "Departments"}, {"Awards3", "AvailAwards"},
        {"Employees1", "EmployeeForm"}, {"location1", "Location"}, {"Billing1", "BillingForm"}};
    for (const auto& [item, form] : items) {
        QAction* a = w->MainScreen->action(item);
        ASSERT_NE(a, nullptr) << item;
        ASSERT_TRUE(a->isEnabled()) << item;
        QString shown;
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = modal->objectName();
                modal->close();
            }
        });
        a->trigger();
        EXPECT_EQ(shown, QString(form)) << item;
    }
}

TEST(FormsWiring, SettingsChangeIsInForceForTheNextImportMergeAndDefaults)
{
    RecordingMessageService messages;
    QTemporaryDir dir;
    const QString oldFile = dir.filePath("old-awards.txt");
    const QString newFile = dir.filePath("new-awards.txt");
    writeFile(oldFile, "OLD\tFrom the old file\r\n");
    writeFile(newFile, "NEW\tFrom the new file\r\n");
    auto w = createProgramWindows(dir.path());
    TDataModule2& dm = *w->DataModule2;
    dm.MasterDatabase.execute(QStringLiteral("Insert into \"settings.db\" (AwardFileName, AwardsLines, AwardCodeS, "
                                             "AwardCodeL, AwardDescS, AwardDescL) values (\"%1\", 0, 1, 0, 2, 0)")
                                  .arg(oldFile));
    auto awards = [&] {
        Query q(dm.MasterDatabase);
        q.add(QStringLiteral("Select AwardCode from \"award.db\""));
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.text(0);
        return out;
    };
    TSettings& form = *w->Settings;

    // A file name typed and cancelled is not what the next import reads.
    open(form);
    form.PageControl1->setCurrentIndex(2);
    typeInto(form.edit("AwardFileName"), newFile);
    click(form.CancelButton);
    w->MainScreen->FormActivate();
    w->MainScreen->Awards1Click();
    EXPECT_EQ(awards(), QStringList{"OLD"});

    // Confirmed with OK, it is, at once; so are the mail merge file and the
    // export's codes once the main window is active again.
    open(form);
    typeInto(form.edit("AwardFileName"), newFile);
    form.PageControl1->setCurrentIndex(3);
    typeInto(form.edit("MailExport"), dir.filePath("merge.csv"));
    typeInto(form.edit("CustomerCode"), "CUST42");
    click(form.OKButton);
    ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
    w->MainScreen->FormActivate();
    w->MainScreen->Awards1Click();
    EXPECT_EQ(awards(), QStringList{"NEW"});
    EXPECT_EQ(dm.SettingsTable.text(u"MailExport"), dir.filePath("merge.csv"));
    EXPECT_EQ(dm.DefaultCustomerCode, QString("CUST42"));
}

}  // namespace
