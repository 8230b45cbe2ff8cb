// The pages' popup menus in the program's main window over fitted data, offscreen: each popup opened by a
// right-click through the window system (on the page, or on its tab), an entry clicked or chosen with the
// keys, and its command seen to run as the same command of the menu bar runs.

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/WindowMessages.h"
#include "report/tests/FittedWindowFixture.h"
#include "results/dialogs/ResultDialogs.h"
#include "shell/InterfaceUtils.h"
#include "shell/KGrid.h"
#include "shell/PgPrnForm.h"
#include "shell/tests/QueuedInput.h"
#include "windows/WindowsRegistration.h"

namespace kx::testing {
namespace {

class PagePopups : public FittedWindowFixture {
protected:
    void SetUp() override
    {
        FittedWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        RegisterResultDialogs();
        RegisterWindows();
        FittedWindow();
        Form->activateWindow();
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        MainFormCommandHooks() = {};
        QApplication::clipboard()->clear();
        FittedWindowFixture::TearDown();
    }

    // The page of the view, made current by its command.
    TPgPrnForm& ShowPage(int32_t View)
    {
        EXPECT_TRUE(Form->ExecuteCommand(View));
        DeliverWaitingInput();
        auto* page = dynamic_cast<TPgPrnForm*>(Form->GetActiveChildForm());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // A place to click: a widget and a point of it.
    using Spot = std::pair<QWidget*, QPoint>;
    // The popup that a right-click on the page's tab, or at At on the page (its middle without At), opened.
    QMenu* OpenPopup(TPgPrnForm& Page, bool OnTab, std::optional<Spot> At = std::nullopt)
    {
        // Each right-click at a new spot: two at one spot in quick succession are a double click.
        const QPoint aside(10 * (FRightClicks++ % 2), 0);
        if (OnTab) {
            QTabBar& bar = *Form->PageControl1->tabBar();
            QueueClick(bar, bar.tabRect(Form->PageControl1->indexOf(Page.Sheet())).center() + aside,
                       Qt::RightButton);
        } else {
            const auto [widget, pos] = At.value_or(Spot(&Page, Page.rect().center()));
            QueueClick(*widget, pos + aside, Qt::RightButton);
        }
        DeliverWaitingInput();
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_EQ(popup, Page.PopupMenu1);
        return popup;
    }
    // The entry clicked, or chosen with Down from the top and Enter.
    static void Choose(QMenu& Popup, const char* Entry, bool ByKeys)
    {
        auto* item = Popup.findChild<QAction*>(QString::fromLatin1(Entry));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isVisible() && item->isEnabled()) << Entry;
        if (!ByKeys) {
            QueueClick(Popup, Popup.actionGeometry(item).center());
        } else {
            for (QAction* action : Popup.actions()) {
                if (action->isVisible() && action->isEnabled() && !action->isSeparator())
                    QueueKey(Popup, Qt::Key_Down);
                if (action == item) break;
            }
            QueueKey(Popup, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        }
        DeliverWaitingInput();
        RunDeferredDeletes();
    }

    // Selection set on Grid, the commands following as after the selection's notice.
    void Select(TKGrid& Grid, const TGridSelection& Selection)
    {
        Grid.SetSelection(Selection);
        Form->UpdateMenu();
        Form->UpdateActiveChildMenu();
    }
    // The data page's whole rows 1 and 2 selected.
    TKGrid& SelectTwoRows(TPgPrnForm& Page)
    {
        TKGrid& grid = *dynamic_cast<TPg1Grid&>(Page).Grid2;
        Select(grid, {grid.ColCount() - 1, 1, 1, 2});
        return grid;
    }
    static Spot CellSpot(TKGrid& Grid, int32_t Col, int32_t Row)
    {
        return {Grid.viewport(), Grid.visualRect(Grid.ModelIndexOf(Col, Row)).center()};
    }

    // The middle of the heading of grid row At (Qt::Vertical) or grid column At (Qt::Horizontal).
    static Spot HeadingSpot(TKGrid& Grid, Qt::Orientation Heading, int32_t At)
    {
        const bool row = Heading == Qt::Vertical;
        QHeaderView& header = *(row ? Grid.verticalHeader() : Grid.horizontalHeader());
        const int section = At - (row ? Grid.HeaderRows() : Grid.HeaderCols());
        const int middle = header.sectionViewportPosition(section) + header.sectionSize(section) / 2;
        QWidget* area = header.viewport();
        return {area, row ? QPoint(area->width() / 2, middle) : QPoint(middle, area->height() / 2)};
    }

    int FRightClicks = 0;
};

struct Clip {
    QString Text;
    QImage Picture;
    bool operator==(const Clip&) const = default;
};

Clip Clipboard()
{
    return {QApplication::clipboard()->text(), QApplication::clipboard()->image()};
}

// Print to Clipboard of every page's popup puts on the clipboard what the menu bar's command puts there: the
// popup of each of the sixteen pages runs its command.
TEST_F(PagePopups, EveryPagesPopupRunsItsCommandAsTheMenuBarDoes)
{
    for (const TViewDef& view : ViewCommands()) {
        SCOPED_TRACE(view.TabCaption);
        TPgPrnForm& page = ShowPage(view.Id);
        ASSERT_TRUE(Form->ExecuteCommand(QVRM_FILEPRINTTOCLPBRD));
        const Clip menuBar = Clipboard();
        EXPECT_TRUE(!menuBar.Text.isEmpty() || !menuBar.Picture.isNull());
        QApplication::clipboard()->clear();
        QMenu* popup = OpenPopup(page, false);
        ASSERT_NE(popup, nullptr);
        Choose(*popup, "mnuFilePrinttoclpbrd", false);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(Clipboard() == menuBar);
    }
}

// The kinds of command a popup gives, each through a popup opened on the page or on its tab, clicked or
// chosen with the keys: a row command, a dialog command, Copy, Close current tab.
TEST_F(PagePopups, RowDialogCopyAndCloseEntriesRunClickedOrChosenByKey)
{
    std::vector<std::string> dialogs;
    int32_t points = 0;
    ResponderGuard<ModalDialogResponder> modal(Responders().ModalDialog, [&](QDialog& D) {
        dialogs.push_back(D.metaObject()->className());
        return mrCancel;
    });
    struct Case {
        const char* Name;
        int32_t View;
        const char* Entry;
        // Before the popup opens: whole rows 1 and 2 of the data selected, the right-click then on one of
        // their cells in the middle column, which keeps the selection.
        bool SelectRows;
        std::function<void()> Check;
    };
    const std::vector<Case> cases = {
        {"Row add", 2308, "mnuEditRowAdd", false, [&] { EXPECT_EQ(GlobalVars.NPts, points + 1); }},
        {"Data Titles", 2308, "mnuEditDataTitles", false,
         [&] { EXPECT_EQ(dialogs, std::vector<std::string>{"kx::TDlgDtaTitles"}); }},
        {"Properties of a result grid", 2326, "mnuEditProperties", false,
         [&] { EXPECT_EQ(dialogs, std::vector<std::string>{"kx::TDlgTextProperties"}); }},
        {"Copy of the data's rows", 2308, "mnuEditCopy", true,
         [] { EXPECT_EQ(QApplication::clipboard()->text().count(QLatin1Char('\n')), 2); }},
        {"Row delete of the data's rows", 2308, "mnuEditRowDelete", true,
         [&] { EXPECT_EQ(GlobalVars.NPts, points - 2); }},
        {"Copy of a graph", 2316, "mnuEditCopy", false,
         [] { EXPECT_FALSE(QApplication::clipboard()->image().isNull()); }},
        {"Close current tab", 2327, "mnuFileCloseCurrentTab", false,
         [this] { EXPECT_EQ(PageIndexByTag(Form->PageControl1, 2327), -1); }},
    };
    for (const bool onTab : {false, true})
        for (const bool byKeys : {false, true})
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.Name) + (onTab ? ", on the tab" : ", on the page") +
                             (byKeys ? ", by keys" : ", clicked"));
                dialogs.clear();
                QApplication::clipboard()->clear();
                points = GlobalVars.NPts;
                TPgPrnForm& page = ShowPage(c.View);
                std::optional<Spot> at;
                if (c.SelectRows) at = CellSpot(SelectTwoRows(page), 2, 1);
                QMenu* popup = OpenPopup(page, onTab, at);
                ASSERT_NE(popup, nullptr);
                Choose(*popup, c.Entry, byKeys);
                c.Check();
            }
}

// A right-click on a cell outside the selected rows selects that cell before the popup shows: the popup
// offers no Copy of the rows that were selected, and the current cell is the clicked one.
TEST_F(PagePopups, ARightClickOutsideTheSelectionSelectsTheClickedCellFirst)
{
    TPgPrnForm& page = ShowPage(2308);
    TKGrid& grid = SelectTwoRows(page);
    ASSERT_TRUE(Form->Action(QVRM_EDITCOPY)->isEnabled());
    QMenu* popup = OpenPopup(page, false, CellSpot(grid, 2, 4));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(grid.Selection(), (TGridSelection{2, 4, 2, 4}));
    EXPECT_FALSE(popup->findChild<QAction*>(QStringLiteral("mnuEditCopy"))->isVisible());
    popup->close();
}

// A right-click on a row or column heading of the data: outside the selection it selects that row or column
// first, as a left click on the heading does, and the popup's command acts on it; on a row or column that
// the selection holds whole the selection stays. Each case deletes through the popup and names what goes.
TEST_F(PagePopups, ARightClickOnAHeadingOutsideTheSelectionSelectsItsRowOrColumnFirst)
{
    TPgPrnForm& page = ShowPage(2308);
    TKGrid& grid = *dynamic_cast<TPg1Grid&>(page).Grid2;
    // Whole rows 2 and 3, whole columns 1 and 2, or the one cell (2, 4).
    const std::function<TGridSelection()> rows = [&] { return TGridSelection{grid.ColCount() - 1, 2, 1, 3}; };
    const std::function<TGridSelection()> cols = [&] { return TGridSelection{1, grid.RowCount() - 1, 2, 1}; };
    const std::function<TGridSelection()> cell = [] { return TGridSelection{2, 4, 2, 4}; };
    struct Case {
        const char* Name;
        std::function<TGridSelection()> Before;
        Qt::Orientation Heading;  // Qt::Vertical: the heading of grid row At; else of grid column At
        int32_t At;
        const char* Entry;
        std::vector<int32_t> Gone;  // the rows or columns the entry deletes, in grid coordinates
    };
    const std::vector<Case> cases = {
        {"a row's heading below the selected rows", rows, Qt::Vertical, 8, "mnuEditRowDelete", {8}},
        {"the heading of a selected row", rows, Qt::Vertical, 3, "mnuEditRowDelete", {2, 3}},
        {"the heading of a row with one selected cell", cell, Qt::Vertical, 4, "mnuEditRowDelete", {4}},
        {"a column's heading beside selected rows", rows, Qt::Horizontal, 1, "mnuEditColDelete", {1}},
        {"the heading of a selected column", cols, Qt::Horizontal, 2, "mnuEditColDelete", {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool byRows = c.Heading == Qt::Vertical;
        // Five data columns, so that two may go.
        grid.CollapseSelection();
        while (GlobalVars.NC < 5) ASSERT_TRUE(Form->ExecuteCommand(QVRM_EDITCOLINSERT));
        DeliverWaitingInput();
        // Each row by its X text, each column by its heading.
        const auto names = [&] {
            std::vector<std::string> out;
            for (int32_t i = 1; i <= (byRows ? GlobalVars.NPts : GlobalVars.NC); ++i) {
                const QString text = byRows ? grid.GetCellText(1, i, false) : grid.GetCellText(i, 0, false);
                out.push_back(text.toStdString());
            }
            return out;
        };
        std::vector<std::string> expected = names();
        for (auto it = c.Gone.rbegin(); it != c.Gone.rend(); ++it)
            expected.erase(expected.begin() + (*it - 1));

        Select(grid, c.Before());
        QMenu* popup = OpenPopup(page, false, HeadingSpot(grid, c.Heading, c.At));
        ASSERT_NE(popup, nullptr);
        Choose(*popup, c.Entry, false);
        EXPECT_EQ(names(), expected);
    }
}

}  // namespace
}  // namespace kx::testing
