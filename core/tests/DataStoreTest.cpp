/*
 * Tests for the analysis state and the data store. Each test starts from a fresh state: the
 * fixture points the configuration folder at a temporary directory for this process, initialises
 * extended math and starts the analysis state. Afterwards it shuts the state down, drops any test
 * allocator and removes the folder. DataStoreTest builds small data sets whose cells encode point
 * and column, so each expected value can be read straight off. The tests cover start-up defaults,
 * table resizing with a failing allocator, range clamping, column and point edits, column
 * arithmetic with overflow, and noise checked against a generator written here. They also check
 * that accessors reject out-of-range indices.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/ReportElements.h"
#include "core/WideText.h"
#include "core/testing/Faults.h"

namespace kx {
namespace {

// The subtractive generator written out from its definition (modulus 1e9, seed constant 161803398,
// lags 55 and 24): the first Count numbers after seeding with Seed.
std::vector<Extended> SubtractiveDraws(int32_t Seed, int Count)
{
    // Modulus of every state value: each subtraction below adds MBIG back when it goes negative,
    // so values stay in 0..MBIG-1.
    constexpr int64_t MBIG = 1000000000;
    int64_t state[56] = {};
    // For Seed -1 this is 161803397; the sum is formed in 64 bits so it cannot wrap.
    int64_t mj = (Seed + int64_t{161803398}) % MBIG;
    state[55] = mj;
    int64_t mk = 1;
    // Fills slots 1..54 in the scattered order (21*i) % 55 (i=1 gives 21, i=2 gives 42, i=3 gives
    // 8). Since 21 and 55 share no factor, every slot from 1 to 54 is hit once; slot 55 already
    // holds mj.
    for (int i = 1; i <= 54; ++i) {
        const int ii = (21 * i) % 55;
        state[ii] = mk;
        mk = mj - mk;
        if (mk < 0) mk += MBIG;
        mj = state[ii];
    }
    // Four warm-up passes subtract, from each slot, the slot 31 places further on cyclically (1 +
    // (i+30) % 55), mixing the table before the first draw.
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = 1; i <= 55; ++i) {
            state[i] -= state[1 + (i + 30) % 55];
            if (state[i] < 0) state[i] += MBIG;
        }
    }
    // The two indices stay 31 apart and both wrap from 55 to 1, so slot 0 is never used. Each draw
    // stores state[next] - state[nextP] back into slot next.
    int next = 0;
    int nextP = 31;
    std::vector<Extended> out;
    for (int k = 0; k < Count; ++k) {
        if (++next == 56) next = 1;
        if (++nextP == 56) nextP = 1;
        mj = state[next] - state[nextP];
        if (mj < 0) mj += MBIG;
        state[next] = mj;
        // Maps 0..MBIG-1 onto [0, 1) in steps of 1e-9.
        out.push_back(static_cast<Extended>(mj) * 1e-9L);
    }
    return out;
}

// A fresh analysis state with KURVEX_CONFIG_DIR pointing at a test folder.
class AnalysisStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps test processes that run in parallel from sharing
        // a configuration folder.
        configDir_ = std::filesystem::temp_directory_path() / ("kx-config-" + std::to_string(::getpid()));
        // Must be set before StartupAnalysisState, which derives ScriptFtnsFile from this folder
        // (see StartupDefaults).
        setenv("KURVEX_CONFIG_DIR", configDir_.c_str(), 1);
        InitExtMath();
        StartupAnalysisState();
    }
    void TearDown() override
    {
        // Shuts down first, then resets the block allocator, so a failing allocator installed by
        // one test cannot leak into the next.
        ShutdownAnalysisState();
        TDynamic2DArray::SetBlockAllocator(nullptr);
        unsetenv("KURVEX_CONFIG_DIR");
        std::filesystem::remove_all(configDir_);
    }
    std::filesystem::path configDir_;
};

// A data set of NPts points over the given column names; value of column c at point i is 10*i + c.
class DataStoreTest : public AnalysisStateTest {
protected:
    // Sets NC and NPts directly, then writes names and values with 1-based columns and points.
    // With {"X","Y","SigmaY"} and npts 2, point 2 column 3 holds 23. Only cells inside the new NC
    // x NPts are written.
    void MakeDataSet(const std::vector<std::string>& names, int32_t npts)
    {
        GlobalVars.NC = static_cast<int32_t>(names.size());
        GlobalVars.NPts = npts;
        for (size_t c = 0; c < names.size(); ++c) SetColName(static_cast<int32_t>(c + 1), names[c]);
        for (int32_t i = 1; i <= npts; ++i)
            for (int32_t c = 1; c <= GlobalVars.NC; ++c) SetDataValue(i, c, 10 * i + c);
    }
    // Reads names of columns 1..NC, matching the counts that MakeDataSet or the edit under test
    // left.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (int32_t c = 1; c <= GlobalVars.NC; ++c) out.push_back(ColName(c));
        return out;
    }
    // Goes through GetDataValue, so it follows the store's column rule: the last two columns are Y
    // and SigmaY, and the ones before are X.
    std::vector<Extended> Column(int32_t col) const
    {
        std::vector<Extended> out;
        for (int32_t i = 1; i <= GlobalVars.NPts; ++i) out.push_back(GetDataValue(i, col));
        return out;
    }
};

// Checks the state StartupAnalysisState leaves. The X array has MaxPts rows and MaxNIV columns,
// and FVS has only its first entry set.
TEST_F(AnalysisStateTest, StartupDefaults)
{
    const kxl_global_vars& g = GlobalVars;
    EXPECT_EQ(g.MaxParamValue, ExtExp10(4900));
    EXPECT_EQ(g.LargestValue, 4900);
    EXPECT_EQ(g.MaxParamDigits, 4900);
    EXPECT_EQ(g.FVS[0], 1);
    for (int i = 1; i < KXL_NVALS; ++i) EXPECT_EQ(g.FVS[i], 0) << i;
    EXPECT_EQ(g.NFVS, 0);
    EXPECT_EQ(g.MaxPts, 1024);
    EXPECT_EQ(g.MaxNC, 32);
    EXPECT_EQ(g.MaxNIV, 30);
    EXPECT_EQ(g.NTerms, 3);
    EXPECT_EQ(g.MaxIters, 25);
    EXPECT_EQ(g.AnalyticalPartials, 1);
    // The upper bound that RecreateDataTables checks point counts against.
    EXPECT_EQ(MaxPtsLimit, 2097152);
    ASSERT_NE(XDataArray(), nullptr);
    EXPECT_EQ(XDataArray()->Rows(), 1024);
    EXPECT_EQ(XDataArray()->Cols(), 30);
    EXPECT_EQ(YDataArray()->Rows(), 1024);
    EXPECT_EQ(SigmaYDataArray()->Rows(), 1024);
    // The script-functions file lives in the folder named by KURVEX_CONFIG_DIR, which SetUp points
    // at configDir_.
    EXPECT_EQ(WstrToUtf8(g.ScriptFtnsFile), configDir_.string() + "/KxScriptFtns.cfg");
    const std::string folder = WstrToUtf8(g.ProgramFolder);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(RptElements.Names[2], "Fit Graph");
    EXPECT_TRUE(RptElements.Checked[4]);
    EXPECT_FALSE(RptElements.Checked[15]);
    EXPECT_FALSE(WinVersionText.empty());
    EXPECT_TRUE(DataSaved);
    EXPECT_TRUE(NewSigmaYIsOne);
}

TEST_F(AnalysisStateTest, RecreateTablesKeepsInvariantsAndFallsBack)
{
    // With 5 columns, two go to Y and SigmaY, so MaxNIV and the X array's column count become 5 -
    // 2 = 3.
    EXPECT_TRUE(RecreateDataTables(100, 5));
    EXPECT_EQ(GlobalVars.MaxPts, 100);
    EXPECT_EQ(GlobalVars.MaxNIV, 3);
    EXPECT_EQ(XDataArray()->Rows(), 100);
    EXPECT_EQ(XDataArray()->Cols(), 3);
    EXPECT_EQ(SigmaYDataArray()->Rows(), 100);

    EXPECT_FALSE(RecreateDataTables(100, 129));  // more names than the record holds: refused
    // One point above the limit is refused too, and the X array keeps the 3 columns from the last
    // successful call.
    EXPECT_FALSE(RecreateDataTables(MaxPtsLimit + 1, 5));
    EXPECT_EQ(XDataArray()->Cols(), 3);

    // An allocation that fails for the large request only: the previous sizes come back.
    TDynamic2DArray::SetBlockAllocator(
        [](size_t bytes) -> void* { return bytes > 1000000 ? nullptr : std::calloc(bytes, 1); });
    // The allocator returns null for any block over 1,000,000 bytes, so this request fails.
    // MaxPts, MaxNC and both arrays come back at 100 points and 5 columns.
    EXPECT_FALSE(RecreateDataTables(200000, 32));
    EXPECT_EQ(GlobalVars.MaxPts, 100);
    EXPECT_EQ(GlobalVars.MaxNC, 5);
    EXPECT_EQ(XDataArray()->Rows(), 100);
    EXPECT_EQ(YDataArray()->Rows(), 100);
}

// The analysis range after the number of points changed: brought into 1..NPts by the set-up's fill rule, a
// range inside the data kept.
TEST_F(AnalysisStateTest, FitRangeIntoDataUsesTheSetUpsFillRule)
{
    struct Case {
        int32_t NPts, First, Last, NewFirst, NewLast;
    };
    // From the table: a range with First < Last inside 1..NPts is kept, and a Last beyond the data
    // is clipped (5..50 over 10 points gives 5..10). A First outside, or a Last of 0, gives
    // 1..NPts; First == Last is widened to First..NPts; with 0 points 0..0 stays.
    const Case cases[] = {
        {24, 1, 25, 1, 24},                        // a row deleted after a fit over 1..25
        {51, 1, 200, 1, 51},                       // fewer points generated
        {10, 0, 0, 1, 10},                         // no stored range (first start)
        {10, 1, 0, 1, 10},   {10, 20, 50, 1, 10},  // beyond the data
        {10, 5, 50, 5, 10},  {25, 3, 10, 3, 10},   // inside: kept
        {25, 1, 25, 1, 25},  {25, 7, 7, 7, 25},    // a single point is widened as the set-up does
        {0, 0, 0, 0, 0},                           // no points: nothing to do
    };
    for (const Case& c : cases) {
        GlobalVars.NPts = c.NPts;
        GlobalVars.FirstPt = c.First;
        GlobalVars.LastPt = c.Last;
        FitRangeIntoData();
        EXPECT_EQ(GlobalVars.FirstPt, c.NewFirst) << c.NPts << ": " << c.First << ".." << c.Last;
        EXPECT_EQ(GlobalVars.LastPt, c.NewLast) << c.NPts << ": " << c.First << ".." << c.Last;
    }
}

TEST_F(DataStoreTest, ColumnRuleAndNames)
{
    MakeDataSet({"X", "Y", "SigmaY"}, 2);
    // GetX(point, X column) and the Y and SigmaY getters read the encoded cells: 21, 22 and 23 at
    // point 2.
    EXPECT_EQ(GetX(2, 1), 21);
    EXPECT_EQ(GetY(2), 22);
    EXPECT_EQ(GetSigmaY(2), 23);
    EXPECT_EQ(GetDataValue(1, 7), 13);  // above NC: SigmaY
    struct Row {
        int32_t col, nc;
        const char* name;
    };
    // With five columns the second one is the second X, hence "X2", and column 4 is Y.
    for (const Row& r : std::vector<Row>{{1, 3, "X"}, {2, 3, "Y"}, {3, 3, "SigmaY"}, {2, 5, "X2"}, {4, 5, "Y"}})
        EXPECT_EQ(DefaultColumnName(r.col, r.nc), r.name) << r.col << "/" << r.nc;
    // Without the separator, the text before it is the whole string and the text after it is
    // empty.
    EXPECT_EQ(TextBeforeSeparator("Run 3@SUBTITLE@raw", SubTitleSeparator), "Run 3");
    EXPECT_EQ(TextAfterSeparator("Run 3@SUBTITLE@raw", SubTitleSeparator), "raw");
    EXPECT_EQ(TextBeforeSeparator("Run 3", SubTitleSeparator), "Run 3");
    EXPECT_EQ(TextAfterSeparator("Run 3", SubTitleSeparator), "");

    TDynamic2DArray* v = nullptr;
    ASSERT_TRUE(VecCreate(v, 3));
    // NPts is raised to 8 so points 5..7 are in range. Column 0 yields the point numbers
    // themselves, so v holds 5, 6, 7.
    GlobalVars.NPts = 8;
    GetDataColumnRange(0, 5, 7, v);
    EXPECT_EQ(VecGet(v, 1), 5);
    EXPECT_EQ(VecGet(v, 3), 7);
    GetDataColumnRange(1, 1, 2, v);  // an X column, a range starting at point 1 and one further on
    EXPECT_EQ(VecGet(v, 1), 11);
    EXPECT_EQ(VecGet(v, 2), 21);
    GetDataColumnRange(2, 2, 2, v);
    EXPECT_EQ(VecGet(v, 1), 22);
    GetDataColumnRange(3, 2, 2, v);
    EXPECT_EQ(VecGet(v, 1), 23);
    VecFree(v);

    std::array<Extended, KXL_NVALS> row{};
    // -1 marks a slot beyond the single X column; it reads back as 0 because GetXRow copies every
    // X slot of the storage row.
    row[29] = -1;
    GetXRow(0, row);  // point 0 is taken as 1
    EXPECT_EQ(row[0], 11);
    EXPECT_EQ(row[29], 0);  // the whole storage row
}

TEST_F(DataStoreTest, ColumnEdits)
{
    MakeDataSet({"X", "Y", "SigmaY"}, 2);
    // The new X goes after the existing X columns, zero-filled, and is named by the default rule
    // for four columns.
    ASSERT_TRUE(AddXColumn());
    EXPECT_EQ(Names(), (std::vector<std::string>{"X", "X2", "Y", "SigmaY"}));
    EXPECT_EQ(Column(2), (std::vector<Extended>{0, 0}));
    EXPECT_EQ(Column(3), (std::vector<Extended>{12, 22}));  // Y stays in its vector

    MakeDataSet({"A", "B", "Y", "S"}, 2);
    // Deleting the first X moves B into column 1 and lowers NC to 3.
    ASSERT_TRUE(DeleteDataColumn(1));
    EXPECT_EQ(GlobalVars.NC, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "Y", "S"}));
    EXPECT_EQ(Column(1), (std::vector<Extended>{12, 22}));

    MakeDataSet({"A", "B", "Y", "S"}, 2);
    ASSERT_TRUE(DeleteDataColumn(4));  // SigmaY: the old Y becomes SigmaY, the last X becomes Y
    // The new SigmaY holds the old Y values (13, 23), and the new Y the old B values (12, 22).
    EXPECT_EQ(Column(3), (std::vector<Extended>{13, 23}));
    EXPECT_EQ(Column(2), (std::vector<Extended>{12, 22}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "Y"}));

    MakeDataSet({"A", "B", "Y", "S"}, 0);
    ASSERT_TRUE(DeleteDataColumn(2));  // names shift also without points
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "Y", "S"}));

    MakeDataSet({"A", "B", "Y", "S"}, 2);
    // Swapping two X columns: column 1 now holds B's 12, 22.
    SwapDataColumns(1, 2);
    EXPECT_EQ(Column(1), (std::vector<Extended>{12, 22}));
    SwapDataColumns(1, 3);  // X with Y through work vectors
    EXPECT_EQ(Column(3), (std::vector<Extended>{12, 22}));
    EXPECT_EQ(Column(1), (std::vector<Extended>{13, 23}));
    // Only names move; the values of columns 1 and 4 stay where they were.
    SwapColumnNames(1, 4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"S", "B", "Y", "A"}));
    ClearDataColumn(3);
    EXPECT_EQ(Column(3), (std::vector<Extended>{0, 0}));

    // At MaxNC there is no room for another X, so AddXColumn refuses.
    GlobalVars.NC = GlobalVars.MaxNC;
    EXPECT_FALSE(AddXColumn());
}

TEST_F(DataStoreTest, PointEdits)
{
    MakeDataSet({"X", "Y", "SigmaY"}, 3);
    // Inserts two points at the front. Their X and Y are 0, and SigmaY is 1 because NewSigmaYIsOne
    // is true after start-up.
    ASSERT_TRUE(InsertDataPoints(0, 2));
    EXPECT_EQ(GlobalVars.NPts, 5);
    EXPECT_EQ(Column(1), (std::vector<Extended>{0, 0, 11, 21, 31}));
    EXPECT_EQ(Column(3), (std::vector<Extended>{1, 1, 13, 23, 33}));
    // Removes the two inserted points and the original first point, leaving Y 22, 32.
    ASSERT_TRUE(DeleteDataPoints(1, 3));
    EXPECT_EQ(Column(2), (std::vector<Extended>{22, 32}));

    // With NewSigmaYIsOne false, an appended point gets SigmaY 0.
    NewSigmaYIsOne = false;
    ASSERT_TRUE(AppendDataPoints(1));
    EXPECT_EQ(GetSigmaY(3), 0);
    // At capacity both append and insert refuse, and NPts stays at MaxPts.
    GlobalVars.NPts = GlobalVars.MaxPts;
    EXPECT_FALSE(AppendDataPoints(1));
    EXPECT_FALSE(InsertDataPoints(0, 1));
    EXPECT_EQ(GlobalVars.NPts, GlobalVars.MaxPts);
}

TEST_F(DataStoreTest, ColumnHelpers)
{
    MakeDataSet({"X", "Y", "SigmaY"}, 3);
    // Y = X + 0.5 at every point: 11.5, 21.5, 31.5.
    ASSERT_TRUE(ColumnAddConst(2, 1, 0, 0.5L));
    EXPECT_EQ(Column(2), (std::vector<Extended>{11.5L, 21.5L, 31.5L}));
    // SigmaY = X * Y, so at point 1 it is 11 * 11.5 = 126.5.
    ASSERT_TRUE(ColumnMulColumn(3, 1, 2, 0));
    EXPECT_EQ(GetSigmaY(1), 11 * 11.5L);
    // Y becomes the decade of X times SigmaY: 100 * 126.5 at point 1.
    ASSERT_TRUE(ColumnScaleByDecade(2, 1, 3, 0));  // 10^trunc(log10 11 + 1) = 100
    EXPECT_EQ(GetY(1), 100 * 11 * 11.5L);
    // Mean of X 11, 21, 31 is 21.
    EXPECT_EQ(ColumnMean(1), 21);
    // Fills column 1 from point 2 to point 3, starting at 5 with step 0.25; point 1 keeps 11.
    ASSERT_TRUE(FillColumnLinear(1, 2, 3, 5, 0.25L));
    EXPECT_EQ(Column(1), (std::vector<Extended>{11, 5, 5.25L}));

    // A fault at one point leaves the destination unchanged.
    SetX(3, 1, 1e4900L);
    const std::vector<Extended> before = Column(2);
    // Point 3 would give 1e4900 * 1e100, beyond the Extended range. Points 1 and 2 are fine, yet Y
    // still matches the copy taken before the call.
    EXPECT_THROW(ColumnMulConst(2, 1, 0, 1e100L), OverflowError);
    EXPECT_EQ(Column(2), before);
    SetX(3, 1, 1e4930L);
    EXPECT_THROW(ColumnScaleByDecade(2, 1, 3, 0), OverflowError);  // 10^4931 x 31 x 31.5
    EXPECT_EQ(Column(2), before);
    // The full scale of 0 is 0.
    SetX(2, 1, 0), SetX(3, 1, -0.5L);
    ASSERT_TRUE(ColumnScaleByDecade(2, 1, 3, 0));
    EXPECT_EQ(GetY(2), 0);
    EXPECT_EQ(GetY(3), GetSigmaY(3));  // 10^trunc(log10 0.5 + 1) = 10^0

    // Noise: the shared generator's next numbers in point order, less 0.5, centred and scaled to a sample
    // deviation of 1. Seeding with -1 takes the sequence's first number, the column the next fifty.
    MakeDataSet({"X", "Y", "SigmaY"}, 50);
    SubtractiveRandom(-1);
    ASSERT_TRUE(FillColumnWithNoise(2, 0, 0, 0));
    // One extra draw is generated and dropped, because the SubtractiveRandom(-1) call consumed the
    // first number.
    std::vector<Extended> want = SubtractiveDraws(-1, 51);
    want.erase(want.begin());
    Extended sum = 0;
    for (Extended& v : want) {
        v -= 0.5L;
        sum += v;
    }
    Extended ss = 0;
    for (Extended& v : want) {
        v -= sum / 50;
        ss += v * v;
    }
    // Divides by the sample deviation, using n - 1 = 49 for the fifty points.
    for (Extended& v : want) v /= std::sqrt(ss / 49);
    const std::vector<Extended> got = Column(2);
    ASSERT_EQ(got.size(), want.size());
    // Compared as doubles to within 1e-15, not exactly.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(double(got[i]), double(want[i]), 1e-15) << i;

    // With too few points there is nothing to compute, and no error.
    MakeDataSet({"X", "Y", "SigmaY"}, 1);
    EXPECT_FALSE(FillColumnWithNoise(2, 0, 0, 0));
    EXPECT_EQ(GetY(1), 12);
    // ColumnMean gives 0 here even though the only X is 11.
    EXPECT_EQ(ColumnMean(1), 0);
    // With no points each arithmetic helper returns false, while FillColumnLinear still returns
    // true.
    GlobalVars.NPts = 0;
    EXPECT_FALSE(ColumnAddColumn(1, 1, 2, 0));
    EXPECT_FALSE(ColumnMulColumn(1, 1, 2, 0));
    EXPECT_FALSE(ColumnAbs(1, 0, 2, 0));
    EXPECT_FALSE(ColumnScaleByDecade(1, 1, 2, 0));
    EXPECT_FALSE(ColumnAddConst(1, 1, 0, 2));
    EXPECT_TRUE(FillColumnLinear(1, 1, 3, 0, 1));
}

TEST_F(DataStoreTest, ModuleReachableAccessorsCheckIndices)
{
    MakeDataSet({"X", "Y", "SigmaY"}, 2);
    TDynamic2DArray* shortVec = nullptr;
    ASSERT_TRUE(VecCreate(shortVec, 1));
    std::array<Extended, KXL_NVALS> row{};
    const int32_t maxPts = GlobalVars.MaxPts;
    // Each call gets one index out of range: point 0, a negative point or MaxPts + 1, X column 0
    // or 31 (past MaxNIV 30), a vector too short or null, or a swap involving column 0 or 4. The
    // label names the routine the call goes through.
    const testing::NamedCalls calls = {
        {"GetY", [&] { GetY(0); }},
        {"GetSigmaY", [&] { GetSigmaY(maxPts + 1); }},
        {"GetX", [&] { GetX(1, 31); }},
        {"GetX", [&] { GetX(1, 0); }},
        {"GetXRow", [&] { GetXRow(maxPts + 1, row); }},
        {"SetY", [&] { SetY(-3, 1); }},
        {"SetSigmaY", [&] { SetSigmaY(maxPts + 1, 1); }},
        {"SetX", [&] { SetX(maxPts + 1, 1, 1); }},
        {"SetXRow", [&] { SetXRow(0, row); }},
        {"GetDataColumn", [&] { GetDataColumn(1, shortVec); }},
        {"GetDataColumn", [&] { GetDataColumn(1, nullptr); }},
        {"GetDataColumnRange", [&] { GetDataColumnRange(1, 1, 2, shortVec); }},
        {"GetDataColumnRange", [&] { GetDataColumnRange(1, 0, 0, shortVec); }},
        {"SetDataColumn", [&] { SetDataColumn(2, shortVec); }},
        {"VecIndexOfMin", [&] { YIndexOfMin(0, 2); }},
        {"VecIndexOfHalfRange", [&] { YIndexOfHalfRange(1, maxPts + 1); }},
        {"VecIndexOfMax", [&] { YIndexOfMax(maxPts + 1, maxPts + 1); }},
        {"SwapDataColumns", [&] { SwapDataColumns(1, 4); }},
        {"SwapDataColumns", [&] { SwapDataColumns(0, 3); }},
        {"SwapDataColumns", [&] { SwapDataColumns(3, 4); }},
    };
    // A snapshot of all three columns, to show that none of the rejected calls wrote anything.
    const std::vector<std::vector<Extended>> before = {Column(1), Column(2), Column(3)};
    testing::ExpectEachOutOfRange(calls);
    EXPECT_EQ((std::vector<std::vector<Extended>>{Column(1), Column(2), Column(3)}), before);
    VecFree(shortVec);
    // Outside 1..NC GetDataColumn does nothing, by design.
    TDynamic2DArray* v = nullptr;
    ASSERT_TRUE(VecCreate(v, 2));
    GetDataColumn(4, v);
    // v still holds the 0 it was created with.
    EXPECT_EQ(VecGet(v, 1), 0);
    VecFree(v);
}

}  // namespace
}  // namespace kx
