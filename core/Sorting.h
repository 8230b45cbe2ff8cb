#pragma once

// Index-based sorting: the caller supplies a key, a comparison and a swap on 1-based positions, so the
// sorts never see the data. Compare(Key, A, B) is True when the element at A must come after the one at B
// in ascending order; Swap(A, B) exchanges them. Both are taken as callables by template (a plain function
// pointer may also be passed; a null one counts as missing).
//
// QuickSortIdx: iterative quicksort with the pivot compared by position; shows nothing, not stable.
// CombSortIdx: comb sort that can show the status dialog and be cancelled.
// SortVector / SortTwoVectors: comb sorts of a range of 1-based vectors through work copies.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/DynArray.h"
#include "core/Extended.h"
#include "core/HostUi.h"
#include "core/WindowMessages.h"

namespace kx {

namespace sorting_detail {

template <class F>
bool Present(const F& f)
{
    if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F> || std::is_null_pointer_v<F>)
        return f != nullptr;
    else
        return true;
}

// The status parts of the comb sort (dialog, status text, progress posts).
class CombSortStatus {
public:
    CombSortStatus(int32_t Key, bool ShowStatus);
    ~CombSortStatus();  // closes the dialog, resets the progress and clears the status text
    CombSortStatus(const CombSortStatus&) = delete;
    CombSortStatus& operator=(const CombSortStatus&) = delete;
    void Pass(int32_t Progress);
    bool Cancelled() const;
    bool HasDialog() const { return dialog_ != nullptr; }

private:
    std::unique_ptr<StatusDialog> dialog_;
};

}  // namespace sorting_detail

// Sorts positions Lo..Hi; always True.
template <class Compare, class Swap>
bool QuickSortIdx(int32_t Key, int32_t Lo, int32_t Hi, Compare&& Cmp, Swap&& Swp, bool Ascending,
                  bool /*ShowStatus*/)
{
    std::vector<std::pair<int32_t, int32_t>> stack;
    stack.reserve(100);
    stack.emplace_back(Lo, Hi);
    while (!stack.empty()) {
        Lo = stack.back().first;
        Hi = stack.back().second;
        stack.pop_back();
        while (Hi > Lo) {
            int32_t i = Lo;
            int32_t j = Hi;
            const int32_t P = static_cast<int32_t>((static_cast<int64_t>(Lo) + Hi) / 2);
            int32_t L2 = Lo - 1;
            int32_t R2 = Hi;
            do {
                if (Ascending) {
                    while (i < Hi && Cmp(Key, P, i)) ++i;
                    while (j > Lo && Cmp(Key, j, P)) --j;
                } else {
                    while (i < Hi && Cmp(Key, i, P)) ++i;
                    while (j > Lo && Cmp(Key, P, j)) --j;
                }
                if (i <= j) {
                    if (i < j) {
                        // The pivot is compared by position: a swap that moves it waits for the end.
                        if (i == P || j == P) {
                            L2 = i;
                            R2 = j;
                        } else {
                            Swp(i, j);
                        }
                    }
                    ++i;
                    --j;
                }
            } while (j > i);
            if (L2 >= Lo) Swp(L2, R2);
            if (i < Hi) {
                if (stack.size() == stack.capacity()) stack.reserve(stack.capacity() + 100);
                stack.emplace_back(i, Hi);
            }
            Hi = j;
        }
    }
    return true;
}

// True when the last pass found Lo..Hi sorted; False when Compare or Swap is missing, for fewer than two
// elements and when the user cancelled (the range is then partly sorted).
template <class Compare, class Swap>
bool CombSortIdx(int32_t Key, int32_t Lo, int32_t Hi, Compare&& Cmp, Swap&& Swp, bool Ascending,
                 bool ShowStatus)
{
    if (!sorting_detail::Present(Cmp) || !sorting_detail::Present(Swp) || Hi - Lo < 1) return false;
    const int32_t n = Hi - Lo + 1;
    int32_t gap = n;
    sorting_detail::CombSortStatus status(Key, ShowStatus);
    bool noSwap;
    bool cancelled = false;
    do {
        noSwap = true;
        gap = static_cast<int32_t>(static_cast<int64_t>(gap) * 8 / 11);
        if (gap < 1) gap = 1;
        if (n > 11 && (gap == 9 || gap == 10)) gap = 11;
        status.Pass(static_cast<int32_t>(static_cast<int64_t>(n - gap) * 100 / n));
        for (int32_t i = Lo; i <= Hi - gap; ++i) {
            const int32_t j = i + gap;
            if (Ascending ? Cmp(Key, i, j) : Cmp(Key, j, i)) {
                Swp(i, j);
                noSwap = false;
            }
        }
        if (status.HasDialog() && !noSwap) cancelled = status.Cancelled();
    } while (!((noSwap && gap == 1) || cancelled));
    return noSwap;
}

// Sorts V[First..Last] (a comb sort of a copy, copied back). False after the "Not enough memory." box
// when the copy cannot be made; V is then untouched. Comparing a NaN raises InvalidOp.
bool SortVector(TDynamic2DArray* V, int32_t First, int32_t Last, bool Ascending);
// As SortVector on V1, with V2[First..Last] following V1's values.
bool SortTwoVectors(TDynamic2DArray* V1, TDynamic2DArray* V2, int32_t First, int32_t Last, bool Ascending);
// SortTwoVectors in descending order by std::sort: the comb sort leaves more and more of its work to bubble
// passes as the range grows (seconds at 2^18 values, hours at 2^21). Equal values of V1 may keep their
// partners in another order. The same work copies and "Not enough memory." box; a NaN in V1 goes to the
// comb sort, which raises the invalid operation of comparing it.
bool SortTwoVectorsDescending(TDynamic2DArray* V1, TDynamic2DArray* V2, int32_t First, int32_t Last);

// An unsigned 128-bit number that orders as the extended value V does, equal values by Tag, for sorting
// plain integers in place of values and callbacks: bits 127..48 come from the 80-bit format (a positive value
// with its sign bit set, a negative one with all its bits inverted; -0 is taken as 0), bits 47..16 are the
// tag. A NaN gets all value bits set: after every number, equal to any other NaN.
using SortKey = unsigned __int128;
SortKey SortKeyOf(Extended V, uint32_t Tag);
inline uint32_t SortKeyTag(SortKey K) { return static_cast<uint32_t>(K >> 16); }
inline bool SortKeysSameValue(SortKey A, SortKey B) { return (A >> 48) == (B >> 48); }

}  // namespace kx
