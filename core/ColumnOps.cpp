#include "core/ColumnOps.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/AnalysisState.h"
#include "core/ColumnCalculus.h"
#include "core/ColumnWork.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/Fft.h"
#include "core/FloatError.h"
#include "core/HostUi.h"

namespace kx {

using colwork::Checked;
using colwork::Div;
using colwork::WorkVec;

namespace {

constexpr Extended Pi = 3.141592653589793238462643383279502884L;
constexpr Extended DegToRad = Pi / 180;
constexpr Extended RadToDeg = 180 / Pi;

int32_t NPts() { return GlobalVars.NPts; }

// Reads column Src, replaces every value v by f(v) and writes Dest.
template <class F>
bool MapOne(int32_t Dest, int32_t Src, F f)
{
    const int32_t n = NPts();
    WorkVec a;
    if (!a.Create(n)) return false;
    GetDataColumn(Src, a.get());
    Extended* p = a.data();
    for (int32_t i = 0; i < n; ++i) p[i] = f(p[i]);
    SetDataColumn(Dest, a.get());
    return true;
}

// Reads columns A and B, computes f(a, b) into A's vector and writes Dest.
template <class F>
bool MapTwo(int32_t Dest, int32_t A, int32_t B, F f)
{
    const int32_t n = NPts();
    WorkVec a;
    WorkVec b;
    if (!a.Create(n) || !b.Create(n)) return false;
    GetDataColumn(A, a.get());
    GetDataColumn(B, b.get());
    Extended* pa = a.data();
    const Extended* pb = b.data();
    for (int32_t i = 0; i < n; ++i) pa[i] = f(pa[i], pb[i]);
    SetDataColumn(Dest, a.get());
    return true;
}

// A NaN compared is an invalid operation.
inline Extended Compared(Extended x)
{
    if (std::isnan(x)) RaiseInvalidOp();
    return x;
}

bool RangeCheck(Extended C, Extended Lo, Extended Hi, const char* LoText, const char* HiText)
{
    if (C < Lo || C > Hi) {
        qvrErrorMsg(std::string("Value out of Range. Valid Range is ") + LoText + " to " + HiText);
        return false;
    }
    return true;
}

// The marker rows and the kernel rows of the table.
constexpr ColumnOperationInfo Marker(TColumnOperation code, const char* id, const char* text, ColOpGroup g)
{
    return {code, id, text, g, ColOpCall::Marker, nullptr, 0};
}

using G = ColOpGroup;
using K = ColOpCall;

const ColumnOperationInfo Table[ColumnOperationCount] = {
    Marker(0, "rscmdconecolopersfirst", "OneColOpersFirst", G::OneColumn),
    {1, "rscmdcabsval", "Abs(", G::OneColumn, K::OneColumn, ColOpAbsVal, 0},
    {2, "rscmdcreciprocal", "1/", G::OneColumn, K::OneColumn, ColOpReciprocal, 0},
    {3, "rscmdcsquare", "Square", G::OneColumn, K::OneColumn, ColOpSquare, 0},
    {4, "rscmdcsquareroot", "Squ root(Abs(", G::OneColumn, K::OneColumn, ColOpSquareRoot, 0},
    {5, "rscmdccube", "Cube(", G::OneColumn, K::OneColumn, ColOpCube, 0},
    {6, "rscmdccuberoot", "Cube root(", G::OneColumn, K::OneColumn, ColOpCubeRoot, 0},
    {7, "rscmdcln", "Ln(Abs(", G::OneColumn, K::OneColumn, ColOpLn, 0},
    {8, "rscmdcexp", "Exp(", G::OneColumn, K::OneColumn, ColOpExp, 0},
    {9, "rscmdclog", "Log(Abs(", G::OneColumn, K::OneColumn, ColOpLog, 0},
    {10, "rscmdc10power", "10^", G::OneColumn, K::OneColumn, ColOp10Power, 0},
    {11, "rscmdcsin", "Sin", G::OneColumn, K::OneColumn, ColOpSin, 0},
    {12, "rscmdcarcsin", "ArcSin", G::OneColumn, K::OneColumn, ColOpArcSin, 0},
    {13, "rscmdccos", "Cos", G::OneColumn, K::OneColumn, ColOpCos, 0},
    {14, "rscmdcarccos", "ArcCos", G::OneColumn, K::OneColumn, ColOpArcCos, 0},
    {15, "rscmdctan", "Tan", G::OneColumn, K::OneColumn, ColOpTan, 0},
    {16, "rscmdcarctan", "ArcTan", G::OneColumn, K::OneColumn, ColOpArcTan, 0},
    {17, "rscmdchourstominiutes", "Hours to Miniutes", G::OneColumn, K::Conversion, ColOpMultiplyConst, 60},
    {18, "rscmdchourstosecs", "Hours to Sec", G::OneColumn, K::Conversion, ColOpMultiplyConst, 3600},
    {19, "rscmdchourstoms", "Hours to ms", G::OneColumn, K::Conversion, ColOpMultiplyConst, 3600000},
    {20, "rscmdcminutestohours", "Minutes to Hours", G::OneColumn, K::Conversion, ColOpDivideConst, 60},
    {21, "rscmdcminutestosecs", "Minutes to Sec", G::OneColumn, K::Conversion, ColOpMultiplyConst, 60},
    {22, "rscmdcminutestoms", "Minutes to ms", G::OneColumn, K::Conversion, ColOpMultiplyConst, 60000},
    {23, "rscmdcsecstohours", "Sec to Hours", G::OneColumn, K::Conversion, ColOpDivideConst, 3600},
    {24, "rscmdcsecstominutes", "Sec to Minutes", G::OneColumn, K::Conversion, ColOpDivideConst, 60},
    {25, "rscmdcsecstoms", "Sec to ms", G::OneColumn, K::Conversion, ColOpMultiplyConst, 1000},
    {26, "rscmdcmstohours", "ms to Hours", G::OneColumn, K::Conversion, ColOpDivideConst, 3600000},
    {27, "rscmdcmstominutes", "ms to Minutes", G::OneColumn, K::Conversion, ColOpDivideConst, 60000},
    {28, "rscmdcmstosecs", "ms to Sec", G::OneColumn, K::Conversion, ColOpDivideConst, 1000},
    {29, "rscmdcdegtorad", "Deg to Rad", G::OneColumn, K::Conversion, ColOpMultiplyConst, DegToRad},
    {30, "rscmdcradtodeg", "Rad to Deg", G::OneColumn, K::Conversion, ColOpMultiplyConst, RadToDeg},
    {31, "rscmdcrandomnums", "Random Numbers", G::OneColumn, K::OneColumn, FillColumnWithNoise, 0},
    {32, "rscmdcfft", "FFT", G::OneColumn, K::FixedConst, ColOpFFT, 1},
    {33, "rscmdcinvfft", "FFT*", G::OneColumn, K::FixedConst, ColOpFFT, -1},
    {34, "rscmdc1pctfss", "1% Full Scale Setting", G::OneColumn, K::FixedConst, ColOp1PctFSS, 0},
    {35, "rscmdcranktocdf", "RANK to CDF", G::OneColumn, K::FixedConst, ColOpRankToCDF, 0},
    Marker(36, "rscmdconecoloperslast", "OneColOpersLast", G::OneColumn),
    Marker(37, "rscmdctwocolopersfirst", "TwoColOpersFirst", G::TwoColumn),
    {38, "rscmdcaddcols", "Add", G::TwoColumn, K::TwoColumn, ColOpAddCols, 0},
    {39, "rscmdcsubtcols", "Subtract", G::TwoColumn, K::TwoColumn, ColOpSubtCols, 0},
    {40, "rscmdcmultiplycols", "Multiply by", G::TwoColumn, K::TwoColumn, ColOpMultiplyCols, 0},
    {41, "rscmdcdividecols", "Divide by", G::TwoColumn, K::TwoColumn, ColOpDivideCols, 0},
    {42, "rscmdcintegrate1", "Integrate wrt", G::TwoColumn, K::TwoColumn, ColOpIntegrate, 0},
    {43, "rscmdcderivative1", "Derivative wrt", G::TwoColumn, K::TwoColumn, ColOpDerivative, 0},
    {44, "rscmdcxytopolarr", "XY to Polar R", G::TwoColumn, K::TwoColumn, ColOpXYToPolarR, 0},
    {45, "rscmdcxytopolartheta", "XY to Polar \u0398", G::TwoColumn, K::TwoColumn, ColOpXYToPolarTheta, 0},
    {46, "rscmdcpolarthetartox", "Polar \u0398R to X", G::TwoColumn, K::TwoColumn, ColOpPolarThetaRToX, 0},
    {47, "rscmdcpolarthetartoy", "Polar \u0398R to Y", G::TwoColumn, K::TwoColumn, ColOpPolarThetaRToY, 0},
    Marker(48, "rscmdctwocoloperslast", "TwoColOpersLast", G::TwoColumn),
    Marker(49, "rscmdccolconstopersfirst", "ColConstOpersFirst", G::ColumnConst),
    {50, "rscmdcaddconst", "Add", G::ColumnConst, K::ColumnConst, ColOpAddConst, 0},
    {51, "rscmdcsubtractconst", "Subtract", G::ColumnConst, K::ColumnConst, ColOpSubtractConst, 0},
    {52, "rscmdcmultiplyconst", "Multiply by", G::ColumnConst, K::ColumnConst, ColOpMultiplyConst, 0},
    {53, "rscmdcdivideconst", "Divide by", G::ColumnConst, K::ColumnConst, ColOpDivideConst, 0},
    {54, "rscmdcpower", "Abs()^", G::ColumnConst, K::ColumnConst, ColOpPower, 0},
    {55, "rscmdcintpower", "^(Int. Power)", G::ColumnConst, K::ColumnConst, ColOpIntPower, 0},
    {56, "rscmdcsigfigs", "Rnd to N Sig Figs", G::ColumnConst, K::ColumnConst, ColOpSigFigs, 0},
    {57, "rscmdcsmooth1", "Smooth Boxcar", G::ColumnConst, K::ColumnConst, ColOpSmoothBoxcar, 0},
    {58, "rscmdcsmooth2", "Smooth FFT", G::ColumnConst, K::ColumnConst, ColOpSmoothFFT, 0},
    {59, "rscmdclimitlessthanorequal", "Limit \u2264", G::ColumnConst, K::ColumnConst, ColOpLimitMax, 0},
    {60, "rscmdclimitgreaterthanorequal", "Limit \u2265", G::ColumnConst, K::ColumnConst, ColOpLimitMin, 0},
    {61, "rscmdcrotatexccdegs", "Rotate X CC Degs", G::ColumnConst, K::ColumnConst, ColOpRotateX, 0},
    {62, "rscmdcrotateyccdegs", "Rotate Y CC Degs", G::ColumnConst, K::ColumnConst, ColOpRotateY, 0},
    Marker(63, "rscmdccolconstoperslast", "ColConstOpersLast", G::ColumnConst),
};

}  // namespace

const ColumnOperationInfo& ColumnOperation(TColumnOperation Code)
{
    if (Code < 0 || Code >= ColumnOperationCount)
        throw std::out_of_range("ColumnOperation: code " + std::to_string(Code) + " outside 0..63");
    return Table[Code];
}

bool IsColumnOperationMarker(TColumnOperation Code) { return ColumnOperation(Code).Call == ColOpCall::Marker; }

bool RunColumnOperation(TColumnOperation Code, int32_t Dest, int32_t Source, int32_t B, Extended C)
{
    const ColumnOperationInfo& op = ColumnOperation(Code);
    switch (op.Call) {
    case ColOpCall::Marker: return false;
    case ColOpCall::OneColumn: return op.Kernel(Dest, 0, Source, 0);
    case ColOpCall::Conversion: return op.Kernel(Dest, Source, 0, op.FixedC);
    case ColOpCall::FixedConst: return op.Kernel(Dest, 0, Source, op.FixedC);
    case ColOpCall::TwoColumn: return op.Kernel(Dest, Source, B, 0);
    case ColOpCall::ColumnConst: return op.Kernel(Dest, Source, 0, C);
    }
    return false;
}

// One-column kernels.

bool ColOpAbsVal(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return std::fabs(x); });
}

bool ColOpReciprocal(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return Div(1, x); });
}

bool ColOpSquare(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return ExtSqr(x); });
}

bool ColOpSquareRoot(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return ExtSqrt(std::fabs(x)); });
}

bool ColOpCube(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return ExtIntPower(x, 3); });
}

bool ColOpCubeRoot(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return ::cbrtl(Compared(x)); });
}

bool ColOpLn(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return ExtLn(std::fabs(x)); });
}

bool ColOpExp(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return ExtExp(x); });
}

bool ColOpLog(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return Log10Abs(x); });
}

bool ColOp10Power(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return ExtPower(10, static_cast<double>(x)); });
}

bool ColOpSin(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return ExtSin(x); });
}

bool ColOpArcSin(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return ExtArcSin(x); });
}

bool ColOpCos(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return ExtCos(x); });
}

bool ColOpArcCos(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return ExtArcCos(x); });
}

bool ColOpTan(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return Div(ExtSin(x), ExtCos(x)); });
}

bool ColOpArcTan(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return ExtArcTan(x); });
}

// Codes 34 and 35 work on a vector of MaxPts elements, so that no points is an empty column written.
bool ColOp1PctFSS(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    const int32_t n = NPts();
    WorkVec a;
    if (!a.Create(GlobalVars.MaxPts)) return false;
    GetDataColumn(ColB, a.get());
    for (int32_t i = 1; i <= n; ++i) {
        const auto e = static_cast<int32_t>(ExtTrunc(Log10Abs(std::fabs(a[i])) + 1));
        a[i] = 0.01L * ExtIntPower(10, e);
    }
    SetDataColumn(Dest, a.get());
    return true;
}

bool ColOpRankToCDF(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    const int32_t n = NPts();
    WorkVec a;
    if (!a.Create(GlobalVars.MaxPts)) return false;
    GetDataColumn(ColB, a.get());
    const Extended den = n + 0.4L;
    for (int32_t i = 1; i <= n; ++i) a[i] = Checked((a[i] - 0.3L) / den, a[i]);
    SetDataColumn(Dest, a.get());
    return true;
}

// Two-column kernels.

bool ColOpAddCols(int32_t Dest, int32_t ColA, int32_t ColB, Extended)
{
    return MapTwo(Dest, ColA, ColB, [](Extended a, Extended b) { return Checked(a + b, a, b); });
}

bool ColOpSubtCols(int32_t Dest, int32_t ColA, int32_t ColB, Extended)
{
    return MapTwo(Dest, ColA, ColB, [](Extended a, Extended b) { return Checked(a - b, a, b); });
}

bool ColOpMultiplyCols(int32_t Dest, int32_t ColA, int32_t ColB, Extended)
{
    return MapTwo(Dest, ColA, ColB, [](Extended a, Extended b) { return Checked(a * b, a, b); });
}

bool ColOpDivideCols(int32_t Dest, int32_t ColA, int32_t ColB, Extended)
{
    return MapTwo(Dest, ColA, ColB, [](Extended a, Extended b) { return Div(a, b); });
}

bool ColOpXYToPolarR(int32_t Dest, int32_t ColA, int32_t ColB, Extended)
{
    return MapTwo(Dest, ColA, ColB, [](Extended a, Extended b) {
        const Extended a2 = ExtSqr(a);
        const Extended b2 = ExtSqr(b);
        return ExtSqrt(Checked(a2 + b2, a2, b2));
    });
}

bool ColOpXYToPolarTheta(int32_t Dest, int32_t ColA, int32_t ColB, Extended)
{
    return MapTwo(Dest, ColA, ColB, [](Extended a, Extended b) { return ExtArcTan2(b, a); });
}

bool ColOpPolarThetaRToX(int32_t Dest, int32_t ColA, int32_t ColB, Extended)
{
    return MapTwo(Dest, ColA, ColB, [](Extended a, Extended b) {
        const Extended c = ExtCos(a);
        return Checked(b * c, b, c);
    });
}

bool ColOpPolarThetaRToY(int32_t Dest, int32_t ColA, int32_t ColB, Extended)
{
    return MapTwo(Dest, ColA, ColB, [](Extended a, Extended b) {
        const Extended s = ExtSin(a);
        return Checked(b * s, b, s);
    });
}

// Column-and-constant kernels.

bool ColOpAddConst(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    return MapOne(Dest, ColA, [C](Extended a) { return Checked(a + C, a, C); });
}

bool ColOpSubtractConst(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    return MapOne(Dest, ColA, [C](Extended a) { return Checked(a - C, a, C); });
}

bool ColOpMultiplyConst(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    return MapOne(Dest, ColA, [C](Extended a) { return Checked(a * C, a, C); });
}

bool ColOpDivideConst(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    return MapOne(Dest, ColA, [C](Extended a) { return Div(a, C); });
}

bool ColOpPower(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    const auto e = static_cast<double>(C);
    return MapOne(Dest, ColA, [e](Extended a) { return ExtPower(std::fabs(a), e); });
}

bool ColOpIntPower(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    if (!RangeCheck(C, -2147483647.0L, 2147483647.0L, "-2147483647", "2147483647")) return false;
    const auto n = static_cast<int32_t>(ExtRound(C));
    return MapOne(Dest, ColA, [n](Extended a) { return ExtIntPower(a, n); });
}

bool ColOpSigFigs(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    if (!RangeCheck(C, 1, 20, "1", "20")) return false;
    const auto n = static_cast<int32_t>(ExtRound(C));
    return MapOne(Dest, ColA, [n](Extended a) { return RoundToSigFigs(a, n); });
}

bool ColOpLimitMax(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    return MapOne(Dest, ColA, [C](Extended a) { return Compared(a) > C ? C : a; });
}

bool ColOpLimitMin(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    return MapOne(Dest, ColA, [C](Extended a) { return Compared(a) < C ? C : a; });
}

bool ColOpRotateX(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    const Extended t = C * DegToRad;
    return MapTwo(Dest, ColA, GlobalVars.NC - 1, [t](Extended a, Extended y) {
        const Extended c = ExtCos(t);
        const Extended s = ExtSin(t);
        return Checked(a * c + y * s, a, y);
    });
}

bool ColOpRotateY(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    const Extended t = C * DegToRad;
    return MapTwo(Dest, ColA, 1, [t](Extended a, Extended x1) {
        const Extended c = ExtCos(t);
        const Extended s = ExtSin(t);
        return Checked(a * c - x1 * s, a, x1);
    });
}

}  // namespace kx
