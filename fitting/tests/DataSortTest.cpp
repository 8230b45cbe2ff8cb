/*
 * Checks SortDataRowsByColumn on five points with four columns. Whole rows move together, only the
 * points in the given range are reordered, and the column number chooses X, Y or SigmaY as the
 * key. Equal keys keep their order, NaN is sorted last without raising FE_INVALID, and a range
 * outside the storage throws and moves nothing. Each test reads values back through Column.
 */
#include "core/DataSort.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"

namespace kx {
namespace {

class DataSortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        GlobalVars.NC = 4;  // X1, X2, Y, SigmaY
        GlobalVars.NPts = 5;
    }
    void TearDown() override { ShutdownAnalysisState(); }

    // Point i gets X1 = key, X2 = 100 + key, Y = 10 key, SigmaY = key / 10.
    void Fill(const std::vector<Extended>& keys)
    {
        for (int pt = 1; pt <= static_cast<int>(keys.size()); ++pt) {
            const Extended k = keys[pt - 1];
            SetX(pt, 1, k);
            SetX(pt, 2, 100 + k);
            SetY(pt, 10 * k);
            SetSigmaY(pt, k / 10);
        }
    }
    std::vector<Extended> Column(int32_t col) const
    {
        std::vector<Extended> v;
        for (int pt = 1; pt <= GlobalVars.NPts; ++pt) v.push_back(GetDataValue(pt, col));
        return v;
    }
};

TEST_F(DataSortTest, RowsMoveTogetherAscendingWithinTheRangeOnly)
{
    Fill({5, 4, 3, 2, 1});
    // Points 2..4 hold the keys 4, 3, 2 and become 2, 3, 4. Points 1 and 5 keep 5 and 1.
    EXPECT_TRUE(SortDataRowsByColumn(1, 2, 4, true));
    EXPECT_EQ(Column(1), (std::vector<Extended>{5, 2, 3, 4, 1}));
    EXPECT_EQ(Column(2), (std::vector<Extended>{105, 102, 103, 104, 101}));
    EXPECT_EQ(Column(3), (std::vector<Extended>{50, 20, 30, 40, 10}));
    // Point 2 now holds key 2, so its SigmaY is 2 / 10.
    EXPECT_EQ(Column(4)[1], 0.2L);
}

TEST_F(DataSortTest, SortsOnYOrSigmaYByTheColumnRule)
{
    Fill({1, 2, 3, 4, 5});
    for (int pt = 1; pt <= 5; ++pt) SetY(pt, -pt);
    // Y = -1..-5 in ascending order puts point 5 first, which reverses X1.
    EXPECT_TRUE(SortDataRowsByColumn(3, 1, 5, false));
    EXPECT_EQ(Column(1), (std::vector<Extended>{5, 4, 3, 2, 1}));
    // After the previous sort, SigmaY = X1 / 10 runs 0.5 down to 0.1, so sorting on it restores X1
    // = 1..5.
    EXPECT_TRUE(SortDataRowsByColumn(9, 1, 5, false));  // beyond NC: SigmaY
    EXPECT_EQ(Column(1), (std::vector<Extended>{1, 2, 3, 4, 5}));
}

TEST_F(DataSortTest, EqualKeysKeepTheirOrderAndNaNGoesLastWithoutAFault)
{
    Fill({2, NAN, 1, 2, 0});
    // Points 1 and 4 share key 2. Their X2 markers, 1001 and 1004, show which of the two ends up
    // first.
    SetX(1, 2, 1001);
    SetX(4, 2, 1004);
    feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(SortDataRowsByColumn(1, 1, 5, false));
    EXPECT_EQ(fetestexcept(FE_INVALID), 0);
    const auto x1 = Column(1);
    EXPECT_EQ(std::vector<Extended>(x1.begin(), x1.begin() + 4), (std::vector<Extended>{0, 1, 2, 2}));
    EXPECT_TRUE(std::isnan(x1[4]));
    EXPECT_EQ(GetX(3, 2), 1001.0L);
    EXPECT_EQ(GetX(4, 2), 1004.0L);
}

// A one-point range (3..3) and a reversed one (4..2) both return true. First = 0 or a Last beyond
// MaxPts throws, and afterwards the column is unchanged.
TEST_F(DataSortTest, EmptyRangeIsSortedAndAPointOutsideTheStorageMovesNothing)
{
    Fill({3, 2, 1, 0, -1});
    EXPECT_TRUE(SortDataRowsByColumn(1, 3, 3, false));
    EXPECT_TRUE(SortDataRowsByColumn(1, 4, 2, false));
    EXPECT_THROW(SortDataRowsByColumn(1, 0, 3, false), std::out_of_range);
    EXPECT_THROW(SortDataRowsByColumn(1, 4, GlobalVars.MaxPts + 1, false), std::out_of_range);
    EXPECT_EQ(Column(1), (std::vector<Extended>{3, 2, 1, 0, -1}));
}

}  // namespace
}  // namespace kx
