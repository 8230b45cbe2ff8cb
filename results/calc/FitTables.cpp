/*
 * Works out the numbers behind the fit tables and graphs from GlobalVars and the fit variance: a
 * point's calculated Y and residual, its parameter sensitivities, the limit check, the fit table's
 * column plan, relative deviations, and the histogram bounds, bins and row labels. The residual
 * and sensitivity rows both evaluate the current function at the point's X row with a copy of P.
 * The histogram builder calls ComputeResidualRow for each point within the bounds and ResidualBin
 * for each residual. Nothing is kept between calls.
 */
#include "results/calc/FitTables.h"

#include <cmath>
#include <algorithm>
#include <limits>

#include "core/ExtMath.h"
#include "core/HostUi.h"
#include "core/NumberText.h"
#include "fitting/PartialDerivatives.h"

namespace kx {

namespace {

// The point's X row in the form the model exports take.
std::array<Extended, KXL_NVALS> XRowOf(int32_t Pt)
{
    // Value-initialised, so every entry is 0 before GetXRow writes to it.
    std::array<Extended, KXL_NVALS> x{};
    GetXRow(Pt, x);
    return x;
}

}  // namespace

ResidualRow ComputeResidualRow(int32_t Pt)
{
    const auto x = XRowOf(Pt);
    std::array<Extended, KXL_NVALS> p;
    // P is copied because the call takes it as a variable argument; whatever it writes back lands
    // in the copy, not in GlobalVars.P.
    std::copy(std::begin(GlobalVars.P), std::end(GlobalVars.P), p.begin());
    ResidualRow row;
    row.Ycalc = EvalFTN(GlobalVars.FtnNum, TIntValues(GlobalVars.FVS), TExtValues(x), TExtValues(GlobalVars.K),
                        TVarExtValues(p));
    // Y minus Ycalc; the histogram negates it to bin Ycalc - Y.
    row.Diff = GetY(Pt) - row.Ycalc;
    return row;
}

void ShowModelFailure(const std::exception& E)
{
    // These two kinds return without a box because the model call has shown them already;
    // everything else goes to qvrErrorMsg.
    if (dynamic_cast<const ModuleStatusError*>(&E) || dynamic_cast<const LibraryError*>(&E)) return;
    qvrErrorMsg(E.what());
}

void ComputeSensitivityRow(int32_t Pt, std::span<Extended> Out)
{
    const auto x = XRowOf(Pt);
    std::array<Extended, KXL_NVALS> p;
    std::copy(std::begin(GlobalVars.P), std::end(GlobalVars.P), p.begin());
    std::array<Extended, KXL_NVALS> d{};
    NumericPartials(GlobalVars.FtnNum, TIntValues(GlobalVars.FVS), TExtValues(x), TExtValues(GlobalVars.K),
                    TVarExtValues(p), TExtValues(GlobalVars.PDev), TVarExtValues(d));
    // Bounded by NTerms and by Out's size, whichever is smaller, so a short span is never written
    // past.
    for (int32_t i = 0; i < GlobalVars.NTerms && static_cast<size_t>(i) < Out.size(); ++i)
        Out[static_cast<size_t>(i)] = GlobalVars.P[i] * d[static_cast<size_t>(i)];
}

bool ParamOutsideLimits()
{
    if (CurFtnIsLinear) return false;
    // Starts at 1, so P[0] is never checked against its limits.
    for (int32_t i = 1; i < GlobalVars.NTerms; ++i) {
        const Extended p = GlobalVars.P[i];
        // Comparisons with a NaN are false: such a value counts as inside.
        if (p <= GlobalVars.PLL[i] || p >= GlobalVars.PUL[i]) return true;
    }
    return false;
}

FitRowKind FitTablePlan::RowKind(int32_t Row) const
{
    // With NTerms 3: row 0 is the heading, rows 1 to 3 are parameters, row 4 the constant heading,
    // rows 5 on constants.
    if (Row <= 0) return FitRowKind::Heading;
    if (Row <= NTerms) return FitRowKind::Parameter;
    if (Row == NTerms + 1) return FitRowKind::ConstantHeading;
    return FitRowKind::Constant;
}

FitTablePlan PlanFitTable(bool Constrained, bool OutsideLimits, bool IncludeRelDev, int32_t Method,
                          int32_t NTerms, int32_t NKonsts)
{
    FitTablePlan plan;
    plan.NTerms = NTerms;
    plan.NKonsts = NKonsts;
    plan.ShowRelDev = IncludeRelDev;
    // Limit columns appear only when constraints are on and some parameter is at or beyond a
    // limit.
    plan.ShowLimits = Constrained && OutsideLimits;
    const bool lad = Method == 1;
    plan.Headings = {"Parameter", "Name", "Value", lad ? "Abs. Dev." : "Std. Dev."};
    if (plan.ShowRelDev) plan.Headings.emplace_back(lad ? "RAD /%" : "RSD /%");
    if (plan.ShowLimits) {
        plan.Headings.emplace_back("Lower Limit");
        plan.Headings.emplace_back("Upper Limit");
    }
    return plan;
}

Extended RelativeDeviation(Extended P, Extended PDev)
{
    // NaN or near-zero P gives 0, not a huge quotient; P 2 and PDev 0.1 give 5.
    if (std::isnan(P) || !(std::fabs(P) > 3.3e-4929L)) return 0;
    const Extended r = std::fabs(PDev / P * 100);
    return std::isfinite(r) ? r : std::numeric_limits<Extended>::quiet_NaN();
}

HistogramBounds TableHistogramBounds()
{
    HistogramBounds b;
    b.SD = std::sqrt(FitVariance);
    // Below the threshold Count stays false and the builder leaves every bin 0.
    b.Count = b.SD > 3.3e-4928L;
    b.First = GlobalVars.FirstPt;
    b.Last = GlobalVars.LastPt;
    // FirstPt 3 and LastPt 10 give 8 points.
    b.Denominator = Extended(GlobalVars.LastPt) - GlobalVars.FirstPt + 1;
    return b;
}

HistogramBounds GraphHistogramBounds(bool AllData)
{
    HistogramBounds b;
    b.SD = std::sqrt(FitVariance);
    // The graph tests the variance, not SD, against a square-root threshold.
    b.Count = FitVariance > std::sqrt(3.3e-4932L);
    b.First = AllData ? 1 : GlobalVars.FirstPt;
    b.Last = AllData ? GlobalVars.NPts : GlobalVars.LastPt;
    b.Denominator = Extended(b.Last) - b.First + 1;
    return b;
}

int32_t ResidualBin(Extended Residual, Extended SD)
{
    // Zero SD makes the ratio infinite or NaN, which the next check turns into -1.
    const Extended ratio = Residual / SD;
    // Anything that cannot be rounded to an integer safely gives no bin; no bin lies beyond +-7 anyway.
    if (!std::isfinite(ratio) || std::fabs(ratio) > 1e6L) return -1;
    // Rounded ratios -6..6 map to bins 0..12: ratio -1.4 rounds to -1, bin 5; ratio 2.5 rounds to
    // even 2, bin 8.
    const int64_t bin = ExtRound(ratio) + 6;
    return bin >= 0 && bin < ResidualBinCount ? static_cast<int32_t>(bin) : -1;
}

bool BuildResidualHistogram(const HistogramBounds& Bounds, ResidualHistogram& H)
{
    // A tick that always answers true runs the count to the end, so this returns true.
    return BuildResidualHistogram(Bounds, H, [] { return true; });
}

std::string ResidualBinLabel(int32_t Row)
{
    // "%4.1f" of a value in tenths, written here rather than by the C library, whose decimal point follows
    // the process locale instead of the program's separator.
    const auto fixed1 = [](int32_t tenths) {
        const int32_t a = tenths < 0 ? -tenths : tenths;
        std::string s = (tenths < 0 ? "-" : "") + std::to_string(a / 10) + DecimalSeparator() +
                        std::to_string(a % 10);
        // Pads to a width of four, so "0.5" becomes " 0.5".
        if (s.size() < 4) s.insert(0, 4 - s.size(), ' ');
        return s;
    };
    // Row 1 gives "-6.5 to -5.5" and row 13 gives " 5.5 to  6.5"; tenths -5 give "-0.5", because
    // the sign is taken apart from the digits.
    return fixed1(Row * 10 - 75) + " to " + fixed1(Row * 10 - 65);
}

std::string SensitivityHeading(int32_t I)
{
    return "(\u2202Y/\u2202P" + std::to_string(I) + ")*P" + std::to_string(I);
}

}  // namespace kx
