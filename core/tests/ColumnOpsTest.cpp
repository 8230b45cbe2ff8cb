/*
 * Tests the table of column operations and RunColumnOperation over it: markers without a kernel,
 * one or more cases per kernel, refusals with their message texts, float faults, an empty data
 * set, and runs in place. The fixture fills Y with 10, 20, 30 and so on, then B when given, A, and
 * Dest with -777, so a refused or faulting call can be shown to have written nothing. Later tests
 * cover the per-thread result vector the kernels share, and storage whose rows are out of block
 * order.
 */
#include "core/ColumnOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ColumnWork.h"
#include "core/DynArray.h"
#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/tests/ColumnOpsTestSupport.h"
#include "core/testing/Faults.h"

namespace kx {
namespace {

using testing::Close;
using testing::ExpectColumn;
using testing::Fault;
using testing::FaultOf;

constexpr Extended Pi = 3.141592653589793238462643383279502884L;
constexpr Extended Inf = std::numeric_limits<Extended>::infinity();
const Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

// Column 1 is A (or the source of a one-column code), column 2 is B, column 3 is Y; Dest is SigmaY.
constexpr int32_t ColA = 1, ColB = 2, ColY = 3, Dest = 4;

class ColumnOpsTest : public testing::ColumnFixture {
protected:
    void Load(const std::vector<Extended>& a, const std::vector<Extended>& b)
    {
        // Y gets the row number times 10; codes 61 and 62 read it besides A.
        SetColumn(ColY, std::vector<Extended>(a.size(), 0));
        for (size_t i = 0; i < a.size(); ++i) SetDataValue(static_cast<int32_t>(i + 1), ColY, 10.0L * (i + 1));
        if (!b.empty()) SetColumn(ColB, b);
        SetColumn(ColA, a);
        // Dest is filled row by row, so rows beyond a.size() keep whatever an earlier step left
        // there.
        for (size_t i = 0; i < a.size(); ++i) SetDataValue(static_cast<int32_t>(i + 1), Dest, -777);
    }
};

TEST_F(ColumnOpsTest, TableHoldsTheCodesTextsAndMarkers)
{
    // The codes without a kernel: 0, 36, 37, 48, 49 and 63.
    const int markers[] = {0, 36, 37, 48, 49, 63};
    for (int code = 0; code < ColumnOperationCount; ++code) {
        const ColumnOperationInfo& op = ColumnOperation(code);
        EXPECT_EQ(op.Code, code);
        EXPECT_EQ(std::string(op.Identifier).rfind("rscmdc", 0), 0u) << code;
        const bool marker = std::find(std::begin(markers), std::end(markers), code) != std::end(markers);
        EXPECT_EQ(IsColumnOperationMarker(code), marker) << code;
        EXPECT_EQ(op.Kernel == nullptr, marker) << code;
        // Codes up to 36 take one column, codes 37 to 48 take two columns, and the rest take a
        // column and a constant C.
        const ColOpGroup group = code <= 36 ? ColOpGroup::OneColumn
                                 : code <= 48 ? ColOpGroup::TwoColumn
                                              : ColOpGroup::ColumnConst;
        EXPECT_EQ(op.Group, group) << code;
    }
    // The texts are compared byte for byte, including their UTF-8 sequences.
    EXPECT_STREQ(ColumnOperation(17).Text, "Hours to Miniutes");
    EXPECT_STREQ(ColumnOperation(45).Text, "XY to Polar \xCE\x98");
    EXPECT_STREQ(ColumnOperation(46).Text, "Polar \xCE\x98R to X");
    EXPECT_STREQ(ColumnOperation(47).Text, "Polar \xCE\x98R to Y");
    EXPECT_STREQ(ColumnOperation(59).Text, "Limit \xE2\x89\xA4");
    EXPECT_STREQ(ColumnOperation(60).Text, "Limit \xE2\x89\xA5");
    EXPECT_STREQ(ColumnOperation(34).Text, "1% Full Scale Setting");
    EXPECT_STREQ(ColumnOperation(63).Identifier, "rscmdccolconstoperslast");
    // The codes run from 0 to 63, and any code outside that range throws.
    EXPECT_THROW(ColumnOperation(64), std::out_of_range);
    EXPECT_THROW(ColumnOperation(-1), std::out_of_range);
}

TEST_F(ColumnOpsTest, MarkersRunNoKernel)
{
    Load({1, 2}, {3, 4});
    // Each marker returns false, and Dest keeps -777.
    for (int code : {0, 36, 37, 48, 49, 63}) EXPECT_FALSE(RunColumnOperation(code, Dest, ColA, ColB, 2)) << code;
    EXPECT_EQ(Column(Dest), (std::vector<Extended>{-777, -777}));
}

struct KernelCase {
    int code;
    std::vector<Extended> a;
    std::vector<Extended> b;
    Extended c;
    std::vector<Extended> want;
    // Needed where the exact answer is 0 but rounding leaves a tiny value, such as cos(Pi/2) in
    // code 46.
    Extended abs = 0;  // absolute tolerance where a result is near 0 by rounding
};

TEST_F(ColumnOpsTest, EveryKernelGivesItsColumnWithItsArgumentsInPlace)
{
    const Extended third = 2.0L / 3;
    const Extended e = std::exp(1.0L);
    // Each row gives the code, A, B, C and the expected Dest. As shown, code 54 gives 0 for 0 to
    // the power -1 and for 0 to the power 0. Code 35 with two points gives (rank - 0.3) / (2 +
    // 0.4). Code 54 with C = 1000 + 2^-50 shows that the small fraction of the exponent changes
    // the result by a factor of 1 + 2^-50 ln 10.
    const std::vector<KernelCase> cases = {
        {1, {-2, 3, NaN}, {}, 0, {2, 3, NaN}},
        {2, {4, -0.5L, Inf}, {}, 0, {0.25L, -2, 0}},
        {3, {-3, 0.5L}, {}, 0, {9, 0.25L}},
        {4, {-16, 2.25L}, {}, 0, {4, 1.5L}},
        {5, {-2, 1e-20L}, {}, 0, {-8, 0}},
        {6, {8, -8, 0, 27, -0.001L}, {}, 0, {2, -2, 0, 3, -0.1L}},
        {7, {-1, 100}, {}, 0, {0, std::log(100.0L)}},
        {8, {-1, 0, 1}, {}, 0, {1 / e, 1, e}},
        {9, {-1000, 0.01L}, {}, 0, {3, -2}},
        {10, {-2, 3}, {}, 0, {0.01L, 1000}},
        {11, {0.5L}, {}, 0, {std::sin(0.5L)}},
        {12, {0.5L, -1}, {}, 0, {std::asin(0.5L), -Pi / 2}},
        {13, {0.5L}, {}, 0, {std::cos(0.5L)}},
        {14, {0.5L, -1}, {}, 0, {std::acos(0.5L), Pi}},
        {15, {0.5L}, {}, 0, {std::sin(0.5L) / std::cos(0.5L)}},
        {16, {1}, {}, 0, {Pi / 4}},
        {17, {1.5L, -2}, {}, 0, {90, -120}},
        {18, {1.5L}, {}, 0, {5400}},
        {19, {1.5L}, {}, 0, {5400000}},
        {20, {90}, {}, 0, {1.5L}},
        {21, {1.5L}, {}, 0, {90}},
        {22, {1.5L}, {}, 0, {90000}},
        {23, {1}, {}, 0, {1.0L / 3600}},
        {24, {1}, {}, 0, {1.0L / 60}},
        {25, {1.5L}, {}, 0, {1500}},
        {26, {1}, {}, 0, {1.0L / 3600000}},
        {27, {1}, {}, 0, {1.0L / 60000}},
        {28, {1}, {}, 0, {0.001L}},
        {29, {1.5L}, {}, 0, {1.5L * (Pi / 180)}},
        {30, {1.5L}, {}, 0, {1.5L * (180 / Pi)}},
        {32, {1, 1, 1, 1}, {}, 0, {2, 0, 0, 0}},
        {33, {2, 0, 0, 0}, {}, 0, {1, 1, 1, 1}},
        {34, {5, 0.5L, 0.05L, 250, -5}, {}, 0, {0.1L, 0.01L, 0.01L, 10, 0.1L}},
        {35, {1, 2}, {}, 0, {0.7L / 2.4L, 1.7L / 2.4L}},
        {38, {1, 2}, {10, NaN}, 0, {11, NaN}},
        {39, {1, 2}, {10, 20}, 0, {-9, -18}},
        {40, {1.5L, 2}, {10, -3}, 0, {15, -6}},
        {41, {1, 2}, {4, -8}, 0, {0.25L, -0.25L}},
        {42, {1, 1, 1}, {0, 1, 3}, 0, {0, 1, 3}},
        {43, {1, 3, 7}, {0, 1, 3}, 0, {2, 2, 2}},
        {44, {3, -5}, {4, 12}, 0, {5, 13}},
        {45, {1, 0}, {0, -1}, 0, {Pi / 2, Pi}},
        {46, {Pi / 2, 0}, {2, 3}, 0, {0, 3}, 1e-18L},
        {47, {Pi / 2, 0}, {2, 3}, 0, {2, 0}},
        {50, {1, -2}, {}, 2.5L, {3.5L, 0.5L}},
        {51, {1, -2}, {}, 2.5L, {-1.5L, -4.5L}},
        {52, {1, -2}, {}, 2.5L, {2.5L, -5}},
        {53, {1, -2}, {}, 2.5L, {0.4L, -0.8L}},
        {54, {-4, 0, 9}, {}, 0.5L, {2, 0, 3}},
        {54, {0, 2}, {}, -1, {0, 0.5L}},
        {54, {3, 0}, {}, 0, {1, 0}},
        // Exponents beyond the double range, or finer than a double holds, are used in full.
        {10, {-1e400L, 4000}, {}, 0, {0, 1e4000L}},
        {54, {0.5L, 1, -1}, {}, 1e400L, {0, 1, 1}},
        {54, {10}, {}, 1000 + 0x1p-50L, {1e1000L * (1 + 0x1p-50L * 2.302585092994045684017991454684364L)}},
        {55, {3, -2}, {}, 2.5L, {9, 4}},
        {55, {4, -0.5L}, {}, -1, {0.25L, -2}},
        {55, {3, 0}, {}, 0, {1, 0}},
        {56, {123.456L, -0.0456L}, {}, 1.4L, {100, -0.05L}},
        {56, {third}, {}, 10, {0.6666666667L}},
        {56, {third}, {}, 19, {0.6666666666666666667L}},
        {56, {third}, {}, 20, {0.66666666666666666668L}},
        {57, {1, 2, 3, 4, 5}, {}, 3, {2, 2, 3, 4, 4}},
        {58, {1, 3, 5, 7, 9, 11}, {}, 1, {1, 3, 5, 7, 9, 11}, 1e-17L},
        {59, {3, 7, 5}, {}, 5, {3, 5, 5}},
        {60, {3, 7, 5}, {}, 5, {5, 7, 5}},
        {61, {1, 2}, {}, 90, {10, 20}, 1e-17L},   // the Y values
        {62, {1, 2}, {}, 90, {-1, -2}, 1e-17L},   // minus X1, which is column A itself here
        {61, {1, 2}, {}, 30, {std::cos(Pi / 6) + 10 * std::sin(Pi / 6), 2 * std::cos(Pi / 6) + 20 * std::sin(Pi / 6)}},
    };
    for (const KernelCase& k : cases) {
        // The trace names the code and C of each row, so a failing check shows which row it came
        // from.
        SCOPED_TRACE("code " + std::to_string(k.code) + " C " + std::to_string(static_cast<double>(k.c)));
        Load(k.a, k.b);
        ASSERT_TRUE(RunColumnOperation(k.code, Dest, ColA, ColB, k.c));
        // A relative tolerance of 8 applies, plus the row's absolute tolerance for results near 0.
        ExpectColumn(Column(Dest), k.want, 8, k.abs);
        // The sources are untouched.
        ExpectColumn(Column(ColA), k.a, 0);
    }
    // No case may have shown a message through the UI stub.
    EXPECT_TRUE(ui_.Calls().empty());
}

TEST_F(ColumnOpsTest, DestMayBeTheSource)
{
    Load({1, -2, 3}, {});
    // Squares A into itself, giving 1, 4, 9.
    ASSERT_TRUE(RunColumnOperation(3, ColA, ColA, 0, 0));
    EXPECT_EQ(Column(ColA), (std::vector<Extended>{1, 4, 9}));
    ASSERT_TRUE(RunColumnOperation(57, ColA, ColA, 0, 3));  // every window reads the old values
    // With three points each window covers all of 1, 4 and 9, so every result is 14/3. A window
    // that read an already smoothed value would give another number.
    ExpectColumn(Column(ColA), {14.0L / 3, 14.0L / 3, 14.0L / 3});
}

TEST_F(ColumnOpsTest, RankToCdfOnTenPoints)
{
    std::vector<Extended> ranks;
    for (int i = 1; i <= 10; ++i) ranks.push_back(i);
    Load(ranks, {});
    // Code 35 gives (rank - 0.3) / (count + 0.4): rank 1 of 10 gives 0.7 / 10.4, and rank 10 gives
    // 9.7 / 10.4.
    ASSERT_TRUE(RunColumnOperation(35, Dest, ColA, 0, 0));
    EXPECT_TRUE(Close(Column(Dest)[0], 0.7L / 10.4L));
    EXPECT_TRUE(Close(Column(Dest)[9], 9.7L / 10.4L));
}

TEST_F(ColumnOpsTest, RandomNumbersAreStandardisedAndNeedTwoPoints)
{
    Load({5, 5, 5, 5, 5, 5}, {});
    // Code 31 uses A only for the number of points. It fills Dest with numbers whose mean is 0 and
    // whose sample variance, divided by n - 1 = 5, is 1.
    ASSERT_TRUE(RunColumnOperation(31, Dest, ColA, 0, 0));
    const auto v = Column(Dest);
    Extended sum = 0, ss = 0;
    for (Extended x : v) sum += x;
    for (Extended x : v) ss += (x - sum / 6) * (x - sum / 6);
    EXPECT_NEAR(static_cast<double>(sum), 0, 1e-15);
    EXPECT_NEAR(static_cast<double>(ss / 5), 1, 1e-15);
    EXPECT_EQ(Column(ColA), std::vector<Extended>(6, 5));
    Load({5}, {});
    // With one point the n - 1 divisor is 0, so the call is refused and Dest keeps -777.
    EXPECT_FALSE(RunColumnOperation(31, Dest, ColA, 0, 0));
    EXPECT_EQ(Column(Dest), std::vector<Extended>{-777});
}

TEST_F(ColumnOpsTest, NoPointsWritesNothingAndOnlyCodes34And35AnswerTrue)
{
    Load({1, 2}, {3, 4});
    GlobalVars.NPts = 0;
    for (int code = 0; code < ColumnOperationCount; ++code) {
        // C is chosen so that codes 55 and 56 pass their range checks, which leaves the empty data
        // set as the only reason for a false answer.
        const Extended c = code == 56 ? 3 : 2;
        const bool want = code == 34 || code == 35;
        EXPECT_EQ(RunColumnOperation(code, Dest, ColA, ColB, c), want) << code;
    }
    // Only the first two Dest rows are compared, and neither may change.
    EXPECT_EQ(Column(Dest, 2), (std::vector<Extended>{-777, -777}));
    EXPECT_TRUE(ui_.Calls().empty());
}

TEST_F(ColumnOpsTest, RangeBoxesOfIntegerPowerAndSignificantFigures)
{
    struct Row {
        int code;
        Extended c;
        const char* text;  // nullptr: in range
    };
    const char* power = "Value out of Range. Valid Range is -2147483647 to 2147483647";
    const char* figs = "Value out of Range. Valid Range is 1 to 20";
    // -2147483648 is refused although it fits an int32, because the range is symmetric. Figures
    // must lie between 1 and 20, so 0.5 and 20.5 fail.
    const Row rows[] = {
        {55, 2147483648.0L, power}, {55, -2147483648.0L, power}, {55, -2147483647.0L, nullptr},
        {55, 2147483647.0L, nullptr}, {56, 0.5L, figs}, {56, 20.5L, figs}, {56, 1, nullptr}, {56, 20, nullptr},
    };
    // Each row runs with two points and with none. An out-of-range C shows its message even on an
    // empty data set, so the check comes before the point count.
    for (int npts : {2, 0}) {
        for (const Row& r : rows) {
            Load({1, 1}, {});
            GlobalVars.NPts = npts;
            ui_.ClearCalls();
            const bool ok = RunColumnOperation(r.code, Dest, ColA, 0, r.c);
            if (r.text != nullptr) {
                EXPECT_FALSE(ok);
                ASSERT_EQ(ui_.CallsOf("Error").size(), 1u) << r.code;
                EXPECT_EQ(ui_.CallsOf("Error")[0].Text, r.text);
            } else {
                // A C inside the range succeeds only when there are points, and shows nothing.
                EXPECT_EQ(ok, npts > 0);
                EXPECT_TRUE(ui_.Calls().empty());
            }
            if (r.text != nullptr || npts == 0) {
                EXPECT_EQ(Column(Dest, 2), (std::vector<Extended>{-777, -777}));
            }
        }
    }
}

struct FaultCase {
    int code;
    std::vector<Extended> a;
    std::vector<Extended> b;
    Extended c;
    Fault fault;
};

TEST_F(ColumnOpsTest, FaultsLeaveDestUnchanged)
{
    const Extended big = 1e3000L;
    // In each row the second point faults while the first can be computed, yet Dest keeps -777 in
    // every row, so results are written only once all rows are done. For example, code 41 divides
    // A by B: 1/0 gives ZeroDivide and 0/0 gives InvalidOp.
    const std::vector<FaultCase> cases = {
        {2, {1, 0}, {}, 0, Fault::ZeroDivide},
        {41, {1, 1}, {1, 0}, 0, Fault::ZeroDivide},
        {41, {1, 0}, {1, 0}, 0, Fault::InvalidOp},
        {53, {1, 2}, {}, 0, Fault::ZeroDivide},
        {3, {1, big}, {}, 0, Fault::Overflow},
        {5, {1, 1e2000L}, {}, 0, Fault::Overflow},
        {8, {1, 20000}, {}, 0, Fault::Overflow},
        {38, {1, ExtMaxExtended}, {1, ExtMaxExtended}, 0, Fault::Overflow},
        {40, {1, big}, {1, big}, 0, Fault::Overflow},
        {44, {1, big}, {1, 1}, 0, Fault::Overflow},
        {52, {1, big}, {}, big, Fault::Overflow},
        // Beyond the Extended range.
        {10, {1, 5000}, {}, 0, Fault::Overflow},
        {10, {1, 1e400L}, {}, 0, Fault::Overflow},
        {54, {1, 2}, {}, 1e400L, Fault::Overflow},
        {54, {1, 1e-10L}, {}, -1e400L, Fault::Overflow},
        {54, {1, 10}, {}, 5000, Fault::Overflow},
        {54, {1, NaN}, {}, 2, Fault::InvalidOp},
        {55, {1, NaN}, {}, 2, Fault::InvalidOp},
        {56, {1, NaN}, {}, 3, Fault::InvalidOp},
        {59, {1, NaN}, {}, 2, Fault::InvalidOp},
        {60, {1, NaN}, {}, 2, Fault::InvalidOp},
        {6, {1, NaN}, {}, 0, Fault::InvalidOp},
        {7, {1, 0}, {}, 0, Fault::ZeroDivide},
        {9, {1, 0}, {}, 0, Fault::ZeroDivide},
        {12, {0.5L, 1.5L}, {}, 0, Fault::InvalidOp},
        {14, {0.5L, -1.5L}, {}, 0, Fault::InvalidOp},
        {34, {1, 0}, {}, 0, Fault::ZeroDivide},
        {39, {1, Inf}, {1, Inf}, 0, Fault::InvalidOp},
        {40, {1, 0}, {1, Inf}, 0, Fault::InvalidOp},
    };
    for (const FaultCase& f : cases) {
        SCOPED_TRACE("code " + std::to_string(f.code));
        Load(f.a, f.b);
        EXPECT_EQ(FaultOf([&] { RunColumnOperation(f.code, Dest, ColA, ColB, f.c); }), f.fault);
        EXPECT_EQ(Column(Dest), std::vector<Extended>(f.a.size(), -777));
    }
}

// The kernels compute into a result vector that each thread keeps between calls: a smaller data set after a
// larger one, or a call after a fault, must see none of what an earlier call left there.
TEST_F(ColumnOpsTest, KeptResultVectorCarriesNothingBetweenCalls)
{
    // Eight points make the kept vector hold at least eight values.
    Load({1, 2, 3, 4, 5, 6, 7, 8}, {10, 20, 30, 40, 50, 60, 70, 80});
    ASSERT_TRUE(RunColumnOperation(38, Dest, ColA, ColB, 0));
    const size_t kept = colwork::KeptResultBytes();
    EXPECT_GE(kept, 8 * sizeof(Extended));

    Load({1, 2, 0, 4}, {});
    // Load refills only rows 1 to 4 of Dest. Rows 5 to 8 still hold the code 38 results, so they
    // are reset by hand to catch any write past the new count.
    for (int32_t i = 5; i <= 8; ++i) SetDataValue(i, Dest, -777);
    // The reciprocal of the 0 at row 3 faults. No Dest row may change, including rows 1, 2 and 4.
    EXPECT_EQ(FaultOf([] { RunColumnOperation(2, Dest, ColA, 0, 0); }), Fault::ZeroDivide);
    EXPECT_EQ(Column(Dest, 8), std::vector<Extended>(8, -777));

    Load({-3, 2}, {});
    ASSERT_TRUE(RunColumnOperation(1, Dest, ColA, 0, 0));
    // Rows 3 and 4 keep -777: only the two absolute values are written, and nothing is left over
    // from the eight-point or the faulting call.
    EXPECT_EQ(Column(Dest, 4), (std::vector<Extended>{3, 2, -777, -777}));
    EXPECT_EQ(colwork::KeptResultBytes(), kept);  // the same vector, given back after the fault

    // Recreating the data tables drops the kept vector.
    RecreateDataTables(GlobalVars.MaxPts, GlobalVars.MaxNC);
    EXPECT_EQ(colwork::KeptResultBytes(), 0u);
}

// A vector lent to a running kernel is not handed out twice, and a release while it is lent takes effect
// when it comes back.
TEST_F(ColumnOpsTest, KeptResultVectorIsLentToOneKernelAtATime)
{
    // Starts from no kept vector, so the byte counts below come from this test alone.
    ReleaseColumnWorkVectors();
    {
        colwork::ResultVec outer;
        ASSERT_TRUE(outer.Acquire(100));
        // Index 100 is usable after Acquire(100).
        outer[100] = 1;
        {
            colwork::ResultVec inner;
            ASSERT_TRUE(inner.Acquire(50));
            // While outer is lent, a second Acquire gets other storage.
            EXPECT_NE(inner.data(), outer.data());
            inner[50] = 2;
        }
        EXPECT_EQ(outer[100], 1);
        // Only outer's 100 values are kept; inner's storage is not.
        EXPECT_EQ(colwork::KeptResultBytes(), 100 * sizeof(Extended));
        ReleaseColumnWorkVectors();
        // A release while outer is lent leaves the count unchanged. It takes effect only when
        // outer is destroyed.
        EXPECT_EQ(colwork::KeptResultBytes(), 100 * sizeof(Extended));
    }
    EXPECT_EQ(colwork::KeptResultBytes(), 0u);
    colwork::ResultVec none;
    // A request for zero values is refused.
    EXPECT_FALSE(none.Acquire(0));
}

// After rows were inserted, deleted or swapped the storage is no longer in block order and the column reads
// and writes go through the row pointers; the results are the same.
TEST_F(ColumnOpsTest, KernelsReadAndWriteRowsOutOfBlockOrder)
{
    // Swapping rows 0 with 4 and 1 with 3 reverses the storage of five rows in each table.
    for (TDynamic2DArray* t : {XDataArray(), YDataArray(), SigmaYDataArray()}) {
        t->SwapRows(0, 4);
        t->SwapRows(1, 3);
        ASSERT_FALSE(t->RowsInBlockOrder());
    }
    Load({1, 2, 3, 4, 5}, {10, 20, 30, 40, 50});
    ASSERT_TRUE(RunColumnOperation(38, Dest, ColA, ColB, 0));
    EXPECT_EQ(Column(Dest), (std::vector<Extended>{11, 22, 33, 44, 55}));
    // Code 50 adds C to A, which writes 1.5 to 5.5 into B.
    ASSERT_TRUE(RunColumnOperation(50, ColB, ColA, 0, 0.5L));
    EXPECT_EQ(Column(ColB), (std::vector<Extended>{1.5L, 2.5L, 3.5L, 4.5L, 5.5L}));
    // Code 42 integrates B (1.5 to 5.5) over A (1 to 5) by trapezoids: 2, then 3, 4 and 5 more,
    // which gives 0, 2, 5, 9, 14.
    ASSERT_TRUE(RunColumnOperation(42, ColY, ColB, ColA, 0));  // through GetDataColumn and SetDataColumn
    EXPECT_EQ(Column(ColY), (std::vector<Extended>{0, 2, 5, 9, 14}));
}

}  // namespace
}  // namespace kx
