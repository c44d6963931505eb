/*
 * An in-memory dataset of string rows for the report engine tests: the cursor `at` walks `rows`,
 * eof holds once it reaches the row count, and displayText reads the current row by field index.
 * Tests clear `open` to fake a closed dataset and set `onNext` to watch or throw as the cursor
 * moves.
 */
#pragma once

// A dataset of plain rows for the engine tests.

#include "report/reportdataset.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace orvanta::test {

class RowsDataSet : public ReportDataSet {
public:
    RowsDataSet() = default;
    RowsDataSet(QStringList fieldNames, std::vector<QStringList> rowValues)
        : fields(std::move(fieldNames)), rows(std::move(rowValues))
    {
    }

    // `n` rows of one field "Name": "Row 1", "Row 2", ...
    static RowsDataSet numbered(int n)
    {
        RowsDataSet d;
        d.fields = {QStringLiteral("Name")};
        for (int i = 1; i <= n; ++i)
            d.rows.push_back({QStringLiteral("Row %1").arg(i)});
        return d;
    }

    bool isOpen() const override { return open; }
    void first() override { at = 0; }
    void next() override
    {
        // The cursor stops at rows.size(), so next at eof stays at eof, yet onNext still runs with
        // that position.
        if (at < rows.size())
            ++at;
        if (onNext)
            onNext(at);
    }
    bool eof() const override { return at >= rows.size(); }
    int recordCount() override { return int(rows.size()); }
    int fieldIndex(QStringView name) const override
    {
        // Case-insensitive, first match wins; -1 when no field matches.
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    // QStringList::value gives an empty string for an out-of-range index, so -1 from fieldIndex
    // prints nothing.
    QString displayText(int field) const override { return eof() ? QString() : rows[at].value(field); }

    QStringList fields;
    std::vector<QStringList> rows;
    size_t at = 0;
    bool open = true;
    std::function<void(size_t at)> onNext;
};

}  // namespace orvanta::test
