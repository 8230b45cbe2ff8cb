/*
 * Holds the table of column operations (codes 0 to 63) and runs them, together with the
 * one-column, two-column and column-and-constant kernels and the per-thread result buffers they
 * write into. RunColumnOperation looks up a code, answers False for the group markers, and calls
 * the row's kernel with its arguments placed as that row's call kind requires. Most kernels go
 * through MapOne or MapTwo, which take NPts from the record, acquire a ResultVec, read the sources
 * through ColumnSource and store the result with StoreDataColumn. ResultVec reuses one kept block
 * per thread, listed under a single lock so that ReleaseColumnWorkVectors can free the blocks when
 * the data tables are resized.
 */
#include "core/ColumnOps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/ColumnCalculus.h"
#include "core/ColumnWork.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/Fft.h"
#include "core/FloatError.h"
#include "core/FpExpLog.h"
#include "core/HostUi.h"

namespace kx {

using colwork::Checked;
using colwork::ColumnSource;
using colwork::DataColumnSource;
using colwork::Div;
using colwork::ResultVec;
using colwork::StoreDataColumn;

namespace colwork {

// One thread's kept result block.
struct KeptBlock {
    Extended* data = nullptr;
    size_t count = 0;  // elements
    // True while a ResultVec holds this block; a second ResultVec on the same thread then
    // allocates a block of its own.
    bool lent = false;
    // Set by ReleaseColumnWorkVectors on a lent block, so that the ResultVec destructor frees the
    // block on return instead of keeping it.
    bool freeOnReturn = false;

    // Clearing count as well makes the next Acquire allocate afresh instead of trusting a stale
    // capacity.
    void Free()
    {
        std::free(data);
        data = nullptr;
        count = 0;
    }
};

namespace {

// The kept blocks of all threads, under one lock. Never destroyed, since threads may end after the
// destruction of statics has begun.
struct KeptBlocks {
    std::mutex lock;
    std::vector<KeptBlock*> blocks;
};

KeptBlocks& Kept()
{
    static KeptBlocks* const kept = new KeptBlocks;
    return *kept;
}

// This thread's block, listed from its first use until the thread ends.
class ThreadBlock {
public:
    ThreadBlock()
    {
        const std::lock_guard<std::mutex> hold(Kept().lock);
        // Registers this thread's block so that ReleaseColumnWorkVectors and KeptResultBytes can
        // reach it.
        Kept().blocks.push_back(&block_);
    }
    ~ThreadBlock()
    {
        const std::lock_guard<std::mutex> hold(Kept().lock);
        std::vector<KeptBlock*>& all = Kept().blocks;
        // The block is unlisted under the lock before it is freed, so a release running on another
        // thread cannot reach it mid-destruction.
        all.erase(std::find(all.begin(), all.end(), &block_));
        block_.Free();
    }
    ThreadBlock(const ThreadBlock&) = delete;
    ThreadBlock& operator=(const ThreadBlock&) = delete;
    KeptBlock& block() { return block_; }

private:
    KeptBlock block_;
};

KeptBlock* ThisThreadBlock()
{
    try {
        // The first call on a thread constructs the entry, and its registration may throw
        // bad_alloc when the list grows; a thread_local whose initialisation threw is tried again
        // on the next call.
        thread_local ThreadBlock entry;
        return &entry.block();
    } catch (const std::bad_alloc&) {
        return nullptr;  // not listed: the kernel gets a block of its own
    }
}

Extended* NewBlock(size_t count)
{
    // Sizes the block in Extended elements; the owners below release it with std::free.
    return static_cast<Extended*>(TDynamic2DArray::AllocateBlock(count * sizeof(Extended)));
}

}  // namespace

bool ResultVec::Acquire(int32_t n)
{
    // An n below 1 gives False, so a kernel with no points fails without writing.
    if (n < 1) return false;
    const auto count = static_cast<size_t>(n);
    // The kept block is used only when this thread's block exists and is not already lent. It
    // grows when it is smaller than n and is otherwise reused as it is; for example, a block of
    // 1024 serves a later request for 500.
    if (KeptBlock* kb = ThisThreadBlock()) {
        const std::lock_guard<std::mutex> hold(Kept().lock);
        if (!kb->lent) {
            if (kb->count < count) {
                kb->Free();
                kb->data = NewBlock(count);
                // Free has already cleared count, so a failed growth leaves the block empty and
                // not lent.
                if (kb->data == nullptr) return false;
                kb->count = count;
            }
            kb->lent = true;
            kept_ = kb;
            p_ = kb->data;
            return true;
        }
    }
    // The fallback is a private block owned by this ResultVec alone and freed in its destructor.
    p_ = NewBlock(count);
    return p_ != nullptr;
}

ResultVec::~ResultVec()
{
    // kept_ is null only for a private block, and that block is freed directly.
    if (kept_ == nullptr) {
        std::free(p_);
        return;
    }
    const std::lock_guard<std::mutex> hold(Kept().lock);
    kept_->lent = false;
    if (kept_->freeOnReturn) {
        kept_->freeOnReturn = false;
        kept_->Free();
    }
}

size_t KeptResultBytes()
{
    const std::lock_guard<std::mutex> hold(Kept().lock);
    size_t bytes = 0;
    // Counts each listed block's capacity, whether it is lent or not.
    for (const KeptBlock* kb : Kept().blocks) bytes += kb->count * sizeof(Extended);
    return bytes;
}

}  // namespace colwork

void ReleaseColumnWorkVectors()
{
    const std::lock_guard<std::mutex> hold(colwork::Kept().lock);
    // A lent block is in use by a running kernel, so it is only marked here and is freed when its
    // ResultVec ends.
    for (colwork::KeptBlock* kb : colwork::Kept().blocks) {
        if (kb->lent)
            kb->freeOnReturn = true;
        else
            kb->Free();
    }
}

namespace {

constexpr Extended Pi = 3.141592653589793238462643383279502884L;
constexpr Extended DegToRad = Pi / 180;
constexpr Extended RadToDeg = 180 / Pi;

int32_t NPts() { return GlobalVars.NPts; }

// |Base| raised to an Extended exponent, with ExtPower's rules for the zero cases (Base = 0 gives 0, then
// Exponent = 0 gives 1). The exponent keeps its full precision and range; a result beyond the Extended
// range overflows instead of becoming an infinity or a NaN in the column.
Extended PowerOfAbs(Extended Base, Extended Exponent)
{
    if (CheckNaN(Base) == 0) return 0;
    if (CheckNaN(Exponent) == 0) return 1;
    const Extended a = std::fabs(Base);
    // Infinite inputs bypass CheckOverflow, so an infinite result from an infinite input is kept;
    // only a finite pair whose power overflows is raised.
    if (std::isinf(Exponent) || std::isinf(a)) return FpPower(a, Exponent);
    return CheckOverflow(FpPower(a, Exponent));
}

// Computes f(v) for every point v of column Src into the result vector and writes it to Dest.
template <class F>
bool MapOne(int32_t Dest, int32_t Src, F f)
{
    // With NPts below 1, Acquire fails and the kernel answers False.
    const int32_t n = NPts();
    ResultVec r;
    if (!r.Acquire(n)) return false;
    const ColumnSource a = DataColumnSource(Src);
    Extended* pr = r.data();
    // Strided sources are read by pointer arithmetic, and any other source goes through At(i) one
    // element at a time.
    if (a.Strided()) {
        const Extended* pa = a.base;
        const std::ptrdiff_t sa = a.stride;
        for (int32_t i = 0; i < n; ++i) pr[i] = f(pa[i * sa]);
    } else {
        for (int32_t i = 0; i < n; ++i) pr[i] = f(a.At(i));
    }
    StoreDataColumn(Dest, pr);
    return true;
}

// Computes f(a, b) for every point of columns A and B into the result vector and writes it to Dest.
template <class F>
bool MapTwo(int32_t Dest, int32_t A, int32_t B, F f)
{
    const int32_t n = NPts();
    ResultVec r;
    if (!r.Acquire(n)) return false;
    const ColumnSource a = DataColumnSource(A);
    const ColumnSource b = DataColumnSource(B);
    Extended* pr = r.data();
    if (a.Strided() && b.Strided()) {
        const Extended* pa = a.base;
        const Extended* pb = b.base;
        const std::ptrdiff_t sa = a.stride;
        const std::ptrdiff_t sb = b.stride;
        for (int32_t i = 0; i < n; ++i) pr[i] = f(pa[i * sa], pb[i * sb]);
    } else {
        // The At path is taken when either of the two sources is not strided.
        for (int32_t i = 0; i < n; ++i) pr[i] = f(a.At(i), b.At(i));
    }
    StoreDataColumn(Dest, pr);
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
    // On a refusal the range message is shown through qvrErrorMsg before False is returned, so
    // callers need not report it.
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

// Rows are indexed by code, so each row's code must equal its position; the markers open and close
// the one-column, two-column and column-and-constant groups. Conversion rows reuse the multiply
// and divide kernels with a fixed constant; for example, Hours to Sec multiplies by 3600 and Sec
// to Hours divides by 3600.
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
    // A code outside the table throws std::out_of_range instead of indexing past it;
    // IsColumnOperationMarker and RunColumnOperation pass that throw on.
    if (Code < 0 || Code >= ColumnOperationCount)
        throw std::out_of_range("ColumnOperation: code " + std::to_string(Code) + " outside 0..63");
    return Table[Code];
}

bool IsColumnOperationMarker(TColumnOperation Code) { return ColumnOperation(Code).Call == ColOpCall::Marker; }

bool RunColumnOperation(TColumnOperation Code, int32_t Dest, int32_t Source, int32_t B, Extended C)
{
    const ColumnOperationInfo& op = ColumnOperation(Code);
    // The kernels share one signature (Dest, ColA, ColB, C), but the source lands in different
    // slots. One-column and fixed-constant kernels read it as ColB, while conversion and
    // column-and-constant kernels read it as ColA. Two-column kernels take Source as ColA and B as
    // ColB.
    switch (op.Call) {
    case ColOpCall::Marker: return false;
    case ColOpCall::OneColumn: return op.Kernel(Dest, 0, Source, 0);
    case ColOpCall::Conversion: return op.Kernel(Dest, Source, 0, op.FixedC);
    // The row's own constant is passed, so codes 32 and 33 share ColOpFFT and differ only in
    // FixedC, 1 or -1.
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
    // The absolute value is taken first, so negative data gives the root of its magnitude.
    return MapOne(Dest, ColB, [](Extended x) { return ExtSqrt(std::fabs(x)); });
}

bool ColOpCube(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return ExtIntPower(x, 3); });
}

bool ColOpCubeRoot(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    // cbrtl accepts negative values, so only a NaN needs the Compared check.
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
    return MapOne(Dest, ColB, [](Extended x) { return PowerOfAbs(10, x); });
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
    // The tangent is formed as sine over cosine through Div, so a zero cosine goes through the
    // same division handling as the divide kernels.
    return MapOne(Dest, ColB, [](Extended x) { return Div(ExtSin(x), ExtCos(x)); });
}

bool ColOpArcTan(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    return MapOne(Dest, ColB, [](Extended x) { return ExtArcTan(x); });
}

// Codes 34 and 35 answer True with no points, writing nothing.
bool ColOp1PctFSS(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    if (NPts() < 1) return true;
    return MapOne(Dest, ColB, [](Extended x) {
        // Example: x = 250 gives log10 2.398; adding 1 and truncating gives 3, and 0.01 * 10^3 =
        // 10.
        const auto e = static_cast<int32_t>(ExtTrunc(Log10Abs(std::fabs(x)) + 1));
        return 0.01L * ExtIntPower(10, e);
    });
}

bool ColOpRankToCDF(int32_t Dest, int32_t, int32_t ColB, Extended)
{
    const int32_t n = NPts();
    if (n < 1) return true;
    // Example: with 10 points, rank 1 gives (1 - 0.3) / 10.4 ≈ 0.0673 and rank 10 gives 9.7 / 10.4
    // ≈ 0.933.
    const Extended den = n + 0.4L;
    return MapOne(Dest, ColB, [den](Extended x) { return Checked((x - 0.3L) / den, x); });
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
        // The two squares are summed and passed to Checked with both squares as the operands
        // before the root is taken.
        return ExtSqrt(Checked(a2 + b2, a2, b2));
    });
}

bool ColOpXYToPolarTheta(int32_t Dest, int32_t ColA, int32_t ColB, Extended)
{
    // ExtArcTan2 takes column B as its first argument and column A as its second.
    return MapTwo(Dest, ColA, ColB, [](Extended a, Extended b) { return ExtArcTan2(b, a); });
}

bool ColOpPolarThetaRToX(int32_t Dest, int32_t ColA, int32_t ColB, Extended)
{
    return MapTwo(Dest, ColA, ColB, [](Extended a, Extended b) {
        const Extended c = ExtCos(a);
        // Column A holds the angle and column B the radius, so the result is R cos Θ; the Y kernel
        // below uses R sin Θ.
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
    return MapOne(Dest, ColA, [C](Extended a) { return PowerOfAbs(a, C); });
}

bool ColOpIntPower(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    // The range keeps the rounded exponent within int32_t; for example, C = 2.6 rounds to 3 and
    // cubes every value.
    if (!RangeCheck(C, -2147483647.0L, 2147483647.0L, "-2147483647", "2147483647")) return false;
    const auto n = static_cast<int32_t>(ExtRound(C));
    return MapOne(Dest, ColA, [n](Extended a) { return ExtIntPower(a, n); });
}

bool ColOpSigFigs(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    // Example: C = 3.4 rounds to 3 significant figures, so 12345 becomes 12300.
    if (!RangeCheck(C, 1, 20, "1", "20")) return false;
    const auto n = static_cast<int32_t>(ExtRound(C));
    return MapOne(Dest, ColA, [n](Extended a) { return RoundToSigFigs(a, n); });
}

bool ColOpLimitMax(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    // Compared raises for a NaN point, which the comparison alone would leave in place; with C =
    // 5, a 7 becomes 5 and a 3 stays.
    return MapOne(Dest, ColA, [C](Extended a) { return Compared(a) > C ? C : a; });
}

bool ColOpLimitMin(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    // Mirrors the upper limit: with C = 5, a 3 becomes 5 and a 7 stays.
    return MapOne(Dest, ColA, [C](Extended a) { return Compared(a) < C ? C : a; });
}

bool ColOpRotateX(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    // The angle is converted once; for example, C = 90 gives t = π/2.
    const Extended t = C * DegToRad;
    // Each value of column A is paired with column NC - 1 of the data to give A cos t + Y sin t,
    // so at 90 degrees the result is, up to rounding, that column's value.
    return MapTwo(Dest, ColA, GlobalVars.NC - 1, [t](Extended a, Extended y) {
        const Extended c = ExtCos(t);
        const Extended s = ExtSin(t);
        return Checked(a * c + y * s, a, y);
    });
}

bool ColOpRotateY(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    const Extended t = C * DegToRad;
    // Pairs column A with column 1 to give A cos t - X1 sin t, so at 90 degrees the result is, up
    // to rounding, minus column 1.
    return MapTwo(Dest, ColA, 1, [t](Extended a, Extended x1) {
        const Extended c = ExtCos(t);
        const Extended s = ExtSin(t);
        return Checked(a * c - x1 * s, a, x1);
    });
}

}  // namespace kx
