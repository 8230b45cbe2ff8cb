/*
 * Builds the graph-properties dialog over one plot. Its tabs come from factories that capture the
 * plot by reference, and each tab's transfer record points at the plot, one of its two axes or one
 * series. In immediate mode, a tab switch and every way of closing first hand the limit texts
 * waiting in the axis edits to the axis tabs; a refusal keeps the dialog open with the refusing
 * edit focused. In deferred mode OK checks the axis tabs, then the transfer hook writes every tab
 * into the plot after a snapshot, which is restored when any transfer throws.
 */
#include "results/dialogs/DlgGraph.h"

#include <QCloseEvent>
#include <QTabWidget>

#include "core/DrawnText.h"
#include "results/dialogs/GraphSnapshot.h"
#include "results/dialogs/PgGrfAxs.h"
#include "results/dialogs/PgGrfPlot.h"
#include "results/dialogs/PgGrfSrs.h"
#include "results/pages/GraphPages.h"
#include "results/plot/DataSeries.h"
#include "results/plot/XYPlot.h"
#include "results/dialogs/ResultDialogs.h"
#include "shell/HandlerGuard.h"
#include "shell/QvrEditNum.h"

namespace kx {

namespace {

// The lambda holds Plot by reference, so the plot must outlive every tab made from it; each tab
// gets its sheet, its transfer record and the plot.
template <class TTab>
TPageFactory TabFactory(Tsp_XYPlot& Plot)
{
    return [&Plot](TFormSheet* Sheet, void* TransferRec) -> TPgCtrlBaseChildForm* {
        return new TTab(Sheet, TransferRec, Plot);
    };
}

}  // namespace

TDlgGraph::TDlgGraph(Tsp_XYPlot& Plot) : FPlot(Plot)
{
    setObjectName(QStringLiteral("DlgGraph"));
    setWindowTitle(QStringLiteral("Properties"));
    setProperty("HelpContext", DialogHelpContext);
    resize(DesignClientWidth, DesignClientHeight);
    OnCreateChildForms = [this] { FormCreateChildForms(); };
    OnTransferDataFromForms = [this] { TransferAllTabs(); };
}

void TDlgGraph::FormCreateChildForms()
{
    // Tab order is General, the left and bottom axes, then the series in plot order; the last
    // argument becomes the tab's transfer record.
    AddPage(TabFactory<TPgGrfPlot>(FPlot), PageControl1, QStringLiteral("&General"), 0, &FPlot);
    AddPage(TabFactory<TPgGrfAxis>(FPlot), PageControl1, QStringLiteral("&Left Axis"), 0, &FPlot.LeftAxis());
    AddPage(TabFactory<TPgGrfAxis>(FPlot), PageControl1, QStringLiteral("&Bottom Axis"), 0,
            &FPlot.BottomAxis());
    const int count = FPlot.GetSeriesCount();
    for (int i = 0; i < count; ++i) {
        Tsp_DataSeries* series = FPlot.GetSeries(i);
        // With one series the caption carries neither number nor legend; otherwise the second
        // series with legend "Temp" reads "Data Series &2 - [Temp]", its accelerator on the
        // number.
        const QString caption = count == 1 ? QStringLiteral("&Data Series")
                                           : QStringLiteral("Data Series &%1 - [%2]")
                                                 .arg(i + 1)
                                                 .arg(QString::fromStdString(DrawnText(series->Legend())));
        AddPage(TabFactory<TPgGrfSeries>(FPlot), PageControl1, caption, 0, series);
    }
    PageControl1->setCurrentIndex(0);
}

bool TDlgGraph::TakeWaitingLimits(bool Refuse)
{
    // Only axis tabs take part; the first tab that answers with an edit stops the run.
    for (TFormSheet* sheet : Sheets()) {
        auto* axis = qobject_cast<TPgGrfAxis*>(sheet->Form());
        if (axis == nullptr) continue;
        if (TqvrEditNum* refused = axis->TakeWaitingLimits(Refuse)) {
            PageControl1->setCurrentWidget(sheet);
            refused->setFocus();
            return false;
        }
    }
    return true;
}

void TDlgGraph::PageControl1Change()
{
    TPgCtrlDialogext::PageControl1Change();
    // In deferred mode the new tab keeps its own unsaved edits; in immediate mode the waiting
    // limits are taken without refusing, so a tab switch is never blocked, and the new tab is
    // reloaded from the plot.
    if (!TPgGrfTab::Immediate()) return;
    TakeWaitingLimits(false);
    if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) {
        page->TransferDataToForm();
        page->EnableControls();
    }
}

void TDlgGraph::accept()
{
    // The first axis tab whose check fails is made current and the dialog stays open.
    if (!TPgGrfTab::Immediate())
        for (TFormSheet* sheet : Sheets())
            if (auto* axis = qobject_cast<TPgGrfAxis*>(sheet->Form());
                axis != nullptr && !axis->FormDataValidate()) {
                PageControl1->setCurrentWidget(sheet);
                return;
            }
    // Immediate mode closes only when every axis tab takes its waiting limits.
    if (TPgGrfTab::Immediate() && !TakeWaitingLimits(true)) return;
    TPgCtrlDialogext::accept();
}

void TDlgGraph::reject()
{
    if (TPgGrfTab::Immediate() && !TakeWaitingLimits(true)) return;
    TPgCtrlDialogext::reject();
}

void TDlgGraph::closeEvent(QCloseEvent* Event)
{
    // Ignoring the event keeps the window open, as accept and reject do by returning early.
    if (TPgGrfTab::Immediate() && !TakeWaitingLimits(true)) {
        Event->ignore();
        return;
    }
    TPgCtrlDialogext::closeEvent(Event);
}

void TDlgGraph::TransferAllTabs()
{
    // In immediate mode the tabs have already written every change, so there is nothing to
    // transfer.
    if (TPgGrfTab::Immediate()) return;
    TPgCustomGraph* page = GraphPageOf(FPlot);
    // The snapshot is taken before any tab writes, so a failure in a late tab also undoes the
    // earlier tabs.
    const TGraphSnapshot before = TakeGraphSnapshot(FPlot, page);
    RunGuarded([&] {
        try {
            for (TFormSheet* sheet : Sheets()) {
                TPgCtrlBaseChildForm* tab = sheet->Form();
                if (tab == nullptr) continue;
                if (BeforeTabTransfer) BeforeTabTransfer(*tab);
                tab->TransferDataFromForm();
            }
        } catch (...) {
            // The plot is put back, then the exception goes on to RunGuarded.
            RestoreGraphSnapshot(FPlot, page, before);
            throw;
        }
    });
}

bool ShowGraphPropertiesDlg(Tsp_XYPlot& Plot)
{
    return ShowTabbedDialog(std::make_unique<TDlgGraph>(Plot), true, ResultDialogOrder);
}

}  // namespace kx
