/*
 * Builds the selections of the award list and the department list and runs their prints. One
 * template reads the dialog's period values, sets the report's AwardYear and its LocationType and
 * MonthandYear captions, then opens EmployeeQuery with the given select line. Each run function
 * performs that open step before printing through the output, so the query is open when printing
 * starts. locationTypeDescription stands apart: it runs its own statement on LocationQuery for one
 * key.
 */
#include "awards/reportprint.h"

#include "awards/awardreports.h"
#include "data/datamodule.h"
#include "data/localsql.h"
#include "data/query.h"
#include "report/reportoutput.h"

namespace orvanta {

namespace {

// Report must have an AwardYear field and LocationType and MonthandYear labels with a Caption.
template <class Report>
void openSelectionFor(const AwardPeriod& period, PeriodDialog dialog, const char* selectLine, Report& report,
                      TDataModule2& dm)
{
    const PeriodSelection values = readPeriodSelection(period, dialog);
    report.AwardYear = values.awardYear;
    report.LocationType->Caption = period.locationDescription;
    report.MonthandYear->Caption = PeriodCaption(period);
    // The captions are already set when this call throws on a statement the engine rejects.
    openSelection(dm.EmployeeQuery, QString::fromLatin1(selectLine), values);
}

}  // namespace

void openAwardListSelection(const AwardPeriod& period, TAwardReport& report, TDataModule2& dm)
{
    openSelectionFor(period, PeriodDialog::AwardList, kAwardListSelectLine, report, dm);
}

void openDepartmentListSelection(const AwardPeriod& period, TListReport& report, TDataModule2& dm)
{
    openSelectionFor(period, PeriodDialog::DepartmentList, kDepartmentListSelectLine, report, dm);
}

std::optional<QString> locationTypeDescription(TDataModule2& dm, const QString& key)
{
    Query& q = dm.LocationQuery;
    q.close();
    q.clear();
    q.add(QStringLiteral("Select Description from \"Location.db\" where LocationType = ") + quotedText(key));
    q.open();
    std::optional<QString> description;
    // Only the first row's Description is read; no row gives an empty optional.
    if (!q.eof())
        description = q.text(u"Description");
    // LocationQuery is left closed whether or not a row was found.
    q.close();
    return description;
}

PrintRunResult runAwardListPrint(const AwardPeriod& period, TAwardReport& report, TDataModule2& dm,
                                 ReportOutput& output)
{
    openAwardListSelection(period, report, dm);
    return output.print(report);
}

PrintRunResult runDepartmentListPrint(const AwardPeriod& period, TListReport& report, TDataModule2& dm,
                                      ReportOutput& output)
{
    openDepartmentListSelection(period, report, dm);
    return output.print(report);
}

}  // namespace orvanta
