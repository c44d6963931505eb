// libFuzzer harness over the CSV reader and writer of data/csv.h, which read
// the table files of orvanta-cli load (files of any origin).
//
// Any input is read to its end. Records start on lines that only grow and
// lie within the input. Every record read without an error is written again
// by the writer and read back: the same fields, without an error, on the
// lines the written line breaks give. Any difference aborts.
//
// Built against QtCore (fields are QString); seeds: fuzz/corpus/csv.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/csv.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const int lines = int(bytes.count('\n') + bytes.count('\r')) + 1;

    std::vector<std::vector<QString>> good;
    orvanta::csv::Reader reader(bytes);
    orvanta::csv::Record r;
    int previous = 0;
    while (reader.next(r)) {
        check(r.line > previous && r.line <= lines);
        check(!r.fields.empty());
        previous = r.line;
        if (r.error.isEmpty())
            good.push_back(r.fields);
    }

    std::string written;
    std::vector<std::string> fields;
    for (const auto& record : good) {
        fields.clear();
        for (const QString& f : record)
            fields.push_back(f.toStdString());
        orvanta::csv::appendRecord(written, fields);
    }
    orvanta::csv::Reader again(QByteArrayView(written.data(), qsizetype(written.size())));
    size_t i = 0;
    int line = 1;
    while (again.next(r)) {
        check(i < good.size());
        check(r.error.isEmpty());
        check(r.fields == good[i]);
        check(r.line == line);
        // The next record starts after this one's own line breaks and its end.
        for (const QString& f : r.fields)
            for (qsizetype k = 0; k < f.size(); ++k)
                if (f[k] == u'\n' || (f[k] == u'\r' && (k + 1 >= f.size() || f[k + 1] != u'\n')))
                    ++line;
        ++line;
        ++i;
    }
    check(i == good.size());
    return 0;
}
