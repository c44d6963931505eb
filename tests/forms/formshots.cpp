// Pictures of the program's windows for scripts/screenshots: starts the
// program's windows on a database (the demo's), opens each maintenance form
// as the menu would and saves what it shows as a PNG file. Run under a real
// display (Xvfb), so that fonts and style are those of a desktop.
//
// Usage: form_screenshots DATABASE_DIR OUTPUT_DIR

#include "app/importpreview.h"
#include "app/mainscreen.h"
#include "app/restoreform.h"
#include "forms/explainform.h"
#include "import/imports.h"
#include "app/startup.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "forms/availawards.h"
#include "forms/billingform.h"
#include "forms/departmentsform.h"
#include "forms/employeeform.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"
#include "forms/locationform.h"
#include "forms/settingsform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <cstdio>
#include <functional>

using namespace orvanta;

namespace {

QString outDir;
int failures = 0;

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Shows a window as the menu opens it (not modal, so that this program goes
// on), lets it paint, saves its picture and, with `close`, closes it again.
void shoot(QWidget* window, const QString& name, const std::function<void()>& prepare = {}, bool close = true)
{
    if (!window->isVisible()) {
        window->show();
        window->activateWindow();
        window->raise();
        settle(250);
    }
    if (prepare) {
        prepare();
        settle(150);
    }
    const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        ++failures;
    } else {
        std::printf("%s (%dx%d)\n", qPrintable(path), window->width(), window->height());
    }
    if (close)
        window->close();
    settle(50);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: form_screenshots DATABASE_DIR OUTPUT_DIR\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);
    std::unique_ptr<ProgramWindows> w;
    try {
        w = createProgramWindows(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    TMainScreen* main = w->MainScreen.get();
    main->show();
    settle(300);
    main->FormActivate();
    shoot(main, QStringLiteral("main-window"), {}, false);

    TSettings* settings = w->Settings.get();
    const char* tabs[] = {"employee", "employee-2", "awards", "default"};
    for (int i = 0; i < 4; ++i)
        shoot(settings, QStringLiteral("settings-%1").arg(QLatin1String(tabs[i])),
              [settings, i] { settings->PageControl1->setCurrentIndex(i); }, i == 3);
    settings->PageControl1->setCurrentIndex(0);

    TEmployeeForm* employees = w->EmployeeForm.get();
    // The demo's award rows are blank: one award is picked for the employee
    // shown, so that the award group shows a filled record.
    shoot(employees, QStringLiteral("employees"), [employees] {
        if (employees->DBLookupComboBox1->count() > 0) {
            employees->DBLookupComboBox1->setCurrentIndex(0);
            emit employees->DBLookupComboBox1->activated(0);
        }
    }, false);
    shoot(employees, QStringLiteral("employees-search"), [employees] {
        employees->CheckBox1->setChecked(true);
        employees->Edit1->setText(QStringLiteral("son"));   // as typed: the grid narrows at each letter
    });
    shoot(w->Departments.get(), QStringLiteral("departments"));
    shoot(w->Location.get(), QStringLiteral("locations"));
    shoot(w->AvailAwards.get(), QStringLiteral("award-catalogue"));
    shoot(w->BillingForm.get(), QStringLiteral("billing"));
    TBillingForm* billing = w->BillingForm.get();
    shoot(billing, QStringLiteral("billing-second-address"), [billing] { billing->DBGrid1->chooseRow(1); });

    // The import preview of the demo's employee file, as File, Import,
    // Employee Data shows it before anything is written; and the restore
    // list, and the explanation of an employee.
    try {
        // As if the stored data were older than the file: a few employees
        // renamed or moved, a few not there yet, a department missing.
        Database& db = w->DataModule2->MasterDatabase;
        db.executeNative(QStringLiteral("UPDATE Employee SET Name = 'Former Name ' || rowid WHERE rowid % 37 = 3"));
        db.executeNative(QStringLiteral("UPDATE Employee SET LocationCode = 'ACCT', SupervisorMail = 'MS 100' "
                                        "WHERE rowid % 53 = 9"));
        db.executeNative(QStringLiteral("DELETE FROM Employee WHERE rowid % 61 = 11"));
        db.executeNative(QStringLiteral("DELETE FROM Depart WHERE LocationCode = 'DENT'"));
        TImportPreviewForm preview(EmployeeImport(*w->DataModule2).preview(20), main);
        shoot(&preview, QStringLiteral("import-preview"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "import preview: %s\n", e.what());
        ++failures;
    }
    shoot(w->RestoreForm.get(), QStringLiteral("restore-backup"));
    TExplainForm explain(*w->DataModule2, employees);
    w->DataModule2->EmployeeTable.first();
    explain.setEmployee(w->DataModule2->EmployeeTable.text(u"EmployeeID"));
    shoot(&explain, QStringLiteral("explain"), [&explain] {
        explain.LocationBox->setCurrentIndex(explain.LocationBox->count() > 1 ? 1 : 0);
    });

    main->close();
    return failures ? 1 : 0;
}
