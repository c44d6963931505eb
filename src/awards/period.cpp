/*
 * Turns the period dialogs' control texts into the pieces of an award selection: month texts
 * become month numbers, an award year becomes its milestone years, and the dialog and sort choice
 * become an ORDER BY key. readPeriodSelection derives all of these from an AwardPeriod in a fixed
 * order and throws on the first bad value. openSelection then rebuilds a query's text line by
 * line, from the select line and the selection namespace's lines, before opening it. The selection
 * functions only assemble text; the database engine judges it when the query opens.
 */
#include "awards/period.h"

#include "data/convert.h"
#include "common/error.h"
#include "data/query.h"

namespace orvanta {

const QStringList& monthTexts()
{
    // The index in this list is the month number, so "Whole Year" must stay first and the months
    // must keep their order for MonthNumber to work.
    static const QStringList texts = {
        QStringLiteral("Whole Year"), QStringLiteral("January"),  QStringLiteral("Febuary"),
        QStringLiteral("March"),      QStringLiteral("April"),    QStringLiteral("May"),
        QStringLiteral("June"),       QStringLiteral("July"),     QStringLiteral("August"),
        QStringLiteral("September"),  QStringLiteral("October"),  QStringLiteral("November"),
        QStringLiteral("December"),
    };
    return texts;
}

QString MonthNumber(const QString& monthText)
{
    qsizetype i = monthTexts().indexOf(monthText);  // exact, with case
    if (i < 0 && monthText == u"February")
        i = 2;  // the month's own spelling, beside the list's "Febuary"
    // indexOf gives -1 for a text outside the list, which becomes the empty string; "March" sits
    // at index 3 and gives "3".
    return i < 0 ? QString() : QString::number(i);
}

QString requireMonthNumber(const QString& monthText)
{
    const QString number = MonthNumber(monthText);
    if (number.isEmpty())
        throw Error(QStringLiteral("\"%1\" is not a month. Choose Whole Year, January, February, March, April, May, "
                                   "June, July, August, September, October, November or December.")
                        .arg(monthText)
                        .toStdString(),
                    "Error");
    return number;
}

QString monthName(int monthNumber)
{
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    // Numbers outside 1 to 12, such as 0 or 13, give an empty string instead of indexing past the
    // array.
    return monthNumber >= 1 && monthNumber <= 12 ? QString::fromLatin1(names[monthNumber - 1]) : QString();
}

const std::array<int, 8>& milestones()
{
    static const std::array<int, 8> years = {5, 10, 15, 20, 25, 30, 35, 40};
    return years;
}

QString MilestoneYears(int awardYear)
{
    QString list;
    for (const int years : milestones()) {
        if (!list.isEmpty())
            list += u',';
        // Award year 2000 gives "1995,1990,1985,1980,1975,1970,1965,1960"; a comma goes before
        // every item but the first.
        list += QString::number(qint64(awardYear) - years);
    }
    return list;
}

QString SortKey(PeriodDialog dialog, SortChoice sort)
{
    // Export is checked first, so its sort choice is ignored whatever it holds.
    if (dialog == PeriodDialog::Export)
        return QString();
    if (sort == SortChoice::Name)
        return QStringLiteral("E.Name");
    return dialog == PeriodDialog::AwardList ? QStringLiteral("YY, E.Name") : QStringLiteral("E.AnvDate");
}

QString locationNotSelectedMessage(PeriodDialog dialog)
{
    switch (dialog) {
    case PeriodDialog::AwardList:
    case PeriodDialog::DepartmentList: return QStringLiteral("Location Type To Print Not Selected");
    case PeriodDialog::MailMerge:
    case PeriodDialog::Export: break;
    }
    return QStringLiteral("Location Type To Export Not Selected");
}

QString PeriodCaption(const AwardPeriod& period)
{
    return period.monthText + u' ' + period.awardYearText;
}

QString AwardPeriod::monthNumber() const
{
    return MonthNumber(monthText);
}

int AwardPeriod::awardYear() const
{
    return readInteger(awardYearText);
}

namespace selection {

QString fromLine()
{
    return QStringLiteral("FROM \"Employee.db\" E, \"Depart.db\" D");
}

QString joinLine()
{
    return QStringLiteral("WHERE (E.LocationCode = D.LocationCode) And");
}

QString locationTypeLine(const QString& locationKey)
{
    // Ends with "And" because the period lines follow in the same WHERE clause.
    return QStringLiteral("(D.LocationType = ") + quotedText(locationKey) + QStringLiteral(") And");
}

QString orderByLine(const QString& sortKey)
{
    return QStringLiteral("ORDER BY ") + sortKey;
}

QStringList periodLines(const QString& dateField, const QString& milestoneYears, const QString& monthNumber,
                        const QString& closing)
{
    const QString years = QStringLiteral("(Extract(YEAR FROM ") + dateField + QStringLiteral(") IN (")
                          + milestoneYears + QStringLiteral("))");
    // Only "0" leaves the month out; an empty month number (a text outside the
    // list) keeps the month line, and the engine rejects it.
    if (monthNumber == u"0")
        return {years + closing};
    // For month "3" and no closing, this gives the years line ending in " And", then
    // "(Extract(MONTH FROM E.AnvDate) = 3)".
    return {years + QStringLiteral(" And"),
            QStringLiteral("(Extract(MONTH FROM ") + dateField + QStringLiteral(") = ") + monthNumber + u')'
                + closing};
}

QStringList selectionLines(const QString& locationKey, const QString& milestoneYears, const QString& monthNumber,
                           const QString& sortKey)
{
    QStringList lines{fromLine(), joinLine(), locationTypeLine(locationKey)};
    // The closing is left empty, so the last period line ends the WHERE clause.
    lines += periodLines(QStringLiteral("E.AnvDate"), milestoneYears, monthNumber);
    if (!sortKey.isEmpty())
        lines += orderByLine(sortKey);
    return lines;
}

}  // namespace selection

void requireLocationChosen(const AwardPeriod& period, PeriodDialog dialog)
{
    if (!period.locationType)
        throw Error(locationNotSelectedMessage(dialog).toStdString(), "Error");
}

PeriodSelection readPeriodSelection(const AwardPeriod& period, PeriodDialog dialog)
{
    // The location check comes first, so a missing location is reported even when the month or
    // year is also bad.
    requireLocationChosen(period, dialog);
    PeriodSelection v;
    v.locationKey = *period.locationType;
    v.sortKey = SortKey(dialog, period.sort);
    // The month comes before the year, so a bad month text is reported before a bad year text.
    v.monthNumber = requireMonthNumber(period.monthText);
    v.awardYear = period.awardYear();
    v.milestoneYears = MilestoneYears(v.awardYear);
    return v;
}

void openSelection(Query& query, const QString& selectLine, const PeriodSelection& values)
{
    // The query is closed before its text is replaced, and it is reopened only after every line
    // has been added.
    query.close();
    query.clear();
    query.add(selectLine);
    for (const QString& line :
         selection::selectionLines(values.locationKey, values.milestoneYears, values.monthNumber, values.sortKey))
        query.add(line);
    query.open();
}

}  // namespace orvanta
