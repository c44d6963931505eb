/*
 * Builds the one shared data module and brings it to a usable state. The constructor binds all
 * seven tables and the four queries to MasterDatabase and each data source to its table, then
 * gives the employee query its base statement. DataModule2Create sets index orders, per-record
 * filters, matching SQL conditions and after-insert handlers, opens the database, and only then
 * opens the tables. The filter setters and both kinds of filter read the same private members, so
 * the in-memory and SQL filters agree. LoadDefaults fills the four default codes from the settings
 * record; the after-insert handlers copy them into new location and department rows.
 */
#include "data/datamodule.h"

#include "common/error.h"

#include <QDir>

namespace orvanta {

// Only a to z move down 32 code points to A to Z; any other character, "é" for one, stays as it
// is, so "Smith é" gives "SMITH é". This folds case the way the SQL condition's LIKE does.
QString upperAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

TDataModule2::TDataModule2(const QString& databaseDirectory, QObject* parent)
    : TDataModule2(databaseDirectory, Database::Options(), parent)
{
}

// Members are built in their order of declaration in the header, so MasterDatabase exists before
// the tables that take it, and each table exists before the data source that points at it.
TDataModule2::TDataModule2(const QString& databaseDirectory, const Database::Options& options, QObject* parent)
    : QObject(parent),
      AwardTable(MasterDatabase, QStringLiteral("award.db")),
      LocationTable(MasterDatabase, QStringLiteral("Location.db")),
      DepartmentTable(MasterDatabase, QStringLiteral("Depart.db")),
      SettingsTable(MasterDatabase, QStringLiteral("settings.db")),
      EmployeeTable(MasterDatabase, QStringLiteral("Employee.DB")),
      EmpAwardTable(MasterDatabase, QStringLiteral("EmpAward.db")),
      BillingTable(MasterDatabase, QStringLiteral("billing.db")),
      AwardSource(&AwardTable),
      LocationSource(&LocationTable),
      DepartmentSource(&DepartmentTable),
      SettingsSource(&SettingsTable),
      EmployeeSource(&EmployeeTable),
      EmpAwardSource(&EmpAwardTable),
      BillingSource(&BillingTable),
      EmployeeQuery(MasterDatabase),
      DepartmentQuery(MasterDatabase),
      AwardQuery(MasterDatabase),
      LocationQuery(MasterDatabase)
{
    EmployeeQuery.add(QStringLiteral("Select * from \"employee.db\""));
    // An Error thrown here leaves the constructor, so no half-opened module is ever returned.
    DataModule2Create(databaseDirectory, options);
}

TDataModule2::~TDataModule2() = default;

void TDataModule2::DataModule2Create(const QString& databaseDirectory, const Database::Options& options)
{
    // Set before open() so that a file which cannot be read can reach the hook; Password() answers
    // false, so the open is not retried.
    MasterDatabase.passwordCallback = [this] { return Password(); };

    // Index orders, filters and handlers are all set before any table is opened, so the first read
    // already uses them.
    AwardTable.setIndexFieldNames(QStringLiteral("AwardCode"));
    LocationTable.setIndexName(QStringLiteral("LDescription"));
    LocationTable.setOnFilterRecord([this](const Record& r) { return LocationTableFilterRecord(r); });
    LocationTable.setFilterCondition([this] { return LocationFilterCondition(); });
    LocationTable.afterInsert = [this](Table& t) { LocationTableAfterInsert(t); };
    DepartmentTable.setIndexName(QStringLiteral("DDescription"));
    DepartmentTable.setOnFilterRecord([this](const Record& r) { return DepartmentTableFilterRecord(r); });
    DepartmentTable.setFilterCondition([this] { return DepartmentFilterCondition(); });
    DepartmentTable.afterInsert = [this](Table& t) { DepartmentTableAfterInsert(t); };
    EmployeeTable.setIndexFieldNames(QStringLiteral("EmployeeID"));
    EmployeeTable.setOnFilterRecord([this](const Record& r) { return EmployeeTableFilterRecord(r); });
    EmployeeTable.setFilterCondition([this] { return EmployeeFilterCondition(); });
    EmpAwardTable.setIndexFieldNames(QStringLiteral("EmployeeID"));
    EmpAwardTable.setMasterLink(&EmployeeTable, QStringLiteral("EmployeeID"), QStringLiteral("EmployeeID"));
    BillingTable.setIndexName(QStringLiteral("CodeDescription"));

    // open() throws when the database cannot be used, so no table is opened on a failed
    // connection.
    MasterDatabase.open(databaseDirectory, options);
    for (Table* t : {&AwardTable, &LocationTable, &DepartmentTable, &SettingsTable, &EmployeeTable,
                     &EmpAwardTable, &BillingTable})
        t->open();

    // Each setter returns early on an unchanged value; these calls pass the header's starting
    // values, so they cause no re-read.
    setEmployeeNameFilter(QString());
    setDepartmentFilterByCode(false);
    setDepartmentFilter(QStringLiteral("Test"));
    setLocationFilter(QString());
    LocationTable.setFiltered(false);
}

void TDataModule2::LoadDefaults()
{
    // Reset first, so a null field leaves -1 or an empty text, which the after-insert handlers
    // take as "no default".
    DefaultWorkLocCodeID = -1;
    DefaultBillingLocCodeID = -1;
    DefaultAdministrativeCode.clear();
    DefaultCustomerCode.clear();
    // Only in Browse is the record marked stale before it is read; in any other state current() is
    // read as it stands.
    if (SettingsTable.state() == Table::State::Browse)
        SettingsTable.markStale();
    const Record& s = SettingsTable.current();
    if (!s.isNull(u"BillingLocCodeID"))
        DefaultBillingLocCodeID = s.value(u"BillingLocCodeID").toInt();
    if (!s.isNull(u"WorkLocCodeID"))
        DefaultWorkLocCodeID = s.value(u"WorkLocCodeID").toInt();
    if (!s.isNull(u"AdministrativeCode"))
        DefaultAdministrativeCode = s.text(u"AdministrativeCode");
    if (!s.isNull(u"CustomerCode"))
        DefaultCustomerCode = s.text(u"CustomerCode");
}

QString TDataModule2::settingsFilePath(const QString& text) const
{
    if (text.isEmpty() || QDir::isAbsolutePath(text))
        return text;
    // A relative name joins the database directory and is cleaned: "../mail.txt" with directory
    // "C:/Data/Awards" gives "C:/Data/mail.txt". An empty or absolute text is returned unchanged.
    return QDir::cleanPath(QDir(MasterDatabase.directory()).filePath(text));
}

bool TDataModule2::Password()
{
    return false;
}

void TDataModule2::setEmployeeNameFilter(const QString& text)
{
    // An unchanged value returns before filterChanged(), so the table is not re-read for nothing.
    if (text == employeeNameFilter_)
        return;
    employeeNameFilter_ = text;
    EmployeeTable.filterChanged();
}

void TDataModule2::setDepartmentFilter(const QString& value)
{
    if (value == departmentFilter_)
        return;
    departmentFilter_ = value;
    DepartmentTable.filterChanged();
}

void TDataModule2::setDepartmentFilterByCode(bool byCode)
{
    if (byCode == departmentFilterByCode_)
        return;
    departmentFilterByCode_ = byCode;
    DepartmentTable.filterChanged();
}

void TDataModule2::setLocationFilter(const QString& locationType)
{
    if (locationType == locationFilter_)
        return;
    locationFilter_ = locationType;
    LocationTable.filterChanged();
}

bool TDataModule2::EmployeeTableFilterRecord(const Record& record) const
{
    // With no filter every row passes; otherwise a null name never passes, and "smi" matches
    // "Smith" because both sides are upper-cased.
    if (employeeNameFilter_.isEmpty())
        return true;
    if (record.isNull(u"Name"))
        return false;
    return upperAscii(record.text(u"Name")).contains(upperAscii(employeeNameFilter_));
}

bool TDataModule2::DepartmentTableFilterRecord(const Record& record) const
{
    if (departmentFilter_.isEmpty())
        return true;
    // The filter value is compared with LocationCode when filtering by code, else with
    // LocationType; the compare is exact, so "Test" does not match "test".
    const QStringView field = departmentFilterByCode_ ? u"LocationCode" : u"LocationType";
    if (record.isNull(field))
        return false;
    return record.text(field) == departmentFilter_;
}

bool TDataModule2::LocationTableFilterRecord(const Record& record) const
{
    if (locationFilter_.isEmpty())
        return true;
    // Keeps only rows whose LocationType equals the filter exactly; a null type is excluded
    // whenever a filter is set.
    return !record.isNull(u"LocationType") && record.text(u"LocationType") == locationFilter_;
}

// SQLite's LIKE compares the letters a to z without regard to case and
// every other character as it is, as upperAscii does, and "%text%" finds a
// substring; a blank name gives null, which shows no row. LIKE matches
// without making an upper-case copy of every name, which halves the time of
// a search over a large table. The text's own % and _ are escaped. A very
// long text (beyond what LIKE takes as a pattern) is searched with instr()
// on the upper-cased name instead, with the same result. Texts compare with
// = exactly (the columns have no case-blind collation), and a blank field
// never equals.
SqlCondition TDataModule2::EmployeeFilterCondition() const
{
    // An empty filter gives an empty condition, matching the callback that lets every row through.
    if (employeeNameFilter_.isEmpty())
        return {};
    constexpr qsizetype kLongestPattern = 10000;
    if (employeeNameFilter_.size() > kLongestPattern)
        return {QStringLiteral("instr(upper(\"Name\"), ?) > 0"), {upperAscii(employeeNameFilter_)}};
    QString pattern;
    pattern.reserve(employeeNameFilter_.size() + 2);
    pattern += u'%';
    for (const QChar c : employeeNameFilter_) {
        // The backslash is escaped too, since it is the ESCAPE character: "50%_a" becomes
        // "%50\%\_a%".
        if (c == u'%' || c == u'_' || c == u'\\')
            pattern += u'\\';
        pattern += c;
    }
    pattern += u'%';
    return {QStringLiteral("\"Name\" LIKE ? ESCAPE '\\'"), {pattern}};
}

SqlCondition TDataModule2::DepartmentFilterCondition() const
{
    if (departmentFilter_.isEmpty())
        return {};
    // The column is chosen by the same flag as in DepartmentTableFilterRecord, so both forms of
    // the filter pick the same rows.
    return {departmentFilterByCode_ ? QStringLiteral("\"LocationCode\" = ?") : QStringLiteral("\"LocationType\" = ?"),
            {departmentFilter_}};
}

SqlCondition TDataModule2::LocationFilterCondition() const
{
    if (locationFilter_.isEmpty())
        return {};
    return {QStringLiteral("\"LocationType\" = ?"), {locationFilter_}};
}

void TDataModule2::LocationTableAfterInsert(Table& table)
{
    // -1 marks a default that LoadDefaults found blank or has not loaded; that field of the new
    // row is then left untouched.
    if (DefaultWorkLocCodeID != -1)
        table.setValue(u"WorkLocCodeID", DefaultWorkLocCodeID);
    if (DefaultBillingLocCodeID != -1)
        table.setValue(u"BillingLocCodeID", DefaultBillingLocCodeID);
}

void TDataModule2::DepartmentTableAfterInsert(Table& table)
{
    // A new department row receives the same two default codes as a new location row.
    LocationTableAfterInsert(table);
}

}  // namespace orvanta
