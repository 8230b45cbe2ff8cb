#pragma once

// The fit driver: the single entry point of the regression engine (also host callback 78). It checks the
// data, dispatches by analysis method to the Levenberg-Marquardt fit (nls, nlad) or to the linear
// least-squares fit by singular value decomposition (lls), and owns what they share: the point weights,
// the objective and variance, the work objects, the fitting status dialog and the clean-up.
//
// The results stay in the caller's P and PDev and in the fit globals of core/AnalysisState.h.

#include <array>
#include <cstdint>
#include <memory>

#include "core/DynArray.h"
#include "core/Extended.h"
#include "core/HostUi.h"
#include "core/WindowMessages.h"
#include "fitting/ExportWrappers.h"

namespace kx {

// A 126 x 126 matrix; element [i, j] of the fit's 1-based notation is M[i - 1][j - 1].
using FitMatrix = std::array<std::array<Extended, KXL_NVALS>, KXL_NVALS>;

inline constexpr const char* rscerrnotenoughtdataorindependentvariables =
    "Not enough data or independent variables for fitting function!";
inline constexpr const char* rscerrnodatatoaanalyze = "No data to analyze.";
inline constexpr const char* rscerrchisqrnearzero = "Chi square or variance near zero. Further iterations aborted!";
inline constexpr const char* rscgettinglost = "Getting lost! Initial estimates probably too far off.";
inline constexpr const char* rscnoconvergenceafter = "No convergence after %d iterations.\r\nContinue trying?";
inline constexpr const char* rscerrnotenoughmemory = "Not enough memory.";
inline constexpr const char* rscfitting = "Fitting...";
inline constexpr const char* rscfmt_alldatasame = "All of %s data the same! Terminate analysis?";
inline constexpr const char* rscerrfitalreadyrunning = "A fit is already running. Wait until it has ended.";
inline constexpr const char* rscerrmaxitersbelowone = "The number of iterations must be at least 1.";
inline constexpr const char* rscerrnomoduleforfunction = "No loaded function library serves function %d.";

// Work objects of the running fit (nullptr outside a fit); FitCleanup frees them.
extern TDynamic2DArray* FitXWork;
extern TDynamic2DArray* FitWeights;
extern TDynamic2DArray* SVDDesignMatrix;
extern TDynamic2DArray* SVDRightSide;
extern std::unique_ptr<StatusDialog> FitStatusDlg;

bool RunFit(TDynamic2DArray* XData, TDynamic2DArray* YData, TDynamic2DArray* SigmaYData, TVarExtValues P,
            TVarExtValues PDev, bool ConstrainParameters, TExtValues PLL, TExtValues PUL, Extended& ChiSquare,
            Extended& FitVariance, Extended QLimit, int32_t& FitIterations, TExtValues K, int32_t NTerms,
            int32_t FirstPt, int32_t LastPt, int32_t NPts, int32_t WeightingMode, int32_t MaxIters,
            int32_t AnalysisMethod, bool DisplayStatus);

// False, with the first message, when the data set has no more points than parameters, too few columns for
// NIV, an NTerms outside 1..126, or a fit range outside 1..NPts or with no more points than parameters;
// False with "No data to analyze." for NPts <= 1; False, naming the number, when no loaded module serves
// FtnNum. Messages are not shown during Monte Carlo and multi-fit runs.
bool CheckFitData(int32_t FtnNum, int32_t NTerms, int32_t NPts, int32_t NC, int32_t NIV, int32_t FirstPt,
                  int32_t LastPt);

// The weight of every point First..Last by the global WeightingMode into Weights (1-based elements) and
// their mean into Mean. A mode outside -3..2 gives weight 1. A NaN Y faults (InvalidOpError), a weight or
// sum that overflows faults (OverflowError).
void CalcWeights(int32_t Method, int32_t First, int32_t Last, TDynamic2DArray* Weights, Extended& Mean);

// The weighted sum of squared (methods 0, 2) or absolute (1, 3) residuals over First..Last with the weights
// in FitWeights, divided by Last - First + 1 - NTerms (NTerms of the record).
Extended CalcFitVariance(int32_t First, int32_t Last, TVarExtValues P, int32_t Method, TExtValues K);

// Frees the work objects and the status dialog, resets progress bar 1, clears FitRunning. Repeatable.
void FitCleanup();

// ---- shared by the two fits -----------------------------------------------------------------------------

// Both residual sums of one pass over First..Last with P (which the module may change while evaluating).
struct ResidualSums {
    Extended Abs = 0;   // sum of w |r|
    Extended Sq = 0;    // sum of w r^2
    Extended Size = 0;  // sum of w |Ycalc|: what rounding of the model values can move Abs by
    Extended SqSize = 0;  // sum of w |r| |Ycalc|: likewise, half of it for Sq
};
// Ycalc, when given, receives the model value of point First + i at index i.
ResidualSums SumResiduals(int32_t First, int32_t Last, TVarExtValues P, TExtValues K, Extended* Ycalc);
// The objective of a method from the sums: S / (Last - First + 1 - NTerms).
Extended ObjectiveOf(const ResidualSums& Sums, int32_t Method, int32_t First, int32_t Last, int32_t NTerms);
// How far rounding alone can move that objective between two parameter vectors a few units in the last
// place apart: model values off by some units in their last place, and the summation.
Extended ObjectiveRounding(const ResidualSums& Sums, int32_t Method, int32_t First, int32_t Last,
                           int32_t NTerms);

// Progress bar 1 of the main window, then pending messages.
void PostFitProgress(int32_t Position);
// "Not enough memory." (shown also during Monte Carlo and multi-fit runs).
void ShowNotEnoughMemory();
// An error box unless a Monte Carlo or multi-fit run is looping.
void FitErrorMsg(const std::string& Text);

}  // namespace kx
