#pragma once

// Program-wide preference variables that the Qt-free libraries read as well as the windows. Each bears the
// name of its settings key; the value here is the built-in one, which holds until the settings are read.

#include <cstdint>
#include <string>

#include "core/Extended.h"

namespace kx {

// Grids fit their column widths and row heights to every cell only while they have at most this many rows.
extern int32_t AutoAdjRowCount;  // 10000
// Grid text export (clipboard, text files) takes the cell texts as shown rather than the stored values.
extern bool CopyDataAsDisplayed;  // True

// The fit table shows the relative deviations of the parameters.
extern bool IncludeRSDInFitWindow;  // True
// The fit graphs show (and the graph's residual histogram counts) all points, not only the analysis range.
extern bool DisplayAllDataInFitGraphs;  // False

// The remaining preferences and the last analysis set-up, kept in the settings file between runs; the
// comment gives the built-in value.
extern bool UseAllDataInFit;                   // False
extern bool GenerateReportAfterFit;            // False
extern bool ApplyGraphPropsImmediately;        // True
extern bool AlwaysRedrawGraphs;                // True
extern int32_t CopyGraphsAsType;               // 0
extern bool ReturnAppendsRow;                  // False
extern bool DeleteSelectedRowsOnPaste;         // True
extern bool AllowOnePtDelete;                  // True
// Status dialogs shown while sorting, generating or fitting Monte Carlo data sets, generating or fitting
// multi-fit configurations and writing a report.
extern bool StatusDlgDisplaySorting;           // False
extern bool StatusDlgDisplayMCGenerating;      // True
extern bool StatusDlgDisplayMCFitting;         // True
extern bool StatusDlgDisplayMFGenerating;      // True
extern bool StatusDlgDisplayReporting;         // False
extern bool StatusDlgDisplayMFFitting;         // True
// Data generation.
extern bool GenerateErrors;                    // True
extern int32_t AddNoiseKind;                   // 0
extern Extended NoiseSD;                       // 1.0
extern bool LimitYValues;                      // False
extern Extended MinYLimit;                     // 0
extern Extended MaxYLimit;                     // 0
extern bool SpaceLog;                          // False
extern bool SpaceAllLog;                       // False
extern bool GenerateDataSigmaY;                // False
// Monte Carlo data sets and results (UTF-8 texts).
extern std::string MonteCarlo_DataPathName;
extern std::string MonteCarlo_BaseDataFileName;
extern std::string MonteCarlo_DataFileName_First;
extern int32_t MonteCarlo_DataSetNum_First;    // 0
extern std::string MonteCarlo_DataFileName_Last;
extern int32_t MonteCarlo_DataSetNum_Last;     // 0
extern std::string MonteCarlo_ResultsDataSet_FileName;
// Multi-fit configuration titles.
extern std::string MultiFit_Configs_Title;
extern std::string MultiFit_Configs_SubTitle;
// The default number format, one of the offered formats.
extern std::string DfltNbrFmt;                 // "0.000E+0000"
// The name of the last named function set-up.
extern std::string LastFtnSetUp;
// Reports.
extern bool RptAppendToExistingDoc;            // True
extern int32_t RptHeadingStyleLevel;           // 2

// Returns the variables of the block above to their built-in values (the program starts with them).
void ResetPreferenceVariables();

}  // namespace kx
