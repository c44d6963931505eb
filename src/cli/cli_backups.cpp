// orvanta-cli backups | restore NAME: the copies of the database taken before
// every delete and import, and the way back to one of them.

#include "cli/clicontext.h"
#include "data/backups.h"
#include "data/datamodule.h"

namespace orvanta {

int cmdBackups(CliContext& ctx, const QStringList& args)
{
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("backups takes no arguments")};
    Backups backups(ctx.module().MasterDatabase);
    // Tab-separated with a header, newest first, so that it pipes into other tools.
    ctx.out << "NAME\tTAKEN\tBEFORE\tBYTES\n";
    for (const BackupInfo& b : backups.list())
        ctx.out << b.name << '\t' << b.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t' << b.request
                << '\t' << b.bytes << '\n';
    return 0;
}

int cmdRestore(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 1)
        throw UsageError{QStringLiteral("restore needs the NAME of one backup (see orvanta-cli backups)")};
    Backups backups(ctx.module().MasterDatabase);
    const BackupInfo before = backups.restore(args[0]);
    ctx.out << "restored " << args[0] << "\nthe data it replaced is in " << before.path << "\n";
    return 0;
}

}  // namespace orvanta
