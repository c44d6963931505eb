/*
 * Builds the Print Award List dialog and its department list variant from one layout: a Report
 * Options group holding the period controls with a location box, plus Print, Preview and Cancel
 * buttons. Both action buttons go through request, which reads the controls into an AwardPeriod
 * and hands it, together with an output, to the virtual runPrint. TPrintList uses its own report
 * by overriding runPrint.
 */
#include "awards/printform.h"

#include "awards/awardreports.h"
#include "awards/periodcontrols.h"
#include "awards/reportprint.h"
#include "report/printeroutput.h"
#include "widgets/messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvanta {

TPrintAwards::TPrintAwards(TDataModule2& dm, TAwardReport& report, QWidget* parent)
    : TPrintAwards(dm, QStringLiteral("Print Award List"), parent)
{
    setObjectName(QStringLiteral("PrintAwards"));
    report_ = &report;
}

TPrintAwards::TPrintAwards(TDataModule2& dm, const QString& caption, QWidget* parent)
    : TPeriodDialog(dm, parent),
      Printer(std::make_unique<SystemPrinterOutput>(this)),
      Previewer(std::make_unique<PreviewOutput>(this))
{
    setWindowTitle(caption);

    GroupBox1 = new QGroupBox(QStringLiteral("Report Options"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    PeriodControlsOptions options;
    options.locationLabel = QStringLiteral("Location Type To Print:");
    Period = new PeriodControls(dm_, options, GroupBox1);
    (new QVBoxLayout(GroupBox1))->addWidget(Period);

    PrintB = new QPushButton(QStringLiteral("Print"), this);
    PrintB->setObjectName(QStringLiteral("PrintB"));
    PrintB->setDefault(true);
    PreviewB = new QPushButton(QStringLiteral("Preview"), this);
    PreviewB->setObjectName(QStringLiteral("PreviewB"));
    CancelB = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    CancelB->setObjectName(QStringLiteral("CancelB"));
    connect(PrintB, &QPushButton::clicked, this, [this] { PrintBClick(); });
    connect(PreviewB, &QPushButton::clicked, this, [this] { PreviewBClick(); });
    connect(CancelB, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(PrintB);
    buttons->addWidget(PreviewB);
    buttons->addWidget(CancelB);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    // The fixed size constraint keeps the dialog at its layout's size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TPrintAwards::FormActivate()
{
    Period->switchLocationFilterOff();
    // The year is reset to the current year on every activation, not raised, so a year chosen
    // earlier does not survive reopening.
    Period->setAwardYearToCurrentYear();
}

void TPrintAwards::PrintBClick()
{
    request(*Printer, true);
}

void TPrintAwards::PreviewBClick()
{
    request(*Previewer, false);
}

void TPrintAwards::request(ReportOutput& output, bool closeAfter)
{
    // Any error thrown while reading or printing is handled by guarded, and accept is then
    // skipped, so the dialog stays open.
    guarded(this, [&] {
        runPrint(Period->period(), output);
        if (closeAfter)
            accept();
    });
}

PrintRunResult TPrintAwards::runPrint(const AwardPeriod& period, ReportOutput& output)
{
    // Only the public constructor sets report_; TPrintList never sets it and overrides this method
    // instead.
    return runAwardListPrint(period, *report_, dm_, output);
}

TPrintList::TPrintList(TDataModule2& dm, TListReport& report, QWidget* parent)
    : TPrintAwards(dm, QStringLiteral("Print Department List"), parent), listReport_(report)
{
    setObjectName(QStringLiteral("PrintList"));
}

PrintRunResult TPrintList::runPrint(const AwardPeriod& period, ReportOutput& output)
{
    return runDepartmentListPrint(period, listReport_, dm_, output);
}

}  // namespace orvanta
