/*
 * Installs the graph and text property dialogs into the two hooks that the result pages call for
 * their Properties command.
 */
#include "results/dialogs/ResultDialogs.h"

#include "results/dialogs/DlgGraph.h"
#include "results/dialogs/DlgTextProperties.h"
#include "results/pages/GraphPages.h"
#include "shell/PgGrid.h"

namespace kx {

void RegisterResultDialogs()
{
    TPgCustomGraph::EditGraphProperties = [](Tsp_XYPlot& Plot) { ShowGraphPropertiesDlg(Plot); };
    ShowTextPropertiesDlgHook() = [](TKGrid& Grid) { return ShowTextPropertiesDlg(Grid); };
}

}  // namespace kx
