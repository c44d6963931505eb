/*
 * Reads CSV records from a borrowed byte buffer and writes records back as text. The Reader keeps
 * a byte position and a line counter. next skips empty lines, notes the line the record starts on,
 * then calls readField once per field; readField advances both counters and keeps only the
 * record's first error. A bad record still uses up all its text, so reading goes on cleanly with
 * the next one. appendField and appendRecord quote a field only where a reader would otherwise
 * split it, trim it or drop bytes from it.
 */
#include "data/csv.h"

#include <cstring>

namespace orvanta::csv {

Reader::Reader(QByteArrayView bytes)
    : data_(bytes),
      decoder_(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom)
{
    // Only a mark at the very start is skipped, so the header's first name does not begin with
    // U+FEFF.
    if (data_.size() >= 3 && data_[0] == '\xEF' && data_[1] == '\xBB' && data_[2] == '\xBF')
        pos_ = 3;
}

bool Reader::atLineEnd() const
{
    // The caller must make sure pos_ is below data_.size().
    return data_[pos_] == '\n' || data_[pos_] == '\r';
}

void Reader::skipLineEnd()
{
    // CR LF, a lone CR and a lone LF each count as one line end; for "a\r\nb" with pos_ at 1, pos_
    // becomes 3 and line_ goes up by one.
    if (data_[pos_] == '\r' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n')
        ++pos_;
    ++pos_;
    ++line_;
}

void Reader::readField(Record& record, std::string& field)
{
    const char* d = data_.data();
    const qsizetype n = data_.size();
    const int number = int(record.fields.size()) + 1;
    // Only the record's first problem is kept, because later ones usually follow from it.
    auto fail = [&](const QString& why) {
        if (record.error.isEmpty())
            record.error = why;
    };
    field.clear();
    if (pos_ < n && d[pos_] == '"') {
        const int startLine = line_;
        ++pos_;
        for (;;) {
            const void* found = std::memchr(d + pos_, '"', size_t(n - pos_));
            // When no closing quote is found, quote is n, so the rest of the input joins the field
            // and the field is reported as never closed.
            const qsizetype quote = found ? static_cast<const char*>(found) - d : n;
            // Line breaks inside the quotes belong to the value; they are
            // counted so that later records name the lines they start on.
            for (qsizetype i = pos_; i < quote; ++i)
                if (d[i] == '\n' || (d[i] == '\r' && (i + 1 >= n || d[i + 1] != '\n')))
                    ++line_;
            field.append(d + pos_, size_t(quote - pos_));
            pos_ = quote;
            if (pos_ >= n) {
                fail(QStringLiteral("field %1 opens a quote on line %2 that is never closed").arg(number).arg(startLine));
                return;
            }
            // A doubled quote stands for one quote and the scan goes on, so "a""b" reads as a"b.
            if (pos_ + 1 < n && d[pos_ + 1] == '"') {
                field += '"';
                pos_ += 2;
                continue;
            }
            ++pos_;
            break;
        }
        if (pos_ < n && d[pos_] != ',' && !atLineEnd()) {
            fail(QStringLiteral("field %1 has text after its closing quote").arg(number));
            // The stray text is skipped up to the next comma or line end, so the next field still
            // starts in the right place.
            while (pos_ < n && d[pos_] != ',' && !atLineEnd())
                ++pos_;
        }
    } else {
        const qsizetype start = pos_;
        while (pos_ < n && d[pos_] != ',' && d[pos_] != '\r' && d[pos_] != '\n')
            ++pos_;
        field.assign(d + start, size_t(pos_ - start));
        if (field.find('"') != std::string::npos)
            fail(QStringLiteral("field %1 holds a quote but is not between quotes").arg(number));
    }
}

bool Reader::next(Record& record)
{
    record.fields.clear();
    record.error.clear();
    // record.line is set only after this loop, so it names the first non-empty line.
    while (pos_ < data_.size() && atLineEnd())
        skipLineEnd();
    if (pos_ >= data_.size())
        return false;
    record.line = line_;
    std::string field;
    for (;;) {
        readField(record, field);
        const int number = int(record.fields.size()) + 1;
        if (record.error.isEmpty()) {
            if (field.find('\0') != std::string::npos)
                record.error = QStringLiteral("field %1 holds a zero byte").arg(number);
            else if (!QByteArrayView(field).isValidUtf8())
                record.error = QStringLiteral("field %1 is not UTF-8 text").arg(number);
        }
        // Not QString::fromUtf8, which drops a byte-order mark at the start of
        // the text: a field that begins with U+FEFF keeps it.
        record.fields.push_back(decoder_.decode(QByteArrayView(field.data(), qsizetype(field.size()))));
        // A comma just before a line end starts an empty last field, so "a," gives two fields.
        if (pos_ < data_.size() && data_[pos_] == ',') {
            ++pos_;
            continue;
        }
        break;
    }
    if (pos_ < data_.size())
        skipLineEnd();
    return true;
}

void appendField(std::string& out, std::string_view utf8)
{
    // An empty field is written as nothing, so appendRecord has to handle a record made of one
    // empty field.
    const bool quote = !utf8.empty()
                       && (utf8.find_first_of(",\"\r\n") != std::string_view::npos || utf8.front() == ' '
                           || utf8.front() == '\t' || utf8.back() == ' ' || utf8.back() == '\t'
                           || utf8.starts_with("\xEF\xBB\xBF"));
    if (!quote) {
        out.append(utf8);
        return;
    }
    out += '"';
    for (const char c : utf8) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendRecord(std::string& out, const std::vector<std::string>& fields)
{
    // A bare empty line would be skipped by the reader and the record would be lost.
    if (fields.size() == 1 && fields.front().empty()) {
        out += "\"\"\r\n";
        return;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        appendField(out, fields[i]);
    }
    out += "\r\n";
}

}  // namespace orvanta::csv
