/*
 * Writes the mail merge file and runs the request that produces it. runMailMerge checks the
 * location type and opens the employee selection through openMailMergeSelection. It then calls
 * exportMailMergeFile, which takes the file name from the settings and hands EmployeeQuery to
 * writeMailMergeFile. That function looks up the needed columns once and feeds one MailMergeRecord
 * per row to a MailMergeWriter. The writer puts quoted values straight into reserved room in its
 * OutputFile and notes each value that got a "?". The count and the replaced values are read only
 * after close().
 */
#include "awards/mailmerge.h"

#include "awards/quotedfield.h"
#include "awards/servicedates.h"

#include "data/datamodule.h"
#include "common/error.h"
#include "common/outputfile.h"
#include "common/progress.h"
#include "data/query.h"
#include "common/windows1252.h"

#include <charconv>
#include <vector>

namespace orvanta {

struct MailMergeWriter::Impl {
    // The file is opened in Replace mode. The ServiceDates writer gets the same locale and
    // encoding, so dates are written in the chosen encoding too.
    Impl(const QString& fileName, int year, const QLocale& locale, TextEncoding encoding)
        : file(fileName, OutputFile::Mode::Replace), awardYear(year), encoding(encoding), dates(locale, encoding)
    {
    }
    OutputFile file;
    int awardYear;
    TextEncoding encoding;
    ServiceDates dates;
    ReplacedValues replaced;
};

MailMergeWriter::MailMergeWriter(const QString& fileName, int awardYear, const QLocale& dateLocale,
                                 TextEncoding encoding)
    : d_(std::make_unique<Impl>(fileName, awardYear, dateLocale, encoding))
{
    // The header is written at construction, so even a selection without records leaves a file
    // with its header line.
    d_->file.write(kMailMergeHeader);
    d_->file.write("\r\n");
}

MailMergeWriter::~MailMergeWriter() = default;

void MailMergeWriter::write(const MailMergeRecord& r)
{
    OutputFile& f = d_->file;
    const TextEncoding enc = d_->encoding;
    // Gives the bytes to reserve for a group of values: quotedRoom of each text's length plus one,
    // then eight more. For the first group of four texts that is 8 plus four times (quotedRoom +
    // 1).
    auto room = [](std::initializer_list<const QString*> texts) {
        size_t bytes = 8;  // commas and the line end
        for (const QString* t : texts)
            bytes += quotedRoom(t->size()) + 1;
        return bytes;
    };
    // Which of the eleven values got a "?", by header position.
    bool replaced[11] = {};

    // Each putQuoted returns the position after what it wrote, and commit takes that end, so only
    // the bytes actually used are kept.
    char* p = f.reserve(room({&r.name, &r.department, &r.deptShort, &r.address}));
    p = putQuoted(p, r.name, enc, replaced[0]);
    *p++ = ',';
    p = putQuoted(p, r.department, enc, replaced[1]);
    *p++ = ',';
    p = putQuoted(p, r.deptShort, enc, replaced[2]);
    *p++ = ',';
    p = putQuoted(p, r.address, enc, replaced[3]);
    *p++ = ',';
    f.commit(p);

    if (r.serviceDate.isValid()) {
        int year = 0, month = 0, day = 0;
        r.serviceDate.getDate(&year, &month, &day);
        // The service date goes through ServiceDates, which reports its own replacement. Index 5,
        // ServiceYears, is never flagged because it holds digits only.
        replaced[4] = d_->dates.write(f, r.serviceDate, year, month, day);
        // 24 bytes hold the comma, a quote, up to 20 characters for a signed 64-bit number, a
        // quote and a comma. For example, award year 2024 and service year 2014 write ,"10",.
        p = f.reserve(24);
        *p++ = ',';
        *p++ = '"';
        p = std::to_chars(p, p + 20, qint64(d_->awardYear) - year).ptr;
        *p++ = '"';
        *p++ = ',';
        f.commit(p);
    } else {
        f.write("\"\",\"\",");  // no service date: ServiceDate and ServiceYears empty
    }

    p = f.reserve(room({&r.supervisor, &r.superMail, &r.ssn, &r.employeeId, &r.sex}));
    p = putQuoted(p, r.supervisor, enc, replaced[6]);
    *p++ = ',';
    p = putQuoted(p, r.superMail, enc, replaced[7]);
    *p++ = ',';
    p = putQuoted(p, r.ssn, enc, replaced[8]);
    *p++ = ',';
    p = putQuoted(p, r.employeeId, enc, replaced[9]);
    *p++ = ',';
    p = putQuoted(p, r.sex, enc, replaced[10]);
    *p++ = '\r';
    *p++ = '\n';
    f.commit(p);
    // records_ counts the lines written and drives the progress report every thousand records.
    ++records_;

    static constexpr const char* kFields[11] = {"Name",       "Department", "DeptShort",   "Address",
                                                "ServiceDate", "ServiceYears", "Supervisor", "SuperMail",
                                                "EmployeeSSN", "EmployeeID",  "EmployeeSex"};
    // Replacements are noted only after the whole line is committed, by employee ID and header
    // field name.
    for (int i = 0; i < 11; ++i)
        if (replaced[i])
            d_->replaced.note(QStringView(r.employeeId), kFields[i]);
}

const ReplacedValues& MailMergeWriter::replaced() const
{
    return d_->replaced;
}

void MailMergeWriter::close()
{
    d_->file.close();
}

long long writeMailMergeFile(Query& selection, int awardYear, const QString& fileName, const QLocale& dateLocale,
                             RequestProgress* progress, TextEncoding encoding, ReplacedValues* replaced)
{
    // Fields by name, looked up once; a missing one stops before the file is touched.
    const char* const names[] = {"Name",       "Description",    "ShortDescription", "CampusMail", "AnvDate",
                                 "Supervisor", "SupervisorMail", "SSN",              "EmployeeID", "Sex"};
    int column[10];
    for (int i = 0; i < 10; ++i) {
        // column[i] follows names[i], so column[4] is AnvDate and column[8] is EmployeeID.
        column[i] = selection.requireField(QString::fromLatin1(names[i]));
    }

    MailMergeWriter writer(fileName, awardYear, dateLocale, encoding);
    // One record object is reused for every row, and each of its fields is overwritten on each
    // pass.
    MailMergeRecord r;
    // The selection is read from its current record, which right after it was
    // opened is its first one. Query::first() would run the statement again.
    for (; !selection.eof(); selection.next()) {
        r.name = selection.value(column[0]).toString();
        r.department = selection.value(column[1]).toString();
        r.deptShort = selection.value(column[2]).toString();
        r.address = selection.value(column[3]).toString();
        r.serviceDate = selection.value(column[4]).toDate();
        r.supervisor = selection.value(column[5]).toString();
        r.superMail = selection.value(column[6]).toString();
        r.ssn = selection.value(column[7]).toString();
        r.employeeId = selection.value(column[8]).toString();
        r.sex = selection.value(column[9]).toString();
        writer.write(r);
        // Progress is reported after every thousandth record (1000, 2000, …) with the count so
        // far.
        if (progress && writer.records() % 1000 == 0)
            progress->progressed(QStringLiteral("Records Exported = %1").arg(writer.records()), writer.records());
    }
    // close() is the step that puts the new file in place of the old one, so the count and
    // replacements are handed back only after it.
    writer.close();
    if (replaced)
        *replaced = writer.replaced();
    return writer.records();
}

int openMailMergeSelection(const AwardPeriod& period, TDataModule2& dm)
{
    // Returns the award year the period values were read with, which the writer needs for
    // ServiceYears.
    const PeriodSelection values = readPeriodSelection(period, PeriodDialog::MailMerge);
    openSelection(dm.EmployeeQuery, QString::fromLatin1(kMailMergeSelectLine), values);
    return values.awardYear;
}

MailMergeResult exportMailMergeFile(TDataModule2& dm, int awardYear, RequestProgress* progress,
                                    const QLocale& dateLocale, TextEncoding encoding)
{
    MailMergeResult result;
    // The settings table stays on its one record; reading does not move it.
    result.fileName = dm.settingsFilePath(dm.SettingsTable.text(u"MailExport"));
    // An empty MailExport leaves written false and touches no file; summary() then says where to
    // name one.
    if (result.fileName.isEmpty())
        return result;
    ReplacedValues replaced;
    result.records = writeMailMergeFile(dm.EmployeeQuery, awardYear, result.fileName, dateLocale, progress, encoding,
                                        &replaced);
    result.written = true;
    // The warning names the file and suggests UTF-8 when any value was written with a "?".
    result.warning = replaced.warning(
        result.fileName, QStringLiteral("Write the file as UTF-8 to keep every character."));
    return result;
}

QString MailMergeResult::summary() const
{
    // Without a written file, the summary points to the settings entry. Otherwise it counts the
    // employees, using the singular for exactly one: "1 employee written to …".
    if (!written)
        return QStringLiteral("No mail merge file was written: the settings name no mail merge file "
                              "(File, Settings, Mail Merge).");
    return QStringLiteral("%1 written to %2")
        .arg(records == 1 ? QStringLiteral("1 employee") : QStringLiteral("%1 employees").arg(records), fileName);
}

MailMergeResult runMailMerge(const AwardPeriod& period, TDataModule2& dm, RequestProgress* progress,
                             const QLocale& dateLocale, TextEncoding encoding)
{
    // The location check comes before the progress scope, so a failed check starts no progress.
    // The scope ends the progress when this function returns or throws.
    requireLocationChosen(period, PeriodDialog::MailMerge);
    ProgressScope scope(progress, QStringLiteral("Exporting Data"));
    const int awardYear = openMailMergeSelection(period, dm);
    MailMergeResult result = exportMailMergeFile(dm, awardYear, progress, dateLocale, encoding);
    result.awardYear = awardYear;
    return result;
}

}  // namespace orvanta
