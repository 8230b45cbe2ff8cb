/*
 * Keeps a most-recent-first list of file names and mirrors it as actions in a host menu, either
 * directly after an anchor action or inside the list's own submenu. Every setter and list change
 * ends in Rebuild, which first calls Detach to pull all of the list's actions out of both menus,
 * then makes one new action per name and inserts the chosen sequence. Detached entry actions are
 * not deleted there but parked in FRetired, and FreeRetired deletes them when the file menu or the
 * submenu is about to show, unless a click handler is still running (FClicks). Nothing appears
 * until SetFileMenu has supplied a menu.
 */
#include "shell/MRUFileList.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace kx {

namespace {

inline constexpr const char* rscmrusubmenu = "&Reopen...";
inline constexpr const char* rscmruclear = "&Clear MRU List";
inline constexpr const char* rscmruremoveobsolete = "Remove Obsole&te";

// The separator has Owner as its QObject parent, so Qt deletes it together with the list.
QAction* NewSeparator(QObject* Owner)
{
    auto* separator = new QAction(Owner);
    separator->setSeparator(true);
    return separator;
}

}  // namespace

// FSubmenu has no QObject parent and belongs to the unique_ptr; all other actions here have the
// list as parent. Opening the submenu is one of the two points where retired entries are freed.
TdfsMRUFileList::TdfsMRUFileList(QObject* Parent)
    : QObject(Parent),
      FSubmenu(std::make_unique<QMenu>(QString::fromLatin1(rscmrusubmenu))),
      FSeparatorAbove(NewSeparator(this)),
      FSeparatorBelow(NewSeparator(this)),
      FCommandsSeparator(NewSeparator(this)),
      FClear(new QAction(QString::fromLatin1(rscmruclear), this)),
      FRemoveObsolete(new QAction(QString::fromLatin1(rscmruremoveobsolete), this))
{
    setObjectName(QStringLiteral("dfsMRUFileList1"));
    FSubmenu->setObjectName(QStringLiteral("mnuFileReopen"));
    FClear->setObjectName(QStringLiteral("mnuMRUClear"));
    FRemoveObsolete->setObjectName(QStringLiteral("mnuMRURemoveObsolete"));
    connect(FClear, &QAction::triggered, this, [this] { ClearItems(); });
    connect(FRemoveObsolete, &QAction::triggered, this, [this] { RemoveObsoleteItems(); });
    connect(FSubmenu.get(), &QMenu::aboutToShow, this, [this] { FreeRetired(); });
}

TdfsMRUFileList::~TdfsMRUFileList()
{
    // Detach moves the current entries into FRetired, and zeroing FClicks lets FreeRetired delete
    // all of them now, even if the list is destroyed inside a click.
    Detach();
    FClicks = 0;
    FreeRetired();
}

void TdfsMRUFileList::FreeRetired()
{
    if (FClicks > 0) return;
    // std::exchange leaves FRetired empty before any deletion starts.
    for (QAction* retired : std::exchange(FRetired, {})) delete retired;
}

void TdfsMRUFileList::SetFileMenu(QMenu* Menu, QAction* At)
{
    // Detach runs while FFileMenu still names the old menu, so the actions leave that menu before
    // the new one is stored. A null Menu leaves the list detached, because Rebuild then returns
    // early.
    Detach();
    if (FFileMenu != nullptr) disconnect(FFileMenu, &QMenu::aboutToShow, this, nullptr);
    FFileMenu = Menu;
    FAt = At;
    if (FFileMenu != nullptr) connect(FFileMenu, &QMenu::aboutToShow, this, [this] { FreeRetired(); });
    Rebuild();
}

void TdfsMRUFileList::SetMaximum(int32_t Maximum)
{
    // Example: 0 becomes 1 and 300 becomes 255. With 12 names and a maximum of 10, the two oldest
    // names are dropped; Rebuild runs only when something was dropped.
    FMaximum = std::clamp(Maximum, 1, MaximumLimit);
    if (FItems.size() <= FMaximum) return;
    FItems.resize(FMaximum);
    Rebuild();
}

void TdfsMRUFileList::SetDisplayMRU(bool Value)
{
    FDisplayMRU = Value;
    Rebuild();
}

void TdfsMRUFileList::SetInsertSeparator(bool Value)
{
    FInsertSeparator = Value;
    Rebuild();
}

void TdfsMRUFileList::SetInsertSeparatorBelow(bool Value)
{
    FInsertSeparatorBelow = Value;
    Rebuild();
}

void TdfsMRUFileList::SetUseSubmenu(bool Value)
{
    FUseSubmenu = Value;
    Rebuild();
}

void TdfsMRUFileList::SetEnabled(bool Value)
{
    // Only this setter skips the rebuild when the value is unchanged.
    if (FEnabled == Value) return;
    FEnabled = Value;
    Rebuild();
}

void TdfsMRUFileList::AddItem(const QString& FileName)
{
    // Example with a maximum of 3 and the list [b, c, d]: AddItem(c) gives [c, b, d]. AddItem(e)
    // gives [e, b, c, d], which is then cut to [e, b, c].
    FItems.removeAll(FileName);
    FItems.prepend(FileName);
    if (FItems.size() > FMaximum) FItems.resize(FMaximum);
    Rebuild();
}

void TdfsMRUFileList::ClearItems()
{
    FItems.clear();
    Rebuild();
}

bool TdfsMRUFileList::RemoveObsoleteItems()
{
    bool dropped = false;
    // The loop walks backwards so that removeAt never shifts an index that is still to be visited.
    for (qsizetype i = FItems.size() - 1; i >= 0; --i) {
        if (!QFileInfo::exists(FItems[i])) {
            FItems.removeAt(i);
            dropped = true;
        }
    }
    if (dropped) Rebuild();
    return dropped;
}

QString TdfsMRUFileList::ItemCaption(const QString& FileName, const QFontMetrics& Metrics)
{
    // Eliding happens before the '&' doubling, so the width is measured on the name as it will be
    // shown.
    QString caption = Metrics.elidedText(FileName, Qt::ElideMiddle, MaxCaptionWidth);
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

void TdfsMRUFileList::Detach()
{
    if (FFileMenu != nullptr) {
        // All six fixed actions are removed whether or not the last Rebuild placed them.
        for (QAction* action : {FSeparatorAbove, FSubmenu->menuAction(), FSeparatorBelow, FCommandsSeparator,
                                FClear, FRemoveObsolete})
            FFileMenu->removeAction(action);
        for (QAction* entry : FEntries) FFileMenu->removeAction(entry);
    }
    // The actions in the submenu belong to the list, not to the menu, so clear only removes them.
    FSubmenu->clear();
    // An entry may be on its way to activation or on the stack of its own click (see FRetired).
    FRetired.insert(FRetired.end(), FEntries.begin(), FEntries.end());
    FEntries.clear();
}

void TdfsMRUFileList::Rebuild()
{
    Detach();
    // The items are kept; only their menu form is absent.
    if (FFileMenu == nullptr || !FDisplayMRU) return;

    // The entries go after the anchor item: before the item that follows it, or at the end.
    QAction* before = nullptr;
    // Example: with menu actions [Open, Save, At, Exit], at is 2 and before is Exit. If At is the
    // last action, is not in the menu, or has been deleted, before stays nullptr, and insertAction
    // appends at the end.
    if (FAt != nullptr) {
        const QList<QAction*> actions = FFileMenu->actions();
        const qsizetype at = actions.indexOf(FAt.data());
        if (at >= 0 && at + 1 < actions.size()) before = actions[at + 1];
    }
    QMenu* entriesMenu = FUseSubmenu ? FSubmenu.get() : FFileMenu.data();
    // The metrics come from the menu that will show the entries, so eliding fits that menu's font.
    const QFontMetrics metrics(entriesMenu->font());
    for (const QString& name : FItems) {
        auto* entry = new QAction(ItemCaption(name, metrics), this);
        entry->setData(name);
        entry->setEnabled(FEnabled);
        // name is captured by value, so the handler gets the clicked name even after FItems has
        // changed. ClickScope restores FClicks even if the handler throws.
        connect(entry, &QAction::triggered, this, [this, name] {
            struct ClickScope {
                TdfsMRUFileList& List;
                explicit ClickScope(TdfsMRUFileList& L) : List(L) { ++List.FClicks; }
                ~ClickScope() { --List.FClicks; }
            } click(*this);
            if (OnMRUItemClick) OnMRUItemClick(name);
        });
        FEntries.push_back(entry);
    }

    FClear->setEnabled(FEnabled);
    FRemoveObsolete->setEnabled(FEnabled);
    std::vector<QAction*> placed;
    if (FInsertSeparator) placed.push_back(FSeparatorAbove);
    if (FUseSubmenu) {
        for (QAction* entry : FEntries) FSubmenu->addAction(entry);
        FSubmenu->addAction(FCommandsSeparator);
        FSubmenu->addAction(FClear);
        FSubmenu->addAction(FRemoveObsolete);
        // With an empty list, "Reopen..." is shown but cannot be opened.
        FSubmenu->menuAction()->setEnabled(FEnabled && !FItems.isEmpty());
        placed.push_back(FSubmenu->menuAction());
    } else if (!FItems.isEmpty()) {
        placed.insert(placed.end(), FEntries.begin(), FEntries.end());
        placed.push_back(FCommandsSeparator);
        placed.push_back(FClear);
        placed.push_back(FRemoveObsolete);
    }
    if (FInsertSeparatorBelow) placed.push_back(FSeparatorBelow);
    // Each action goes just above the same before, so the actions keep the order they have in
    // placed.
    for (QAction* action : placed) FFileMenu->insertAction(before, action);
}

}  // namespace kx
