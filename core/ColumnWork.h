#pragma once

// Work vectors and fault classification shared by the column kernels.
//
// A work vector is a 1-based vector of Part-layer shape (TDynamic2DArray, one column) that frees itself on
// every path. A freshly created vector keeps its elements in one block in index order, so the kernels run
// their loops on a plain pointer.
//
// Faults: values are computed with plain arithmetic and only a non-finite result is looked at. It overflowed
// when its operands were finite, it was an invalid operation when it came out NaN from operands without NaN;
// a NaN operand passes through.

#include <cmath>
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
