/*
 * Builds the program's main window from a fixed menu tree and runs the two imports with a progress
 * display in the centre of the window. Every menu action and submenu is kept under its object
 * name, so that handlers can be connected later through wire(). Items start disabled and are
 * enabled only when wire() finds them and connects a handler, which runs inside guarded(). The
 * imports and the activation refresh do nothing until setDataModule has set a module. The employee
 * import asks confirmImport with a preview before it writes anything. MainScreenProgress drives
 * ShowProgress, SetProgressText and HideProgress during both imports.
 */
#include "app/mainscreen.h"

#include "app/glancepanel.h"
#include "app/importpreview.h"

#include "widgets/messages.h"
#include "widgets/pictures.h"
#include "widgets/statusline.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "common/error.h"
#include "common/progress.h"
#include "import/imports.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace orvanta {

// The tree is a function-local static, built on the first call and returned by reference, so every
// caller sees the same entries. A caption of "-" becomes a separator and an entry with items
// becomes a submenu.
const std::vector<MenuEntry>& mainMenuTree()
{
    static const std::vector<MenuEntry> tree = {
        {"File1", "&File",
         {{"Settings1", "&Settings", {}},
          {"N2", "-", {}},
          {"Print1", "&Print",
           {{"AwardsList1", "&Awards List", {}},
            {"MergeFile1", "&Merge File", {}},
            {"DepartmentList1", "&Department List", {}}}},
          {"PrinterSetup1", "P&rinter Setup", {}},
          {"N3", "-", {}},
          {"Import1", "&Import", {{"Awards1", "&Awards List", {}}, {"EmployeeData1", "&Employee Data", {}}}},
          {"Export1", "E&xport", {}},
          {"N1", "-", {}},
          {"Delete1", "&Delete", {}},
          {"RestoreBackup1", "Restore &Backup...", {}},
          {"N4", "-", {}},
          {"Exit1", "&Exit", {}}}},
        {"Department1", "&Update",
         {{"Update1", "&Departments", {}},
          {"Awards3", "&Awards", {}},
          {"Employees1", "&Employees", {}},
          {"location1", "&Location", {}},
          {"Billing1", "&Billing", {}}}},
        {"Awards2", "&Help", {{"About1", "&About", {}}}},
    };
    return tree;
}

TMainScreen::TMainScreen(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainScreen"));
    setWindowTitle(QStringLiteral("Orvanta"));
    setWindowIcon(programIcon());
    resize(696, 480);
    // resize() comes first so that rect() already has the 696 by 480 size when the window is
    // centred on the primary screen's available area. With no primary screen the window keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    // Fills actions_ and menus_; the wire() calls below look items up there, so the menu must be
    // built before them.
    buildMenu(menuBar(), mainMenuTree());

    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    // Kept so that setDataModule can later insert the glance panel at the top of this layout.
    centreLayout_ = layout;
    // This stretch and the one added after Label1 keep the picture and label vertically centred in
    // the free space.
    layout->addStretch(1);
    // Stays hidden until ShowProgress and is hidden again by HideProgress.
    Animate1 = new MovingPicture(MovingPicture::Kind::FileCopy, 34, centre);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setFixedSize(272, 60);
    Animate1->hide();
    layout->addWidget(Animate1, 0, Qt::AlignHCenter);
    Label1 = new QLabel(centre);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedWidth(273);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->hide();
    layout->addWidget(Label1, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    setCentralWidget(centre);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1Text = new QLabel(QStringLiteral("Orvanta - service award records"), this);
    statusBar()->addWidget(StatusBar1Text, 1);
    // Which database is open, always in view.
    DatabaseText = new QLabel(this);
    DatabaseText->setObjectName(QStringLiteral("DatabaseText"));
    statusBar()->addPermanentWidget(DatabaseText);
    // What the last request did ("18 records written to ...") replaces the
    // fixed line until the next one.
    setStatusLineHandler([this](const QString& text) { StatusBar1Text->setText(text); });

    // A public member, so another answer can replace the preview dialog; by default it shows the
    // dialog.
    confirmImport = [this](const ImportPreview& p) { return showImportPreview(p); };
    wire(QStringLiteral("Exit1"), [this] { close(); });
    wire(QStringLiteral("EmployeeData1"), [this] { EmployeeData1Click(); });
    wire(QStringLiteral("Awards1"), [this] { Awards1Click(); });
    FormCreate();
}

bool TMainScreen::showImportPreview(const ImportPreview& preview)
{
    TImportPreviewForm form(preview, this);
    // True only when the dialog is accepted; closing or cancelling it gives false.
    return form.exec() == QDialog::Accepted;
}

TMainScreen::~TMainScreen()
{
    // The handler set in the constructor captures this, so it is cleared before the window is gone
    // and later status reports no longer reach it.
    setStatusLineHandler({});
}

void TMainScreen::setDataModule(TDataModule2* dm)
{
    dm_ = dm;
    // The year at a glance fills the window above the progress display.
    if (dm_ && !Glance) {
        Glance = new TGlancePanel(*dm_, centralWidget());
        // Index 0 puts the panel above the first stretch. Its stretch factor of 100 against 1 for
        // each stretch gives it nearly all the spare height.
        centreLayout_->insertWidget(0, Glance, 100);
    }
    const QString folder = dm_ ? QDir::toNativeSeparators(dm_->MasterDatabase.directory()) : QString();
    const bool readOnly = dm_ && dm_->MasterDatabase.isReadOnly();
    // For a folder /data/awards opened read-only the text is "Database: /data/awards (read-only)";
    // with no module it is empty.
    DatabaseText->setText(folder.isEmpty() ? QString()
                                           : QStringLiteral("Database: %1%2").arg(folder, readOnly ? QStringLiteral(" (read-only)")
                                                                                                   : QString()));
    DatabaseText->setToolTip(dm_ ? dm_->MasterDatabase.filePath() : QString());
}

// Recurses into each submenu. Every entry is recorded in actions_ under its name, and submenus are
// also recorded in menus_.
void TMainScreen::buildMenu(QWidget* parentMenu, const std::vector<MenuEntry>& entries)
{
    for (const MenuEntry& e : entries) {
        if (e.caption == u"-") {
            QAction* sep = nullptr;
            if (auto* m = qobject_cast<QMenu*>(parentMenu))
                sep = m->addSeparator();
            sep->setObjectName(e.name);
            actions_.emplace_back(e.name, sep);
            continue;
        }
        if (!e.items.empty()) {
            QMenu* sub = nullptr;
            if (auto* bar = qobject_cast<QMenuBar*>(parentMenu))
                sub = bar->addMenu(e.caption);
            else
                sub = qobject_cast<QMenu*>(parentMenu)->addMenu(e.caption);
            sub->setObjectName(e.name);
            sub->menuAction()->setObjectName(e.name);
            menus_.emplace_back(e.name, sub);
            // The submenu's own action is recorded too, so action() finds submenus as well as
            // items.
            actions_.emplace_back(e.name, sub->menuAction());
            buildMenu(sub, e.items);
            continue;
        }
        auto* a = new QAction(e.caption, this);
        a->setObjectName(e.name);
        a->setEnabled(false);  // until its handler is wired
        qobject_cast<QWidget*>(parentMenu)->addAction(a);
        actions_.emplace_back(e.name, a);
    }
}

QAction* TMainScreen::action(const QString& itemName) const
{
    // Linear scan in build order: with duplicate names the earliest entry wins, and an unknown
    // name gives nullptr.
    for (const auto& [name, a] : actions_)
        if (name == itemName)
            return a;
    return nullptr;
}

QMenu* TMainScreen::menu(const QString& itemName) const
{
    for (const auto& [name, m] : menus_)
        if (name == itemName)
            return m;
    return nullptr;
}

void TMainScreen::wire(const QString& itemName, std::function<void()> handler)
{
    QAction* a = action(itemName);
    // An unknown item name is ignored without error.
    if (!a)
        return;
    a->setEnabled(true);
    // The handler is moved into the slot and run through guarded(this, ...), the general error
    // handler. Each call adds one more connection, so wiring the same name twice runs both
    // handlers.
    connect(a, &QAction::triggered, this, [this, handler = std::move(handler)] { guarded(this, handler); });
}

void TMainScreen::FormCreate()
{
    // The database directory is found through the alias Awards; without one,
    // it is the directory the program was started in.
    AliasRegistry aliases;
    // "." names the directory the program was started in.
    if (!aliases.contains(QStringLiteral("Awards")))
        aliases.add(QStringLiteral("Awards"), QStringLiteral("."));
    // The engine's private files (SQLite's temporary files) go to the system's
    // temporary directory.
    qputenv("SQLITE_TMPDIR", QDir::tempPath().toLocal8Bit());
}

void TMainScreen::FormActivate()
{
    if (!dm_)
        return;
    // Defaults are reloaded before the panel is refreshed, each in its own guarded call.
    guarded(this, [this] { dm_->LoadDefaults(); });
    if (Glance)
        guarded(this, [this] { Glance->refresh(); });
}

void TMainScreen::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // ActivationChange arrives both when the window gains and when it loses focus;
    // isActiveWindow() keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

namespace {

// The main window's progress display as the imports' progress sink. The label
// is given the record's number and repainted at once, though at most every
// 40 ms, so that neither setting nor painting the label slows a run of a
// hundred thousand records; when the run ends it holds the last number.
class MainScreenProgress : public RequestProgress {
public:
    explicit MainScreenProgress(TMainScreen& w) : w_(w) {}
    void started(const QString& text) override
    {
        w_.ShowProgress(text);
        // The timer starts here, so a progress report within 40 ms of the start is not painted.
        sincePaint_.start();
    }
    void progressed(const QString& text, long long) override
    {
        // The text is kept even when it is not painted, so that finished() can show the last one.
        last_ = text;
        // At 40 ms the label is painted at most about 25 times a second, however many records
        // arrive.
        if (sincePaint_.elapsed() >= 40) {
            w_.SetProgressText(text);
            sincePaint_.restart();
        }
    }
    void finished() override
    {
        // A null text means no progress was reported, and the label keeps the text of started().
        if (!last_.isNull())
            w_.Label1->setText(last_);
        w_.HideProgress();
    }

private:
    TMainScreen& w_;
    QElapsedTimer sincePaint_;
    QString last_;
};

}  // namespace

void TMainScreen::EmployeeData1Click()
{
    if (!dm_)
        return;
    // Reset before the run, so the flag only describes this import.
    NewDepartmentsAdded = false;
    MainScreenProgress progress(*this);
    EmployeeImport run(*dm_);
    // What the import would do is shown first; nothing is written unless the
    // user goes on.
    const ImportPreview preview = run.preview(20, &progress);
    // When the user declines, nothing is written and the flag stays false.
    if (!confirmImport(preview))
        return;
    try {
        run.run(&progress);
    } catch (const Error& e) {
        // The flag is copied before rethrowing, so it also reports departments added before the
        // failure. When the import has a stopped note, the error is rethrown with that note after
        // a blank line; otherwise the original error is rethrown.
        NewDepartmentsAdded = run.NewDepartmentsAdded;
        const QString note = run.stoppedNote();
        if (note.isEmpty())
            throw;
        throw Error(std::string(e.what()) + "\n\n" + note.toStdString());
    } catch (...) {
        // Any other exception is rethrown unchanged, after the flag is copied.
        NewDepartmentsAdded = run.NewDepartmentsAdded;
        throw;
    }
    NewDepartmentsAdded = run.NewDepartmentsAdded;
    // Reaches StatusBar1Text through the status line handler set in the constructor.
    reportStatus(run.summary());
    if (NewDepartmentsAdded)
        showMessage(this, QStringLiteral("New Departments Added"), QStringLiteral("Warning"), MsgIcon::Warning);
}

void TMainScreen::Awards1Click()
{
    if (!dm_)
        return;
    MainScreenProgress progress(*this);
    AwardImport run(*dm_);
    // No preview and no confirmation here; an error propagates to the guarded call made by wire().
    run.run(&progress);
    reportStatus(run.summary());
}

void TMainScreen::ShowProgress(const QString& text)
{
    Label1->setText(text);
    Label1->show();
    Animate1->show();
    Animate1->start();
    // The whole window, once: the menu that started the run has just closed
    // over it, and no event is handled again until the run ends.
    repaint();
}

void TMainScreen::SetProgressText(const QString& text)
{
    Label1->setText(text);
    Animate1->step();
    // Both widgets are repainted at once, because no events are handled while the import runs on
    // this thread.
    Label1->repaint();
    Animate1->repaint();
}

void TMainScreen::HideProgress()
{
    Label1->hide();
    Animate1->hide();
    // Stops the animation as well as hiding it, so it does not keep running behind the hidden
    // widget.
    Animate1->stop();
}

}  // namespace orvanta
