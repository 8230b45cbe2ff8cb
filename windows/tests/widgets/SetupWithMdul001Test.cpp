// The set-up and generate dialogs over the real function library: a function whose set-up asks for a number
// gets its answer through the number dialog, and OK puts what the library returned into the program state.

#include <QCheckBox>
#include <QFile>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/DataStore.h"
#include "core/HostUi.h"
#include "core/WideText.h"
#include "fitting/ModuleHost.h"
#include "fitting/SelectFtn.h"
#include "shell/KxMainForm.h"
#include "shell/QtHostUi.h"
#include "fitting/MultiFitFiles.h"
#include "windows/DlgGenData.h"
#include "windows/NumberDlg.h"
#include "windows/PgGenData.h"
#include "windows/logic/DataGeneration.h"
#include "windows/logic/GenData.h"
#include "windows/WindowsRegistration.h"
#include "shell/tests/QueuedInput.h"
#include "windows/tests/widgets/SetupDialogFixture.h"

namespace kx::testing {
namespace {

class SetupWithMdul001 : public SetupDialogFixture {
protected:
    void SetUp() override
    {
        SetupDialogFixture::SetUp();
        SetHostUi(&FHost);
        RegisterWindows();
        StartupModuleHost();
        LoadFtnModuleFile(KX_MDUL001);
        ASSERT_GT(FtnNames->Count(), 0);
    }
    void TearDown() override
    {
        ShutdownModuleHost();
        MainFormCommandHooks() = {};
        SetHostUi(nullptr);
        SetupDialogFixture::TearDown();
    }
    QtHostUi FHost;
};

TEST_F(SetupWithMdul001, APromptedSetUpReachesTheProgramStateOnOk)
{
    GlobalVars.NC = 4;  // X1, X2, Y, SigmaY
    std::vector<QString> prompts;
    NumberDialogs = [&](QDialog& dialog) -> int32_t {
        auto& dlg = dynamic_cast<TNumberDlg&>(dialog);
        prompts.push_back(dlg.windowTitle());
        dlg.edtNewVal->setText(QStringLiteral("5"));  // more than the 2 X columns: moved to 2
        dlg.btnOK->click();
        return dlg.result();
    };
    ScriptedMsgBoxes boxes(mrYes);  // "Include constant offset parameter, P0?"
    const std::string name = GetFtnName(8);
    EXPECT_TRUE(RunSetup([&](TDlgAnayzeFStp&, TPgFStpFtn& page) {
        Choose(page, name.c_str());
        return mrOk;
    }));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], QStringLiteral("Number of independent variables, X,"));
    EXPECT_EQ(GlobalVars.FtnNum, 8);
    EXPECT_EQ(GlobalVars.NIV, 2);
    EXPECT_EQ(GlobalVars.NTerms, 3);
    EXPECT_EQ(GlobalVars.FVS[0], 1);
    EXPECT_EQ(GlobalVars.FVS[1], 2);
    EXPECT_EQ(WstrToUtf8(GlobalVars.PNames[0]), "P0");
    EXPECT_EQ(WstrToUtf8(GlobalVars.PNames[2]), "P2");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(SelFtnFilePath())));
}

// "&Initial Estimates" on the Parameters tab: with limits on, an estimate below PLL[1] becomes PLL[1].
TEST_F(SetupWithMdul001, InitialEstimatesAreClampedIntoTheLimits)
{
    for (int32_t pt = 1; pt <= 10; ++pt) SetX(pt, 1, pt), SetY(pt, 3.0L + 2.0L * pt + 0.1L * (pt % 3));
    NumberDialogs = [](QDialog& dialog) -> int32_t {
        auto& dlg = dynamic_cast<TNumberDlg&>(dialog);
        dlg.edtNewVal->setText(QStringLiteral("1"));  // background polynomial terms
        dlg.btnOK->click();
        return dlg.result();
    };
    const std::string name = GetFtnName(1);
    ASSERT_FALSE(GetFtnIsLinear(1));
    RunSetup([&](TDlgAnayzeFStp& dlg, TPgFStpFtn& page) {
        Choose(page, name.c_str());
        if (!page.chkLimitParameters->isChecked()) page.chkLimitParameters->click();
        TTransferDataRec& rec = TransferDataRec();
        EXPECT_TRUE(rec.ConstrainParameters);
        rec.PLL[0] = 1e30L, rec.PUL[0] = 2e30L;
        dlg.PageControl1->setCurrentIndex(2);
        EXPECT_TRUE(dlg.btnReset->isVisibleTo(&dlg));
        dlg.btnReset->click();
        EXPECT_EQ(rec.P[0], 1e30L);
        return mrCancel;
    });
}

// "Generate multi-fit Configs..." in a fresh program state: opening the dialog runs the listed function's
// set-up once, so that OK enumerates without the function being chosen again.
TEST_F(SetupWithMdul001, MultiFitConfigsAreWrittenWithoutChoosingTheFunctionAgain)
{
    kxl_global_vars& g = GlobalVars;
    g.NC = 5, g.NPts = 30, g.NIV = 3, g.FtnNum = 24;
    ASSERT_EQ(g.MF_NKonsts + g.MF_NTerms + g.MF_NIV, 0);
    MultiFit_Configs_FileName = FConfig.path().toStdString() + "/configs.fmc";
    StatusDlgDisplayMFGenerating = false;
    ResetGenDataRec();
    std::vector<QString> prompts;
    ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
        if (auto* number = dynamic_cast<TNumberDlg*>(&dialog)) {
            prompts.push_back(number->windowTitle());
            number->edtNewVal->setText(QStringLiteral("3"));
            number->btnOK->click();
            return number->result();
        }
        auto& dlg = dynamic_cast<TDlgGenDataBase&>(dialog);
        auto* page = dynamic_cast<TPgGenDataMF*>(dlg.GetActiveChildForm());
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(page->spedtMF_ConfigNumberLast->value(), 7);
        dlg.btnOK->click();
        return dlg.result();
    });
    ScriptedMsgBoxes boxes;
    EXPECT_TRUE(GenerateMultiFitConfigs(ShowGenDataMFDlg));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], QStringLiteral("Number of parameters, P:"));
    EXPECT_TRUE(boxes.Requests().empty());
    std::ifstream in(MultiFit_Configs_FileName);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines, 7);

    // With the status dialog, its Cancel clicked through the window system as soon as it shows stops the
    // enumeration before its last configuration.
    MultiFit_Configs_FileName = FConfig.path().toStdString() + "/cancelled.fmc";
    StatusDlgDisplayMFGenerating = true;
    // Every message-processing call runs the event loop: a clock far ahead of the real one that the first
    // generation ran by, moving on by the interval at every call.
    FHost.SetClock([now = int64_t{1} << 40]() mutable { return now += QtHostUi::ProcessMessagesInterval; });
    {
        CancelStatusDialogsOnShow cancel;
        GenerateMultiFitConfigs(ShowGenDataMFDlg);
        EXPECT_EQ(cancel.Clicks, 1);
    }
    std::ifstream cancelled(MultiFit_Configs_FileName);
    lines = 0;
    for (std::string line; std::getline(cancelled, line);) ++lines;
    EXPECT_LT(lines, 7);
    EXPECT_EQ(g.GeneratingMFConfigs, 0);
    ResetGenDataRec();
    MultiFit_Configs_FileName.clear();
}

}  // namespace
}  // namespace kx::testing
