#include "shell/KxMainForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "core/AnalysisState.h"
#include "core/DataFileCommands.h"
#include "core/DataStore.h"
#include "core/IniFile.h"
#include "core/WideText.h"
#include "fitting/ExportWrappers.h"
#include "fitting/FitDriver.h"
#include "fitting/FtnHelp.h"
#include "fitting/FtnLists.h"
#include "fitting/ModuleHost.h"
#include "shell/GeneralSettings.h"
#include "shell/HelpSupport.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxApplication.h"
#include "shell/KxMainFormIcons.h"
#include "shell/KxMainFormInternal.h"
#include "shell/KxSplashFrm.h"
#include "shell/MessageBoxes.h"
#include "shell/PreferencesSettings.h"
#include "shell/QtHostUi.h"
#include "shell/QvrDlgStatus.h"
#include "shell/QvrStatusLine.h"
#include "shell/SingleInstance.h"
#include "shell/StartupCommandLine.h"
#include "shell/WindowLookSettings.h"

namespace kx {

QPointer<TPgCtrlBaseChildForm> PgData, PgDataG, PgFit, PgFitG, PgKendall, PgPearson, PgResid, PgResidDist,
    PgResidDistG, PgResidG, PgSen, PgSenG, PgSpearman, PgStandard, PgSumSqrdDiff, PgInfo;


namespace {

TKxMainForm* LiveMainForm = nullptr;

inline constexpr const char* rscerrnovalidfunctionlibraries =
    "No valid function libraries loaded.\r\nYou may need to re-install the program ";
inline constexpr const char* rscinitializing = "Initializing";
inline constexpr const char* rscloadingdata = "Loading Data";

// The sizes the data tables fall back to when the stored ones cannot be made.
constexpr int32_t DefaultMaxPts = 1024;
constexpr int32_t DefaultMaxNC = 32;

QString LibErrorText()
{
    const kxl_global_vars& g = GlobalVars;
    return g.LibErrorMsg != nullptr ? QString::fromStdString(WstrToUtf8(g.LibErrorMsg)) : QString();
}

// A start-up step that may fail without ending the program (a data file that cannot be read, a settings
// file that cannot be written): its failure is shown, unless the same failure was shown already during
// this start-up, and start-up goes on.
template <class F>
void RunStartupStep(F&& Step)
{
    try {
        Step();
    } catch (...) {
        ShowStartupFailure(std::current_exception());
    }
}

}  // namespace

// ---- free functions ----

void HandleApplicationException(std::exception_ptr Exception)
{
    try {
        bool libraryError = false;
        try {
            if (Exception) std::rethrow_exception(Exception);
        } catch (const LibraryError&) {
            libraryError = true;
        } catch (...) {
        }
        const QString text = ExceptionText(Exception);
        if (TKxMainForm* form = TKxMainForm::Instance())
            form->ApplicationExceptionHandler(text, libraryError);
        else
            qvrErrorMsg(text);
    } catch (...) {
        // Nothing may leave the handler of the event loop.
    }
}

TMainFormHooks DefaultMainFormHooks()
{
    TMainFormHooks hooks;
    hooks.LoadModules = [] { StartupLoadModules(); };
    hooks.BuildCategories = [] { BuildCategoryList(); };
    hooks.Arguments = [] {
        QStringList arguments = QCoreApplication::arguments();
        if (!arguments.isEmpty()) arguments.removeFirst();
        return arguments;
    };
    hooks.RecreateTables = [](int32_t MaxPts, int32_t MaxNC) { return RecreateDataTables(MaxPts, MaxNC); };
    hooks.OpenDataFile = [](const QString& FileName) { return kx::OpenDataFile(FileName.toStdString()); };
    hooks.ConfirmSaveCurrentData = [] { return kx::ConfirmSaveCurrentData(); };
    hooks.CloseInstance = [] { kx::CloseInstance(); };
    hooks.UnloadModules = [] { UnloadFtnModules(); };
    hooks.RunFit = kx::RunFit;
    hooks.FtnAutoEstimates = kx::FtnAutoEstimates;
    return hooks;
}

// ---- construction ----

TKxMainForm::TKxMainForm(TMainFormHooks Hooks, QWidget* Parent)
    : QMainWindow(Parent),
      TPgCtrlFormext(this),
      ToolBar1(new QToolBar(QStringLiteral("ToolBar1"), this)),
      StatusLine(new TqvrStatusLine),
      MainMenu(new QMenuBar(this)),
      ActionList1(new QActionGroup(this)),
      dfsMRUFileList1(new TdfsMRUFileList(this)),
      FHooks(std::move(Hooks))
{
    LiveMainForm = this;
    SetMainFormWidget(this);
    setObjectName(QStringLiteral("KxMainForm"));
    setWindowTitle(AppTitle.isEmpty() ? QStringLiteral("Kurvex") : AppTitle);
    setProperty("HelpContext", WindowHelpContext);
    resize(DesignWidth, DesignHeight);
    // Centred on the screen; stored bounds, read later, take precedence.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    TabDragAllow = false;

    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    ActionList1->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(26, 26));
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    // The notebook over the status line.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlClient"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PageControl1->setParent(central);
    PageControl1->setIconSize(QSize(24, 24));
    PageControl1->setMovable(true);
    layout->addWidget(PageControl1, 1);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setParent(central);
    layout->addWidget(StatusLine);
    setCentralWidget(central);

    CreateActions();
    CreateMenusAndToolBar();
    ConnectTabContextMenu();
    // The shortcuts work wherever the focus is in the window, also while a menu's item is hidden.
    addActions(ActionList1->actions());
    SetWindowFont(AppFont);
    SetMainFormFont(&WindowFont);
    // The groups of the window's section, in the order they are read and written.
    SettingsGroups = {
        {"GridLook",
         [](const QString& Section) { ReadGridLookSettings(IniFile, IniFileName, Section.toStdString()); },
         [](const QString& Section) {
             WriteGridLookSettings(IniFile, IniFileName, Section.toStdString(), false);
         }},
        {"Font",
         [this](const QString& Section) {
             TKxFont font = WindowFont;
             ReadFontSettings(IniFile, IniFileName, Section.toStdString(), "Font", &font);
             SetWindowFont(font);
         },
         [this](const QString& Section) {
             WriteFontSettings(IniFile, IniFileName, Section.toStdString(), "Font", &WindowFont, false);
         }},
        {"RecentFiles",
         [this](const QString& Section) {
             ReadMRUSettings(IniFile, IniFileName, Section.toStdString(), dfsMRUFileList1);
         },
         [this](const QString& Section) {
             WriteMRUSettings(IniFile, IniFileName, Section.toStdString(), dfsMRUFileList1, false);
         }},
        {"Preferences",
         [this](const QString& Section) { ReadPreferences(IniFile, IniFileName, Section.toStdString(), this); },
         [this](const QString& Section) {
             WritePreferences(IniFile, IniFileName, Section.toStdString(), false, this);
         }}};
    AddComponent(ActionList1);
    AddComponent(MainMenu);
    AddComponent(StatusLine);

    // F1: the help of the focused control or the nearest one around it that has a help context.
    AddHelpAction(this, [this](int32_t Context) {
        bool callHelp = true;
        ApplicationHelpHandler(Context, callHelp);
    });

    OnUpdateMenu = [this] { FormUpdateMenu(); };
    OnUpdateFormCaption = [this] { FormUpdateFormCaption(); };
    OnFormSettingsRead = [this] { FormFormSettingsRead(); };
    OnFormSettingsSave = [this] { FormFormSettingsSave(); };
    OnEnableControls = [this] { FormEnableControls(); };

    SetMainFormSinkOnHost();
    KxApplication::SetExceptionHandler(
        [](QObject*, std::exception_ptr Error) { HandleApplicationException(std::move(Error)); });
    SetCommandsUpdate(this, [this] { UpdateMenus(); });
}

TKxMainForm::~TKxMainForm()
{
    // Nothing may leave a destructor: a failure while unloading is reported and the window still goes.
    try {
        FormDestroy();
    } catch (...) {
        ReportToStderr("Closing the main window", std::current_exception());
    }
    KxApplication::SetExceptionHandler({});
    if (auto* host = dynamic_cast<QtHostUi*>(&Ui())) {
        host->SetMainFormSink({});
        host->SetHelpHook({});
    }
    SetInstanceWindow(nullptr);
    EndStartupFailures();
    if (MainFormWidget() == this) {
        SetMainFormWidget(nullptr);
        SetMainFormFont(nullptr);
    }
    if (LiveMainForm == this) LiveMainForm = nullptr;
}

TKxMainForm* TKxMainForm::Instance()
{
    return LiveMainForm;
}

KxAction* TKxMainForm::Action(int32_t Id) const
{
    auto it = FActions.find(Id);
    return it != FActions.end() ? it->second : nullptr;
}

KxAction* TKxMainForm::Action(const char* Name) const
{
    for (const auto& [id, action] : FActions)
        if (action->objectName() == QLatin1String(Name)) return action;
    return nullptr;
}

void TKxMainForm::SetMainFormSinkOnHost()
{
    auto* host = dynamic_cast<QtHostUi*>(&Ui());
    if (host == nullptr) return;
    QPointer<TKxMainForm> self(this);
    host->SetMainFormSink([self](const MainFormNotice& Notice) {
        if (self == nullptr) return;
        if (Notice.Msg == QVRM_SETSTATUSTEXT) {
            // The modules' status text: at once, with the text when there is one.
            SendKxMsg(self.data(), Notice.Msg, 0, Notice.Text.isEmpty() ? 0 : 1, Notice.Text);
        } else {
            // Progress and the fit error arrive queued already; they are posted on without processing.
            PostKxMsg(self.data(), Notice.Msg, static_cast<intptr_t>(Notice.WParam),
                      static_cast<intptr_t>(Notice.LParam), Notice.Text);
        }
    });
    // The help requests of core and fitting (function help) reach the application's help handler.
    host->SetHelpHook([self](int32_t HelpContext) {
        bool callHelp = true;
        if (self != nullptr) self->ApplicationHelpHandler(HelpContext, callHelp);
    });
}

// ---- start-up ----

void TKxMainForm::FormCreate()
{
    kxl_global_vars& g = GlobalVars;
    // 1.
    SettingsSection = QString::number(InstanceNumber);
    // 2. The hourglass until the end, also on an exception.
    HourglassCursor hourglass;
    // 3.
    if (TKxSplashFrm* splash = KxSplashFrm()) {
        splash->qvrSL1->SetCaption(QString::fromLatin1(rscinitializing) + QStringLiteral("..."));
        splash->repaint();
    }
    // 4.
    SetInstanceWindow(this);
    if (FirstInstance) {
        RunStartupStep([this] {
            WriteAppFirstInstanceHandle(IniFile, IniFileName, AllInstancesSection, static_cast<int64_t>(winId()));
        });
    }
    // 5.
    setWindowIcon(MainIcon());
    // 6. The command ids are the actions' Tags since construction; a menu item is its action.
    // 7.
    dfsMRUFileList1->SetMaximum(MruMax);
    // 8.
    if (FHooks.LoadModules) FHooks.LoadModules();
    // 9. A stored choice read at step 12 wins.
    if (RptKind == 0) {
        if (WordInstalled)
            RptKind = 1;
        else if (LibreOfficeInstalled)
            RptKind = 2;
    }
    // 10.
    if (FHooks.BuildCategories) FHooks.BuildCategories();
    // 11.
    if (FtnNames == nullptr || FtnNames->Count() == 0) qvrErrorMsg(rscerrnovalidfunctionlibraries);
    // 12.
    const int32_t allocatedPts = g.MaxPts;
    const int32_t allocatedNC = g.MaxNC;
    FormSettingsRead();
    // The data tables follow the stored maxima before any data are read.
    if (g.MaxPts != allocatedPts || g.MaxNC != allocatedNC) {
        const int32_t wantPts = std::clamp(g.MaxPts, 9, MaxPtsLimit);
        const int32_t wantNC = std::clamp(g.MaxNC, 3, 128);
        g.MaxPts = allocatedPts;
        g.MaxNC = allocatedNC;
        if (!FHooks.RecreateTables(wantPts, wantNC)) {
            FFailedMaxPts = wantPts;
            FFailedMaxNIV = wantNC - 2;
            FHooks.RecreateTables(DefaultMaxPts, DefaultMaxNC);
        }
    }
    // 13.
    OpenStartupDataFile();
    // 14.
    if (g.NPts > 0) {
        dfsMRUFileList1->AddItem(QString::fromStdString(DataFileName));
        PostKxMsg(this, QVRM_VIEWDATA, 0, 0);
    }
    // 15.
    ApplyTabsLook();
    // 16.
    UpdateFormCaption();
    UpdateMenu();
    // 17.
    StatusLine->SetCaption(QString());
    StatusLine->setVisible(DisplayStatusLine);
    // 18.
    if (FFailedMaxPts != 0 || g.XData == nullptr || g.YData == nullptr || g.SigmaYData == nullptr) {
        const int32_t pts = FFailedMaxPts != 0 ? FFailedMaxPts : g.MaxPts;
        const int32_t niv = FFailedMaxPts != 0 ? FFailedMaxNIV : g.MaxNIV;
        qvrErrorMsg(QString::fromStdString(NotEnoughMemoryDataArraysText(pts, niv)));
    }
    // 19.
    KeptStatusText.clear();
    Action(2169)->setVisible(!UDFHelpFiles.empty());
    // 20.
    if (TKxSplashFrm* splash = KxSplashFrm()) {
        splash->hide();
        splash->deleteLater();
        SetKxSplashFrm(nullptr);
    }
    // 21.
    RunUpdateCheck();
    // The start-up ends once the messages posted above have run: the update check's command writes the
    // settings file again.
    QMetaObject::invokeMethod(this, [] { EndStartupFailures(); }, Qt::QueuedConnection);
}

void TKxMainForm::OpenStartupDataFile()
{
    const QStringList arguments = FHooks.Arguments ? FHooks.Arguments() : QStringList();
    if (const std::optional<QString> named = StartupFileFromCommandLine(arguments)) {
        // A file named on the command line; the splash's second line is not touched.
        const QString name = StartupFilePath(*named);
        if (!name.isEmpty() && OpenStartupFile(name)) DataFileName = name.toStdString();
        return;
    }
    if (!MruFileOpenOnStart || dfsMRUFileList1->Count() == 0) return;
    TKxSplashFrm* splash = KxSplashFrm();
    if (DisplaySplashScreen && splash != nullptr) {
        splash->qvrSL2->SetCaption(QString::fromLatin1(rscloadingdata) + QStringLiteral("..."));
        splash->repaint();
    }
    const QString name = dfsMRUFileList1->First();
    if (!name.isEmpty() && OpenStartupFile(name)) DataFileName = name.toStdString();
    if ((splash = KxSplashFrm()) != nullptr) {
        splash->qvrSL2->SetCaption(QString());
        repaint();
    }
}

bool TKxMainForm::OpenStartupFile(const QString& FileName)
{
    // A file that exists but cannot be read (a folder, no read permission): the data set stays empty.
    bool ok = false;
    RunStartupStep([&] { ok = FHooks.OpenDataFile(FileName); });
    return ok;
}

void TKxMainForm::RunUpdateCheck()
{
    const TDateTime now = CurrentDateTime();
    if (!UpdateCheckDue(now)) return;
    UpdateCheckLast = now;
    RunStartupStep([] { WriteGeneralSettings(IniFile, IniFileName, AllInstancesSection); });
    PostKxMsg(this, QVRM_CLICKCOMMAND, 2164, 0);
}

void TKxMainForm::ApplyTabsLook()
{
    // A Qt tab bar has one row: "several rows" becomes every tab in sight, the captions shortened to fit.
    SetTabsFitAll(TabsMultiLine);
    PageControl1->setTabPosition(TabsAtTop ? QTabWidget::North : QTabWidget::South);
}

void TKxMainForm::FormFormSettingsRead()
{
    for (const TSettingsGroup& group : SettingsGroups)
        if (group.Read) group.Read(SettingsSection);
    SetParentFontTree(this, true);
}

void TKxMainForm::FormFormSettingsSave()
{
    WriteGeneralSettings(IniFile, IniFileName, AllInstancesSection);
    if (!IniFileName.empty()) IniEraseSection(IniFile, IniFileName, SettingsSection.toStdString());
    for (const TSettingsGroup& group : SettingsGroups)
        if (group.Write) group.Write(SettingsSection);
    if (FHooks.CloseInstance) FHooks.CloseInstance();
}

void TKxMainForm::FormDestroy()
{
    if (FDestroyed) return;
    FDestroyed = true;
    // The pages clean up while the function libraries they may use are still loaded.
    std::vector<TFormSheet*> sheets = Sheets();
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) (*it)->Release();
    if (FHooks.UnloadModules) FHooks.UnloadModules();
}

// ---- closing ----

bool TKxMainForm::ExitApproved()
{
    if (AnyRunFlagSet()) {
        // A run is under way: it sees its cleared flag at its next test and ends; the program stays.
        ClearRunFlags();
        if (RunStatusDlg != nullptr) RunStatusDlg->Cancelled = false;
        return false;
    }
    if (FitRunning || AnalyzeRunning) {
        // A single fit, or the page refresh after it, is still on the stack: the fit is asked to stop at its
        // next poll, and the window stays until Analyze has returned.
        if (FitRunning) FitAbortRequested = true;
        return false;
    }
    if (CommandWorkRunning()) {
        // Another command is still on the stack (its dialog open, its file being written): the window must
        // not go under it. The close is carried out once that command has ended.
        FCloseDeferred = true;
        return false;
    }
    // A value still being typed is stored first, so that a save on the unsaved-data question holds it (a
    // text that is no number is dropped with the cell's beep).
    static_cast<void>(DataPageEditStored());
    return FHooks.ConfirmSaveCurrentData();
}

bool TKxMainForm::actFileExitExecute()
{
    if (!ExitApproved()) return false;
    FCloseApproved = true;
    return close();
}

void TKxMainForm::closeEvent(QCloseEvent* Event)
{
    // The close box and Alt+F4 go through Exit's rule. A close event starts out accepted: it is held back
    // until Exit approves, so that a save that fails by an exception keeps the window and its data too.
    // The exception is reported here, once, as the event loop would.
    Event->ignore();
    if (!FCloseApproved) {
        try {
            FCloseApproved = ExitApproved();
        } catch (...) {
            HandleApplicationException(std::current_exception());
            return;
        }
    }
    if (!FCloseApproved) return;
    // Approved, the window closes also when writing the settings fails (that failure is reported as ever).
    Event->accept();
    if (!FClosing) {
        FClosing = true;
        FormClose();
    }
}

void TKxMainForm::FormClose()
{
    TCloseAction action = TCloseAction::caFree;
    TPgCtrlFormext::FormClose(action);
}

// ---- exceptions and help ----

void TKxMainForm::ApplicationExceptionHandler(const QString& ExceptionMessage, bool IsLibraryError)
{
    kxl_global_vars& g = GlobalVars;
    const bool libError = g.LibError != 0;
    const QString text = libError ? LibErrorText() : ExceptionMessage;
    if (MonteCarloRunning || g.GeneratingMCDataSets || MultiFitRunning || FitRunning) {
        // A run or fit may still be on the stack below this handler: nothing of it is freed or started
        // again here. Its graph pages go; the fit ends through its own clean-up at its next poll, and the
        // run goes on with its next data set or configuration.
        CloseGraphPages();
        FitAbortRequested = true;
        if (g.GeneratingMCDataSets && RunStatusDlg != nullptr) RunStatusDlg->Cancelled = true;
    } else if (libError) {
        if (auto* sheet = qobject_cast<TFormSheet*>(PageControl1->currentWidget())) sheet->Release();
    }
    // The fit-error notice of a library error carries the same text: one box, whichever comes first.
    const bool shown = (IsLibraryError || libError) && LibraryErrorShown(text);
    if (!shown && !text.isEmpty() && !StartupFailureShown(text)) qvrErrorMsg(text);
    g.LibError = 0;
    shell::AppProcessMessages();
}

bool TKxMainForm::ApplicationHelpHandler(int32_t HelpContext, bool& CallHelp)
{
    return ShowHelpForContext(HelpContext, CallHelp);
}

void TKxMainForm::FitErrorMessage(const QString& Text)
{
    kxl_global_vars& g = GlobalVars;
    const QString text = Text.isEmpty() ? LibErrorText() : Text;
    // Not shown again when the exception of the same error, or the fit, has shown it; otherwise the exception
    // that follows is not shown.
    const bool shown =
        text == FShownLibraryError || (!ShownFitError.empty() && text.toStdString() == ShownFitError);
    FShownLibraryError.clear();
    if (!text.isEmpty() && !shown) {
        FShownFitErrorNotice = text;
        qvrErrorMsg(text);
    }
    // A fit still on the stack must not lose its work objects: it is asked to stop instead.
    if (FitRunning)
        FitAbortRequested = true;
    else
        FitCleanup();
    g.LibError = 0;
}

}  // namespace kx
