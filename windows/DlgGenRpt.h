#pragma once

// The "Generate Report" dialog: the report contents page alone, before a report is written. OK shows only
// when a word processor was found; without one the dialog can only be cancelled.

#include "shell/PgCtrlFormext.h"

namespace kx {

class TDlgGenReport : public TPgCtrlDialogext {
    Q_OBJECT

public:
    TDlgGenReport();

    void PageControl1Change() override;

    static constexpr int32_t DialogHelpContext = 30850;
    static constexpr int DesignWidth = 589;
    static constexpr int DesignHeight = 515;
};

// Runs the dialog; True when it was closed with OK (the report settings then hold the choices).
bool ShowGenReportDlg();

}  // namespace kx
