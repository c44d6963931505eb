/*
 * Builds, counts and runs the two DELETE statements of a period delete. deleteStatements gives
 * each statement as lines; previewDelete turns each into a count over the same FROM and WHERE to
 * phrase the question; runDelete takes a backup and then executes both on EmployeeQuery in one
 * transaction, award records first. Both read the month and year through readDeleteValues, so the
 * same conversion errors come from either. EmployeeQuery is shared: each use here closes and
 * clears it first and leaves it closed.
 */
#include "awards/deleteperiod.h"

#include "data/backups.h"

#include "data/convert.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "common/progress.h"

namespace orvanta {

// With deleteAllData there is no WHERE and the month and year are ignored. Otherwise the award
// records are chosen by a subquery over Employee.db with the same period lines as the employee
// delete.
DeleteStatements deleteStatements(bool deleteAllData, const QString& milestoneYears, const QString& monthNumber)
{
    DeleteStatements s;
    if (deleteAllData) {
        s.awardRecords = {QStringLiteral("DELETE"), QStringLiteral("FROM \"EmpAward.db\"")};
        s.employees = {QStringLiteral("DELETE"), QStringLiteral("FROM \"Employee.db\"")};
        return s;
    }
    // The subquery's lines end with one more parenthesis, which closes IN(.
    s.awardRecords = {QStringLiteral("DELETE"), QStringLiteral("FROM \"EmpAward.db\" A"),
                      QStringLiteral("WHERE EmployeeID IN(Select EmployeeID from \"Employee.db\" E"),
                      QStringLiteral("WHERE")};
    // The column is qualified with E because the outer statement's table is aliased A.
    s.awardRecords += selection::periodLines(QStringLiteral("E.AnvDate"), milestoneYears, monthNumber,
                                             QStringLiteral(")"));
    s.employees = {QStringLiteral("DELETE"), QStringLiteral("FROM \"Employee.db\""), QStringLiteral("WHERE")};
    s.employees += selection::periodLines(QStringLiteral("AnvDate"), milestoneYears, monthNumber);
    return s;
}

namespace {

// The month number and award year of a request, read in the dialog's order:
// the month first (not used when every row goes), then the year, which is
// read also for all data.
struct DeleteValues {
    QString monthNumber;
    int awardYear = 0;
};

DeleteValues readDeleteValues(const DeleteRequest& request)
{
    DeleteValues v;
    // For all data the unused month is read with MonthNumber rather than requireMonthNumber. The
    // year is read with readInteger in both cases, so a non-integer year text stops even an
    // all-data delete.
    v.monthNumber = request.deleteAllData ? MonthNumber(request.monthText) : requireMonthNumber(request.monthText);
    v.awardYear = readInteger(request.awardYearText);
    return v;
}

// Skipping index 0 drops the "DELETE" line. For example {DELETE, FROM "Employee.db"} becomes
// "Select count(*) As N" followed by FROM "Employee.db". This relies on every statement from
// deleteStatements starting with that single line.
int countOf(Query& q, const QStringList& deleteLines)
{
    // The DELETE line becomes a count over the same FROM and WHERE.
    q.close();
    q.clear();
    q.add(QStringLiteral("Select count(*) As N"));
    for (qsizetype i = 1; i < deleteLines.size(); ++i)
        q.add(deleteLines[i]);
    q.open();
    const int n = q.value(0).toInt();
    q.close();
    return n;
}

QString employeesText(int n)
{
    // Only exactly 1 is singular: 0 gives "0 employees", 3 gives "3 employees".
    return n == 1 ? QStringLiteral("1 employee") : QStringLiteral("%1 employees").arg(n);
}

}  // namespace

QString DeleteResult::summary() const
{
    // Employees 3 and awardRecords 1 give "3 employees and 1 award record deleted; ...".
    return QStringLiteral("%1 and %2 deleted; the data as it was is in the backup %3")
        .arg(employeesText(employees),
             awardRecords == 1 ? QStringLiteral("1 award record") : QStringLiteral("%1 award records").arg(awardRecords),
             backup);
}

DeletePreview previewDelete(const DeleteRequest& request, TDataModule2& dm)
{
    const DeleteValues v = readDeleteValues(request);
    const DeleteStatements statements =
        deleteStatements(request.deleteAllData, MilestoneYears(v.awardYear), v.monthNumber);
    DeletePreview p;
    // Both counts replace whatever statement EmployeeQuery held.
    p.employees = countOf(dm.EmployeeQuery, statements.employees);
    p.awardRecords = countOf(dm.EmployeeQuery, statements.awardRecords);
    // An empty question tells DeleteBClick to show nothing instead. With no employees but some
    // award records left, the question names only the award records.
    if (request.deleteAllData) {
        if (p.employees == 0 && p.awardRecords == 0)
            p.nothing = QStringLiteral("There are no employees and no award records to delete.");
        else if (p.employees == 0)
            p.question = QStringLiteral("Delete ALL %1 award records? There are no employees.").arg(p.awardRecords);
        else
            p.question = QStringLiteral("Delete ALL %1 and their award records?").arg(employeesText(p.employees));
        return p;
    }
    // A month number of 0 yields just the year, e.g. "2026". Month 2 with award year 2026 yields
    // monthName(2) followed by " 2026".
    const int month = v.monthNumber.toInt();
    p.period = month == 0 ? QString::number(v.awardYear) : monthName(month) + u' ' + QString::number(v.awardYear);
    // For a period only the employee count decides whether there is anything to ask about; the
    // award record count is not consulted here.
    if (p.employees == 0)
        p.nothing = QStringLiteral("There are no employees of %1 to delete.").arg(p.period);
    else
        p.question = QStringLiteral("Delete the %1 of %2 and their award records?").arg(employeesText(p.employees), p.period);
    return p;
}

DeleteResult runDelete(const DeleteRequest& request, TDataModule2& dm, RequestProgress* progress)
{
    const DeleteValues v = readDeleteValues(request);
    const DeleteStatements statements =
        deleteStatements(request.deleteAllData, MilestoneYears(v.awardYear), v.monthNumber);

    // The scope starts before the backup, so the animation also runs while the copy is taken.
    ProgressScope scope(progress, QStringLiteral("Deleting Data"));
    // The way back: the database as it was, before anything goes.
    const QString backup = Backups(dm.MasterDatabase).take(QStringLiteral("period-delete")).name;

    Query& q = dm.EmployeeQuery;
    // execSQL's return value is used as the number of rows removed.
    auto run = [&q](const QStringList& lines) {
        q.close();
        q.clear();
        for (const QString& line : lines)
            q.add(line);
        return q.execSQL();
    };

    DeleteResult result;
    result.backup = backup;
    Transaction transaction(dm.MasterDatabase);
    // Award records go first: their subquery finds them through employees that the next statement
    // removes.
    result.awardRecords = run(statements.awardRecords);
    result.employees = run(statements.employees);
    // The shared query is closed before the commit. The commit is reached only when both
    // statements ran without throwing.
    q.close();
    transaction.commit();
    return result;
}

}  // namespace orvanta
