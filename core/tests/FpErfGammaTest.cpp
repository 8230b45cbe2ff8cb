// Error and gamma functions: accuracy against mpmath at exact extended arguments
// (tools/gen_erf_gamma_tables.py writes data/erf_gamma_reference.tsv), the committed Lanczos tables, the
// explicit results at cut-offs and poles, and the fault table.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/FloatError.h"
#include "core/FpErfGamma.h"
#include "core/FpExpLog.h"
#include "core/testing/Faults.h"
#include "core/testing/ReferenceTable.h"

namespace kx {
namespace {

// ---- Reference data: name, a, b, x, expected; '-' for an unused argument. ----

using Row = testing::SpecialRow;
using testing::Hex;
using testing::Never;
using testing::UlpError;

bool IsSubnormal(Extended v)
{
    return v != 0 && std::fabs(v) < MinExtended;
}

using Accuracy = testing::SpecialAccuracy;

std::string Arguments(const Row& r)
{
    return "x = " + Hex(r.x);
}

// erf and erfc within 4 ulp; erfc's subnormal tail within 2 subnormal units.
double ErfMeasure(const Row& r, Extended got)
{
    return UlpError(got, r.expected) / (IsSubnormal(r.expected) ? 2 : 4);
}

// Gamma within 10 ulp; subnormal results within 2 subnormal units.
double GammaMeasure(const Row& r, Extended got)
{
    return UlpError(got, r.expected) / (IsSubnormal(r.expected) ? 2 : 10);
}

// ln|Gamma| within 4 ulp, or 4*2^-64 absolute where the result is below 1 in magnitude (near the zeros
// at 1, 2 and on the negative axis, where the relative error of any method grows without bound).
double LnGammaMeasure(const Row& r, Extended got)
{
    if (std::isnan(got)) return Never;
    if (std::fabs(r.expected) < 1) return static_cast<double>(std::fabs(got - r.expected) / 0x1p-62L);
    return UlpError(got, r.expected) / 4;
}

// Numerator and denominator each gather a dozen roundings of positive terms.
double LanczosMeasure(const Row& r, Extended got)
{
    return UlpError(got, r.expected) / 8;
}

const Accuracy Accuracies[] = {
    {"FpErf", [](const Row& r) { return FpErf(r.x); }, ErfMeasure},
    {"FpErfc", [](const Row& r) { return FpErfc(r.x); }, ErfMeasure},
    {"FpGamma", [](const Row& r) { return FpGamma(r.x); }, GammaMeasure},
    {"FpLnGamma", [](const Row& r) { return FpLnGamma(r.x); }, LnGammaMeasure},
    {"LanczosSum", [](const Row& r) { return LanczosSum(r.a != 0, r.x); }, LanczosMeasure},
};

class FpErfGammaAccuracy : public ::testing::TestWithParam<Accuracy> {};

TEST_P(FpErfGammaAccuracy, WorstErrorWithinBound)
{
    testing::ExpectWithinBound(KX_TEST_DATA_DIR "/erf_gamma_reference.tsv", GetParam(), Arguments);
}

INSTANTIATE_TEST_SUITE_P(FpErfGamma, FpErfGammaAccuracy, ::testing::ValuesIn(Accuracies),
                         [](const ::testing::TestParamInfo<Accuracy>& info) {
                             return std::string(info.param.name);
                         });

// ---- The committed Lanczos tables against their published rows. ----

TEST(FpGammaLanczosTables, MatchThePublishedRows)
{
    struct Telling {
        const char* what;
        Extended table;
        Extended published;
    };
    const Telling rows[] = {
        {"LanczosNum[0]", LanczosNum[0], 44012138428004.608955L},
        {"LanczosNum[1]", LanczosNum[1], 41590453358593.200516L},
        {"LanczosNum[12]", LanczosNum[12], 2.5066282746310005025L},
        {"LanczosNumExpG[0]", LanczosNumExpG[0], 86091529.534185372177L},
        {"LanczosNumExpG[12]", LanczosNumExpG[12], 4.9031805734598718627e-6L},
    };
    // 20 printed digits pin an extended value to within about an ulp.
    for (const Telling& t : rows) EXPECT_LE(UlpError(t.table, t.published), 1) << t.what;

    const Extended den[13] = {0,       39916800, 120543840, 150917976, 105258076, 45995730, 13339535,
                              2637558, 357423,   32670,     1925,      66,        1};
    for (int k = 0; k < 13; ++k) EXPECT_EQ(LanczosDen[k], den[k]) << "LanczosDen[" << k << "]";
    for (int k = 0; k < 13; ++k)
        EXPECT_LE(UlpError(LanczosNumExpG[k], LanczosNum[k] * std::exp(-LanczosG)), 3) << "k = " << k;
    EXPECT_EQ(LanczosGMinusHalf, static_cast<Extended>(13.144565) - 0.5L);
}

// The Lanczos sum reproduces Gamma: L(x) (x + g - 1/2)^(x - 1/2) e^-(x + g - 1/2) on both evaluation paths.
TEST(FpGammaLanczosTables, SumReproducesGamma)
{
    for (Extended x : {0.25L, 1.0L, 1.5L, 7.0L, 30.5L, 150.25L}) {
        const Extended agh = x + LanczosGMinusHalf;
        const Extended viaSum = LanczosSum(true, x) * std::pow(agh / std::exp(1.0L), x - 0.5L);
        EXPECT_LE(std::fabs(viaSum / ::tgammal(x) - 1), 1e-17L) << "x = " << x;
    }
}

// ---- Explicit results, cut-offs and known values. ----

TEST(FpErfEdges, ExplicitResultsAndCutOffs)
{
    struct Case {
        const char* what;
        Extended got;
        Extended expected;
    };
    const Case cases[] = {
        {"erf(0)", FpErf(0), 0},
        {"erf(+Inf)", FpErf(PosInf), 1},
        {"erf(-Inf)", FpErf(NegInf), -1},
        {"erf(6.6)", FpErf(6.6L), 1},
        {"erf(-7)", FpErf(-7), -1},
        {"erf just above 6.5", FpErf(std::nextafter(6.5L, 7.0L)), 1},
        {"erfc(+Inf)", FpErfc(PosInf), 0},
        {"erfc(-Inf)", FpErfc(NegInf), 2},
        {"erfc(107)", FpErfc(107), 0},
        {"erfc(-6.6)", FpErfc(-6.6L), 2},
        {"erfc just above 106.75", FpErfc(std::nextafter(106.75L, 107.0L)), 0},
        {"Erf wrapper", Erf(1), FpErf(1)},
        {"Erfc wrapper", Erfc(27), FpErfc(27)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_TRUE(std::signbit(FpErf(-0.0L)));
    // erf(1) = 0.842700792949714869341220635... (0.84270079294971486934 to 20 digits is the nearest
    // extended value; the C library's result is an ulp away).
    EXPECT_LE(UlpError(FpErf(1), 0xd7bb3d3a08445637p-64L), 1);
    // erfc(27) = 5.237048923789e-319: below double's normal range, still a normal extended value.
    EXPECT_LE(UlpError(FpErfc(27), 0xcf07866fc1d3afd1p-1121L), 4);
}

TEST(FpGammaEdges, PolesCutOffsAndKnownValues)
{
    EXPECT_TRUE(std::isnan(FpGamma(0)));
    EXPECT_TRUE(std::isnan(FpGamma(-0.0L)));
    EXPECT_TRUE(std::isnan(FpGamma(-3)));
    EXPECT_TRUE(std::isnan(FpGamma(-1e30L)));  // every value this large is an integer
    EXPECT_EQ(FpGamma(PosInf), PosInf);
    EXPECT_EQ(FpGamma(NegInf), NegInf);
    EXPECT_TRUE(std::isnan(FpGamma(NaN)));
    // The cut-off: finite at 1755.45 (5.7e4931) and +Inf at 1755.46 although Gamma is 6.2e4931 there.
    EXPECT_NEAR(static_cast<double>(FpGamma(1755.45L) / 5.7e4931L), 1, 0.01);
    EXPECT_EQ(FpGamma(1755.46L), PosInf);
    EXPECT_EQ(FpGamma(5), 24);
    const Extended sqrtPi = 0xe2dfc48da77b553dp-63L;
    EXPECT_LE(UlpError(FpGamma(0.5L), sqrtPi), 2);
    EXPECT_LE(UlpError(FpGamma(-0.5L), -2 * sqrtPi), 2);
    // Gamma(-20.5) = -2^21 sqrt(pi)/41!!, by the reflection path.
    EXPECT_LE(UlpError(FpGamma(-20.5L), -0xa7541e78d99d4cb3p-125L), 10);
    EXPECT_EQ(Gamma(5), 24);
}

// Between -1755.455 and about -1754.6 the reflected denominator a*sin(pi d)*Gamma(a) exceeds the largest
// finite value; the result is a subnormal near 1e-4935, never an overflow.
TEST(FpGammaEdges, ReflectionNearTheLowerLimitGivesTinyValues)
{
    for (Extended x : {-1755.455L, -1755.45L, -1755.2L, -1755.001L, -1754.999L, -1754.9L, -1754.6L}) {
        Extended g = 0;
        ASSERT_NO_THROW(g = FpGamma(x)) << "x = " << x;
        EXPECT_GT(std::fabs(g), 0) << "x = " << x;
        EXPECT_LT(std::fabs(g), 1e-4925L) << "x = " << x;
        EXPECT_EQ(std::signbit(g), FpGammaSign(x) < 0) << "x = " << x;
    }
    // Below the limit through exp(ln|Gamma|): tiny, and 0 past the subnormal range.
    EXPECT_LT(std::fabs(FpGamma(-1756.5L)), 1e-4935L);
    EXPECT_EQ(FpGamma(-1800.5L), 0);
}

TEST(FpLnGammaEdges, ZerosPolesAndSigns)
{
    EXPECT_EQ(FpLnGamma(1), 0);
    EXPECT_EQ(FpLnGamma(2), 0);
    EXPECT_TRUE(std::isnan(FpLnGamma(0)));
    EXPECT_TRUE(std::isnan(FpLnGamma(-2)));
    EXPECT_TRUE(std::isnan(FpLnGamma(NaN)));
    EXPECT_LE(UlpError(FpLnGamma(1e-30L), 0x8a27b4ffcffe2155p-57L), 2);
    // Gamma(-2.5) = -8 sqrt(pi)/15.
    EXPECT_LE(UlpError(FpLnGamma(-2.5L), -0xe65fcfaf6878ac47p-68L), 4);
    EXPECT_EQ(LnGamma(-2.5L), FpLnGamma(-2.5L));

    struct Case {
        Extended x;
        int32_t sign;
    };
    // floor(x) odd gives -1 on the negative axis; the poles keep that rule, NaN has S = 0.
    const Case cases[] = {{3.5L, 1},   {1e-30L, 1}, {-0.5L, -1}, {-1.5L, 1},
                          {-2.5L, -1}, {-3, -1},    {-4, 1},     {-1e10L - 0.5L, -1}};
    for (const Case& c : cases) {
        int32_t s = 7;
        FpLnGammaSign(c.x, s);
        EXPECT_EQ(s, c.sign) << "x = " << c.x;
        if (c.x < 0 && c.x != std::trunc(c.x)) {
            EXPECT_EQ(FpGammaSign(c.x), c.sign) << "x = " << c.x;
        }
    }
    int32_t s = 7;
    EXPECT_TRUE(std::isnan(FpLnGammaSign(NaN, s)));
    EXPECT_EQ(s, 0);
    EXPECT_EQ(FpGammaSign(NaN), 1);
    EXPECT_EQ(FpGammaSign(NegInf), 1);
    EXPECT_EQ(FpGammaSign(0), 1);
}

// ---- Faults. ----

using testing::Fault;
using testing::FaultOf;

TEST(FpErfGammaFaults, FaultTable)
{
    struct Case {
        const char* what;
        Fault (*run)();
        Fault expected;
    };
    const Case cases[] = {
        {"FpErf(NaN)", [] { return FaultOf([] { FpErf(NaN); }); }, Fault::InvalidOp},
        {"FpErfc(NaN)", [] { return FaultOf([] { FpErfc(NaN); }); }, Fault::InvalidOp},
        {"FpGamma(NaN)", [] { return FaultOf([] { FpGamma(NaN); }); }, Fault::None},
        {"FpGamma(+Inf)", [] { return FaultOf([] { FpGamma(PosInf); }); }, Fault::None},
        {"FpGamma(-Inf)", [] { return FaultOf([] { FpGamma(NegInf); }); }, Fault::None},
        {"FpGamma(-7)", [] { return FaultOf([] { FpGamma(-7); }); }, Fault::None},
        {"FpGamma(2000)", [] { return FaultOf([] { FpGamma(2000); }); }, Fault::None},
        {"FpGamma(-1755.3)", [] { return FaultOf([] { FpGamma(-1755.3L); }); }, Fault::None},
        {"FpGamma(1e-4940)", [] { return FaultOf([] { FpGamma(1e-4940L); }); }, Fault::Overflow},
        {"FpLnGamma(+Inf)", [] { return FaultOf([] { FpLnGamma(PosInf); }); }, Fault::InvalidOp},
        {"FpLnGamma(-Inf)", [] { return FaultOf([] { FpLnGamma(NegInf); }); }, Fault::InvalidOp},
        {"FpLnGamma(-5)", [] { return FaultOf([] { FpLnGamma(-5); }); }, Fault::None},
        {"FpLnGammaSign(NaN)",
         [] {
             return FaultOf([] {
                 int32_t s;
                 FpLnGammaSign(NaN, s);
             });
         },
         Fault::None},
        {"LanczosSum(0)", [] { return FaultOf([] { LanczosSum(false, 0); }); }, Fault::ZeroDivide},
        {"LanczosSum(NaN)", [] { return FaultOf([] { LanczosSum(true, NaN); }); }, Fault::InvalidOp},
    };
    for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
}

}  // namespace
}  // namespace kx
