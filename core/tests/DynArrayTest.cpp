/*
 * Exercises TDynamic2DArray and the 1-based Vec and Mat functions built on it. The class-level
 * tests use 0-based rows and columns. They check that row edits relink row pointers instead of
 * copying elements, which ElementAddress and RowsInBlockOrder make visible. The VecTest fixture
 * builds vectors through VecCreate and VecSet and frees each one it recorded in TearDown, so tests
 * can create vectors inline as arguments. Later tests cover null operands, NaN handling in the
 * searches, the line fit and the range checks of every routine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/DynArray.h"
#include "core/FloatError.h"
#include "core/FpExpLog.h"
#include "core/testing/Faults.h"

namespace kx {
namespace {

// A vector holding the given values; freed by the fixture.
class VecTest : public ::testing::Test {
protected:
    // Forwards to the vector overload so a braced list such as {1, 2, 3} can be passed directly.
    TDynamic2DArray* Make(std::initializer_list<Extended> values) { return Make(std::vector<Extended>(values)); }
    // VecSet fills from index 1 because the Vec functions count from 1. The pointer is recorded in
    // owned_ even if VecCreate reports failure, so TearDown still frees it.
    TDynamic2DArray* Make(const std::vector<Extended>& values)
    {
        TDynamic2DArray* v = nullptr;
        EXPECT_TRUE(VecCreate(v, static_cast<int32_t>(values.size())));
        int32_t i = 1;
        for (const Extended x : values) VecSet(v, i++, x);
        owned_.push_back(v);
        return v;
    }
    void TearDown() override
    {
        // VecFree takes the pointer by reference, and the allocation test sees it become nullptr,
        // so each entry is cleared as it is freed.
        for (TDynamic2DArray*& v : owned_) VecFree(v);
    }
    std::vector<TDynamic2DArray*> owned_;
};

// Row r holds r*10 + c in column c, so that moved rows are recognisable.
void FillRows(TDynamic2DArray& a)
{
    // For a 5 by 3 array row 3 reads 30, 31, 32, so each row's origin stays readable after it
    // moves.
    for (int32_t r = 0; r < a.Rows(); ++r)
        for (int32_t c = 0; c < a.Cols(); ++c) a.SetElem(r, c, r * 10 + c);
}

TEST(DynArray, RowEditsMoveRowsNotData)
{
    TDynamic2DArray a;
    a.SetSize(5, 3);
    FillRows(a);
    std::vector<const Extended*> addr;
    // These are the row start addresses before any edit, kept to prove later that rows were
    // relinked rather than copied.
    for (int32_t r = 0; r < 5; ++r) addr.push_back(a.ElementAddress(r, 0));

    a.InsertRows(-1, 2);  // old 0..2 become 2..4, rows 0 and 1 fresh, old 3 and 4 gone
    EXPECT_EQ(a.Rows(), 5);
    for (int32_t r = 2; r < 5; ++r) {
        EXPECT_EQ(a.GetElem(r, 1), (r - 2) * 10 + 1);
        EXPECT_EQ(a.ElementAddress(r, 0), addr[r - 2]);  // the same block, not a copy
    }
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(a.GetElem(r, c), 0);

    // Refilled so the deletion below starts from 0, 10, 20, 30, 40 in column 0.
    FillRows(a);
    a.DeleteRows(1, 2);  // old 0, 3, 4 become 0..2; rows 3 and 4 fresh
    const Extended want[] = {0, 30, 40};
    for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(a.GetElem(r, 0), want[r]) << r;
    for (int32_t r = 3; r < 5; ++r) EXPECT_EQ(a.GetElem(r, 2), 0);

    FillRows(a);
    // Saved to show that SwapRows exchanges row pointers: row 1's block reappears at row 4.
    const Extended* row1 = a.ElementAddress(1, 0);
    a.SwapRows(1, 4);
    EXPECT_EQ(a.ElementAddress(4, 0), row1);
    EXPECT_EQ(a.GetElem(4, 2), 12);
    // Column swaps do move data within each row: row 4 held 10, 11, 12 and now holds 12, 11, 10.
    a.SwapColumns(0, 2);
    EXPECT_EQ(a.GetElem(4, 0), 12);
    EXPECT_EQ(a.GetElem(4, 2), 10);
    // Row 3 was untouched by the row swap, so after the column swap it reads 32, 31, 30, and
    // clearing column 1 leaves 32 in column 0.
    a.ClearColumn(1);
    EXPECT_EQ(a.GetElem(3, 1), 0);
    EXPECT_EQ(a.GetElem(3, 0), 32);
}

// Row edits that move row pointers end the block order; edits that leave every row in its place keep it.
TEST(DynArray, RowEditsEndTheBlockOrder)
{
    // Each case names an edit, applies it to a fresh 5 by 2 array and states whether the rows
    // should still be in block order afterwards.
    struct Case {
        const char* edit;
        std::function<void(TDynamic2DArray&)> apply;
        bool inOrder;
    };
    const std::vector<Case> cases = {
        {"swap", [](TDynamic2DArray& a) { a.SwapRows(1, 2); }, false},
        {"swap with itself", [](TDynamic2DArray& a) { a.SwapRows(2, 2); }, true},
        {"insert at the top", [](TDynamic2DArray& a) { a.InsertRows(-1, 1); }, false},
        {"insert at the end", [](TDynamic2DArray& a) { a.InsertRows(2, 2); }, true},
        {"delete in the middle", [](TDynamic2DArray& a) { a.DeleteRows(1, 1); }, false},
        {"delete the last rows", [](TDynamic2DArray& a) { a.DeleteRows(3, 2); }, true},
        {"swap columns", [](TDynamic2DArray& a) { a.SwapColumns(0, 1); }, true},
    };
    for (const Case& c : cases) {
        TDynamic2DArray a;
        a.SetSize(5, 2);
        ASSERT_TRUE(a.RowsInBlockOrder());
        c.apply(a);
        EXPECT_EQ(a.RowsInBlockOrder(), c.inOrder) << c.edit;
        bool pointersInOrder = true;
        // Block order means row r starts 2 * r elements into the single block, because each row
        // holds two columns.
        for (int32_t r = 0; r < 5; ++r) pointersInOrder = pointersInOrder && a.ElementAddress(r, 0) == a.Block() + 2 * r;
        EXPECT_EQ(pointersInOrder, c.inOrder) << c.edit;
        // Resizing to a new shape rebuilds the layout, so block order returns whatever the edit
        // did.
        a.SetSize(4, 2);
        EXPECT_TRUE(a.RowsInBlockOrder()) << c.edit;
    }
    TDynamic2DArray empty;
    EXPECT_FALSE(empty.RowsInBlockOrder());
}

TEST(DynArray, SetSizeKeepsContentsOnlyWhenUnchanged)
{
    TDynamic2DArray a;
    // A same-shape SetSize keeps the data, so 7 survives. Any other shape, even one that only adds
    // a column, zeroes it, and zero rows also leaves zero columns.
    a.SetSize(2, 2);
    a.SetElem(1, 1, 7);
    a.SetSize(2, 2);
    EXPECT_EQ(a.GetElem(1, 1), 7);
    a.SetSize(2, 3);
    EXPECT_EQ(a.GetElem(1, 1), 0);
    a.SetSize(0, 3);
    EXPECT_TRUE(a.Empty());
    EXPECT_EQ(a.Cols(), 0);

    TDynamic2DArray b;
    b.SetSize(3, 2);
    FillRows(b);
    // Assign copies into separate storage, as the differing element addresses show. Assigning an
    // empty array empties the target.
    a.Assign(b);
    ASSERT_EQ(a.Rows(), 3);
    EXPECT_EQ(a.GetElem(2, 1), 21);
    EXPECT_NE(a.ElementAddress(2, 1), b.ElementAddress(2, 1));
    TDynamic2DArray empty;
    a.Assign(empty);
    EXPECT_TRUE(a.Empty());
}

TEST(DynArray, FailedAllocationLeavesAnEmptyArray)
{
    // The block allocator is process-wide state; this one refuses every request, so MatCreate
    // returns false.
    TDynamic2DArray::SetBlockAllocator([](size_t) -> void* { return nullptr; });
    TDynamic2DArray* m = nullptr;
    EXPECT_FALSE(MatCreate(m, 4, 4));
    ASSERT_NE(m, nullptr);  // the object stays for the caller to free
    EXPECT_TRUE(m->Empty());
    // The allocator is set back to nullptr before the free, so the refusing allocator does not
    // outlast this test.
    TDynamic2DArray::SetBlockAllocator(nullptr);
    VecFree(m);
    EXPECT_EQ(m, nullptr);
}

TEST_F(VecTest, CreateFreeAndZeroes)
{
    TDynamic2DArray* v = Make({1, 2, 3});
    TDynamic2DArray* keep = v;
    // A zero dimension makes MatCreate fail without touching v, which the fixture still owns and
    // frees.
    EXPECT_FALSE(MatCreate(v, 0, 5));
    EXPECT_EQ(v, keep);  // left in place
    TDynamic2DArray* w = nullptr;
    ASSERT_TRUE(VecCreate(w, 4));
    for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(VecGet(w, i), 0);
    ASSERT_TRUE(MatCreate(w, 2, 3));  // releases the old object
    MatSet(w, 2, 3, 9);
    EXPECT_EQ(MatGet(w, 2, 3), 9);
    VecFree(w);
    // Null operands are tolerated: VecGet gives 0, VecSet does nothing and VecMinMax leaves its
    // outputs at -1.
    EXPECT_EQ(VecGet(nullptr, 5), 0);
    VecSet(nullptr, 5, 1);  // nothing
    Extended mn = -1;
    Extended mx = -1;
    VecMinMax(nullptr, 1, 2, mn, mx);
    EXPECT_EQ(mn, -1);
}

TEST_F(VecTest, SearchesAndTests)
{
    TDynamic2DArray* v = Make({3, 1, 1, 5});
    Extended mn = 0;
    Extended mx = 0;
    // In {3, 1, 1, 5} the minimum 1 appears twice, and VecIndexOfMin reports its first position,
    // 2.
    VecMinMax(v, 1, 4, mn, mx);
    EXPECT_EQ(mn, 1);
    EXPECT_EQ(mx, 5);
    EXPECT_EQ(VecIndexOfMin(v, 1, 4), 2);
    EXPECT_EQ(VecIndexOfMax(v, 1, 4), 4);
    EXPECT_EQ(VecIndexOfMin(v, 3, 2), 3);  // First > Last gives First

    // The values span 0 to 8, whose midpoint 4 sits at index 3 whichever way they run. In {5, 9,
    // 1, 5} the midpoint of 1 and 9 is 5, which index 1 holds.
    EXPECT_EQ(VecIndexOfHalfRange(Make({0, 2, 4, 6, 8}), 1, 5), 3);
    EXPECT_EQ(VecIndexOfHalfRange(Make({8, 6, 4, 2, 0}), 1, 5), 3);
    EXPECT_EQ(VecIndexOfHalfRange(Make({5, 9, 1, 5}), 1, 4), 1);
    EXPECT_EQ(VecIndexOfHalfRange(Make({0, NaN, 4, 8}), 1, 4), 2);  // a NaN stops the scan
    // Unlike the half-range scan, VecIndexOfMin passes over the NaN and finds 1 at index 3.
    EXPECT_EQ(VecIndexOfMin(Make({2, NaN, 1}), 1, 3), 3);

    TDynamic2DArray* asc = Make({1, 1, 2});
    // Ascending allows equal neighbours, so {1, 1, 2} passes, while VecNoEqualNeighbours fails on
    // the pair of 1s. A one-element range passes both tests.
    EXPECT_TRUE(VecIsAscending(asc, 1, 3));
    EXPECT_FALSE(VecNoEqualNeighbours(asc, 1, 3));
    EXPECT_TRUE(VecIsAscending(asc, 2, 2));
    EXPECT_TRUE(VecNoEqualNeighbours(asc, 2, 2));
    EXPECT_FALSE(VecIsAscending(Make({1, NaN, 2}), 1, 3));
    // NaN compares unequal even to itself, so two NaNs are not equal neighbours, yet a NaN breaks
    // the ascending test.
    EXPECT_TRUE(VecNoEqualNeighbours(Make({NaN, NaN}), 1, 2));
}

TEST_F(VecTest, LineFit)
{
    Extended a = -1;
    Extended b = -1;
    // y = 2x gives slope b = 2 and intercept a = 0; a is the intercept and b the slope throughout.
    VecLineFit(Make({1, 2, 3}), Make({2, 4, 6}), 1, 3, a, b);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(a, 0);
    // One point or equal X: no slope, the mean of Y.
    VecLineFit(Make({5, 5, 5}), Make({1, 2, 6}), 1, 3, a, b);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(a, 3);
    // The range 2..2 holds the single point (2, 9), so a is 9.
    VecLineFit(Make({1, 2}), Make({7, 9}), 2, 2, a, b);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(a, 9);
    // Equal X that binary cannot hold leave a D of rounding size, which is no spread either.
    struct Case {
        Extended x;
        int32_t n;
    };
    // Seven copies of 1.1 with y = 0, 1, 4, ..., 36 must give a = 91 / 7 = 13. Ten copies of 0.001
    // give a = 285 / 10 = 28.5.
    for (const Case c : {Case{1.1L, 7}, Case{0.001L, 10}}) {
        SCOPED_TRACE(static_cast<double>(c.x));
        std::vector<Extended> xs(c.n, c.x), ys;
        Extended sum = 0;
        for (int32_t i = 0; i < c.n; ++i) {
            ys.push_back(i * i);
            sum += i * i;
        }
        VecLineFit(Make(xs), Make(ys), 1, c.n, a, b);
        EXPECT_EQ(b, 0);
        EXPECT_EQ(a, sum / c.n);
    }
    // Squaring 1e4900 exceeds the Extended range, so the fit throws OverflowError.
    EXPECT_THROW(VecLineFit(Make({1e4900L, 2}), Make({1, 1}), 1, 2, a, b), OverflowError);
    // A range running from +Inf to -Inf has no midpoint, which is reported as InvalidOpError.
    EXPECT_THROW(VecIndexOfHalfRange(Make({PosInf, NegInf}), 1, 2), InvalidOpError);
}

TEST_F(VecTest, IndicesAreChecked)
{
    TDynamic2DArray* v = Make({1, 2, 3});
    TDynamic2DArray* m = nullptr;
    ASSERT_TRUE(MatCreate(m, 2, 2));
    owned_.push_back(m);
    Extended mn = 0;
    Extended mx = 0;
    Extended a = 0;
    Extended b = 0;
    // Each call breaks one limit: index 0, 4 or -1 on a 3-element vector, row or column 3 on the 2
    // by 2 matrix, a range starting at 0 or ending past 3, a null vector, and a line fit over 1..3
    // whose second operand is the 2 by 2 matrix.
    const testing::NamedCalls calls = {
        {"VecGet", [&] { VecGet(v, 0); }},
        {"VecGet", [&] { VecGet(v, 4); }},
        {"VecSet", [&] { VecSet(v, -1, 1); }},
        {"MatGet", [&] { MatGet(m, 3, 1); }},
        {"MatSet", [&] { MatSet(m, 1, 3, 0); }},
        {"VecMinMax", [&] { VecMinMax(v, 1, 4, mn, mx); }},
        {"VecMinMax", [&] { VecMinMax(v, 0, 2, mn, mx); }},
        {"VecIndexOfMin", [&] { VecIndexOfMin(v, 2, 9); }},
        {"VecIndexOfHalfRange", [&] { VecIndexOfHalfRange(nullptr, 1, 1); }},
        {"VecIndexOfMax", [&] { VecIndexOfMax(v, 4, 4); }},
        {"VecLineFit", [&] { VecLineFit(v, m, 1, 3, a, b); }},
        {"VecIsAscending", [&] { VecIsAscending(v, 1, 5); }},
        {"VecNoEqualNeighbours", [&] { VecNoEqualNeighbours(v, 0, 1); }},
    };
    testing::ExpectEachOutOfRange(calls);
}

}  // namespace
}  // namespace kx
