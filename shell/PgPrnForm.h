#pragma once

// TPgPrnForm: the base of the main window's result pages (grid and graph pages). It adds the popup menu
// whose items mirror the host's actions, the preview tool bar, the page's own settings section with its
// colour and data-file name, and the menu rules every result page shares.
//
// Preview mode only swaps tool bar and content: the page is in preview mode while PrnFrmToolBar1 is shown.
// There is no printing: the print commands print nothing.
//
// The popup is a QMenu holding its own QAction copies with widget shortcuts, so a page never competes with
// the main window for a shortcut. It opens on a context-menu request anywhere on the page and on a left
// click on the page's own background.

#include <QString>

#include <cstdint>
#include <vector>

#include "shell/KxFont.h"
#include "shell/PgCtrlChildForm.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace kx {

class TPgPrnForm : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgPrnForm(TFormSheet* Sheet, void* TransferRec);

    // The settings section "<InstanceNumber>-<tab caption>", preview off, the popup's Tags, then the
    // settings are read (hourglass meanwhile).
    void FormCreate() override;
    // Saves the settings.
    void FormDestroy() override;
    // Preview off, CloseAction := caFree, progress bars 3, 2, 1 to 0 and 2294 to the main window.
    void FormClose(TCloseAction& CloseAction);

    // Not in preview mode and SetPrintOptions answers True: hourglass, pending messages, 2294.
    virtual void FormFormPrint();
    // Preview mode with the hourglass, then 2294.
    virtual void FormFormPrintPreview();
    // "Color", "FormDataFileName", "FormDataFileNameExt" from SettingsSection, the current values as defaults.
    virtual void FormFormSettingsRead();
    // Erases SettingsSection, then writes the three keys; descendants write their keys after this.
    virtual void FormFormSettingsSave();
    // The shared menu rules, each an EnableMainCommand.
    virtual void FormUpdateMenu();

    // Each child widget, last to first, windows (the popup) skipped: a tool bar is shown exactly when AHide
    // is False, any other child exactly when it is True.
    void HidePreviewPageAndToolBar(bool AHide);
    bool PreviewMode() const;

    virtual bool SetPageOptions() { return false; }
    virtual bool SetPageHdr() { return true; }
    virtual bool SetPrintOptions() { return false; }

    // The form's colour (a program colour value).
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    // Synchronises the popup with the host's actions (its aboutToShow).
    void PopupMenu1Popup();
    // Sends 2187 with the item's Tag to the host.
    void PopUpMenuItemClick(QAction* Item);
    // Opens PopupMenu1 at a global position.
    void ShowPopupMenu(const QPoint& GlobalPos);

    QToolBar* const PrnFrmToolBar1;
    QLabel* const TlBarLbl1;
    QToolButton* btnTlFirstPage = nullptr;
    QToolButton* btnTlPrevPage = nullptr;
    QToolButton* btnTlNextPage = nullptr;
    QToolButton* btnTlLastPage = nullptr;
    QToolButton* btnTlZoomIn = nullptr;
    QToolButton* btnTlZoomOut = nullptr;
    QToolButton* btnTlPrint = nullptr;
    QToolButton* btnTlClose = nullptr;
    QMenu* const PopupMenu1;
    // The popup's items in design order.
    std::vector<QAction*> PopupItems;

protected:
    // The page's layout: the tool bar first; descendants add their content below it.
    QVBoxLayout* PageLayout() const { return FLayout; }
    bool HandleKxMsg(KxMsgEvent& Msg) override;
    void changeEvent(QEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    void CreateToolBar();
    void CreatePopupMenu();

    QVBoxLayout* const FLayout;
    TColor FColor = clWindow;
};

}  // namespace kx
