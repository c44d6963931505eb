// orvanta-cli print: the award list and the department list of the print
// dialogs, printed into a PDF file through the same report designs.

#include "awards/awardreports.h"
#include "awards/period.h"
#include "awards/reportprint.h"
#include "cli/clicontext.h"
#include "common/error.h"
#include "data/datamodule.h"
#include "report/pdfoutput.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace orvanta {

int cmdPrint(CliContext& ctx, const QStringList& argsIn)
{
    QStringList args = argsIn;
    if (args.isEmpty() || args.first().startsWith(QStringLiteral("--")))
        throw UsageError{QStringLiteral("print needs award-list or department-list")};
    const QString which = args.takeFirst();
    const bool awardList = which == u"award-list";
    if (!awardList && which != u"department-list")
        throw UsageError{QStringLiteral("print prints award-list or department-list, not '%1'").arg(which)};

    const CliArgs a(args, {QStringLiteral("--year"), QStringLiteral("--month"), QStringLiteral("--location"),
                           QStringLiteral("--sort"), QStringLiteral("--pdf")},
                    {});
    if (!a.positional().isEmpty())
        throw UsageError{QStringLiteral("print takes no argument '%1'").arg(a.positional().first())};
    if (!a.has(QStringLiteral("--pdf")) || a.value(QStringLiteral("--pdf")).isEmpty())
        throw UsageError{QStringLiteral("print needs --pdf FILE")};
    AwardPeriod period = periodOptions(a, QStringLiteral("print"));
    // Checked before the database is opened, as the dialog checks it first.
    requireLocationChosen(period, PeriodDialog::AwardList);

    // Fonts and the PDF writer need Qt's graphical application object; the
    // program's main() makes one for this command.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw Error("Printing needs the graphical Qt application object (QGuiApplication)");

    TDataModule2& dm = ctx.module();
    // The dialog shows the location type's description in its box, and the
    // report prints it under the title.
    const std::optional<QString> description = locationTypeDescription(dm, *period.locationType);
    if (!description)
        throw Error(QStringLiteral("Location type '%1' not found").arg(*period.locationType).toStdString());
    period.locationDescription = *description;

    const QString file = a.value(QStringLiteral("--pdf"));
    PdfOutput pdf(file);
    PrintRunResult r;
    if (awardList) {
        TAwardReport report(dm);
        r = runAwardListPrint(period, report, dm, pdf);
    } else {
        TListReport report(dm);
        r = runDepartmentListPrint(period, report, dm, pdf);
    }
    ctx.out << (awardList ? "award list: " : "department list: ") << r.records
            << (r.records == 1 ? " employee on " : " employees on ") << r.pagesSent
            << (r.pagesSent == 1 ? " page" : " pages") << " written to " << file << "\n";
    return 0;
}

}  // namespace orvanta
