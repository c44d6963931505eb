#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace orvanta {

class AliasRegistry;
class TAboutBox;
class TAvailAwards;
class TBillingForm;
class TDepartments;
class TEmployeeForm;
class TLocation;
class TSettings;
class TRestoreForm;
class TAwardReport;
class TDeleteForm;
class TExportForm;
class TListReport;
class TMailForm;
class TPrintAwards;
class TPrintList;
class TDataModule2;
class TMainScreen;

// Every window of the program, created once at start in a fixed order and kept
// until the program ends (dialogs are hidden, never destroyed, so they keep
// their choices from one opening to the next).
struct ProgramWindows {
    std::unique_ptr<TMainScreen> MainScreen;
    std::unique_ptr<TDataModule2> DataModule2;
    std::unique_ptr<TAboutBox> AboutBox;
    std::unique_ptr<TAvailAwards> AvailAwards;
    std::unique_ptr<TLocation> Location;
    std::unique_ptr<TDepartments> Departments;
    std::unique_ptr<TSettings> Settings;
    std::unique_ptr<TEmployeeForm> EmployeeForm;
    std::unique_ptr<TAwardReport> AwardReport;
    std::unique_ptr<TPrintAwards> PrintAwards;
    std::unique_ptr<TDeleteForm> DeleteForm;
    std::unique_ptr<TMailForm> MailForm;
    std::unique_ptr<TListReport> ListReport;
    std::unique_ptr<TPrintList> PrintList;
    std::unique_ptr<TExportForm> ExportForm;
    std::unique_ptr<TBillingForm> BillingForm;
    std::unique_ptr<TRestoreForm> RestoreForm;

    QStringList creationOrder;  // class names, in the order they were made

    ProgramWindows();
    ~ProgramWindows();
};

// Creates the windows: the main window first (it registers the alias Awards),
// the data module second (it opens the database of that alias, or of
// `databaseDirectory` when one is given), then the dialogs, and wires the
// main menu. Throws orvanta::Error when the database can't be opened.
std::unique_ptr<ProgramWindows> createProgramWindows(const QString& databaseDirectory = QString());

// The folder whose database the program opens. The folder of the alias
// Awards when it holds a database; otherwise the user is asked, rather than
// given a new empty database without a word: create a new database there,
// choose another folder (`chooseFolder`; the alias then names it, so the next
// start opens it), or quit (an empty result).
QString databaseFolderToOpen(const QString& aliasFolder, const std::function<QString()>& chooseFolder,
                             AliasRegistry& aliases);

// The whole start-up of the desktop program; returns the exit status.
int runProgram(int argc, char** argv);

}  // namespace orvanta
