// The notebook's tab context menu: the popup menu of the page whose tab was clicked.

#include <QTabBar>
#include <QTabWidget>

#include "shell/KxMainForm.h"
#include "shell/PgPrnForm.h"

namespace kx {

void TKxMainForm::ConnectTabContextMenu()
{
    QTabBar* bar = PageControl1->tabBar();
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QTabBar::customContextMenuRequested, this,
            [this](const QPoint& Pos) { PageControl1TabContextMenu(Pos); });
}

void TKxMainForm::PageControl1TabContextMenu(const QPoint& Pos)
{
    QTabBar* bar = PageControl1->tabBar();
    const int index = bar->tabAt(Pos);
    if (index < 0) return;
    // The clicked tab first becomes the active one, so the popup's commands reach its page.
    PageControl1->setCurrentIndex(index);
    if (auto* page = dynamic_cast<TPgPrnForm*>(GetActiveChildForm())) page->ShowPopupMenu(bar->mapToGlobal(Pos));
}

}  // namespace kx
