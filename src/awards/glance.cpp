/*
 * Computes the year-at-a-glance counts and lists the employees behind them. Both queries use the
 * same FROM lines, which keep every employee through left joins to departments and award records.
 * yearAtAGlance first loads the location types into rows on LocationQuery, indexing them by key.
 * It then runs glanceStatement's grouped statement on EmployeeQuery and adds each group to its
 * location type's row, under the milestone its service years reach. glanceEmployees reruns
 * EmployeeQuery to list by name the employees behind one row and milestone.
 */
#include "awards/glance.h"

#include "awards/period.h"
#include "data/datamodule.h"
#include "data/localsql.h"
#include "data/query.h"

#include <QHash>
#include <algorithm>

namespace orvanta {

namespace {

// Every employee with the department and award record it has, if any: the
// employees whose department is missing stay, so that they can be counted.
QStringList fromLines()
{
    return {QStringLiteral("FROM \"Employee.db\" E LEFT JOIN \"Depart.db\" D ON (E.LocationCode = D.LocationCode)"),
            QStringLiteral("LEFT JOIN \"EmpAward.db\" A ON (A.EmployeeID = E.EmployeeID)"), QStringLiteral("WHERE")};
}

// Maps years of service to their position in milestones(), or to -1 when that many years is not a
// milestone; yearAtAGlance then skips the group.
int milestoneIndex(int years)
{
    const auto& m = milestones();
    const auto it = std::find(m.begin(), m.end(), years);
    return it == m.end() ? -1 : int(it - m.begin());
}

}  // namespace

QStringList glanceStatement(int awardYear, const std::optional<QString>& locationType)
{
    // count(column) counts only non-null values. Chosen, Entered, Received and Sent therefore each
    // count the rows whose award record has that field set, while N counts every joined row.
    QStringList lines{QStringLiteral("Select D.LocationType, Extract(YEAR FROM E.AnvDate) As YY, count(*) As N, "
                                     "count(A.AwardCode) As Chosen, count(A.DateEntered) As Entered, "
                                     "count(A.AwardRec) As Received, count(A.AwardSent) As Sent")};
    lines += fromLines();
    if (locationType)
        lines << selection::locationTypeLine(*locationType);
    // Limits E.AnvDate to the years MilestoneYears gives for the award year, through the same
    // period lines a period selection uses.
    lines += selection::periodLines(QStringLiteral("E.AnvDate"), MilestoneYears(awardYear), QStringLiteral("0"));
    lines << QStringLiteral("GROUP BY D.LocationType, YY");
    return lines;
}

// Adds the counts field by field. It is used both for a milestone's cell and for the row total.
MilestoneCounts& MilestoneCounts::operator+=(const MilestoneCounts& o)
{
    employees += o.employees;
    chosen += o.chosen;
    entered += o.entered;
    received += o.received;
    sent += o.sent;
    return *this;
}

YearAtAGlance yearAtAGlance(TDataModule2& dm, int awardYear, const std::optional<QString>& locationType)
{
    YearAtAGlance glance;
    glance.awardYear = awardYear;

    // The location types, in the order of their descriptions.
    QHash<QString, size_t> rowOf;
    {
        Query& q = dm.LocationQuery;
        q.close();
        q.clear();
        // Ordered by description, then by type, so types with the same description keep a fixed
        // order.
        q.add(QStringLiteral("Select LocationType, Description from \"Location.db\" ORDER BY Description, LocationType"));
        q.open();
        for (; !q.eof(); q.next()) {
            const QString key = q.text(0);
            // With a location type given, only its row is built, though the whole list is still
            // read.
            if (locationType && key != *locationType)
                continue;
            rowOf.insert(key, glance.rows.size());
            glance.rows.push_back({key, q.text(1), {}, {}});
        }
        q.close();
    }

    Query& q = dm.EmployeeQuery;
    q.close();
    q.clear();
    for (const QString& line : glanceStatement(awardYear, locationType))
        q.add(line);
    q.open();
    std::optional<GlanceRow> none;
    for (; !q.eof(); q.next()) {
        // Column 1 is the anniversary year, so the years of service are the award year minus it.
        // For award year 2024 and YY 2014 that is 10.
        const int index = milestoneIndex(awardYear - q.value(1).toInt());
        if (index < 0)
            continue;
        MilestoneCounts c;
        c.employees = q.value(2).toInt();
        c.chosen = q.value(3).toInt();
        c.entered = q.value(4).toInt();
        c.received = q.value(5).toInt();
        c.sent = q.value(6).toInt();
        GlanceRow* row = nullptr;
        // Employees with no department, or whose department has no location type, come back with a
        // null LocationType. They are gathered in one row, created when first needed and appended
        // after the listed types, and only when no location type was asked for.
        if (q.isNull(u"LocationType")) {
            if (!none)
                none = GlanceRow{QString(), QStringLiteral("No location type (no department, or none given)"), {}, {}};
            row = &*none;
        } else {
            const QString key = q.text(0);
            auto it = rowOf.constFind(key);
            if (it == rowOf.constEnd()) {
                // A location type the departments name but the list lacks.
                it = rowOf.insert(key, glance.rows.size());
                glance.rows.push_back({key, QStringLiteral("(not in the location type list)"), {}, {}});
            }
            row = &glance.rows[*it];
        }
        // Each group adds to its milestone cell and to the row's total, so the total sums only
        // milestone groups.
        row->byMilestone[size_t(index)] += c;
        row->total += c;
    }
    q.close();
    if (none && !locationType)
        glance.rows.push_back(*none);
    return glance;
}

std::vector<GlanceEmployee> glanceEmployees(TDataModule2& dm, int awardYear, const QString& locationType, int years)
{
    Query& q = dm.EmployeeQuery;
    q.close();
    q.clear();
    q.add(QStringLiteral("Select E.EmployeeID, E.Name, E.AnvDate, E.LocationCode, D.Description, A.AwardCode, "
                         "A.DateEntered, A.AwardRec, A.AwardSent"));
    for (const QString& line : fromLines())
        q.add(line);
    q.add(locationType.isEmpty() ? QStringLiteral("(D.LocationType IS NULL) And")
                                 : selection::locationTypeLine(locationType));
    // 0 asks for every milestone year. Otherwise the single anniversary year is the award year
    // minus `years`, computed in 64 bits; for example, 2024 and 25 give 2000.
    const QString yearsList = years == 0 ? MilestoneYears(awardYear) : QString::number(qint64(awardYear) - years);
    for (const QString& line : selection::periodLines(QStringLiteral("E.AnvDate"), yearsList, QStringLiteral("0")))
        q.add(line);
    q.add(QStringLiteral("ORDER BY E.Name, E.EmployeeID"));
    q.open();
    std::vector<GlanceEmployee> out;
    for (; !q.eof(); q.next()) {
        GlanceEmployee e;
        e.employeeId = q.text(0);
        e.name = q.text(1);
        e.serviceDate = q.value(2).toDate();
        e.years = awardYear - e.serviceDate.year();
        // Falls back to the department code when the join found no department description.
        e.department = q.isNull(u"Description") ? q.text(3) : q.text(4);
        e.awardCode = q.text(5);
        e.dateEntered = q.value(6).toDate();
        e.received = q.text(7);
        e.sent = q.text(8);
        out.push_back(e);
    }
    q.close();
    return out;
}

}  // namespace orvanta
