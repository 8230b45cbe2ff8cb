#pragma once

// Work vectors, in-place column reads and fault classification shared by the column kernels.
//
// A work vector is a 1-based vector of Part-layer shape (TDynamic2DArray, one column) that frees itself on
// every path. A freshly created vector keeps its elements in one block in index order, so the kernels run
// their loops on a plain pointer.
//
// The element-by-element kernels instead read their sources in place (ColumnSource) and compute into the
// calling thread's result vector (ResultVec), which is kept between calls: on the largest data sets fresh
// vectors cost far more than the arithmetic (zeroing, first-touch page faults, copies in and out).
//
// Faults: values are computed with plain arithmetic and only a non-finite result is looked at. It overflowed
// when its operands were finite, it was an invalid operation when it came out NaN from operands without NaN;
// a NaN operand passes through.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/DynArray.h"
#include "core/Extended.h"
#include "core/FloatError.h"

namespace kx::colwork {

class WorkVec {
public:
    WorkVec() = default;
    ~WorkVec() { VecFree(v_); }
    WorkVec(const WorkVec&) = delete;
    WorkVec& operator=(const WorkVec&) = delete;

    // False (nothing held) when n < 1 or the allocation fails; the new elements hold zeros.
    bool Create(int32_t n)
    {
        if (n < 1) return false;
        if (!VecCreate(v_, n)) {
            VecFree(v_);
            return false;
        }
        p_ = v_->ElementAddress(0, 0);
        return true;
    }
    TDynamic2DArray* get() const { return v_; }
    Extended& operator[](int32_t i) { return p_[i - 1]; }
    Extended operator[](int32_t i) const { return p_[i - 1]; }
    // Element 1; element i is at data()[i - 1].
    Extended* data() { return p_; }

private:
    TDynamic2DArray* v_ = nullptr;
    Extended* p_ = nullptr;
};

// Points 1..NPts of a data column, read in place. With the storage rows in block order point i is
// base[(i - 1) * stride] (a column that reads as zeros has stride 0 on a zero); otherwise rows is set and
// point i is the cell (i - 1, col0) of rows.
struct ColumnSource {
    const Extended* base = nullptr;
    std::ptrdiff_t stride = 0;
    const TDynamic2DArray* rows = nullptr;
    int32_t col0 = 0;

    bool Strided() const { return rows == nullptr; }
    // Point i + 1 (0-based i).
    Extended At(int32_t i) const { return rows == nullptr ? base[i * stride] : rows->GetElem(i, col0); }
};

// Column Col as GetDataColumn reads it, with its checks: a column outside 1..NC, or no points, reads as
// zeros. (Defined with the column accessors of the data set store.)
ColumnSource DataColumnSource(int32_t Col);
// SetDataColumn from a plain block: Values[i - 1] is written to point i for 1..NPts.
void StoreDataColumn(int32_t Col, const Extended* Values);

struct KeptBlock;

// The result vector of a column kernel, element i at data()[i - 1] for 1..n. Each thread keeps one such
// block for reuse, grown to the largest data set it served (at most one column of the data table) and lent
// to one kernel at a time; a kernel that finds it lent out gets a block of its own. Its elements hold what
// an earlier kernel left, so a kernel writes every point 1..n before it stores the vector.
class ResultVec {
public:
    ResultVec() = default;
    ~ResultVec();
    ResultVec(const ResultVec&) = delete;
    ResultVec& operator=(const ResultVec&) = delete;

    // False (nothing held) when n < 1 or no memory can be had.
    bool Acquire(int32_t n);
    Extended* data() { return p_; }
    Extended& operator[](int32_t i) { return p_[i - 1]; }

private:
    Extended* p_ = nullptr;
    KeptBlock* kept_ = nullptr;  // the thread's kept block that p_ borrows; nullptr when p_ is owned here
};

// Bytes held by the result vectors kept by all threads (tests).
std::size_t KeptResultBytes();

// The result r of plain arithmetic on the operands ops.
template <class... T>
inline Extended Checked(Extended r, T... ops)
{
    if (std::isfinite(r)) [[likely]]
        return r;
    if ((std::isnan(ops) || ...)) return r;
    if (std::isnan(r)) RaiseInvalidOp();
    if ((std::isfinite(ops) && ...)) RaiseOverflow();
    return r;
}

// a / b with the faults of the hardware division (a finite non-zero value over 0 divides by zero).
inline Extended Div(Extended a, Extended b)
{
    const Extended r = a / b;
    if (std::isfinite(r)) [[likely]]
        return r;
    if (std::isnan(a) || std::isnan(b)) return r;
    if (b == 0) {
        if (a == 0) RaiseInvalidOp();
        if (std::isfinite(a)) RaiseZeroDivide();
        return r;
    }
    if (std::isnan(r)) RaiseInvalidOp();
    if (std::isfinite(a)) RaiseOverflow();
    return r;
}

}  // namespace kx::colwork
