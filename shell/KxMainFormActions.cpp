// The main window's command table, its actions, menus and tool bar, and the images of actions and tabs.

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>

#include "shell/InterfaceUtils.h"
#include "shell/KxMainForm.h"
#include "shell/KxMainFormIcons.h"

namespace kx {

namespace {

using M = TMainMenu;

// Name, caption, shortcut, id, help context, menu, place in the menu, place on the tool bar, built.
const std::vector<TCommandDef> Commands = {
    {"actFileNew", "&New", "Ctrl+N", 2141, 30005, M::File, 0, 0, true},
    {"actFileOpen", "&Open...", "Ctrl+O", 2142, 30010, M::File, 1, 1, true},
    {"actFileImportTextData", "&Import text data...", "", 2139, 32185, M::File, 2, -1, true},
    {"actFileJoin", "&Join...", "", 2140, 30020, M::File, 3, -1, true},
    {"actFileSave", "&Save", "Ctrl+S", 2149, 30025, M::File, 5, 2, true},
    {"actFileSaveAs", "Save &as...", "", 2150, 30030, M::File, 6, 4, true},
    {"actFilePageHeader", "Page &header...", "", 2143, 30035, M::File, 8, -1, true},
    {"actFilePageSetup", "Pag&e setup...", "", 2144, 30040, M::File, 9, -1, true},
    {"actFilePrint", "&Print...", "Ctrl+P", 2145, 30045, M::File, 10, 7, true},
    {"actFilePrintPreview", "Print pre&view", "Ctrl+Alt+P", 2146, 30050, M::File, 11, 5, true},
    {"actFilePrintToClpbrd", "Print to &clipboard", "Ctrl+Alt+C", 2147, 30055, M::File, 12, -1, true},
    {"actFileCloseCurrentTab", "C&lose current tab", "Ctrl+L", 2131, 0, M::File, 14, 27, true},
    {"actFileCloseAllTabs", "Close all ta&bs", "Ctrl+Alt+L", 2130, 0, M::File, 15, -1, true},
    {"actFileExit", "E&xit", "Alt+F4", 2136, 30060, M::File, 16, -1, true},

    {"actEditCut", "Cu&t", "Ctrl+X", 2098, 30065, M::Edit, 0, 9, true},
    {"actEditCopy", "&Copy", "Ctrl+C", 2096, 30070, M::Edit, 1, 10, true},
    {"actEditPaste", "&Paste", "Ctrl+V", 2109, 30075, M::Edit, 2, 11, true},
    {"actEditDelete", "&Delete", "Del", 2102, 30080, M::Edit, 3, 13, true},
    {"actEditSelectAll", "Select &all", "Ctrl+A", 2118, 30085, M::Edit, 4, -1, true},
    {"actEditUnselectAll", "&Unselect all", "Ctrl+U", 2119, 30910, M::Edit, 5, -1, true},
    {"actEditRowAdd", "Row Add", "Ins", 2111, 30090, M::Edit, 7, 15, true},
    {"actEditRowDelete", "Row(s) Delete", "Ctrl+Del", 2113, 30095, M::Edit, 8, 16, true},
    {"actEditDataModify", "data &Modify...", "", 2099, 30100, M::Edit, 10, -1, true},
    {"actEditDataSort", "data &Sort...", "", 2100, 30125, M::Edit, 11, -1, true},
    {"actEditDataTitles", "data &Titles...", "", 2101, 30120, M::Edit, 12, -1, true},
    {"actEditColDelete", "column D&elete ", "", 2086, 30130, M::Edit, 14, 18, true},
    {"actEditColFill", "column &Fill...", "", 2087, 30135, M::Edit, 15, -1, true},
    {"actEditColInsert", "column &Insert", "", 2088, 30140, M::Edit, 16, 17, true},
    {"actEditColMove", "column M&ove...", "", 2089, 30145, M::Edit, 17, -1, true},
    {"actEditGenerateDataSet", "&Generate data set...", "", 2105, 30150, M::Edit, 19, -1, true},
    {"actEditGenerateDataMC", "Generate Mo&nte Carlo data sets...", "", 2106, 30155, M::Edit, 20, -1, true},
    {"actEditGenerateConfigsMF", "Generate m&ulti&-fit Configs...", "", 2104, 31445, M::Edit, 21, -1, true},
    {"actEditGenerateRpt", "Generate &report...", "Ctrl+R", 2107, 31515, M::Edit, 22, 23, true},
    {"actEditScriptedFtns", "Scripted Ftns...", "", 2117, 0, M::Edit, 23, -1, true},
    {"actEditProperties", "&Properties...", "", 2110, 30160, M::Edit, 25, -1, true},

    {"actAnalyzeSetup", "&Setup...", "Alt+S", 2055, 30165, M::Analyze, 0, 20, true},
    {"actAnalyzeAnalyze", "&Analyze", "Alt+N", 2053, 30170, M::Analyze, 2, 21, true},
    {"actAnalyzeOnePoint", "&One point...", "Alt+O", 2054, 30180, M::Analyze, 4, -1, true},

    {"actViewDataGraph", "&data graph", "", 2310, 30190, M::View, 0, -1, true},
    {"actViewFitGraph", "&fit graph", "", 2316, 30195, M::View, 1, -1, true},
    {"actViewResidualsGraph", "&residuals graph", "", 2329, 30200, M::View, 2, -1, true},
    {"actViewResidualsDistributionGraph", "r&esiduals distribution graph", "", 2328, 30205, M::View, 3, -1,
     true},
    {"actViewSensitivitiesGraph", "&sensitivities graph", "", 2332, 30210, M::View, 4, -1, true},
    {"actViewData", "D&ata", "", 2308, 30215, M::View, 6, -1, true},
    {"actViewFit", "Fit", "", 2315, 30220, M::View, 7, -1, true},
    {"actViewResiduals", "Residuals", "", 2326, 30225, M::View, 8, -1, true},
    {"actViewResidualsDistribution", "Residua&ls distribution", "", 2327, 30230, M::View, 9, -1, true},
    {"actViewSensitivities", "Sensit&ivities", "", 2331, 30235, M::View, 10, -1, true},
    {"actViewStandardStats", "Sta&ndard stats", "", 2334, 30240, M::View, 12, -1, true},
    {"actViewPearsonsR", "Pearsons R (Linear Corr. Coeff.)", "", 2323, 0, M::View, 13, -1, true},
    {"actViewKendallsTau", "&Kendalls tau", "", 2319, 30245, M::View, 14, -1, true},
    {"actViewSpearmansRankOrder", "S&pearmans rank-order", "", 2333, 30250, M::View, 15, -1, true},
    {"actViewSumSquaredDiffOfRank", "Su&m squared diff of rank", "", 2336, 30255, M::View, 16, -1, true},
    {"actRefresh", "&Refresh", "F5", 2220, 0, M::View, 18, -1, true},
    {"actInitialize", "Initiali&ze", "Ctrl+F5", 2177, 0, M::View, 19, -1, true},

    {"actOptionsFontDefault", "Kurvex &Default", "", 2196, 0, M::OptionsFont, 0, -1, true},
    {"actOptionsFontChange", "&Font...", "", 2194, 0, M::OptionsFont, 1, -1, true},
    {"actOptionsFontSystem", "&System", "", 2198, 0, M::OptionsFont, 2, -1, true},
    {"actOptionsPrefs", "&Preferences...", "", 2199, 0, M::Options, 1, -1, true},

    {"actInfo", "&Info", "", 2176, 0, M::Info, 0, -1, true},

    {"actHelpContents", "&Contents...", "", 2165, 31145, M::Help, 0, -1, true},
    {"actHelpFtnCurrent", "Current &Function...", "", 2168, 32110, M::Help, 1, 25, true},
    {"actHelpUDF", "User Defined Functions...", "", 2169, 0, M::Help, 2, -1, true},
    {"actHelpCheckForUpdates", "Check for &Updates", "", 2164, 32075, M::Help, 4, -1, true},
    {"actHelpKurvexWeb", "Kurvex on the &Web...", "", 2171, 31150, M::Help, 5, -1, true},
    {"actHelpKurvexWebForums", "Kurvex F&orums on the Web...", "", 2170, 32160, M::Help, 6, -1, true},
    {"actHelpEmailSupport", "&email Kurvex Support...", "", 2167, 31155, M::Help, 7, -1, true},
    {"actHelpAbout", "&About Kurvex...", "", 2161, 31160, M::Help, 9, -1, true},
};

// Id, tab caption, page help context, tab image.
const std::vector<TViewDef> Views = {
    {2308, "Data", 30215, 37},
    {2310, "Data Graph", 30190, 19},
    {2315, "Fit", 30220, 37},
    {2316, "Fit Graph", 30195, 19},
    {2319, "Kendall's \u03c4", 30245, 37},
    {2323, "Pearson's R", 0, 37},
    {2326, "Residuals", 30225, 37},
    {2327, "Residuals Dist.", 30230, 37},
    {2328, "Resid. Dist. Graph", 30205, 19},
    {2329, "Resid. Graph", 30200, 19},
    {2331, "Sensitivities", 30235, 37},
    {2332, "Sen. Graph", 30210, 19},
    {2333, "Spearman's R", 30250, 37},
    {2334, "Std. Stats.", 30240, 37},
    {2336, "Sum Sqrd Diff.", 30255, 37},
    {2176, "Info", 30270, 37},
};

// One menu's layout as a row of Length slots: separators take the slots listed in Separators, each
// command takes the slot of its MenuPos, and slots holding neither are skipped when the menu is
// filled, so File's slot 4 adds nothing.
struct TMenuDef {
    TMainMenu Menu;
    const char* Name;
    const char* Title;
    int32_t HelpContext;
    // Must exceed every separator index and every MenuPos of this menu, since both index the slot
    // vector directly.
    int32_t Length;  // items counting separators and submenus
    std::vector<int32_t> Separators;
};

// The top-level titles carry no mnemonic: Alt with a letter belongs to the commands (Alt+O is One point,
// Alt+S Setup, Alt+N Analyze). Info has no menu: the Info command itself sits in the menu bar.
const std::vector<TMenuDef> Menus = {
    {M::File, "mnuFile", "File", 30865, 17, {7, 13}},
    {M::Edit, "mnuEdit", "Edit", 30180, 26, {6, 9, 13, 18, 24}},
    {M::Analyze, "mnuAnalyze", "Analyze", 30875, 5, {1, 3}},
    {M::View, "mnuView", "View", 30880, 20, {5, 11, 17}},
    {M::Options, "mnuOptions", "Options", 0, 2, {}},
    {M::OptionsFont, "mnuOptionsFont", "&Change font", 0, 3, {}},
    {M::Help, "mnuHelp", "Help", 30030, 10, {3, 8}},
};

// Tool-bar separators after the groups (New, Open, Save), (Save As, Print Preview), (Print), (Cut, Copy,
// Paste), (Delete), (Row Add, Row Delete, Column Insert, Column Delete), (Analyze Setup, Analyze), (Generate
// Report), (Current Function Help), (Close Current Tab).
const std::vector<int32_t> ToolBarSeparators = {3, 6, 8, 12, 14, 19, 22, 24, 26};
// Slots 0 to 27, Close current tab taking the last. Every slot no command claims becomes a
// separator, so the gaps at 3, 6, 8, 12, 14, 19, 22, 24 and 26 give the tool bar its separators.
constexpr int32_t ToolBarLength = 28;

}  // namespace

// Both tables are namespace-scope objects, so the returned references stay valid for the whole
// run.
const std::vector<TCommandDef>& MainCommands()
{
    return Commands;
}
const std::vector<TViewDef>& ViewCommands()
{
    return Views;
}

// A linear search of the sixteen view rows, answering the first row with that id. Ids of other
// commands, such as New (2141), give nullptr; Info (2176) is a view row.
const TViewDef* FindViewCommand(int32_t Id)
{
    for (const TViewDef& view : Views)
        if (view.Id == Id) return &view;
    return nullptr;
}

bool IsGraphViewId(int32_t Id)
{
    const TViewDef* view = FindViewCommand(Id);
    // Graph pages are told apart by their tab image alone. Data Graph (2310) answers true, Data
    // (2308) false, and an id with no view row false.
    return view != nullptr && view->TabImage == ImgGraphPage;
}

// Makes one KxAction per command row and files it in FActions by id. CreateMenusAndToolBar reads
// FActions, so this must run first.
void TKxMainForm::CreateActions()
{
    for (const TCommandDef& def : Commands) {
        auto* action = new KxAction(QString::fromUtf8(def.Caption), this, def.Id, def.HelpContext);
        action->setObjectName(QString::fromLatin1(def.Name));
        // An empty shortcut string leaves the action without one. The window context lets the key
        // work wherever the focus sits inside the main window.
        if (def.Shortcut[0] != '\0') {
            action->setShortcut(QKeySequence(QString::fromLatin1(def.Shortcut), QKeySequence::PortableText));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        action->setIcon(CommandIcon(def.Id));
        ActionList1->addAction(action);
        FActions[def.Id] = action;
        // The id is copied so the lambda keeps its own value instead of referring to the loop's
        // row. Clicks and shortcuts thus reach ExecuteCommand, which applies the same run-flag and
        // busy rules as a direct call.
        const int32_t id = def.Id;
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    }
    // Disabled in the design.
    for (int32_t id : {2098, 2096, 2109, 2102, 2111, 2113, 2086, 2088, 2149, 2150, 2145, 2146, 2220, 2177})
        FActions[id]->setEnabled(false);
    // The Forums command keeps its slot 6 in the Help menu but is not shown there.
    FActions[2170]->setVisible(false);
}

// Builds each menu from its slot row, then the menu bar and the tool bar from the actions
// CreateActions made.
void TKxMainForm::CreateMenusAndToolBar()
{
    for (const TMenuDef& def : Menus) {
        auto* menu = new QMenu(QString::fromUtf8(def.Title), this);
        menu->setObjectName(QString::fromLatin1(def.Name));
        // The menu's help context rides on its menu action as a dynamic property; Options and its
        // font submenu carry 0.
        menu->menuAction()->setProperty("HelpContext", def.HelpContext);
        FMenus[def.Menu] = menu;
        // Slots start empty; separators go in first, then the commands. A command on a separator's
        // slot would replace it, because it is written later.
        std::vector<QAction*> items(static_cast<std::size_t>(def.Length), nullptr);
        for (int32_t at : def.Separators) {
            auto* separator = new QAction(menu);
            separator->setSeparator(true);
            items[static_cast<std::size_t>(at)] = separator;
        }
        for (const TCommandDef& command : Commands)
            if (command.Menu == def.Menu && command.MenuPos >= 0)
                items[static_cast<std::size_t>(command.MenuPos)] = FActions[command.Id];
        // Skipping empty slots means a slot number and the item's index in the menu differ once a
        // gap lies before it.
        for (QAction* item : items)
            if (item != nullptr) menu->addAction(item);
    }
    // The View menu's separator before Refresh is hidden and disabled.
    QAction* hidden = FMenus[M::View]->actions().at(17);
    // All 20 of View's slots are filled, so index 17 of actions() is the separator at slot 17, the
    // one before Refresh; a gap earlier in View's row would move this index onto a different item.
    hidden->setVisible(false);
    hidden->setEnabled(false);
    // The recent-files list places its entries after Join.
    dfsMRUFileList1->OnMRUItemClick = [this](const QString& FileName) { RecentFileClick(FileName); };
    // The recent-files list is handed the File menu and the Join action (2140) as the place to put
    // its entries; the click callback is set first so entries are wired as they appear.
    dfsMRUFileList1->SetFileMenu(FMenus[M::File], FActions[2140]);
    // Options: the font submenu first, then Preferences.
    FMenus[M::Options]->insertMenu(FActions[2199], FMenus[M::OptionsFont]);

    // The menu bar runs File, Edit, Analyze, View and Options, then the bare Info action, then
    // Help. The font submenu is not added here, since it already sits inside Options ahead of
    // Preferences.
    for (M top : {M::File, M::Edit, M::Analyze, M::View, M::Options}) MainMenu->addMenu(FMenus[top]);
    MainMenu->addAction(FActions[2176]);
    MainMenu->addMenu(FMenus[M::Help]);

    // The same slot scheme as the menus, but 28 slots wide and with gaps kept.
    std::vector<QAction*> buttons(static_cast<std::size_t>(ToolBarLength), nullptr);
    for (const TCommandDef& command : Commands)
        if (command.ToolBarPos >= 0)
            buttons[static_cast<std::size_t>(command.ToolBarPos)] = FActions[command.Id];
    // Gaps are not skipped here: each empty slot adds a separator, so nine gaps give nine
    // separators between the nineteen buttons.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] != nullptr)
            ToolBar1->addAction(buttons[i]);
        else
            ToolBar1->addSeparator();
    }
}

// A lookup with find keeps this const and inserts nothing: Info, which has no menu, and any other
// menu not built answer nullptr.
QMenu* TKxMainForm::Menu(TMainMenu Which) const
{
    auto it = FMenus.find(Which);
    return it != FMenus.end() ? it->second : nullptr;
}

}  // namespace kx
