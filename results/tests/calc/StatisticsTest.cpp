// The statistics of the statistics pages: standard statistics (with the certified univariate sets),
// Pearson, Kendall, Spearman and the helpers of the pair pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/FloatError.h"
#include "core/FpErfGamma.h"
#include "core/RankCorrelation.h"
#include "core/testing/FakeHostUi.h"
#include "results/calc/Statistics.h"

namespace kx::testing {
namespace {

// A 1-based vector freed with the object.
class Vec {
public:
    // The values go to positions 1..n; a failed VecCreate becomes std::bad_alloc.
    explicit Vec(const std::vector<Extended>& values)
    {
        if (!VecCreate(v_, static_cast<int32_t>(values.size()))) throw std::bad_alloc();
        for (size_t i = 0; i < values.size(); ++i) VecSet(v_, static_cast<int32_t>(i + 1), values[i]);
    }
    ~Vec() { VecFree(v_); }
    // Each Vec frees its vector in the destructor, so copying is deleted to keep a single owner.
    Vec(const Vec&) = delete;
    Vec& operator=(const Vec&) = delete;
    TDynamic2DArray* get() const { return v_; }
    int32_t size() const { return VecLength(v_); }

private:
    TDynamic2DArray* v_ = nullptr;
};

// Log relative error: the number of matching significant digits (17 for an exact match).
double Lre(Extended value, Extended certified)
{
    // An exact match is given 17 digits; otherwise a relative error of 1e-13 counts as 13 digits.
    const Extended rel = std::fabs(value - certified) / std::fabs(certified);
    return rel == 0 ? 17.0 : static_cast<double>(-std::log10(rel));
}

class StatisticsTest : public ::testing::Test {
protected:
    FakeHostUi ui;
};

TEST_F(StatisticsTest, PairOrderAndRange)
{
    // Pairs j < k in row order; n columns give n(n-1)/2 pairs, 10 for 5.
    const std::vector<std::pair<int32_t, int32_t>> three{{1, 2}, {1, 3}, {2, 3}};
    EXPECT_EQ(ColumnPairs(3), three);
    EXPECT_EQ(ColumnPairs(5).size(), 10u);

    // GlobalVars is used only between StartupAnalysisState and ShutdownAnalysisState.
    StartupAnalysisState();
    GlobalVars.NPts = 20;
    GlobalVars.FirstPt = 5;
    GlobalVars.LastPt = 50;
    EXPECT_EQ(CurrentStatsRange().First, 5);
    // LastPt beyond NPts is clamped to NPts.
    EXPECT_EQ(CurrentStatsRange().Last, 20);
    GlobalVars.FirstPt = 0;
    // A FirstPt of 0 gives the whole 20 points.
    EXPECT_EQ(CurrentStatsRange().Count(), 20);
    ShutdownAnalysisState();

    EXPECT_EQ(MinimumPointsMessage(3), "Minimum of 3 data points required to do these stats");
}

// The range is {3, 1, 4, 2}: deviations ±0.5 and ±1.5 give squares summing to 5, so s = sqrt(5/3);
// absolute deviations average 1; fourth powers average 2.5625, which over s^4 = 25/9 gives the
// kurtosis 0.9225 (not the excess).
TEST_F(StatisticsTest, StandardStatsOfASmallRange)
{
    // Elements 2..5 of the column; element 1 and 6 lie outside the range.
    Vec v({100, 3, 1, 4, 2, -100});
    StandardStats s;
    ASSERT_TRUE(CalcStandardStats(v.get(), 2, 5, s));
    EXPECT_EQ(s.Minimum, 1);
    EXPECT_EQ(s.Maximum, 4);
    EXPECT_EQ(s.Mean, 2.5L);
    EXPECT_EQ(s.Median, 2.5L);  // even n: the two middle elements
    EXPECT_NEAR(static_cast<double>(s.StdDev), std::sqrt(5.0 / 3.0), 1e-15);
    EXPECT_EQ(s.AveDev, 1);
    EXPECT_NEAR(static_cast<double>(s.Skew), 0, 1e-15);
    EXPECT_NEAR(static_cast<double>(s.Kurtosis), 0.9225, 1e-15);
    // The range is left in descending order, the rest as it was.
    const Extended order[] = {100, 4, 3, 2, 1, -100};
    for (int32_t i = 1; i <= 6; ++i) EXPECT_EQ(VecGet(v.get(), i), order[i - 1]) << i;

    Vec withNaN({1, std::numeric_limits<Extended>::quiet_NaN(), 2});
    // A NaN inside the range raises InvalidOpError instead of giving a row.
    EXPECT_THROW(CalcStandardStats(withNaN.get(), 1, 3, s), InvalidOpError);

    Vec odd({5, 1, 9});
    ASSERT_TRUE(CalcStandardStats(odd.get(), 1, 3, s));
    // With an odd count the median is the middle element of the sorted range, 5 of 1, 5, 9.
    EXPECT_EQ(s.Median, 5);
}

// A constant column, also of a value whose mean is not exact in binary (25 x 0.02 sums to 0.5 with a
// rounding residue): its mean is the value and its spread, skew and kurtosis are exactly 0, not noise; a
// pair with such a column has r exactly 0.
TEST_F(StatisticsTest, ConstantColumnsHaveNoSpread)
{
    struct Case {
        int32_t n;
        Extended value;
    };
    for (const Case& c : {Case{25, 0.02L}, Case{20000, 0.1L}, Case{3, 7}}) {
        SCOPED_TRACE(c.n);
        Vec v(std::vector<Extended>(size_t(c.n), c.value));
        StandardStats s;
        ASSERT_TRUE(CalcStandardStats(v.get(), 1, c.n, s));
        // The values are compared exactly, not within a tolerance.
        EXPECT_EQ(s.Mean, c.value);
        EXPECT_EQ(s.Median, c.value);
        EXPECT_EQ(s.StdDev, 0);
        EXPECT_EQ(s.AveDev, 0);
        EXPECT_EQ(s.Skew, 0);
        EXPECT_EQ(s.Kurtosis, 0);
    }
    std::vector<Extended> xs;
    for (int i = 1; i <= 25; ++i) xs.push_back(i);
    // The x column is 1..25 and the other is constant at 0.02; the pair is checked in both orders.
    Vec x(xs), sigma(std::vector<Extended>(25, 0.02L));
    for (const auto& [a, b] : {std::pair{&x, &sigma}, std::pair{&sigma, &x}}) {
        const PearsonStats p = CalcPearsonR(a->get(), b->get(), 25);
        EXPECT_EQ(p.R, 0);
        EXPECT_EQ(p.R2, 0);
        EXPECT_EQ(p.Z, 0);
        // An r of 0 gives a probability of 1.
        EXPECT_NEAR(static_cast<double>(p.ProbR), 1.0, 1e-15);
    }
}

TEST_F(StatisticsTest, NormalSampleKurtosisIsNearThree)
{
    // Deterministic normal quantiles by the inverse of erfc's relation through bisection-free sampling.
    std::vector<Extended> values;
    // 2001 points give a kurtosis close enough to the normal value 3 for the tolerance of 0.3.
    const int n = 2001;
    for (int i = 1; i <= n; ++i) {
        // A Box-Muller pair from a fixed lattice.
        const double u1 = (i + 0.5) / (n + 1.0), u2 = std::fmod(i * 0.6180339887, 1.0);
        values.push_back(std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2));
    }
    Vec v(values);
    StandardStats s;
    ASSERT_TRUE(CalcStandardStats(v.get(), 1, n, s));
    EXPECT_NEAR(static_cast<double>(s.Kurtosis), 3.0, 0.3);
}

struct UnivSet {
    std::vector<Extended> data;
    Extended mean = 0, sd = 0;
};

// The file is named after the set, under KX_UNIV_DATA; a missing file leaves data empty, which the
// caller asserts against.
UnivSet ReadUniv(const std::string& name)
{
    std::ifstream in(std::string(KX_UNIV_DATA) + "/" + name + ".dat");
    UnivSet set;
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        const auto after = [&](const std::string& key) {
            // Parses the number that follows the key in the current line.
            return std::strtold(line.c_str() + line.find(key) + key.size(), nullptr);
        };
        if (line.find("ybar:") != std::string::npos) set.mean = after("ybar:");
        // The certified SD is the one on the line with the n-1 denominator.
        if (line.find("(denom. = n-1)") != std::string::npos) set.sd = after("s:");
        if (lineNo >= 61) {
            std::istringstream tokens(line);
            std::string t;
            while (tokens >> t) set.data.push_back(std::strtold(t.c_str(), nullptr));
        }
    }
    return set;
}

TEST_F(StatisticsTest, CertifiedUnivariateSets)
{
    for (const char* name : {"Lew", "Lottery", "Mavro", "Michelso", "NumAcc1", "NumAcc2", "NumAcc3", "NumAcc4",
                             "PiDigits"}) {
        UnivSet set = ReadUniv(name);
        ASSERT_FALSE(set.data.empty()) << name;
        Vec v(set.data);
        StandardStats s;
        ASSERT_TRUE(CalcStandardStats(v.get(), 1, v.size(), s));
        // The mean must match the certified value to at least 13 significant digits.
        EXPECT_GE(Lre(s.Mean, set.mean), 13) << name;
        // NumAcc4's inputs, rounded to the nearest 80-bit values, carry only about 12 digits of its spread.
        const double sdMin = std::string(name) == "NumAcc4" ? 11.5 : 13;
        EXPECT_GE(Lre(s.StdDev, set.sd), sdMin) << name;
        // The actual digit count of NumAcc4 is recorded in the test output.
        if (std::string(name) == "NumAcc4") RecordProperty("NumAcc4SdLre", std::to_string(Lre(s.StdDev, set.sd)));
    }
}

TEST_F(StatisticsTest, PearsonOnNorris)
{
    std::ifstream in(KX_NORRIS_DATA);
    std::string line;
    std::vector<Extended> x, y;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (lineNo < 61) continue;
        std::istringstream tokens(line);
        Extended a, b;
        std::string ta, tb;
        if (!(tokens >> ta >> tb)) continue;
        a = std::strtold(ta.c_str(), nullptr);
        b = std::strtold(tb.c_str(), nullptr);
        y.push_back(a);
        x.push_back(b);
    }
    ASSERT_EQ(x.size(), 36u);
    Vec vx(x), vy(y);
    const PearsonStats p = CalcPearsonR(vx.get(), vy.get(), 36);
    // R2 must match the certified value to 12 digits.
    EXPECT_GE(Lre(p.R2, 0.999993745883712L), 12);
    EXPECT_LT(p.ProbR, 1e-30L);
}

TEST_F(StatisticsTest, PearsonLimitsAndGuards)
{
    // The up and down columns are exact linear functions of x, so r is exactly ±1, its probability
    // 0 and Z infinite.
    Vec x({1, 2, 3, 4, 5}), up({3, 5, 7, 9, 11}), down({10, 8, 6, 4, 2}), flat({1, 1, 1, 1, 1});
    const PearsonStats pos = CalcPearsonR(x.get(), up.get(), 5);
    EXPECT_EQ(pos.R, 1);
    EXPECT_EQ(pos.ProbR, 0);
    EXPECT_EQ(pos.Z, std::numeric_limits<Extended>::infinity());
    const PearsonStats neg = CalcPearsonR(x.get(), down.get(), 5);
    EXPECT_EQ(neg.R, -1);
    EXPECT_EQ(neg.Z, -std::numeric_limits<Extended>::infinity());
    // A constant column: r 0 through the guard, a complete row.
    const PearsonStats c = CalcPearsonR(x.get(), flat.get(), 5);
    EXPECT_EQ(c.R, 0);
    EXPECT_EQ(c.Z, 0);
    EXPECT_NEAR(static_cast<double>(c.ProbR), 1.0, 1e-15);
}

// The comparison of every pair j < k, as the counts are defined: the reference of CountKendallPairs.
KendallCounts KendallCountsOfEveryPair(const std::vector<Extended>& x, const std::vector<Extended>& y)
{
    KendallCounts c;
    for (size_t j = 0; j + 1 < x.size(); ++j)
        for (size_t k = j + 1; k < x.size(); ++k) {
            // A pair tied in neither column counts for NX, NY and S by the sign of the product; a
            // tie in one column counts only on the other side. For {1,1,2} and {1,2,3} this gives
            // NX 2, NY 3 and S 2, so tau is 2 / sqrt(6).
            const Extended dx = x[j] - x[k], dy = y[j] - y[k], p = dx * dy;
            if (p != 0) {
                ++c.NX;
                ++c.NY;
                c.S += p > 0 ? 1 : -1;
            } else {
                c.NX += dx != 0;
                c.NY += dy != 0;
            }
        }
    return c;
}

void ExpectCountsOfEveryPair(const std::vector<Extended>& xs, const std::vector<Extended>& ys)
{
    Vec x(xs), y(ys);
    KendallCounts got;
    // The tick always answers true, so the count runs to the end.
    ASSERT_TRUE(CountKendallPairs(x.get(), y.get(), x.size(), got, [] { return true; }));
    const KendallCounts want = KendallCountsOfEveryPair(xs, ys);
    EXPECT_EQ(got.NX, want.NX);
    EXPECT_EQ(got.NY, want.NY);
    EXPECT_EQ(got.S, want.S);
}

TEST_F(StatisticsTest, KendallCountsTiesIntoOneSideOnly)
{
    struct Case {
        std::vector<Extended> x, y;
        Extended tau;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, {1, 3, 2, 4}, Extended(4) / 6},
        {{1, 1, 2}, {1, 2, 3}, 2 / std::sqrt(Extended(6))},  // a tie in x counts for y only
        {{1, 2, 3}, {5, 5, 5}, 0},                              // a constant column
    };
    for (const auto& c : cases) {
        ExpectCountsOfEveryPair(c.x, c.y);
        Vec x(c.x), y(c.y);
        const int32_t n = x.size();
        KendallStats k;
        ASSERT_TRUE(CalcKendallTau(x.get(), y.get(), n, k, [] { return true; }));
        EXPECT_NEAR(static_cast<double>(k.Tau), static_cast<double>(c.tau), 1e-18);
        // The variance of tau is (4n + 10) / (9n(n - 1)); the probability must equal this erfc
        // expression exactly.
        const Extended var = (4.0L * n + 10) / (9.0L * n * (n - 1));
        EXPECT_NEAR(static_cast<double>(k.ZTau), static_cast<double>(c.tau / std::sqrt(var)), 1e-15);
        EXPECT_EQ(k.ProbTau, Erfc(std::fabs(k.ZTau) / 1.4142136L));
    }
}

// Tick answering False at any of its calls stops the computation and leaves the result alone.
TEST_F(StatisticsTest, KendallStopsWhenTickSaysSo)
{
    std::vector<Extended> xs, ys;
    for (int i = 0; i < 300; ++i) {
        // 101 and 89 levels over 300 points make ties in both columns.
        xs.push_back((i * 37) % 101);
        ys.push_back((i * 53) % 89);
    }
    Vec x(xs), y(ys);
    int calls = 0;
    KendallStats k;
    // The tick always answers true here; the run only counts its calls.
    ASSERT_TRUE(CalcKendallTau(x.get(), y.get(), 300, k, [&] { return ++calls > 0; }));
    ASSERT_GT(calls, 5);  // the steps and every merge pass
    // Stopping at each call in turn: the result is false, the tick is called exactly stop times
    // and Tau keeps its marker 42.
    for (int stop = 1; stop <= calls; ++stop) {
        int ticks = 0;
        k.Tau = 42;
        EXPECT_FALSE(CalcKendallTau(x.get(), y.get(), 300, k, [&] { return ++ticks < stop; }));
        EXPECT_EQ(ticks, stop);
        EXPECT_EQ(k.Tau, 42);  // untouched
    }
}

// Random columns with many ties (few distinct values, -0 beside 0, runs longer than the sort's first runs)
// and lengths around the sort's run and merge widths.
TEST_F(StatisticsTest, KendallCountsEqualThoseOfEveryPair)
{
    // A fixed seed keeps the columns reproducible.
    std::mt19937 rng(59);
    // -0 and 0 compare equal, so they must count as a tie.
    const Extended levels[] = {-0.0L, 0, 1, 2.5L, -3, 1e300L, -1e-300L, 7};
    for (const int32_t n : {2, 3, 5, 31, 32, 33, 64, 65, 100, 257, 1000}) {
        for (const int distinct : {1, 2, 3, 8}) {
            std::uniform_int_distribution<int> pick(0, distinct - 1);
            std::vector<Extended> xs, ys;
            for (int32_t i = 0; i < n; ++i) {
                xs.push_back(levels[pick(rng)]);
                ys.push_back(levels[pick(rng)]);
            }
            SCOPED_TRACE(std::to_string(n) + " points of " + std::to_string(distinct) + " values");
            ExpectCountsOfEveryPair(xs, ys);
        }
        std::vector<Extended> xs, ys;
        std::normal_distribution<double> g;
        for (int32_t i = 0; i < n; ++i) {
            xs.push_back(g(rng));
            ys.push_back(xs.back() + g(rng));
        }
        SCOPED_TRACE(std::to_string(n) + " distinct points");
        ExpectCountsOfEveryPair(xs, ys);
        // Reversing ys pairs each x with another point's y, a second arrangement of the same
        // values.
        std::reverse(ys.begin(), ys.end());
        ExpectCountsOfEveryPair(xs, ys);
    }
}

TEST_F(StatisticsTest, KendallOfANaNIsAnInvalidOperation)
{
    Vec x({1, 2, std::numeric_limits<Extended>::quiet_NaN()}), y({1, 2, 3});
    KendallStats k;
    // A NaN in either column raises InvalidOpError.
    EXPECT_THROW(CalcKendallTau(x.get(), y.get(), 3, k, [] { return true; }), InvalidOpError);
    EXPECT_THROW(CalcKendallTau(y.get(), x.get(), 3, k, [] { return true; }), InvalidOpError);
}

// Kendall's and Spearman's rows of small pairs, ties included, against the 25-digit values of
// tools/gen_result_tables_reference.py.
TEST_F(StatisticsTest, RankStatisticsMatchTheReferenceTable)
{
    std::ifstream in(KX_RANK_REFERENCE);
    // Each row has ten tab-separated fields: x and y as comma-separated lists, then the eight
    // expected values in the order of names below.
    ASSERT_TRUE(in) << KX_RANK_REFERENCE;
    const auto numbers = [](const std::string& field) {
        std::vector<Extended> out;
        std::stringstream s(field);
        for (std::string item; std::getline(s, item, ',');) out.push_back(std::stold(item));
        return out;
    };
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream s(line);
        std::vector<std::string> f;
        for (std::string field; std::getline(s, field, '\t');) f.push_back(field);
        ASSERT_EQ(f.size(), 10u) << line;
        const std::vector<Extended> xs = numbers(f[0]), ys = numbers(f[1]);
        Vec x(xs), y(ys);
        const int32_t n = x.size();
        ExpectCountsOfEveryPair(xs, ys);
        KendallStats k;
        ASSERT_TRUE(CalcKendallTau(x.get(), y.get(), n, k, [] { return true; }));
        const SpearmanStats sp = CalcSpearman(x.get(), y.get(), n);
        const Extended got[] = {k.Tau, k.ZTau, k.ProbTau, sp.D, sp.ZD, sp.ProbD, sp.Rs, sp.ProbRs};
        const char* names[] = {"Tau", "ZTau", "ProbTau", "D", "ZD", "ProbD", "Rs", "ProbRs"};
        for (int i = 0; i < 8; ++i) {
            const Extended want = std::stold(f[size_t(i) + 2]);
            // A zero expected value is compared exactly, because Lre divides by the expected
            // value.
            if (want == 0)
                EXPECT_EQ(got[i], 0) << names[i] << " of " << f[0] << " / " << f[1];
            else
                EXPECT_GE(Lre(got[i], want), 15.0) << names[i] << " of " << f[0] << " / " << f[1];
        }
        ++rows;
    }
    // Exactly seven rows are expected, so a truncated file fails.
    EXPECT_EQ(rows, 7);
}

TEST_F(StatisticsTest, SpearmanLeavesItsInputsAlone)
{
    const std::vector<Extended> xs{3, 1, 4, 1, 5, 9, 2, 6}, ys{2, 7, 1, 8, 2, 8, 1, 8};
    Vec x(xs), y(ys);
    const SpearmanStats s = CalcSpearman(x.get(), y.get(), 8);
    // Only x is checked; the caller's column keeps its order.
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(VecGet(x.get(), i), xs[i - 1]);
    // Fresh copies give the direct SpearmanRank call the same starting values as CalcSpearman.
    Vec x2(xs), y2(ys);
    SpearmanStats direct;
    SpearmanRank(x2.get(), y2.get(), 8, direct.D, direct.ZD, direct.ProbD, direct.Rs, direct.ProbRs);
    EXPECT_EQ(s.D, direct.D);
    EXPECT_EQ(s.Rs, direct.Rs);
    EXPECT_EQ(s.ProbRs, direct.ProbRs);
    EXPECT_EQ(s.ZD, direct.ZD);
    EXPECT_EQ(s.ProbD, direct.ProbD);
}

// Spearman's and the rank-difference statistics of pairs sorted by std::sort: exactly the values the comb
// sort of the pairs gave (recorded from it), and a NaN in either column still faults.
TEST_F(StatisticsTest, SpearmanStatisticsAreThoseOfTheCombSort)
{
    // Values 0..999, with y built on x, give a strongly correlated pair with many ties.
    std::mt19937 gen(12);
    std::vector<Extended> rx, ry;
    for (int i = 0; i < 4096; ++i) {
        rx.push_back(gen() % 1000);
        ry.push_back(gen() % 1000 + rx.back());
    }
    struct Case {
        const char* Name;
        std::vector<Extended> x, y;
        Extended D, ZD, ProbD, Rs, ProbRs;
    };
    // The hexadecimal literals give exact 80-bit values, so the comparisons are bit for bit. D is
    // the sum of squared rank differences: reversed, the differences 5, 3, 1, -1, -3, -5 give 70
    // and Rs -1; against a constant y at midrank 3, they give 10, Rs 0 and ProbRs 1.
    const Case cases[] = {
        {"no ties",
         {3, 1, 4, 1.5L, 5, 9, 2, 6},
         {2, 7, 1, 8, 2.5L, 8.5L, 1.5L, 8.25L},
         0xd.8p+2L,
         -0xf.1e5b3028faf0156p-4L,
         0xb.07d12cee3240ea4p-5L,
         0xb.6db6db6db6db6dcp-5L,
         0xc.52e88722d5c32a2p-5L},
        {"ties",
         {3, 1, 4, 1, 5, 9, 2, 6, 5, 3},
         {2, 7, 1, 8, 2, 8, 1, 8, 2, 8},
         0x8.7p+4L,
         -0xc.eec1e3e4f093cf9p-5L,
         0xa.fa4a3f8d8780045p-4L,
         0x8.9f2bed434b0d351p-6L,
         0xb.5e9f0765a3957eap-4L},
        {"reversed",
         {1, 2, 3, 4, 5, 6},
         {6, 5, 4, 3, 2, 1},
         0x8.cp+3L,
         0x8.f1bbcdcbfa53e0bp-2L,
         0xc.fa5302fe16c2129p-9L,
         -0x8p-3L,
         0},
        {"constant", {1, 2, 3, 4, 5}, {7, 7, 7, 7, 7}, 0xap+0L, 0, 0, 0, 0x8p-3L},
        {"4096 random with ties", rx, ry, 0xd.35d950cp+28L, -0xb.0b75a9d43d7f3ep+2L,
         0x9.c8294e01ef58fa8p-1417L, 0xb.0bce09a60f7d2b3p-4L, 0x8.bce1ac300aa355ep-1921L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Vec x(c.x), y(c.y);
        const SpearmanStats s = CalcSpearman(x.get(), y.get(), static_cast<int32_t>(c.x.size()));
        EXPECT_EQ(s.D, c.D);
        EXPECT_EQ(s.ZD, c.ZD);
        EXPECT_EQ(s.ProbD, c.ProbD);
        EXPECT_EQ(s.Rs, c.Rs);
        EXPECT_EQ(s.ProbRs, c.ProbRs);
    }
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    Vec a({1, 2, nan, 4}), b({4, 3, 2, 1});
    EXPECT_THROW(CalcSpearman(a.get(), b.get(), 4), InvalidOpError);
    EXPECT_THROW(CalcSpearman(b.get(), a.get(), 4), InvalidOpError);
}

TEST_F(StatisticsTest, ConstantColumns)
{
    Vec c({1, 2, 2, 2, 3}), one({1});
    // Elements 2..4 are all 2; widening to element 1 brings in a 1, and a single element is
    // constant.
    EXPECT_TRUE(VecIsConstant(c.get(), 2, 4));
    EXPECT_FALSE(VecIsConstant(c.get(), 1, 4));
    EXPECT_TRUE(VecIsConstant(one.get(), 1, 1));
    // No names give an empty message; several are joined with ", " in the order given.
    EXPECT_EQ(ConstantColumnsMessage({}), "");
    EXPECT_EQ(ConstantColumnsMessage({"SigmaY"}), "Constant over the analysis range, correlation not defined: SigmaY");
    EXPECT_EQ(ConstantColumnsMessage({"X2", "SigmaY"}),
              "Constant over the analysis range, correlation not defined: X2, SigmaY");
}

}  // namespace
}  // namespace kx::testing
