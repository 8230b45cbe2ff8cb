// The main window's pages and commands: the view commands with their page table, the routing of page
// commands to the active page, the minimal command state and the window messages.

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/AnalysisState.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMainForm.h"
#include "shell/KxMainFormIcons.h"
#include "shell/KxMainFormInternal.h"
#include "shell/MessageBoxes.h"
#include "shell/QvrStatusLine.h"

namespace kx {

using mainform::SheetAt;

namespace {

// The commands that run while a run flag is set: Exit and the view commands.
bool RunsDuringRun(int32_t Id)
{
    return Id == 2136 || FindViewCommand(Id) != nullptr;
}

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

void TKxMainForm::MarkPages(int32_t StageMsg)
{
    SendToAllChildren(StageMsg, 0, 1);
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
            const int added = PageControl1->count() - 1;
            PageControl1->setCurrentIndex(added);
            PageControl1->setTabIcon(added, TabImagesShow ? ImageByIndex(view->TabImage) : QIcon());
            if (pageClass.GlobalRef != nullptr) *pageClass.GlobalRef = page;
        }
    }
    TPgCtrlBaseChildForm* page = GetActiveChildForm();
    if (page != nullptr) page->setFocus();
    UpdateActiveChildForm();
    UpdateMenu();
    UpdateActiveChildMenu();
    if ((page = GetActiveChildForm()) != nullptr) page->setFocus();
}

void TKxMainForm::PageControl1Change()
{
    if (FDestroyed) return;
    TPgCtrlFormext::PageControl1Change();
    if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) {
        page->UpdateForm();
        page->setFocus();
    }
}

// ---- commands ----

bool TKxMainForm::ExecuteCommand(int32_t Id)
{
    const TCommandDef* def = FindCommand(Id);
    if (def == nullptr || !def->Built) return false;
    if (CommandsLocked() && !RunsDuringRun(Id)) return false;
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
        default: return false;
    }
    return true;
}

void TKxMainForm::FormUpdateMenu()
{
    // Until the full command state is built: commands without their work stay disabled; while a run is under
    // way (a fit included) only Exit and the view commands are offered; the printing commands stay hidden.
    const bool running = CommandsLocked();
    for (const TCommandDef& def : MainCommands()) {
        KxAction* action = Action(def.Id);
        if (!def.Built)
            action->setEnabled(false);
        else if (running)
            action->setEnabled(RunsDuringRun(def.Id));
    }
    for (int32_t id : {2143, 2144, 2145, 2146}) {
        Action(id)->setEnabled(false);
        Action(id)->setVisible(false);
    }
    if (running) return;
    const bool pages = PageControl1->count() > 0;
    for (int32_t id : {2130, 2131, 2147, 2110}) Action(id)->setEnabled(pages);
    // The data-editing commands: the active page enables those that apply to it (message 2188).
    for (int32_t id : {2086, 2087, 2088, 2089, 2096, 2098, 2100, 2102, 2109, 2111, 2113, 2118, 2119})
        Action(id)->setEnabled(false);
    for (int32_t id : {2220, 2177}) {
        Action(id)->setEnabled(false);
        Action(id)->setVisible(false);
    }
    Action(2136)->setEnabled(true);
    for (const TViewDef& view : ViewCommands()) Action(view.Id)->setEnabled(true);
}

void TKxMainForm::FormUpdateFormCaption()
{
    setWindowTitle(AppTitle.isEmpty() ? QStringLiteral("Kurvex") : AppTitle);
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
                if (Msg.Msg == QVRM_ENABLECOMMAND)
                    item->setEnabled(Msg.LParam != 0);
                else
                    item->setVisible(Msg.LParam != 0);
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
            UpdateMenu();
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
