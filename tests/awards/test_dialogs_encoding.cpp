// The UTF-8 box of the mail-merge and export dialogs: set from the settings
// each time the dialog opens, used by the request, and the warning about
// characters Windows-1252 lacks shown when the request ends.

#include "awards/exportform.h"
#include "awards/mailform.h"
#include "awards/periodcontrols.h"
#include "awardsdb.h"
#include "widgets/lookupcombo.h"
#include "widgets/messages.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// Shown and activated, as a dialog the user opens.
void open(QWidget& w)
{
    // Show then activate, so the dialog fills its year and its UTF-8 box from the settings as it
    // does on an opening.
    QShowEvent shown;
    QCoreApplication::sendEvent(&w, &shown);
    QEvent active(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&w, &active);
}

void choose(LookupComboBox* box, const QString& description)
{
    const int i = box->findText(description);
    ASSERT_GE(i, 0);
    box->setCurrentIndex(i);
    // Emitted by hand, because setCurrentIndex does not emit activated.
    emit box->activated(i);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives a marker instead of an empty array, so the contains()
    // checks fail.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Given as UTF-8 bytes, so the name does not depend on the source file's encoding. Part of it has
// no single-byte form and comes out as ? in files that are not UTF-8.
const QString kName = QString::fromUtf8("\xc5\xa0ibenik \xe6\x9d\xb1");

class EncodingDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.locationType("A", "Alpha");
        // The department below sets BillingLocCodeID to 1, which matches this first billing row.
        db.sql(R"(Insert into "billing.db" (WorkLocCode) values ("BILL"))");
        db.sql(R"(Insert into "Depart.db" (LocationCode, Description, LocationType, BillingLocCodeID, WorkLocCodeID)
                  values ("D1", "Accounting", "A", 1, 1))");
        // The name field holds kName, the text that the warning and the encoding checks look for.
        db.employee({"1001", kName, QDate(1979, 3, 15), "D1", "", "", "", "", ""});
        db.sql(QStringLiteral("Insert into \"settings.db\" (MailExport) values (%1)").arg(quotedText(db.tmp.file("m.csv"))));
    }

    void chooseUtf8InSettings(bool on)
    {
        // Updates the single settings row that SetUp inserted.
        db.sql(QStringLiteral("Update \"settings.db\" set Utf8Export = %1").arg(on ? 1 : 0));
    }

    AwardsDb db;
    RecordingMessageService messages;
};

TEST_F(EncodingDialogTest, MailFormBoxFollowsTheSettingsAndChoosesTheCharacterSet)
{
    TMailForm form(*db.dm);
    open(form);
    // The settings do not choose UTF-8 yet, so the box opens unticked.
    EXPECT_FALSE(form.Utf8Box->isChecked());
    choose(form.Period->DBLookupComboBox1, "Alpha");
    form.Period->SpinEdit1->setText("1999");
    form.ExportB->click();
    // The warning does not stop the export: the dialog is still accepted, and the message names
    // the employee and the field.
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, QString("Warning"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(messages.shown[0].text.contains("employee 1001 (Name)")) << messages.shown[0].text.toStdString();
    EXPECT_TRUE(readAll(db.tmp.file("m.csv")).contains("\"\x8Aibenik ?\""));

    chooseUtf8InSettings(true);
    messages.shown.clear();
    open(form);
    // Reopening reads the changed setting and ticks the box; the file then holds kName as UTF-8
    // and no warning comes.
    EXPECT_TRUE(form.Utf8Box->isChecked());
    form.Period->SpinEdit1->setText("1999");
    form.ExportB->click();
    EXPECT_EQ(messages.shown.size(), 0u);
    EXPECT_TRUE(readAll(db.tmp.file("m.csv")).contains("\"" + kName.toUtf8() + "\""));

    // The box decides for this request; the settings only set it on opening.
    open(form);
    // The box is unticked after opening, so this request writes single-byte again despite the
    // setting.
    form.Utf8Box->setChecked(false);
    form.Period->SpinEdit1->setText("1999");
    form.ExportB->click();
    EXPECT_TRUE(readAll(db.tmp.file("m.csv")).contains("\"\x8Aibenik ?\""));
}

TEST_F(EncodingDialogTest, ExportFormBoxIsForTabDelimitedFiles)
{
    TExportForm form(*db.dm);
    chooseUtf8InSettings(true);
    open(form);
    EXPECT_TRUE(form.Utf8Box->isChecked());
    form.ExportFile->setText(db.tmp.file("out.txt"));
    // The box is disabled for a .txt target and enabled for a .PRN target.
    EXPECT_FALSE(form.Utf8Box->isEnabled());
    form.ExportFile->setText(db.tmp.file("out.PRN"));
    EXPECT_TRUE(form.Utf8Box->isEnabled());

    choose(form.Period->DBLookupComboBox1, "Alpha");
    form.Period->SpinEdit1->setText("1999");
    form.ExportBtn->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(messages.shown.size(), 0u);
    EXPECT_TRUE(readAll(db.tmp.file("out.PRN")).contains("\t" + kName.toUtf8() + "\t"));

    // A fixed-width file stays single-byte, with the warning.
    open(form);
    // Reopening ticks the box from the settings, but the .txt file is still written single-byte
    // and the warning comes.
    form.ExportFile->setText(db.tmp.file("out.txt"));
    form.Period->SpinEdit1->setText("1999");
    form.ExportBtn->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, QString("Warning"));
    EXPECT_TRUE(readAll(db.tmp.file("out.txt")).contains("\x8Aibenik ?"));
}

}  // namespace
