// The main window's pages and commands: the view commands with their page table, the routing of page
// commands to the active page, the minimal command state and the window messages.

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/HostUi.h"
#include "core/NativeDataFile.h"
#include "fitting/ExportWrappers.h"
#include "fitting/FtnHelp.h"
#include "fitting/ModuleHost.h"
#include "shell/AppGlobals.h"
#include "shell/CommandState.h"
#include "shell/DlgScriptedFtns.h"
#include "shell/DlgUDFHelp.h"
#include "shell/GeneralSettings.h"
#include "shell/HelpSupport.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMainForm.h"
#include "shell/KxMainFormIcons.h"
#include "shell/KxMainFormInternal.h"
#include "shell/MessageBoxes.h"
#include "shell/QvrStatusLine.h"
#include "shell/SingleInstance.h"

namespace kx {

using mainform::SheetAt;

namespace {

const TCommandDef* FindCommand(int32_t Id)
{
    for (const TCommandDef& def : MainCommands())
        if (def.Id == Id) return &def;
    return nullptr;
}

bool IsGraphSheet(const TFormSheet* Sheet)
{
    if (Sheet == nullptr) return false;
    const TPgCtrlBaseChildForm* page = Sheet->Form();
    if (page != nullptr && page->inherits("kx::TPgCustomGraph")) return true;
    return qobject_cast<const TPgPlaceholder*>(page) != nullptr && IsGraphViewId(Sheet->Tag);
}

// The commands that write the data set, or may write it (the unsaved-data question of a command that
// replaces it): Save, Save as, New, Open, Import, Join, the two generations and the preferences (which may
// rebuild the data arrays).
bool WritesDataSet(int32_t Id)
{
    static constexpr int32_t Ids[] = {QVRM_FILESAVE, QVRM_FILESAVEAS, 2141, 2142, 2139, 2140, 2105, 2106,
                                      2199};
    return std::find(std::begin(Ids), std::end(Ids), Id) != std::end(Ids);
}

}  // namespace

std::map<int32_t, TViewPageClass>& ViewPageClasses()
{
    // Each page class's row: until the real page exists, a placeholder page and the class's reference.
    static std::map<int32_t, TViewPageClass> classes = [] {
        const std::pair<int32_t, QPointer<TPgCtrlBaseChildForm>*> refs[] = {
            {2308, &PgData},       {2310, &PgDataG},    {2315, &PgFit},         {2316, &PgFitG},
            {2319, &PgKendall},    {2323, &PgPearson},  {2326, &PgResid},       {2327, &PgResidDist},
            {2328, &PgResidDistG}, {2329, &PgResidG},   {2331, &PgSen},         {2332, &PgSenG},
            {2333, &PgSpearman},   {2334, &PgStandard}, {2336, &PgSumSqrdDiff}, {2176, &PgInfo},
        };
        std::map<int32_t, TViewPageClass> rows;
        for (const auto& [id, ref] : refs) rows[id] = TViewPageClass{PageFactory<TPgPlaceholder>(), ref};
        return rows;
    }();
    return classes;
}

// ---- placeholder page ----

TPgPlaceholder::TPgPlaceholder(TFormSheet* Sheet, void* TransferRec) : TPgCtrlChildForm(Sheet, TransferRec)
{
    auto* label = new QLabel(QString::fromLatin1(NotAvailableText), this);
    label->setObjectName(QStringLiteral("lblNotAvailable"));
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    if (Sheet != nullptr)
        if (const TViewDef* view = FindViewCommand(Sheet->Tag)) HelpContext = view->PageHelpContext;
}

// ---- pages ----

void TKxMainForm::CloseSheetsWhere(const std::function<bool(TFormSheet*)>& Predicate)
{
    for (int i = PageControl1->count() - 1; i >= 0; --i) {
        TFormSheet* sheet = SheetAt(PageControl1, i);
        if (sheet != nullptr && Predicate(sheet)) sheet->Release();
    }
}

void TKxMainForm::CloseGraphPages()
{
    CloseSheetsWhere(IsGraphSheet);
}

bool TKxMainForm::DataPageActive() const
{
    const TFormSheet* sheet = SheetAt(PageControl1, PageControl1->currentIndex());
    return sheet != nullptr && sheet->Tag == QVRM_VIEWDATA;
}

bool TKxMainForm::DataPageEditStored()
{
    for (TFormSheet* sheet : Sheets())
        if (sheet->Tag == QVRM_VIEWDATA && sheet->Form() != nullptr) return sheet->Form()->FormDataValidate();
    return true;
}

void TKxMainForm::MarkPages(int32_t StageMsg)
{
    SendToAllChildren(StageMsg, 0, 1);
}

void TKxMainForm::actEditDataTitlesExecute()
{
    if (!MainFormCommandHooks().ShowDataTitlesDlg(QStringLiteral("Data Tiles and Column Headings"), false)) return;
    DataSaved = false;
    SendToAllChildren(QVRM_SETDISPLAYPENDING, 0, 0);
    UpdateActiveChildForm();
    // Save follows the unsaved data set at once.
    UpdateMenus();
}

// The dialog runs with the normal pointer; the hourglass covers the pages' recalculation after it.
void TKxMainForm::actAnalyzeSetupExecute()
{
    const bool applied = MainFormCommandHooks().ShowAnalyzeSetupDlg();
    HourglassCursor hourglass;
    if (applied) MarkPages(QVRM_SETRECALCPENDING);
    if (GetActiveChildForm() != nullptr) UpdateActiveChildForm();
    UpdateMenus();
}

// The dialog has the active page updated after each operation; once it is done, every page recalculates.
void TKxMainForm::actEditDataModifyExecute()
{
    MainFormCommandHooks().ShowDataModifyDlg();
    MarkPages(QVRM_SETRECALCPENDING);
    UpdateActiveChildForm();
    UpdateMenus();
}

void TKxMainForm::actEditGenerateDataSetExecute()
{
    if (!FHooks.ConfirmSaveCurrentData()) return;
    {
        HourglassCursor hourglass;
        // Also after an error in the generation: the data set in memory is then partly generated.
        const auto show = [this] {
            DataSaved = false;
            MarkPagesAndProcess(QVRM_SETINITIALIZEPENDING);
            DataFileName.clear();
            ViewCommand(QVRM_VIEWDATA);
            UpdateFormCaption();
            UpdateMenu();
            UpdateActiveChildForm();
            if (GetActiveChildForm() != nullptr) UpdateActiveChildMenu();
        };
        bool generated = false;
        try {
            generated = MainFormCommandHooks().GenerateDataSet();
        } catch (...) {
            show();
            throw;
        }
        if (generated) show();
    }
    shell::AppProcessMessages();
}

void TKxMainForm::actEditGenerateDataMCExecute()
{
    if (!FHooks.ConfirmSaveCurrentData()) return;
    {
        HourglassCursor hourglass;
        // However the run ends (every set written, a stop, a failed save, an error), the pages show the data
        // set in memory; the run has left DataSaved and DataFileName telling whether a file holds it.
        const auto refresh = [this] {
            MarkPagesAndProcess(QVRM_SETRECALCPENDING);
            UpdateActiveChildForm();
            UpdateFormCaption();
        };
        try {
            // Every set written: the data set in memory is the last one, and that file holds it.
            if (MainFormCommandHooks().GenerateMonteCarloDataSets()) DataSaved = true;
        } catch (...) {
            refresh();
            throw;
        }
        refresh();
    }
}

void TKxMainForm::actEditGenerateConfigsMFExecute()
{
    // The status line is cleared however the generation ends.
    struct StatusLineReset {
        ~StatusLineReset()
        {
            kx::StatusLineText(std::string());
            kx::Ui().StatusProgress(1, 0);
            kx::Ui().StatusProgress(2, 0);
        }
    } reset;
    HourglassCursor hourglass;
    // The run turns commands off while it writes (menu updates during it see the run's lock): however it ends,
    // the window and the page enable theirs again.
    try {
        MainFormCommandHooks().GenerateMultiFitConfigs();
    } catch (...) {
        UpdateMenus();
        throw;
    }
    UpdateMenus();
}

void TKxMainForm::SendToDataPage(int32_t Msg, intptr_t LParam)
{
    if (!DataPageActive()) return;
    SendToActiveChild(Msg, 0, LParam);
    MarkPages(QVRM_SETCONTENTSPENDING);
    UpdateActiveChildForm();
}

void TKxMainForm::ViewCommand(int32_t Id)
{
    const TViewDef* view = FindViewCommand(Id);
    if (view == nullptr) return;
    {
        HourglassCursor hourglass;
        const int index = PageIndexByTag(PageControl1, Id);
        if (index >= 0) {
            PageControl1->setCurrentIndex(index);
        } else {
            TViewPageClass& pageClass = ViewPageClasses()[Id];
            const TPageFactory factory =
                pageClass.Factory ? pageClass.Factory : PageFactory<TPgPlaceholder>();
            TPgCtrlBaseChildForm* page =
                AddPage(factory, PageControl1, QString::fromUtf8(view->TabCaption), Id, nullptr);
            if (page == nullptr) {
                // The page could not be made: its empty sheet goes, so that the command can try again.
                const int empty = PageIndexByTag(PageControl1, Id);
                if (auto* sheet = qobject_cast<TFormSheet*>(PageControl1->widget(empty))) sheet->Release();
                return;
            }
            // A page closed while it computed inside its creation has left the notebook already.
            const int added = PageControl1->indexOf(page->Sheet());
            if (added >= 0) {
                PageControl1->setCurrentIndex(added);
                PageControl1->setTabIcon(added, TabImagesShow ? ImageByIndex(view->TabImage) : QIcon());
                if (pageClass.GlobalRef != nullptr) *pageClass.GlobalRef = page;
            }
        }
    }
    FocusActivePage();
    UpdateActiveChildForm();
    UpdateMenu();
    UpdateActiveChildMenu();
    FocusActivePage();
}

void TKxMainForm::FocusActivePage()
{
    TPgCtrlBaseChildForm* page = GetActiveChildForm();
    if (page == nullptr) return;
    // The page hands the focus on to its first control that takes it (its grid), so that keys go there.
    for (QWidget* w = page->nextInFocusChain(); w != page && page->isAncestorOf(w); w = w->nextInFocusChain())
        if (w->isEnabled() && w->isVisibleTo(page) && (w->focusPolicy() & Qt::TabFocus) != 0) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    page->setFocus();
}

void TKxMainForm::PageControl1Change()
{
    if (FDestroyed) return;
    TPgCtrlFormext::PageControl1Change();
    if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) {
        page->UpdateForm();
        FocusActivePage();
        // The page that left may have disabled commands that only the new page enables again.
        UpdateMenus();
    }
}

// ---- commands ----

TKxMainForm::TCommandScope::TCommandScope(TKxMainForm& Form) : FForm(Form)
{
    ++FForm.FCommandDepth;
}

TKxMainForm::TCommandScope::~TCommandScope()
{
    if (--FForm.FCommandDepth > 0 || !std::exchange(FForm.FCloseDeferred, false)) return;
    // The close goes through Exit's rule again (the unsaved-data question) once nothing is on the stack.
    QMetaObject::invokeMethod(&FForm, [form = &FForm] { form->close(); }, Qt::QueuedConnection);
}

bool TKxMainForm::CommandWorkRunning() const
{
    // Saves and every fenced work hold a UserInputExcluded guard.
    return FCommandDepth > 0 || DataFileReadRunning() || shell::UserInputExcludedNow();
}

bool TKxMainForm::ExecuteCommand(int32_t Id)
{
    if (!CommandAvailable(Id)) return false;
    // Work processes messages as it goes: a command posted meanwhile would run inside it (a New inside a save,
    // an Open inside a read), so it is refused as during a run. The user's keys and clicks wait until the
    // work has ended and then run as commands of their own.
    const bool runCommand = CommandRunsDuringRun(Id);
    if ((CommandsLocked() || CommandWorkRunning()) && !runCommand) return false;
    // Exit and the view commands may run inside other work; they are no work that a close has to wait for.
    std::optional<TCommandScope> command;
    if (!runCommand) command.emplace(*this);
    // Such a command first stores a value still being typed, as leaving its cell does, so that what is
    // written is what the grid shows. A text that is no number is dropped with the cell's beep; Save and Save
    // as then write nothing, so that no saved file follows the beep.
    if (WritesDataSet(Id)) {
        const bool stored = DataPageEditStored();
        if (!stored && (Id == QVRM_FILESAVE || Id == QVRM_FILESAVEAS)) return false;
    }
    if (FindViewCommand(Id) != nullptr) {
        ViewCommand(Id);
        return true;
    }
    TPgCtrlBaseChildForm* active = GetActiveChildForm();
    switch (Id) {
        case QVRM_FILEPAGEHEADER:
        case QVRM_FILEPAGESETUP:
        case QVRM_EDITCOPY:
        case QVRM_EDITPROPERTIES:
            if (active != nullptr) SendToActiveChild(Id, 0, 0);
            break;
        case QVRM_FILEPRINT:
            if (active != nullptr) {
                SendToActiveChild(QVRM_BEFOREPRINT, 0, 0);
                SendToActiveChild(QVRM_FILEPRINT, 0, 0);
            }
            break;
        case QVRM_FILEPRINTPREVIEW:
        case QVRM_FILEPRINTTOCLPBRD:
        case QVRM_EDITSELECTALL:
        case QVRM_EDITUNSELECTALL: SendToActiveChild(Id, 0, 0); break;
        case 2131: CloseActivePage(); break;
        case 2130:
            if (PageControl1->count() > 0) {
                CloseSheetsWhere([](TFormSheet*) { return true; });
                PageControl1->update();
                UpdateMenu();
            }
            break;
        case 2136: actFileExitExecute(); break;
        case 2053: actAnalyzeAnalyzeExecute(); break;
        case 2141: actFileNewExecute(); break;
        case 2101: actEditDataTitlesExecute(); break;
        case 2142: actFileOpenExecute(); break;
        case 2139: actFileImportTextDataExecute(); break;
        case 2140: actFileJoinExecute(); break;
        case QVRM_FILESAVE: actFileSaveExecute(); break;
        case QVRM_FILESAVEAS: actFileSaveAsExecute(); break;
        case 2196: actOptionsFontDefaultExecute(); break;
        case 2194: actOptionsFontChangeExecute(); break;
        case 2198: actOptionsFontSystemExecute(); break;
        case 2199: actOptionsPrefsExecute(); break;
        case 2107: {
            // The dialog collects the report's choices; the report generator writes it.
            HourglassCursor hourglass;
            const TMainFormCommandHooks& hooks = MainFormCommandHooks();
            if (hooks.ShowGenReportDlg() && hooks.GenerateReport) hooks.GenerateReport();
            break;
        }
        case 2055: actAnalyzeSetupExecute(); break;
        case 2099: actEditDataModifyExecute(); break;
        case 2054: MainFormCommandHooks().ShowOnePointDlg(); break;
        case 2105: actEditGenerateDataSetExecute(); break;
        case 2106: actEditGenerateDataMCExecute(); break;
        case 2104: actEditGenerateConfigsMFExecute(); break;
        case 2161: MainFormCommandHooks().ShowAboutDlg(); break;
        case QVRM_EDITCUT:
            SendToDataPage(QVRM_EDITCUT, 0);
            UpdateMenu();
            UpdateActiveChildMenu();
            break;
        case QVRM_EDITPASTE: SendToDataPage(QVRM_EDITPASTE, 0); break;
        case QVRM_EDITDELETE: SendToDataPage(QVRM_EDITDELETE, 1); break;
        case QVRM_EDITROWADD: SendToDataPage(QVRM_EDITROWADD, 0); break;
        // The data page deletes rows on its own message number.
        case 2113: SendToDataPage(QVRM_EDITROWDELETE, 0); break;
        case QVRM_EDITDATASORT:
            SendToActiveChild(QVRM_EDITDATASORT, 0, 0);
            MarkPages(QVRM_SETRECALCPENDING);
            UpdateActiveChildForm();
            break;
        case QVRM_EDITCOLDELETE:
        case QVRM_EDITCOLFILL:
        case QVRM_EDITCOLMOVE:
            if (DataPageActive()) SendToActiveChild(Id, 0, 0);
            break;
        case QVRM_EDITCOLINSERT:
            if (DataPageActive()) SendToActiveChild(Id, 0, 1);
            break;
        case 2220:
            SendToActiveChild(QVRM_SETCONTENTSPENDING, 0, 1);
            SetParentFontTree(this, true);
            UpdateActiveChildForm();
            break;
        case 2177: {
            HourglassCursor hourglass;
            if (active != nullptr) active->update();
            break;
        }
        case 2117: ShowScriptedFtnsDialog(); break;
        case 2165: ShowHelpContents(); break;
        case 2168: ShowFtnHelp(GlobalVars.FtnNum); break;
        case 2169: ShowUDFHelpDlg(); break;
        case 2164: CheckForUpdates(); break;
        case 2171: OpenWebLink(AppWebLink); break;
        case 2170: OpenWebLink(AppWebLinkForums); break;
        case 2167: OpenExternalUrl(SupportMailUrl(AppSupportEmail, BuildSystemInfoText())); break;
        default: return false;
    }
    return true;
}

void TKxMainForm::FormUpdateMenu()
{
    kxl_global_vars& g = GlobalVars;
    TCommandStateInput in;
    in.NPts = g.NPts;
    in.FirstPt = g.FirstPt;
    in.LastPt = g.LastPt;
    in.NTerms = g.NTerms;
    in.FtnNum = g.FtnNum;
    in.AnalysisType = AnalysisType;
    in.DataSaved = DataSaved;
    in.WordInstalled = WordInstalled;
    in.LibreOfficeInstalled = LibreOfficeInstalled;
    in.UDFHelpFilesPresent = !UDFHelpFiles.empty();
    in.PageCount = PageControl1->count();
    in.RunActive = CommandsLocked();
    if (g.FtnNum > 0 && g.NPts >= 2) {
        // The update runs on every page's request: a library error here counts as "not permitted" and is
        // dropped rather than shown again and again.
        try {
            in.MultiFitPermitted = FtnMultiFitPermitted(g.FtnNum);
        } catch (...) {
            in.MultiFitPermitted = false;
        }
        if (g.LibError != 0) {
            in.MultiFitPermitted = false;
            g.LibError = 0;
        }
    }
    const TCommandState state = ComputeCommandState(in);
    DataSaved = state.DataSaved;
    if (state.AnalyzeCaption != nullptr) Action(2053)->setText(QString::fromUtf8(state.AnalyzeCaption));
    ApplyCommandState(state);
    RemoveObsoleteRecentFiles();
    dfsMRUFileList1->SetEnabled(!in.RunActive);
    NoteCommandsState(true);
}

void TKxMainForm::ApplyCommandState(const TCommandState& State)
{
    for (const TCommandStateRow& row : State.Rows) {
        KxAction* action = Action(row.Id);
        if (action == nullptr) continue;
        if (row.Enabled.has_value()) action->setEnabled(*row.Enabled && CommandAvailable(row.Id));
        action->setVisible(row.Visible);
    }
    // Commands the table does not name follow whether their work exists and, as the table's do, a run's lock.
    const bool locked = CommandsLocked();
    for (const TCommandDef& def : MainCommands())
        if (State.Find(def.Id) == nullptr)
            Action(def.Id)->setEnabled(CommandAvailable(def.Id) && (!locked || CommandRunsDuringRun(def.Id)));
}

bool TKxMainForm::CommandAvailable(int32_t Id) const
{
    const TCommandDef* def = FindCommand(Id);
    if (def == nullptr || !def->Built) return false;
    // The commands whose dialogs the windows library supplies stay off until it has.
    const TMainFormCommandHooks& hooks = MainFormCommandHooks();
    switch (Id) {
        case 2141:
        case 2101: return static_cast<bool>(hooks.ShowDataTitlesDlg);
        case 2139: return static_cast<bool>(hooks.ShowImportTextDlg);
        case 2199: return static_cast<bool>(hooks.ShowPreferencesDlg);
        case 2107: return hooks.ShowGenReportDlg && hooks.GenerateReport;
        case 2055: return static_cast<bool>(hooks.ShowAnalyzeSetupDlg);
        case 2099: return static_cast<bool>(hooks.ShowDataModifyDlg);
        case 2054: return static_cast<bool>(hooks.ShowOnePointDlg);
        case 2105: return static_cast<bool>(hooks.GenerateDataSet);
        case 2106: return static_cast<bool>(hooks.GenerateMonteCarloDataSets);
        case 2104: return static_cast<bool>(hooks.GenerateMultiFitConfigs);
        case 2161: return static_cast<bool>(hooks.ShowAboutDlg);
        default: return true;
    }
}

void TKxMainForm::RemoveObsoleteRecentFiles()
{
    dfsMRUFileList1->RemoveObsoleteItems();
}

void TKxMainForm::FormUpdateFormCaption()
{
    const QString appTitle = AppTitle.isEmpty() ? QStringLiteral("Kurvex") : AppTitle;
    setWindowTitle(MainFormCaption(appTitle, InstanceNumber, QString::fromStdString(DataFileName),
                                   GlobalVars.NPts));
}

QString MainFormCaption(const QString& AppTitle, int32_t InstanceNumber, const QString& DataFileName,
                        int32_t NPts)
{
    QString title = AppTitle;
    if (InstanceNumber != 1) title += QLatin1Char('[') + QString::number(InstanceNumber) + QLatin1Char(']');
    if (!DataFileName.isEmpty()) title += QLatin1Char('-') + DataFileName;
    return title + QStringLiteral(" [") + QString::number(NPts) + QLatin1Char(']');
}

TMainFormCommandHooks& MainFormCommandHooks()
{
    static TMainFormCommandHooks hooks;
    return hooks;
}

// ---- messages ----

bool TKxMainForm::event(QEvent* Event)
{
    return DispatchKxMsg(Event) || QMainWindow::event(Event);
}

bool TKxMainForm::HandleKxMsg(KxMsgEvent& Msg)
{
    const auto tag = static_cast<int32_t>(Msg.WParam);
    switch (Msg.Msg) {
        case QVRM_CLOSEACTIVEPAGE:
            if (auto* sheet = qobject_cast<TFormSheet*>(PageControl1->currentWidget())) sheet->Release();
            return true;
        case QVRM_CLOSEGRAPHPAGES: CloseGraphPages(); return true;
        case QVRM_CLOSEGRIDPAGES:
            CloseSheetsWhere([](TFormSheet* Sheet) {
                return Sheet->Form() != nullptr && Sheet->Form()->inherits("kx::TPg1Grid");
            });
            return true;
        // Nothing sends it; a Qt sheet has no close message of its own.
        case QVRM_CLOSEALLPAGES: return true;
        case QVRM_SHOWERROR:
            if (Msg.LParam != 0) qvrErrorMsg(Msg.Text);
            Msg.Result = 1;
            return true;
        case QVRM_EDITDATATITLES:
            ExecuteCommand(2101);
            Msg.Result = 1;
            return true;
        case QVRM_FITERROR:
            FitErrorMessage(Msg.Text);
            Msg.Result = 1;
            return true;
        case QVRM_CLICKCOMMAND: {
            QAction* item = FindMenuItemByTag(MainMenu, tag);
            const bool click = item != nullptr && item->isEnabled() && item->isVisible();
            if (click) item->trigger();
            Msg.Result = click ? 1 : 0;
            return true;
        }
        case QVRM_ENABLECOMMAND:
        case QVRM_SHOWCOMMAND: {
            // A menu item is its action: action, menu item and tool button change together.
            QAction* item = FindMenuItemByTag(MainMenu, tag);
            if (item != nullptr) {
                // A page never re-enables what a run has locked.
                if (Msg.Msg == QVRM_ENABLECOMMAND) {
                    item->setEnabled(Msg.LParam != 0 && (!CommandsLocked() || CommandRunsDuringRun(tag)));
                    NoteCommandsState(false);
                } else {
                    item->setVisible(Msg.LParam != 0);
                }
            }
            Msg.Result = item != nullptr ? 1 : 0;
            return true;
        }
        case QVRM_STATUSPROGRESS:
            if (QProgressBar* bar = StatusLine->Bar(tag); bar != nullptr && (tag == 1 || tag == 2))
                SetBarPosition(*bar, static_cast<int32_t>(Msg.LParam));
            Msg.Result = 1;
            return true;
        case QVRM_KEEPSTATUSTEXT:
            KeptStatusText = StatusLine->Caption();
            Msg.Result = 1;
            shell::AppProcessMessages();
            return true;
        case QVRM_SETSTATUSTEXT:
            StatusLine->SetCaption(Msg.LParam != 0 ? Msg.Text : QString());
            Msg.Result = 1;
            shell::AppProcessMessages();
            return true;
        case QVRM_SHOWSTATUSLINE:
            StatusLine->setVisible(Msg.LParam != 0);
            Msg.Result = 1;
            return true;
        case QVRM_UPDATEMENU:
            // The window's update disables the data commands; the page's own update, run after it, enables
            // what the page offers.
            UpdateMenus();
            Msg.Result = 1;
            return true;
        case QVRM_VIEWDATA:
            ExecuteCommand(QVRM_VIEWDATA);
            Msg.Result = 1;
            return true;
        default: return TPgCtrlFormext::HandleKxMsg(Msg);
    }
}
}  // namespace kx
