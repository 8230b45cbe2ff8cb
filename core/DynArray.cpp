#include "core/DynArray.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "core/FloatError.h"

namespace kx {

namespace {

// calloc's zero fill is what gives a new array its zeros; SetSize never clears the block itself.
void* DefaultBlockAllocator(size_t bytes) { return std::calloc(bytes, 1); }

// Shared by every array; SetBlockAllocator changes it for all of them, and nullptr restores this
// default.
TDynamic2DArray::BlockAllocator CurrentAllocator = DefaultBlockAllocator;

[[noreturn]] void OutOfRange(const char* routine, const std::string& what)
{
    // The message reads, for example, "VecGet: index 0 outside 1..5".
    throw std::out_of_range(std::string(routine) + ": " + what);
}

void CheckVec(const char* routine, const TDynamic2DArray* V)
{
    if (V == nullptr) OutOfRange(routine, "no vector");
}

void CheckIndex(const char* routine, const TDynamic2DArray* V, int32_t I)
{
    if (I < 1 || I > V->Rows())
        OutOfRange(routine, "index " + std::to_string(I) + " outside 1.." + std::to_string(V->Rows()));
}

// First must lie in the vector; Last may lie before First (then only First is used) but not beyond it.
void CheckRange(const char* routine, const TDynamic2DArray* V, int32_t First, int32_t Last)
{
    CheckVec(routine, V);
    CheckIndex(routine, V, First);
    if (Last > V->Rows())
        OutOfRange(routine, "index " + std::to_string(Last) + " outside 1.." + std::to_string(V->Rows()));
}

Extended At(const TDynamic2DArray* V, int32_t I) { return V->GetElem(I - 1, 0); }

Extended Add(Extended a, Extended b) { return CheckedAdd(a, b); }
Extended Sub(Extended a, Extended b) { return CheckedSub(a, b); }
Extended Mul(Extended a, Extended b) { return CheckedMul(a, b); }

}  // namespace

TDynamic2DArray::~TDynamic2DArray() { Release(); }

void TDynamic2DArray::SetBlockAllocator(BlockAllocator allocator)
{
    CurrentAllocator = allocator != nullptr ? allocator : DefaultBlockAllocator;
}

void* TDynamic2DArray::AllocateBlock(size_t bytes) { return CurrentAllocator(bytes); }

void TDynamic2DArray::Release()
{
    // std::free of nullptr does nothing, so releasing an empty array is harmless. shrink_to_fit
    // lets AllocatedBytes drop to 0.
    std::free(FBlock);
    FBlock = nullptr;
    FRowPtrs.clear();
    FRowPtrs.shrink_to_fit();
    FRows = FCols = FElemSize = FRowSize = 0;
    FInBlockOrder = false;
}

void TDynamic2DArray::SetSize(int32_t Rows, int32_t Cols, int32_t ElemSize)
{
    // An unchanged shape keeps the contents. Any other call discards them first, so a failure
    // below leaves the array empty rather than holding the old data.
    if (FBlock != nullptr && Rows == FRows && Cols == FCols && ElemSize == FElemSize) return;
    Release();
    if (Rows <= 0 || Cols <= 0 || ElemSize <= 0) return;
    const size_t count = static_cast<size_t>(Rows) * static_cast<size_t>(Cols);
    // Sized in Extended whatever ElemSize says.
    Extended* block = static_cast<Extended*>(CurrentAllocator(count * sizeof(Extended)));
    if (block == nullptr) return;
    // If the pointer table cannot grow, the block is freed and the array stays empty, without an
    // exception.
    try {
        FRowPtrs.resize(static_cast<size_t>(Rows));
    } catch (const std::bad_alloc&) {
        std::free(block);
        FRowPtrs.clear();
        return;
    }
    // Members are set only after both allocations succeed.
    FBlock = block;
    // With Cols 3, row 2 starts at block+6.
    for (int32_t r = 0; r < Rows; ++r) FRowPtrs[r] = block + static_cast<size_t>(r) * Cols;
    FRows = Rows;
    FCols = Cols;
    FElemSize = ElemSize;
    FRowSize = Cols * ElemSize;
    FInBlockOrder = true;
}

void TDynamic2DArray::GetRow(int32_t Row, Extended* Buf) const
{
    std::copy_n(FRowPtrs[Row], FCols, Buf);
}

void TDynamic2DArray::SetRow(int32_t Row, const Extended* Buf)
{
    std::copy_n(Buf, FCols, FRowPtrs[Row]);
}

void TDynamic2DArray::ZeroRow(Extended* row) const { std::fill_n(row, FCols, Extended{0}); }

void TDynamic2DArray::DeleteRows(int32_t First, int32_t Count)
{
    if (Count <= 0) return;
    // Rows First..First+Count-1 leave; the rows below move up; the freed blocks come back at the end as
    // fresh zero rows.
    const auto first = FRowPtrs.begin() + First;
    // With 5 rows, DeleteRows(1, 2) turns p0 p1 p2 p3 p4 into p0 p3 p4 p1 p2, and rows 3 and 4 are
    // then zeroed.
    std::rotate(first, first + Count, FRowPtrs.end());
    // Rotating [First, end) by its full length does nothing, so block order survives only when the
    // deleted rows were the last ones.
    FInBlockOrder = FInBlockOrder && First + Count == FRows;
    for (int32_t r = FRows - Count; r < FRows; ++r) ZeroRow(FRowPtrs[r]);
}

void TDynamic2DArray::InsertRows(int32_t After, int32_t Count)
{
    if (Count <= 0) return;
    // The last Count rows are dropped and their blocks reused as fresh zero rows at After+1..After+Count.
    const auto at = FRowPtrs.begin() + (After + 1);
    // With 5 rows, InsertRows(0, 2) turns p0 p1 p2 p3 p4 into p0 p3 p4 p1 p2, and rows 1 and 2 are
    // then zeroed.
    std::rotate(at, FRowPtrs.end() - Count, FRowPtrs.end());
    FInBlockOrder = FInBlockOrder && After + 1 + Count == FRows;
    for (int32_t r = After + 1; r <= After + Count; ++r) ZeroRow(FRowPtrs[r]);
}

void TDynamic2DArray::SwapRows(int32_t A, int32_t B)
{
    std::swap(FRowPtrs[A], FRowPtrs[B]);
    FInBlockOrder = FInBlockOrder && A == B;
}

void TDynamic2DArray::SwapColumns(int32_t A, int32_t B)
{
    // Swaps values, not pointers, so block order is unaffected.
    for (Extended* row : FRowPtrs) std::swap(row[A], row[B]);
}

void TDynamic2DArray::ClearAll()
{
    for (Extended* row : FRowPtrs) ZeroRow(row);
}

void TDynamic2DArray::ClearColumn(int32_t Col)
{
    for (Extended* row : FRowPtrs) row[Col] = 0;
}

void TDynamic2DArray::Assign(const TDynamic2DArray& Source)
{
    if (&Source == this) return;
    if (Source.Empty()) {
        SetSize(0, 0, 0);
        return;
    }
    // A matching shape reuses the storage. A failed allocation leaves this array empty and returns
    // silently. Rows are copied through Source's pointers, so the copy keeps Source's row order
    // even when Source's rows are out of block order.
    SetSize(Source.FRows, Source.FCols, Source.FElemSize);
    if (Empty()) return;
    for (int32_t r = 0; r < FRows; ++r) SetRow(r, Source.FRowPtrs[r]);
}

size_t TDynamic2DArray::AllocatedBytes() const
{
    // Counts the pointer table's capacity, not its size.
    return static_cast<size_t>(FRows) * FCols * sizeof(Extended) + FRowPtrs.capacity() * sizeof(Extended*);
}

// A vector is an N x 1 matrix.
bool VecCreate(TDynamic2DArray*& V, int32_t N) { return MatCreate(V, N, 1); }

bool MatCreate(TDynamic2DArray*& M, int32_t Rows, int32_t Cols)
{
    // Rejected before VecFree, so M keeps its old array.
    if (Rows <= 0 || Cols <= 0) return false;
    VecFree(M);
    M = new TDynamic2DArray();
    M->SetSize(Rows, Cols, sizeof(Extended));
    // False when the allocation failed. M then points to an empty array, not nullptr.
    return M->Rows() == Rows && M->Cols() == Cols;
}

void VecFree(TDynamic2DArray*& V)
{
    delete V;
    V = nullptr;
}

int32_t VecLength(const TDynamic2DArray* V) { return V == nullptr ? 0 : V->Rows(); }

Extended VecGet(const TDynamic2DArray* V, int32_t I)
{
    if (V == nullptr) return 0;
    CheckIndex("VecGet", V, I);
    return At(V, I);
}

void VecSet(TDynamic2DArray* V, int32_t I, Extended X)
{
    if (V == nullptr) return;
    CheckIndex("VecSet", V, I);
    V->SetElem(I - 1, 0, X);
}

namespace {

void CheckCell(const char* routine, const TDynamic2DArray* M, int32_t I, int32_t J)
{
    CheckIndex(routine, M, I);
    if (J < 1 || J > M->Cols())
        OutOfRange(routine, "column " + std::to_string(J) + " outside 1.." + std::to_string(M->Cols()));
}

}  // namespace

Extended MatGet(const TDynamic2DArray* M, int32_t I, int32_t J)
{
    if (M == nullptr) return 0;
    CheckCell("MatGet", M, I, J);
    return M->GetElem(I - 1, J - 1);
}

void MatSet(TDynamic2DArray* M, int32_t I, int32_t J, Extended X)
{
    if (M == nullptr) return;
    CheckCell("MatSet", M, I, J);
    M->SetElem(I - 1, J - 1, X);
}

void VecMinMax(const TDynamic2DArray* V, int32_t First, int32_t Last, Extended& Min, Extended& Max)
{
    if (V == nullptr) return;
    CheckRange("VecMinMax", V, First, Last);
    // A NaN at First stays in Min and Max, because no comparison with it is true.
    Min = Max = At(V, First);
    // Strict comparisons: ties keep the earlier value, and a NaN never replaces anything.
    for (int32_t i = First + 1; i <= Last; ++i) {
        const Extended v = At(V, i);
        if (Min > v) Min = v;
        if (Max < v) Max = v;
    }
}

namespace {

int32_t IndexOfValue(const TDynamic2DArray* V, int32_t First, int32_t Last, Extended value)
{
    for (int32_t i = First; i <= Last; ++i)
        if (At(V, i) == value) return i;
    // For values 5 7 5 over 1..3, 5 gives 1. A value not found gives Last, or First when Last <
    // First.
    return Last < First ? First : Last;
}

}  // namespace

namespace {

// The first index holding the range minimum (or maximum); Last when none compares equal (a NaN extreme).
int32_t IndexOfExtreme(const char* routine, const TDynamic2DArray* V, int32_t First, int32_t Last, bool maximum)
{
    // Checked first, so nullptr throws here instead of VecMinMax returning quietly with mn and mx
    // left at 0.
    CheckRange(routine, V, First, Last);
    Extended mn = 0;
    Extended mx = 0;
    VecMinMax(V, First, Last, mn, mx);
    return IndexOfValue(V, First, Last, maximum ? mx : mn);
}

}  // namespace

int32_t VecIndexOfMin(const TDynamic2DArray* V, int32_t First, int32_t Last)
{
    return IndexOfExtreme("VecIndexOfMin", V, First, Last, false);
}

int32_t VecIndexOfMax(const TDynamic2DArray* V, int32_t First, int32_t Last)
{
    return IndexOfExtreme("VecIndexOfMax", V, First, Last, true);
}

int32_t VecIndexOfHalfRange(const TDynamic2DArray* V, int32_t First, int32_t Last)
{
    CheckRange("VecIndexOfHalfRange", V, First, Last);
    Extended mn = 0;
    Extended mx = 0;
    VecMinMax(V, First, Last, mn, mx);
    const Extended mid = Add(mx, mn) * 0.5L;
    // std::max keeps the read inside the checked range when Last < First.
    const Extended rise = Sub(At(V, std::max(Last, First)), At(V, First));
    const bool rising = rise > 0;
    int32_t i = First;
    // The last index is never tested and is returned when nothing before it crosses. For 0 1 3 4
    // the middle is 2, the data rise, and index 3 is the first at or above 2. Equal values do not
    // rise, so they return First.
    for (; i < Last; ++i) {
        const Extended v = At(V, i);
        if (std::isnan(v)) return i;
        if (rising ? v >= mid : v <= mid) return i;
    }
    return std::max(i, First);
}

void VecLineFit(const TDynamic2DArray* X, const TDynamic2DArray* Y, int32_t First, int32_t Last,
                Extended& Intercept, Extended& Slope)
{
    CheckRange("VecLineFit", X, First, Last);
    CheckRange("VecLineFit", Y, First, Last);
    Extended sx = 0;
    Extended sy = 0;
    Extended sxx = 0;
    Extended sxy = 0;
    for (int32_t i = First; i <= Last; ++i) {
        const Extended x = At(X, i);
        const Extended y = At(Y, i);
        sx = Add(sx, x);
        sy = Add(sy, y);
        sxx = Add(sxx, Mul(x, x));
        sxy = Add(sxy, Mul(x, y));
    }
    // At least 1: with Last < First no sums are taken, D is 0, and the intercept is 0/1.
    const Extended n = std::max(Last - First + 1, 1);
    // D is n times the variance of X.
    const Extended D = Sub(sxx, Mul(sx, sx) / n);
    // D is a difference of two sums of n rounded terms each; within that rounding it is no spread at all
    // (equal X of a value that binary cannot hold, such as 1.1, leave a D of a few units in the last place).
    if (std::fabs(D) <= 2 * n * std::numeric_limits<Extended>::epsilon() * sxx) {
        // One point, or all X equal: no slope is defined; the line through the mean of Y.
        Slope = 0;
        Intercept = sy / n;
        return;
    }
    // For X 1 2 3 and Y 2 4 6: sx 6, sy 12, sxx 14, sxy 28, D = 14-36/3 = 2, slope (28-24)/2 = 2,
    // intercept (168-168)/3/2 = 0.
    Slope = CheckedDiv(Sub(sxy, Mul(sy, sx) / n), D);
    Intercept = CheckedDiv(Sub(Mul(sy, sxx), Mul(sxy, sx)) / n, D);
}

bool VecIsAscending(const TDynamic2DArray* V, int32_t First, int32_t Last)
{
    CheckRange("VecIsAscending", V, First, Last);
    // Equal neighbours pass: ascending here means non-decreasing.
    for (int32_t i = First + 1; i <= Last; ++i) {
        const Extended a = At(V, i - 1);
        const Extended b = At(V, i);
        if (!(a <= b)) return false;  // also false at a NaN
    }
    return true;
}

bool VecNoEqualNeighbours(const TDynamic2DArray* V, int32_t First, int32_t Last)
{
    CheckRange("VecNoEqualNeighbours", V, First, Last);
    // A NaN never compares equal, so NaN neighbours pass.
    for (int32_t i = First + 1; i <= Last; ++i)
        if (At(V, i - 1) == At(V, i)) return false;
    return true;
}

}  // namespace kx
