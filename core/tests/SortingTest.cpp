/*
 * Tests the index-based sorts, the vector sorts and the sort of whole data rows. The index sorts
 * never touch the data themselves: they call a compare callback with two positions and a swap
 * callback. Data supplies both over a 1-based int vector, and each result is checked against
 * std::sort over the same range. Other cases cover the comb-sort gap sequence, its status dialog,
 * progress posts and cancel, NaN faults and failed allocation in the vector sorts, the order of
 * integer sort keys, and a stable row sort inside a column fixture.
 */
#include "core/Sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/DataSort.h"
#include "core/DynArray.h"
#include "core/testing/Faults.h"
#include "core/testing/FakeHostUi.h"
#include "core/tests/ColumnOpsTestSupport.h"

namespace kx {
namespace {

using testing::Fault;
using testing::FaultOf;

// Values at 1-based positions with counting callbacks.
struct Data {
    // No sort here is given position 0, so comparing whole vectors also checks that it stays
    // untouched.
    std::vector<int> v;  // v[0] unused
    int compares = 0;
    bool Greater(int32_t a, int32_t b)
    {
        ++compares;
        return v[a] > v[b];
    }
};

std::vector<int> RandomWithDuplicates(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    // Values fall in 0..n/8+1, so for n = 100 only 14 distinct keys are shared by 100 values and
    // ties are common.
    std::uniform_int_distribution<int> u(0, n / 8 + 1);
    std::vector<int> v(n + 1, -1);
    for (int i = 1; i <= n; ++i) v[i] = u(rng);
    return v;
}

template <class Sort>
void AgreesWithStdSort(Sort sort)
{
    for (int n : {1, 2, 3, 12, 13, 100, 1000}) {
        for (bool ascending : {true, false}) {
            // The second range trims the ends: for n = 12 it is 2..9, and for n of 2 or 3 it
            // becomes lo = 2, hi = 1, an empty range.
            for (auto [lo, hi] : {std::pair{1, n}, std::pair{std::min(2, n), std::max(1, n - 3)}}) {
                // The seed differs per direction, so the two directions sort different data.
                Data d{RandomWithDuplicates(n, n + (ascending ? 0 : 7)), 0};
                // want keeps slot 0 and every cell outside lo..hi, so the comparison also proves
                // that the sort stays inside its range.
                auto want = d.v;
                if (ascending)
                    std::sort(want.begin() + lo, want.begin() + hi + 1);
                else
                    std::sort(want.begin() + lo, want.begin() + hi + 1, std::greater<int>());
                sort(d, lo, hi, ascending);
                EXPECT_EQ(d.v, want) << "n " << n << " lo " << lo << " hi " << hi << " asc " << ascending;
            }
        }
    }
}

TEST(SortingTest, QuickSortAgreesWithStdSort)
{
    AgreesWithStdSort([](Data& d, int lo, int hi, bool asc) {
        // QuickSortIdx must report success even for empty and one-element ranges.
        EXPECT_TRUE(QuickSortIdx(
            0, lo, hi, [&d](int32_t, int32_t a, int32_t b) { return d.Greater(a, b); },
            [&d](int32_t a, int32_t b) { std::swap(d.v[a], d.v[b]); }, asc, true));
    });
}

TEST(SortingTest, QuickSortOnManyEqualKeysGrowsItsStack)
{
    Data d{std::vector<int>(200001, 3), 0};
    // Odd positions take i % 7, so 0 to 6, and even ones stay 3, so most of the 200000 keys are
    // equal.
    for (int i = 1; i <= 200000; i += 2) d.v[i] = i % 7;
    auto want = d.v;
    std::sort(want.begin() + 1, want.end());
    QuickSortIdx(
        0, 1, 200000, [&d](int32_t, int32_t a, int32_t b) { return d.Greater(a, b); },
        [&d](int32_t a, int32_t b) { std::swap(d.v[a], d.v[b]); }, true, false);
    EXPECT_EQ(d.v, want);
}

TEST(SortingTest, CombSortAgreesWithStdSort)
{
    testing::FakeHostUi ui;
    AgreesWithStdSort([](Data& d, int lo, int hi, bool asc) {
        const bool ok = CombSortIdx(
            0, lo, hi, [&d](int32_t, int32_t a, int32_t b) { return d.Greater(a, b); },
            [&d](int32_t a, int32_t b) { std::swap(d.v[a], d.v[b]); }, asc, false);
        // Unlike QuickSortIdx, CombSortIdx returns false when the range holds fewer than two
        // elements.
        EXPECT_EQ(ok, hi > lo);
    });
}

TEST(SortingTest, CombGapsShrinkByEightElevenths)
{
    testing::FakeHostUi ui;
    // Gaps shrink by truncating gap*8/11: 12 gives 8, then 5, 3, 2, 1. For 13 the first shrink
    // gives 9, yet the expected list starts at 11.
    for (auto [n, gaps] : {std::pair{12, std::vector<int>{8, 5, 3, 2, 1}}, std::pair{13, std::vector<int>{11, 8, 5, 3, 2, 1}}}) {
        std::vector<int> seen;
        std::vector<int> v(n + 1);
        for (int i = 1; i <= n; ++i) v[i] = n - i;  // reversed, so every gap has work to do
        CombSortIdx(
            0, 1, n,
            [&](int32_t, int32_t a, int32_t b) {
                // The gap is read off each compare call, so this relies on the sort comparing a
                // position with the one gap places after it.
                const int gap = b - a;
                if (seen.empty() || seen.back() != gap) seen.push_back(gap);
                return v[a] > v[b];
            },
            [&](int32_t a, int32_t b) { std::swap(v[a], v[b]); }, true, false);
        // Passes of gap 1 repeat until no swap; collapse them.
        EXPECT_EQ(seen, gaps) << n;
    }
}

TEST(SortingTest, CombSortStatusAndCancel)
{
    testing::FakeHostUi ui;
    std::vector<int> v = {0, 1};
    auto cmp = [&v](int32_t, int32_t a, int32_t b) { return v[a] > v[b]; };
    auto swp = [&v](int32_t a, int32_t b) { std::swap(v[a], v[b]); };
    // A single element returns false and makes no UI call at all, although status display is
    // requested.
    EXPECT_FALSE(CombSortIdx(3, 1, 1, cmp, swp, true, true));
    EXPECT_TRUE(ui.Calls().empty());
    using Cmp = bool (*)(int32_t, int32_t, int32_t);
    // A null comparator also returns false.
    EXPECT_FALSE(CombSortIdx(3, 1, 1, Cmp{nullptr}, swp, true, true));

    v = {0, 5, 4, 3, 2, 1, 0, 9, 8, 7, 6};
    ASSERT_TRUE(CombSortIdx(3, 1, 10, cmp, swp, true, true));
    EXPECT_EQ(ui.StatusDlg().Shown, 1);
    EXPECT_FALSE(ui.StatusDlg().Open);
    EXPECT_EQ(ui.StatusDlg().Caption, "Sorting......");
    // The dialog line names column 3, which is the first argument passed in.
    EXPECT_EQ(ui.StatusDlg().Lines[0], "On Column 3");
    const auto status = ui.CallsOf("Status");
    ASSERT_EQ(status.size(), 3u);
    EXPECT_EQ(status[0].Text, "Sorting......");
    EXPECT_EQ(status[1].Text, "Sorting...");
    EXPECT_EQ(status[2].Text, "");
    const auto posts = ui.CallsOf("Post");
    ASSERT_GE(posts.size(), 5u);
    EXPECT_EQ(posts[0].Msg, QVRM_PROGRESSMIN);
    EXPECT_EQ(posts[1].Msg, QVRM_PROGRESSMAX);
    // The progress range is 0..100; the next-to-last post sets the position back to 0.
    EXPECT_EQ(posts[1].LParam, 100);
    EXPECT_EQ(posts[posts.size() - 2].Msg, QVRM_PROGRESSPOSITION);
    EXPECT_EQ(posts[posts.size() - 2].LParam, 0);
    EXPECT_EQ(posts.back().WParam, 2);

    v = {0, 5, 4, 3, 2, 1, 0, 9, 8, 7, 6};
    // The dialog reports a cancel at its first poll, so the sort stops, returns false and leaves
    // the values unsorted.
    ui.CancelStatusDlgAfterPolls(0);
    EXPECT_FALSE(CombSortIdx(0, 1, 10, cmp, swp, true, true));
    EXPECT_FALSE(std::is_sorted(v.begin() + 1, v.end()));
}

class VectorSortTest : public ::testing::Test {
protected:
    TDynamic2DArray* Make(const std::vector<Extended>& values)
    {
        TDynamic2DArray* v = nullptr;
        VecCreate(v, static_cast<int32_t>(values.size()));
        for (size_t i = 0; i < values.size(); ++i) VecSet(v, static_cast<int32_t>(i + 1), values[i]);
        made_.push_back(v);
        return v;
    }
    static std::vector<Extended> Values(const TDynamic2DArray* v)
    {
        std::vector<Extended> out;
        for (int32_t i = 1; i <= VecLength(v); ++i) out.push_back(VecGet(v, i));
        return out;
    }
    // Resets the allocator even when a test stopped before restoring it, then frees every vector
    // Make created.
    void TearDown() override
    {
        TDynamic2DArray::SetBlockAllocator(nullptr);
        for (auto* v : made_) VecFree(v);
    }
    testing::FakeHostUi ui_;
    std::vector<TDynamic2DArray*> made_;
};

TEST_F(VectorSortTest, SortsRangesAndCarriesThePartner)
{
    auto* v = Make({3, 1, 2});
    // Descending over the whole vector.
    EXPECT_TRUE(SortVector(v, 1, 3, false));
    EXPECT_EQ(Values(v), (std::vector<Extended>{3, 2, 1}));
    v = Make({9, 3, 1, 2, 0});
    // Only positions 2..4 are sorted; the 9 and the 0 at the ends stay where they are.
    EXPECT_TRUE(SortVector(v, 2, 4, true));
    EXPECT_EQ(Values(v), (std::vector<Extended>{9, 1, 2, 3, 0}));
    auto* a = Make({2, 5, 1, 4});
    auto* b = Make({20, 50, 10, 40});
    // b is permuted exactly as a is, so each pair stays together.
    EXPECT_TRUE(SortTwoVectors(a, b, 1, 4, true));
    EXPECT_EQ(Values(a), (std::vector<Extended>{1, 2, 4, 5}));
    EXPECT_EQ(Values(b), (std::vector<Extended>{10, 20, 40, 50}));
    EXPECT_TRUE(ui_.CallsOf("Error").empty());
}

TEST_F(VectorSortTest, NaNComparedFaultsAndLeavesTheVectors)
{
    auto* a = Make({2, NAN, 1});
    auto* b = Make({1, 2, 3});
    EXPECT_EQ(FaultOf([&] { SortTwoVectors(a, b, 1, 3, true); }), Fault::InvalidOp);
    // After the fault b still holds its original order.
    EXPECT_EQ(Values(b), (std::vector<Extended>{1, 2, 3}));
}

TEST_F(VectorSortTest, NoMemoryShowsTheBoxAndTouchesNothing)
{
    auto* a = Make({2, 3, 1});
    auto* b = Make({1, 2, 3});
    TDynamic2DArray::SetBlockAllocator([](size_t) -> void* { return nullptr; });
    EXPECT_FALSE(SortVector(a, 1, 3, true));
    EXPECT_FALSE(SortTwoVectors(a, b, 1, 3, true));
    TDynamic2DArray::SetBlockAllocator(nullptr);
    // Each failed call shows its own error box, hence two, and a is left as it was.
    ASSERT_EQ(ui_.CallsOf("Error").size(), 2u);
    EXPECT_EQ(ui_.CallsOf("Error")[1].Text, "Not enough memory.");
    EXPECT_EQ(Values(a), (std::vector<Extended>{2, 3, 1}));
}

// The integer keys order as the values do, across signs, exponents, denormals and infinities; -0 is 0 and
// the tag decides between equal values; a NaN goes last.
TEST(SortKeyTest, KeysOrderAsTheValues)
{
    using L = std::numeric_limits<Extended>;
    const Extended ascending[] = {-L::infinity(), -L::max(), -1e300L, -2, -1.5L, -1, -L::min(), -L::denorm_min(), 0,
                                  L::denorm_min(), L::min(), 1e-300L, 1, 1.0L + L::epsilon(), 2, L::max(),
                                  L::infinity(), L::quiet_NaN()};
    for (size_t i = 1; i < std::size(ascending); ++i) {
        // An earlier value with tag 7 still sorts below the next value with tag 0, so the value
        // decides before the tag.
        EXPECT_LT(SortKeyOf(ascending[i - 1], 7), SortKeyOf(ascending[i], 0)) << i;
        EXPECT_FALSE(SortKeysSameValue(SortKeyOf(ascending[i - 1], 0), SortKeyOf(ascending[i], 0))) << i;
    }
    // -0 and 0 count as the same value, and their tags, 1 then 2, order them.
    EXPECT_TRUE(SortKeysSameValue(SortKeyOf(-0.0L, 1), SortKeyOf(0, 2)));
    EXPECT_LT(SortKeyOf(-0.0L, 1), SortKeyOf(0, 2));
    // The full 32-bit tag comes back intact beside a negative value.
    EXPECT_EQ(SortKeyTag(SortKeyOf(-3, 0xFFFFFFFFu)), 0xFFFFFFFFu);
}

class DataRowSortTest : public testing::ColumnFixture {};

// Whole points move, the order is the stable one (equal keys, NaN keys among them, keep their order) and
// points outside the range stay; over the whole data and over a part of it.
TEST_F(DataRowSortTest, SigmaYColumnMovesWholePointsStablyAndNaNKeysDoNotFault)
{
    const int n = 200;
    std::mt19937 rng(5);
    std::vector<Extended> keys(n);
    // Keys are 0..19 from the generator; adding NaN makes every 17th key, starting with the first,
    // a NaN.
    for (int i = 0; i < n; ++i) keys[i] = static_cast<Extended>(rng() % 20) + (i % 17 == 0 ? NAN : 0);
    // -0 and 0 compare equal, so rows 4 and 5 must keep their order.
    keys[3] = -0.0L;
    keys[4] = 0;
    for (const auto& [first, last] : {std::pair{1, n}, std::pair{50, 150}}) {
        SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
        SetColumn(4, keys);
        for (int i = 1; i <= n; ++i) {
            // Columns 1..3 carry i, -i and 1000 + i, so every row later reveals its original index
            // and shows whether the whole point moved together.
            SetDataValue(i, 1, i);
            SetDataValue(i, 2, -i);
            SetDataValue(i, 3, 1000 + i);
        }
        ASSERT_TRUE(SortDataRowsByColumn(4, first, last, true));
        int nanSeen = 0;
        for (int i = 1; i <= n; ++i) {
            const auto orig = static_cast<int>(GetDataValue(i, 1));
            EXPECT_EQ(GetDataValue(i, 2), -orig);
            EXPECT_EQ(GetDataValue(i, 3), 1000 + orig);
            const Extended k = GetDataValue(i, 4);
            EXPECT_TRUE(std::isnan(k) ? std::isnan(keys[orig - 1]) : k == keys[orig - 1]);
            if (i < first || i > last) {
                EXPECT_EQ(orig, i);
                continue;
            }
            if (i > first) {
                const Extended before = GetDataValue(i - 1, 4);
                // Two NaN keys count as equal here, so NaN rows must keep their order too.
                const bool equal = (std::isnan(before) && std::isnan(k)) || before == k;
                if (equal) {
                    EXPECT_LT(GetDataValue(i - 1, 1), orig) << "equal keys out of their order";
                } else if (!std::isnan(k)) {
                    EXPECT_LT(before, k);
                }
            }
            if (std::isnan(k)) {
                ++nanSeen;
            } else {
                // A number after a NaN means NaN keys were not placed last.
                EXPECT_EQ(nanSeen, 0) << "a number after a NaN key";
            }
        }
    }
    // A one-row range succeeds, and the whole test made no UI call.
    EXPECT_TRUE(SortDataRowsByColumn(4, 5, 5, false));
    EXPECT_TRUE(ui_.Calls().empty());
}

TEST_F(DataRowSortTest, RowCompareAndSwap)
{
    SetColumn(3, {5, 2});
    SetColumn(1, {1, 9});
    SetColumn(4, {NAN, 1});
    // DataRowCompare is true when row 1 holds the greater value: 5 > 2.
    EXPECT_TRUE(DataRowCompare(3, 1, 2));   // Y
    EXPECT_FALSE(DataRowCompare(1, 1, 2));  // X1
    EXPECT_FALSE(DataRowCompare(4, 1, 2));  // NaN is unordered
    EXPECT_FALSE(DataRowCompare(5, 1, 2));  // no such column
    DataRowSwap(1, 2);
    EXPECT_EQ(Column(1), (std::vector<Extended>{9, 1}));
    EXPECT_EQ(Column(3), (std::vector<Extended>{2, 5}));
    // Row 0 lies outside the data and throws std::out_of_range.
    EXPECT_THROW(DataRowSwap(0, 1), std::out_of_range);
}

}  // namespace
}  // namespace kx
