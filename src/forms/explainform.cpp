/*
 * Builds the dialog that answers whether an employee is selected for a chosen period and lists the
 * reasons. explain or setEmployee sets the employee, reads the location type list again and runs
 * refresh. After that, each change of year, month, location type or the export box runs refresh
 * again. refresh turns the choices into an AwardPeriod and hands it to explainSelection in export
 * or award-list mode. It then writes the summary and one bulleted line per reason.
 */
#include "forms/explainform.h"

#include "awards/explain.h"
#include "awards/period.h"
#include "data/datamodule.h"
#include "data/query.h"
#include "widgets/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orvanta {

TExplainForm::TExplainForm(TDataModule2& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("ExplainForm"));
    setWindowTitle(QStringLiteral("Why Is This Employee Listed?"));

    YearBox = new QSpinBox(this);
    YearBox->setObjectName(QStringLiteral("YearBox"));
    YearBox->setRange(1, 9999);
    // The year and the month list are filled before the change signals are connected below, so
    // building the dialog never runs refresh before an employee is set.
    YearBox->setValue(QDate::currentDate().year());
    MonthBox = new QComboBox(this);
    MonthBox->setObjectName(QStringLiteral("MonthBox"));
    MonthBox->addItems(monthTexts());
    LocationBox = new QComboBox(this);
    LocationBox->setObjectName(QStringLiteral("LocationBox"));
    ExportBox = new QCheckBox(QStringLiteral("For the address export (which also needs both addresses)"), this);
    ExportBox->setObjectName(QStringLiteral("ExportBox"));

    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    QFont bold = Summary->font();
    bold.setBold(true);
    Summary->setFont(bold);
    Reasons = new QPlainTextEdit(this);
    Reasons->setObjectName(QStringLiteral("Reasons"));
    Reasons->setReadOnly(true);
    Reasons->setMinimumSize(480, 140);
    CloseB = new QPushButton(QStringLiteral("Close"), this);
    CloseB->setObjectName(QStringLiteral("CloseB"));
    CloseB->setDefault(true);
    connect(CloseB, &QPushButton::clicked, this, &QDialog::accept);

    auto* choices = new QFormLayout;
    choices->addRow(QStringLiteral("Award &Year:"), YearBox);
    choices->addRow(QStringLiteral("&Month:"), MonthBox);
    choices->addRow(QStringLiteral("&Location Type:"), LocationBox);
    choices->addRow(QString(), ExportBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CloseB);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(Summary);
    layout->addWidget(Reasons, 1);
    layout->addLayout(buttons);

    // One handler serves all four choices: the answer is worked out again from every choice, not
    // only from the one that changed.
    auto again = [this] { refresh(); };
    connect(YearBox, &QSpinBox::valueChanged, this, again);
    connect(MonthBox, &QComboBox::currentIndexChanged, this, again);
    connect(LocationBox, &QComboBox::currentIndexChanged, this, again);
    connect(ExportBox, &QCheckBox::toggled, this, again);
}

void TExplainForm::loadLocationTypes()
{
    // Every location type, whatever filter a form has left on the table.
    const QSignalBlocker block(LocationBox);
    // The chosen type's code is kept so that reading the list again leaves the same type selected.
    // The signal blocker stops clear and addItem from running refresh at each step, and
    // setEmployee refreshes once afterwards.
    const QString chosen = LocationBox->currentData().toString();
    LocationBox->clear();
    LocationBox->addItem(QStringLiteral("(any location type)"), QString());
    Query q(dm_.MasterDatabase);
    q.add(QStringLiteral("Select LocationType, Description from \"Location.db\" ORDER BY Description"));
    q.open();
    for (; !q.eof(); q.next())
        LocationBox->addItem(QStringLiteral("%1 (%2)").arg(q.text(1), q.text(0)), q.text(0));
    const int i = LocationBox->findData(chosen);
    // A type that is no longer in the table falls back to the first entry, whose data is empty and
    // stands for any type.
    LocationBox->setCurrentIndex(i < 0 ? 0 : i);
}

void TExplainForm::setEmployee(const QString& employeeId)
{
    employeeId_ = employeeId;
    guarded(this, [this] { loadLocationTypes(); });
    refresh();
}

void TExplainForm::explain(const QString& employeeId)
{
    setEmployee(employeeId);
    // Modal: this returns only once the dialog is closed.
    exec();
}

void TExplainForm::refresh()
{
    guarded(this, [this] {
        AwardPeriod period;
        period.monthText = MonthBox->currentText();
        period.awardYearText = QString::number(YearBox->value());
        const QString location = LocationBox->currentData().toString();
        // With the first entry chosen, the period is given no location type at all.
        if (!location.isEmpty())
            period.locationType = location;
        const Explanation x = explainSelection(dm_, employeeId_, period,
                                               ExportBox->isChecked() ? PeriodDialog::Export : PeriodDialog::AwardList);
        Summary->setText(x.summary);
        QStringList lines;
        for (const QString& reason : x.reasons)
            lines << QStringLiteral("• ") + reason;
        Reasons->setPlainText(lines.join(u'\n'));
    });
}

}  // namespace orvanta
