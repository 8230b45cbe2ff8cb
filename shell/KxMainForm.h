#pragma once

// The main window: a QMainWindow with the page-hosting mix-in, its actions, menus, tool bar, notebook and
// status line; the view commands and the routing of page commands to the active page; the window messages
// the main window answers; start-up (FormCreate), settings, close and the application's exception handler.
//
// Construction builds the whole window (every control, action, menu); FormCreate() is the second phase
// that loads the modules, reads the settings and opens the start-up file. The boxes FormCreate may show run
// nested event loops, so anything posted meanwhile finds the window whole.
//
// Exceptions that reach the event loop: KxApplication::notify catches everything thrown by a handler and
// passes it to the handler the main window installs while it exists (KxApplication::SetExceptionHandler),
// the free function
//
//     kx::HandleApplicationException(std::current_exception());
//
// which hands it to the live main window's ApplicationExceptionHandler, or, before the main window exists
// or after it is gone, shows the exception's text in an "Error" box.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <vector>

#include "fitting/FitDriver.h"
#include "shell/KxAction.h"
#include "shell/KxMainFormState.h"
#include "shell/MRUFileList.h"
#include "shell/PgCtrlChildForm.h"
#include "shell/PgCtrlFormext.h"

class QActionGroup;
class QCloseEvent;
class QMenu;
class QMenuBar;
class QToolBar;

namespace kx {

class TqvrStatusLine;
struct TCommandState;

// Shows an exception that left an event handler: through the main window's handler when it exists,
// otherwise its text in an "Error" box. Never throws.
void HandleApplicationException(std::exception_ptr Exception);

// The menus of the main window, top to bottom.
// Info is the menu bar itself: the Info command sits there without a menu (Menu(Info) is nullptr).
enum class TMainMenu { File, Edit, Analyze, View, Options, OptionsFont, Info, Help };

// One command of the main window.
struct TCommandDef {
    const char* Name;      // the action's object name, "act..."
    const char* Caption;   // with the "&" accelerator
    const char* Shortcut;  // in QKeySequence's portable form; empty for none
    int32_t Id;            // command id: the action's Tag and the message that carries it to a page
    int32_t HelpContext;   // 0 for none
    TMainMenu Menu;
    int32_t MenuPos;     // place in its menu counting separators (0-based); -1 when not in the menu
    int32_t ToolBarPos;  // place on the tool bar counting separators (0-based); -1 when not on it
    bool Built;          // the command's work exists; otherwise the action stays disabled
};
// Every command in the order of its table: File, Edit, Analyze, View and the rest.
const std::vector<TCommandDef>& MainCommands();

// One view command: the page it opens or brings to the front.
struct TViewDef {
    int32_t Id;
    const char* TabCaption;
    int32_t PageHelpContext;  // 0 for none
    int32_t TabImage;         // 37 grid and text pages, 19 graph pages
};
const std::vector<TViewDef>& ViewCommands();
// The view command of that id, or nullptr.
const TViewDef* FindViewCommand(int32_t Id);
// True for the view ids whose pages are graph pages.
bool IsGraphViewId(int32_t Id);

// The dialogs of the File and Options commands, supplied by the windows library when the program starts
// (the shell cannot include it). While a hook is empty its command stays disabled.
struct TMainFormCommandHooks {
    // The data-titles dialog (Edit > Data Titles, and New with NewDataSet): True on OK.
    std::function<bool(const QString& Title, bool NewDataSet)> ShowDataTitlesDlg;
    // The text-import dialog: 1 on OK; it sets DataFileName to the imported file's name.
    std::function<int32_t()> ShowImportTextDlg;
    // The preferences dialog: True on OK.
    std::function<bool()> ShowPreferencesDlg;
    // The report dialog of Generate report (ShowGenReportDlg): True on OK, when the report is written.
    std::function<bool()> ShowGenReportDlg;
    // The report of the current analysis (GenerateReport), set by the report library; while it is empty a
    // report after a fit is not written and Generate report stays disabled.
    std::function<void()> GenerateReport;
    // The analysis set-up dialog (Analyze > Setup): True when OK applied the set-up.
    std::function<bool()> ShowAnalyzeSetupDlg;
    // The Modify Data dialog (Edit > data Modify); it updates the active page after each change itself.
    std::function<void()> ShowDataModifyDlg;
    // The one-point evaluation dialog (Analyze > One point).
    std::function<void()> ShowOnePointDlg;
    // Edit > Generate data set, Generate Monte Carlo data sets and Generate multi-fit Configs: the dialog,
    // then the generation; True when it went through.
    std::function<bool()> GenerateDataSet;
    std::function<bool()> GenerateMonteCarloDataSets;
    std::function<bool()> GenerateMultiFitConfigs;
    // The about box (Help > About).
    std::function<void()> ShowAboutDlg;
};
TMainFormCommandHooks& MainFormCommandHooks();

// The window caption: the title with "[instance]" unless the instance is 1, "-file" with a data file, then
// " [points]".
QString MainFormCaption(const QString& AppTitle, int32_t InstanceNumber, const QString& DataFileName,
                        int32_t NPts);

// The page of each view command: its factory and the page class's global reference, which the report
// generator reads. A real page, once written, replaces its row's factory.
struct TViewPageClass {
    TPageFactory Factory;
    QPointer<TPgCtrlBaseChildForm>* GlobalRef;
};
// View id -> page class. Rows without a real page make a placeholder page.
std::map<int32_t, TViewPageClass>& ViewPageClasses();

// The global page references (nullptr while the page is not open), one per page class.
extern QPointer<TPgCtrlBaseChildForm> PgData, PgDataG, PgFit, PgFitG, PgKendall, PgPearson, PgResid,
    PgResidDist, PgResidDistG, PgResidG, PgSen, PgSenG, PgSpearman, PgStandard, PgSumSqrdDiff, PgInfo;

// A page that is not written yet: "This page is not available yet."
class TPgPlaceholder : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgPlaceholder(TFormSheet* Sheet, void* TransferRec);
    static constexpr const char* NotAvailableText = "This page is not available yet.";
};

// A settings group of the window's own section: read at creation, written at close.
struct TSettingsGroup {
    const char* Name;
    std::function<void(const QString& Section)> Read;
    std::function<void(const QString& Section)> Write;
};

// What FormCreate and the commands take from outside, replaceable by tests.
struct TMainFormHooks {
    // Loads the function-library modules and probes the word processors (StartupLoadModules).
    std::function<void()> LoadModules;
    // Fills the category list (BuildCategoryList).
    std::function<void()> BuildCategories;
    // The command-line parameters without the program name.
    std::function<QStringList()> Arguments;
    // Releases the function-library modules (UnloadFtnModules).
    std::function<void()> UnloadModules;
    // Re-creates the data tables (RecreateDataTables).
    std::function<bool(int32_t MaxPts, int32_t MaxNC)> RecreateTables;
    // Reads a data file (OpenDataFile).
    std::function<bool(const QString& FileName)> OpenDataFile;
    // The unsaved-data question of Exit and of the start of a Monte Carlo run (ConfirmSaveCurrentData).
    std::function<bool()> ConfirmSaveCurrentData;
    // The close part of the instance rule (CloseInstance).
    std::function<void()> CloseInstance;
    // The fit driver (RunFit) and the initial estimates (FtnAutoEstimates) of the Analyze command and its runs.
    std::function<decltype(kx::RunFit)> RunFit;
    std::function<decltype(kx::FtnAutoEstimates)> FtnAutoEstimates;
};
// The hooks with the program's routines.
TMainFormHooks DefaultMainFormHooks();

class TKxMainForm : public QMainWindow, public TPgCtrlFormext {
    Q_OBJECT

public:
    static constexpr int32_t WindowHelpContext = 10185;
    static constexpr int DesignWidth = 900;
    static constexpr int DesignHeight = 640;

    explicit TKxMainForm(TMainFormHooks Hooks = DefaultMainFormHooks(), QWidget* Parent = nullptr);
    ~TKxMainForm() override;

    // The live main window, or nullptr.
    static TKxMainForm* Instance();

    // The second phase of construction: start-up steps 1 to 21.
    void FormCreate();
    // Runs once, before the window is deleted: unloads the function-library modules.
    void FormDestroy();

    // The settings section: the decimal InstanceNumber, set by FormCreate.
    QString SettingsSection;
    // The groups read and written with the window's section, in order (grid look, font, recent files,
    // preferences). Each group fills its row when it is written.
    std::vector<TSettingsGroup> SettingsGroups;
    void FormFormSettingsRead();
    void FormFormSettingsSave();

    // The application's exception handler.
    // IsLibraryError: the exception relays a function library's error, whose fit-error notice (2125) is
    // already queued and shows the same text.
    void ApplicationExceptionHandler(const QString& ExceptionMessage, bool IsLibraryError = false);
    // The application's help handler (F1 with the first non-zero help context from the focus widget up, and
    // HostUi's help requests): opens the help of the context and clears CallHelp (ShowHelpForContext).
    bool ApplicationHelpHandler(int32_t HelpContext, bool& CallHelp);

    // ---- controls ----
    QToolBar* const ToolBar1;
    TqvrStatusLine* const StatusLine;
    QMenuBar* const MainMenu;
    QActionGroup* const ActionList1;
    // The action of a command id, or nullptr.
    KxAction* Action(int32_t Id) const;
    // The action by its name ("actFileExit"), or nullptr.
    KxAction* Action(const char* Name) const;
    QMenu* Menu(TMainMenu Which) const;

    // The recent-files list, placed after Join in the File menu.
    TdfsMRUFileList* const dfsMRUFileList1;

    // The window's font, stored with the instance's settings; SetWindowFont also gives it to the window.
    TKxFont WindowFont;
    void SetWindowFont(const TKxFont& Font);

    // ---- commands ----
    // Runs the command of that id as its action would, whatever the action's state, except that while a
    // run flag is set, or while another command's work is under way (a command posted meanwhile, or
    // delivered by a message loop inside that work), only Exit and the view commands run. True when the
    // command ran.
    bool ExecuteCommand(int32_t Id);
    // True while a command, a recent-file open or a data file read or save is under way.
    bool CommandWorkRunning() const;
    // Opens the page of a view command, or brings it to the front.
    void ViewCommand(int32_t Id);
    // The active page takes the keyboard focus: its first control that takes focus gets it.
    void FocusActivePage();
    // Exit: with a run flag set clears the flags and stays; otherwise asks about unsaved data and closes.
    // True when the window was closed.
    bool actFileExitExecute();
    void PageControl1Change() override;
    // A recent-files entry clicked: opens that file as Open does (its fit range clamped likewise).
    void RecentFileClick(const QString& FileName);

    // The command state of the program state (enabled, visible, the Analyze caption), applied to the
    // actions; while a run is under way only Exit and the view commands stay enabled.
    void FormUpdateMenu();
    void FormUpdateFormCaption();
    // The tab position (and the menu update) when the window is activated with pages open.
    void FormActivate();
    // The status line's visibility and the tab position, whatever the page count.
    void FormEnableControls();

    // ---- analysis ----
    // Analyze: one fit, a Monte Carlo run or a multi-fit run by AnalysisType. Refused while one is under way.
    void actAnalyzeAnalyzeExecute();
    // One fit of the current set-up; then the report after the fit. A fit that raises has failed: its error
    // is shown once and it leaves no results. Answers FitSucceeded.
    bool DoOneAnalysis();
    // Whether a Monte Carlo run may start: the results file is new, or the user chose to append to it or
    // to replace it, and BeforeWriting (when given; the unsaved-data question) answered True. The file is
    // written after that answer, so that a run that does not start leaves it as it was. Saves the parameters
    // into MCInitialP.
    bool PrepareMCResultsFile(const std::function<bool()>& BeforeWriting = {});
    // Fits the data sets after MCDataSetNumber up to MonteCarlo_DataSetNum_Last; True when the run ended by
    // loading its results file.
    bool RunMonteCarloAnalysis();
    // Whether a multi-fit run may start (the configuration file exists and its first line reads; the results
    // file is new or the user chose to append to it or to replace it).
    bool PrepareMFResultsFile();
    // Fits the configurations after MFConfigNumber up to MFConfigNumberLast; True when the run ended by
    // loading its results file.
    bool RunMultiFitAnalysis();

    // Closes the graph pages (sheets out of the notebook at once, deleted later), last to first.
    void CloseGraphPages();

    // A right click on a tab: that tab becomes active, then its page's popup menu opens (pages without one
    // show none). Pos is in the tab bar's coordinates.
    void PageControl1TabContextMenu(const QPoint& Pos);

protected:
    bool event(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool HandleKxMsg(KxMsgEvent& Msg) override;
    // The page host's close handler stays callable beside the window's own FormClose() below.
    using TPgCtrlFormext::FormClose;

private:
    void CreateActions();
    void CreateMenusAndToolBar();
    void ConnectTabContextMenu();
    void ApplyTabsLook();
    void SetMainFormSinkOnHost();
    void OpenStartupDataFile();
    // OpenDataFile for the start-up file; a failure to read it is shown and answers False.
    bool OpenStartupFile(const QString& FileName);
    void RunUpdateCheck();
    // The page framework's close handler stays callable beside the window's own.
    void FormClose();
    // Exit's rule: False with the run flags cleared while a run is under way, False with a single fit asked to
    // stop while Analyze is on the stack, False with the close kept for later while another command's work
    // is under way, else the unsaved-data answer.
    bool ExitApproved();
    // Marks a command's work for its lifetime; when the outermost one ends, a close that arrived during it
    // is carried out from the event loop.
    class TCommandScope {
    public:
        explicit TCommandScope(TKxMainForm& Form);
        ~TCommandScope();
        TCommandScope(const TCommandScope&) = delete;
        TCommandScope& operator=(const TCommandScope&) = delete;

    private:
        TKxMainForm& FForm;
    };
    // Message 2125: the library error of a fit.
    void FitErrorMessage(const QString& Text);
    // The commands that act on pages.
    void SendToDataPage(int32_t Msg, intptr_t LParam);
    void MarkPages(int32_t StageMsg);
    void CloseSheetsWhere(const std::function<bool(TFormSheet*)>& Predicate);
    bool DataPageActive() const;
    // A value still being typed into the data page is stored (FormDataValidate of the page); false when it
    // could not be.
    bool DataPageEditStored();
    void ApplyCommandState(const TCommandState& State);
    // The command's work exists and the dialog it needs is supplied.
    bool CommandAvailable(int32_t Id) const;
    void RemoveObsoleteRecentFiles();
    // The File commands on the data set.
    void actFileNewExecute();
    void actEditDataTitlesExecute();
    void actFileOpenExecute();
    void actFileImportTextDataExecute();
    void actFileJoinExecute();
    void actFileSaveExecute();
    void actFileSaveAsExecute();
    void actAnalyzeSetupExecute();
    void actEditDataModifyExecute();
    void actEditGenerateDataSetExecute();
    void actEditGenerateDataMCExecute();
    void actEditGenerateConfigsMFExecute();
    // Sends the stage message (LParam 1) to every page, then lets the pending messages run.
    void MarkPagesAndProcess(int32_t StageMsg);
    // The window's menu update, then the active page's.
    void UpdateMenus();
    // Runs Read, an Open, Join or recent-file read, under the hourglass. When it fails, or throws, after
    // changing the data set, the window shows that data set as a new one (ShowDataOfFailedRead); a throw
    // also gets the menu update before it passes on. Answers Read's result.
    bool RunFileRead(const std::function<bool()>& Read);
    void ShowDataOfFailedRead();
    // The Options commands.
    void actOptionsFontDefaultExecute();
    void actOptionsFontChangeExecute();
    void actOptionsFontSystemExecute();
    void actOptionsPrefsExecute();
    // After a font change: the active page redraws its controls and the window lays itself out again.
    void RefreshAfterFontChange();
    // The analysis runs' steps (shell/KxMainFormAnalysis.cpp).
    void RunEstimates();
    void CallRunFit(bool ShowStatusDialog);
    void ShowRunException(std::exception_ptr Exception);
    // The estimates or the fit of an analysis (Step). False when Step raised: the fit has then failed, is
    // cleaned up, has no results and its error has been shown once.
    bool FitStep(const std::function<void()>& Step);
    // For a library error about to be shown as an exception: True when its fit-error notice has shown it;
    // otherwise notes it so that the notice does not.
    bool LibraryErrorShown(const QString& Text);
    void SetRunStatus(const QString& Text, const QString& DialogLine2);
    void SetRunProgress(int32_t Position);
    void ShowRunStatusDlg(const QString& Caption);
    void EndRunDisplay(bool ShowDataPage);
    bool LoadRunResults(const std::string& FileName);
    // The report after a Monte Carlo or multi-fit run's fit.
    void GenerateRunReport();

    TMainFormHooks FHooks;
    std::map<int32_t, KxAction*> FActions;
    std::map<TMainMenu, QMenu*> FMenus;
    bool FClosing = false;
    bool FCloseApproved = false;
    bool FDestroyed = false;
    int FCommandDepth = 0;
    // A close (Exit, the close box) that arrived while a command's work was under way.
    bool FCloseDeferred = false;
    // The library error shown as an exception; its fit-error notice does not show it again.
    QString FShownLibraryError;
    // The library error the fit-error notice has shown; its exception does not show it again.
    QString FShownFitErrorNotice;
    // The sizes the step-18 box names when the data tables could not be made.
    int32_t FFailedMaxPts = 0;
    int32_t FFailedMaxNIV = 0;
};

}  // namespace kx
