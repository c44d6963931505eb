// The award list of 10,000 selected employees printed into a PDF file through
// the report engine (selection, the hooks' department lookups, layout, the
// QPainter device), against a baseline in the same run that draws the same
// texts, rectangles and lines at the same positions straight onto a
// QPdfWriter, without the engine. Prints pages per second for both and their
// ratio (goal: at most 1.5), and the memory a print takes for 1,000 and for
// 10,000 employees (goal: pages are streamed, so ten times the pages take
// about the same memory). Exits with 1 when a goal is missed.
//
// bench_report [EMPLOYEES]   (default 10000)

#include "awards/awardreports.h"
#include "awards/reportprint.h"
#include "bench/support/benchutil.h"
#include "common/error.h"
#include "data/datamodule.h"
#include "report/pdfoutput.h"
#include "report/recordingdevice.h"
#include "report/textmetrics.h"
#include "report/units.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace orvanta;
using namespace orvanta::bench;

namespace {

int kEmployees = 10000;
constexpr int kSmall = 1000;
constexpr int kDepartments = 200;

void fill(TDataModule2& dm)
{
    Database& db = dm.MasterDatabase;
    db.beginTransaction();
    db.execute(R"(Insert into "Location.db" (LocationType, Description) values ("A", "Main Campus"))");
    db.execute(R"(Insert into "Location.db" (LocationType, Description) values ("S", "Small Campus"))");
    for (int d = 0; d < kDepartments; ++d)
        db.execute(QStringLiteral("Insert into \"Depart.db\" (LocationCode, Description, ShortDescription, "
                                  "LocationType) values (\"D%1\", \"Department of Studies %1\", \"DEP%1\", \"%2\")")
                       .arg(d)
                       .arg(d < kDepartments / 10 ? QStringLiteral("S") : QStringLiteral("A")));
    const int years[] = {1994, 1989, 1984, 1979, 1974, 1969, 1964, 1959};
    auto employee = [&](int i, int department) {
        db.execute(QStringLiteral("Insert into \"Employee.db\" (EmployeeID, Name, AnvDate, LocationCode, CampusMail, "
                                  "Supervisor, SupervisorMail) values (\"%1\", \"Employee %1, Pat\", \"%2/%3/%4\", "
                                  "\"D%5\", \"MS %6\", \"Supervisor %5, Sam\", \"MS %7\")")
                       .arg(100000 + i)
                       .arg(1 + i % 12)
                       .arg(1 + i % 28)
                       .arg(years[i % 8])
                       .arg(department)
                       .arg(100 + i % 700)
                       .arg(100 + department));
    };
    for (int i = 0; i < kEmployees; ++i)
        employee(i, kDepartments / 10 + i % (kDepartments - kDepartments / 10));
    for (int i = 0; i < kSmall; ++i)
        employee(kEmployees + i, i % (kDepartments / 10));
    db.commit();
}

AwardPeriod period(const char* location, const char* description)
{
    AwardPeriod p;
    p.awardYearText = QStringLiteral("1999");
    p.locationType = QString::fromLatin1(location);
    p.locationDescription = QString::fromLatin1(description);
    p.sort = SortChoice::YearsOfService;
    return p;
}

long long residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

// The engine's run: the request as the dialogs and orvanta-cli make it.
PrintRunResult printWithEngine(TDataModule2& dm, TAwardReport& report, const AwardPeriod& p, const QString& file)
{
    PdfOutput pdf(file);
    return runAwardListPrint(p, report, dm, pdf);
}

// The baseline: the pages of a recording drawn with QPainter straight onto a
// QPdfWriter, as a program would that places every text itself.
class Baseline {
public:
    explicit Baseline(const std::vector<RecordedPage>& pages) : pages_(pages) {}

    void draw(const QString& file)
    {
        QPdfWriter writer(file);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        const double scale = 1200 / kTenthsPerInch;
        QPainter painter(&writer);
        fonts_.clear();
        bool first = true;
        for (const RecordedPage& page : pages_) {
            if (!first)
                writer.newPage();
            first = false;
            for (const RecordedOp& op : page.ops) {
                const QRectF box(op.box.left() * scale, op.box.top() * scale, op.box.width() * scale,
                                 op.box.height() * scale);
                switch (op.kind) {
                case RecordedOp::Kind::Fill:
                    painter.fillRect(box, op.brush);
                    break;
                case RecordedOp::Kind::Rect:
                    painter.setPen(QPen(op.pen, 1.0));
                    painter.setBrush(op.brush);
                    painter.drawRect(box);
                    break;
                case RecordedOp::Kind::Line:
                    painter.setPen(QPen(op.pen, 1.0));
                    painter.drawLine(box.topLeft(), box.bottomRight());
                    break;
                case RecordedOp::Kind::Text: {
                    const Font& f = font(op.font, &writer);
                    painter.setFont(f.font);
                    painter.setPen(op.font.color);
                    painter.drawText(QPointF(op.at.x() * scale, op.at.y() * scale + f.ascent), op.text);
                    break;
                }
                }
            }
        }
        painter.end();
    }

private:
    struct Font {
        QFont font;
        double ascent;
    };
    const Font& font(const ReportFont& rf, QPaintDevice* device)
    {
        const QString key = rf.name + QString::number(rf.size) + QChar(rf.bold ? u'b' : u'r');
        auto it = fonts_.find(key);
        if (it == fonts_.end()) {
            const QFont f = toQFont(rf);
            it = fonts_.insert(key, Font{f, QFontMetricsF(f, device).ascent()});
        }
        return it.value();
    }

    const std::vector<RecordedPage>& pages_;
    QHash<QString, Font> fonts_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc > 1)
        kEmployees = std::atoi(argv[1]);
    QTemporaryDir dir;
    const QString enginePdf = QDir(dir.path()).filePath(QStringLiteral("engine.pdf"));
    const QString baselinePdf = QDir(dir.path()).filePath(QStringLiteral("baseline.pdf"));
    bool met = true;
    try {
        TDataModule2 dm(dir.path());
        fill(dm);
        TAwardReport report(dm);
        const AwardPeriod large = period("A", "Main Campus");
        const AwardPeriod small = period("S", "Small Campus");
        std::printf("bench/report: the award list of %d employees into a PDF file (award year 1999)\n", kEmployees);

        // Memory: a warm-up print, then the peak each print adds to what the
        // process holds before it.
        printWithEngine(dm, report, small, enginePdf);
        long long growth[2] = {0, 0};
        int pages[2] = {0, 0};
        const AwardPeriod* runs[2] = {&small, &large};
        for (int i = 0; i < 2; ++i) {
            resetPeakMemory();
            const long long before = residentBytes();
            pages[i] = printWithEngine(dm, report, *runs[i], enginePdf).pagesSent;
            growth[i] = peakMemoryBytes() - before;
        }

        // The baseline draws what the engine draws: its pages recorded once,
        // with the fonts measured as on the PDF writer.
        RecordingDevice recording(std::make_unique<FontTextMetrics>(1200));
        openAwardListSelection(large, report, dm);
        report.Print(recording);
        long long ops = 0;
        for (const RecordedPage& page : recording.pages)
            ops += static_cast<long long>(page.ops.size());
        Baseline baseline(recording.pages);

        // Time: the best of five runs each, the two taking turns, so that a
        // busy moment of the machine does not fall on one side alone.
        double engine = 1e9;
        double direct = 1e9;
        PrintRunResult result;
        for (int run = 0; run < 5; ++run) {
            Stopwatch e;
            result = printWithEngine(dm, report, large, enginePdf);
            engine = std::min(engine, e.seconds());
            Stopwatch b;
            baseline.draw(baselinePdf);
            direct = std::min(direct, b.seconds());
        }
        const long long engineBytes = QFileInfo(enginePdf).size();
        const long long baselineBytes = QFileInfo(baselinePdf).size();

        std::printf("%lld employees, %d pages, %lld drawing operations\n", result.records, result.pagesSent, ops);
        char line[96];
        printFigure("engine: selection, hooks, layout, PDF", engine, "s");
        printFigure("  pages per second", result.pagesSent / engine, "pages/s");
        std::snprintf(line, sizeof line, "  file size");
        printFigure(line, engineBytes / 1e6, "MB");
        printFigure("baseline: the same drawing on a QPdfWriter", direct, "s");
        printFigure("  pages per second", result.pagesSent / direct, "pages/s");
        printFigure("  file size", baselineBytes / 1e6, "MB");
        const double ratio = engine / direct;
        printRatio("ratio engine / baseline (time)", ratio, 1.5, true);
        met = met && ratio <= 1.5;

        std::snprintf(line, sizeof line, "memory of a print of %d pages", pages[0]);
        printFigure(line, growth[0] / 1e6, "MB");
        std::snprintf(line, sizeof line, "memory of a print of %d pages", pages[1]);
        printFigure(line, growth[1] / 1e6, "MB");
        // Ten times the pages may take a little more (the file's table of
        // objects grows by a few bytes a page), never ten times the memory.
        const double allowed = 1.5 * double(std::max(growth[0], 0LL)) + 4e6;
        std::printf("%-44s %12.2f MB (goal at most %.2f MB: %s)\n", "memory growth with ten times the pages",
                    (growth[1] - growth[0]) / 1e6, (allowed - growth[0]) / 1e6,
                    growth[1] <= allowed ? "met" : "NOT met");
        met = met && growth[1] <= allowed;
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return met ? 0 : 1;
}
