#pragma once

// The set-up dialog run through the modal-dialog responder over a small data set, a fake function library
// and a temporary configuration folder.

#include <QDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/AnalysisState.h"
#include "core/Preferences.h"
#include "fitting/ExportWrappers.h"
#include "shell/QvrComboBox.h"
#include "shell/Responders.h"
#include "shell/tests/ResponderGuard.h"
#include "windows/DlgFStp.h"
#include "windows/PgFStpFtn.h"
#include "windows/logic/TransferDataRec.h"
#include "windows/tests/FakeFtnServices.h"

namespace kx::testing {

class SetupDialogFixture : public ::testing::Test {
protected:
    using Script = std::function<int32_t(TDlgAnayzeFStp& Dialog, TPgFStpFtn& Page)>;

    void SetUp() override
    {
        ASSERT_TRUE(FConfig.isValid());
        ::setenv("KURVEX_CONFIG_DIR", FConfig.path().toLocal8Bit().constData(), 1);
        StartupAnalysisState();
        ResetPreferenceVariables();
        ResetTransferDataRec();
        CurFtnIsLinear = false;
        GlobalVars.NPts = 10, GlobalVars.NC = 3, GlobalVars.FirstPt = 1, GlobalVars.LastPt = 10;
        GlobalVars.MaxIters = 50;
        for (int32_t i = 0; i < 10; ++i) YDataArray()->SetElem(i, 0, i * 0.5L);
    }
    void TearDown() override
    {
        ResetTransferDataRec();
        ShutdownAnalysisState();
        ::unsetenv("KURVEX_CONFIG_DIR");
    }

    // Runs ShowAnalyzeSetupDlg with Steps acting on the open dialog; answers its result.
    bool RunSetup(const Script& Steps)
    {
        ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
            if (auto* dlg = dynamic_cast<TDlgAnayzeFStp*>(&dialog)) {
                auto* page = dynamic_cast<TPgFStpFtn*>(dlg->GetActiveChildForm());
                EXPECT_NE(page, nullptr);
                if (page == nullptr) return mrCancel;
                return Steps(*dlg, *page);
            }
            if (NumberDialogs) return NumberDialogs(dialog);
            ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
            return mrCancel;
        });
        return ShowAnalyzeSetupDlg();
    }

    // Picks the entry of that text as the user would: the list's index changes, then "activated".
    static void Choose(TPgFStpFtn& Page, const char* Name)
    {
        const int index = Page.cbxFunction->findText(QString::fromUtf8(Name));
        ASSERT_GE(index, 0) << Name;
        Page.cbxFunction->setCurrentIndex(index);
        emit Page.cbxFunction->activated(index);
    }
    static void ChooseCategory(TPgFStpFtn& Page, const char* Category)
    {
        const int index = Page.cbxCategory->findText(QString::fromUtf8(Category));
        ASSERT_GE(index, 0) << Category;
        Page.cbxCategory->setCurrentIndex(index);
        emit Page.cbxCategory->activated(index);
    }

    // Answers the number dialogs opened while the set-up runs.
    ModalDialogResponder NumberDialogs;
    QTemporaryDir FConfig;
};

}  // namespace kx::testing
