#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace orvanta {

class TDataModule2;

// The year at a glance: for one award year, how many employees of each
// location type reach each milestone, and of those how many have their award
// chosen, entered, received and sent. Read-only; one grouped statement over
// the same milestone rule as the period selection.

struct MilestoneCounts {
    int employees = 0;
    int chosen = 0;     // an award code is set
    int entered = 0;    // DateEntered is set
    int received = 0;   // AwardRec is set
    int sent = 0;       // AwardSent is set
    int open() const { return employees - sent; }  // reached the milestone, award not yet sent
    MilestoneCounts& operator+=(const MilestoneCounts& o);
};

struct GlanceRow {
    // Empty for the employees that no period request selects: their
    // department is missing or belongs to no location type.
    QString locationType;
    QString description;
    std::array<MilestoneCounts, 8> byMilestone;  // in the order of milestones()
    MilestoneCounts total;
};

struct YearAtAGlance {
    int awardYear = 0;
    // Every location type in the order of its description (also those
    // without employees), then, when there are any, the employees no
    // location type holds.
    std::vector<GlanceRow> rows;
};

// The one grouped statement the counts come from (the program's dialect):
// per location type and service year, the employees and their award
// records' progress.
QStringList glanceStatement(int awardYear, const std::optional<QString>& locationType = {});

// `locationType` keeps only that location type's row.
YearAtAGlance yearAtAGlance(TDataModule2& dm, int awardYear, const std::optional<QString>& locationType = {});

// One employee behind a count.
struct GlanceEmployee {
    QString employeeId;
    QString name;
    QString department;   // its description, or the code when the department is not listed
    QDate serviceDate;
    int years = 0;
    QString awardCode;
    QDate dateEntered;
    QString received;
    QString sent;
};

// The employees of a location type (empty: of none) who reach `years` of
// service in the award year (0: any milestone), by name.
std::vector<GlanceEmployee> glanceEmployees(TDataModule2& dm, int awardYear, const QString& locationType,
                                            int years);

}  // namespace orvanta
