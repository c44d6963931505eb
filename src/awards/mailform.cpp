/*
 * Builds the Print Mail Merge File dialog and runs the mail merge from it. The constructor places
 * the period controls and a UTF-8 box in an options group, followed by a hidden progress label and
 * the Export and Cancel buttons. FormActivate resets the period controls and the UTF-8 box on each
 * activation. ExportBClick passes the chosen period and encoding to runMailMerge. When no file was
 * written, it keeps the dialog open with a message; otherwise it reports the result and closes.
 */
#include "awards/mailform.h"

#include "widgets/labelprogress.h"
#include "widgets/messages.h"
#include "widgets/statusline.h"
#include "awards/mailmerge.h"
#include "awards/periodcontrols.h"
#include "data/datamodule.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvanta {

TMailForm::TMailForm(TDataModule2& dm, QWidget* parent)
    : TPeriodDialog(dm, parent)
{
    setObjectName(QStringLiteral("MailForm"));
    setWindowTitle(QStringLiteral("Print Mail Merge File"));

    GroupBox1 = new QGroupBox(QStringLiteral("Mail Merge Options"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    PeriodControlsOptions options;
    options.locationLabel = QStringLiteral("Location Type To Export:");
    Period = new PeriodControls(dm_, options, GroupBox1);
    // Unlike the export form's box, this one is never disabled: its state is read directly when
    // the export runs.
    Utf8Box = new QCheckBox(QStringLiteral("Write as UTF-8"), GroupBox1);
    Utf8Box->setObjectName(QStringLiteral("Utf8Box"));
    Utf8Box->setToolTip(QStringLiteral("Keeps every character, for word processors that read UTF-8; "
                                       "unchecked, the file is written in Windows-1252"));
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->addWidget(Period);
    groupLayout->addWidget(Utf8Box);

    Label4 = new QLabel(QStringLiteral("Exporting Data"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(QFont(QStringLiteral("MS Sans Serif"), 24));
    Label4->setAlignment(Qt::AlignCenter);
    // Hidden until an export runs, but its room is kept so the dialog does
    // not change size when it appears.
    QSizePolicy keep = Label4->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Label4->setSizePolicy(keep);
    Label4->hide();

    ExportB = new QPushButton(QStringLiteral("Export"), this);
    ExportB->setObjectName(QStringLiteral("ExportB"));
    ExportB->setDefault(true);
    CancelB = new QPushButton(QStringLiteral("Cancel"), this);
    CancelB->setObjectName(QStringLiteral("CancelB"));
    connect(ExportB, &QPushButton::clicked, this, [this] { ExportBClick(); });
    connect(CancelB, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ExportB);
    buttons->addWidget(CancelB);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(Label4);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TMailForm::FormActivate()
{
    Period->switchLocationFilterOff();
    // Sets the award year to the current year on every activation, rather than only raising an
    // earlier one.
    Period->setAwardYearToCurrentYear();
    Utf8Box->setChecked(utf8ChosenInSettings(dm_));
}

void TMailForm::ExportBClick()
{
    guarded(this, [this] {
        LabelProgress progress(Label4, this);
        const MailMergeResult r = runMailMerge(Period->period(), dm_, &progress, QLocale::system(),
                                               Utf8Box->isChecked() ? TextEncoding::Utf8 : TextEncoding::Windows1252);
        // AwardYear keeps the year of the last request even when no file was written.
        AwardYear = r.awardYear;
        if (!r.written) {
            // Nothing was done: say so, and leave the dialog open.
            showMessage(this, r.summary(), QStringLiteral("Orvanta"), MsgIcon::Information);
            return;
        }
        // Any warning is shown before the status summary, and the dialog closes only after a file
        // was written.
        if (!r.warning.isEmpty())
            showMessage(this, r.warning, QStringLiteral("Warning"), MsgIcon::Warning);
        reportStatus(r.summary());
        accept();
    });
}

}  // namespace orvanta
