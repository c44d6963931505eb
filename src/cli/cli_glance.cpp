// orvanta-cli status | explain: the year at a glance, and why an employee is
// or isn't selected for a period. Both read only.

#include "awards/explain.h"
#include "awards/glance.h"
#include "cli/clicontext.h"
#include "data/datamodule.h"

namespace orvanta {

int cmdStatus(CliContext& ctx, const QStringList& args)
{
    const CliArgs a(args, {QStringLiteral("--year"), QStringLiteral("--location")}, {});
    if (!a.positional().isEmpty())
        throw UsageError{QStringLiteral("status takes no argument '%1'").arg(a.positional().first())};
    AwardPeriod period;
    period.awardYearText = requiredYear(a, QStringLiteral("status"));
    const int awardYear = period.awardYear();
    std::optional<QString> location;
    if (a.has(QStringLiteral("--location")))
        location = a.value(QStringLiteral("--location"));

    printGlance(ctx, awardYear, location);
    return 0;
}

void printGlance(CliContext& ctx, int awardYear, const std::optional<QString>& locationType)
{
    const YearAtAGlance glance = yearAtAGlance(ctx.module(), awardYear, locationType);
    // Tab-separated with a header, a line per location type and milestone,
    // so that it pipes into other tools.
    ctx.out << "LocationType\tDescription\tYears\tEmployees\tChosen\tEntered\tReceived\tSent\tOpen\n";
    for (const GlanceRow& row : glance.rows)
        for (size_t i = 0; i < row.byMilestone.size(); ++i) {
            const MilestoneCounts& c = row.byMilestone[i];
            ctx.out << row.locationType << '\t' << row.description << '\t' << milestones()[i] << '\t' << c.employees
                    << '\t' << c.chosen << '\t' << c.entered << '\t' << c.received << '\t' << c.sent << '\t'
                    << c.open() << '\n';
        }
}

int cmdExplain(CliContext& ctx, const QStringList& args)
{
    const CliArgs a(args, {QStringLiteral("--year"), QStringLiteral("--month"), QStringLiteral("--location")},
                    {QStringLiteral("--export")});
    if (a.positional().size() != 1)
        throw UsageError{QStringLiteral("explain needs one EMPLOYEEID")};
    AwardPeriod period;
    period.awardYearText = requiredYear(a, QStringLiteral("explain"));
    period.monthText = a.value(QStringLiteral("--month"), QStringLiteral("Whole Year"));
    if (a.has(QStringLiteral("--location")))
        period.locationType = a.value(QStringLiteral("--location"));
    const Explanation x = explainSelection(ctx.module(), a.positional().first(), period,
                                           a.has(QStringLiteral("--export")) ? PeriodDialog::Export
                                                                             : PeriodDialog::AwardList);
    ctx.out << x.summary << '\n';
    for (const QString& reason : x.reasons)
        ctx.out << "  - " << reason << '\n';
    // Found or not, selected or not, the answer was given: an unknown ID is
    // the one answer a script may want to tell apart.
    return x.found ? 0 : 1;
}

}  // namespace orvanta
