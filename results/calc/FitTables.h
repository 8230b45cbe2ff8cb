#pragma once

// The computations behind the fit-result tables and the residual, distribution and sensitivity graphs: the
// residual and sensitivity rows of one point, the fit table's column plan, and the residual histogram. They
// work on the analysis state they are given (GlobalVars and the fit results) and hold no page state.

#include <array>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace kx {

// Ycalc of point Pt by the current function, and Y - Ycalc. A module error is raised (EvalFTN has shown it).
struct ResidualRow {
    Extended Ycalc = 0;
    Extended Diff = 0;
};
ResidualRow ComputeResidualRow(int32_t Pt);

// Shows a model failure in the error box unless the model call has shown it already (a module's status or
// library error, which EvalFTN shows before it raises it).
void ShowModelFailure(const std::exception& E);

// Out[i - 1] := P[i] * dY/dP[i] at point Pt for i = 1..NTerms (NumericPartials with the current function,
// constants, parameters and deviations). Out holds at least NTerms elements. A module error is raised.
void ComputeSensitivityRow(int32_t Pt, std::span<Extended> Out);

// True when some parameter 2..NTerms lies on or outside its limits and the current function is not linear.
// The first parameter is not examined; a NaN value or limit counts as inside.
bool ParamOutsideLimits();

// What a fit-table row shows.
enum class FitRowKind { Heading, Parameter, ConstantHeading, Constant };

struct FitTablePlan {
    bool ShowRelDev = false;   // the relative-deviation column
    bool ShowLimits = false;   // the lower and upper limit columns
    int32_t NTerms = 0;
    int32_t NKonsts = 0;
    std::vector<std::string> Headings;  // one per column

    int32_t ColCount() const { return static_cast<int32_t>(Headings.size()); }
    // NTerms + 1, and one separator row plus one row per constant when there are constants.
    int32_t RowCount() const { return NTerms + 1 + (NKonsts > 0 ? 1 + NKonsts : 0); }
    FitRowKind RowKind(int32_t Row) const;
};

// The plan from the constraint option, ParamOutsideLimits, the relative-deviation preference and the
// analysis method (1, least absolute deviations, names the deviation columns "Abs. Dev." and "RAD /%").
FitTablePlan PlanFitTable(bool Constrained, bool OutsideLimits, bool IncludeRelDev, int32_t Method,
                          int32_t NTerms, int32_t NKonsts);

// |PDev / P * 100| when |P| > 3.3e-4929, else 0; NaN when the quotient is not finite (shown as an empty cell).
Extended RelativeDeviation(Extended P, Extended PDev);

// The residual histogram: 13 bins of (Ycalc - Y) / SD rounded halves to even, bin 6 the centre.
inline constexpr int32_t ResidualBinCount = 13;
struct ResidualHistogram {
    std::array<Extended, ResidualBinCount> Counts{};
    std::array<Extended, ResidualBinCount> Percents{};
};

// Where and whether the points are counted.
struct HistogramBounds {
    bool Count = false;        // False leaves every bin 0 (the deviation of the fit is too small)
    Extended SD = 0;           // sqrt(FitVariance)
    int32_t First = 1;
    int32_t Last = 0;
    Extended Denominator = 0;  // points the percents are taken of
};
// The table's: SD > 3.3e-4928, points FirstPt..LastPt, LastPt - FirstPt + 1 points.
HistogramBounds TableHistogramBounds();
// The graph's: FitVariance > sqrt(3.3e-4932), all points or FirstPt..LastPt, that range's count.
HistogramBounds GraphHistogramBounds(bool AllData);

// The bin (0..12) of a residual, or -1 when it falls outside or the ratio is not a finite integer-sized value.
int32_t ResidualBin(Extended Residual, Extended SD);

// Counts the points of Bounds; Tick is called after each point and each bin and stops the count (False
// answer, histogram incomplete) when it answers False. Module errors are raised.
template <typename TickFn>
bool BuildResidualHistogram(const HistogramBounds& Bounds, ResidualHistogram& H, TickFn&& Tick);
bool BuildResidualHistogram(const HistogramBounds& Bounds, ResidualHistogram& H);

// "%4.1f to %4.1f" of Row - 7.5 and Row - 6.5 for the table rows 1..13, with the user's decimal separator.
std::string ResidualBinLabel(int32_t Row);

// Format("(∂Y/∂P%d)*P%d", [I, I]).
std::string SensitivityHeading(int32_t I);

}  // namespace kx

#include "results/calc/FitTablesImpl.h"
