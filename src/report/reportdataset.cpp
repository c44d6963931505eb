/*
 * Forwards every ReportDataSet call to the wrapped Query, so a report reads the query's records in
 * place.
 */
#include "report/reportdataset.h"

#include "data/query.h"

namespace orvanta {

bool QueryDataSet::isOpen() const
{
    return query_.isOpen();
}

void QueryDataSet::first()
{
    query_.first();
}

void QueryDataSet::next()
{
    query_.next();
}

bool QueryDataSet::eof() const
{
    return query_.eof();
}

int QueryDataSet::recordCount()
{
    return query_.recordCount();
}

int QueryDataSet::fieldIndex(QStringView name) const
{
    return query_.fieldIndex(name);
}

QString QueryDataSet::displayText(int field) const
{
    // A negative index, as a missing field gives, yields empty text without asking the query.
    return field < 0 ? QString() : query_.text(field);
}

}  // namespace orvanta
