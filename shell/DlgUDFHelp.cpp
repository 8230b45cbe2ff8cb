/*
 * Lists the user-defined-function help documents named in UDFHelpFiles and opens the one chosen.
 * TPgUDFList fills its list once in FormCreate; the dialog hides the tab bar of its single page,
 * selects the first row and renames OK to "View Selected". ShowUDFHelpDlg takes the selected name
 * in the OK transfer hook and opens it only after the dialog has closed.
 */
#include "shell/DlgUDFHelp.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "fitting/FtnHelp.h"

namespace kx {

TPgUDFList::TPgUDFList(TFormSheet* AOwner, void* ATransferRec)
    : TPgCtrlChildForm(AOwner, ATransferRec), lstUDF(new QListWidget(this))
{
    lstUDF->setObjectName(QStringLiteral("lstUDF"));
    lstUDF->setSelectionMode(QAbstractItemView::SingleSelection);
    lstUDF->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lstUDF);
}

void TPgUDFList::FormCreate()
{
    TPgCtrlChildForm::FormCreate();
    // Names are listed in the order of UDFHelpFiles.
    for (const std::string& name : UDFHelpFiles) lstUDF->addItem(QString::fromStdString(name));
}

TDlgUDFHelp::TDlgUDFHelp()
{
    setWindowTitle(QStringLiteral("User Defined Function Help Documents"));
    btnOK->setText(QStringLiteral("View Selected"));
    OnCreateChildForms = [this] {
        FPage = static_cast<TPgUDFList*>(
            AddPage(PageFactory<TPgUDFList>(), PageControl1, QStringLiteral(" "), 0, nullptr));
        PageControl1->tabBar()->hide();
        if (FPage == nullptr) return;
        FPage->UpdateForm();
        // An empty list leaves no row selected, so OK opens nothing.
        if (FPage->lstUDF->count() > 0) FPage->lstUDF->setCurrentRow(0);
    };
}

void TDlgUDFHelp::PageControl1Change()
{
    TPgCtrlDialogext::PageControl1Change();
    if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) page->UpdateForm();
}

bool ShowUDFHelpDlg()
{
    auto dialog = std::make_unique<TDlgUDFHelp>();
    TDlgUDFHelp* dlg = dialog.get();
    std::optional<std::string> chosen;
    // Runs only on OK, while the dialog still exists.
    dlg->OnTransferDataFromTransferRec = [dlg, &chosen] {
        TPgUDFList* page = dlg->Page();
        if (page == nullptr) return;
        const QList<QListWidgetItem*> selected = page->lstUDF->selectedItems();
        // The list allows one selection, so the first selected item is the chosen one.
        if (!selected.isEmpty()) chosen = selected.first()->text().toStdString();
    };
    const bool ok = ShowTabbedDialog(std::move(dialog), true);
    // Cancel, or OK with nothing selected, opens nothing.
    if (ok && chosen) OpenUDFHelpFile(*chosen);
    return ok;
}

}  // namespace kx
