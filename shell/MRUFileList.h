#pragma once

// The recent-files list of the File menu: the names of the data files opened last, most recent first, as
// menu entries placed after one item of a menu (directly, or in a submenu with two entries of its own that
// empty the list and drop the names whose files are gone). The list owns its actions and its submenu.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFontMetrics;
class QMenu;

namespace kx {

class TdfsMRUFileList : public QObject {
    Q_OBJECT

public:
    // The widest entry caption in pixels; longer names are shortened in the middle.
    static constexpr int MaxCaptionWidth = 250;
    // The list holds its maximum as a byte.
    static constexpr int32_t MaximumLimit = 255;

    explicit TdfsMRUFileList(QObject* Parent = nullptr);
    ~TdfsMRUFileList() override;

    // The menu and its item after which the entries are placed (nullptr: nowhere).
    void SetFileMenu(QMenu* Menu, QAction* At);

    int32_t Maximum() const { return FMaximum; }
    // Clamped into 1 .. MaximumLimit; the oldest entries beyond it are dropped.
    void SetMaximum(int32_t Maximum);
    bool DisplayMRU() const { return FDisplayMRU; }
    void SetDisplayMRU(bool Value);
    bool InsertSeparator() const { return FInsertSeparator; }
    void SetInsertSeparator(bool Value);
    bool InsertSeparatorBelow() const { return FInsertSeparatorBelow; }
    void SetInsertSeparatorBelow(bool Value);
    bool UseSubmenu() const { return FUseSubmenu; }
    void SetUseSubmenu(bool Value);
    // Off: the entries and the submenu are shown disabled (while the window's commands are locked).
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);

    const QStringList& Items() const { return FItems; }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // The newest entry; empty when the list is empty.
    QString First() const { return FItems.isEmpty() ? QString() : FItems.front(); }

    // Puts the name on top; a listed name (compared exactly) moves there. An empty name is listed too: the
    // next RemoveObsoleteItems drops it.
    void AddItem(const QString& FileName);
    void ClearItems();
    // Drops every entry, last to first, whose file does not exist; the menu is rebuilt only when one was
    // dropped. True when one was.
    bool RemoveObsoleteItems();

    // Called with the full name of a clicked entry.
    std::function<void(const QString& FileName)> OnMRUItemClick;

    // The submenu "&Reopen..." (its menu action is in the file menu while the list uses it and is shown).
    QMenu* Submenu() const { return FSubmenu.get(); }
    // The entries' actions, in the list's order.
    const std::vector<QAction*>& EntryActions() const { return FEntries; }
    QAction* ClearAction() const { return FClear; }
    QAction* RemoveObsoleteAction() const { return FRemoveObsolete; }

    // An entry's caption: the name shortened in the middle to MaxCaptionWidth pixels of Metrics, with '&'
    // doubled so that it shows as written.
    static QString ItemCaption(const QString& FileName, const QFontMetrics& Metrics);

private:
    void Rebuild();
    void Detach();

    QPointer<QMenu> FFileMenu;
    QPointer<QAction> FAt;
    int32_t FMaximum = 10;
    bool FDisplayMRU = true;
    bool FInsertSeparator = false;
    bool FInsertSeparatorBelow = false;
    bool FUseSubmenu = true;
    bool FEnabled = true;
    QStringList FItems;

    std::unique_ptr<QMenu> FSubmenu;
    QAction* FSeparatorAbove;
    QAction* FSeparatorBelow;
    QAction* FCommandsSeparator;
    QAction* FClear;
    QAction* FRemoveObsolete;
    std::vector<QAction*> FEntries;
    // Entries taken out of the menu wait in FRetired until a menu of the list is next about to show (or the
    // list goes), never freed where they are taken out: a click closes its popup before it activates the
    // entry, and whatever the closing runs (a focus notice that updates the menus and rebuilds the list) must
    // leave the entry alive for the activation that follows. While a click is handled (FClicks > 0) they wait
    // on, since the click's own message loops may show a menu.
    void FreeRetired();
    int FClicks = 0;
    std::vector<QAction*> FRetired;
};

}  // namespace kx
