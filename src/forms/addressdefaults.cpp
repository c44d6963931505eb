#include "forms/addressdefaults.h"

#include "data/query.h"

namespace orvanta {

int fillMissingAddressCodes(Query& query, const QString& tableFile, int defaultWorkLocCodeID,
                            int defaultBillingLocCodeID)
{
    if (defaultWorkLocCodeID == -1 || defaultBillingLocCodeID == -1)
        return 0;
    // One statement per code: a single statement setting both codes on every
    // row where either is blank would overwrite the address a row has chosen.
    int filled = 0;
    const std::pair<const char*, int> codes[] = {{"WorkLocCodeID", defaultWorkLocCodeID},
                                                 {"BillingLocCodeID", defaultBillingLocCodeID}};
    for (const auto& [field, value] : codes) {
        query.close();
        query.clear();
        query.add(QStringLiteral("Update \"%1\"").arg(tableFile));
        query.add(QStringLiteral("Set %1 = %2").arg(QLatin1String(field)).arg(value));
        query.add(QStringLiteral("Where %1 Is Null").arg(QLatin1String(field)));
        filled += query.execSQL();
    }
    return filled;
}

}  // namespace orvanta
