// The CSV reader and writer the table dump and load use: what other programs
// write is read as they meant it, every broken record is told apart (and the
// reader finds the next one), and what the writer writes reads back the same.
#include "data/csv.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace orvanta;

namespace {

// The records of `bytes` as "line:field|field|..." or "line:!error".
QStringList readAll(const QByteArray& bytes)
{
    // One Record is reused across calls. next returns false only at the end of input, so a record
    // with an error still returns true and the loop goes on to the following record.
    csv::Reader reader(bytes);
    csv::Record r;
    QStringList out;
    while (reader.next(r)) {
        if (!r.error.isEmpty()) {
            // An error record shows the line it started on and no fields.
            out << QStringLiteral("%1:!%2").arg(r.line).arg(r.error);
            continue;
        }
        QStringList fields;
        for (const QString& f : r.fields)
            fields << f;
        // Joining with '|' keeps empty fields visible: ",x,," gives "|x||".
        out << QStringLiteral("%1:%2").arg(r.line).arg(fields.join(u'|'));
    }
    return out;
}

TEST(CsvReader, ReadsWhatOtherProgramsWrite)
{
    struct Case {
        const char* name;
        QByteArray input;
        QStringList expected;
    };
    const Case cases[] = {
        {"CR LF", "a,b\r\nc,d\r\n", {"1:a|b", "2:c|d"}},
        {"LF, no end at the last line", "a,b\nc,d", {"1:a|b", "2:c|d"}},
        {"lone CR", "a,b\rc,d\r", {"1:a|b", "2:c|d"}},
        {"byte-order mark", "\xEF\xBB\xBFKey,Name\r\n", {"1:Key|Name"}},
        {"empty lines are no records", "a\r\n\r\n\nb\r\n\r\n", {"1:a", "4:b"}},
        {"blank fields", ",x,,\r\n", {"1:|x||"}},
        {"quoted comma and quote", "\"Smith, \"\"Jo\"\"\",2\r\n", {"1:Smith, \"Jo\"|2"}},
        {"quoted empty field is a record", "\"\"\r\nnext\r\n", {"1:", "2:next"}},
        {"line breaks inside quotes are kept and counted", "\"a\r\nb\nc\rd\",x\r\ny\r\n",
         {"1:a\r\nb\nc\rd|x", "5:y"}},
        {"spaces are part of the field", " a , b \r\n", {"1: a | b "}},
        {"UTF-8", "Zo\xC3\xAB,\xE2\x82\xAC,\xF0\x9F\x8E\x96\r\n", {QString::fromUtf8("1:Zo\xC3\xAB|\xE2\x82\xAC|\xF0\x9F\x8E\x96")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.input), c.expected) << c.name;
}

TEST(CsvReader, EveryBrokenRecordIsReportedAndTheNextOneReadWhole)
{
    struct Case {
        const char* name;
        QByteArray input;
        QStringList expected;
    };
    // Each broken record yields one error entry, and reading resumes at the next line break
    // outside quotes, so "next" still comes back whole. An unclosed quote takes the rest of the
    // input, so nothing follows it. The zero-byte input passes its length (13) explicitly because
    // a QByteArray built from a C string would stop at the zero.
    const Case cases[] = {
        {"quote inside an unquoted field", "ok\r\nab\"c,d\r\nnext\r\n",
         {"1:ok", "2:!field 1 holds a quote but is not between quotes", "3:next"}},
        {"text after the closing quote", "x,\"ab\"c,d\r\nnext\r\n",
         {"1:!field 2 has text after its closing quote", "2:next"}},
        {"quote never closed", "a\r\nb,\"open\r\nc\r\n",
         {"1:a", "2:!field 2 opens a quote on line 2 that is never closed"}},
        {"not UTF-8 (Latin-1)", "ok\r\nZo\xEB,x\r\nnext\r\n",
         {"1:ok", "2:!field 1 is not UTF-8 text", "3:next"}},
        {"zero byte", QByteArray("a,b\0c\r\nnext\r\n", 13), {"1:!field 2 holds a zero byte", "2:next"}},
        {"the first error of a record is the one told", "\"a\"b,c\"d\r\n",
         {"1:!field 1 has text after its closing quote"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.input), c.expected) << c.name;
}

TEST(CsvWriter, QuotesOnlyWhereAReaderWouldMisreadAndReadsBackTheSame)
{
    struct Case {
        std::string value;
        std::string written;
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"Smith, Jo", "\"Smith, Jo\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {" lead", "\" lead\""},
        {"trail\t", "\"trail\t\""},
        {"mid dle", "mid dle"},
        {"Zo\xC3\xAB", "Zo\xC3\xAB"},
    };
    // A value is quoted only when it holds a comma, a quote or a line break, or starts or ends
    // with white space. An inner space stays bare, and each quote inside is doubled.
    for (const Case& c : cases) {
        std::string out;
        csv::appendField(out, c.value);
        EXPECT_EQ(out, c.written) << c.value;
    }

    std::vector<std::string> fields;
    for (const Case& c : cases)
        fields.push_back(c.value);
    std::string file;
    csv::appendRecord(file, fields);
    csv::appendRecord(file, {""});  // one blank field: written so that it is not an empty line
    csv::appendRecord(file, {"last"});
    // The last ten bytes are the quoted empty field plus CR LF, then "last" plus CR LF. Unquoted,
    // the blank field would be a bare CR LF, which reads as an empty line and is skipped.
    EXPECT_EQ(file.substr(file.size() - 10), "\"\"\r\nlast\r\n");
    // Reading the whole file back, the first record must return every original value in order,
    // despite the quoting.
    csv::Reader reader(QByteArrayView(file.data(), qsizetype(file.size())));
    csv::Record r;
    ASSERT_TRUE(reader.next(r));
    ASSERT_EQ(r.error, QString());
    ASSERT_EQ(r.fields.size(), fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(r.fields[i].toStdString(), fields[i]);
    ASSERT_TRUE(reader.next(r));
    // A lone quoted empty field reads as one empty field, not as no record.
    EXPECT_EQ(r.fields, std::vector<QString>{QString()});
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.line, 5);  // the first record spans lines 1 to 3
    // Three records, then the end.
    EXPECT_FALSE(reader.next(r));
}

}  // namespace
