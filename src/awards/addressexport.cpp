/*
 * Produces the address export: runExport puts the period's employee selection on the data module's
 * EmployeeQuery, turns each result row into a 42-field record with exportRecord, and passes the
 * fields in order to one of two targets chosen by the file's extension. TextTarget writes the
 * tab-delimited or fixed-width lines. Unless UTF-8 is in force, it converts each field to
 * Windows-1252 and notes every field that lost characters. WorkbookTarget sets one cell per field
 * on the first sheet. For each record the target gets StartRecord, then WriteField for fields 0 to
 * 40 and WriteLastField for field 41; close comes once at the end, and only then are utf8 and
 * warning read into the result.
 */
#include "awards/addressexport.h"

#include "data/convert.h"
#include "data/datamodule.h"
#include "common/error.h"
#include "common/outputfile.h"
#include "common/progress.h"
#include "data/query.h"
#include "common/windows1252.h"
#include "xls/workbook.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <optional>

namespace orvanta {

namespace {

// Turns a message into the std::string that Error is constructed from.
std::string toStd(const QString& s) { return s.toStdString(); }

// Column names as the selection's result names them, in ExportColumn order.
constexpr const char16_t* kColumnNames[] = {
    u"WorkLocCode", u"WorkLocCompany", u"WorkLocAttn", u"WorkLocAddress1", u"WorkLocAddress2", u"WorkLocStreet",
    u"WorkLocCity", u"WorkLocState", u"WorkLocZip", u"WorkLocCountry",
    u"WorkLocCode_1", u"WorkLocCompany_1", u"WorkLocAttn_1", u"WorkLocAddress1_1", u"WorkLocAddress2_1",
    u"WorkLocStreet_1", u"WorkLocCity_1", u"WorkLocState_1", u"WorkLocZip_1", u"WorkLocCountry_1",
    u"WorkLocEMail", u"WorkLocPhone", u"WorkLocFax",
    u"EmployeeID", u"Name", u"EmployeeEMail", u"AnvDate", u"Sex", u"SupervisorEMail",
    u"EmpAddress1", u"EmpAddress2", u"EmpStreet", u"EmpCity", u"EmpState", u"EmpZip", u"EmpCountry",
    u"EmpLabel1", u"EmpLabel2", u"Label1", u"label2", u"Description",
};
// Keeps the name table and the enum the same length, so a column added to only one of them fails
// to compile.
static_assert(std::size(kColumnNames) == size_t(ExportColumn::Count));

// The last row a sheet holds (rows are counted from 0).
constexpr long long kLastSheetRow = 65535;

// The 42 fields by their source, for the warning about replaced characters.
constexpr const char* kFieldNames[kExportFields] = {
    "CustomerCode", "AdministrativeCode", "WorkLocCode", "WorkLocCompany", "WorkLocAttn", "WorkLocAddress1",
    "WorkLocAddress2", "WorkLocStreet", "WorkLocCity", "WorkLocState", "WorkLocZip", "WorkLocCountry",
    "WorkLocCode_1", "WorkLocCompany_1", "WorkLocAttn_1", "WorkLocAddress1_1", "WorkLocAddress2_1",
    "WorkLocStreet_1", "WorkLocCity_1", "WorkLocState_1", "WorkLocZip_1", "WorkLocCountry_1", "WorkLocEMail",
    "WorkLocPhone", "WorkLocFax", "EmployeeID", "Name", "EmployeeEMail", "AnvDate", "Sex", "YearsOfService",
    "Blank", "SupervisorEMail", "EmpAddress2", "EmpStreet", "EmpAddress1", "EmpCity", "EmpState", "EmpZip",
    "EmpCountry", "Label1", "Label2",
};

// Where the fields go: the three layouts behind WriteField / WriteLastField.
// Field texts come in as UTF-8.
class ExportTarget {
public:
    // Virtual so that runExport's unique_ptr<ExportTarget> destroys the derived target together
    // with its file or workbook reference.
    virtual ~ExportTarget() = default;
    // The employee whose record the next fields are.
    virtual void StartRecord(const std::string& employeeId) { (void)employeeId; }
    // width is the field's entry in kExportWidths; only the fixed-width text layout uses it.
    virtual void WriteField(const std::string& text, int width) = 0;
    // Writes the record's final field and ends the record: CR LF in the text layouts, the next row
    // in the workbook.
    virtual void WriteLastField(const std::string& text, int width) = 0;
    virtual void close() = 0;
    // Empty unless a target overrides it; the workbook target does not.
    virtual QString warning() const { return QString(); }
    // Whether the text went out in UTF-8; the workbook target keeps the default false.
    virtual bool utf8() const { return false; }
};

// Writes both text layouts through one OutputFile, one CR LF-ended line per record, and gathers in
// replaced_ the employee and field name of every field that Windows-1252 could not hold.
class TextTarget : public ExportTarget {
public:
    // On append, followFileText inspects the existing file before file_ is emplaced, so utf8_ is
    // settled before the first field is converted.
    TextTarget(const QString& fileName, bool append, bool fixedWidth, TextEncoding encoding)
        : fixed_(fixedWidth),
          // The fixed-width layout counts its widths in bytes: single-byte only.
          utf8_(!fixedWidth && encoding == TextEncoding::Utf8)
    {
        if (append)
            followFileText(fileName);
        file_.emplace(fileName, append ? OutputFile::Mode::Append : OutputFile::Mode::Replace);
    }
    // Keeps a pointer rather than a copy: in runExport the id is record[25], which stays in place
    // and is rewritten only for the next row. Resetting field_ lines kFieldNames up with this
    // record's first field.
    void StartRecord(const std::string& employeeId) override
    {
        employeeId_ = &employeeId;
        field_ = 0;
    }
    void WriteField(const std::string& t, int width) override { put(t, width, false); }
    void WriteLastField(const std::string& t, int width) override { put(t, width, true); }
    void close() override { file_->close(); }
    bool utf8() const override { return utf8_; }
    // The followed-set note and the replaced-characters text are joined by a blank line only when
    // both exist; otherwise whichever one exists is returned, or an empty string.
    QString warning() const override
    {
        // Fixed-width cannot hold more than Windows-1252, so it points to the other layouts. An
        // append that followed a Windows-1252 file points to a new file, because UTF-8 records
        // would mix sets in that file. Any other case suggests UTF-8.
        const QString remedy = fixed_ ? QStringLiteral("A workbook (.xls) or a UTF-8 tab-delimited (.prn) export "
                                                       "keeps every character.")
                               : followed_ ? QStringLiteral("Export into a new file as UTF-8 to keep every character.")
                                           : QStringLiteral("Export as UTF-8 to keep every character.");
        const QString replaced = replaced_.warning(file_->path(), remedy);
        if (note_.isEmpty() || replaced.isEmpty())
            return note_ + replaced;
        return note_ + QStringLiteral("\n\n") + replaced;
    }

private:
    // Records appended to a file continue it in the character set it is
    // already in, so that it never holds two: a tab-delimited file in the
    // other set than the one chosen is continued in its own, and the result
    // says so. The fixed-width layout is Windows-1252 whatever the file holds.
    void followFileText(const QString& fileName)
    {
        // Only the Utf8 and Windows1252 results change anything; any other result leaves the
        // chosen set as it is.
        const FileText held = textOfFile(fileName);
        // Fixed-width stays in Windows-1252 even in a UTF-8 file, since its widths are byte
        // counts; only the note tells of it.
        if (fixed_) {
            if (held == FileText::Utf8)
                note_ = QStringLiteral("%1 holds UTF-8 text; the records appended to it are in Windows-1252, as "
                                       "every fixed-width export is.")
                            .arg(fileName);
        } else if (held == FileText::Utf8 && !utf8_) {
            // A tab-delimited append to a UTF-8 file switches to UTF-8 although Windows-1252 was
            // chosen.
            utf8_ = true;
            note_ = QStringLiteral("%1 holds UTF-8 text, so the records were appended in UTF-8 too, not in "
                                   "Windows-1252.")
                        .arg(fileName);
        } else if (held == FileText::Windows1252 && utf8_) {
            utf8_ = false;
            // Makes warning suggest a new file rather than UTF-8, since this file cannot take
            // UTF-8 records.
            followed_ = true;
            note_ = QStringLiteral("%1 holds Windows-1252 text, so the records were appended in Windows-1252 too, "
                                   "not in UTF-8.")
                        .arg(fileName);
        }
    }

    // Each field goes out in one reserve/commit pair, reserving the text or width plus two bytes
    // so the tab or CR LF always fits. Fixed-width example: "Smith" in a 15-wide field becomes
    // Smith and 10 spaces; a 40-byte company in a 35-wide field keeps its first 35 bytes.
    void put(const std::string& utf8, int width, bool last)
    {
        const std::string* t = &utf8;
        if (!utf8_) {
            bytes_.clear();
            // appendFromUtf8 returns how many characters it could not map; any nonzero count notes
            // the field. Before any StartRecord the employee is empty, and the modulo keeps the
            // name index within the 42 names.
            if (windows1252::appendFromUtf8(utf8, bytes_) > 0)
                replaced_.note(employeeId_ ? std::string_view(*employeeId_) : std::string_view(),
                               kFieldNames[field_ % kExportFields]);
            t = &bytes_;
        }
        // Incremented after the note, so the note names this field and not the next one.
        ++field_;
        if (fixed_) {
            // Cut to the width, or padded with spaces on the right to it.
            const size_t n = std::min(t->size(), size_t(width));
            char* p = file_->reserve(size_t(width) + 2);
            std::memcpy(p, t->data(), n);
            std::memset(p + n, ' ', size_t(width) - n);
            p += width;
            if (last) {
                *p++ = '\r';
                *p++ = '\n';
            }
            // commit is given the end of what was written, so only the width and the optional CR
            // LF count, not all reserved bytes.
            file_->commit(p);
            return;
        }
        char* p = file_->reserve(t->size() + 2);
        std::memcpy(p, t->data(), t->size());
        p += t->size();
        if (last) {
            *p++ = '\r';
            *p++ = '\n';
        } else {
            *p++ = '\t';
        }
        file_->commit(p);
    }

    // Emplaced in the constructor body, after followFileText has looked at the existing file.
    std::optional<OutputFile> file_;
    bool fixed_;
    bool utf8_;
    bool followed_ = false;  // Windows-1252 although UTF-8 was chosen
    QString note_;           // what the file's own character set changed
    std::string bytes_;  // a field in Windows-1252
    // The current record's employee id, set by StartRecord; null until the first record.
    const std::string* employeeId_ = nullptr;
    // Index of the next field within the record, restarted by StartRecord.
    size_t field_ = 0;
    ReplacedValues replaced_;
};

// Writes each field as text into the next cell of the first sheet, from column 0 rightwards,
// ignoring widths. The last field moves the write position to column 0 of the next row.
class WorkbookTarget : public ExportTarget {
public:
    // firstRow is 0 for a replaced workbook, or one past the sheet's last used row on append.
    // runExport has already checked that every row fits.
    WorkbookTarget(TWorkbook& wb, int firstRow) : wb_(wb), row_(firstRow) {}
    void WriteField(const std::string& t, int) override { wb_.Sheets[0].SetCellText(column_++, row_, t); }
    void WriteLastField(const std::string& t, int width) override
    {
        WriteField(t, width);
        ++row_;
        column_ = 0;
    }
    // Saves the whole workbook under the Filename runExport set, including cells read in for an
    // append.
    void close() override { wb_.Write(); }

private:
    TWorkbook& wb_;
    int row_;
    int column_ = 0;
};

// A date as the database holds it (YYYY-MM-DD); invalid when it is not one.
QDate isoDate(const std::string& s)
{
    // A non-digit makes that part -1; a month or day of -1 gives an invalid QDate. Example:
    // "1979-03-05" gives 5 March 1979.
    auto digits = [&](size_t from, size_t n) {
        int v = 0;
        for (size_t i = from; i < from + n; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return -1;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    // The length and dash checks run first, so digits never reads past the string; "1979-3-5"
    // fails here.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return QDate();
    return QDate(digits(0, 4), digits(5, 2), digits(8, 2));
}

void assignOrUsa(std::string& field, const ExportRow& r, ExportColumn c)
{
    // Only a null column becomes USA; an empty but non-null country stays empty.
    if (r.isNull(c))
        field.assign("USA");
    else
        field.assign(r[c]);
}

// Resolves the selection's columns once, then reads rows by position.
std::array<int, size_t(ExportColumn::Count)> resolveColumns(const Query& q)
{
    std::array<int, size_t(ExportColumn::Count)> idx{};
    for (size_t i = 0; i < idx.size(); ++i) {
        // Looked up once, in ExportColumn order, so idx[i] is the query's field position for
        // column i for every row that follows.
        idx[i] = q.requireField(QStringView(kColumnNames[i]));
    }
    return idx;
}

}  // namespace

// Indexed like ExportRecord. Example: field 28, the service date 03/05/1979, fills its 10 exactly;
// field 30, years of service, has 22; field 31, the one-space blank, has 1.
const std::array<int, kExportFields> kExportWidths = {
    10, 2,                                       // codes
    15, 35, 35, 35, 35, 35, 35, 3, 10, 3,        // billing address
    15, 35, 35, 35, 35, 35, 35, 3, 10, 3,        // work location or home address
    128, 16, 31,                                 // e-mail, phone, fax
    15, 60, 128, 10, 1, 22, 1, 128,              // employee
    35, 35, 35, 35, 3, 10, 3,                    // home address
    30, 30,                                      // labels
};

ExportLayout exportLayoutFor(const QString& fileName)
{
    // The extension of the file-name part only: a "." in a folder name is not one.
    const QString name = QFileInfo(fileName).fileName();
    // Examples: "/data/out.v2/list" has no dot in "list" and is fixed-width; "Awards.PRN" gives
    // ".prn", tab-delimited; "list.xls.bak" gives ".bak", fixed-width.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : name.mid(dot).toLower();
    if (ext == u".prn")
        return ExportLayout::TabDelimited;
    if (ext == u".xls")
        return ExportLayout::Workbook;
    return ExportLayout::FixedWidth;
}

std::string FormatServiceDate(const QDate& date)
{
    return formatAppDate(date).toStdString();
}

// Only the years are subtracted, never month or day: award year 2024 and 1979-03-05 give "45".
// qint64 keeps the subtraction from overflowing int.
std::string YearsOfService(int awardYear, const QDate& date)
{
    return std::to_string(qint64(awardYear) - date.year());
}

std::string ReplacePlaceholder(std::string_view text, std::string_view pattern, std::string_view replacement)
{
    // upper folds only ASCII a to z, so every other byte, UTF-8 sequences included, must match
    // exactly.
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
    const auto at = std::search(text.begin(), text.end(), pattern.begin(), pattern.end(),
                                [&](char a, char b) { return upper(a) == upper(b); });
    std::string out(text);
    // With an empty pattern std::search returns text.begin(); without the empty check, the
    // replacement would be inserted at the front. Example: "Staff of %department%" with
    // "%DEPARTMENT%" and "Finance" gives "Staff of Finance".
    if (at != text.end() && !pattern.empty())
        out.replace(size_t(at - text.begin()), pattern.size(), replacement);
    return out;
}

// Every one of the 42 fields is assigned or cleared on each call, so nothing carries over from the
// previous row in the reused record.
void exportRecord(const ExportRow& r, int awardYear, const ExportCodes& codes, ExportRecord& f)
{
    using C = ExportColumn;
    bool useHomeAddress = false;

    f[0].assign(codes.customerCode);
    f[1].assign(codes.administrativeCode);
    f[2].assign(r[C::WorkLocCode]);
    // A billing code of "-" is written empty and switches fields 14 to 21 to the home address; an
    // empty billing code does not.
    if (f[2] == "-") {
        f[2].clear();
        useHomeAddress = true;
    }
    f[3].assign(r[C::WorkLocCompany]);
    f[4].assign(r[C::WorkLocAttn]);
    f[5].assign(r[C::WorkLocAddress1]);
    f[6].assign(r[C::WorkLocAddress2]);
    f[7].assign(r[C::WorkLocStreet]);
    f[8].assign(r[C::WorkLocCity]);
    f[9].assign(r[C::WorkLocState]);
    f[10].assign(r[C::WorkLocZip]);
    assignOrUsa(f[11], r, C::WorkLocCountry);
    f[12].assign(r[C::WorkLocCode_1]);
    // For the work location's code, both empty and "-" switch to the home address.
    if (f[12].empty() || f[12] == "-") {
        f[12].clear();
        useHomeAddress = true;
    }
    f[13].assign(r[C::WorkLocCompany_1]);  // the work location's company in any case
    if (useHomeAddress) {
        // The home address takes the work location's place, in the crossed
        // order of fields 34 to 36: address line 2, street, address line 1.
        f[14].assign(r[C::Name]);
        f[15].assign(r[C::EmpAddress2]);
        f[16].assign(r[C::EmpStreet]);
        f[17].assign(r[C::EmpAddress1]);
        f[18].assign(r[C::EmpCity]);
        f[19].assign(r[C::EmpState]);
        f[20].assign(r[C::EmpZip]);
        assignOrUsa(f[21], r, C::EmpCountry);
    } else {
        f[14].assign(r[C::WorkLocAttn_1]);
        f[15].assign(r[C::WorkLocAddress1_1]);
        f[16].assign(r[C::WorkLocAddress2_1]);
        f[17].assign(r[C::WorkLocStreet_1]);
        f[18].assign(r[C::WorkLocCity_1]);
        f[19].assign(r[C::WorkLocState_1]);
        f[20].assign(r[C::WorkLocZip_1]);
        f[21].assign(r[C::WorkLocCountry_1]);
    }
    f[22].assign(r[C::WorkLocEMail]);
    f[23].assign(r[C::WorkLocPhone]);
    f[24].assign(r[C::WorkLocFax]);
    f[25].assign(r[C::EmployeeID]);
    f[26].assign(r[C::Name]);
    f[27].assign(r[C::EmployeeEMail]);
    // Fields 28 and 30 come from the same date. Any text that is not YYYY-MM-DD blanks both,
    // rather than leaving the previous row's values in place.
    const QDate anv = isoDate(r[C::AnvDate]);
    if (anv.isValid()) {
        f[28] = FormatServiceDate(anv);
        f[30] = YearsOfService(awardYear, anv);
    } else {
        f[28].clear();
        f[30].clear();
    }
    f[29].assign(r[C::Sex]);
    // The blank field is always one space, never empty.
    f[31].assign(" ");
    f[32].assign(r[C::SupervisorEMail]);
    f[33].assign(r[C::EmpAddress2]);
    f[34].assign(r[C::EmpStreet]);
    f[35].assign(r[C::EmpAddress1]);
    f[36].assign(r[C::EmpCity]);
    f[37].assign(r[C::EmpState]);
    f[38].assign(r[C::EmpZip]);
    assignOrUsa(f[39], r, C::EmpCountry);
    static constexpr std::string_view placeholder = "%DEPARTMENT%";
    const std::string& department = r[C::Description];
    // A non-null billing label wins, with its first %DEPARTMENT%, in any case, replaced by the
    // department's Description. Only a null billing label falls back to the employee's own label,
    // unchanged; an empty non-null billing label gives an empty field.
    if (r.isNull(C::Label1))
        f[40].assign(r[C::EmpLabel1]);
    else
        f[40] = ReplacePlaceholder(r[C::Label1], placeholder, department);
    if (r.isNull(C::Label2))
        f[41].assign(r[C::EmpLabel2]);
    else
        f[41] = ReplacePlaceholder(r[C::Label2], placeholder, department);
}

// Joins each employee to its department by LocationCode and the department to its location type,
// and reads the billing table twice. B is joined through the department's BillingLocCodeID, and L
// through its WorkLocCodeID.
QStringList exportSelectionLines(const PeriodSelection& v)
{
    // A month number of "0" changes only whether the Description line ends in a space.
    const bool wholeYear = v.monthNumber == u"0";
    QStringList lines = {
        QStringLiteral("Select  E.EmployeeID, E.Name, E.EmployeeEMail, E.Sex, E.CampusMail, E.AnvDate, "
                       "Extract(YEAR from E.Anvdate) As YY, E.LocationCode, E.Supervisor, E.SupervisorMail, "
                       "E.SupervisorEMail,"),
        QStringLiteral("E.EmpAddress1, E.EmpAddress2, E.EmpStreet, E.EmpCity, E.EmpState, E.EmpZip, E.EmpCountry, "
                       "E.EmpLabel1, E.EmpLabel2, "),
        QStringLiteral("B.WorkLocCode, B.WorkLocCompany, B.WorkLocAttn, B.WorkLocAddress1, B.WorkLocAddress2, "
                       "B.WorkLocStreet,"),
        QStringLiteral("B.WorkLocCity, B.WorkLocState, B.WorkLocZip, B.WorkLocCountry,"),
        wholeYear ? QStringLiteral("B.Label1, B.label2, D.Description,")
                  : QStringLiteral("B.Label1, B.label2, D.Description, "),
        QStringLiteral("L.WorkLocCode, L.WorkLocCompany, L.WorkLocAttn, L.WorkLocAddress1, L.WorkLocAddress2, "
                       "L.WorkLocStreet,"),
        QStringLiteral("L.WorkLocCity, L.WorkLocState, L.WorkLocZip, L.WorkLocCountry, L.WorkLocEMail, "
                       "L.WorkLocPhone, L.WorkLocFax"),
        QStringLiteral("FROM \"Employee.db\" E, \"Depart.db\" D, \"Billing.DB\" B, \"Billing.DB\" L, "
                       "\"Location.DB\" O"),
        QStringLiteral("WHERE (E.LocationCode = D.LocationCode) And"),
        QStringLiteral("(D.LocationType = O.LocationType) And"),
        QStringLiteral("(D.BillingLocCodeID = B.WorkLocCodeID) And"),
        QStringLiteral("(D.WorkLocCodeID = L.WorkLocCodeID) And"),
        selection::locationTypeLine(v.locationKey),
    };
    // Adds the conditions on E.AnvDate built from the milestone years and the month.
    lines << selection::periodLines(QStringLiteral("E.AnvDate"), v.milestoneYears, v.monthNumber);
    return lines;
}

QString ExportResult::summary() const
{
    // Example: one record appended to list.prn gives "1 record appended to list.prn
    // (tab-delimited)".
    const char* kind = layout == ExportLayout::Workbook       ? "workbook"
                       : layout == ExportLayout::TabDelimited ? "tab-delimited"
                                                              : "fixed-width";
    return QStringLiteral("%1 %2 %3 (%4)")
        .arg(records == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(records),
             appended ? QStringLiteral("appended to") : QStringLiteral("written to"), fileName,
             QLatin1String(kind));
}

ExportResult runExport(const ExportRequest& request, TDataModule2& dm, TWorkbook& workbook,
                       RequestProgress* progress)
{
    ExportResult result;
    result.layout = exportLayoutFor(request.fileName);
    result.fileName = request.fileName;
    result.appended = request.append;
    // Must stay before the ProgressScope, so that a missing location type throws before progress
    // hears started.
    requireLocationChosen(request.period, PeriodDialog::Export);

    ProgressScope scope(progress, QStringLiteral("Exporting"));

    const PeriodSelection values = readPeriodSelection(request.period, PeriodDialog::Export);
    Query& q = dm.EmployeeQuery;
    // Closing and clearing drop whatever statement the query last held before the export's lines
    // are added; open runs the selection.
    q.close();
    q.clear();
    for (const QString& line : exportSelectionLines(values))
        q.add(line);
    q.open();

    // ExportRows: open the target.
    std::unique_ptr<ExportTarget> target;
    if (result.layout == ExportLayout::Workbook) {
        // encodeName gives the file name in the local file-system encoding, as the workbook's
        // std::string Filename takes it.
        workbook.Filename = QFile::encodeName(request.fileName).toStdString();
        int firstRow = 0;
        if (request.append) {
            // Loads the existing cells so that Write puts them back with the new rows after them.
            workbook.Read();
            // Refused here, before a cell is set or the file is touched: a
            // workbook without a worksheet to append to, and one holding
            // what Write could not put back.
            if (workbook.Sheets.empty())
                throw Error(toStd(QStringLiteral("Cannot append to %1: the workbook holds no worksheet (only chart "
                                                 "or other sheets). Nothing was written.")
                                      .arg(request.fileName)));
            workbook.CheckNothingLost();
            // Example: a sheet whose last used row is 17 gives firstRow 18.
            firstRow = workbook.Sheets[0].LastRow() + 1;
        } else {
            workbook.Clear();
        }
        // A sheet ends at row 65,535: an export that would pass it stops here,
        // before a cell is set or the file is touched.
        const long long rows = q.isEmpty() ? 0 : q.recordCount();
        // recordCount is asked only of a non-empty query. Example: 100 records from firstRow
        // 65,500 would reach 65,599 > 65,535 and stop; 36 records end exactly at 65,535 and pass.
        // The long long sum cannot overflow.
        if (firstRow + rows - 1 > kLastSheetRow)
            throw Error(toStd(QStringLiteral("The export does not fit into the workbook: %1 records from row %2 on "
                                             "would pass row %3, the last row a sheet holds. Nothing was written.")
                                  .arg(rows)
                                  .arg(firstRow + 1)
                                  .arg(kLastSheetRow + 1)));
        target = std::make_unique<WorkbookTarget>(workbook, firstRow);
    } else {
        // The text target is created even for an empty selection; it is then only opened and
        // closed.
        target = std::make_unique<TextTarget>(request.fileName, request.append,
                                              result.layout == ExportLayout::FixedWidth, request.encoding);
    }

    // Read once; they fill fields 0 and 1 of every record.
    const ExportCodes codes{dm.DefaultCustomerCode.toStdString(), dm.DefaultAdministrativeCode.toStdString()};
    if (!q.isEmpty()) {
        // Columns are resolved only when there are rows to read.
        const auto columns = resolveColumns(q);
        ExportRow row;
        ExportRecord record;
        for (; !q.eof(); q.next()) {
            for (size_t i = 0; i < columns.size(); ++i) {
                // A null view marks SQL NULL, which assignOrUsa and the label fallbacks tell apart
                // from empty text.
                const QByteArrayView v = q.utf8(columns[i]);
                row.null[i] = v.isNull();
                row.value[i].assign(v.data(), size_t(v.size()));
            }
            exportRecord(row, values.awardYear, codes, record);
            // record[25] is the EmployeeID, which TextTarget points to for its warning.
            target->StartRecord(record[25]);
            // Fields 0 to 40 go through WriteField; field 41 alone goes through WriteLastField,
            // which ends the line or row.
            for (int i = 0; i + 1 < kExportFields; ++i)
                target->WriteField(record[size_t(i)], kExportWidths[size_t(i)]);
            target->WriteLastField(record[kExportFields - 1], kExportWidths[kExportFields - 1]);
            ++result.records;
        }
    }
    // Closed before utf8 and warning are read, since close finishes the file those values
    // describe.
    target->close();
    result.utf8 = target->utf8();
    result.warning = target->warning();
    return result;
}

}  // namespace orvanta
