/*
 * Builds the Export Form dialog and runs an export from it. The constructor lays out the period
 * controls, the file name box with its browse button, the append and UTF-8 boxes, a hidden
 * progress label and the buttons. Editing the file name keeps the UTF-8 box enabled only for a
 * tab-delimited name. FormActivate resets the period controls and the UTF-8 box each time the
 * dialog becomes active. FileBtnClick fills the name through the replaceable SaveDialog1.
 * ExportBtnClick gathers the choices into an ExportRequest, passes it to runExport with the
 * long-lived Workbook, reports the result and closes the dialog.
 */
#include "awards/exportform.h"

#include "widgets/labelprogress.h"
#include "widgets/messages.h"
#include "widgets/statusline.h"
#include "awards/periodcontrols.h"
#include "data/datamodule.h"
#include "common/progress.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvanta {

namespace {

// The default SaveDialog1: a modal save dialog set up by configureSaveDialog. It returns the first
// selected path, or an empty text when the dialog is cancelled or returns no file.
QString defaultSaveDialog(QWidget* parent, const QString& initial, bool append)
{
    QFileDialog dialog(parent);
    TExportForm::configureSaveDialog(dialog, initial, append);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

}  // namespace

void TExportForm::configureSaveDialog(QFileDialog& dialog, const QString& initial, bool append)
{
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setWindowTitle(QStringLiteral("Export To File"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The layout follows the extension, so each layout has its filter; the
    // first is the plain text filter of old.
    const QStringList filters = {QStringLiteral("Text File (*.txt)"), QStringLiteral("Workbook (*.xls)"),
                                 QStringLiteral("Tab-delimited (*.prn)"), QStringLiteral("Fixed-width text (*.txt)")};
    dialog.setNameFilters(filters);
    // The starting filter and default suffix follow the initial name's suffix, compared in lower
    // case. For example, "awards.XLS" starts on the Workbook filter with suffix xls, "out.prn"
    // starts on Tab-delimited with prn, and any other name, such as "list.csv", starts on the
    // first text filter with txt.
    const QString suffix = QFileInfo(initial).suffix().toLower();
    const QString current = suffix == u"xls" ? filters[1] : suffix == u"prn" ? filters[2] : filters[0];
    dialog.selectNameFilter(current);
    dialog.setDefaultSuffix(suffix == u"xls" || suffix == u"prn" ? suffix : QStringLiteral("txt"));
    // Keeps the default suffix in step when the user picks another filter, so a name typed without
    // a suffix gets the one the chosen layout needs. The connection's context is the dialog
    // itself, so the captured reference is not used after the dialog is gone.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.contains(u"*.xls") ? QStringLiteral("xls")
                                : filter.contains(u"*.prn") ? QStringLiteral("prn")
                                                            : QStringLiteral("txt"));
    });
    // Appending changes nothing already in the file, so there is nothing to
    // ask about; replacing asks first.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, append);
    // The folder is set only when it exists, so a name in a missing folder still opens the dialog
    // in a valid place. The bare file name is preselected either way.
    const QFileInfo info(initial);
    if (info.dir().exists())
        dialog.setDirectory(info.dir());
    dialog.selectFile(info.fileName());
}

QString TExportForm::initialFileName()
{
    // The user's Documents folder when there is one, else the home folder:
    // never a folder that does not exist.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // The .xls suffix makes configureSaveDialog start on the Workbook filter for this first name.
    return QDir(folder).filePath(QStringLiteral("awards.xls"));
}

TExportForm::TExportForm(TDataModule2& dm, QWidget* parent)
    : TPeriodDialog(dm, parent),
      SaveDialog1(defaultSaveDialog)
{
    setObjectName(QStringLiteral("ExportForm"));
    setWindowTitle(QStringLiteral("Export Form"));

    GroupBox1 = new QGroupBox(QStringLiteral("Export Options"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    PeriodControlsOptions options;
    options.locationLabel = QStringLiteral("Location Type To Export");
    // Turns off the period controls' sort choice for this dialog.
    options.sortChoice = false;
    Period = new PeriodControls(dm_, options, GroupBox1);

    Label4 = new QLabel(QStringLiteral("Export To File:"), GroupBox1);
    Label4->setObjectName(QStringLiteral("Label4"));
    ExportFile = new QLineEdit(initialFileName(), GroupBox1);
    ExportFile->setObjectName(QStringLiteral("ExportFile"));
    ExportFile->setMinimumWidth(280);
    Label4->setBuddy(ExportFile);
    FileBtn = new QToolButton(GroupBox1);
    FileBtn->setObjectName(QStringLiteral("FileBtn"));
    FileBtn->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    FileBtn->setToolTip(QStringLiteral("Choose the file to export to"));
    AppendFile = new QCheckBox(QStringLiteral("Append to File"), GroupBox1);
    AppendFile->setObjectName(QStringLiteral("AppendFile"));
    Utf8Box = new QCheckBox(QStringLiteral("UTF-8 (.prn)"), GroupBox1);
    Utf8Box->setObjectName(QStringLiteral("Utf8Box"));
    Utf8Box->setToolTip(QStringLiteral("Writes a tab-delimited (.prn) file in UTF-8, which keeps every character; "
                                       "unchecked, it is written in Windows-1252. Fixed-width files are always "
                                       "Windows-1252, workbooks keep every character."));
    // Enables the UTF-8 box only while the typed name gives the tab-delimited layout. It runs on
    // every edit and once right away, so the box matches the first name before any edit.
    auto followName = [this] {
        Utf8Box->setEnabled(exportLayoutFor(ExportFile->text()) == ExportLayout::TabDelimited);
    };
    connect(ExportFile, &QLineEdit::textChanged, this, followName);
    followName();

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(Label4);
    fileRow->addWidget(ExportFile, 1);
    fileRow->addWidget(FileBtn);
    fileRow->addWidget(AppendFile);
    fileRow->addWidget(Utf8Box);
    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(Period);
    group->addLayout(fileRow);

    Label5 = new QLabel(QStringLiteral("Exporting"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setFont(QFont(QStringLiteral("MS Sans Serif"), 24));
    QSizePolicy keep = Label5->sizePolicy();
    keep.setRetainSizeWhenHidden(true);  // the dialog keeps its size when the label shows
    Label5->setSizePolicy(keep);
    Label5->hide();

    ExportBtn = new QPushButton(QStringLiteral("&Export"), this);
    ExportBtn->setObjectName(QStringLiteral("ExportBtn"));
    ExportBtn->setDefault(true);
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // ExportBtnClick wraps its own body in guarded, so the button calls it directly, while
    // FileBtnClick is wrapped in guarded here.
    connect(ExportBtn, &QPushButton::clicked, this, [this] { ExportBtnClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(FileBtn, &QToolButton::clicked, this, [this] { guarded(this, [this] { FileBtnClick(); }); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label5);
    bottom->addStretch(1);
    bottom->addWidget(ExportBtn);
    bottom->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(bottom);
    // SetFixedSize holds the dialog at its layout's size hint. Together with Label5's retained
    // size, the dialog does not resize when the label appears.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The tab order runs through the options group from top to bottom, then through the buttons.
    setTabOrder(Period, ExportFile);
    setTabOrder(ExportFile, FileBtn);
    setTabOrder(FileBtn, AppendFile);
    setTabOrder(AppendFile, Utf8Box);
    setTabOrder(Utf8Box, ExportBtn);
    setTabOrder(ExportBtn, BitBtn1);
}

void TExportForm::FormActivate()
{
    Period->switchLocationFilterOff();
    Period->raiseAwardYearToCurrentYear();
    // The UTF-8 choice is read from the settings on every activation, so a box changed during the
    // last visit does not carry over.
    Utf8Box->setChecked(utf8ChosenInSettings(dm_));
}

void TExportForm::FileBtnClick()
{
    // Passing the append state lets the save dialog skip the overwrite question when the export
    // only appends. A cancelled dialog returns an empty text and leaves the name as it was.
    const QString chosen = SaveDialog1(this, ExportFile->text(), AppendFile->isChecked());
    if (!chosen.isEmpty())
        ExportFile->setText(chosen);
}

void TExportForm::ExportBtnClick()
{
    guarded(this, [this] {
        ExportRequest request;
        request.period = Period->period();
        request.fileName = ExportFile->text();
        request.append = AppendFile->isChecked();
        // The encoding is UTF-8 only while the box is both enabled and checked. A check left over
        // from a .prn name does not apply once the name changes to a workbook or fixed-width file.
        request.encoding = Utf8Box->isEnabled() && Utf8Box->isChecked() ? TextEncoding::Utf8
                                                                         : TextEncoding::Windows1252;
        LabelProgress progress(Label5, this);
        // Workbook is a member, so the same object serves every export of the run. The dialog
        // closes only when runExport returns, after any warning has been shown and the summary has
        // gone to the status line.
        const ExportResult result = runExport(request, dm_, Workbook, &progress);
        if (!result.warning.isEmpty())
            showMessage(this, result.warning, QStringLiteral("Warning"), MsgIcon::Warning);
        reportStatus(result.summary());
        accept();
    });
}

}  // namespace orvanta
