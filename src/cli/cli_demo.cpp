// orvanta-cli demo [DIR]: the main job on the demo data set, from a fresh
// database to every output, through the program's own imports and requests.

#include "awards/addressexport.h"
#include "awards/awardreports.h"
#include "awards/mailmerge.h"
#include "awards/reportprint.h"
#include "cli/clicontext.h"
#include "common/error.h"
#include "data/convert.h"
#include "data/database.h"
#include "data/localsql.h"
#include "data/datamodule.h"
#include "data/query.h"
#include "import/imports.h"
#include "report/pdfoutput.h"
#include "xls/workbook.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace orvanta {

namespace {

// Turns the text into an Error. Being [[noreturn]] lets examplesFolder end on a call to it without
// a return statement.
[[noreturn]] void fail(const QString& text)
{
    throw Error(text.toStdString());
}

// The demo data set: installed beside the program (share/orvanta/examples),
// else the one of the source tree the program was built from.
QString examplesFolder()
{
    // The installed copy is tried before the source-tree path built into the program. The first
    // folder that holds employees.txt wins.
    const QStringList candidates = {
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/orvanta/examples")),
        QStringLiteral(ORVANTA_SOURCE_EXAMPLES),
    };
    for (const QString& c : candidates)
        if (QFileInfo::exists(QDir(c).filePath(QStringLiteral("employees.txt"))))
            return QDir(c).absolutePath();
    fail(QStringLiteral("The demo data set is missing (looked in %1)").arg(candidates.join(QStringLiteral(" and "))));
}

// A new folder under the current one: orvanta-demo, orvanta-demo-2, ...
QString newDemoFolder()
{
    QString name = QStringLiteral("orvanta-demo");
    // Tries "orvanta-demo", then "orvanta-demo-2", "orvanta-demo-3" and so on, until a name is
    // free in the current directory. That is the same directory absoluteFilePath resolves against.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QStringLiteral("orvanta-demo-%1").arg(n);
    return QDir::current().absoluteFilePath(name);
}

void copyInto(const QString& from, const QString& folder, const QString& name)
{
    const QString target = QDir(folder).filePath(name);
    // QFile::copy does not overwrite an existing file, so any old copy is removed first.
    QFile::remove(target);
    if (!QFile::copy(QDir(from).filePath(name), target))
        fail(QStringLiteral("Cannot copy %1 into %2").arg(name, folder));
}

// The FIELD=VALUE lines of a settings file, comments and blank lines left out.
QStringList settingsLines(const QString& path)
{
    // Lines are trimmed, and blank lines and '#' lines are skipped. Every other line goes to
    // storeSettings, which refuses any line that is not FIELD=VALUE.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("Cannot read %1").arg(path));
    QStringList out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            out << line;
    }
    return out;
}

}  // namespace

int cmdDemo(CliContext& ctx, const QStringList& args)
{
    if (args.size() > 1)
        throw UsageError{QStringLiteral("demo takes at most one folder")};
    // Checked before the folder is made, so a run without the graphical application object leaves
    // nothing behind.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw Error("The demo prints, which needs the graphical Qt application object (QGuiApplication)");
    const QString examples = examplesFolder();
    const QString folder = args.isEmpty() ? newDemoFolder() : QDir::current().absoluteFilePath(args.first());
    // The demo writes its files into the folder: a folder with files of
    // someone's in it is left alone.
    if (QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(Database::kFileName))))
        fail(QStringLiteral("%1 already holds a database; the demo starts from a fresh one. Choose another folder.")
                 .arg(folder));
    // A folder with any entry, hidden ones included, is refused. A folder that does not exist
    // passes and is made on the next line.
    if (QFileInfo(folder).isDir() && !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        fail(QStringLiteral("%1 is not empty; the demo writes into a new or an empty folder. Choose another folder.")
                 .arg(folder));
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("Cannot make the folder %1").arg(folder));
    // Set before ctx.module() is called below, so the module works on a database in the demo
    // folder.
    ctx.databaseDirectory = folder;
    QStringList written;
    // Records each output path relative to the folder for the listing at the end.
    auto note = [&](const QString& file) { written << QDir(folder).relativeFilePath(file); };

    ctx.out << "== a fresh database in " << folder << "\n";
    TDataModule2& dm = ctx.module();

    ctx.out << "== the demo files, the settings that read them, and the reference data\n";
    // The files sit beside the database, and the settings name them
    // relatively, so the folder can be copied or moved as a whole.
    for (const char* name : {"employees.txt", "awards.txt"})
        copyInto(examples, folder, QString::fromLatin1(name));
    // The settings are stored before the reference data, the defaults and the imports, because the
    // imports read the files the settings name.
    storeSettings(ctx, settingsLines(QDir(examples).filePath(QStringLiteral("settings.txt"))));
    {
        QFile sql(QDir(examples).filePath(QStringLiteral("reference-data.sql")));
        if (!sql.open(QIODevice::ReadOnly | QIODevice::Text))
            fail(QStringLiteral("Cannot read %1").arg(sql.fileName()));
        QTextStream in(&sql);
        in.setEncoding(QStringConverter::Utf8);
        // Each non-blank line of the file is executed as one whole statement.
        while (!in.atEnd()) {
            const QString statement = in.readLine().trimmed();
            if (!statement.isEmpty())
                dm.MasterDatabase.execute(statement);
        }
    }
    dm.LoadDefaults();

    ctx.out << "== the imports\n";
    {
        AwardImport awards(dm);
        awards.run();
        ctx.out << awards.summary() << "\n";
        EmployeeImport employees(dm);
        employees.run();
        ctx.out << employees.summary() << "\n";
    }

    // The award year comes from today's date. For a year Y, the 40-, 35- and 30-year milestones
    // match employees whose AnvDate year is Y-40, Y-35 and Y-30.
    const int year = QDate::currentDate().year();
    // Some of this year's awards under way, as an office has them in the
    // course of a year: those for 40 years chosen, entered, received and
    // sent; those for 35 and 30 years chosen and entered.
    {
        const QString entered = quotedText(formatAppDate(QDate(year, 1, 15)));
        const struct {
            int years;
            const char* code;
            bool done;
        } progress[] = {{40, "TRV40", true}, {35, "PRT35", false}, {30, "CHR30", false}};
        // The first arg() fills %1 to %3, and the second fills %4. For the 40-year row this gives
        // AwardCode "TRV40", the January 15 entry date, AwardRec and AwardSent "yes", and the
        // anniversary year Y-40. The 35- and 30-year rows get an empty %3, so only the code and
        // the date are set.
        for (const auto& p : progress)
            dm.MasterDatabase.execute(
                QStringLiteral("Update \"EmpAward.db\" Set AwardCode = \"%1\", DateEntered = %2%3 "
                               "where EmployeeID IN (Select EmployeeID from \"Employee.db\" E where "
                               "Extract(YEAR FROM E.AnvDate) = %4)")
                    .arg(QLatin1String(p.code), entered,
                         p.done ? QStringLiteral(", AwardRec = \"yes\", AwardSent = \"yes\"") : QString())
                    .arg(year - p.years));
    }
    // The location types are collected, and their query is closed, before the loop runs reports
    // and exports against the same database.
    std::vector<std::pair<QString, QString>> types;
    {
        Query q(dm.MasterDatabase);
        q.add(QStringLiteral("Select LocationType, Description from \"Location.db\" ORDER BY Description"));
        q.open();
        for (; !q.eof(); q.next())
            types.emplace_back(q.text(0), q.text(1));
    }
    for (const auto& [key, description] : types) {
        ctx.out << "== award year " << year << ", " << description << " (" << key << ")\n";
        AwardPeriod period;
        period.awardYearText = QString::number(year);
        period.locationType = key;
        period.locationDescription = description;
        // Every file of a location type starts with its key in lower case, followed by a suffix
        // for each output.
        const QString stem = QDir(folder).filePath(key.toLower());

        // The award list is printed sorted by name, and the department list by years of service.
        // The sort is set before each print.
        period.sort = SortChoice::Name;
        {
            TAwardReport report(dm);
            PdfOutput pdf(stem + QStringLiteral("-award-list.pdf"));
            const PrintRunResult r = runAwardListPrint(period, report, dm, pdf);
            ctx.out << "award list: " << r.records << " employees on " << r.pagesSent << (r.pagesSent == 1 ? " page\n" : " pages\n");
            note(stem + QStringLiteral("-award-list.pdf"));
        }
        period.sort = SortChoice::YearsOfService;
        {
            TListReport report(dm);
            PdfOutput pdf(stem + QStringLiteral("-department-list.pdf"));
            const PrintRunResult r = runDepartmentListPrint(period, report, dm, pdf);
            ctx.out << "department list: " << r.records << " employees on " << r.pagesSent << (r.pagesSent == 1 ? " page\n" : " pages\n");
            note(stem + QStringLiteral("-department-list.pdf"));
        }
        // Each location type's mail merge file under a name of its own.
        storeSettings(ctx, {QStringLiteral("MailExport=%1-mailmerge.csv").arg(key.toLower())});
        const MailMergeResult merge = runMailMerge(period, dm, nullptr);
        ctx.out << merge.summary() << "\n";
        note(merge.fileName);
        // runExport chooses the layout from the file's extension, so one period gives three
        // address files.
        for (const char* ext : {"prn", "txt", "xls"}) {
            ExportRequest request;
            request.period = period;
            request.fileName = stem + QStringLiteral("-addresses.") + QLatin1String(ext);
            TWorkbook workbook;
            const ExportResult r = runExport(request, dm, workbook, nullptr);
            ctx.out << r.summary() << "\n";
            note(request.fileName);
        }
    }
    storeSettings(ctx, {QStringLiteral("MailExport=mailmerge.csv")});

    ctx.out << "== the year " << year << " at a glance\n";
    // std::nullopt means no location filter: every location type is listed.
    printGlance(ctx, year, std::nullopt);

    ctx.out << "== files written in " << folder << "\n";
    // The sizes are read only after every output has been written.
    for (const QString& file : written)
        ctx.out << "  " << file << "  (" << QFileInfo(QDir(folder).filePath(file)).size() << " bytes)\n";
    ctx.out << "Open the demo in the desktop program: cd " << folder << " && orvanta\n";
    return 0;
}

}  // namespace orvanta
