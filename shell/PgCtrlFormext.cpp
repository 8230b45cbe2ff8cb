/*
 * The hosts that hold a notebook of pages: the main-window host and the tabbed dialog.
 * TPgCtrlBaseForm's operations only fire their events. TPgCtrlFormext owns the notebook, whose tab
 * bar can fit every tab at once. It finds the sheets and the active page and hands page-wide
 * operations to each sheet's page unless the host's own event replaces them. It closes sheets
 * through Release and routes program messages to its registered command, progress-bar and
 * status-line components. TPgCtrlDialogext adds OK, Cancel and Reset and a modal run in which
 * FormClose runs only once; ShowTabbedDialog runs the caller's preparation steps in order, shows
 * the dialog and, on OK, transfers the pages' data back.
 */
#include "shell/PgCtrlFormext.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

#include "core/HostUi.h"
#include "shell/InterfaceUtils.h"
#include "shell/PgCtrlChildForm.h"
#include "shell/QvrStatusLine.h"
#include "shell/Responders.h"

namespace kx {

namespace {

// The notebook keeps the active page's help context under this property; FocusHelpContext reads
// the same name from any widget, so F1 with focus on the notebook still finds a context.
inline constexpr char HelpContextProperty[] = "HelpContext";

// The notebook's tab bar. A Qt tab bar keeps one row; with FitAll on it shows every tab at once instead:
// no scroll buttons, and the widest tabs narrowed to a common width c (captions elided) so that
// sum(min(w_i, c)) fits the notebook's width.
class TPageTabBar : public QTabBar {
public:
    // FScrollElide remembers the bar's own elide mode, so turning FitAll off restores it.
    explicit TPageTabBar(QWidget* Parent) : QTabBar(Parent), FScrollElide(elideMode()) {}

    // Nothing happens when the value is unchanged; fitting turns the scroll buttons off and elides
    // captions at the right.
    void SetFitAll(bool Value)
    {
        if (Value == FFitAll) return;
        FFitAll = Value;
        setUsesScrollButtons(!Value);
        setElideMode(Value ? Qt::ElideRight : FScrollElide);
    }
    // The room changed: lay the tabs out anew (setting the elide mode makes the bar measure again).
    void Refit()
    {
        if (FFitAll) setElideMode(Qt::ElideRight);
    }

protected:
    // Tabs narrower than the common width keep their own width; only the wider ones are cut down
    // to it.
    QSize tabSizeHint(int Index) const override
    {
        QSize size = QTabBar::tabSizeHint(Index);
        if (FFitAll) size.setWidth(std::min(size.width(), CommonWidth()));
        return size;
    }
    // Small, so that the tabs never hold the window wide: a narrower window squeezes them further.
    QSize minimumTabSizeHint(int Index) const override
    {
        // Built from the base tabSizeHint, so the height stays natural; without FitAll the minimum
        // is the tab's full natural size.
        QSize size = QTabBar::tabSizeHint(Index);
        if (FFitAll) size.setWidth(std::min(size.width(), MinTabWidth));
        return size;
    }
    // A shortened caption is shown whole as the tab's tip.
    bool event(QEvent* Event) override
    {
        if (FFitAll && Event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(Event);
            const int index = tabAt(help->pos());
            // Only a tab without a tip of its own gets its caption as tip; passing tabRect hides
            // the tip once the mouse leaves that tab, and returning True keeps the base from
            // showing another.
            if (index >= 0 && tabToolTip(index).isEmpty()) {
                QToolTip::showText(help->globalPos(), tabText(index), this, tabRect(index));
                return true;
            }
        }
        return QTabBar::event(Event);
    }

private:
    // The largest c with sum(min(w_i, c)) <= room, w_i the tabs' own widths; at least a few pixels.
    int CommonWidth() const
    {
        // Example: widths 40, 60 and 100 with room 170. 40*3 fits and leaves 130, 60*2 fits and
        // leaves 70, and 100 > 70 returns 70, so the tabs become 40+60+70 = 170.
        const int n = count();
        if (n == 0) return 0;
        // The base tabSizeHint is used, so the clamped override never feeds back into its own
        // measurement.
        std::vector<int> widths(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) widths[static_cast<size_t>(i)] = QTabBar::tabSizeHint(i).width();
        std::sort(widths.begin(), widths.end());
        int room = Room();
        for (int i = 0; i < n; ++i) {
            const int left = n - i;  // tabs from i on share what the narrower ones leave
            // Dividing rounds down, so the shared widths stay within the room; only the
            // MinTabWidth floor can make the sum exceed it. When every tab fits, the widest width
            // is returned and nothing is clamped.
            if (widths[static_cast<size_t>(i)] * left > room) return std::max(room / left, MinTabWidth);
            room -= widths[static_cast<size_t>(i)];
        }
        return widths.back();
    }
    int Room() const
    {
        const QWidget* notebook = parentWidget();
        // The notebook's width minus the margin on both sides; without a parent the bar's own
        // width is used.
        return notebook != nullptr ? notebook->width() - 2 * RoomMargin : width();
    }

    static constexpr int MinTabWidth = 24;
    // Keeps the last tab clear of the notebook frame's corner.
    static constexpr int RoomMargin = 2;
    const Qt::TextElideMode FScrollElide;
    bool FFitAll = false;
};

class TPageNotebook : public QTabWidget {
public:
    // The custom bar is installed while the notebook is still empty, as QTabWidget requires before
    // any tab is added.
    explicit TPageNotebook(QWidget* Parent) : QTabWidget(Parent), FBar(new TPageTabBar(this))
    {
        setTabBar(FBar);
    }
    TPageTabBar* Bar() const { return FBar; }

protected:
    void resizeEvent(QResizeEvent* Event) override
    {
        // Only a change of width alters the common width; a height change does not refit.
        if (Event->size().width() != Event->oldSize().width()) FBar->Refit();
        QTabWidget::resizeEvent(Event);
    }

private:
    TPageTabBar* const FBar;
};

// Starts True, so validation passes unless the handler clears the flag.
bool Validate(const TDataValidateEvent& Event)
{
    bool valid = true;
    Fire(Event, valid);
    return valid;
}

}  // namespace

// ---- TPgCtrlBaseForm ----

void TPgCtrlBaseForm::CreateChildForms()
{
    // Each TPgCtrlBaseForm operation does nothing but fire the event of the same name.
    Fire(OnCreateChildForms);
}
bool TPgCtrlBaseForm::DataValidateActiveChildForm()
{
    return Validate(OnDataValidateActiveChildForm);
}
bool TPgCtrlBaseForm::DataValidateAllChildForms()
{
    return Validate(OnDataValidateAllChildForms);
}
void TPgCtrlBaseForm::EnableControls()
{
    Fire(OnEnableControls);
}
void TPgCtrlBaseForm::EnableTabs()
{
    Fire(OnEnableTabs);
}
void TPgCtrlBaseForm::FormDataSave()
{
    Fire(OnFormDataSave);
}
void TPgCtrlBaseForm::FormDataSaveAs()
{
    Fire(OnFormDataSaveAs);
}
void TPgCtrlBaseForm::FormDataSort()
{
    Fire(OnFormDataSort);
}
void TPgCtrlBaseForm::FormSettingsRead()
{
    Fire(OnFormSettingsRead);
}
void TPgCtrlBaseForm::FormSettingsSave()
{
    Fire(OnFormSettingsSave);
}
void TPgCtrlBaseForm::TransferDataFromForms()
{
    Fire(OnTransferDataFromForms);
}
void TPgCtrlBaseForm::TransferDataFromTransferRec()
{
    Fire(OnTransferDataFromTransferRec);
}
void TPgCtrlBaseForm::TransferDataToForms()
{
    Fire(OnTransferDataToForms);
}
void TPgCtrlBaseForm::TransferDataToTransferRec()
{
    Fire(OnTransferDataToTransferRec);
}
void TPgCtrlBaseForm::UpdateActiveChildForm()
{
    Fire(OnUpdateActiveChildForm);
}
void TPgCtrlBaseForm::UpdateActiveChildMenu()
{
    Fire(OnUpdateActiveChildMenu);
}
void TPgCtrlBaseForm::UpdateAllChildForms()
{
    Fire(OnUpdateAllChildForms);
}
void TPgCtrlBaseForm::UpdateFormCaption()
{
    Fire(OnUpdateFormCaption);
}
void TPgCtrlBaseForm::UpdateForm()
{
    Fire(OnUpdateForm);
}
void TPgCtrlBaseForm::UpdateMenu()
{
    Fire(OnUpdateMenu);
}

// ---- TPgCtrlFormext ----

TPgCtrlFormext::TPgCtrlFormext(QWidget* Host) : PageControl1(new TPageNotebook(Host)), FHost(Host)
{
    // Main-window hosts keep tab dragging off; the dialog constructor turns it on.
    TabDragAllow = false;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setMovable(true);
    // No help context until a page becomes active.
    PageControl1->setProperty(HelpContextProperty, 0);
    // The connection is kept so that the destructor can cut it before the sheets go.
    FChangeConnection = QObject::connect(PageControl1, &QTabWidget::currentChanged, PageControl1,
                                         [this](int) { PageControl1Change(); });
}

TPgCtrlFormext::~TPgCtrlFormext()
{
    // The host's own part is gone already: no more calls into it while the sheets go.
    QObject::disconnect(FChangeConnection);
    // From here on, DispatchKxMsg swallows program messages without handling them.
    FDestroying = true;
    // A page may host a notebook of its own: deleting an outer sheet deletes the inner ones with it.
    std::vector<QPointer<TFormSheet>> sheets;
    // findChildren also finds the sheets of nested notebooks; the QPointers turn null when an
    // outer sheet's deletion has already taken an inner one, and deleting null does nothing.
    for (TFormSheet* sheet : PageControl1->findChildren<TFormSheet*>()) sheets.emplace_back(sheet);
    for (const QPointer<TFormSheet>& sheet : sheets) delete sheet.data();
}

void TPgCtrlFormext::SetTabsFitAll(bool Value)
{
    // Safe to cast because the constructor always makes PageControl1 a TPageNotebook.
    static_cast<TPageNotebook*>(PageControl1)->Bar()->SetFitAll(Value);
}

int32_t TPgCtrlFormext::PageControl1HelpContext() const
{
    // Reads 0 while the property is unset.
    return PageControl1->property(HelpContextProperty).toInt();
}

void TPgCtrlFormext::AddComponent(QObject* Component)
{
    // A null component is ignored.
    if (Component != nullptr) FComponents.emplace_back(Component);
}

std::vector<TFormSheet*> TPgCtrlFormext::Sheets() const
{
    std::vector<TFormSheet*> sheets;
    // The sheets come in tab order; any widget in the notebook that is not a TFormSheet is
    // skipped.
    for (int i = 0; i < PageControl1->count(); ++i)
        if (auto* sheet = qobject_cast<TFormSheet*>(PageControl1->widget(i))) sheets.push_back(sheet);
    return sheets;
}

TFormSheet* TPgCtrlFormext::ActiveSheet() const
{
    // nullptr when the notebook has no tabs or its current widget is not a sheet.
    return qobject_cast<TFormSheet*>(PageControl1->currentWidget());
}

TPgCtrlBaseChildForm* TPgCtrlFormext::GetActiveChildForm() const
{
    TFormSheet* sheet = ActiveSheet();
    // Also nullptr for a sheet whose page creation failed.
    return sheet != nullptr ? sheet->Form() : nullptr;
}

void TPgCtrlFormext::FireOrForEachPage(const TNotifyEvent& Event, void (TPgCtrlBaseChildForm::*Operation)())
{
    // An assigned host event replaces the whole per-page loop.
    if (Event) {
        Event();
        return;
    }
    // Pages whose creation failed are skipped; Release only takes a sheet out and deletes it
    // later, so the snapshot's pointers stay valid during the loop.
    for (TFormSheet* sheet : Sheets())
        if (TPgCtrlBaseChildForm* page = sheet->Form()) (page->*Operation)();
}

void TPgCtrlFormext::EnableTabs()
{
    FireOrForEachPage(OnEnableTabs, &TPgCtrlBaseChildForm::EnableTab);
    // Repaints so that the tabs' changed visibility and enabled state show at once.
    PageControl1->update();
}

void TPgCtrlFormext::TransferDataFromForms()
{
    FireOrForEachPage(OnTransferDataFromForms, &TPgCtrlBaseChildForm::TransferDataFromForm);
}

void TPgCtrlFormext::TransferDataToForms()
{
    FireOrForEachPage(OnTransferDataToForms, &TPgCtrlBaseChildForm::TransferDataToForm);
}

void TPgCtrlFormext::UpdateAllChildForms()
{
    FireOrForEachPage(OnUpdateAllChildForms, &TPgCtrlBaseChildForm::UpdateForm);
}

void TPgCtrlFormext::UpdateActiveChildForm()
{
    if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) {
        page->UpdateForm();
        // Repaints the page after its staged refresh.
        page->update();
    }
}

void TPgCtrlFormext::UpdateActiveChildMenu()
{
    if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) page->UpdateMenu();
}

void TPgCtrlFormext::UpdateMenu()
{
    Fire(OnUpdateMenu);
}

void TPgCtrlFormext::CloseAllPages()
{
    // With no tabs nothing happens, not even EnableControls or UpdateMenu.
    if (PageControl1->count() == 0) return;
    std::vector<TFormSheet*> sheets = Sheets();
    // Sheets are released from the last tab to the first.
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) (*it)->Release();
    PageControl1->update();
    EnableControls();
    UpdateMenu();
}

void TPgCtrlFormext::CloseActivePage()
{
    TFormSheet* sheet = ActiveSheet();
    if (sheet == nullptr) return;
    // The index is taken before Release takes the sheet out.
    const int index = PageControl1->currentIndex();
    sheet->Release();
    const int count = PageControl1->count();
    // When the last tab was closed, its left neighbour becomes active. Example: three tabs with
    // index 2 active; after Release the count is 2, index equals count, so tab 1 is selected.
    // Otherwise the notebook's own choice stands.
    if (index == count && count > 0) PageControl1->setCurrentIndex(count - 1);
    TPgCtrlBaseChildForm* page = GetActiveChildForm();
    // Set here as well because PageControl1Change returns early once the notebook is empty; this
    // resets the context to 0 then.
    PageControl1->setProperty(HelpContextProperty, page != nullptr ? page->HelpContext : 0);
    PageControl1->update();
    UpdateMenu();
    EnableControls();
}

void TPgCtrlFormext::CloseOtherPages()
{
    // With fewer than two tabs there is nothing to close; when the current widget is not a sheet,
    // active is nullptr and every sheet is released.
    if (PageControl1->count() < 2) return;
    TFormSheet* active = ActiveSheet();
    std::vector<TFormSheet*> sheets = Sheets();
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it)
        if (*it != active) (*it)->Release();
    PageControl1->update();
    UpdateMenu();
    EnableControls();
}

void TPgCtrlFormext::SendToActiveChild(int Msg, intptr_t WParam, intptr_t LParam)
{
    // Nothing is delivered when no sheet is active.
    if (ActiveSheet() == nullptr) return;
    DeliverKxMsg(GetActiveChildForm(), Msg, WParam, LParam);
}

void TPgCtrlFormext::SendToAllChildren(int Msg, intptr_t WParam, intptr_t LParam)
{
    // The handlers may close sheets while the loop runs: walk a snapshot and skip what has gone.
    std::vector<QPointer<TFormSheet>> sheets;
    for (TFormSheet* sheet : Sheets()) sheets.emplace_back(sheet);
    for (const QPointer<TFormSheet>& sheet : sheets) {
        // A negative TabIndex means the sheet was released during an earlier handler; sheets
        // without a page get nothing.
        if (sheet == nullptr || sheet->TabIndex() < 0 || sheet->Form() == nullptr) continue;
        DeliverKxMsg(sheet->Form(), Msg, WParam, LParam);
    }
}

void TPgCtrlFormext::FormClose(TCloseAction& CloseAction)
{
    // Every close frees the host, and the settings are saved each time.
    CloseAction = TCloseAction::caFree;
    FormSettingsSave();
}

void TPgCtrlFormext::PageControl1Change()
{
    // An empty notebook keeps its last help context; CloseActivePage is what resets it to 0.
    if (PageControl1->count() == 0) return;
    TPgCtrlBaseChildForm* page = GetActiveChildForm();
    PageControl1->setProperty(HelpContextProperty, page != nullptr ? page->HelpContext : 0);
}

bool TPgCtrlFormext::DispatchKxMsg(QEvent* Event)
{
    // From answers nullptr for events that are not program messages, and those go on to the
    // window's normal event handling.
    KxMsgEvent* msg = KxMsgEvent::From(Event);
    if (msg == nullptr) return false;
    // While the host goes, its pages' clean-up may still post to it; nothing of the host may answer then.
    if (!FDestroying) HandleKxMsg(*msg);
    // A program message counts as consumed even when it was dropped during destruction.
    return true;
}

void TPgCtrlFormext::SetCommandState(intptr_t CommandId, bool Value, bool Visibility)
{
    // Action groups are searched first, in registration order, and the first hit wins; only when
    // none holds the tag are the menus searched.
    const auto tag = static_cast<int32_t>(CommandId);
    QAction* item = nullptr;
    for (QActionGroup* list : ComponentsOf<QActionGroup>())
        if ((item = FindActionByTag(list, tag)) != nullptr) break;
    if (item == nullptr) {
        // The first menu, main or popup, that holds the command.
        for (const QPointer<QObject>& component : FComponents) {
            auto* menu = qobject_cast<QWidget*>(component.data());
            if (menu == nullptr ||
                (qobject_cast<QMenuBar*>(menu) == nullptr && qobject_cast<QMenu*>(menu) == nullptr))
                continue;
            if ((item = FindMenuItemByTag(menu, tag)) != nullptr) break;
        }
    }
    if (item == nullptr) return;
    // Visibility chooses whether Value sets the item's visibility or its enabled state.
    if (Visibility)
        item->setVisible(Value);
    else
        item->setEnabled(Value);
}

bool TPgCtrlFormext::HandleKxMsg(KxMsgEvent& Msg)
{
    // For every message, a nonzero LParam means on and WParam carries the tag or command id.
    const bool flag = Msg.LParam != 0;
    const auto tag = static_cast<int32_t>(Msg.WParam);
    switch (Msg.Msg) {
        case QVRM_ENABLETABS: EnableTabs(); return true;
        case QVRM_CLICKCOMMAND: {
            // Only the first main menu is searched.
            const std::vector<QMenuBar*> menus = ComponentsOf<QMenuBar>();
            if (menus.empty()) return true;
            QAction* item = FindMenuItemByTag(menus.front(), tag);
            // Only an enabled, visible item is triggered, so a message cannot click a command the
            // user could not click.
            if (item != nullptr && item->isEnabled() && item->isVisible()) item->trigger();
            return true;
        }
        case QVRM_ENABLECOMMAND: SetCommandState(Msg.WParam, flag, false); return true;
        case QVRM_SHOWCOMMAND: SetCommandState(Msg.WParam, flag, true); return true;
        case QVRM_PROGRESSPOSITION:
        case QVRM_PROGRESSMAX:
        case QVRM_PROGRESSMIN:
        case QVRM_PROGRESSVISIBLE: {
            for (QProgressBar* bar : ComponentsOf<QProgressBar>()) {
                // Only the first bar with the matching tag is changed; the message is answered as
                // handled even when no bar matches.
                if (ObjectTag(bar) != tag) continue;
                const auto value = static_cast<int32_t>(Msg.LParam);
                if (Msg.Msg == QVRM_PROGRESSPOSITION)
                    SetBarPosition(*bar, value);
                else if (Msg.Msg == QVRM_PROGRESSMAX)
                    SetBarMax(*bar, value);
                else if (Msg.Msg == QVRM_PROGRESSMIN)
                    SetBarMin(*bar, value);
                else
                    bar->setVisible(flag);
                break;
            }
            return true;
        }
        case QVRM_STATUSPROGRESSVISIBLE:
        case QVRM_SETSTATUSTEXT:
        case QVRM_SHOWSTATUSLINE: {
            for (TqvrStatusLine* line : ComponentsOf<TqvrStatusLine>()) {
                if (ObjectTag(line) != tag) continue;
                if (Msg.Msg == QVRM_STATUSPROGRESSVISIBLE)
                    line->SetProgressVisible(flag);
                else if (Msg.Msg == QVRM_SETSTATUSTEXT)
                    line->SetCaption(flag ? Msg.Text : QString());
                else
                    line->setVisible(flag);
                break;
            }
            return true;
        }
        case QVRM_UPDATEACTIVEPAGE: UpdateActiveChildForm(); return true;
        case QVRM_UPDATECAPTION: UpdateFormCaption(); return true;
        case QVRM_UPDATEMENU: UpdateMenu(); return true;
        // Unknown numbers answer False.
        default: return false;
    }
}

// ---- TPgCtrlDialogext ----

TPgCtrlDialogext::TPgCtrlDialogext(QWidget* Parent)
    : QDialog(Parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      TPgCtrlFormext(this),
      btnReset(new QPushButton(QStringLiteral("&Reset"), this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    // Tabbed dialogs allow dragging tabs.
    TabDragAllow = true;
    setWindowTitle(QStringLiteral("PgCtrlDialogext"));
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter presses OK; Reset and Cancel never become the default, not even while they have focus.
    btnOK->setDefault(true);
    btnReset->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(btnReset);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    // The notebook sits flush with the dialog's left and top edges, with 8 pixels on the right and
    // bottom.
    layout->setContentsMargins(0, 0, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(DesignClientWidth, DesignClientHeight);

    // Reset gets no handler here.
    connect(btnOK, &QPushButton::clicked, this, &TPgCtrlDialogext::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TPgCtrlDialogext::reject);

    // F1 shows the help context found from the focused widget upwards.
    AddHelpAction(this, [](int32_t Context) { Ui().ShowHelpContext(Context); });
}

int32_t TPgCtrlDialogext::ShowModal()
{
    FModalDone = false;
    const ModalDialogResponder& responder = Responders().ModalDialog;
    // Without a modal responder the dialog runs its own event loop.
    if (!responder) return exec();
    const int32_t answer = responder(*this);
    // If the responder already closed the dialog through done, that result stands; otherwise its
    // answer goes through done, so FormClose still runs once.
    if (FModalDone) return result();
    done(answer);
    return answer;
}

void TPgCtrlDialogext::accept()
{
    // 1 means OK; ShowTabbedDialog counts only this result as success.
    done(1);
}

void TPgCtrlDialogext::reject()
{
    // 2 means Cancel.
    done(2);
}

void TPgCtrlDialogext::done(int Result)
{
    // The flag makes FormClose run once per ShowModal, even when done is called again;
    // QDialog::done runs every time.
    if (!FModalDone) {
        FModalDone = true;
        TCloseAction action = TCloseAction::caHide;
        FormClose(action);  // the show function frees the dialog whatever the action says
    }
    QDialog::done(Result);
}

bool TPgCtrlDialogext::event(QEvent* Event)
{
    // Program messages are handled before the dialog's own event handling.
    return DispatchKxMsg(Event) || QDialog::event(Event);
}

void TPgCtrlDialogext::closeEvent(QCloseEvent* Event)
{
    // Closing the window counts as Cancel.
    reject();
    Event->accept();
}

bool TPgCtrlDialogext::HandleKxMsg(KxMsgEvent& Msg)
{
    const bool flag = Msg.LParam != 0;
    switch (Msg.Msg) {
        case QVRM_ENABLECANCEL: btnCancel->setEnabled(flag); return true;
        case QVRM_ENABLEOK: btnOK->setEnabled(flag); return true;
        case QVRM_ENABLERESET: btnReset->setEnabled(flag); return true;
        // All other numbers go to the host's handling.
        default: return TPgCtrlFormext::HandleKxMsg(Msg);
    }
}

// ---- The tabbed-dialog pattern ----

int32_t FocusHelpContext(const QWidget* Top)
{
    // Walks from the focused widget up through its parents. A page gives its HelpContext field,
    // any other widget its HelpContext property, and the first nonzero value wins. Example: an
    // edit without context inside a page with HelpContext 40 gives 40. The walk stops after Top,
    // or at the top-level window when Top is not an ancestor.
    for (const QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
        int32_t context = 0;
        if (const auto* page = qobject_cast<const TPgCtrlBaseChildForm*>(w))
            context = page->HelpContext;
        else
            context = w->property("HelpContext").toInt();
        if (context != 0) return context;
        if (w == Top) break;
    }
    return 0;
}

QAction* AddHelpAction(QWidget* Host, std::function<void(int32_t)> Show)
{
    auto* help = new QAction(Host);
    help->setObjectName(QStringLiteral("actF1"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // A window shortcut, so F1 works wherever the focus is inside the host's window.
    help->setShortcutContext(Qt::WindowShortcut);
    Host->addAction(help);
    QObject::connect(help, &QAction::triggered, Host, [Host, Show = std::move(Show)] {
        // With no context found, nothing is shown.
        if (const int32_t context = FocusHelpContext(Host); context != 0) Show(context);
    });
    return help;
}

bool ShowTabbedDialog(std::unique_ptr<TPgCtrlDialogext> Dialog, bool HideReset,
                      const TTabbedDialogOrder& Order)
{
    QWidget* mainForm = MainFormWidget();
    // The dialog stays hidden while it is built.
    Dialog->hide();
    // The main window's font, or the stored main-form font when there is no main window.
    Dialog->setFont(mainForm != nullptr ? mainForm->font() : MainFormFont().ToQFont());
    if (HideReset) Dialog->btnReset->hide();

    // The steps run in the caller's order; a step may be absent or appear twice.
    for (TTabbedDialogStep step : Order) {
        switch (step) {
            case TTabbedDialogStep::TransferDataToTransferRec: Dialog->TransferDataToTransferRec(); break;
            case TTabbedDialogStep::CreateChildForms: Dialog->CreateChildForms(); break;
            case TTabbedDialogStep::ApplyFont: {
                // The button fonts are set after the font is pushed down the tree, so they are not
                // overwritten; the default-constructed QFont is the application font in bold, not
                // the dialog's font.
                SetParentFontTree(Dialog.get(), true);
                QFont bold;
                bold.setBold(true);
                Dialog->btnOK->setFont(bold);
                Dialog->btnCancel->setFont(bold);
                if (!HideReset) Dialog->btnReset->setFont(bold);
                break;
            }
            case TTabbedDialogStep::FillPages:
                Dialog->TransferDataToForms();
                Dialog->EnableTabs();
                // The active page enables its controls before the dialog does.
                if (TPgCtrlBaseChildForm* page = Dialog->GetActiveChildForm()) page->EnableControls();
                Dialog->EnableControls();
                break;
        }
    }

    // Data go back only when the dialog returns 1; the dialog is freed when the function returns,
    // whatever the answer.
    const bool ok = Dialog->ShowModal() == 1;
    if (ok) {
        Dialog->TransferDataFromForms();
        Dialog->TransferDataFromTransferRec();
    }
    return ok;
}

}  // namespace kx
