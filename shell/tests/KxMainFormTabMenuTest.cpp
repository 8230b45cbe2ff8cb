// The notebook's tab context menu of the main window.

#include <QMenu>
#include <QTabBar>

#include <gtest/gtest.h>

#include "shell/PgGrid.h"
#include "shell/tests/MainFormTestSupport.h"

namespace kx {
namespace {

class MainFormTabMenu : public testing::MainFormFixture {};

TEST_F(MainFormTabMenu, ARightClickedTabBecomesActiveAndShowsItsPagesPopup)
{
    TKxMainForm& form = Make();
    form.resize(600, 400);
    form.show();
    auto* grid = static_cast<TPg1Grid*>(AddPage(PageFactory<TPg1Grid>(), form.PageControl1, "Fit", 0, nullptr));
    AddPage(PageFactory<TPgPlaceholder>(), form.PageControl1, "Other", 0, nullptr);
    form.PageControl1->setCurrentIndex(1);
    QTabBar* bar = form.PageControl1->tabBar();

    form.PageControl1TabContextMenu(bar->tabRect(0).center());
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_TRUE(grid->PopupMenu1->isVisible());
    grid->PopupMenu1->close();

    // A page without a popup shows none; the tab still becomes active.
    form.PageControl1TabContextMenu(bar->tabRect(1).center());
    EXPECT_EQ(form.PageControl1->currentIndex(), 1);
    EXPECT_FALSE(grid->PopupMenu1->isVisible());
    // Outside every tab nothing happens.
    form.PageControl1TabContextMenu(QPoint(-5, -5));
    EXPECT_EQ(form.PageControl1->currentIndex(), 1);
}

}  // namespace
}  // namespace kx
