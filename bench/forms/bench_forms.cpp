// The employee form on a large organisation: 100,000 employees, each with
// an award row, in 200 departments of five location types.
//
//  1. Opening the form and showing the first employee: the employee rows
//     are read anew (as after an import), the form is shown and becomes
//     active (the department and location of the first employee are looked
//     up) and it paints itself, grid and boxes, once.
//     Goal: under 300 ms (printed as the ratio to 300 ms, at most 1).
//  2. Each typed letter of a name search ("s", "sm", "smi", "smit",
//     "smith"), typed into the "Employee Name:" box as a key press, until the
//     form has painted the grid with the result and the boxes with the
//     employee now current; against a baseline that runs the same search as
//     one SQLite query through the C API, on a connection of its own to the
//     same file: the matching employees, every column, in the grid's order
//     (the rows kept sorted, the faster plan here), every column of the
//     first screenful read and the rest stepped over (what a grid needs: how
//     many rows, and those it shows).
//     Goals: each letter under 50 ms (printed as the ratio to 50 ms, at most
//     1); letter / query at most 3.
//
// Every figure is the best of several runs. Usage: bench_forms [EMPLOYEES]

#include "bench/support/benchutil.h"
#include "bench/support/sqlitecheck.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "forms/dbcontrols.h"
#include "forms/dbgrid.h"
#include "forms/employeeform.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace orvanta;
using namespace orvanta::bench;

namespace {

int kEmployees = 100000;
constexpr int kDepartments = 200;
constexpr int kLocationTypes = 5;
constexpr int kRuns = 7;
constexpr int kScreenRows = 64;
const char* const kSearch = "smith";



// Names as an office has them: "Last, First", common last names often.
const char* const kLast[] = {"Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis",
                             "Rodriguez", "Martinez", "Hernandez", "Lopez", "Gonzalez", "Wilson", "Anderson",
                             "Thomas", "Taylor", "Moore", "Jackson", "Martin", "Lee", "Perez", "Thompson", "White",
                             "Harris", "Sanchez", "Clark", "Ramirez", "Lewis", "Robinson", "Walker", "Young",
                             "Allen", "King", "Wright", "Scott", "Torres", "Nguyen", "Hill", "Flores", "Green",
                             "Adams", "Nelson", "Baker", "Hall", "Rivera", "Campbell", "Mitchell", "Carter",
                             "Roberts", "Smithers", "Goldsmith", "Schmidt", "Smythe", "Messina"};
const char* const kFirst[] = {"James", "Mary", "Robert", "Patricia", "John", "Jennifer", "Michael", "Linda",
                              "David", "Elizabeth", "William", "Barbara", "Richard", "Susan", "Joseph", "Jessica",
                              "Thomas", "Sarah", "Charles", "Karen", "Ann", "Simon", "Samuel", "Sophia"};

void populate(const QString& dir)
{
    {
        Database db;  // the schema and its indexes, as the program creates them
        db.open(dir);
    }
    sqlite3* h = nullptr;
    check(sqlite3_open(QDir(dir).filePath(Database::kFileName).toLocal8Bit().constData(), &h), h);
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
    sqlite3_stmt* s = nullptr;
    auto bind = [&](int i, const std::string& v) { sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_TRANSIENT); };
    auto run = [&] {
        check(sqlite3_step(s), h);
        sqlite3_reset(s);
    };
    check(sqlite3_prepare_v2(h, "INSERT INTO Location (LocationType, Description) VALUES (?, ?)", -1, &s, nullptr), h);
    for (int t = 0; t < kLocationTypes; ++t) {
        bind(1, "T" + std::to_string(t));
        bind(2, "Location type " + std::to_string(t));
        run();
    }
    sqlite3_finalize(s);
    check(sqlite3_prepare_v2(h, "INSERT INTO Depart (LocationCode, Description, ShortDescription, LocationType) "
                                "VALUES (?, ?, ?, ?)", -1, &s, nullptr), h);
    for (int d = 0; d < kDepartments; ++d) {
        bind(1, "D" + std::to_string(d));
        bind(2, "Department " + std::to_string(d));
        bind(3, "DEP" + std::to_string(d));
        bind(4, "T" + std::to_string(d % kLocationTypes));
        run();
    }
    sqlite3_finalize(s);
    check(sqlite3_prepare_v2(h, "INSERT INTO award (AwardCode, AwardDesc) VALUES (?, ?)", -1, &s, nullptr), h);
    for (int y = 5; y <= 40; y += 5) {
        bind(1, "Y" + std::to_string(y));
        bind(2, std::to_string(y) + " year award");
        run();
    }
    sqlite3_finalize(s);
    check(sqlite3_prepare_v2(h, "INSERT INTO Employee (EmployeeID, Name, SSN, Sex, AnvDate, LocationCode, CampusMail, "
                                "Supervisor, SupervisorMail, EmpStreet, EmpCity, EmpState, EmpZip) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &s, nullptr), h);
    Lcg r(0x9E3779B97F4A7C15ULL);
    for (int i = 0; i < kEmployees; ++i) {
        char date[11];
        std::snprintf(date, sizeof date, "%04u-%02u-%02u", 1960 + r.next() % 60, 1 + r.next() % 12, 1 + r.next() % 28);
        // Employee numbers in no particular order, as a personnel system hands them out.
        bind(1, std::to_string(1000000 + (i * 7919) % kEmployees));
        bind(2, std::string(kLast[r.next() % std::size(kLast)]) + ", " + kFirst[r.next() % std::size(kFirst)]);
        bind(3, std::to_string(100000000 + r.next() % 900000000));
        bind(4, i % 2 ? "F" : "M");
        bind(5, date);
        bind(6, "D" + std::to_string(r.next() % kDepartments));
        bind(7, "Box " + std::to_string(r.next() % 5000));
        bind(8, "Supervisor " + std::to_string(r.next() % 2000));
        bind(9, "Box " + std::to_string(r.next() % 5000));
        bind(10, std::to_string(r.next() % 900) + " Main Street");
        bind(11, "Springfield");
        bind(12, "IL");
        bind(13, "62701");
        run();
    }
    sqlite3_finalize(s);
    check(sqlite3_exec(h, "INSERT INTO EmpAward (EmployeeID, AwardCode, DateEntered) "
                          "SELECT EmployeeID, 'Y10', '2020-01-01' FROM Employee", nullptr, nullptr, nullptr), h);
    check(sqlite3_exec(h, "COMMIT; ANALYZE", nullptr, nullptr, nullptr), h);
    sqlite3_close(h);
}

// The search as one query: the matching employees in the grid's order, the
// first screenful's columns read, the rest counted.
long long searchQuery(sqlite3* h, sqlite3_stmt* s, const QByteArray& pattern)
{
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
    long long rows = 0, bytes = 0;
    int rc;
    const int columns = sqlite3_column_count(s);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (rows++ < kScreenRows)
            for (int i = 0; i < columns; ++i) {
                sqlite3_column_text(s, i);
                bytes += sqlite3_column_bytes(s, i);
            }
    }
    check(rc, h);
    return rows + (bytes < 0);
}

void openForm(TEmployeeForm& form)
{
    form.show();
    QShowEvent shown;
    QCoreApplication::sendEvent(&form, &shown);
    QEvent activated(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&form, &activated);
    form.repaint();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        kEmployees = std::max(1, std::atoi(argv[1]));
    QTemporaryDir dir;
    try {
        populate(dir.path());
        TDataModule2 dm(dir.path());
        TEmployeeForm form(dm);
        form.resize(696, 480);
        sqlite3* h = nullptr;
        check(sqlite3_open_v2(QDir(dir.path()).filePath(Database::kFileName).toLocal8Bit().constData(), &h,
                              SQLITE_OPEN_READONLY, nullptr), h);
        std::printf("bench/forms: %d employees with award rows, %d departments, %d location types\n", kEmployees,
                    kDepartments, kLocationTypes);

        // 1. Open and show the first employee.
        double open = 1e100;
        QString firstShown;
        for (int i = 0; i < kRuns; ++i) {
            form.close();
            Stopwatch sw;
            dm.EmployeeTable.markStale();   // the rows read anew, as after an import
            openForm(form);
            open = std::min(open, sw.seconds());
            firstShown = form.DBEdit1->text();
        }
        Query first(dm.MasterDatabase);
        first.add(QStringLiteral("Select min(EmployeeID) As First from \"Employee.db\""));
        first.open();
        if (firstShown != first.text(0)) {
            std::fprintf(stderr, "the form shows employee %s, not the first one %s\n", qPrintable(firstShown),
                         qPrintable(first.text(0)));
            return 1;
        }
        printFigure("open the form, show the first employee", open * 1000, "ms");
        printRatio("  open time / goal of 300 ms", open / 0.300, 1.0, true);

        // 2. The name search, a letter at a time.
        sqlite3_stmt* s = nullptr;
        QStringList columns;
        for (const FieldDef& f : dm.EmployeeTable.def().fields)
            columns << u'"' + f.name + u'"';
        // The condition the dataset's filter has (a name that contains the
        // text, a to z without regard to case); the rows it keeps sorted
        // rather than found by walking the key's index, which for this
        // search is the faster plan.
        const QByteArray sql = ("SELECT " + columns.join(u", ") + " FROM \"Employee\" WHERE \"Name\" LIKE ? ESCAPE '\\' "
                                "ORDER BY +\"EmployeeID\", rowid").toUtf8();
        check(sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &s, nullptr), h);

        const int letters = int(std::strlen(kSearch));
        std::vector<double> typed(size_t(letters), 1e100), query(size_t(letters), 1e100);
        std::vector<int> shownRows(size_t(letters), 0);
        std::vector<long long> queryRows(size_t(letters), 0);
        for (int run = 0; run < kRuns; ++run) {
            form.Edit1->clear();   // everyone again, not timed
            form.repaint();
            form.Edit1->setFocus();
            for (int i = 0; i < letters; ++i) {
                Stopwatch sw;
                QTest::keyClick(form.Edit1, kSearch[i]);
                form.repaint();
                typed[size_t(i)] = std::min(typed[size_t(i)], sw.seconds());
                shownRows[size_t(i)] = form.DBGrid1->dataModel()->rowCount();
            }
            for (int i = 0; i < letters; ++i) {
                const QByteArray text = '%' + QByteArray(kSearch, i + 1) + '%';
                Stopwatch sw;
                queryRows[size_t(i)] = searchQuery(h, s, text);
                query[size_t(i)] = std::min(query[size_t(i)], sw.seconds());
            }
        }
        sqlite3_finalize(s);
        sqlite3_close(h);
        for (int i = 0; i < letters; ++i) {
            const std::string text(kSearch, size_t(i + 1));
            if (shownRows[size_t(i)] != queryRows[size_t(i)]) {
                std::fprintf(stderr, "\"%s\": the grid shows %d employees, the query finds %lld\n", text.c_str(),
                             shownRows[size_t(i)], queryRows[size_t(i)]);
                return 1;
            }
            std::printf("typed \"%s\": %d employees\n", text.c_str(), shownRows[size_t(i)]);
            printFigure("  the search as one query, C API", query[size_t(i)] * 1000, "ms");
            printFigure("  the form: key press to grid painted", typed[size_t(i)] * 1000, "ms");
            printRatio("  letter time / goal of 50 ms", typed[size_t(i)] / 0.050, 1.0, true);
            printRatio("  ratio form / query", typed[size_t(i)] / query[size_t(i)], 3.0, true);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return goalsStatus();
}
