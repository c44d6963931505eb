// orvanta-cli commands over the database itself: init, settings, sql.

#include "cli/clicontext.h"
#include "data/convert.h"
#include "data/datamodule.h"
#include "common/error.h"
#include "data/query.h"
#include "data/schema.h"

#include <QDir>
#include <QFileInfo>

namespace orvanta {

// Returns the --year text exactly as given, with no check that it is a number; without --year it
// throws a UsageError that names the calling command.
QString requiredYear(const CliArgs& a, const QString& command)
{
    if (!a.has(QStringLiteral("--year")))
        throw UsageError{QStringLiteral("%1 needs --year YEAR").arg(command)};
    return a.value(QStringLiteral("--year"));
}

// Builds the period that merge and print share. The month defaults to "Whole Year" and the sort
// defaults to name.
AwardPeriod periodOptions(const CliArgs& a, const QString& command)
{
    AwardPeriod period;
    period.awardYearText = requiredYear(a, command);
    // The month as typed into the month box; a text outside the list is
    // refused by the request, as it is in the dialog.
    period.monthText = a.value(QStringLiteral("--month"), QStringLiteral("Whole Year"));
    // Without --location the location type stays unset. The callers pass the period to
    // requireLocationChosen before it is used.
    if (a.has(QStringLiteral("--location")))
        period.locationType = a.value(QStringLiteral("--location"));
    // The match is exact and case-sensitive: "Years" or "NAME" are refused with a UsageError.
    const QString sort = a.value(QStringLiteral("--sort"), QStringLiteral("name"));
    if (sort == u"name")
        period.sort = SortChoice::Name;
    else if (sort == u"years")
        period.sort = SortChoice::YearsOfService;
    else
        throw UsageError{QStringLiteral("--sort takes name or years, not '%1'").arg(sort)};
    return period;
}

// Makes the database folder before ctx.module() is reached, so that the database path printed
// below lies inside it. An empty databaseDirectory skips the folder step.
int cmdInit(CliContext& ctx, const QStringList& args)
{
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("init takes no arguments")};
    // A new office starts with a folder of its own.
    if (!ctx.databaseDirectory.isEmpty() && !QFileInfo::exists(ctx.databaseDirectory)
        && !QDir().mkpath(ctx.databaseDirectory))
        throw Error(QStringLiteral("Cannot make the database folder %1").arg(ctx.databaseDirectory).toStdString());
    ctx.out << ctx.module().MasterDatabase.filePath() << "\n";
    return 0;
}

namespace {

int settingsSet(CliContext& ctx, const QStringList& args)
{
    storeSettings(ctx, args);
    return 0;
}

}  // namespace

// Works in two passes: every argument is checked and collected first, and only then is the
// settings record written. One bad argument therefore stores nothing. The text splits at the first
// '=': "A=b=c" sets A to "b=c", while "=x" or "x" is refused.
void storeSettings(CliContext& ctx, const QStringList& args)
{
    const TableDef& def = schema::settingsTable();
    // Check every value before anything is stored.
    std::vector<std::pair<const FieldDef*, QString>> values;
    for (const QString& arg : args) {
        const qsizetype eq = arg.indexOf(u'=');
        if (eq <= 0)
            throw UsageError{QStringLiteral("'%1' is not FIELD=VALUE").arg(arg)};
        const QString name = arg.left(eq);
        const QString value = arg.mid(eq + 1);
        const FieldDef* f = def.field(name);
        if (!f)
            throw Error(QStringLiteral("Unknown settings field '%1'").arg(name).toStdString());
        // An empty value passes even for an integer field, so "Field=" clears it.
        if (f->type == FieldType::Integer && !value.isEmpty() && !tryReadInteger(value))
            throw Error(QStringLiteral("'%1' is not a valid integer value (settings field %2)")
                            .arg(value, f->name)
                            .toStdString());
        values.emplace_back(f, value);
    }
    Table& t = ctx.module().SettingsTable;
    // The settings table is used as a single record. The first row is edited, or a row is appended
    // when the table is empty.
    t.first();
    if (t.isEmpty())
        t.append();
    else
        t.edit();
    // If a setValue or the post throws, cancel drops the half-made edit so the table is not left
    // in edit or append state. The error is then rethrown.
    try {
        for (const auto& [f, value] : values)
            t.setValue(f->name, value);
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
}

int cmdSettings(CliContext& ctx, const QStringList& argsIn)
{
    QStringList args = argsIn;
    if (args.isEmpty())
        throw UsageError{QStringLiteral("settings needs 'show' or 'set'")};
    const QString what = args.takeFirst();
    if (what == u"show") {
        if (!args.isEmpty())
            throw UsageError{QStringLiteral("settings show takes no arguments")};
        Table& t = ctx.module().SettingsTable;
        t.first();
        const Record& r = t.current();
        for (const FieldDef& f : schema::settingsTable().fields)
            ctx.out << f.name << '=' << r.text(f.name) << "\n";
        return 0;
    }
    if (what == u"set") {
        if (args.isEmpty())
            throw UsageError{QStringLiteral("settings set needs FIELD=VALUE")};
        // settingsSet stores the values and returns 0.
        return settingsSet(ctx, args);
    }
    throw UsageError{QStringLiteral("settings needs 'show' or 'set', not '%1'").arg(what)};
}

// translateLocalSql only decides the kind of statement; the text the user gave is what runs. A
// select prints a tab-separated header and rows. Any other statement prints what execute returns.
int cmdSql(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 1)
        throw UsageError{QStringLiteral("sql takes one statement (quote it for the shell)")};
    TDataModule2& dm = ctx.module();
    const TranslatedSql t = translateLocalSql(args.first());
    if (t.kind == TranslatedSql::Kind::Select) {
        Query q(dm.MasterDatabase);
        q.add(args.first());
        q.open();
        QStringList header;
        for (int i = 0; i < q.fieldCount(); ++i)
            header << q.fieldName(i);
        ctx.out << header.join(u'\t') << "\n";
        for (; !q.eof(); q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row << q.text(i);
            ctx.out << row.join(u'\t') << "\n";
        }
        return 0;
    }
    ctx.out << dm.MasterDatabase.execute(args.first()) << "\n";
    return 0;
}

}  // namespace orvanta
