#pragma once

#include "awards/period.h"

#include <QString>
#include <QStringList>

namespace orvanta {

class TDataModule2;

// Why is (or isn't) an employee selected for an award period? Read-only: the
// employee's record, department, location type and addresses are looked at
// one by one, with the same milestone rule and month as the selection, and
// every reason that keeps the employee out is named in words a clerk
// understands. With no location type in the period, the location type does
// not count; with the address export as the request, the department must
// also have both addresses, since the export leaves out employees whose
// department has none.
struct Explanation {
    bool found = false;      // an employee with that ID exists
    bool selected = false;
    QString summary;         // one sentence
    QStringList reasons;     // why not, one sentence each; empty when selected
};

Explanation explainSelection(TDataModule2& dm, const QString& employeeId, const AwardPeriod& period,
                             PeriodDialog request = PeriodDialog::AwardList);

// The award year in which someone who started in `serviceYear` next reaches a
// milestone after `awardYear`, and that milestone; none once 40 years have
// passed.
struct NextMilestone {
    int awardYear = 0;
    int years = 0;
};
std::optional<NextMilestone> nextMilestone(int serviceYear, int awardYear);

}  // namespace orvanta
