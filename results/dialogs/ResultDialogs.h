#pragma once

// The dialogs of the result pages: graph properties and text properties.

#include "shell/PgCtrlFormext.h"

namespace kx {

// The order in which the result dialogs prepare: pages first, then the font hand-out, then the transfers.
inline constexpr TTabbedDialogOrder ResultDialogOrder = {
    TTabbedDialogStep::CreateChildForms, TTabbedDialogStep::ApplyFont,
    TTabbedDialogStep::TransferDataToTransferRec, TTabbedDialogStep::FillPages};

// Hands the dialogs to the pages' Properties command: the graph pages' hook and the grid pages' hook.
void RegisterResultDialogs();

}  // namespace kx
