/*
 * Dispatches orvanta-cli command lines. runCli moves an optional leading "--db DIR" into the
 * context, takes the command name and looks it up in kCommands. The same table's usage texts are
 * joined into the help text, and each handler gets the arguments after the name. CliContext
 * creates the data module only on the first call to module(), so help and usage errors never open
 * the database. Handlers split their own arguments with CliArgs; a usage error exits 2 with the
 * help text, and any other std::exception exits 1.
 */
#include "cli/cli.h"

#include "cli/clicontext.h"
#include "data/database.h"
#include "data/datamodule.h"


namespace orvanta {

namespace {

// One row per command: the name matched exactly against the command argument, its handler, and its
// lines of the help text.
struct Command {
    const char* name;
    // Receives the arguments after the command name; its return value becomes runCli's exit
    // status.
    int (*run)(CliContext&, const QStringList&);
    const char* usage;
};

// The help text lists the commands in this order, and lookup is a linear scan that takes the first
// row whose name matches.
const Command kCommands[] = {
    {"init", cmdInit,
     "  init                         create the database (and its folder) when missing\n"},
    {"settings", cmdSettings,
     "  settings show                list the settings record, one FIELD=VALUE a line\n"
     "  settings set FIELD=VALUE...  store values into the settings record\n"},
    {"sql", cmdSql, "  sql STATEMENT                run one statement of the program's dialect\n"},
    {"merge", cmdMerge,
     "  merge --year Y [--month TEXT] --location KEY [--sort name|years] [--utf8]\n"
     "                               write the mail merge file of an award period\n"
     "                               to the settings' MailExport path, in\n"
     "                               Windows-1252 or (--utf8, or settings\n"
     "                               Utf8Export=1) UTF-8\n"},
    {"delete", cmdDelete,
     "  delete --year Y [--month TEXT] [--all]\n"
     "                               delete the employees of an award period (of every\n"
     "                               location type) with their award records; --all\n"
     "                               empties both tables\n"},
    {"export", cmdExport,
     "  export FILE --year Y [--month TEXT] --location KEY [--append] [--utf8]\n"
     "                               export the address records of an award period;\n"
     "                               .prn tab-delimited, .xls workbook, else fixed-width;\n"
     "                               text in Windows-1252, a .prn file in UTF-8 with\n"
     "                               --utf8 or settings Utf8Export=1\n"},
    {"print", cmdPrint,
     "  print award-list|department-list --year Y [--month TEXT] --location KEY\n"
     "        [--sort name|years] --pdf FILE\n"
     "                               print the award list or the department list of an\n"
     "                               award period into a PDF file\n"},
    {"import", cmdImport,
     "  import employees [--dry-run] import the employee file named in the settings;\n"
     "                               --dry-run shows what would be new, changed,\n"
     "                               unchanged or rejected, and changes nothing\n"
     "  import awards                replace the award catalogue from the award file\n"},
    {"demo", cmdDemo,
     "  demo [DIR]                   the main job on the demo data: a fresh database in\n"
     "                               DIR (default: a new folder orvanta-demo here), both\n"
     "                               imports, and for this year and each location type\n"
     "                               the award and department lists (PDF), the mail merge\n"
     "                               file and the address export in all three layouts\n"},
    {"status", cmdStatus,
     "  status --year Y [--location KEY]\n"
     "                               the year at a glance: per location type and milestone,\n"
     "                               the employees and their awards chosen, entered,\n"
     "                               received, sent and still open (tab-separated)\n"},
    {"explain", cmdExplain,
     "  explain EMPLOYEEID --year Y [--month TEXT] [--location KEY] [--export]\n"
     "                               whether the employee is selected for the period,\n"
     "                               and every reason when not (--export: for the\n"
     "                               address export, which also needs both addresses)\n"},
    {"backups", cmdBackups,
     "  backups                      list the copies of the database taken before every\n"
     "                               delete, import, load and restore (the newest 20\n"
     "                               are kept)\n"},
    {"restore", cmdRestore,
     "  restore NAME                 put a backup back (the current data is backed up\n"
     "                               first, so a restore can be undone)\n"},
    {"dump", cmdDump,
     "  dump DIR                     write every table as a CSV file named after it\n"
     "                               (Employee.csv, ..., settings.csv: UTF-8, a header\n"
     "                               row of field names, dates as 2001-05-14) into DIR,\n"
     "                               replacing the files of an earlier dump\n"},
    {"load", cmdLoad,
     "  load DIR [--check]           read the table files of DIR (as dump writes them;\n"
     "                               any of the seven, any subset of a table's fields\n"
     "                               with its key) in one transaction: every row is\n"
     "                               checked first, and when any is rejected each is\n"
     "                               listed with its file, line and reason and nothing\n"
     "                               is loaded. A row whose key is stored replaces the\n"
     "                               stored row's values of the file's fields, other\n"
     "                               stored rows stay; address numbers (WorkLocCodeID)\n"
     "                               are kept. The database is backed up first.\n"
     "                               --check only checks\n"},
};

QString usage()
{
    // The header line comes first, then each row's usage lines as they stand, with their own
    // indentation and line ends.
    QString text = QStringLiteral("usage: orvanta-cli [--db DIR] COMMAND\ncommands:\n");
    for (const Command& c : kCommands)
        text += QString::fromUtf8(c.usage);
    return text;
}

}  // namespace

CliContext::CliContext(QTextStream& o, QTextStream& e, bool terminal) : out(o), err(e), errIsTerminal(terminal) {}
CliContext::~CliContext() = default;

TDataModule2& CliContext::module()
{
    // The module is created once and reused by later calls, so databaseDirectory must be set
    // before the first call; runCli sets it before any handler runs. An empty directory falls back
    // to resolving the "Awards" alias.
    if (!dm_) {
        const QString dir = databaseDirectory.isEmpty() ? AliasRegistry().resolve(QStringLiteral("Awards"))
                                                        : databaseDirectory;
        dm_ = std::make_unique<TDataModule2>(dir);
        // Defaults are loaded once, right after construction and before any handler uses the
        // module.
        dm_->LoadDefaults();
    }
    return *dm_;
}

CliArgs::CliArgs(const QStringList& args, const QStringList& valueOptions, const QStringList& flags)
{
    // A value option always consumes the next argument, even one starting with "--". For example,
    // with valueOptions {"--year"}, the arguments ["--year", "2024", "x"] give the value 2024 and
    // the positional x. Single-dash arguments such as "-h" are kept as positionals.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (valueOptions.contains(a)) {
            // A value option as the last argument has nothing to take, which is a usage error.
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("%1 needs a value").arg(a)};
            // A repeated option is stored each time, but value() returns the first occurrence.
            values_.append({a, args[++i]});
        } else if (flags.contains(a)) {
            flags_.append(a);
        } else if (a.startsWith(QStringLiteral("--"))) {
            // Any "--" word that is neither a value option nor a flag is rejected here rather than
            // passed on as a positional.
            throw UsageError{QStringLiteral("unknown option %1").arg(a)};
        } else {
            positional_.append(a);
        }
    }
}

QString CliArgs::value(const QString& option, const QString& fallback) const
{
    // The first stored occurrence wins; the fallback is returned only when the option was not
    // given.
    for (const auto& [name, v] : values_)
        if (name == option)
            return v;
    return fallback;
}

bool CliArgs::has(const QString& option) const
{
    // True both for a flag and for a value option given with any value.
    if (flags_.contains(option))
        return true;
    for (const auto& [name, v] : values_)
        if (name == option)
            return true;
    return false;
}

bool cliNeedsGui(const QStringList& args)
{
    qsizetype i = 0;
    // Only the command word is checked, after skipping "--db DIR" when it comes first. ["--db",
    // "d", "print"] gives i = 2 and true; a lone "--db" gives i = 2 past the end and false.
    if (!args.isEmpty() && args.first() == u"--db")
        i = 2;
    return i < args.size() && (args[i] == u"print" || args[i] == u"demo");
}

int runCli(const QStringList& argsIn, QTextStream& out, QTextStream& err, bool errIsTerminal)
{
    CliContext ctx(out, err, errIsTerminal);
    QStringList args = argsIn;
    try {
        // "--db" is recognised only as the very first argument; after the command name it reaches
        // the handler, where it is an unknown option.
        if (!args.isEmpty() && args.first() == u"--db") {
            if (args.size() < 2)
                throw UsageError{QStringLiteral("--db needs a directory")};
            ctx.databaseDirectory = args[1];
            // The command name is now args[0] whatever the --db prefix was.
            args = args.mid(2);
        }
        if (args.isEmpty())
            throw UsageError{QStringLiteral("no command given")};
        const QString name = args.takeFirst();
        // Help is answered before the table lookup and exits 0 without touching the database.
        if (name == u"help" || name == u"--help" || name == u"-h") {
            out << usage();
            return 0;
        }
        for (const Command& c : kCommands)
            if (name == QLatin1String(c.name))
                return c.run(ctx, args);
        throw UsageError{QStringLiteral("unknown command '%1'").arg(name)};
    } catch (const UsageError& e) {
        err << "orvanta-cli: " << e.message << "\n" << usage();
        return 2;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
}

}  // namespace orvanta
