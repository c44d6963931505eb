/*
 * Explains, for one employee and one award period, why the selection does or does not take them.
 * The employee, department, location type and, for the address export, both addresses are read
 * through separate Lookup queries. Each failed check appends one sentence to reasons, and the
 * employee counts as selected only when no reason was added. Every statement here is a Select;
 * nothing is written. nextMilestone supplies the "next award" wording.
 */
#include "awards/explain.h"

#include "data/convert.h"
#include "data/datamodule.h"
#include "data/localsql.h"
#include "data/query.h"

namespace orvanta {

namespace {

// Opens a statement of its own (the module's statement objects keep what
// the requests left in them) and reads its first row.
struct Lookup {
    // Each Lookup owns its own Query on db and opens it at once; found() means at least one row
    // came back.
    explicit Lookup(Database& db, const QString& statement) : q(db)
    {
        q.add(statement);
        q.open();
    }
    bool found() const { return !q.eof(); }
    QString text(QStringView field) const { return q.text(field); }
    QVariant value(QStringView field) const { return q.value(field); }
    bool isNull(QStringView field) const { return q.isNull(field); }
    Query q;
};

QString named(const QString& description, const QString& code)
{
    // named("Accounting", "ACCT") gives "Accounting (ACCT)"; an empty description gives just
    // "ACCT".
    return description.isEmpty() ? code : QStringLiteral("%1 (%2)").arg(description, code);
}

QString yearsText(qint64 years)
{
    // 1 gives "1 year", 10 gives "10 years".
    return years == 1 ? QStringLiteral("1 year") : QStringLiteral("%1 years").arg(years);
}

}  // namespace

// Returns the first entry of milestones(), in its order, whose year falls strictly after
// awardYear; the sum is taken in qint64 so the comparison cannot overflow int. If the list were 5,
// 10, 15, 20, …, then serviceYear 2010 and awardYear 2026 give 2015, 2020 and 2025 (not after),
// then 2030, i.e. {2030, 20}.
std::optional<NextMilestone> nextMilestone(int serviceYear, int awardYear)
{
    for (const int years : milestones())
        if (qint64(serviceYear) + years > awardYear)
            return NextMilestone{serviceYear + years, years};
    return std::nullopt;
}

Explanation explainSelection(TDataModule2& dm, const QString& employeeId, const AwardPeriod& period,
                             PeriodDialog request)
{
    // The month is read before any lookup, so a bad month text fails first. Month 0 is treated as
    // the whole award year.
    const QString monthNumber = requireMonthNumber(period.monthText);
    const int awardYear = period.awardYear();
    const int month = monthNumber.toInt();
    const QString periodText = month == 0 ? QStringLiteral("the award year %1").arg(awardYear)
                                          : QStringLiteral("%1 %2").arg(monthName(month)).arg(awardYear);
    Database& db = dm.MasterDatabase;

    Explanation x;
    const Lookup employee(db, QStringLiteral("Select Name, AnvDate, LocationCode from \"Employee.db\" where EmployeeID = ")
                                  + quotedText(employeeId));
    if (!employee.found()) {
        x.summary = QStringLiteral("There is no employee with the ID \"%1\".").arg(employeeId);
        return x;
    }
    x.found = true;
    const QString who = named(employee.text(u"Name"), employeeId);
    QString where;
    // The value -1 means not counted. It reaches the summary only when selected, and selection
    // needs a valid service date.
    qint64 years = -1;

    // The milestone rule and the month, as the selection applies them.
    const QDate serviceDate = employee.value(u"AnvDate").toDate();
    if (!serviceDate.isValid()) {
        x.reasons << QStringLiteral("There is no service date, so the years of service cannot be counted.");
    } else {
        // Only calendar years count. A service date in September 2011 with award year 2026 gives
        // 15, whatever the month.
        years = qint64(awardYear) - serviceDate.year();
        const auto& m = milestones();
        // A negative count gets its own wording; any other count missing from milestones() is
        // explained with the next milestone, or with service year plus 40 when nextMilestone finds
        // none.
        if (std::find(m.begin(), m.end(), years) == m.end()) {
            QString reason;
            if (years < 0)
                reason = QStringLiteral("The service date %1 lies after %2.").arg(formatAppDate(serviceDate), periodText);
            else
                reason = QStringLiteral("In %1 the years of service are %2; awards are given at 5, 10, 15, 20, 25, 30, "
                                        "35 and 40 years.")
                             .arg(awardYear)
                             .arg(years);
            if (const auto next = nextMilestone(serviceDate.year(), awardYear))
                reason += QStringLiteral(" The next is %1, in the award year %2.")
                              .arg(yearsText(next->years))
                              .arg(next->awardYear);
            else
                reason += QStringLiteral(" The last, 40 years, was in the award year %1.").arg(serviceDate.year() + 40);
            x.reasons << reason;
        }
        // The month check runs even when the milestone check failed, so both reasons can be
        // listed.
        if (month != 0 && serviceDate.month() != month)
            x.reasons << QStringLiteral("The service date %1 is in %2; the period is %3 only.")
                             .arg(formatAppDate(serviceDate), monthName(serviceDate.month()), monthName(month));
    }

    // The department and its location type.
    const QString code = employee.text(u"LocationCode");
    // The department checks run whatever the date checks found.
    if (code.isEmpty()) {
        x.reasons << QStringLiteral("The employee has no department.");
    } else {
        const Lookup depart(db, QStringLiteral("Select Description, ShortDescription, LocationType, BillingLocCodeID, "
                                               "WorkLocCodeID from \"Depart.db\" where LocationCode = ")
                                    + quotedText(code));
        if (!depart.found()) {
            x.reasons << QStringLiteral("The department code \"%1\" is not in the department list.").arg(code);
        } else {
            const QString department = QStringLiteral("The department %1").arg(named(depart.text(u"Description"), code));
            const QString type = depart.text(u"LocationType");
            QString typeName = type;
            bool typeListed = false;
            // The location type is looked up for any non-empty type. The result gives its display
            // name here and feeds the export check below.
            if (!type.isEmpty()) {
                const Lookup location(db, QStringLiteral("Select Description from \"Location.db\" where LocationType = ")
                                              + quotedText(type));
                typeListed = location.found();
                if (typeListed)
                    typeName = named(location.text(u"Description"), type);
            }
            if (type.isEmpty()) {
                x.reasons << department + QStringLiteral(" belongs to no location type.");
            } else if (period.locationType && *period.locationType != type) {
                QString chosen = *period.locationType;
                const Lookup location(db, QStringLiteral("Select Description from \"Location.db\" where LocationType = ")
                                              + quotedText(chosen));
                if (location.found())
                    chosen = named(location.text(u"Description"), chosen);
                x.reasons << department + QStringLiteral(" belongs to the location type %1, not %2.").arg(typeName, chosen);
            }
            if (!type.isEmpty())
                where = QStringLiteral(" in %1").arg(typeName);

            // The address export joins the location type and both addresses;
            // a department without them leaves its employees out.
            if (request == PeriodDialog::Export) {
                if (!type.isEmpty() && !typeListed)
                    x.reasons << QStringLiteral("The location type \"%1\" of the department is not in the location type "
                                                "list, so the address export leaves the employee out.")
                                     .arg(type);
                // Both address fields are checked the same way. A null ID is a reason on its own,
                // and continue skips its address lookup.
                const struct {
                    const char16_t* field;
                    const char* what;
                } addresses[] = {{u"BillingLocCodeID", "billing address"}, {u"WorkLocCodeID", "work location address"}};
                for (const auto& a : addresses) {
                    if (depart.isNull(a.field)) {
                        x.reasons << department
                                         + QStringLiteral(" has no %1, so the address export leaves the employee out.")
                                               .arg(QLatin1String(a.what));
                        continue;
                    }
                    // The ID is put into the statement as a number, without quotes.
                    const qlonglong id = depart.value(a.field).toLongLong();
                    const Lookup address(db, QStringLiteral("Select WorkLocCode from \"billing.db\" where WorkLocCodeID = %1")
                                                 .arg(id));
                    if (!address.found())
                        x.reasons << department
                                         + QStringLiteral(" names the %1 %2, which is not in the address book, so the "
                                                          "address export leaves the employee out.")
                                               .arg(QLatin1String(a.what))
                                               .arg(id);
                }
            }
        }
    }

    // When not selected and the period names a location type, the summary shows the chosen type's
    // code rather than the employee's type.
    x.selected = x.reasons.isEmpty();
    if (x.selected)
        x.summary = QStringLiteral("%1 is selected for %2%3: %4 of service.").arg(who, periodText, where, yearsText(years));
    else
        x.summary = QStringLiteral("%1 is not selected for %2%3.")
                        .arg(who, periodText,
                             period.locationType ? QStringLiteral(" in location type %1").arg(*period.locationType)
                                                 : where);
    return x;
}

}  // namespace orvanta
