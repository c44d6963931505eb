/*
 * Provides the widgets behind every award period dialog. TextSpinEdit is a spin box whose value is
 * whatever its text reads as, and lastValue_ remembers the last number it held so that steps still
 * work when the text is not a number. PeriodControls lays out the month box, the year box and, as
 * the options ask, the location type lookup and the sort radio buttons in one grid. period() takes
 * a snapshot of their state as an AwardPeriod, and the activation helpers adjust the location
 * filter and the year when a dialog becomes active.
 */
#include "awards/periodcontrols.h"

#include "data/convert.h"
#include "data/datamodule.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <limits>

namespace orvanta {

// ---------------------------------------------------------------- TextSpinEdit

TextSpinEdit::TextSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setAccelerated(true);
    setValue(1999);  // the stored default; the dialogs set the year when they become active
}

void TextSpinEdit::setValue(int value)
{
    // Remembered so that stepping from a box left empty or mistyped starts from this number.
    lastValue_ = value;
    lineEdit()->setText(QString::number(value));
}

void TextSpinEdit::setText(const QString& text)
{
    // Text that is not an integer is still shown but leaves lastValue_ unchanged, so
    // setText("abc") after setValue(2001) steps from 2001.
    if (const auto v = tryReadInteger(text))
        lastValue_ = *v;
    lineEdit()->setText(text);
}

std::optional<int> TextSpinEdit::value() const
{
    return tryReadInteger(text());
}

void TextSpinEdit::stepBy(int steps)
{
    // If the box is empty after holding 1999, one step down gives 1998. The sum is taken in 64
    // bits, so a step past the 32-bit ends is clamped instead of overflowing.
    const qint64 from = value().value_or(lastValue_);
    const qint64 to = std::clamp<qint64>(from + steps, std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max());
    setValue(int(to));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled TextSpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    // Uses the same fallback as stepBy, so the arrows match what a step would do; at the int
    // maximum only down is enabled.
    const qint64 v = value().value_or(lastValue_);
    StepEnabled e = StepNone;
    if (v < std::numeric_limits<int>::max())
        e |= StepUpEnabled;
    if (v > std::numeric_limits<int>::min())
        e |= StepDownEnabled;
    return e;
}

QValidator::State TextSpinEdit::validate(QString& input, int&) const
{
    // Any character other than an ASCII digit, a sign or a space is refused outright.
    for (const QChar c : input)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'-' && c != u'+' && c != u' ')
            return QValidator::Invalid;
    // Allowed characters that tryReadInteger cannot read stay in the box as Intermediate, and the
    // request reports them later.
    return tryReadInteger(input) ? QValidator::Acceptable : QValidator::Intermediate;
}

QSize TextSpinEdit::sizeHint() const
{
    // Room for a year and its sign, like a spin box of the same font.
    const QSize base = QAbstractSpinBox::sizeHint();
    // Room for eight characters and a sign, plus 30 pixels; the base hint is kept when it is
    // wider.
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("-00000000")) + 30;
    return {std::max(base.width(), width), base.height()};
}

// ---------------------------------------------------------------- PeriodControls

PeriodControls::PeriodControls(TDataModule2& dm, const PeriodControlsOptions& options, QWidget* parent)
    : QWidget(parent), dm_(dm)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setColumnStretch(1, 1);

    Label1 = new QLabel(options.monthLabel, this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Editable, so any text can be typed; MonthNumber later decides whether it is a month.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);  // a typed text is read, never added to the list
    ComboBox1->addItems(monthTexts());
    ComboBox1->setCurrentIndex(0);
    Label1->setBuddy(ComboBox1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);

    Label2 = new QLabel(options.yearLabel, this);
    SpinEdit1 = new TextSpinEdit(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    Label2->setBuddy(SpinEdit1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(SpinEdit1, 1, 1, Qt::AlignLeft);

    // The rows after the year depend on which optional controls exist, so the sort frame sits
    // directly below the last one present.
    int row = 2;
    if (!options.locationLabel.isEmpty()) {
        Label3 = new QLabel(options.locationLabel, this);
        // Without a location label this box is never created and stays null, which period() and
        // locationChosen() both check.
        DBLookupComboBox1 = new LookupComboBox(&dm_.LocationSource, QStringLiteral("LocationType"),
                                               QStringLiteral("Description"), this);
        DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
        Label3->setBuddy(DBLookupComboBox1);
        grid->addWidget(Label3, row, 0);
        grid->addWidget(DBLookupComboBox1, row, 1);
        ++row;
    }

    if (options.sortChoice) {
        SortBy = new QGroupBox(QStringLiteral("Sort By"), this);
        SortBy->setObjectName(QStringLiteral("GroupBox2"));
        RadioButton1 = new QRadioButton(QStringLiteral("Name"), SortBy);
        RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
        RadioButton2 = new QRadioButton(QStringLiteral("Years Of Service"), SortBy);
        RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
        RadioButton1->setChecked(true);
        auto* sortLayout = new QHBoxLayout(SortBy);
        sortLayout->addWidget(RadioButton1);
        sortLayout->addWidget(RadioButton2);
        sortLayout->addStretch(1);
        grid->addWidget(SortBy, row, 0, 1, 2);
    }
}

AwardPeriod PeriodControls::period() const
{
    AwardPeriod p;
    p.monthText = ComboBox1->currentText();
    p.awardYearText = SpinEdit1->text();
    // A null key value means nothing is chosen, and locationType is left without a value.
    if (DBLookupComboBox1 && !DBLookupComboBox1->keyValue().isNull()) {
        p.locationType = DBLookupComboBox1->keyValue().toString();
        p.locationDescription = DBLookupComboBox1->displayText();
    }
    // Without the sort frame, RadioButton1 is null and the sort stays Name.
    p.sort = RadioButton1 && !RadioButton1->isChecked() ? SortChoice::YearsOfService : SortChoice::Name;
    return p;
}

bool PeriodControls::locationChosen() const
{
    return DBLookupComboBox1 && !DBLookupComboBox1->keyValue().isNull();
}

void PeriodControls::switchLocationFilterOff()
{
    dm_.LocationTable.setFiltered(false);
    // Reloaded so that the box lists the rows the unfiltered table now holds.
    if (DBLookupComboBox1)
        DBLookupComboBox1->reload();
}

void PeriodControls::setAwardYearToCurrentYear()
{
    SpinEdit1->setValue(QDate::currentDate().year());
}

void PeriodControls::raiseAwardYearToCurrentYear()
{
    const int year = QDate::currentDate().year();
    const std::optional<int> shown = SpinEdit1->value();
    if (!shown || *shown < year)
        SpinEdit1->setValue(year);
}

}  // namespace orvanta
