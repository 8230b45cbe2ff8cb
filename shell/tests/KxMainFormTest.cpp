// The main window's commands: the action table, menus and tool bar, the view commands, the routing of page
// commands and the window messages it answers.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include "shell/InterfaceUtils.h"
#include "shell/KxMainFormIcons.h"
#include "shell/QvrStatusLine.h"
#include "shell/tests/MainFormTestSupport.h"

namespace kx::testing {
namespace {

// One row of the expected command table: the tests compare each field with the KxAction of the
// same object name, so a row must change whenever the window's command design changes.
struct ExpectedAction {
    // Object name of the action; the tests look the action up by this name and use it in failure
    // traces.
    const char* Name;
    // Menu caption including the ampersand that marks the mnemonic letter, compared with
    // QAction::text() unchanged.
    const char* Caption;
    // Shortcut in QKeySequence::PortableText form, for example "Ctrl+Alt+P"; an empty string means
    // the action has no shortcut and is skipped by the shortcut test.
    const char* Shortcut;
    // Command number; it must match both the action's Tag() and ObjectTag(), and looking the
    // action up by this number must return the same action.
    int Id;
    // Expected HelpContext of the action; 0 where the command carries none.
    int Help;
};

// The commands as the window's design gives them.
const ExpectedAction ExpectedActions[] = {
    {"actFileNew", "&New", "Ctrl+N", 2141, 30005},
    {"actFileOpen", "&Open...", "Ctrl+O", 2142, 30010},
    {"actFileImportTextData", "&Import text data...", "", 2139, 32185},
    {"actFileJoin", "&Join...", "", 2140, 30020},
    {"actFileSave", "&Save", "Ctrl+S", 2149, 30025},
    {"actFileSaveAs", "Save &as...", "", 2150, 30030},
    {"actFilePageHeader", "Page &header...", "", 2143, 30035},
    {"actFilePageSetup", "Pag&e setup...", "", 2144, 30040},
    {"actFilePrint", "&Print...", "Ctrl+P", 2145, 30045},
    {"actFilePrintPreview", "Print pre&view", "Ctrl+Alt+P", 2146, 30050},
    {"actFilePrintToClpbrd", "Print to &clipboard", "Ctrl+Alt+C", 2147, 30055},
    {"actFileCloseCurrentTab", "C&lose current tab", "Ctrl+L", 2131, 0},
    {"actFileCloseAllTabs", "Close all ta&bs", "Ctrl+Alt+L", 2130, 0},
    {"actFileExit", "E&xit", "Alt+F4", 2136, 30060},
    {"actEditCut", "Cu&t", "Ctrl+X", 2098, 30065},
    {"actEditCopy", "&Copy", "Ctrl+C", 2096, 30070},
    {"actEditPaste", "&Paste", "Ctrl+V", 2109, 30075},
    {"actEditDelete", "&Delete", "Del", 2102, 30080},
    {"actEditSelectAll", "Select &all", "Ctrl+A", 2118, 30085},
    {"actEditUnselectAll", "&Unselect all", "Ctrl+U", 2119, 30910},
    {"actEditRowAdd", "Row Add", "Ins", 2111, 30090},
    {"actEditRowDelete", "Row(s) Delete", "Ctrl+Del", 2113, 30095},
    {"actEditDataModify", "data &Modify...", "", 2099, 30100},
    {"actEditDataSort", "data &Sort...", "", 2100, 30125},
    {"actEditDataTitles", "data &Titles...", "", 2101, 30120},
    {"actEditColDelete", "column D&elete ", "", 2086, 30130},
    {"actEditColFill", "column &Fill...", "", 2087, 30135},
    {"actEditColInsert", "column &Insert", "", 2088, 30140},
    {"actEditColMove", "column M&ove...", "", 2089, 30145},
    {"actEditGenerateDataSet", "&Generate data set...", "", 2105, 30150},
    {"actEditGenerateDataMC", "Generate Mo&nte Carlo data sets...", "", 2106, 30155},
    {"actEditGenerateConfigsMF", "Generate m&ulti&-fit Configs...", "", 2104, 31445},
    {"actEditGenerateRpt", "Generate &report...", "Ctrl+R", 2107, 31515},
    {"actEditScriptedFtns", "Scripted Ftns...", "", 2117, 0},
    {"actEditProperties", "&Properties...", "", 2110, 30160},
    {"actAnalyzeSetup", "&Setup...", "Alt+S", 2055, 30165},
    {"actAnalyzeAnalyze", "&Analyze", "Alt+N", 2053, 30170},
    {"actAnalyzeOnePoint", "&One point...", "Alt+O", 2054, 30180},
    {"actRefresh", "&Refresh", "F5", 2220, 0},
    {"actInitialize", "Initiali&ze", "Ctrl+F5", 2177, 0},
    {"actOptionsFontChange", "&Font...", "", 2194, 0},
    {"actOptionsFontDefault", "Kurvex &Default", "", 2196, 0},
    {"actOptionsFontSystem", "&System", "", 2198, 0},
    {"actOptionsPrefs", "&Preferences...", "", 2199, 0},
    {"actInfo", "&Info", "", 2176, 0},
    {"actHelpContents", "&Contents...", "", 2165, 31145},
    {"actHelpFtnCurrent", "Current &Function...", "", 2168, 32110},
    {"actHelpUDF", "User Defined Functions...", "", 2169, 0},
    {"actHelpCheckForUpdates", "Check for &Updates", "", 2164, 32075},
    {"actHelpKurvexWeb", "Kurvex on the &Web...", "", 2171, 31150},
    {"actHelpKurvexWebForums", "Kurvex F&orums on the Web...", "", 2170, 32160},
    {"actHelpEmailSupport", "&email Kurvex Support...", "", 2167, 31155},
    {"actHelpAbout", "&About Kurvex...", "", 2161, 31160},
    // The view commands carry their page's help context.
    {"actViewData", "D&ata", "", 2308, 30215},
    {"actViewDataGraph", "&data graph", "", 2310, 30190},
    {"actViewFit", "Fit", "", 2315, 30220},
    {"actViewFitGraph", "&fit graph", "", 2316, 30195},
    {"actViewKendallsTau", "&Kendalls tau", "", 2319, 30245},
    {"actViewPearsonsR", "Pearsons R (Linear Corr. Coeff.)", "", 2323, 0},
    {"actViewResiduals", "Residuals", "", 2326, 30225},
    {"actViewResidualsDistribution", "Residua&ls distribution", "", 2327, 30230},
    {"actViewResidualsDistributionGraph", "r&esiduals distribution graph", "", 2328, 30205},
    {"actViewResidualsGraph", "&residuals graph", "", 2329, 30200},
    {"actViewSensitivities", "Sensit&ivities", "", 2331, 30235},
    {"actViewSensitivitiesGraph", "&sensitivities graph", "", 2332, 30210},
    {"actViewSpearmansRankOrder", "S&pearmans rank-order", "", 2333, 30250},
    {"actViewStandardStats", "Sta&ndard stats", "", 2334, 30240},
    {"actViewSumSquaredDiffOfRank", "Su&m squared diff of rank", "", 2336, 30255},
};

// A menu's or tool bar's items: action names, "-" a separator, ">name" a submenu.
using Items = std::vector<std::string>;

// Turns a widget's action list into comparable strings, so a failed EXPECT_EQ prints the whole
// layout of a menu or tool bar rather than a pointer list.
Items ItemsOf(const QList<QAction*>& Actions)
{
    Items items;
    // The order of the list is kept, so the comparison checks positions as well as membership.
    for (QAction* action : Actions) {
        // Separators are tested first; a submenu entry is written as ">" plus the submenu's
        // objectName, and any other action by its own objectName.
        if (action->isSeparator())
            items.push_back("-");
        else if (action->menu() != nullptr)
            items.push_back(">" + action->menu()->objectName().toStdString());
        else
            items.push_back(action->objectName().toStdString());
    }
    // An empty action list gives an empty vector, which only matches an empty expected list.
    return items;
}

using MainFormCommands = MainFormFixture;

// Checks every action against ExpectedActions in both directions: the count equality catches extra
// actions, and the per-row lookup catches missing or changed ones.
TEST_F(MainFormCommands, EveryActionHasItsCaptionShortcutIdAndHelpContext)
{
    TKxMainForm& form = Make();
    // The action list must hold exactly as many actions as the table has rows (69), so an action
    // added to the window without a table row fails here.
    EXPECT_EQ(form.ActionList1->actions().size(), static_cast<qsizetype>(std::size(ExpectedActions)));
    for (const ExpectedAction& expected : ExpectedActions) {
        SCOPED_TRACE(expected.Name);
        // ASSERT_NE stops this row before any of the following lines dereference a null action;
        // SCOPED_TRACE names the failing row in the output.
        KxAction* action = form.Action(expected.Name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), expected.Caption);
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText).toStdString(), expected.Shortcut);
        EXPECT_EQ(action->Tag(), expected.Id);
        // Tag() and ObjectTag() must give the same number, so code that reads either one finds the
        // same command id.
        EXPECT_EQ(ObjectTag(action), expected.Id);
        EXPECT_EQ(action->HelpContext(), expected.Help);
        // Looking the action up by its number must return the same pointer, which also fails if
        // two rows share an id.
        EXPECT_EQ(form.Action(expected.Id), action);
    }
}

// Pins the menu bar's top-level titles and help contexts, the exact item order of each menu, and
// the tool bar's layout and look.
TEST_F(MainFormCommands, MenusAndToolBarHoldTheCommandsInTheirPlaces)
{
    TKxMainForm& form = Make();
    std::vector<std::string> titles;
    std::vector<int> helps;
    for (QAction* top : form.MainMenu->actions()) {
        titles.push_back(top->text().toStdString());
        // Top-level help contexts are read from a dynamic property; toInt() gives 0 where the
        // property is absent, which matches the zeros expected for Options and Info.
        helps.push_back(top->property("HelpContext").toInt());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Analyze", "View", "Options", "&Info", "Help"}));
    EXPECT_EQ(helps, (std::vector<int>{30865, 30180, 30875, 30880, 0, 0, 30030}));
    // Info is the command itself, not a menu holding it.
    EXPECT_EQ(form.MainMenu->actions()[5], form.Action(2176));
    EXPECT_EQ(form.Menu(TMainMenu::Info), nullptr);

    // The reopen list is a submenu, written as ">mnuFileReopen", between Join and Save.
    EXPECT_EQ(ItemsOf(form.Menu(TMainMenu::File)->actions()),
              (Items{"actFileNew", "actFileOpen", "actFileImportTextData", "actFileJoin", ">mnuFileReopen",
                     "actFileSave", "actFileSaveAs", "-", "actFilePageHeader", "actFilePageSetup",
                     "actFilePrint", "actFilePrintPreview", "actFilePrintToClpbrd", "-",
                     "actFileCloseCurrentTab", "actFileCloseAllTabs", "actFileExit"}));
    EXPECT_EQ(ItemsOf(form.Menu(TMainMenu::Edit)->actions()), (Items{"actEditCut",
                                                                     "actEditCopy",
                                                                     "actEditPaste",
                                                                     "actEditDelete",
                                                                     "actEditSelectAll",
                                                                     "actEditUnselectAll",
                                                                     "-",
                                                                     "actEditRowAdd",
                                                                     "actEditRowDelete",
                                                                     "-",
                                                                     "actEditDataModify",
                                                                     "actEditDataSort",
                                                                     "actEditDataTitles",
                                                                     "-",
                                                                     "actEditColDelete",
                                                                     "actEditColFill",
                                                                     "actEditColInsert",
                                                                     "actEditColMove",
                                                                     "-",
                                                                     "actEditGenerateDataSet",
                                                                     "actEditGenerateDataMC",
                                                                     "actEditGenerateConfigsMF",
                                                                     "actEditGenerateRpt",
                                                                     "actEditScriptedFtns",
                                                                     "-",
                                                                     "actEditProperties"}));
    EXPECT_EQ(ItemsOf(form.Menu(TMainMenu::Analyze)->actions()),
              (Items{"actAnalyzeSetup", "-", "actAnalyzeAnalyze", "-", "actAnalyzeOnePoint"}));
    // The view list is kept so that single entries can be checked after the layout comparison.
    const QList<QAction*> view = form.Menu(TMainMenu::View)->actions();
    EXPECT_EQ(ItemsOf(view), (Items{"actViewDataGraph",
                                    "actViewFitGraph",
                                    "actViewResidualsGraph",
                                    "actViewResidualsDistributionGraph",
                                    "actViewSensitivitiesGraph",
                                    "-",
                                    "actViewData",
                                    "actViewFit",
                                    "actViewResiduals",
                                    "actViewResidualsDistribution",
                                    "actViewSensitivities",
                                    "-",
                                    "actViewStandardStats",
                                    "actViewPearsonsR",
                                    "actViewKendallsTau",
                                    "actViewSpearmansRankOrder",
                                    "actViewSumSquaredDiffOfRank",
                                    "-",
                                    "actRefresh",
                                    "actInitialize"}));
    // Index 17 is the third separator, the one just before actRefresh: counting from 0, the five
    // graph commands and a separator give 0–5, the five tables and a separator give 6–11, the five
    // statistics give 12–16. The test expects it to be invisible and disabled.
    EXPECT_FALSE(view[17]->isVisible());
    EXPECT_FALSE(view[17]->isEnabled());
    // Options holds the font submenu first and Preferences second; the submenu's title and items
    // are checked separately below.
    EXPECT_EQ(ItemsOf(form.Menu(TMainMenu::Options)->actions()),
              (Items{">mnuOptionsFont", "actOptionsPrefs"}));
    EXPECT_EQ(form.Menu(TMainMenu::OptionsFont)->title().toStdString(), "&Change font");
    EXPECT_EQ(ItemsOf(form.Menu(TMainMenu::OptionsFont)->actions()),
              (Items{"actOptionsFontDefault", "actOptionsFontChange", "actOptionsFontSystem"}));
    EXPECT_EQ(
        ItemsOf(form.Menu(TMainMenu::Help)->actions()),
        (Items{"actHelpContents", "actHelpFtnCurrent", "actHelpUDF", "-", "actHelpCheckForUpdates",
               "actHelpKurvexWeb", "actHelpKurvexWebForums", "actHelpEmailSupport", "-", "actHelpAbout"}));

    // The tool bar holds a subset of the commands grouped by separators and ends with Close
    // current tab.
    EXPECT_EQ(ItemsOf(form.ToolBar1->actions()), (Items{"actFileNew",
                                                        "actFileOpen",
                                                        "actFileSave",
                                                        "-",
                                                        "actFileSaveAs",
                                                        "actFilePrintPreview",
                                                        "-",
                                                        "actFilePrint",
                                                        "-",
                                                        "actEditCut",
                                                        "actEditCopy",
                                                        "actEditPaste",
                                                        "-",
                                                        "actEditDelete",
                                                        "-",
                                                        "actEditRowAdd",
                                                        "actEditRowDelete",
                                                        "actEditColInsert",
                                                        "actEditColDelete",
                                                        "-",
                                                        "actAnalyzeSetup",
                                                        "actAnalyzeAnalyze",
                                                        "-",
                                                        "actEditGenerateRpt",
                                                        "-",
                                                        "actHelpFtnCurrent",
                                                        "-",
                                                        "actFileCloseCurrentTab"}));
    // The tool bar must not be movable, and its icons must be 26 by 26.
    EXPECT_FALSE(form.ToolBar1->isMovable());
    EXPECT_EQ(form.ToolBar1->iconSize(), QSize(26, 26));
}

// After UpdateMenu, New (2141), Import text data (2139), Setup (2055) and Preferences (2199) are
// disabled, and ExecuteCommand returns false for each of them.
TEST_F(MainFormCommands, CommandsNotBuiltStayDisabledAndPrintingStaysHidden)
{
    TKxMainForm& form = Make();
    form.UpdateMenu();
    for (int id : {2141, 2139, 2055, 2199}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(form.Action(id)->isEnabled());
        EXPECT_FALSE(form.ExecuteCommand(id));
    }
    // Page header, Page setup, Print and Print preview (2143 to 2146) must be hidden.
    for (int id : {2143, 2144, 2145, 2146}) EXPECT_FALSE(form.Action(id)->isVisible()) << id;
    // Exit and View Data stay enabled without any page open.
    EXPECT_TRUE(form.Action(2136)->isEnabled());
    EXPECT_TRUE(form.Action(2308)->isEnabled());
    // Close current tab (2131) follows the page count: it is disabled on an empty notebook and
    // enabled once View Data (2308) has opened a page.
    EXPECT_FALSE(form.Action(2131)->isEnabled());  // no pages
    form.ExecuteCommand(2308);
    EXPECT_TRUE(form.Action(2131)->isEnabled());
}

// Every command's shortcut, pressed on the main window, reaches its own command: no menu title's mnemonic
// and no other command takes it, and Qt reports no ambiguous shortcut.
TEST_F(MainFormCommands, EveryShortcutKeyReachesItsCommand)
{
    // Static, because the message handler below is a capture-free lambda that must convert to a
    // plain QtMessageHandler function pointer; it is cleared because a static list keeps its
    // content across repeated runs of the test.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& Message) { warnings.push_back(Message); });
    TKxMainForm& form = Make();
    form.show();
    form.activateWindow();
    // Window shortcuts only fire in the active window, so the key presses below would be lost if
    // the form were not active yet.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    int pressed = 0;
    // Iterates MainCommands() rather than ExpectedActions, so the check follows the command
    // definitions the window is built from.
    for (const TCommandDef& def : MainCommands()) {
        // Commands with an empty shortcut string have nothing to press and are left out of the
        // count.
        if (def.Shortcut[0] == '\0') continue;
        SCOPED_TRACE(def.Name);
        KxAction* action = form.Action(def.Id);
        // Only the key's way to the command is looked at: the command's work is cut off, and the commands
        // that are not available yet (One point, Analyze, the hidden printing commands) are made available.
        action->disconnect(&form);
        // Hidden or disabled actions do not fire their shortcuts, so each action is shown and
        // enabled before its key is sent.
        action->setVisible(true);
        action->setEnabled(true);
        // The spy counts triggered() emissions; exactly one means the key reached this action and
        // no other action or menu mnemonic took it first.
        QSignalSpy triggered(action, &QAction::triggered);
        // Sends the action's own key sequence to the main window, so the key travels the normal
        // shortcut route.
        QTest::keySequence(&form, action->shortcut());
        EXPECT_EQ(triggered.count(), 1) << action->shortcut().toString().toStdString();
        ++pressed;
    }
    qInstallMessageHandler(previous);
    // 23 is the number of rows in ExpectedActions with a non-empty shortcut (9 File, 8 Edit,
    // Generate report, 3 Analyze, Refresh, Initialize), so a shortcut added or dropped in
    // MainCommands changes this count.
    EXPECT_EQ(pressed, 23);
    // The substring "mbiguous" matches the word with either a capital or a lower-case first
    // letter.
    for (const QString& warning : warnings) EXPECT_FALSE(warning.contains("mbiguous")) << warning.toStdString();
}

// Opens each view page in ViewCommands order and checks the new tab, then calls every view again
// to check that no second tab appears, then checks that closing clears the page class's reference.
TEST_F(MainFormCommands, EveryViewCommandOpensItsPageOnceAndASecondCallActivatesIt)
{
    // Copies the factories from SavedFactories back into ViewPageClasses before the form is made,
    // so the view commands build pages from those factories.
    for (auto& [id, factory] : SavedFactories) ViewPageClasses()[id].Factory = factory;  // real rows
    TKxMainForm& form = Make();
    QTabWidget* tabs = form.PageControl1;
    int count = 0;
    for (const TViewDef& view : ViewCommands()) {
        SCOPED_TRACE(view.Id);
        EXPECT_TRUE(form.ExecuteCommand(view.Id));
        // Each first call adds exactly one tab; count tracks how many views have been opened so
        // far.
        ASSERT_EQ(tabs->count(), ++count);
        const int index = tabs->currentIndex();
        // The new tab is appended at the end and made current: after the third view, count is 3
        // and the current index is 2.
        EXPECT_EQ(index, count - 1);
        auto* sheet = qobject_cast<TFormSheet*>(tabs->widget(index));
        ASSERT_NE(sheet, nullptr);
        // The sheet's Tag carries the view's command id, which is what the routing tests use to
        // find pages.
        EXPECT_EQ(sheet->Tag, view.Id);
        EXPECT_EQ(tabs->tabText(index).toStdString(), view.TabCaption);
        EXPECT_EQ(sheet->HelpContext, view.PageHelpContext);
        ASSERT_NE(sheet->Form(), nullptr);
        auto* label = sheet->Form()->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        // Every page built here shows the placeholder text, so the check applies to every row of
        // ViewCommands.
        EXPECT_EQ(label->text(), QStringLiteral("This page is not available yet."));
        EXPECT_EQ(ViewPageClasses()[view.Id].GlobalRef->data(), sheet->Form());
    }
    // The tab caption of Kendall's tau (2319) differs from its menu caption "&Kendalls tau": it
    // has an apostrophe and the Greek letter tau.
    EXPECT_EQ(tabs->tabText(PageIndexByTag(tabs, 2319)), QStringLiteral("Kendall's \u03c4"));
    // Second calls: the existing tab comes to the front, no second page.
    tabs->setCurrentIndex(0);
    // Starting from tab 0, each second call must bring that view's existing tab to the front while
    // the tab count stays the same.
    for (const TViewDef& view : ViewCommands()) {
        form.ExecuteCommand(view.Id);
        EXPECT_EQ(tabs->count(), count);
        EXPECT_EQ(qobject_cast<TFormSheet*>(tabs->currentWidget())->Tag, view.Id);
    }
    // Closing a page clears its class's reference once the page is gone.
    form.ExecuteCommand(2131);
    // The page is deleted later through the event loop, and its class reference is only cleared
    // once the deferred deletion has run.
    RunDeferredDeletes();
    EXPECT_EQ(PgInfo.data(), nullptr);
}

// The first two pages get the grid and graph images; after TabImagesShow is set to false, the next
// page opened (Fit, 2315) gets a null icon.
TEST_F(MainFormCommands, TabImagesOnlyWithTabImagesShow)
{
    TKxMainForm& form = Make();
    form.ExecuteCommand(2308);
    form.ExecuteCommand(2310);
    QTabWidget* tabs = form.PageControl1;
    // Equal cache keys mean the tab shows the same icon object that ImageByIndex returns.
    EXPECT_EQ(tabs->tabIcon(0).cacheKey(), ImageByIndex(ImgGridPage).cacheKey());
    EXPECT_EQ(tabs->tabIcon(1).cacheKey(), ImageByIndex(ImgGraphPage).cacheKey());
    EXPECT_FALSE(tabs->tabIcon(0).isNull());
    TabImagesShow = false;
    form.ExecuteCommand(2315);
    EXPECT_TRUE(tabs->tabIcon(2).isNull());
}

// ---- routing ----

using MainFormRouting = MainFormFixture;

// MsgPage::Log entries start with the Tag of the receiving page, for example "2310:2096/0/0" for
// the graph page receiving Copy; the routing tests compare these entries.
TEST_F(MainFormRouting, DataCommandsReachOnlyTheDataPageAndRowDeleteSends2103)
{
    TKxMainForm& form = Make();
    // With only a graph page open, the data commands below have no data page to reach.
    form.ExecuteCommand(2310);  // a graph page first
    auto& log = MsgPage::Log();
    // On the graph page: Cut, Paste, Delete, rows and columns do nothing; Copy reaches it.
    log.clear();
    // Cut, Paste, Delete, Row Add, Row Delete and the four column commands must leave no log entry
    // on the graph page.
    for (int id : {2098, 2109, 2102, 2111, 2113, 2086, 2087, 2088, 2089}) form.ExecuteCommand(id);
    EXPECT_TRUE(log.empty());
    // Copy (2096) is the one edit command here that reaches a graph page.
    form.ExecuteCommand(2096);
    EXPECT_EQ(log, (std::vector<std::string>{"2310:2096/0/0"}));

    form.ExecuteCommand(2308);
    log.clear();
    form.ExecuteCommand(2113);
    // Row Delete (2113) reaches the data page as 2103, followed by 2232 with last value 1 sent to
    // the graph page and then to the data page.
    EXPECT_EQ(log, (std::vector<std::string>{"2308:2103/0/0", "2310:2232/0/1", "2308:2232/0/1"}));
    log.clear();
    form.ExecuteCommand(2102);
    EXPECT_EQ(log.front(), "2308:2102/0/1");
    log.clear();
    for (int id : {2086, 2087, 2088, 2089}) form.ExecuteCommand(id);
    // Of the four column commands, only Insert (2088) carries 1 as its last value; Delete, Fill
    // and Move carry 0.
    EXPECT_EQ(log,
              (std::vector<std::string>{"2308:2086/0/0", "2308:2087/0/0", "2308:2088/0/1", "2308:2089/0/0"}));
    log.clear();
    form.ExecuteCommand(2111);
    EXPECT_EQ(log.front(), "2308:2111/0/0");
    // The data page found by its Tag also after the tabs were moved.
    form.PageControl1->tabBar()->moveTab(1, 0);
    log.clear();
    form.ExecuteCommand(2098);
    EXPECT_EQ(log.front(), "2308:2098/0/0");
}

// On an empty notebook, the page commands, the printing commands and the close, refresh and
// initialize commands must neither open a tab nor send any message.
TEST_F(MainFormRouting, PageCommandsWithoutAPageDoNothing)
{
    TKxMainForm& form = Make();
    for (int id :
         {2143, 2144, 2145, 2146, 2147, 2096, 2110, 2118, 2119, 2100, 2098, 2113, 2131, 2130, 2220, 2177})
        form.ExecuteCommand(id);
    EXPECT_EQ(form.PageControl1->count(), 0);
    EXPECT_TRUE(MsgPage::Log().empty());
}

// On the Fit page, Print sends 2235 before 2145, and Sort sends 2100 followed by 2233 with last
// value 1.
TEST_F(MainFormRouting, PrintSendsBeforePrintThenPrintAndSortMarksRecalc)
{
    TKxMainForm& form = Make();
    form.ExecuteCommand(2315);
    auto& log = MsgPage::Log();
    log.clear();
    form.ExecuteCommand(2145);
    EXPECT_EQ(log, (std::vector<std::string>{"2315:2235/0/0", "2315:2145/0/0"}));
    log.clear();
    form.ExecuteCommand(2100);
    EXPECT_EQ(log, (std::vector<std::string>{"2315:2100/0/0", "2315:2233/0/1"}));
}

TEST_F(MainFormRouting, CloseAllTabsAndCloseCurrentTab)
{
    TKxMainForm& form = Make();
    for (int id : {2308, 2310, 2315}) form.ExecuteCommand(id);
    // Of three pages, closing the current one leaves two; Close all tabs then leaves none.
    form.ExecuteCommand(2131);
    EXPECT_EQ(form.PageControl1->count(), 2);
    form.ExecuteCommand(2130);
    EXPECT_EQ(form.PageControl1->count(), 0);
    // PgData is only cleared once the deferred deletions have run.
    RunDeferredDeletes();
    EXPECT_EQ(PgData.data(), nullptr);
}

// ---- messages ----

using MainFormMessages = MainFormFixture;

// QVRM_CLICKCOMMAND returns 1 only when the command was carried out: a disabled command (Analyze,
// after UpdateMenu), an unknown id (9999) or a hidden command gives 0.
TEST_F(MainFormMessages, ClickCommandAnswersWhetherItClicked)
{
    TKxMainForm& form = Make();
    form.UpdateMenu();
    // Analyze is disabled: nothing happens, result 0.
    EXPECT_EQ(SendKxMsg(&form, QVRM_CLICKCOMMAND, 2053, 0), 0);
    EXPECT_EQ(SendKxMsg(&form, QVRM_CLICKCOMMAND, 9999, 0), 0);
    EXPECT_EQ(SendKxMsg(&form, QVRM_CLICKCOMMAND, 2308, 0), 1);
    // A successful click on View Data opens exactly one page.
    EXPECT_EQ(form.PageControl1->count(), 1);
    // A hidden command is not clicked either.
    form.Action(2315)->setVisible(false);
    EXPECT_EQ(SendKxMsg(&form, QVRM_CLICKCOMMAND, 2315, 0), 0);
}

// Enabling or disabling through messages changes the action, and the tool button follows it; the
// menu keeps the action either way.
TEST_F(MainFormMessages, EnableAndShowCommandChangeActionMenuItemAndToolButtonTogether)
{
    TKxMainForm& form = Make();
    KxAction* analyze = form.Action(2053);
    EXPECT_EQ(SendKxMsg(&form, QVRM_ENABLECOMMAND, 2053, 1), 1);
    // The tool bar's widget for Analyze must exist; its enabled state is checked against the
    // action's.
    QWidget* button = form.ToolBar1->widgetForAction(analyze);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(SendKxMsg(&form, QVRM_ENABLECOMMAND, 2053, 0), 1);
    EXPECT_FALSE(analyze->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    // Disabling leaves Analyze in its menu.
    EXPECT_TRUE(form.Menu(TMainMenu::Analyze)->actions().contains(analyze));
    EXPECT_EQ(SendKxMsg(&form, QVRM_SHOWCOMMAND, 2096, 0), 1);
    EXPECT_FALSE(form.Action(2096)->isVisible());
    // An unknown id (4711) gives 0 for both QVRM_ENABLECOMMAND and QVRM_SHOWCOMMAND.
    EXPECT_EQ(SendKxMsg(&form, QVRM_ENABLECOMMAND, 4711, 1), 0);
    EXPECT_EQ(SendKxMsg(&form, QVRM_SHOWCOMMAND, 4711, 1), 0);
}

// QVRM_STATUSPROGRESS takes the bar from WParam (1 or 2) and the value from LParam; the other
// status messages set, keep, or show the single status line.
TEST_F(MainFormMessages, StatusLineMessages)
{
    TKxMainForm& form = Make();
    TqvrStatusLine* line = form.StatusLine;
    EXPECT_EQ(SendKxMsg(&form, QVRM_STATUSPROGRESS, 1, 250), 1);
    // 250 is above the bar's range and is stored as 100.
    EXPECT_EQ(line->PB1->value(), 100);  // clamped
    SendKxMsg(&form, QVRM_STATUSPROGRESS, 2, 40);
    EXPECT_EQ(line->PB2->value(), 40);
    SendKxMsg(&form, QVRM_STATUSPROGRESS, 3, 70);
    // WParam 3 and 0 name no bar, so both bars keep their values (100 and 40).
    SendKxMsg(&form, QVRM_STATUSPROGRESS, 0, 70);
    EXPECT_EQ(line->PB1->value(), 100);
    EXPECT_EQ(line->PB2->value(), 40);

    // The status text ignores WParam: the main window has one line.
    EXPECT_EQ(SendKxMsg(&form, QVRM_SETSTATUSTEXT, 7, 1, QStringLiteral("Fitting")), 1);
    EXPECT_EQ(line->Caption(), QStringLiteral("Fitting"));
    // QVRM_KEEPSTATUSTEXT copies the current caption into KeptStatusText.
    EXPECT_EQ(SendKxMsg(&form, QVRM_KEEPSTATUSTEXT, 0, 0), 1);
    EXPECT_EQ(KeptStatusText, QStringLiteral("Fitting"));
    // With LParam 0 the passed text is dropped and the caption is cleared.
    SendKxMsg(&form, QVRM_SETSTATUSTEXT, 0, 0, QStringLiteral("ignored"));
    EXPECT_TRUE(line->Caption().isEmpty());

    // LParam selects the status line's visibility: 0 hides it, 1 shows it again.
    SendKxMsg(&form, QVRM_SHOWSTATUSLINE, 0, 0);
    EXPECT_TRUE(line->isHidden());
    SendKxMsg(&form, QVRM_SHOWSTATUSLINE, 0, 1);
    EXPECT_FALSE(line->isHidden());
}

// The close messages are posted and then processed, so the pages are removed through the event
// loop.
TEST_F(MainFormMessages, ClosePageMessagesAndViewData)
{
    TKxMainForm& form = Make();
    for (int id : {2308, 2310, 2315, 2316}) form.ExecuteCommand(id);
    // QVRM_CLOSEGRAPHPAGES removes the data graph (2310) and fit graph (2316) pages and keeps the
    // data (2308) and fit (2315) pages in their order.
    PostKxMsgAndProcess(&form, QVRM_CLOSEGRAPHPAGES, 0, 0);
    std::vector<int> tags;
    for (int i = 0; i < form.PageControl1->count(); ++i)
        tags.push_back(qobject_cast<TFormSheet*>(form.PageControl1->widget(i))->Tag);
    EXPECT_EQ(tags, (std::vector<int>{2308, 2315}));
    PostKxMsgAndProcess(&form, QVRM_CLOSEACTIVEPAGE, 0, 0);
    EXPECT_EQ(form.PageControl1->count(), 1);
    PostKxMsgAndProcess(&form, QVRM_CLOSEALLPAGES, 0, 0);  // no counterpart: ignored
    EXPECT_EQ(form.PageControl1->count(), 1);
    PostKxMsgAndProcess(&form, QVRM_CLOSEACTIVEPAGE, 0, 0);
    // QVRM_CLOSEACTIVEPAGE on an empty notebook must do nothing.
    PostKxMsgAndProcess(&form, QVRM_CLOSEACTIVEPAGE, 0, 0);  // empty notebook
    // QVRM_VIEWDATA opens the data page once; the second call returns 1 without adding a tab.
    EXPECT_EQ(SendKxMsg(&form, QVRM_VIEWDATA, 0, 0), 1);
    EXPECT_EQ(form.PageControl1->count(), 1);
    EXPECT_EQ(SendKxMsg(&form, QVRM_VIEWDATA, 0, 0), 1);
    EXPECT_EQ(form.PageControl1->count(), 1);
}

// QVRM_SHOWERROR returns 1 in both cases, but a box captioned "Error" with the event's text
// appears only when LParam is non-zero.
TEST_F(MainFormMessages, ShowErrorShowsTheEventsTextOnlyWithLParam)
{
    TKxMainForm& form = Make();
    // ScriptedMsgBoxes records the message boxes requested while it exists, so the test can count
    // them.
    ScriptedMsgBoxes boxes;
    EXPECT_EQ(SendKxMsg(&form, QVRM_SHOWERROR, 0, 0, QStringLiteral("not shown")), 1);
    EXPECT_EQ(SendKxMsg(&form, QVRM_SHOWERROR, 0, 1, QStringLiteral("Bad column")), 1);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Bad column"));
}

// Switching back to the data tab clears that page's DisplayPending flag and makes the notebook
// report the data page's help context, 30215, the value actViewData also carries.
TEST_F(MainFormMessages, PageControlChangeUpdatesTheNewPage)
{
    TKxMainForm& form = Make();
    form.ExecuteCommand(2308);
    form.ExecuteCommand(2315);
    TPgCtrlBaseChildForm* data = PgData.data();
    data->DisplayPending = true;
    form.PageControl1->setCurrentIndex(0);
    EXPECT_FALSE(data->DisplayPending);
    EXPECT_EQ(form.PageControl1HelpContext(), 30215);
}

}  // namespace
}  // namespace kx::testing
