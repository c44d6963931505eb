/*
 * Starts the desktop program. runProgram shows the splash, checks the database engine, settles the
 * database folder through databaseFolderToOpen, builds every window through createProgramWindows
 * and then enters the event loop. createProgramWindows makes the main window, then the data module
 * on the folder, then each dialog and report bound to that module. It records each class name in
 * creationOrder and wires each menu item to what it opens. ProgramWindows owns them all and
 * releases the dialogs before the data module, with the main window last.
 */
#include "app/startup.h"

#include "app/aboutbox.h"
#include "app/glancepanel.h"
#include "app/mainscreen.h"
#include "app/restoreform.h"
#include "widgets/messages.h"
#include "widgets/pictures.h"
#include "app/splashform.h"
#include "awards/awardreports.h"
#include "awards/deleteform.h"
#include "awards/exportform.h"
#include "awards/mailform.h"
#include "awards/printform.h"
#include "forms/availawards.h"
#include "forms/billingform.h"
#include "forms/departmentsform.h"
#include "forms/employeeform.h"
#include "forms/locationform.h"
#include "forms/settingsform.h"
#include "data/convert.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "common/error.h"
#include "report/printersetup.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>

namespace orvanta {

ProgramWindows::ProgramWindows() = default;

ProgramWindows::~ProgramWindows()
{
    // Dialogs first, then the data module they are bound to, the main window last.
    RestoreForm.reset();
    BillingForm.reset();
    ExportForm.reset();
    PrintList.reset();
    ListReport.reset();
    MailForm.reset();
    DeleteForm.reset();
    PrintAwards.reset();
    AwardReport.reset();
    EmployeeForm.reset();
    Settings.reset();
    Departments.reset();
    Location.reset();
    AvailAwards.reset();
    AboutBox.reset();
    DataModule2.reset();
    MainScreen.reset();
}

std::unique_ptr<ProgramWindows> createProgramWindows(const QString& databaseDirectory)
{
    auto w = std::make_unique<ProgramWindows>();
    w->MainScreen = std::make_unique<TMainScreen>();
    w->creationOrder << QStringLiteral("TMainScreen");

    // An empty argument means the folder named by the alias Awards.
    const QString dir = databaseDirectory.isEmpty() ? AliasRegistry().resolve(QStringLiteral("Awards"))
                                                    : databaseDirectory;
    w->DataModule2 = std::make_unique<TDataModule2>(dir);
    w->creationOrder << QStringLiteral("TDataModule2");
    // Creates the glance panel, which the openEmployee hook further down needs.
    w->MainScreen->setDataModule(w->DataModule2.get());

    w->AboutBox = std::make_unique<TAboutBox>(w->MainScreen.get());
    w->creationOrder << QStringLiteral("TAboutBox");
    w->AvailAwards = std::make_unique<TAvailAwards>(*w->DataModule2, w->MainScreen.get());
    w->creationOrder << QStringLiteral("TAvailAwards");
    w->Location = std::make_unique<TLocation>(*w->DataModule2, w->MainScreen.get());
    w->creationOrder << QStringLiteral("TLocation");
    w->Departments = std::make_unique<TDepartments>(*w->DataModule2, w->MainScreen.get());
    w->creationOrder << QStringLiteral("TDepartments");
    w->Settings = std::make_unique<TSettings>(*w->DataModule2, w->MainScreen.get());
    w->creationOrder << QStringLiteral("TSettings");
    w->EmployeeForm = std::make_unique<TEmployeeForm>(*w->DataModule2, w->MainScreen.get());
    w->creationOrder << QStringLiteral("TEmployeeForm");
    // The reports and the period dialogs, in their places of the start-up
    // order (the delete dialog before the mail merge dialog). A print dialog
    // is made after the report it prints.
    w->AwardReport = std::make_unique<TAwardReport>(*w->DataModule2);
    w->creationOrder << QStringLiteral("TAwardReport");
    // Holds a reference to AwardReport, so that report must be made first.
    w->PrintAwards = std::make_unique<TPrintAwards>(*w->DataModule2, *w->AwardReport, w->MainScreen.get());
    w->creationOrder << QStringLiteral("TPrintAwards");
    w->DeleteForm = std::make_unique<TDeleteForm>(*w->DataModule2, w->MainScreen.get());
    w->creationOrder << QStringLiteral("TDeleteForm");
    w->MailForm = std::make_unique<TMailForm>(*w->DataModule2, w->MainScreen.get());
    w->creationOrder << QStringLiteral("TMailForm");
    w->ListReport = std::make_unique<TListReport>(*w->DataModule2);
    w->creationOrder << QStringLiteral("TListReport");
    w->PrintList = std::make_unique<TPrintList>(*w->DataModule2, *w->ListReport, w->MainScreen.get());
    w->creationOrder << QStringLiteral("TPrintList");
    w->ExportForm = std::make_unique<TExportForm>(*w->DataModule2, w->MainScreen.get());
    w->creationOrder << QStringLiteral("TExportForm");
    w->BillingForm = std::make_unique<TBillingForm>(*w->DataModule2, w->MainScreen.get());
    w->creationOrder << QStringLiteral("TBillingForm");
    w->RestoreForm = std::make_unique<TRestoreForm>(*w->DataModule2, w->MainScreen.get());
    w->creationOrder << QStringLiteral("TRestoreForm");

    // Each handler captures a raw pointer, which stays valid while ProgramWindows owns the window.
    TMainScreen* main = w->MainScreen.get();
    TAboutBox* about = w->AboutBox.get();
    main->wire(QStringLiteral("About1"), [about] { about->exec(); });
    TPrintAwards* printAwards = w->PrintAwards.get();
    main->wire(QStringLiteral("AwardsList1"), [printAwards] { printAwards->exec(); });
    TPrintList* printList = w->PrintList.get();
    main->wire(QStringLiteral("DepartmentList1"), [printList] { printList->exec(); });
    // The printer set-up is the award list's alone; the department list
    // always prints with its default settings.
    TAwardReport* awardReport = w->AwardReport.get();
    main->wire(QStringLiteral("PrinterSetup1"), [awardReport, main] { PrinterSetup(*awardReport, main); });
    TMailForm* mail = w->MailForm.get();
    main->wire(QStringLiteral("MergeFile1"), [mail] { mail->exec(); });
    TDeleteForm* remove = w->DeleteForm.get();
    main->wire(QStringLiteral("Delete1"), [remove] { remove->exec(); });
    TExportForm* exporter = w->ExportForm.get();
    main->wire(QStringLiteral("Export1"), [exporter] { exporter->exec(); });
    TSettings* settings = w->Settings.get();
    main->wire(QStringLiteral("Settings1"), [settings] { settings->exec(); });
    TAvailAwards* awards = w->AvailAwards.get();
    main->wire(QStringLiteral("Awards3"), [awards] { awards->exec(); });
    TLocation* locations = w->Location.get();
    main->wire(QStringLiteral("location1"), [locations] { locations->exec(); });
    TDepartments* departments = w->Departments.get();
    main->wire(QStringLiteral("Update1"), [departments] { departments->exec(); });
    TEmployeeForm* employees = w->EmployeeForm.get();
    main->wire(QStringLiteral("Employees1"), [employees] { employees->exec(); });
    if (main->Glance)
        main->Glance->openEmployee = [employees](const QString& id) { employees->showEmployee(id); };
    TBillingForm* billing = w->BillingForm.get();
    main->wire(QStringLiteral("Billing1"), [billing] { billing->exec(); });
    TRestoreForm* restore = w->RestoreForm.get();
    main->wire(QStringLiteral("RestoreBackup1"), [restore] { restore->exec(); });
    return w;
}

QString databaseFolderToOpen(const QString& aliasFolder, const std::function<QString()>& chooseFolder,
                             AliasRegistry& aliases)
{
    // The loop ends only by returning: with a folder that holds a database, with a new folder, or
    // with an empty string to quit.
    QString folder = aliasFolder;
    bool chosen = false;   // a folder the user chose: the alias names it once it is settled
    // Only a folder the user picked is written to the alias. For example, when "." has no database
    // and the user picks a folder that has one, the next pass finds the file and the alias Awards
    // names that folder's absolute path.
    auto settled = [&](const QString& f) {
        if (chosen)
            aliases.add(QStringLiteral("Awards"), f);
        return f;
    };
    for (;;) {
        if (QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(Database::kFileName))))
            return settled(folder);
        MessageRequest ask;
        ask.text = QStringLiteral("There is no Orvanta database in %1.\n\nCreate a new, empty database there, or "
                                  "choose the folder that holds your database?")
                       .arg(QDir::toNativeSeparators(folder));
        ask.title = QStringLiteral("Orvanta");
        ask.icon = MsgIcon::Question;
        ask.buttons = MsgButtons::YesNoCancel;
        // Choosing a folder is the default answer, not creating an empty database.
        ask.defaultButton = MsgResult::No;
        // The texts replace Yes, No and Cancel in that order, so Yes means create, No means choose
        // and Cancel means quit.
        ask.buttonTexts = {QStringLiteral("Create Here"), QStringLiteral("Choose Folder..."), QStringLiteral("Quit")};
        switch (MessageService::current().show(nullptr, ask)) {
        case MsgResult::Yes:
            // Makes the folder with any missing parents, and throws when that fails.
            if (!QDir().mkpath(folder))
                throw Error(QStringLiteral("Cannot make the folder %1").arg(folder).toStdString());
            return settled(folder);
        case MsgResult::No: {
            const QString picked = chooseFolder();
            // An empty pick, such as a cancelled folder dialog, asks the same question about the
            // same folder again.
            if (picked.isEmpty())
                continue;  // back to the question
            folder = QDir(picked).absolutePath();
            chosen = true;
            continue;      // a chosen folder without a database is asked about too
        }
        // Cancel, or any other answer, gives an empty string, which the caller treats as quit.
        default: return QString();
        }
    }
}

int runProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The short date format is month/day/year (mm/dd/yyyy) for the whole
    // program, whatever the platform's own date order is: every date shown or
    // read goes through formatAppDate and readAppDate of data/convert.h.

    // Before the first window, which takes them along: the name, the icon,
    // and the desktop entry installed as orvanta.desktop, by which desktops
    // match the program's windows to its menu entry and icon.
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    QApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("orvanta"));

    TSplashForm splash;
    splash.show();
    splash.repaint();
    // Handles pending events so that the splash is drawn before the slower checks below.
    QApplication::processEvents();

    if (!Database::probeEngine()) {
        showMessage(nullptr, QStringLiteral("Access Denied: This Product Requires The Database Engine To Be Loaded"),
                    QStringLiteral("Orvanta Ruzedor"), MsgIcon::Error);
        // Ends with status 1 before any window or database is made.
        return 1;
    }

    // The main window registers the alias when it is missing; the folder is
    // settled before any window is made.
    AliasRegistry aliases;
    // Done here because the main window, whose FormCreate also registers it, does not exist yet.
    if (!aliases.contains(QStringLiteral("Awards")))
        aliases.add(QStringLiteral("Awards"), QStringLiteral("."));
    // Hidden so that the stay-on-top splash cannot cover the question or the folder dialog.
    splash.hide();
    const QString folder = databaseFolderToOpen(aliases.resolve(QStringLiteral("Awards")), [] {
        return QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Folder of the Orvanta database"),
                                                 QDir::homePath());
    }, aliases);
    if (folder.isEmpty())
        return 0;
    splash.show();
    splash.repaint();

    std::unique_ptr<ProgramWindows> windows;
    try {
        windows = createProgramWindows(folder);
    } catch (const std::exception& e) {
        splash.hide();
        showMessage(nullptr, QString::fromUtf8(e.what()), QStringLiteral("Orvanta"), MsgIcon::Error);
        return 1;
    }
    splash.hide();
    windows->MainScreen->show();
    // The warning comes after the main window is shown, so it appears over that window.
    if (windows->DataModule2->MasterDatabase.isReadOnly())
        showMessage(windows->MainScreen.get(),
                    QStringLiteral("The database %1 cannot be written (the file, its folder or its disk is read-only). "
                                   "You can look at the data, print and export, but changes cannot be saved.")
                        .arg(windows->DataModule2->MasterDatabase.filePath()),
                    QStringLiteral("Orvanta"), MsgIcon::Warning);
    // windows is declared after app, so the windows are destroyed before the QApplication when
    // this returns.
    return app.exec();
}

}  // namespace orvanta
