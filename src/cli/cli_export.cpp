// orvanta-cli export FILE: the address export of the main window's File,
// "E&xport" dialog; the layout follows FILE's extension as in the dialog.

#include "awards/addressexport.h"
#include "awards/textencoding.h"
#include "cli/clicontext.h"
#include "data/datamodule.h"
#include "common/error.h"
#include "xls/workbook.h"

namespace orvanta {

int cmdExport(CliContext& ctx, const QStringList& args)
{
    const CliArgs a(args, {QStringLiteral("--year"), QStringLiteral("--month"), QStringLiteral("--location")},
                    {QStringLiteral("--append"), QStringLiteral("--utf8")});
    if (a.positional().size() != 1)
        throw UsageError{QStringLiteral("export needs one FILE")};
    if (!a.has(QStringLiteral("--year")))
        throw UsageError{QStringLiteral("export needs --year YEAR")};
    ExportRequest request;
    request.fileName = a.positional().first();
    request.append = a.has(QStringLiteral("--append"));
    request.period.awardYearText = a.value(QStringLiteral("--year"));
    request.period.monthText = a.value(QStringLiteral("--month"), QStringLiteral("Whole Year"));
    if (a.has(QStringLiteral("--location")))
        request.period.locationType = a.value(QStringLiteral("--location"));
    // Only the tab-delimited layout has a choice of character set: the
    // fixed-width one counts bytes, the workbook keeps every character.
    const ExportLayout layout = exportLayoutFor(request.fileName);
    if (a.has(QStringLiteral("--utf8")) && layout != ExportLayout::TabDelimited)
        throw UsageError{QStringLiteral("--utf8 is for tab-delimited exports (.prn) only")};
    // Checked before the database is opened, as the dialog checks it first.
    requireLocationChosen(request.period, PeriodDialog::Export);
    const bool utf8 = layout == ExportLayout::TabDelimited
                      && (a.has(QStringLiteral("--utf8")) || utf8ChosenInSettings(ctx.module()));
    request.encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;

    TWorkbook workbook;
    const ExportResult r = runExport(request, ctx.module(), workbook, nullptr);
    const char* name = r.layout == ExportLayout::Workbook       ? "workbook"
                         : r.layout == ExportLayout::TabDelimited ? "tab-delimited"
                                                                  : "fixed-width";
    ctx.out << r.records << (r.records == 1 ? " record" : " records") << " exported to " << request.fileName << " ("
            << name << (r.utf8 ? ", UTF-8" : "") << (request.append ? ", appended" : "") << ")\n";
    if (!r.warning.isEmpty())
        ctx.err << "warning: " << r.warning << "\n";
    return 0;
}

}  // namespace orvanta
