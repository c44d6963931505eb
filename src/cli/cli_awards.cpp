// orvanta-cli commands over an award period: merge (the mail merge file) and
// delete (the employees of a period with their award records).

#include "awards/deleteperiod.h"
#include "awards/mailmerge.h"
#include "awards/period.h"
#include "awards/textencoding.h"
#include "cli/clicontext.h"
#include "data/datamodule.h"
#include "common/error.h"

namespace orvanta {

namespace {

void noPositional(const CliArgs& a, const QString& command)
{
    if (!a.positional().isEmpty())
        throw UsageError{QStringLiteral("%1 takes no argument '%2'").arg(command, a.positional().first())};
}

}  // namespace

int cmdMerge(CliContext& ctx, const QStringList& args)
{
    const CliArgs a(args, {QStringLiteral("--year"), QStringLiteral("--month"), QStringLiteral("--location"),
                           QStringLiteral("--sort")},
                    {QStringLiteral("--utf8")});
    noPositional(a, QStringLiteral("merge"));
    const AwardPeriod period = periodOptions(a, QStringLiteral("merge"));

    // The location type is checked before the database is opened, as the
    // dialog checks it before anything else.
    requireLocationChosen(period, PeriodDialog::MailMerge);
    // UTF-8 when asked for here or chosen in the settings.
    const bool utf8 = a.has(QStringLiteral("--utf8")) || utf8ChosenInSettings(ctx.module());
    const MailMergeResult r = runMailMerge(period, ctx.module(), nullptr, QLocale::system(),
                                           utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    if (r.written)
        ctx.out << r.records << (r.records == 1 ? " employee" : " employees") << " written to " << r.fileName
                << (utf8 ? " (UTF-8)" : "") << "\n";
    else
        ctx.out << "no file written: the settings name no mail merge file (MailExport)\n";
    if (!r.warning.isEmpty())
        ctx.err << "warning: " << r.warning << "\n";
    return 0;
}

int cmdDelete(CliContext& ctx, const QStringList& args)
{
    const CliArgs a(args, {QStringLiteral("--year"), QStringLiteral("--month")}, {QStringLiteral("--all")});
    noPositional(a, QStringLiteral("delete"));
    DeleteRequest request;
    request.awardYearText = requiredYear(a, QStringLiteral("delete"));
    request.monthText = a.value(QStringLiteral("--month"), QStringLiteral("Whole Year"));
    request.deleteAllData = a.has(QStringLiteral("--all"));
    const DeleteResult r = runDelete(request, ctx.module(), nullptr);
    ctx.out << "employees deleted: " << r.employees << "\naward records deleted: " << r.awardRecords
            << "\nbackup taken before: " << r.backup << "\n";
    return 0;
}

}  // namespace orvanta
