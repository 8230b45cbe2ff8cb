/*
 * Implements the vector sorts and the comb sort's progress display. SortVector and SortTwoVectors
 * copy the range into 1-based work arrays, comb-sort them through index callbacks and copy back,
 * so a failed allocation leaves the vectors untouched. SortTwoVectorsDescending uses the same
 * copies but orders an index array with std::sort. CombSortStatus opens the optional dialog and
 * progress in its constructor and resets them in its destructor, so they are cleared on every exit
 * of a sort. SortKeyOf packs a value and tag into one integer whose unsigned order matches the
 * value order.
 */
#include "core/Sorting.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>
#include <string>
#include <vector>

#include "core/FloatError.h"
#include "core/FpBits.h"

namespace kx {

namespace sorting_detail {

namespace {

constexpr const char* SortingText = "Sorting...";
constexpr const char* EllipsisText = "...";

}  // namespace

// The long caption goes to the dialog and status line, then the status line settles on the shorter
// text; the main form's progress bar 1 gets the range 0..100.
CombSortStatus::CombSortStatus(int32_t Key, bool ShowStatus)
{
    const std::string caption = std::string(SortingText) + EllipsisText;
    if (ShowStatus) {
        dialog_ = Ui().ShowStatusDlg(caption);
        dialog_->SetProgressRange(1, 0, 100);
        dialog_->SetProgress(1, 0);
    }
    StatusLineText(caption);
    AppProcessMessages();
    if (dialog_) {
        dialog_->SetCaption(caption);
        if (Key > 0) dialog_->SetLine(1, "On Column " + std::to_string(Key));
        dialog_->Repaint();
    }
    Ui().PostToMainForm(QVRM_PROGRESSMIN, 1, 0);
    Ui().PostToMainForm(QVRM_PROGRESSMAX, 1, 100);
    StatusLineText(SortingText);
}

CombSortStatus::~CombSortStatus()
{
    // Also on the way out of an exception: nothing here may throw further.
    try {
        // Both progress bars on the main form go back to 0, whichever one the sort used.
        dialog_.reset();
        Ui().PostToMainForm(QVRM_PROGRESSPOSITION, 1, 0);
        Ui().PostToMainForm(QVRM_PROGRESSPOSITION, 2, 0);
        StatusLineText("");
        AppProcessMessages();
    } catch (...) {
    }
}

void CombSortStatus::Pass(int32_t Progress)
{
    if (dialog_) {
        dialog_->SetProgress(1, Progress);
        AppProcessMessages();
        dialog_->Repaint();
    }
    Ui().PostToMainForm(QVRM_PROGRESSPOSITION, 1, Progress);
    AppProcessMessages();
}

// Without a dialog there is nothing to cancel, so a sort shown only on the status line runs to its
// end.
bool CombSortStatus::Cancelled() const { return dialog_ && dialog_->Cancelled(); }

}  // namespace sorting_detail

namespace {

// A work copy of a vector range: 1-based, freed on every path.
class SortWork {
public:
    ~SortWork() { VecFree(v_); }
    // On failure the vector is freed and false returned; a std::bad_alloc from the allocation is
    // caught and becomes false too.
    bool Create(int32_t n)
    {
        try {
            if (VecCreate(v_, n)) {
                p_ = v_->ElementAddress(0, 0);
                return true;
            }
        } catch (const std::bad_alloc&) {
        }
        VecFree(v_);
        return false;
    }
    Extended* p() { return p_; }
    void Free()
    {
        VecFree(v_);
        p_ = nullptr;
    }

private:
    TDynamic2DArray* v_ = nullptr;
    Extended* p_ = nullptr;
};

// The value comparison of the vector sorts: a NaN compared is an invalid operation.
inline bool Greater(const Extended* w, int32_t a, int32_t b)
{
    // Positions are 1-based, hence the -1.
    const Extended x = w[a - 1];
    const Extended y = w[b - 1];
    if (std::isnan(x) || std::isnan(y)) RaiseInvalidOp();
    return x > y;
}

void CopyIn(const TDynamic2DArray* V, int32_t First, int32_t n, Extended* w)
{
    for (int32_t k = 0; k < n; ++k) w[k] = VecGet(V, First + k);
}

void CopyOut(const Extended* w, int32_t First, int32_t n, TDynamic2DArray* V)
{
    for (int32_t k = 0; k < n; ++k) VecSet(V, First + k, w[k]);
}

constexpr const char* NotEnoughMemory = "Not enough memory.";

}  // namespace

SortKey SortKeyOf(Extended V, uint32_t Tag)
{
    // Layout from the top: sign and exponent in bits 127..112, significand in 111..48, tag in
    // 47..16.
    const SortKey tag = SortKey(Tag) << 16;
    if (std::isnan(V)) return (~SortKey(0) << 48) | tag;
    // -0 == 0 holds, so this turns -0 into +0 and both get one key.
    if (V == 0) V = 0;
    const fpbits::ExtBits bits = fpbits::BitsOf(V);
    uint64_t mantissa = bits.significand;
    uint16_t signExponent = bits.signExp;
    // Setting the sign bit of positives puts them above every negative; inverting all bits of a
    // negative makes a larger magnitude give a smaller key, e.g. -2 below -1.
    if (bits.IsNegative()) {
        mantissa = ~mantissa;
        signExponent = static_cast<uint16_t>(~signExponent);
    } else {
        signExponent = static_cast<uint16_t>(signExponent | fpbits::SignMask);
    }
    return (SortKey(signExponent) << 112) | (SortKey(mantissa) << 48) | tag;
}

bool SortVector(TDynamic2DArray* V, int32_t First, int32_t Last, bool Ascending)
{
    const int32_t n = Last - First + 1;
    if (n < 1) return true;
    SortWork w;
    if (!w.Create(n)) {
        qvrErrorMsg(NotEnoughMemory);
        return false;
    }
    Extended* p = w.p();
    CopyIn(V, First, n, p);
    // Ascending decides the direction; the comb sort's own result is not used, as no dialog is
    // shown and nothing can cancel it.
    CombSortIdx(
        1, 1, n, [p](int32_t, int32_t a, int32_t b) { return Greater(p, a, b); },
        [p](int32_t a, int32_t b) { std::swap(p[a - 1], p[b - 1]); }, Ascending, false);
    CopyOut(p, First, n, V);
    return true;
}

namespace {

// The work copies of V1[First..First+n-1] and V2[...] in w1 and w2; false (after the memory message) when
// they cannot be had.
bool PairWork(SortWork& w1, SortWork& w2, TDynamic2DArray* V1, TDynamic2DArray* V2, int32_t First, int32_t n)
{
    if (!w1.Create(n)) {
        qvrErrorMsg(NotEnoughMemory);
        return false;
    }
    if (!w2.Create(n)) {
        w1.Free();
        qvrErrorMsg(NotEnoughMemory);
        return false;
    }
    CopyIn(V1, First, n, w1.p());
    CopyIn(V2, First, n, w2.p());
    return true;
}

}  // namespace

bool SortTwoVectors(TDynamic2DArray* V1, TDynamic2DArray* V2, int32_t First, int32_t Last, bool Ascending)
{
    const int32_t n = Last - First + 1;
    if (n < 1) return true;
    SortWork w1;
    SortWork w2;
    if (!PairWork(w1, w2, V1, V2, First, n)) return false;
    Extended* p1 = w1.p();
    Extended* p2 = w2.p();
    CombSortIdx(
        1, 1, n, [p1](int32_t, int32_t a, int32_t b) { return Greater(p1, a, b); },
        [p1, p2](int32_t a, int32_t b) {
            std::swap(p1[a - 1], p1[b - 1]);
            std::swap(p2[a - 1], p2[b - 1]);
        },
        Ascending, false);
    CopyOut(p1, First, n, V1);
    CopyOut(p2, First, n, V2);
    return true;
}

bool SortTwoVectorsDescending(TDynamic2DArray* V1, TDynamic2DArray* V2, int32_t First, int32_t Last)
{
    // A NaN goes to the comb sort, which raises the invalid operation of comparing it.
    for (int32_t i = First; i <= Last; ++i)
        if (std::isnan(VecGet(V1, i))) return SortTwoVectors(V1, V2, First, Last, false);
    const int32_t n = Last - First + 1;
    if (n < 1) return true;
    SortWork w1;
    SortWork w2;
    if (!PairWork(w1, w2, V1, V2, First, n)) return false;
    Extended* p1 = w1.p();
    Extended* p2 = w2.p();
    std::vector<int32_t> order;
    try {
        order.resize(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        qvrErrorMsg(NotEnoughMemory);
        return false;
    }
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices instead of values lets one order serve both copies; the vectors are then
    // written straight from the copies through it.
    std::sort(order.begin(), order.end(), [p1](int32_t a, int32_t b) { return p1[a] > p1[b]; });
    for (int32_t k = 0; k < n; ++k) {
        VecSet(V1, First + k, p1[order[static_cast<size_t>(k)]]);
        VecSet(V2, First + k, p2[order[static_cast<size_t>(k)]]);
    }
    return true;
}

}  // namespace kx
