/*
 * Fills the shell's hook tables with this library's dialog routines and page factories, and, when
 * the host UI is the Qt one, routes the library's number prompts to Qt input dialogs.
 */
#include "windows/WindowsRegistration.h"

#include "core/HostUi.h"
#include "shell/KxMainForm.h"
#include "shell/QtHostUi.h"
#include "windows/DataDialogs.h"
#include "windows/DlgAbout.h"
#include "windows/DlgDataModify.h"
#include "windows/DlgFStp.h"
#include "windows/DlgGenData.h"
#include "windows/DlgGenRpt.h"
#include "windows/DlgImportText.h"
#include "windows/DlgOnePt.h"
#include "windows/DlgPrf.h"
#include "windows/NumberDlg.h"
#include "windows/PgData.h"
#include "windows/PgInfo.h"

namespace kx {

void RegisterWindows()
{
    // Each assignment replaces the routine in one entry of the shared command hook table.
    MainFormCommandHooks().ShowAnalyzeSetupDlg = ShowAnalyzeSetupDlg;
    MainFormCommandHooks().ShowPreferencesDlg = ShowPreferencesDlg;
    MainFormCommandHooks().ShowGenReportDlg = ShowGenReportDlg;
    MainFormCommandHooks().ShowDataTitlesDlg = ShowDataTitlesDlg;
    // Page classes are looked up by number; this entry gets a factory that makes TPgData pages.
    ViewPageClasses()[2308].Factory = PageFactory<TPgData>();
    MainFormCommandHooks().ShowDataModifyDlg = ShowDataModifyDlg;
    MainFormCommandHooks().ShowImportTextDlg = ShowImportTextDlg;
    MainFormCommandHooks().ShowOnePointDlg = ShowOnePointDlg;
    MainFormCommandHooks().GenerateDataSet = RunGenerateDataSet;
    MainFormCommandHooks().GenerateMonteCarloDataSets = RunGenerateMonteCarloDataSets;
    MainFormCommandHooks().GenerateMultiFitConfigs = RunGenerateMultiFitConfigs;
    ViewPageClasses()[2176].Factory = PageFactory<TPgInfo>();
    MainFormCommandHooks().ShowAboutDlg = ShowAboutDlg;
    // With any other host UI the number prompts are left as they were.
    if (auto* host = dynamic_cast<QtHostUi*>(&Ui())) {
        NumberPromptHooks prompts;
        // Each lambda converts the prompt to a QString and passes the bounds and the in-out value
        // through unchanged; the float hook takes the value before its bounds.
        prompts.Integer = [](const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value) {
            return InputIntegerValue(QString::fromStdString(Prompt), Min, Max, Value);
        };
        prompts.Word = [](const std::string& Prompt, uint16_t Min, uint16_t Max, uint16_t& Value) {
            return InputWordValue(QString::fromStdString(Prompt), Min, Max, Value);
        };
        prompts.Float = [](const std::string& Prompt, Extended& Value, Extended Min, Extended Max) {
            return InputFloatValue(QString::fromStdString(Prompt), Value, Min, Max);
        };
        host->SetNumberPromptHooks(std::move(prompts));
    }
}

}  // namespace kx
