// orvanta-cli dump DIR | load DIR [--check]: every table as a CSV file, and
// such files read back into the database.

#include "cli/clicontext.h"
#include "data/csvtransfer.h"
#include "data/datamodule.h"

#include <QDir>

namespace orvanta {

namespace {

QString folderArgument(const CliArgs& a, const QString& command)
{
    if (a.positional().size() != 1)
        throw UsageError{QStringLiteral("%1 needs one folder DIR").arg(command)};
    return a.positional().first();
}

}  // namespace

int cmdDump(CliContext& ctx, const QStringList& args)
{
    const CliArgs a(args, {}, {});
    const QString folder = folderArgument(a, QStringLiteral("dump"));
    const DumpResult r = dumpTables(ctx.module().MasterDatabase, folder);
    for (const DumpResult::File& f : r.files)
        ctx.out << f.path << ": " << f.rows << (f.rows == 1 ? " row" : " rows") << "\n";
    ctx.out << r.files.size() << " tables written to " << QDir(folder).absolutePath() << "\n";
    return 0;
}

int cmdLoad(CliContext& ctx, const QStringList& args)
{
    const CliArgs a(args, {}, {QStringLiteral("--check")});
    const QString folder = folderArgument(a, QStringLiteral("load"));
    const LoadResult r = loadTables(ctx.module().MasterDatabase, folder, a.has(QStringLiteral("--check")));
    if (r.rejected.empty()) {
        ctx.out << r.summary() << "\n";
        return 0;
    }
    // Every rejected row, then what the files held: nothing was stored.
    for (const LoadProblem& p : r.rejected)
        ctx.err << p.text() << "\n";
    ctx.err << r.summary() << "\n";
    return 1;
}

}  // namespace orvanta
