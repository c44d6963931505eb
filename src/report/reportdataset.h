#pragma once

#include <QString>
#include <QStringView>

namespace orvanta {

class Query;

// What the report engine needs of the dataset its detail band runs over.
class ReportDataSet {
public:
    virtual ~ReportDataSet() = default;

    virtual bool isOpen() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual int recordCount() = 0;
    // The field's index, looked up by name without regard to case; -1 when
    // the dataset has no such field.
    virtual int fieldIndex(QStringView name) const = 0;
    // The display text of a field at the current record: dates in the
    // application's short date format; empty for null, for a value that
    // cannot be read, and when there is no current record.
    virtual QString displayText(int field) const = 0;
};

// A statement object of the data layer as a report dataset.
class QueryDataSet : public ReportDataSet {
public:
    explicit QueryDataSet(Query& query) : query_(query) {}

    bool isOpen() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    int recordCount() override;
    int fieldIndex(QStringView name) const override;
    QString displayText(int field) const override;

    Query& query() const { return query_; }

private:
    Query& query_;
};

}  // namespace orvanta
