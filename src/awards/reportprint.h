#pragma once

#include "awards/period.h"
#include "report/report.h"

#include <optional>

namespace orvanta {

class ReportOutput;
class TAwardReport;
class TDataModule2;
class TListReport;

// The select lines of the two printed lists.
inline constexpr const char* kAwardListSelectLine =
    "Select  E.Name, E.EmployeeID, E.CampusMail, E.AnvDate, Extract(YEAR from E.Anvdate) As YY, E.LocationCode, "
    "E.Supervisor, E.SupervisorMail";
inline constexpr const char* kDepartmentListSelectLine = "Select * ";

// PrintBClick of the award list dialog up to the print, without its dialog,
// in its order: the location type check ("Location Type To Print Not
// Selected"), the sort key (E.Name, or YY, E.Name), the month number, the
// award year (its conversion error) and the milestone years; then the
// report's AwardYear and the captions of its LocationType (the location
// type's description) and MonthandYear (the period caption) labels; then the
// selection rebuilt and opened on EmployeeQuery (the engine's error when it
// rejects the statement, as for a month outside the list, by which time the
// captions are set).
void openAwardListSelection(const AwardPeriod& period, TAwardReport& report, TDataModule2& dm);
// The same for the department list: all fields, and E.AnvDate for "Years Of
// Service".
void openDepartmentListSelection(const AwardPeriod& period, TListReport& report, TDataModule2& dm);

// The Description of the location type `key` (read through LocationQuery),
// for callers that know the key alone; none when there is no such row.
std::optional<QString> locationTypeDescription(TDataModule2& dm, const QString& key);

// The print requests of both the dialogs and orvanta-cli: the selection as
// above, then the report printed through `output` (the printer, a preview, a
// PDF file). Errors from either step are thrown as orvanta::Error.
PrintRunResult runAwardListPrint(const AwardPeriod& period, TAwardReport& report, TDataModule2& dm,
                                 ReportOutput& output);
PrintRunResult runDepartmentListPrint(const AwardPeriod& period, TListReport& report, TDataModule2& dm,
                                      ReportOutput& output);

}  // namespace orvanta
