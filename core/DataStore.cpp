/*
 * The data set's storage, addressed by 1-based point and column numbers under one column rule:
 * columns 1..NC-2 are X cells in a two-dimensional array of rows, NC-1 is the Y vector, and
 * anything beyond is the SigmaY vector. Single-cell accessors check the point and column on every
 * call and throw std::out_of_range. Whole-column reads and writes check once, then copy along
 * block strides when the rows are in block order, or else cell by cell. Column arithmetic reads
 * columns into WorkVectors, computes there and writes back through SetDataColumn. Point and column
 * edits move X, Y and SigmaY together and keep NPts, NC and ColNames in step.
 */
#include "core/DataStore.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

#include "core/AnalysisState.h"
#include "core/ColumnWork.h"
#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/OutOfMemory.h"
#include "core/WideText.h"

namespace kx {

std::string DataFileName;
std::string DataFolder;
std::string DataTitle;
std::string DataSubTitle;
bool DataSaved = true;
// When true, the points made by AppendDataPoints and InsertDataPoints get SigmaY 1.
bool NewSigmaYIsOne = true;

// Puts every data-set global of this file back to its starting value: the names are empty and the
// data count as saved.
void ResetDataSetGlobals()
{
    DataFileName.clear();
    DataFolder.clear();
    DataTitle.clear();
    DataSubTitle.clear();
    DataSaved = true;
    NewSigmaYIsOne = true;
}

namespace {

kxl_global_vars& G() { return GlobalVars; }

// Builds messages such as "GetY: point 0 outside the data storage".
[[noreturn]] void OutOfRange(const char* routine, const char* what, int32_t value)
{
    throw std::out_of_range(std::string(routine) + ": " + what + " " + std::to_string(value) +
                            " outside the data storage");
}

TDynamic2DArray* Require(const char* routine, TDynamic2DArray* a)
{
    if (a == nullptr) throw std::out_of_range(std::string(routine) + ": no data storage");
    return a;
}

void CheckPoint(const char* routine, int32_t Pt)
{
    // Checks against MaxPts, the storage size, not NPts, so a point past the current data but
    // inside the storage passes.
    if (Pt < 1 || Pt > G().MaxPts) OutOfRange(routine, "point", Pt);
}

void CheckXColumn(const char* routine, int32_t Col)
{
    // The bound is MaxNC - 2, not NC - 2: with MaxNC 10, X columns 1..8 pass even while NC is 5.
    if (Col < 1 || Col > G().MaxNC - 2) OutOfRange(routine, "X column", Col);
}

void CheckVector(const char* routine, const TDynamic2DArray* V, int32_t needed)
{
    if (V == nullptr) throw std::out_of_range(std::string(routine) + ": no vector");
    if (VecLength(V) < needed)
        throw std::out_of_range(std::string(routine) + ": vector of " + std::to_string(VecLength(V)) +
                                " elements for " + std::to_string(needed) + " values");
}

Extended& XRef(const char* routine, int32_t Pt, int32_t Col)
{
    CheckPoint(routine, Pt);
    CheckXColumn(routine, Col);
    // Storage is 0-based, so point 3, column 2 is element (2, 1).
    return *Require(routine, XDataArray())->ElementAddress(Pt - 1, Col - 1);
}

Extended& VecRef(const char* routine, TDynamic2DArray* V, int32_t Pt)
{
    CheckPoint(routine, Pt);
    return *Require(routine, V)->ElementAddress(Pt - 1, 0);
}

// The storage cell of column Col at point Pt by the column rule.
Extended& CellRef(const char* routine, int32_t Pt, int32_t Col)
{
    const int32_t nc = G().NC;
    if (Col < 1) OutOfRange(routine, "column", Col);
    // With NC 5: columns 1..3 go to X, 4 to Y, and both 5 and any larger number to SigmaY.
    if (Col <= nc - 2) return XRef(routine, Pt, Col);
    if (Col == nc - 1) return VecRef(routine, YDataArray(), Pt);
    return VecRef(routine, SigmaYDataArray(), Pt);
}

// The storage of column Col by the column rule for points First..Last, with every check made once: whole
// columns move without a check per cell.
struct ColumnStorage {
    TDynamic2DArray* array;
    int32_t col0;
    // Makes no check; CheckedColumn has already made every check for the range.
    Extended& operator()(int32_t Pt) const { return *array->ElementAddress(Pt - 1, col0); }
};

// The cells of a whole column or vector with its rows in block order: cell i (0-based) at base[i * stride].
struct StridedCells {
    Extended* base;
    std::ptrdiff_t stride;
};

// Copies n cells as bytes (whole Extended objects, exactly as stored); one block move when both are dense.
// A caller may pass a storage vector as its own copy, hence memmove.
void CopyCells(const Extended* from, std::ptrdiff_t fromStride, Extended* to, std::ptrdiff_t toStride, int32_t n)
{
    if (fromStride == 1 && toStride == 1) {
        std::memmove(to, from, static_cast<size_t>(n) * sizeof(Extended));
        return;
    }
    for (int32_t i = 0; i < n; ++i) std::memmove(to + i * toStride, from + i * fromStride, sizeof(Extended));
}

// Gives a direct address only when the array's rows lie in block order; the stride is the array's
// column count, so one step moves one row.
bool Strided(TDynamic2DArray* a, int32_t col0, StridedCells& cells)
{
    if (!a->RowsInBlockOrder()) return false;
    cells = {a->Block() + col0, a->Cols()};
    return true;
}

ColumnStorage CheckedColumn(const char* routine, int32_t Col, int32_t First, int32_t Last)
{
    if (Col < 1) OutOfRange(routine, "column", Col);
    // Checking only First and Last covers every point between them; an empty range checks no
    // point.
    if (Last >= First) {
        CheckPoint(routine, First);
        CheckPoint(routine, Last);
    }
    const int32_t nc = G().NC;
    if (Col <= nc - 2) {
        CheckXColumn(routine, Col);
        return {Require(routine, XDataArray()), Col - 1};
    }
    if (Col == nc - 1) return {Require(routine, YDataArray()), 0};
    return {Require(routine, SigmaYDataArray()), 0};
}

// A 1-based work vector that frees itself on every path.
class WorkVector {
public:
    WorkVector() = default;
    ~WorkVector() { VecFree(v_); }
    WorkVector(const WorkVector&) = delete;
    WorkVector& operator=(const WorkVector&) = delete;
    // Fails for n <= 0 as well as when VecCreate fails.
    bool Create(int32_t n) { return n > 0 && VecCreate(v_, n); }
    // Creates it or raises "Out of memory".
    void CreateOrRaise(int32_t n)
    {
        if (!Create(n)) throw OutOfMemoryError();
    }
    TDynamic2DArray* get() const { return v_; }
    // 1-based: w[1] is the vector's first element.
    Extended& operator[](int32_t i) { return *v_->ElementAddress(i - 1, 0); }

private:
    TDynamic2DArray* v_ = nullptr;
};

// Reads the source column, computes f(value, point) into a work vector and writes it to Dest.
bool MapColumn(int32_t Dest, int32_t Src, bool raiseOnNoMemory, const std::function<Extended(Extended)>& f)
{
    const int32_t n = G().NPts;
    // No points means nothing to map; the answer is False and no column changes.
    if (n < 1) return false;
    WorkVector w;
    if (!w.Create(n)) {
        if (raiseOnNoMemory) throw OutOfMemoryError();
        return false;
    }
    GetDataColumn(Src, w.get());
    // The whole source column is read before anything is written, so Dest may be the same column
    // as Src.
    for (int32_t i = 1; i <= n; ++i) w[i] = f(w[i]);
    SetDataColumn(Dest, w.get());
    return true;
}

// Columns A and B over points 1..n into two work vectors ("Out of memory" when they cannot be created).
void ReadTwoColumns(int32_t A, int32_t B, int32_t n, WorkVector& a, WorkVector& b)
{
    a.CreateOrRaise(n);
    b.CreateOrRaise(n);
    GetDataColumn(A, a.get());
    GetDataColumn(B, b.get());
}

bool CombineColumns(int32_t Dest, int32_t A, int32_t B, Extended (*op)(Extended, Extended))
{
    const int32_t n = G().NPts;
    if (n < 1) return false;
    WorkVector a;
    WorkVector b;
    ReadTwoColumns(A, B, n, a, b);
    // The result overwrites a in place; both sources are fully read first, so Dest may equal A or
    // B.
    for (int32_t i = 1; i <= n; ++i) a[i] = op(a[i], b[i]);
    SetDataColumn(Dest, a.get());
    return true;
}

// Copies column From into column To over points 1..NPts through a work vector.
void CopyColumn(int32_t From, int32_t To, WorkVector& w)
{
    // Only points 1..NPts are copied; cells past NPts keep their values.
    GetDataColumn(From, w.get());
    SetDataColumn(To, w.get());
}

}  // namespace

Extended GetY(int32_t Pt) { return VecRef("GetY", YDataArray(), Pt); }

Extended GetSigmaY(int32_t Pt) { return VecRef("GetSigmaY", SigmaYDataArray(), Pt); }

Extended GetX(int32_t Pt, int32_t Col) { return XRef("GetX", Pt, Col); }

void GetXRow(int32_t Pt, std::span<Extended, KXL_NVALS> Values)
{
    // A point below 1 reads point 1; a point past MaxPts still throws.
    if (Pt < 1) Pt = 1;
    CheckPoint("GetXRow", Pt);
    Require("GetXRow", XDataArray())->GetRow(Pt - 1, Values.data());
}

void SetY(int32_t Pt, Extended Value) { VecRef("SetY", YDataArray(), Pt) = Value; }

void SetSigmaY(int32_t Pt, Extended Value) { VecRef("SetSigmaY", SigmaYDataArray(), Pt) = Value; }

void SetX(int32_t Pt, int32_t Col, Extended Value) { XRef("SetX", Pt, Col) = Value; }

void SetXRow(int32_t Pt, std::span<const Extended, KXL_NVALS> Values)
{
    CheckPoint("SetXRow", Pt);
    Require("SetXRow", XDataArray())->SetRow(Pt - 1, Values.data());
}

Extended GetDataValue(int32_t Pt, int32_t Col) { return CellRef("GetDataValue", Pt, Col); }

void SetDataValue(int32_t Pt, int32_t Col, Extended Value) { CellRef("SetDataValue", Pt, Col) = Value; }

namespace {

// Rows First..Last of the column into V from its start. Steps through the blocks directly while the rows
// are in block order.
void CopyColumnOut(const ColumnStorage& column, int32_t First, int32_t Last, TDynamic2DArray* V)
{
    StridedCells from{};
    StridedCells to{};
    if (Strided(column.array, column.col0, from) && Strided(V, 0, to)) {
        // Starts First-1 rows into the column: with First 3 and a row stride of 4, the copy begins
        // at base + 8 and fills V from its element 0.
        CopyCells(from.base + static_cast<std::ptrdiff_t>(First - 1) * from.stride, from.stride, to.base, to.stride,
                  Last - First + 1);
        return;
    }
    // Fallback when either side is not in block order: one element call per point.
    for (int32_t i = First; i <= Last; ++i) V->SetElem(i - First, 0, column(i));
}

}  // namespace

void GetDataColumn(int32_t Col, TDynamic2DArray* V)
{
    const int32_t n = G().NPts;
    // A column outside 1..NC or an empty data set leaves V untouched without a fault; V must hold
    // at least NPts elements.
    if (Col < 1 || Col > G().NC || n < 1) return;
    CheckVector("GetDataColumn", V, n);
    CopyColumnOut(CheckedColumn("GetDataColumn", Col, 1, n), 1, n, V);
}

void GetDataColumnRange(int32_t Col, int32_t First, int32_t Last, TDynamic2DArray* V)
{
    if (Last < First) return;
    CheckVector("GetDataColumnRange", V, Last - First + 1);
    // Column 0 gives the point numbers themselves: First 3, Last 5 fill V with 3, 4, 5.
    if (Col == 0) {
        for (int32_t i = First; i <= Last; ++i) V->SetElem(i - First, 0, static_cast<Extended>(i));
        return;
    }
    CopyColumnOut(CheckedColumn("GetDataColumnRange", Col, First, Last), First, Last, V);
}

void SetDataColumn(int32_t Col, const TDynamic2DArray* V)
{
    const int32_t n = G().NPts;
    if (n < 1) return;
    CheckVector("SetDataColumn", V, n);
    // Col is not checked against NC here; beyond NC the column rule writes SigmaY.
    const ColumnStorage column = CheckedColumn("SetDataColumn", Col, 1, n);
    StridedCells to{};
    // The direct copy needs both the column and V in block order; V's stride is its own column
    // count.
    if (Strided(column.array, column.col0, to) && V->RowsInBlockOrder()) {
        CopyCells(V->Block(), V->Cols(), to.base, to.stride, n);
        return;
    }
    for (int32_t i = 1; i <= n; ++i) column(i) = V->GetElem(i - 1, 0);
}

namespace colwork {

namespace {

const Extended Zero = 0;

}  // namespace

ColumnSource DataColumnSource(int32_t Col)
{
    const int32_t n = G().NPts;
    // With no column to read, the source is a single zero constant with stride 0.
    if (Col < 1 || Col > G().NC || n < 1) return {&Zero, 0, nullptr, 0};
    const ColumnStorage column = CheckedColumn("GetDataColumn", Col, 1, n);
    StridedCells cells{};
    // A strided source carries an address and stride; otherwise the array and its 0-based column
    // are passed on for element access.
    if (Strided(column.array, column.col0, cells)) return {cells.base, cells.stride, nullptr, 0};
    return {nullptr, 0, column.array, column.col0};
}

// Values must hold NPts dense entries, Values[0] being point 1.
void StoreDataColumn(int32_t Col, const Extended* Values)
{
    const int32_t n = G().NPts;
    if (n < 1) return;
    const ColumnStorage column = CheckedColumn("SetDataColumn", Col, 1, n);
    StridedCells to{};
    if (Strided(column.array, column.col0, to)) {
        CopyCells(Values, 1, to.base, to.stride, n);
        return;
    }
    for (int32_t i = 1; i <= n; ++i) column(i) = Values[i - 1];
}

}  // namespace colwork

int32_t YIndexOfMin(int32_t First, int32_t Last) { return VecIndexOfMin(YDataArray(), First, Last); }

int32_t YIndexOfHalfRange(int32_t First, int32_t Last) { return VecIndexOfHalfRange(YDataArray(), First, Last); }

int32_t YIndexOfMax(int32_t First, int32_t Last) { return VecIndexOfMax(YDataArray(), First, Last); }

bool AppendDataPoints(int32_t Count)
{
    kxl_global_vars& g = G();
    // Count 0 succeeds and changes nothing; NPts 10, MaxPts 12, Count 3 fails with no change.
    if (Count < 0 || g.NPts + Count > g.MaxPts) return false;
    const int32_t first = g.NPts + 1;
    // Only the count grows; the new points show whatever the storage already holds, apart from
    // SigmaY below.
    g.NPts += Count;
    if (NewSigmaYIsOne && SigmaYDataArray() != nullptr)
        for (int32_t i = first; i <= g.NPts; ++i) SetSigmaY(i, 1);
    return true;
}

bool InsertDataPoints(int32_t After, int32_t Count)
{
    kxl_global_vars& g = G();
    // The capacity test comes first, so a full storage answers False even for an invalid After.
    if (Count < 0 || g.NPts + Count > g.MaxPts) return false;
    TDynamic2DArray* x = XDataArray();
    TDynamic2DArray* y = YDataArray();
    TDynamic2DArray* s = SigmaYDataArray();
    if (x == nullptr || y == nullptr || s == nullptr) return false;
    // After may be 0..NPts; the three arrays get the same row insertion so each point keeps its X
    // row, Y and SigmaY together.
    if (After < 0 || After > g.NPts) OutOfRange("InsertDataPoints", "point", After);
    x->InsertRows(After - 1, Count);
    y->InsertRows(After - 1, Count);
    s->InsertRows(After - 1, Count);
    // Runs before NPts grows; CheckPoint bounds by MaxPts, so the new points already pass.
    if (NewSigmaYIsOne)
        for (int32_t i = After + 1; i <= After + Count; ++i) SetSigmaY(i, 1);
    g.NPts += Count;
    return true;
}

bool DeleteDataPoints(int32_t First, int32_t Count)
{
    kxl_global_vars& g = G();
    TDynamic2DArray* x = XDataArray();
    TDynamic2DArray* y = YDataArray();
    TDynamic2DArray* s = SigmaYDataArray();
    if (x == nullptr || y == nullptr || s == nullptr) return false;
    // The whole range must lie in the data: NPts 10, First 9, Count 3 throws, reporting point 9.
    if (Count < 0 || First < 1 || First + Count - 1 > g.NPts) OutOfRange("DeleteDataPoints", "point", First);
    x->DeleteRows(First - 1, Count);
    y->DeleteRows(First - 1, Count);
    s->DeleteRows(First - 1, Count);
    g.NPts -= Count;
    return true;
}

bool AddXColumn()
{
    kxl_global_vars& g = G();
    // Below two columns there is no Y and SigmaY to move; at MaxNC there is no room.
    if (g.NC < 2 || g.NC >= g.MaxNC) return false;
    // NC grows first, so nc-2 below is the new last X column, which is cleared.
    g.NC += 1;
    const int32_t nc = g.NC;
    ClearDataColumn(nc - 2);
    // Y and SigmaY keep their vectors; their names move up one place, the new X column takes the gap.
    kxl_wstr* names = g.ColNames;  // names[i - 1] is ColNames[i]
    // With NC going 4 to 5: ColNames[5] takes the old SigmaY name, ColNames[4] the old Y name, and
    // ColNames[3] becomes "X3".
    kxl_wstr_free(names[nc - 1]);
    names[nc - 1] = names[nc - 2];
    names[nc - 2] = names[nc - 3];
    names[nc - 3] = WstrFromUtf8("X" + std::to_string(nc - 2));
    return true;
}

bool DeleteDataColumn(int32_t Col)
{
    kxl_global_vars& g = G();
    const int32_t nc = g.NC;
    if (Col < 1 || Col > nc) OutOfRange("DeleteDataColumn", "column", Col);
    if (g.NPts >= 1) {
        WorkVector w;
        // Without a work vector nothing changes and the answer is False.
        if (!w.Create(g.NPts)) return false;
        if (Col <= nc - 2) {
            // Shifting runs upward from Col so each source is read before it is overwritten; after
            // NC drops, the copied Y in the old last X column lies outside the data set.
            for (int32_t j = Col; j <= nc - 2; ++j) CopyColumn(j + 1, j, w);  // the last X takes a copy of Y
        } else if (Col == nc - 1) {
            // The last X values move into the Y vector and that X column then falls outside the
            // data set.
            CopyColumn(nc - 2, nc - 1, w);
        } else {
            // Y first moves into SigmaY, then the last X into Y; the reverse order would lose Y.
            CopyColumn(nc - 1, nc, w);
            CopyColumn(nc - 2, nc - 1, w);
        }
    }
    // The names after Col move down one place and the last slot is emptied; the deleted name is
    // freed, not moved.
    if (Col < nc) {
        kxl_wstr* names = g.ColNames;
        kxl_wstr_free(names[Col - 1]);
        for (int32_t j = Col; j <= nc - 1; ++j) names[j - 1] = names[j];
        names[nc - 1] = nullptr;
    }
    // NC drops last because every CopyColumn above follows the column rule of the old NC.
    g.NC -= 1;
    return true;
}

void SwapDataColumns(int32_t A, int32_t B)
{
    const int32_t nc = G().NC;
    // A column outside the data set would read as zeros and be written into Y or SigmaY.
    if (A < 1 || A > nc) OutOfRange("SwapDataColumns", "column", A);
    if (B < 1 || B > nc) OutOfRange("SwapDataColumns", "column", B);
    if (A >= 1 && B >= 1 && A <= nc - 2 && B <= nc - 2) {
        // Two X columns are exchanged in the array itself, over every stored row, not only points
        // 1..NPts.
        Require("SwapDataColumns", XDataArray())->SwapColumns(A - 1, B - 1);
        return;
    }
    const int32_t n = G().NPts;
    if (n < 1) return;
    WorkVector a;
    WorkVector b;
    // Both columns are read before either is written, so Y and SigmaY or an X column exchange
    // without a third buffer.
    ReadTwoColumns(A, B, n, a, b);
    SetDataColumn(A, b.get());
    SetDataColumn(B, a.get());
}

void SwapColumnNames(int32_t A, int32_t B)
{
    // Bounded by the name table's size KXL_NNAMES, not by NC.
    if (A < 1 || A > KXL_NNAMES) OutOfRange("SwapColumnNames", "column", A);
    if (B < 1 || B > KXL_NNAMES) OutOfRange("SwapColumnNames", "column", B);
    std::swap(G().ColNames[A - 1], G().ColNames[B - 1]);
}

void ClearDataValues()
{
    // Clears the values only; NPts, NC and the names stay as they are.
    for (TDynamic2DArray* a : {XDataArray(), YDataArray(), SigmaYDataArray()})
        if (a != nullptr) a->ClearAll();
}

void ClearDataColumn(int32_t Col)
{
    TDynamic2DArray* x = XDataArray();
    TDynamic2DArray* y = YDataArray();
    TDynamic2DArray* s = SigmaYDataArray();
    // Any missing array makes this do nothing.
    if (x == nullptr || y == nullptr || s == nullptr) return;
    const int32_t nc = G().NC;
    // A number past NC - 1 that is not NC falls to the X branch and its check there.
    if (Col == nc) {
        s->ClearAll();
    } else if (Col == nc - 1) {
        y->ClearAll();
    } else {
        CheckXColumn("ClearDataColumn", Col);
        x->ClearColumn(Col - 1);
    }
}

// The unused parameters keep one signature across the column operations.
bool ColumnAddConst(int32_t Dest, int32_t A, int32_t, Extended C)
{
    // Out of memory answers False here, where ColumnAbs raises.
    return MapColumn(Dest, A, false, [C](Extended a) { return CheckedAdd(a, C); });
}

bool ColumnMulConst(int32_t Dest, int32_t A, int32_t, Extended C)
{
    return MapColumn(Dest, A, false, [C](Extended a) { return CheckedMul(a, C); });
}

bool ColumnAddColumn(int32_t Dest, int32_t A, int32_t B, Extended)
{
    return CombineColumns(Dest, A, B, CheckedAdd);
}

bool ColumnMulColumn(int32_t Dest, int32_t A, int32_t B, Extended)
{
    return CombineColumns(Dest, A, B, CheckedMul);
}

bool ColumnAbs(int32_t Dest, int32_t, int32_t B, Extended)
{
    return MapColumn(Dest, B, true, [](Extended b) { return ExtAbs(b); });
}

bool ColumnScaleByDecade(int32_t Dest, int32_t A, int32_t B, Extended)
{
    // b scaled to the decade of a: 10^n b with n = trunc(log10|a| + 1). The full scale of a = 0 is 0, the
    // limit of 10^n as a goes to 0 (its logarithm would divide by zero).
    return CombineColumns(Dest, A, B, [](Extended a, Extended b) -> Extended {
        // Example: a = 250 gives log10 2.398, plus 1 is 3.398, truncated 3, so 1000 b; a = 0.05
        // gives -1.301 + 1 = -0.301, truncated 0, so b unchanged.
        if (a == 0) return 0;
        const auto n = static_cast<int32_t>(ExtTrunc(Log10Abs(ExtAbs(a)) + 1));
        return CheckedMul(ExtIntPower(10, n), b);
    });
}

bool FillColumnWithNoise(int32_t Dest, int32_t, int32_t, Extended)
{
    const int32_t n = G().NPts;
    // Needs two points, since the sample deviation below divides by n - 1.
    if (n < 2) return false;
    WorkVector w;
    w.CreateOrRaise(n);
    Extended sum = 0;
    for (int32_t i = 1; i <= n; ++i) {
        // Each value is SubtractiveRandom(0) minus 0.5; the two passes below centre the column on
        // mean zero and scale it to sample standard deviation 1.
        w[i] = SubtractiveRandom(0) - 0.5L;
        sum += w[i];
    }
    const Extended mean = sum / n;
    Extended ss = 0;
    for (int32_t i = 1; i <= n; ++i) {
        w[i] -= mean;
        ss += w[i] * w[i];
    }
    const Extended s = std::sqrt(ss / (n - 1));
    // A deviation this close to zero leaves the centred values unscaled rather than dividing by
    // it.
    if (s > 10000 * ExtMinExtended)
        for (int32_t i = 1; i <= n; ++i) w[i] /= s;
    SetDataColumn(Dest, w.get());
    return true;
}

bool FillColumnLinear(int32_t Col, int32_t First, int32_t Last, Extended Start, Extended Step)
{
    const int32_t n = G().NPts;
    if (n < 1) return true;
    WorkVector w;
    w.CreateOrRaise(n);
    // The whole column is read first so points outside First..Last keep their values.
    GetDataColumn(Col, w.get());
    for (int32_t i = std::max(First, 1); i <= std::min(Last, n); ++i)
        w[i] = CheckedAdd(Start, CheckedMul(Step, static_cast<Extended>(i - First)));
    SetDataColumn(Col, w.get());
    return true;
}

Extended ColumnMean(int32_t Col)
{
    const int32_t n = G().NPts;
    // Fewer than two points give 0, not the single value.
    if (n < 2) return 0;
    WorkVector w;
    w.CreateOrRaise(n);
    GetDataColumn(Col, w.get());
    Extended sum = 0;
    for (int32_t i = 1; i <= n; ++i) sum = CheckedAdd(sum, w[i]);
    return sum / n;
}

std::string DefaultColumnName(int32_t Col, int32_t NC)
{
    if (Col == NC) return "SigmaY";
    if (Col == NC - 1) return "Y";
    // A data set with one X column names it "X"; with NC 5, column 2 is "X2".
    if (NC == 3) return "X";
    return "X" + std::to_string(Col);
}

std::string TextBeforeSeparator(const std::string& Text, const std::string& Sep)
{
    // Splits at the first occurrence: "a|b|c" with "|" gives "a"; an empty or absent separator
    // gives the whole text.
    const size_t at = Sep.empty() ? std::string::npos : Text.find(Sep);
    return at == std::string::npos ? Text : Text.substr(0, at);
}

std::string TextAfterSeparator(const std::string& Text, const std::string& Sep)
{
    // "a|b|c" with "|" gives "b|c"; an empty or absent separator gives "".
    const size_t at = Sep.empty() ? std::string::npos : Text.find(Sep);
    return at == std::string::npos ? std::string() : Text.substr(at + Sep.size());
}

}  // namespace kx
