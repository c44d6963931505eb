/*
 * Implements Query on top of the database's statement leases. open translates the joined lines
 * into SQLite SQL, runs it as a select and keeps both the translation and a pointer to the
 * statement's column list. The flags open_, eof_, empty_ and atFirst_ then drive first, next and
 * the value readers. Values are read from the statement's current row only when asked for, and
 * date columns turn their ISO text into QDate. execSQL does not use this translation and hands the
 * raw text to the database.
 */
#include "data/query.h"

#include "data/convert.h"
#include "common/error.h"
#include "data/schema.h"


namespace orvanta {

void Query::close()
{
    stmt_.reset();
    // cols_ points into the statement just released, so it has to be cleared along with it.
    cols_ = nullptr;
    open_ = false;
    eof_ = true;
    empty_ = true;
}

void Query::open()
{
    close();
    // Kept so first() and recordCount() can rerun the same SQL and parameters without translating
    // again; lines changed after open are not seen by them.
    translated_ = translateLocalSql(text());
    if (translated_.kind != TranslatedSql::Kind::Select && translated_.kind != TranslatedSql::Kind::Other)
        throw Error("Open needs a statement that returns rows; use execSQL for this one");
    runSelect();
}

void Query::runSelect()
{
    stmt_ = db_.run(translated_.sql, translated_.params);
    Statement* q = stmt_.get();

    cols_ = &q->columns();
    open_ = true;
    readRow();
    // Fixed from the first fetch only, so isEmpty stays false for a result with rows even after
    // next reaches the end.
    empty_ = eof_;
    atFirst_ = true;
}

void Query::readRow()
{
    // The values stay in the statement's current row and are converted only
    // when asked for.
    eof_ = !stmt_->next();
}

int Query::execSQL()
{
    close();
    return db_.execute(text());
}

void Query::first()
{
    if (!open_)
        throw Error("Cannot perform this operation on a closed dataset");
    if (atFirst_)
        return;  // still on the first row: no need to run the statement again
    stmt_.reset();
    runSelect();
}

void Query::next()
{
    if (!open_)
        throw Error("Cannot perform this operation on a closed dataset");
    // Past the last row next does nothing, so repeated calls leave eof_ true and keep the
    // statement as it is.
    if (!eof_) {
        readRow();
        atFirst_ = false;
    }
}

int Query::recordCount()
{
    if (!open_)
        return 0;
    // Runs the translated select as a subquery in a separate statement with the same parameters,
    // so this cursor's position is untouched.
    StatementLease c = db_.run(QStringLiteral("SELECT count(*) FROM (") + translated_.sql + u')', translated_.params);
    return c->next() ? c->value(0).toInt() : 0;
}

int Query::fieldIndex(QStringView name) const
{
    return cols_ ? cols_->indexOf(name) : -1;
}

int Query::requireField(QStringView name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw fieldNotFound(name);
    return i;
}

QVariant Query::value(int i) const
{
    // A closed query, a position past the last row and an index out of range all give a null
    // QVariant rather than throwing.
    if (!open_ || eof_ || i < 0 || size_t(i) >= cols_->names.size())
        return QVariant();
    const QVariant v = stmt_->value(i);
    if (v.isNull())
        return QVariant();
    // A date column whose text does not parse as an ISO date reads as null, not as the stored
    // text.
    if (cols_->isDate[size_t(i)]) {
        if (auto d = fromIsoDate(v.toString()))
            return *d;
        return QVariant();
    }
    return v;
}

QByteArrayView Query::utf8(int i) const
{
    if (!open_ || eof_ || i < 0 || size_t(i) >= cols_->names.size())
        return QByteArrayView();
    return stmt_->utf8(i);
}

QVariant Query::value(QStringView name) const
{
    return value(requireField(name));
}

QString Query::text(int i) const
{
    const QVariant v = value(i);
    if (v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::QDate)
        return formatAppDate(v.toDate());
    return v.toString();
}

QString Query::text(QStringView name) const
{
    return text(requireField(name));
}

}  // namespace orvanta
