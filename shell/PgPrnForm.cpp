/*
 * Builds a result page's shared frame and routes its commands. The constructor creates the preview
 * tool bar, the label and the popup inside a margin-free vertical layout, and points the inherited
 * form hooks at this class's virtual handlers. FormCreate names the settings section, leaves
 * preview mode, tags the popup items and reads the settings; FormDestroy saves them. Preview mode
 * is only which children are visible, switched by HidePreviewPageAndToolBar. The popup copies its
 * items' state from the host's action list each time it opens, and a click on a bound item reaches
 * the host as a tagged command message.
 */
#include "shell/PgPrnForm.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/IniFile.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMainFormIcons.h"
#include "shell/PgCtrlFormext.h"
#include "shell/SingleInstance.h"

namespace kx {

namespace {

// The popup's items: object name, caption, Tag, design shortcut, whether the design gives the item the
// click handler.
struct PopupItemDef {
    const char* Name;
    const char* Caption;
    int32_t Tag;
    const char* Shortcut;
    bool Click;
};
// FormCreate gives PopupItems[i] the Tag of PopupItemDefs[i], so this table's order must stay the
// order in which CreatePopupMenu adds the items.
constexpr PopupItemDef PopupItemDefs[] = {
    {"mnuFileCloseCurrentTab", "C&lose current tab", 2131, "Ctrl+L", true},
    {"mnuEditColDelete", "Column Delete", 2086, "", false},
    {"mnuEditColFill", "Column Fill", 2087, "", false},
    {"mnuEditColInsert", "Column Insert", 2088, "", false},
    {"mnuEditColMove", "Column Move", 2089, "", false},
    {"mnuEditCopy", "Copy", 2096, "", false},
    {"mnuEditDataModify", "Data Modify", 2099, "", false},
    {"mnuEditDataSort", "Data Sort", 2100, "", false},
    {"mnuEditDataTitles", "Data Titles", 2101, "", false},
    {"mnuFilePageHeader", "Page Header", 2143, "", false},
    {"mnuFilePageSetup", "Page Setup", 2144, "", false},
    {"mnuEditPaste", "Paste", 2109, "", false},
    {"mnuFilePrint", "Print", 2145, "", false},
    {"mnuFilePrintPreview", "Print Preview", 2146, "", false},
    {"mnuFilePrinttoclpbrd", "Print to Clipboard", 2147, "", false},
    {"mnuEditProperties", "Properties...", 2110, "", true},
    {"mnuEditRowAdd", "Row add", 2111, "Ctrl+Ins", false},
    {"mnuEditRowDelete", "Row delete", 2113, "Ctrl+Del", false},
    {"mnuFileSave", "Save", 2149, "Ctrl+S", false},
    {"mnuFileSaveAs", "Save as ...", 2150, "", false},
    {"mnuEditSelectAll", "Select All", 2118, "", false},
    {"mnuEditUnselectAll", "Unselect All", 2119, "", false},
};

// Dynamic property of a popup item: its click sends 2187 to the host.
inline constexpr char ClickBoundProperty[] = "KxClickBound";

// Stored on the tool bar as its "HelpContext" property.
constexpr int32_t PrnFrmToolBarHelpContext = 10030;

}  // namespace

TPgPrnForm::TPgPrnForm(TFormSheet* Sheet, void* TransferRec)
    : TPgCtrlChildForm(Sheet, TransferRec),
      PrnFrmToolBar1(new QToolBar(this)),
      TlBarLbl1(new QLabel(QStringLiteral("Page: xx of yy"), PrnFrmToolBar1)),
      PopupMenu1(new QMenu(this)),
      FLayout(new QVBoxLayout(this))
{
    setWindowTitle(QStringLiteral("PgPrnForm"));
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    // Runs in the body because CreateToolBar adds to FLayout, which the initializer list creates
    // last.
    CreateToolBar();
    CreatePopupMenu();
    // The inherited hooks call these virtuals, so a descendant's overrides run wherever the base
    // fires a hook.
    OnFormPrint = [this] { FormFormPrint(); };
    OnFormPrintPreview = [this] { FormFormPrintPreview(); };
    OnFormSettingsRead = [this] { FormFormSettingsRead(); };
    OnFormSettingsSave = [this] { FormFormSettingsSave(); };
    OnUpdateMenu = [this] { FormUpdateMenu(); };
}

void TPgPrnForm::CreateToolBar()
{
    PrnFrmToolBar1->setObjectName(QStringLiteral("PrnFrmToolBar1"));
    PrnFrmToolBar1->setIconSize(QSize(24, 24));
    PrnFrmToolBar1->setProperty("HelpContext", PrnFrmToolBarHelpContext);
    // At the top also while it is alone in preview mode.
    FLayout->addWidget(PrnFrmToolBar1, 0, Qt::AlignTop);

    TlBarLbl1->setObjectName(QStringLiteral("TlBarLbl1"));
    TlBarLbl1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold(QStringLiteral("Tahoma"));
    bold.setPixelSize(12);
    bold.setBold(true);
    TlBarLbl1->setFont(bold);
    PrnFrmToolBar1->addWidget(TlBarLbl1);
    PrnFrmToolBar1->addSeparator();

    // Adds an action with the image and hint, connects its handler, then names and sizes the tool
    // button that the tool bar created for that action and returns it.
    auto button = [this](const char* Name, const char* Hint, int32_t Image, auto Handler) {
        auto* action = PrnFrmToolBar1->addAction(ImageByIndex(Image), QString::fromLatin1(Hint));
        action->setToolTip(QString::fromLatin1(Hint));
        connect(action, &QAction::triggered, this, Handler);
        auto* b = qobject_cast<QToolButton*>(PrnFrmToolBar1->widgetForAction(action));
        b->setObjectName(QString::fromLatin1(Name));
        // 32 x 32 around an image of 24 x 24.
        b->setMinimumSize(32, 32);
        return b;
    };
    // First, last and zoom only ask the main window to refresh its menus; previous, next and print
    // are wired to nothing.
    auto post2294 = [this] { SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0); };
    auto nothing = [] {};
    btnTlFirstPage = button("btnTlFirstPage", "First page", 38, post2294);
    btnTlPrevPage = button("btnTlPrevPage", "Previous page", 41, nothing);
    btnTlNextPage = button("btnTlNextPage", "Next page", 40, nothing);
    btnTlLastPage = button("btnTlLastPage", "Last page", 39, post2294);
    PrnFrmToolBar1->addSeparator();
    btnTlZoomIn = button("btnTlZoomIn", "Zoom in", 43, post2294);
    btnTlZoomOut = button("btnTlZoomOut", "Zoom out", 44, post2294);
    PrnFrmToolBar1->addSeparator();
    btnTlPrint = button("btnTlPrint", "Print", 26, nothing);
    PrnFrmToolBar1->addSeparator();
    btnTlClose = button("btnTlClose", "Close preview", 16, [this] {
        HidePreviewPageAndToolBar(true);
        SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
    });
}

void TPgPrnForm::CreatePopupMenu()
{
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The trigger handler reads ClickBoundProperty when the click happens, not when the item is
    // built, so PopupMenu1Popup can later bind items whose design left them unbound.
    for (const PopupItemDef& def : PopupItemDefs) {
        auto* item = new QAction(QString::fromLatin1(def.Caption), PopupMenu1);
        item->setObjectName(QString::fromLatin1(def.Name));
        // An empty Shortcut means the item gets no key sequence.
        if (def.Shortcut[0] != '\0') item->setShortcut(QKeySequence(QString::fromLatin1(def.Shortcut)));
        // Only while the popup itself has the focus: the main window's actions own the shortcuts.
        item->setShortcutContext(Qt::WidgetShortcut);
        item->setProperty(ClickBoundProperty, def.Click);
        connect(item, &QAction::triggered, this, [this, item] {
            if (item->property(ClickBoundProperty).toBool()) PopUpMenuItemClick(item);
        });
        PopupMenu1->addAction(item);
        PopupItems.push_back(item);
    }
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
}

void TPgPrnForm::FormCreate()
{
    TPgCtrlChildForm::FormCreate();
    // For example, instance 2 with the tab caption "Data" gives "2-Data"; it must be set before
    // FormSettingsRead, because reading and saving both use this section.
    SettingsSection = QString::number(InstanceNumber) + QLatin1Char('-') + GetOwnerCaption(this);
    HourglassCursor hourglass;
    HidePreviewPageAndToolBar(true);
    // Indexes PopupItemDefs by the item's position, relying on CreatePopupMenu having filled
    // PopupItems in table order.
    for (size_t i = 0; i < PopupItems.size(); ++i) SetObjectTag(PopupItems[i], PopupItemDefs[i].Tag);
    FormSettingsRead();
}

void TPgPrnForm::FormDestroy()
{
    FormSettingsSave();
}

void TPgPrnForm::FormClose(TCloseAction& CloseAction)
{
    HidePreviewPageAndToolBar(true);
    CloseAction = TCloseAction::caFree;
    // The three progress bars are reset from the third down to the first.
    for (int32_t bar : {3, 2, 1}) SendMsgToMainForm(QVRM_STATUSPROGRESS, bar, 0);
    SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
    // Lets the posted messages be handled before the page, marked caFree, goes away.
    shell::AppProcessMessages();
}

void TPgPrnForm::SetColor(TColor Value)
{
    FColor = Value;
    // Base and Window both get the colour, so the page's background and its editable areas show
    // the same colour.
    QPalette p = palette();
    p.setColor(QPalette::Base, TColorToQColor(Value));
    p.setColor(QPalette::Window, TColorToQColor(Value));
    setPalette(p);
}

void TPgPrnForm::FormFormSettingsRead()
{
    // Without an ini file every setting keeps its current value.
    if (!EnsureIniFile(IniFile, IniFileName)) return;
    const std::string section = SettingsSection.toStdString();
    // Each read passes the current value as its default, so a missing key leaves the field
    // unchanged.
    SetColor(IniFile->ReadInteger(section, "Color", FColor));
    FormDataFileName =
        QString::fromStdString(IniFile->ReadString(section, "FormDataFileName", FormDataFileName.toStdString()));
    FormDataFileNameExt = QString::fromStdString(
        IniFile->ReadString(section, "FormDataFileNameExt", FormDataFileNameExt.toStdString()));
}

void TPgPrnForm::FormFormSettingsSave()
{
    if (!EnsureIniFile(IniFile, IniFileName)) return;
    const std::string section = SettingsSection.toStdString();
    // Erasing the section first drops keys that are no longer written; descendants then add theirs
    // into the same fresh section.
    IniEraseSection(IniFile, IniFileName, section);
    IniFile->WriteInteger(section, "Color", FColor);
    IniFile->WriteString(section, "FormDataFileName", FormDataFileName.toStdString());
    IniFile->WriteString(section, "FormDataFileNameExt", FormDataFileNameExt.toStdString());
}

void TPgPrnForm::FormFormPrint()
{
    // The base SetPrintOptions answers False, so unless a descendant overrides it nothing after
    // this line runs.
    if (PreviewMode() || !SetPrintOptions()) return;
    {
        HourglassCursor hourglass;
        shell::AppProcessMessages();
    }
    SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
}

void TPgPrnForm::FormFormPrintPreview()
{
    {
        HourglassCursor hourglass;
        shell::AppProcessMessages();
        HidePreviewPageAndToolBar(false);
    }
    SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
}

void TPgPrnForm::HidePreviewPageAndToolBar(bool AHide)
{
    // Children are visited last to first; the layout is not a widget and is skipped by the cast,
    // and the popup menu is a window and is skipped by isWindow.
    const QObjectList& children = this->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (child == nullptr || child->isWindow()) continue;
        if (qobject_cast<QToolBar*>(child) != nullptr)
            child->setVisible(!AHide);
        else
            child->setVisible(AHide);
    }
}

bool TPgPrnForm::PreviewMode() const
{
    // isHidden tests the tool bar's own hidden flag, so the answer stays right while the page
    // itself is not visible, when isVisible would be False.
    return !PrnFrmToolBar1->isHidden();
}

void TPgPrnForm::FormUpdateMenu()
{
    // Preview mode enables copy and disables the listed commands; the column and data commands
    // after the block are disabled in both modes.
    if (PreviewMode()) {
        EnableMainCommand(QVRM_EDITCOPY, true);
        for (int32_t id : {2098, 2102, 2105, 2106, 2110, 2118, 2119, 2141, 2142, 2149, 2150})
            EnableMainCommand(id, false);
    }
    for (int32_t id : {2086, 2087, 2088, 2089, 2099, 2100}) EnableMainCommand(id, false);
    EnableMainCommand(QVRM_EDITPROPERTIES, true);
    EnableMainCommand(QVRM_FILEPRINTTOCLPBRD, true);
    shell::AppProcessMessages();
}

void TPgPrnForm::PopupMenu1Popup()
{
    TPgCtrlFormext* host = HostForm();
    // Without a host or its action list the items keep their design state and design click
    // binding.
    QActionGroup* list = host != nullptr ? FindActionList(host->HostWidget()) : nullptr;
    if (list == nullptr) return;
    for (QAction* item : PopupItems) {
        // Items whose Tag has no action in the host's list are left as they are.
        QAction* action = FindActionByTag(list, ObjectTag(item));
        if (action == nullptr) continue;
        item->setText(action->text());
        item->setShortcut(action->shortcut());
        item->setToolTip(action->toolTip());
        item->setStatusTip(action->statusTip());
        item->setIcon(action->icon());
        item->setEnabled(action->isEnabled());
        // A disabled host action hides its copy instead of just greying it.
        item->setVisible(action->isEnabled());
        // Every item matched to a host action becomes click-bound, whatever its design said.
        item->setProperty(ClickBoundProperty, true);
    }
}

void TPgPrnForm::PopUpMenuItemClick(QAction* Item)
{
    SendMsgToHostForm(QVRM_CLICKCOMMAND, ObjectTag(Item), 0);
}

void TPgPrnForm::ShowPopupMenu(const QPoint& GlobalPos)
{
    PopupMenu1->popup(GlobalPos);
}

bool TPgPrnForm::HandleKxMsg(KxMsgEvent& Msg)
{
    switch (Msg.Msg) {
        // Copy is consumed here and does nothing on this page.
        case QVRM_EDITCOPY: return true;
        case QVRM_FILEPAGEHEADER: SetPageHdr(); return true;
        case QVRM_FILEPAGESETUP: SetPageOptions(); return true;
        case QVRM_FILEPRINTPREVIEW:
            // Enters preview mode, then still lets the base handle the message.
            HidePreviewPageAndToolBar(false);
            return TPgCtrlChildForm::HandleKxMsg(Msg);
        case QVRM_UPDATEPRINT: FormPrint(); return true;
        default: return TPgCtrlChildForm::HandleKxMsg(Msg);
    }
}

void TPgPrnForm::changeEvent(QEvent* Event)
{
    TPgCtrlChildForm::changeEvent(Event);
    // The next UpdateForm redraws with the new font.
    if (Event->type() == QEvent::FontChange) DisplayPending = true;
}

void TPgPrnForm::contextMenuEvent(QContextMenuEvent* Event)
{
    ShowPopupMenu(Event->globalPos());
    Event->accept();
}

void TPgPrnForm::mousePressEvent(QMouseEvent* Event)
{
    // The popup opens on the left button too, on the page's own background.
    if (Event->button() == Qt::LeftButton) {
        // Reaches the page only when no child took the press; the other buttons go to the base
        // handler.
        ShowPopupMenu(Event->globalPosition().toPoint());
        Event->accept();
        return;
    }
    TPgCtrlChildForm::mousePressEvent(Event);
}

}  // namespace kx
