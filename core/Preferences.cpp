/*
 * Defines the preference variables declared in Preferences.h, each starting with its built-in
 * value as its initializer. ResetPreferenceVariables writes those values back, but only for the
 * block from UseAllDataInFit on. Each initializer in that block must stay equal to its assignment
 * in ResetPreferenceVariables, or a reset would give different values from a fresh start.
 */
#include "core/Preferences.h"

namespace kx {

// These four grid and fit-window settings sit outside the reset block: ResetPreferenceVariables
// never touches them, so they keep whatever value was last set.
int32_t AutoAdjRowCount = 10000;
bool CopyDataAsDisplayed = true;

bool IncludeRSDInFitWindow = true;
bool DisplayAllDataInFitGraphs = false;

}  // namespace kx

namespace kx {

bool UseAllDataInFit = false;
bool GenerateReportAfterFit = false;
bool ApplyGraphPropsImmediately = true;
bool AlwaysRedrawGraphs = true;
int32_t CopyGraphsAsType = 0;
bool ReturnAppendsRow = false;
bool DeleteSelectedRowsOnPaste = true;
bool AllowOnePtDelete = true;
bool StatusDlgDisplaySorting = false;
bool StatusDlgDisplayMCGenerating = true;
bool StatusDlgDisplayMCFitting = true;
bool StatusDlgDisplayMFGenerating = true;
bool StatusDlgDisplayReporting = false;
bool StatusDlgDisplayMFFitting = true;
bool GenerateErrors = true;
int32_t AddNoiseKind = 0;
Extended NoiseSD = 1.0L;
bool LimitYValues = false;
Extended MinYLimit = 0;
Extended MaxYLimit = 0;
bool SpaceLog = false;
bool SpaceAllLog = false;
bool GenerateDataSigmaY = false;
std::string MonteCarlo_DataPathName;
std::string MonteCarlo_BaseDataFileName;
std::string MonteCarlo_DataFileName_First;
int32_t MonteCarlo_DataSetNum_First = 0;
std::string MonteCarlo_DataFileName_Last;
int32_t MonteCarlo_DataSetNum_Last = 0;
std::string MonteCarlo_ResultsDataSet_FileName;
std::string MultiFit_Configs_Title;
std::string MultiFit_Configs_SubTitle;
std::string DfltNbrFmt = "0.000E+0000";
std::string LastFtnSetUp;
bool RptAppendToExistingDoc = true;
int32_t RptHeadingStyleLevel = 2;

// Assigns each variable of the second block the same value as its initializer, in declaration
// order. Strings with no initializer start empty, so clear() gives them their built-in value.
void ResetPreferenceVariables()
{
    UseAllDataInFit = false;
    GenerateReportAfterFit = false;
    ApplyGraphPropsImmediately = true;
    AlwaysRedrawGraphs = true;
    CopyGraphsAsType = 0;
    ReturnAppendsRow = false;
    DeleteSelectedRowsOnPaste = true;
    AllowOnePtDelete = true;
    StatusDlgDisplaySorting = false;
    StatusDlgDisplayMCGenerating = true;
    StatusDlgDisplayMCFitting = true;
    StatusDlgDisplayMFGenerating = true;
    StatusDlgDisplayReporting = false;
    StatusDlgDisplayMFFitting = true;
    GenerateErrors = true;
    AddNoiseKind = 0;
    NoiseSD = 1.0L;
    LimitYValues = false;
    MinYLimit = 0;
    MaxYLimit = 0;
    SpaceLog = false;
    SpaceAllLog = false;
    GenerateDataSigmaY = false;
    MonteCarlo_DataPathName.clear();
    MonteCarlo_BaseDataFileName.clear();
    MonteCarlo_DataFileName_First.clear();
    MonteCarlo_DataSetNum_First = 0;
    MonteCarlo_DataFileName_Last.clear();
    MonteCarlo_DataSetNum_Last = 0;
    MonteCarlo_ResultsDataSet_FileName.clear();
    MultiFit_Configs_Title.clear();
    MultiFit_Configs_SubTitle.clear();
    // DfltNbrFmt is the one string reset to text rather than cleared; it must match its
    // initializer.
    DfltNbrFmt = "0.000E+0000";
    LastFtnSetUp.clear();
    RptAppendToExistingDoc = true;
    RptHeadingStyleLevel = 2;
}

}  // namespace kx
