// The address export of 65,535 selected employees into each of the three
// layouts (tab-delimited, fixed-width, workbook), selection included, against
// one buffered write of a file of the same size, in one run. The export
// replaces its file safely (a new file, synced, renamed over the old one, the
// folder synced), so the raw write the goal is judged against does the same;
// the plain buffered write is printed beside it. Prints the time of each
// layout and its ratio to the raw write.

#include "awards/addressexport.h"
#include "bench/support/benchutil.h"
#include "data/datamodule.h"
#include "common/error.h"
#include "data/query.h"
#include "xls/workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace orvanta;
using namespace orvanta::bench;

namespace {

// Default count, which the first argument can replace through atoi.
int kEmployees = 65535;
constexpr int kDepartments = 200;

// Writes the lookup rows the export joins against, then every employee, all in one transaction.
void fill(TDataModule2& dm)
{
    Database& db = dm.MasterDatabase;
    db.beginTransaction();
    // "A" is the only location type; the timed selection and each export request both pick it.
    db.execute(R"(Insert into "Location.db" (LocationType, Description) values ("A", "Campus"))");
    db.execute(R"(Insert into "billing.db" (WorkLocCode, WorkLocCompany, WorkLocAttn, WorkLocAddress1, WorkLocStreet,
                  WorkLocCity, WorkLocState, WorkLocZip, Label1, Label2)
                  values ("BILL", "Central Billing Office", "Accounts Payable", "Room 100", "1 University Plaza",
                          "Springfield", "IL", "62701", "Attn: %DEPARTMENT%", "Service Awards"))");
    db.execute(R"(Insert into "billing.db" (WorkLocCode, WorkLocCompany, WorkLocAttn, WorkLocAddress1, WorkLocStreet,
                  WorkLocCity, WorkLocState, WorkLocZip, WorkLocCountry, WorkLocEMail, WorkLocPhone, WorkLocFax)
                  values ("NORTH", "North Campus Mailroom", "Mail Clerk", "Building 7", "700 North Road", "Riverton",
                          "IL", "62702", "USA", "mailroom@example.edu", "217-555-0100", "217-555-0101"))");
    // Every department gets location type "A", billing id 1 and work-location id 2.
    for (int d = 0; d < kDepartments; ++d)
        db.execute(QStringLiteral("Insert into \"Depart.db\" (LocationCode, Description, ShortDescription, "
                                  "LocationType, BillingLocCodeID, WorkLocCodeID) "
                                  "values (\"D%1\", \"Department %1\", \"DEP%1\", \"A\", 1, 2)")
                       .arg(d));
    // With award year 1999 these give 5, 10 and so on up to 40 years of service (1999 - 1994 = 5,
    // 1999 - 1959 = 40); i % 8 cycles the employees through them.
    const int years[] = {1994, 1989, 1984, 1979, 1974, 1969, 1964, 1959};
    // For i = 13: id 100013, date "2/14/1969" (month 1+13%12, day 1+13%28, year years[5]),
    // department D13, apartment 13. Month and day are not zero-padded here.
    for (int i = 0; i < kEmployees; ++i)
        db.execute(QStringLiteral("Insert into \"Employee.db\" (EmployeeID, Name, EmployeeEMail, Sex, AnvDate, "
                                  "LocationCode, SupervisorEMail, EmpAddress1, EmpStreet, EmpCity, EmpState, EmpZip, "
                                  "EmpCountry, EmpLabel1) values (\"%1\", \"Employee %1, Pat\", "
                                  "\"pat%1@example.edu\", \"F\", \"%2/%3/%4\", \"D%5\", \"boss%5@example.edu\", "
                                  "\"Apt %6\", \"%1 Main Street\", \"Springfield\", \"IL\", \"62701\", \"USA\", "
                                  "\"Label %1\")")
                       .arg(100000 + i)
                       .arg(1 + i % 12)
                       .arg(1 + i % 28)
                       .arg(years[i % 8])
                       .arg(i % kDepartments)
                       .arg(i % 300));
    db.commit();
}

// Best times of the two raw writes; both start at 1e9 so the first measured run becomes the
// minimum.
struct RawWrites {
    double plain = 1e9;   // one buffered write
    double synced = 1e9;  // the same, into a new file, synced and renamed
};

// Writes an 'x'-filled buffer of the export's size three times each way and keeps the best of
// each. Removing the file before each run makes the plain write always create it anew, and the
// final remove leaves no stray file in the folder.
RawWrites rawWrites(const QString& path, long long bytes)
{
    std::vector<char> buffer(size_t(bytes), 'x');
    const QByteArray name = QFile::encodeName(path);
    RawWrites best;
    for (int run = 0; run < 3; ++run) {
        QFile::remove(path);
        best.plain = std::min(best.plain, rawWrite(name.constData(), buffer.data(), buffer.size()));
        best.synced = std::min(best.synced, durableRawWrite(name.constData(), buffer.data(), buffer.size()));
    }
    QFile::remove(path);
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        kEmployees = std::atoi(argv[1]);
    QTemporaryDir dir;
    try {
        TDataModule2 dm(dir.path());
        fill(dm);
        // Codes the export reads from the data module, set after fill and before any timed run.
        dm.DefaultCustomerCode = QStringLiteral("CUST000001");
        dm.DefaultAdministrativeCode = QStringLiteral("AD");
        std::printf("bench/export: %d selected employees over %d departments, award year 1999\n", kEmployees,
                    kDepartments);
        {
            // The selection alone: the statement run and every row stepped over.
            PeriodSelection v;
            v.locationKey = QStringLiteral("A");
            v.monthNumber = QStringLiteral("0");
            v.awardYear = 1999;
            v.milestoneYears = MilestoneYears(1999);
            double best = 1e9;
            for (int run = 0; run < 3; ++run) {
                Stopwatch sw;
                // The data module's query is reused: it is closed and cleared so that only the
                // selection's lines remain before it opens.
                Query& q = dm.EmployeeQuery;
                q.close();
                q.clear();
                for (const QString& line : exportSelectionLines(v))
                    q.add(line);
                q.open();
                // Steps over every row without reading any value, so only the statement and the
                // walk are timed.
                while (!q.eof())
                    q.next();
                best = std::min(best, sw.seconds());
            }
            printFigure("the selection alone (rows read, no values)", best, "s");
        }
        // One workbook serves all three layouts and every run.
        TWorkbook workbook;
        for (const char* ext : {"prn", "txt", "xls"}) {
            ExportRequest r;
            r.period.awardYearText = QStringLiteral("1999");
            r.period.locationType = QStringLiteral("A");
            // Only the extension differs between the three requests; year and location type match
            // the timed selection.
            r.fileName = QDir(dir.path()).filePath(QStringLiteral("export.%1").arg(QLatin1String(ext)));
            double best = 1e9;
            long long records = 0;
            for (int run = 0; run < 3; ++run) {
                Stopwatch sw;
                // records keeps the last run's count; each run rewrites the same file, whose size
                // is read below.
                records = runExport(r, dm, workbook, nullptr).records;
                best = std::min(best, sw.seconds());
            }
            const long long bytes = QFileInfo(r.fileName).size();
            // Measured after the export, with the size of the file the export left behind.
            const RawWrites raw = rawWrites(QDir(dir.path()).filePath("raw.bin"), bytes);
            char name[64];
            // snprintf cuts the label at 63 characters if the figures make it longer.
            std::snprintf(name, sizeof name, ".%s export (%lld records, %.1f MB)", ext, records, bytes / 1e6);
            printFigure(name, best, "s");
            printFigure("  the same size written, synced, renamed", raw.synced, "s");
            printFigure("  one buffered write, not synced", raw.plain, "s");
            // Judged against the synced write, because the export also syncs and renames; the goal
            // is at most 3.
            printRatio("  ratio export / raw write", best / raw.synced, 3.0, true);
            // This ratio against the unsynced write is only printed, not judged as a goal.
            std::printf("  (against the write that is not synced: %.2f)\n", best / raw.plain);
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return goalsStatus();
}
