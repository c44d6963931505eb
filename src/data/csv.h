#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::csv {

// Comma-separated values as RFC 4180 has them, in UTF-8: fields separated by
// commas, records ended by CR LF, a field holding a comma, a quote or a line
// break written between double quotes with each quote inside doubled.
//
// The reader is lenient where other programs differ and strict where a value
// would be misread: records may end with CR LF, LF or CR; a UTF-8 byte-order
// mark before the first record is skipped; lines holding nothing are skipped
// (they are no record of any table); a quoted field keeps its line breaks
// byte for byte. A quote inside an unquoted field, text after a closing
// quote, a quoted field that is never closed, bytes that are not UTF-8 and
// zero bytes make the record's error; the reader then goes on with the next
// record, so that every bad record of a file can be reported.

struct Record {
    std::vector<QString> fields;
    int line = 0;    // the line the record starts on, counted from 1
    QString error;   // empty when the record was read whole
};

class Reader {
public:
    // Reads from `bytes`, which must stay valid while the reader is used.
    explicit Reader(QByteArrayView bytes);

    // The next record into `record`; false at the end of the input.
    bool next(Record& record);

private:
    bool atLineEnd() const;
    void skipLineEnd();
    void readField(Record& record, std::string& field);

    QByteArrayView data_;
    QStringDecoder decoder_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

// Appends one field in UTF-8, between quotes when it holds a comma, a quote,
// a line break or leading or trailing white space (so that no program trims
// it), or begins with a byte-order mark (which a reader would skip at the
// start of a file), else as it is.
void appendField(std::string& out, std::string_view utf8);

// Appends a whole record: its fields separated by commas, then CR LF. A
// record of one empty field is written as "" so that it is not an empty line.
void appendRecord(std::string& out, const std::vector<std::string>& fields);

}  // namespace orvanta::csv
