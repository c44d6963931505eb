#pragma once

#include <QString>

namespace orvanta {

class Query;

// Fills in the default address codes (the settings' work-location and
// billing addresses) where a row of a table lacks them, through the table's
// query object, as the departments and locations forms do each time they
// become active. Nothing runs unless both defaults are set (neither is -1).
// Each code is filled only where that code is blank: a row that has chosen
// one of its addresses keeps it. Returns the number of codes filled in.
int fillMissingAddressCodes(Query& query, const QString& tableFile, int defaultWorkLocCodeID,
                            int defaultBillingLocCodeID);

}  // namespace orvanta
