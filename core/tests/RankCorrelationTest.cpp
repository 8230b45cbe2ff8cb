/*
 * Checks tie-averaged ranking and the Spearman statistics of two vectors. Cases cover small worked
 * inputs, ties and very short input, the ranks the vectors hold afterwards, a failed allocation,
 * and rows from a reference table. Vec and Spearman wrap the vector calls so each case is a plain
 * list of values, and a fake host UI records any error box.
 */
#include "core/RankCorrelation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/DynArray.h"
#include "core/ExtMath.h"
#include "core/testing/Faults.h"
#include "core/testing/FakeHostUi.h"
#include "core/tests/ColumnOpsTestSupport.h"

namespace kx {
namespace {

using testing::Close;
using testing::Fault;
using testing::FaultOf;

// A 1-based vector holding the values; freed with the object.
class Vec {
public:
    // Holds one slot more than there are values; only positions 1..n are filled and read back.
    explicit Vec(const std::vector<Extended>& values)
    {
        VecCreate(v_, static_cast<int32_t>(values.size()) + 1);
        for (size_t i = 0; i < values.size(); ++i) VecSet(v_, static_cast<int32_t>(i + 1), values[i]);
    }
    ~Vec() { VecFree(v_); }
    TDynamic2DArray* get() { return v_; }
    std::vector<Extended> Values(int32_t n) const
    {
        std::vector<Extended> out;
        for (int32_t i = 1; i <= n; ++i) out.push_back(VecGet(v_, i));
        return out;
    }

private:
    TDynamic2DArray* v_ = nullptr;
};

struct Stats {
    Extended D, ZD, ProbD, RS, ProbRS;
};

Stats Spearman(const std::vector<Extended>& a, const std::vector<Extended>& b)
{
    Vec v1(a), v2(b);
    // Every output starts at -1, so a case expecting 0 fails if SpearmanRank never writes that
    // output.
    Stats s{-1, -1, -1, -1, -1};
    // The count comes from a alone, so b must hold at least as many values.
    SpearmanRank(v1.get(), v2.get(), static_cast<int32_t>(a.size()), s.D, s.ZD, s.ProbD, s.RS, s.ProbRS);
    return s;
}

TEST(RankCorrelationTest, RanksWithTies)
{
    struct Row {
        std::vector<Extended> sorted, ranks;
        Extended s;
    };
    // Input arrives already sorted, in either direction; ranks follow position and each tied run
    // shares its mean rank. s sums t^3 - t over the tie groups: a pair gives 8 - 2 = 6, a triple
    // 27 - 3 = 24, and two pairs give 12.
    const Row rows[] = {
        {{10, 20, 20, 30}, {1, 2.5L, 2.5L, 4}, 6},
        {{5, 5, 5}, {2, 2, 2}, 24},
        {{7}, {1}, 0},
        {{9, 7, 7, 3, 3}, {1, 2.5L, 2.5L, 4.5L, 4.5L}, 12},
        {{4, 3, 2, 1}, {1, 2, 3, 4}, 0},
    };
    for (const Row& r : rows) {
        Vec v(r.sorted);
        Extended s = -1;
        RankWithTies(static_cast<int32_t>(r.sorted.size()), v.get(), s);
        EXPECT_EQ(v.Values(static_cast<int32_t>(r.sorted.size())), r.ranks);
        EXPECT_EQ(s, r.s);
    }
    Vec bad({1, NAN, 2});
    Extended s;
    EXPECT_EQ(FaultOf([&] { RankWithTies(3, bad.get(), s); }), Fault::InvalidOp);
}

TEST(RankCorrelationTest, EdgeCases)
{
    testing::FakeHostUi ui;
    Stats s = Spearman({3, 1, 4, 1.5L, 9}, {3, 1, 4, 1.5L, 9});
    EXPECT_EQ(s.D, 0);
    EXPECT_EQ(s.RS, 1);
    EXPECT_EQ(s.ProbRS, 0);
    // Reversed ranks: D = 16 + 4 + 0 + 4 + 16 = 40 and RS = 1 - 6*40/(5*24) = -1.
    s = Spearman({1, 2, 3, 4, 5}, {5, 4, 3, 2, 1});
    EXPECT_EQ(s.D, 40);
    EXPECT_EQ(s.RS, -1);
    EXPECT_EQ(s.ProbRS, 0);
    // D = 4 gives RS = 1 - 24/120 = 0.8; with a mean D of 20 and a standard deviation of 10 for n
    // = 5, ZD = (4 - 20)/10.
    s = Spearman({1, 2, 3, 4, 5}, {2, 1, 4, 3, 5});
    EXPECT_EQ(s.D, 4);
    EXPECT_TRUE(Close(s.RS, 0.8L));
    EXPECT_TRUE(Close(s.ZD, -1.6L));
    s = Spearman({1, 2, 3, 4}, {7, 7, 7, 7});  // every value tied: fac = 0 and vard = 0
    EXPECT_EQ(s.RS, 0);
    EXPECT_EQ(s.ZD, 0);
    EXPECT_EQ(s.ProbD, 0);
    for (const auto& b : {std::vector<Extended>{1, 2}, std::vector<Extended>{2, 1}, std::vector<Extended>{3, 3}}) {
        s = Spearman({1, 2}, b);
        EXPECT_EQ(std::fabs(s.RS), b[0] == b[1] ? 0 : 1);
        EXPECT_EQ(s.ProbRS, 0);
    }
    // One value, or none, leaves every output at 0 instead of its starting -1.
    for (const auto& a : {std::vector<Extended>{5}, std::vector<Extended>{}}) {
        s = Spearman(a, a);
        EXPECT_EQ(s.D, 0);
        EXPECT_EQ(s.ZD, 0);
        EXPECT_EQ(s.ProbD, 0);
        EXPECT_EQ(s.RS, 0);
        EXPECT_EQ(s.ProbRS, 0);
    }
    EXPECT_TRUE(ui.CallsOf("Error").empty());
}

TEST(RankCorrelationTest, VectorsEndHoldingPairedRanks)
{
    Vec v1({10, 30, 20}), v2({1, 2, 3});
    Extended d, zd, pd, rs, prs;
    SpearmanRank(v1.get(), v2.get(), 3, d, zd, pd, rs, prs);
    // Sorted by V2 descending last: pairs (3: 20), (2: 30), (1: 10) as ranks.
    EXPECT_EQ(v2.Values(3), (std::vector<Extended>{1, 2, 3}));
    // Rank 1 goes to the largest value, so in v2's order the v1 ranks read 2, 1, 3 and D = 1 + 1 +
    // 0 = 2.
    EXPECT_EQ(v1.Values(3), (std::vector<Extended>{2, 1, 3}));
    EXPECT_EQ(d, 2);
}

TEST(RankCorrelationTest, AFailedSortGivesZeros)
{
    testing::FakeHostUi ui;
    Vec v1({1, 2, 3}), v2({3, 1, 2});
    // From here every block request fails.
    TDynamic2DArray::SetBlockAllocator([](size_t) -> void* { return nullptr; });
    Extended d = -1, zd = -1, pd = -1, rs = -1, prs = -1;
    SpearmanRank(v1.get(), v2.get(), 3, d, zd, pd, rs, prs);
    // Restored at once so later allocations in this and other tests succeed.
    TDynamic2DArray::SetBlockAllocator(nullptr);
    EXPECT_EQ(ui.CallsOf("Error").size(), 1u);
    EXPECT_EQ(ui.CallsOf("Error")[0].Text, "Not enough memory.");
    EXPECT_EQ(d, 0);
    EXPECT_EQ(rs, 0);
    EXPECT_EQ(prs, 0);
    EXPECT_EQ(v1.Values(3), (std::vector<Extended>{1, 2, 3}));
}

std::vector<Extended> Split(const std::string& text)
{
    std::vector<Extended> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) out.push_back(std::strtold(item.c_str(), nullptr));
    return out;
}

TEST(RankCorrelationTest, ProbabilitiesAgainstTheReference)
{
    std::ifstream in(std::string(KX_TEST_DATA_DIR) + "/spearman_reference.tsv");
    ASSERT_TRUE(in.good());
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream ss(line);
        std::string f[7];
        // The fields are the two comma lists, then the expected D, ZD, ProbD, RS and ProbRS.
        for (auto& x : f) std::getline(ss, x, '\t');
        const Stats s = Spearman(Split(f[0]), Split(f[1]));
        SCOPED_TRACE(line);
        EXPECT_EQ(s.D, std::strtold(f[2].c_str(), nullptr));
        EXPECT_TRUE(Close(s.ZD, std::strtold(f[3].c_str(), nullptr), 2));
        EXPECT_TRUE(Close(s.ProbD, std::strtold(f[4].c_str(), nullptr), 8));
        EXPECT_TRUE(Close(s.RS, std::strtold(f[5].c_str(), nullptr), 2));
        EXPECT_TRUE(Close(s.ProbRS, std::strtold(f[6].c_str(), nullptr), 8));
        ++rows;
    }
    // Exactly five data rows are expected, so a shortened file cannot pass on fewer cases.
    EXPECT_EQ(rows, 5);
}

}  // namespace
}  // namespace kx
