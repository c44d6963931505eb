/*
 * Builds the preview dialog for an employee import: a bold summary, a red warning when the counts
 * suggest a wrong field layout, four read-only tabs (changed fields, new records, rejected lines,
 * new departments) and Import and Cancel buttons that accept or reject. warningFor is static, so
 * the warning text can be had without a dialog; the constructor uses that same text both to show
 * the warning and to choose which button Enter presses.
 */
#include "app/importpreview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvanta {

namespace {

// Starts with no rows and selects whole rows; the last column stretches to fill the width.
QTableWidget* table(const QStringList& headers, QWidget* parent)
{
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Appends one row at the end, so table rows keep the order of the records given.
void addRow(QTableWidget* t, const QStringList& cells)
{
    const int row = t->rowCount();
    t->insertRow(row);
    for (int c = 0; c < int(cells.size()); ++c)
        t->setItem(row, c, new QTableWidgetItem(cells[c]));
}

// Only the Changed table uses this, so that a field emptied by the import is told apart from a
// blank cell.
QString shown(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("(blank)") : value;
}

}  // namespace

// The checks run in order and the first that matches wins. With 100 records: 10 rejected gives the
// rejection warning (10 times 10 reaches 100); 5 rejected gives the stop-at-line warning; none
// rejected and 60 changed gives the change warning, since 120 reaches 100.
QString TImportPreviewForm::warningFor(const ImportPreview& p)
{
    const long long read = p.records;
    if (read == 0)
        return QStringLiteral("The file holds no records.");
    if (p.rejected * 10 >= read)
        return QStringLiteral("%1 of %2 records are rejected. Are the field positions in the settings right?")
            .arg(p.rejected)
            .arg(read);
    // The line named is the first entry of firstRejected.
    if (p.rejected > 0 && !p.firstRejected.empty())
        return QStringLiteral("The import stops at the first rejected line, line %1: the records before it are "
                              "stored, those after it are not. Correct the file first.")
            .arg(p.firstRejected.front().line);
    // The more-than-10 floor keeps a small file, such as 3 changed of 4, from warning.
    if (p.changed > 10 && p.changed * 2 >= read)
        return QStringLiteral("%1 of %2 records would change stored employees. Check the changes below before "
                              "importing: are the field positions in the settings right?")
            .arg(p.changed)
            .arg(read);
    return QString();
}

TImportPreviewForm::TImportPreviewForm(const ImportPreview& p, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportPreviewForm"));
    setWindowTitle(QStringLiteral("Employee Import Preview"));

    Summary = new QLabel(p.summary(), this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    QFont bold = Summary->font();
    bold.setBold(true);
    Summary->setFont(bold);
    Warning = new QLabel(warningFor(p), this);
    Warning->setObjectName(QStringLiteral("Warning"));
    Warning->setWordWrap(true);
    Warning->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    Warning->setVisible(!Warning->text().isEmpty());

    Changed = table({QStringLiteral("Line"), QStringLiteral("Employee ID"), QStringLiteral("Name"), QStringLiteral("Field"),
                     QStringLiteral("Stored"), QStringLiteral("In the file")},
                    this);
    Changed->setObjectName(QStringLiteral("Changed"));
    // One table row per changed field, so a record with three changed fields takes three rows,
    // while the tab counts records.
    for (const ImportPreview::Record& r : p.firstChanged)
        for (const auto& f : r.fields)
            addRow(Changed, {QString::number(r.line), r.employeeId, r.name, f.field, shown(f.before), shown(f.after)});
    Added = table({QStringLiteral("Line"), QStringLiteral("Employee ID"), QStringLiteral("Name"), QStringLiteral("Fields")},
                  this);
    Added->setObjectName(QStringLiteral("Added"));
    for (const ImportPreview::Record& r : p.firstAdded) {
        QStringList fields;
        for (const auto& f : r.fields)
            fields << f.field + QStringLiteral(" = ") + f.after;
        addRow(Added, {QString::number(r.line), r.employeeId, r.name, fields.join(QStringLiteral("; "))});
    }
    Rejected = table({QStringLiteral("Line"), QStringLiteral("Employee ID"), QStringLiteral("Reason")}, this);
    Rejected->setObjectName(QStringLiteral("Rejected"));
    for (const ImportPreview::Rejected& r : p.firstRejected)
        addRow(Rejected, {QString::number(r.line), r.employeeId, r.reason});
    Departments = table({QStringLiteral("New department")}, this);
    Departments->setObjectName(QStringLiteral("Departments"));
    for (const QString& d : p.newDepartments)
        addRow(Departments, {d});
    // Departments is not resized: its only column already stretches.
    for (QTableWidget* t : {Changed, Added, Rejected})
        t->resizeColumnsToContents();

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->addTab(Changed, QStringLiteral("Changed (%1)").arg(p.changed));
    Tabs->addTab(Added, QStringLiteral("New (%1)").arg(p.added));
    Tabs->addTab(Rejected, QStringLiteral("Rejected (%1)").arg(p.rejected));
    Tabs->addTab(Departments, QStringLiteral("New departments (%1)").arg(p.newDepartmentCount));
    // The tab worth a look first: what is wrong, else what changes.
    Tabs->setCurrentWidget(p.rejected ? static_cast<QWidget*>(Rejected) : p.changed ? Changed : Added);

    auto* note = new QLabel(QStringLiteral("Nothing has been changed yet. The database is backed up before the import "
                                           "(File, Restore Backup)."),
                            this);
    note->setWordWrap(true);
    ImportB = new QPushButton(QStringLiteral("&Import"), this);
    ImportB->setObjectName(QStringLiteral("ImportB"));
    CancelB = new QPushButton(QStringLiteral("Cancel"), this);
    CancelB->setObjectName(QStringLiteral("CancelB"));
    // A preview that looks wrong does not import on Enter.
    (Warning->text().isEmpty() ? ImportB : CancelB)->setDefault(true);
    connect(ImportB, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelB, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note, 1);
    buttons->addWidget(ImportB);
    buttons->addWidget(CancelB);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(Warning);
    layout->addWidget(Tabs, 1);
    layout->addLayout(buttons);
    resize(720, 420);
}

}  // namespace orvanta
