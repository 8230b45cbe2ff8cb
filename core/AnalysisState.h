#pragma once

// The analysis state: the one shared record, the point limit, the fit results that the data code reads or
// resets, and the start-up and shut-down of all of it. Start-up and shut-down are explicit calls (from
// main and from tests), never static initialisers.

#include <cstdint>
#include <string>

#include "core/DynArray.h"
#include "core/Extended.h"
#include "modules/kxl_abi.h"

namespace kx {

// The shared analysis record; modules receive its address and work on it in place.
extern kxl_global_vars GlobalVars;
// Upper bound of MaxPts (2097152); modules receive its address.
extern int32_t MaxPtsLimit;

// Fit results and options kept beside the record.
extern int32_t FitIterations;
extern Extended ChiSquare;
extern Extended FitVariance;
// Zeroes the statistics of the last fit (FitIterations, ChiSquare, FitVariance) and the parameter
// deviations, for results that no longer belong to the data or the set-up; the parameters stay.
void ClearFitResults();
extern int32_t AnalysisMethod;   // 0 nls, 1 nlad, 2 lls, 3 llad
extern int32_t AnalysisType;     // 0 normal, 1 Monte Carlo, 2 multi-fit
extern int32_t WeightingMode;    // -3..2
// The method and type as read from the settings or a stored set-up, brought into what Analyze can run:
// methods 0..2 (any other, the hidden llad included, becomes lls for a linear function, else nls) and
// types 0..2 (any other becomes normal).
int32_t RunnableAnalysisMethod(int32_t Method, bool FtnIsLinear);
int32_t RunnableAnalysisType(int32_t Type);
extern Extended TerminationCriterion;   // relative-change limit of the nonlinear fit
extern bool StatusDlgDisplayFitting;    // show the fitting status dialog during a single analysis
extern bool FitSucceeded;               // result of the last RunFit, stored by its caller
extern Extended MeanWeight;             // mean point weight over the fit range of the last fit
extern bool FitRunning;                 // a nonlinear fit is past its data checks and not cleaned up
// A request to end the running fit (False, through its own clean-up), polled wherever Cancel is.
extern bool FitAbortRequested;
// Trials allowed in one Levenberg-Marquardt step.
inline constexpr int32_t LambdaStepLimit = 25;

// Set by the Monte Carlo and multi-fit runs while they loop; then the fit engine, the data readers and
// the estimates show no boxes and ask no questions.
extern bool MonteCarloRunning;
extern bool MultiFitRunning;

// The system's texts for the support text: the OS name and the kernel release.
extern std::string WinVersionText;
extern std::string ServicePackText;

// Sets the record's defaults, the parameter-limit magnitude, the program and script-file paths, creates
// the data table and vectors (MaxPts 1024 rows, MaxNC 32 columns) and copies the default report elements.
// Releases whatever a previous start-up left, so that tests may call it repeatedly.
void StartupAnalysisState();
// Frees the data objects and every wide string of the record.
void ShutdownAnalysisState();

// Re-creates XData (NewMaxPts x NewMaxNC-2), YData and SigmaYData (NewMaxPts) for new maxima and sets
// MaxPts, MaxNC and MaxNIV. The new storage holds zeros. On failure the previous sizes are created again
// and the answer is False; FallbackFailed (when given) then tells whether that failed too, which leaves the
// three tables missing. Requests outside 1..MaxPtsLimit points or 3..128 columns are refused (False,
// nothing changed). NPts and NC are cut to the new capacity.
bool RecreateDataTables(int32_t NewMaxPts, int32_t NewMaxNC, bool* FallbackFailed = nullptr);

// Brings the analysis range FirstPt..LastPt into the data after the number of points changed, by the
// analysis set-up's fill rule: FirstPt at least 1; LastPt := NPts when it lies beyond NPts or is not greater
// than FirstPt; then FirstPt := 1 when it is not below LastPt. A range inside the data stays; nothing changes
// without points.
void FitRangeIntoData();

// The box shown when the data tables cannot be made, with the points and independent variables that
// could not be had.
inline constexpr const char* rscerrnotenoughmemorydataarraystoolarge_dd =
    "Insufficient memory! Data arrays too large.\r\nUse \"Preferences, General, Max. data points\" and "
    "\"Preferences, General, Max. data columns\"\r\nto set their values to something less than %d and %d.";
std::string NotEnoughMemoryDataArraysText(int32_t MaxPts, int32_t MaxNIV);

// The host's objects behind the record's handles (nullptr when none).
TDynamic2DArray* XDataArray();
TDynamic2DArray* YDataArray();
TDynamic2DArray* SigmaYDataArray();

// Column names of the record as UTF-8 (1-based).
std::string ColName(int32_t i);
void SetColName(int32_t i, const std::string& name);

}  // namespace kx
