// orvanta-cli import employees | awards: the two imports of the main window's
// File, Import menu, with the same settings and the same rules.

#include "cli/clicontext.h"
#include "common/error.h"
#include "data/datamodule.h"
#include "common/progress.h"
#include "import/imports.h"

namespace orvanta {

namespace {

// "Records Imported = N" on stderr: overwritten in place on a terminal,
// otherwise a line every 1,000 records.
class CliProgress : public RequestProgress {
public:
    // Keeps a reference to the context, so it must not outlive ctx.
    explicit CliProgress(CliContext& ctx) : ctx_(ctx) {}
    // On a terminal, the text is redrawn in place at counts 1, 101, 201 and so on. Elsewhere a
    // line is written at each multiple of 1,000. last_ always keeps the newest text.
    void progressed(const QString& text, long long count) override
    {
        last_ = text;
        if (ctx_.errIsTerminal) {
            // The newest count may not have been drawn: a run ending at 150 last showed 101.
            // pending_ lets finished() draw the final text.
            pending_ = true;
            if (count % 100 == 1) {  // often enough to watch, seldom enough not to slow the run
                ctx_.err << '\r' << text;
                ctx_.err.flush();
            }
        } else if (count % 1000 == 0) {
            ctx_.err << text << '\n';
            ctx_.err.flush();
        }
    }
    // Off a terminal nothing is added, so a final count that is not a multiple of 1,000 is not
    // shown.
    void finished() override
    {
        if (ctx_.errIsTerminal && pending_) {
            ctx_.err << '\r' << last_ << '\n';
            ctx_.err.flush();
        }
    }

private:
    CliContext& ctx_;
    QString last_;
    bool pending_ = false;
};

}  // namespace

namespace {

// What an import would do, as a report for the terminal.
void printPreview(CliContext& ctx, const ImportPreview& p)
{
    ctx.out << "dry run, nothing was changed\n" << p.summary() << "\n";
    // Prints each changed field as before -> after, with "(blank)" for an empty value.
    auto fields = [&](const ImportPreview::Record& r) {
        for (const auto& f : r.fields)
            ctx.out << "    " << f.field << ": " << (f.before.isEmpty() ? QStringLiteral("(blank)") : f.before) << " -> "
                    << (f.after.isEmpty() ? QStringLiteral("(blank)") : f.after) << "\n";
    };
    if (!p.firstChanged.empty())
        ctx.out << "changed (the first " << p.firstChanged.size() << "):\n";
    for (const auto& r : p.firstChanged) {
        ctx.out << "  line " << r.line << ", employee ID \"" << r.employeeId << "\" " << r.name << "\n";
        fields(r);
    }
    if (!p.firstAdded.empty())
        ctx.out << "new (the first " << p.firstAdded.size() << "):\n";
    for (const auto& r : p.firstAdded)
        ctx.out << "  line " << r.line << ", employee ID \"" << r.employeeId << "\" " << r.name << "\n";
    if (!p.firstRejected.empty())
        ctx.out << "rejected:\n";
    // Rejected lines show the employee ID only when one was read.
    for (const auto& r : p.firstRejected)
        ctx.out << "  line " << r.line << (r.employeeId.isEmpty() ? QString() : ", employee ID \"" + r.employeeId + u'"')
                << ": " << r.reason << "\n";
    if (!p.newDepartments.isEmpty())
        ctx.out << "new departments:\n";
    for (const QString& d : p.newDepartments)
        ctx.out << "  " << d << "\n";
}

}  // namespace

int cmdImport(CliContext& ctx, const QStringList& args)
{
    const CliArgs a(args, {}, {QStringLiteral("--dry-run")});
    // Exactly one positional argument is accepted, and it must be "employees" or "awards".
    if (a.positional().size() != 1 || (a.positional()[0] != u"employees" && a.positional()[0] != u"awards"))
        throw UsageError{QStringLiteral("import needs 'employees' or 'awards'")};
    const QStringList what = a.positional();
    TDataModule2& dm = ctx.module();
    CliProgress progress(ctx);
    if (a.has(QStringLiteral("--dry-run"))) {
        if (what[0] != u"employees")
            throw UsageError{QStringLiteral("--dry-run is for the employee import")};
        // The headers below report the sizes of the lists that preview returns, not the 10 passed
        // in.
        printPreview(ctx, EmployeeImport(dm).preview(10, &progress));
        return 0;
    }
    if (what[0] == u"awards") {
        AwardImport run(dm);
        run.run(&progress);
        ctx.out << run.summary() << "\n";
        return 0;
    }
    EmployeeImport run(dm);
    // When the import stops on an Error, stoppedNote is appended to the message. With no note, the
    // original error is rethrown unchanged.
    try {
        run.run(&progress);
    } catch (const Error& e) {
        const QString note = run.stoppedNote();
        if (note.isEmpty())
            throw;
        throw Error(std::string(e.what()) + "\n" + note.toStdString());
    }
    ctx.out << run.summary() << "\n";
    // Printed only when the run added departments.
    if (run.NewDepartmentsAdded)
        ctx.out << "New Departments Added\n";
    return 0;
}

}  // namespace orvanta
