#include "forms/datalink.h"

#include "data/convert.h"
#include "data/datasource.h"
#include "data/table.h"

#include <QObject>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace orvanta {

namespace {

// The controls bound to each table. Everything runs on the one user-interface
// thread, so a plain map does.
std::unordered_map<Table*, std::vector<FieldLink*>>& links()
{
    static std::unordered_map<Table*, std::vector<FieldLink*>> map;
    return map;
}

}  // namespace

QString fieldText(const Record& record, int fieldIndex)
{
    const QVariant v = record.valueAt(fieldIndex);
    if (v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::QDate)
        return formatAppDate(v.toDate());
    return v.toString();
}

void followField(QObject* control, DataSource* source, const QString& field, const std::function<void()>& reload)
{
    if (!source)
        return;
    QObject::connect(source, &DataSource::currentChanged, control, reload);
    QObject::connect(source, &DataSource::rowsReset, control, reload);
    // Starting an edit changes no value; a post or cancel may (a date read
    // back in its own form, the stored values back after a cancel).
    QObject::connect(source, &DataSource::stateChanged, control, [reload, source] {
        const Table* t = source->dataSet();
        if (!t || t->state() == Table::State::Browse || t->state() == Table::State::Inactive)
            reload();
    });
    QObject::connect(source, &DataSource::enabledChanged, control, [reload](bool on) {
        if (on)
            reload();
    });
    QObject::connect(source, &DataSource::fieldChanged, control, [reload, field](const QString& changed) {
        if (changed.compare(field, Qt::CaseInsensitive) == 0)
            reload();
    });
}

FieldLink::FieldLink(DataSource* source, const QString& field)
    : source_(source), table_(source ? source->dataSet() : nullptr), field_(field)
{
    if (!table_)
        return;
    auto& list = links()[table_];
    if (list.empty() && !table_->updateRecord)
        table_->updateRecord = [](Table& t) { commitPendingEdits(t); };
    list.push_back(this);
}

FieldLink::~FieldLink()
{
    if (!table_)
        return;
    auto it = links().find(table_);
    if (it == links().end())
        return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Table* FieldLink::dataSet() const
{
    return table_;
}

bool FieldLink::canRead() const
{
    return source_ && source_->enabled() && table_ && table_->active();
}

const FieldDef& FieldLink::fieldDef() const
{
    return table_->def().fields[size_t(table_->fieldIndex(field_))];
}

void FieldLink::commitPendingEdits(Table& table)
{
    auto it = links().find(&table);
    if (it == links().end())
        return;
    // A copy: writing a field may make a control reload, never register.
    const std::vector<FieldLink*> list = it->second;
    for (FieldLink* l : list)
        l->commitPending();
}

void FieldLink::discardPendingEdits(Table& table)
{
    auto it = links().find(&table);
    if (it == links().end())
        return;
    const std::vector<FieldLink*> list = it->second;
    for (FieldLink* l : list)
        l->discardPending();
}

}  // namespace orvanta
