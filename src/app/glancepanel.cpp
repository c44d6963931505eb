/*
 * Shows the year at a glance as a table and opens the list of the employees behind any cell.
 * TGlancePanel::refresh reads the counts for the year in YearBox through yearAtAGlance, keeps them
 * in glance_ and rebuilds every cell, tooltip and colour and the caption. showEmployees looks the
 * clicked cell up in that kept glance_, so rows and columns match what is on screen, and opens a
 * modal TGlanceEmployees for the matching employees, which can hand an employee ID on to
 * openEmployee.
 */
#include "app/glancepanel.h"

#include "awards/period.h"
#include "data/convert.h"
#include "widgets/messages.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

namespace orvanta {

namespace {

const QColor kOpen(255, 229, 160);      // awards still to send
const QColor kDone(214, 239, 214);      // every award sent
// The milestone columns are 0 to 7 and Total is column 8; refresh and showEmployees index
// byMilestone and milestones() by column up to 7, so this holds while milestones() gives eight
// values.
const int kTotalColumn = 8;   // after the eight milestones

// A dash for nobody, else the employee count over either "all sent" or the open count: 12
// employees with 3 open read "12" then "3 open".
QString cellText(const MilestoneCounts& c)
{
    if (c.employees == 0)
        return QStringLiteral("–");
    if (c.open() == 0)
        return QStringLiteral("%1\nall sent").arg(c.employees);
    return QStringLiteral("%1\n%2 open").arg(c.employees).arg(c.open());
}

// The tooltip spells out each stage count, which the cell text leaves out.
QString cellTip(const MilestoneCounts& c, const QString& who)
{
    return QStringLiteral("%1: %2 employees\n%3 with an award chosen, %4 entered, %5 received, %6 sent\n%7 still open")
        .arg(who)
        .arg(c.employees)
        .arg(c.chosen)
        .arg(c.entered)
        .arg(c.received)
        .arg(c.sent)
        .arg(c.open());
}

}  // namespace

TGlancePanel::TGlancePanel(TDataModule2& dm, QWidget* parent) : QWidget(parent), dm_(dm)
{
    setObjectName(QStringLiteral("GlancePanel"));
    auto* top = new QHBoxLayout;
    auto* yearLabel = new QLabel(QStringLiteral("Award &year:"), this);
    YearBox = new QSpinBox(this);
    YearBox->setObjectName(QStringLiteral("YearBox"));
    YearBox->setRange(1, 9999);
    // Set before the valueChanged connection below, so no refresh runs here; the table stays empty
    // until refresh is called.
    YearBox->setValue(QDate::currentDate().year());
    yearLabel->setBuddy(YearBox);
    Caption = new QLabel(this);
    Caption->setObjectName(QStringLiteral("Caption"));
    top->addWidget(yearLabel);
    top->addWidget(YearBox);
    top->addSpacing(12);
    top->addWidget(Caption, 1);

    Table = new QTableWidget(this);
    Table->setObjectName(QStringLiteral("GlanceTable"));
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setSelectionBehavior(QAbstractItemView::SelectItems);
    Table->setWordWrap(true);
    QStringList headers;
    for (const int years : milestones())
        headers << QStringLiteral("%1 years").arg(years);
    headers << QStringLiteral("Total");
    Table->setColumnCount(int(headers.size()));
    Table->setHorizontalHeaderLabels(headers);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Every milestone column stretches; only Total shrinks to its contents.
    Table->horizontalHeader()->setSectionResizeMode(kTotalColumn, QHeaderView::ResizeToContents);
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A click opens the list, and Enter on the current cell; not the
    // style's "activated" as well, which some desktops send on a single
    // click too and would open the list twice.
    connect(Table, &QTableWidget::cellClicked, this, [this](int r, int c) { showEmployees(r, c); });
    // Catches Return and Enter on the table; see eventFilter.
    Table->installEventFilter(this);
    // Each change of the year rebuilds the whole table and caption.
    connect(YearBox, &QSpinBox::valueChanged, this, [this] { guarded(this, [this] { refresh(); }); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(Table, 1);
}

bool TGlancePanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only Return and Enter key presses on the table are consumed; returning true keeps the table
    // from handling them too. Everything else goes to the base filter.
    if (watched == Table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // With no current cell these are -1, which showEmployees rejects.
            showEmployees(Table->currentRow(), Table->currentColumn());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int TGlancePanel::awardYear() const
{
    return YearBox->value();
}

void TGlancePanel::setAwardYear(int year)
{
    YearBox->setValue(year);
}

void TGlancePanel::refresh()
{
    // glance_ is replaced before any cell is built, so the counts showEmployees reads are those
    // the table shows.
    glance_ = yearAtAGlance(dm_, awardYear());
    int open = 0;
    // Surplus rows from a year with more rows are dropped; setItem below replaces the item in
    // every cell that remains, so no old cell survives.
    Table->setRowCount(int(glance_.rows.size()));
    QStringList rowNames;
    for (size_t r = 0; r < glance_.rows.size(); ++r) {
        const GlanceRow& row = glance_.rows[r];
        rowNames << (row.locationType.isEmpty() ? row.description
                                                : QStringLiteral("%1 (%2)").arg(row.description, row.locationType));
        for (int c = 0; c <= kTotalColumn; ++c) {
            // Columns 0 to 7 read the milestone at the same index; column 8 reads the row total.
            const MilestoneCounts& counts = c == kTotalColumn ? row.total : row.byMilestone[size_t(c)];
            auto* item = new QTableWidgetItem(cellText(counts));
            item->setTextAlignment(Qt::AlignCenter);
            const QString who = c == kTotalColumn ? rowNames.last()
                                                  : QStringLiteral("%1, %2 years").arg(rowNames.last()).arg(milestones()[size_t(c)]);
            // A cell with nobody keeps the default ground and a "nobody" tip; otherwise amber
            // while any award is open, green when all are sent.
            item->setToolTip(counts.employees ? cellTip(counts, who) : QStringLiteral("%1: nobody").arg(who));
            if (counts.employees > 0)
                item->setBackground(counts.open() > 0 ? kOpen : kDone);
            if (c == kTotalColumn) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            Table->setItem(int(r), c, item);
        }
        // Sums only the row totals, not the milestone cells, so each open award counts once in the
        // caption.
        open += row.total.open();
    }
    Table->setVerticalHeaderLabels(rowNames);
    Caption->setText(open == 0 ? QStringLiteral("Every award of %1 has been sent.").arg(awardYear())
                               : QStringLiteral("%1 awards of %2 still to send (amber). Click a count for the employees.")
                                     .arg(open)
                                     .arg(awardYear()));
}

void TGlancePanel::showEmployees(int row, int column)
{
    // Rejects -1 from an empty current cell and any index outside the table as built by the last
    // refresh.
    if (row < 0 || row >= int(glance_.rows.size()) || column < 0 || column > kTotalColumn)
        return;
    guarded(this, [&] {
        const GlanceRow& r = glance_.rows[size_t(row)];
        // 0 stands for the Total column and asks glanceEmployees for every milestone of that row.
        const int years = column == kTotalColumn ? 0 : milestones()[size_t(column)];
        // Uses the year the counts were read for, kept in glance_, together with the row's
        // location type.
        const std::vector<GlanceEmployee> employees = glanceEmployees(dm_, glance_.awardYear, r.locationType, years);
        const QString title = years == 0 ? QStringLiteral("%1, every milestone of %2").arg(r.description).arg(glance_.awardYear)
                                         : QStringLiteral("%1, %2 years of service in %3")
                                               .arg(r.description)
                                               .arg(years)
                                               .arg(glance_.awardYear);
        // A local modal dialog: exec blocks until it closes, and the dialog is destroyed when the
        // lambda returns.
        TGlanceEmployees list(title, employees, openEmployee, this);
        list.exec();
    });
}

TGlanceEmployees::TGlanceEmployees(const QString& title, const std::vector<GlanceEmployee>& employees,
                                   const std::function<void(const QString&)>& openEmployee, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GlanceEmployees"));
    setWindowTitle(title);
    // Nine columns, matching the header labels and each row's list of cells below.
    List = new QTableWidget(int(employees.size()), 9, this);
    List->setObjectName(QStringLiteral("List"));
    List->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Department"),
                                     QStringLiteral("Service Date"), QStringLiteral("Years"), QStringLiteral("Award"),
                                     QStringLiteral("Entered"), QStringLiteral("Received"), QStringLiteral("Sent")});
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->verticalHeader()->hide();
    for (size_t i = 0; i < employees.size(); ++i) {
        const GlanceEmployee& e = employees[i];
        const QStringList cells = {e.employeeId, e.name, e.department, formatAppDate(e.serviceDate),
                                   QString::number(e.years), e.awardCode, formatAppDate(e.dateEntered), e.received, e.sent};
        for (int c = 0; c < int(cells.size()); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The whole row turns amber while the award has no sent value.
            if (e.sent.isEmpty())
                item->setBackground(kOpen);
            List->setItem(int(i), c, item);
        }
    }
    List->resizeColumnsToContents();
    List->setMinimumSize(640, 300);

    OpenB = new QPushButton(QStringLiteral("&Open in Employee Form"), this);
    OpenB->setObjectName(QStringLiteral("OpenB"));
    // Enabled only once a row is selected and openEmployee is set.
    OpenB->setEnabled(false);
    CloseB = new QPushButton(QStringLiteral("Close"), this);
    CloseB->setObjectName(QStringLiteral("CloseB"));
    CloseB->setDefault(true);
    connect(CloseB, &QPushButton::clicked, this, &QDialog::accept);
    connect(List, &QTableWidget::itemSelectionChanged, this,
            [this, openEmployee] { OpenB->setEnabled(bool(openEmployee) && !List->selectedItems().isEmpty()); });
    // Shared by the button and a double-click. It copies openEmployee, does nothing without one or
    // without a current row, takes the ID from column 0, and accepts before calling it, so the
    // dialog is already hidden and guarded gets the parent rather than this dialog.
    auto open = [this, openEmployee] {
        const int row = List->currentRow();
        if (!openEmployee || row < 0)
            return;
        const QString id = List->item(row, 0)->text();
        accept();
        guarded(parentWidget(), [&] { openEmployee(id); });
    };
    connect(OpenB, &QPushButton::clicked, this, open);
    connect(List, &QTableWidget::cellDoubleClicked, this, open);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("%1 employees; amber: award not yet sent").arg(employees.size()), this), 1);
    buttons->addWidget(OpenB);
    buttons->addWidget(CloseB);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List, 1);
    layout->addLayout(buttons);
}

}  // namespace orvanta
