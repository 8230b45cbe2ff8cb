#pragma once

// The "Preferences" dialog: the program-wide preferences on four tabs, without a transfer record. Every tab
// reads the program's variables when it fills and writes them back on OK; Cancel changes nothing.

#include "shell/PgCtrlFormext.h"

namespace kx {

class TDlgPref : public TPgCtrlDialogext {
    Q_OBJECT

public:
    // FirstSaveAccepted: what the save question before the dialog answered; the General tab asks again
    // before a size change would empty unsaved data.
    explicit TDlgPref(bool FirstSaveAccepted = true);

    void PageControl1Change() override;

    static constexpr int32_t DialogHelpContext = 30850;
    static constexpr int DesignClientHeight = 537;

private:
    bool FFirstSaveAccepted;
};

// Asks whether unsaved data are to be saved first, then runs the dialog; True when it was closed with OK.
bool ShowPreferencesDlg();

}  // namespace kx
