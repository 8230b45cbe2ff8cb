// Incomplete gamma ratios and incomplete beta function: accuracy against mpmath at exact extended arguments
// (data/erf_gamma_reference.tsv, written by tools/gen_erf_gamma_tables.py), the method IncompleteGammaPQ
// chooses on both sides of its thresholds, the generated Temme and AuxGamma tables, explicit results and
// the fault table; and, where Boost.Math is installed, a random sweep against it as a second oracle.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/FloatError.h"
#include "core/FpErfGamma.h"
#include "core/FpExpLog.h"
#include "core/FpIncGammaBeta.h"
#include "core/testing/Faults.h"
#include "core/testing/ReferenceTable.h"

#if __has_include(<boost/math/special_functions/beta.hpp>)
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>
#define KX_HAVE_BOOST_MATH 1
#endif

namespace kx {
namespace {

// ---- Reference data: name, a, b, x, expected; '-' for an unused argument. ----

using Row = testing::SpecialRow;
using testing::Hex;
using testing::Never;
using testing::UlpError;

double RelativeError(Extended got, Extended expected)
{
    if (std::isnan(got) || std::isinf(got)) return Never;
    return static_cast<double>(std::fabs(got - expected) / std::fabs(expected));
}

using Accuracy = testing::SpecialAccuracy;

// P and Q within 1e-17 relative for a <= 100 and 1e-14 for a up to 1e5: the prefix raises x/(a + g - 1/2)
// to the power a, so the rounding of that quotient grows with a. Temme's expansion, with its coefficient
// polynomials cut at the lengths of the tables, leaves up to 4.8e-17 in P at the corner of its range
// (a just above 20, x = 0.6a); it falls below 1e-17 from a = 30 on, and for x above 0.65a.
double RatioMeasure(const Row& r, Extended got)
{
    Extended p;
    Extended q;
    IncGammaMethod m = IncGammaMethod::NotANumber;
    IncompleteGammaPQ(r.a, r.x, p, q, &m);
    const double bound = r.a > 100 ? 1e-14 : (m == IncGammaMethod::Temme && r.a < 30 ? 5e-17 : 1e-17);
    return RelativeError(got, r.expected) / bound;
}

// I_x(a, b) within 1e-17 absolute for a, b <= 50; within 1e-12 relative for large a with b = 1/2, where
// the exponential of a difference of log-gammas of size about a ln a loses an ulp of that size.
double BetaMeasure(const Row& r, Extended got)
{
    if (r.a <= 50 && r.b <= 50) {
        if (std::isnan(got)) return Never;
        return static_cast<double>(std::fabs(got - r.expected)) / 1e-17;
    }
    return RelativeError(got, r.expected) / 1e-12;
}

double AuxMeasure(const Row& r, Extended got)
{
    return UlpError(got, r.expected) / 8;
}

const Accuracy Accuracies[] = {
    {"IncGammaP", [](const Row& r) { return IncGammaP(r.a, r.x); }, RatioMeasure},
    {"IncGammaQ", [](const Row& r) { return IncGammaQ(r.a, r.x); }, RatioMeasure},
    {"IncompleteBeta", [](const Row& r) { return IncompleteBeta(r.a, r.b, r.x); }, BetaMeasure},
    {"AuxGamma", [](const Row& r) { return AuxGamma(r.x); }, AuxMeasure},
};

class IncompleteGammaBetaAccuracy : public ::testing::TestWithParam<Accuracy> {};

std::string Arguments(const Row& r)
{
    return "a = " + Hex(r.a) + ", b = " + Hex(r.b) + ", x = " + Hex(r.x);
}

TEST_P(IncompleteGammaBetaAccuracy, WorstErrorWithinBound)
{
    testing::ExpectWithinBound(KX_TEST_DATA_DIR "/erf_gamma_reference.tsv", GetParam(), Arguments);
}

INSTANTIATE_TEST_SUITE_P(IncompleteGammaBeta, IncompleteGammaBetaAccuracy, ::testing::ValuesIn(Accuracies),
                         [](const ::testing::TestParamInfo<Accuracy>& info) {
                             return std::string(info.param.name);
                         });

// ---- Routing. ----

const char* MethodName(IncGammaMethod m)
{
    switch (m) {
        case IncGammaMethod::NotANumber: return "NotANumber";
        case IncGammaMethod::ZeroArgument: return "ZeroArgument";
        case IncGammaMethod::HalfErf: return "HalfErf";
        case IncGammaMethod::OneExp: return "OneExp";
        case IncGammaMethod::IntSum: return "IntSum";
        case IncGammaMethod::HalfIntSum: return "HalfIntSum";
        case IncGammaMethod::Temme: return "Temme";
        case IncGammaMethod::PrefixUnderflow: return "PrefixUnderflow";
        case IncGammaMethod::PSeries: return "PSeries";
        case IncGammaMethod::QFraction: return "QFraction";
        case IncGammaMethod::QSmallA: return "QSmallA";
    }
    return "?";
}

IncGammaMethod MethodFor(Extended A, Extended X)
{
    Extended p;
    Extended q;
    IncGammaMethod m = IncGammaMethod::NotANumber;
    IncompleteGammaPQ(A, X, p, q, &m);
    return m;
}

TEST(IncompleteGammaPQRouting, MethodOnEachSideOfTheThresholds)
{
    using M = IncGammaMethod;
    const Extended above20 = std::nextafter(20.0L, 21.0L);
    const Extended below20 = std::nextafter(20.0L, 19.0L);
    struct Case {
        Extended a;
        Extended x;
        M method;
    };
    const Case cases[] = {
        // The examples of the method descriptions.
        {100, 99, M::Temme},
        {10, 2, M::PSeries},
        {3, 2, M::PSeries},  // integer a, but a < x + 1 fails: not the finite sum
        {10.3L, 30, M::QFraction},
        {1.1L, 0.9L, M::QSmallA},
        {3, 2.5L, M::IntSum},
        {2.5L, 3, M::HalfIntSum},
        {1e6L, 1, M::PrefixUnderflow},
        // Special arguments.
        {0, 0, M::ZeroArgument},
        {2, 0, M::ZeroArgument},
        {0, 3, M::ZeroArgument},
        {-1, 2, M::NotANumber},
        {2, PosInf, M::NotANumber},
        {0.5L, 0.3L, M::HalfErf},
        {0.5L, 50, M::HalfErf},
        {1, 1e-10L, M::OneExp},
        // The finite sums need a < 30: 29 and 29.5 take them, 30 falls through to the other methods.
        {29, 45, M::IntSum},
        {29.5L, 45, M::HalfIntSum},
        {30, 45, M::QFraction},
        {30, 31, M::Temme},
        // The 2a-integer shortcuts come before Temme.
        {25, 25, M::IntSum},
        // Temme for a > 20 only, with |sigma| < 0.4 up to a = 200 and < sqrt(20/a) above.
        {below20, 21, M::QFraction},
        {above20, 21, M::Temme},
        {100, 139.9L, M::Temme},
        {100, 140.1L, M::QFraction},
        {100, 60.1L, M::Temme},
        {100, 59.9L, M::PSeries},
        {200, 279.9L, M::Temme},
        {201, 201 * 1.32L, M::QFraction},  // sqrt(20/201) = 0.315
        {201, 201 * 1.31L, M::Temme},
        // w = x + 1/4 above x = 1/4: a = 1.2 takes the series below x = 0.95, then the Taylor form up to
        // x = 1 and the fraction from there.
        {1.2L, 0.94L, M::PSeries},
        {1.2L, 0.96L, M::QSmallA},
        {1.2L, 1.01L, M::QFraction},
        // w = -ln 2/ln x at and below x = 1/4: 0.5 at x = 1/4, so a = 0.49 and 0.51 part there.
        {0.49L, 0.25L, M::QSmallA},
        {0.51L, 0.25L, M::PSeries},
        {0.1L, 0.001L, M::QSmallA},
        {0.11L, 0.001L, M::PSeries},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(MethodName(MethodFor(c.a, c.x)), MethodName(c.method))
            << "a = " << c.a << ", x = " << c.x;
}

// ---- Explicit results and the listed values. ----

TEST(IncompleteGammaPQValues, ListedResults)
{
    struct Case {
        const char* what;
        Extended got;
        Extended expected;
    };
    const Case exact[] = {
        {"P(0, 0)", IncGammaP(0, 0), 0.5L},
        {"Q(0, 0)", IncGammaQ(0, 0), 0.5L},
        {"P(2, 0)", IncGammaP(2, 0), 0},
        {"Q(2, 0)", IncGammaQ(2, 0), 1},
        {"P(0, 3)", IncGammaP(0, 3), 1},
        {"P(1e6, 1)", IncGammaP(1e6L, 1), 0},
        {"Q(1e6, 1)", IncGammaQ(1e6L, 1), 1},
        {"P(0.5, 0.3)", IncGammaP(0.5L, 0.3L), FpErf(FpSqrt(0.3L))},
        {"Q(0.5, 9)", IncGammaQ(0.5L, 9), FpErfc(3)},
        {"Q(1, 2.5)", IncGammaQ(1, 2.5L), FpExp(-2.5L)},
        {"GammaP wrapper", GammaP(10, 2), IncGammaP(10, 2)},
        {"GammaQ wrapper", GammaQ(10.3L, 30), IncGammaQ(10.3L, 30)},
    };
    for (const Case& c : exact) EXPECT_EQ(c.got, c.expected) << c.what;
    for (const Extended v : {IncGammaP(-1, 2), IncGammaQ(-1, 2), IncGammaP(2, PosInf), IncGammaP(NaN, 1),
                             IncGammaQ(1, -0.5L), IncGammaP(PosInf, 3)})
        EXPECT_TRUE(std::isnan(v));

    // Against mpmath at the exact binary arguments, in ulps.
    const Case close[] = {
        {"Q(3, 2.5) = e^-2.5 (1 + 2.5 + 3.125)", IncGammaQ(3, 2.5L), 0x8b37561bdad172d5p-64L},
        {"Q(2.5, 3)", IncGammaQ(2.5L, 3), 0x9cc8b9e000c79d85p-65L},
        {"Q(1.1, 0.9)", IncGammaQ(1.1L, 0.9L), 0xe70d720d6518aefbp-65L},
        {"P(100, 99)", IncGammaP(100, 99), 0xf254f1f83de1d4b5p-65L},
        {"P(10, 2)", IncGammaP(10, 2), 0xc306ed89a4c753f5p-78L},
        {"Q(10.3, 30)", IncGammaQ(10.3L, 30), 0xaa2489745245699fp-80L},
        {"P(3, 2)", IncGammaP(3, 2), 0xa58aab3509dc1783p-65L},
        {"AuxGamma(1.1) = (1/Gamma(2.1) - 1)/(1.1*0.1)", AuxGamma(1.1L), -0xcec2555630eca146p-65L},
    };
    for (const Case& c : close) EXPECT_LE(UlpError(c.got, c.expected), 16) << c.what;
    // Q(2.5, 3) = erfc(sqrt 3) + e^-3 (3^0.5/Gamma(1.5) + 3^1.5/Gamma(2.5)).
    const Extended q =
        FpErfc(FpSqrt(3)) + FpExp(-3) * (FpSqrt(3) / FpGamma(1.5L) + 3 * FpSqrt(3) / FpGamma(2.5L));
    EXPECT_LE(UlpError(IncGammaQ(2.5L, 3), q), 4);
}

TEST(IncompleteBetaValues, ListedResults)
{
    EXPECT_EQ(IncompleteBeta(2, 2, 0.5L), 0.5L);
    EXPECT_LE(UlpError(IncompleteBeta(5, 3, 0.7L), 0xa5a658c4bd33d295p-64L), 16);
    for (const Extended x : {0.0L, -0.5L, -1e4000L}) EXPECT_EQ(IncompleteBeta(2.5L, 3, x), 0) << "x = " << x;
    for (const Extended x : {1.0L, 1.5L, 1e4000L}) EXPECT_EQ(IncompleteBeta(2.5L, 3, x), 1) << "x = " << x;
    // Symmetry I_x(a, b) = 1 - I_(1-x)(b, a), across the switch of the fraction at (a + 1)/(a + b + 2).
    for (const Extended x : {0.1L, 0.4L, 0.55L, 0.9L})
        EXPECT_LE(std::fabs(IncompleteBeta(3.5L, 7.25L, x) + IncompleteBeta(7.25L, 3.5L, 1 - x) - 1), 1e-17L)
            << "x = " << x;
}

// ---- Faults. ----

using testing::Fault;
using testing::FaultOf;

TEST(IncompleteGammaBetaFaults, FaultTable)
{
    struct Case {
        const char* what;
        Fault (*run)();
        Fault expected;
    };
    const Case cases[] = {
        {"P(NaN, 1)", [] { return FaultOf([] { IncGammaP(NaN, 1); }); }, Fault::None},
        {"Q(1, NaN)", [] { return FaultOf([] { IncGammaQ(1, NaN); }); }, Fault::None},
        {"P(+Inf, 1)", [] { return FaultOf([] { IncGammaP(PosInf, 1); }); }, Fault::None},
        {"Q(2, -Inf)", [] { return FaultOf([] { IncGammaQ(2, NegInf); }); }, Fault::None},
        {"P(-1, 2)", [] { return FaultOf([] { IncGammaP(-1, 2); }); }, Fault::None},
        {"P(2, -1)", [] { return FaultOf([] { IncGammaP(2, -1); }); }, Fault::None},
        {"Q(2.3, 1e3000)", [] { return FaultOf([] { IncGammaQ(2.3L, 1e3000L); }); }, Fault::None},
        {"P(1e30, 1e30)", [] { return FaultOf([] { IncGammaP(1e30L, 1e30L); }); }, Fault::None},
        {"I(2, 3, NaN)", [] { return FaultOf([] { IncompleteBeta(2, 3, NaN); }); }, Fault::InvalidOp},
        {"I(NaN, 3, 0.5)", [] { return FaultOf([] { IncompleteBeta(NaN, 3, 0.5L); }); }, Fault::InvalidOp},
        {"I(2, NaN, 0)", [] { return FaultOf([] { IncompleteBeta(2, NaN, 0); }); }, Fault::InvalidOp},
        {"I(0, 3, 0.5)", [] { return FaultOf([] { IncompleteBeta(0, 3, 0.5L); }); }, Fault::InvalidOp},
        {"I(0, 3, 0)", [] { return FaultOf([] { IncompleteBeta(0, 3, 0); }); }, Fault::InvalidOp},
        {"I(2, -2, 0.5)", [] { return FaultOf([] { IncompleteBeta(2, -2, 0.5L); }); }, Fault::InvalidOp},
        {"I(+Inf, 3, 0.5)", [] { return FaultOf([] { IncompleteBeta(PosInf, 3, 0.5L); }); },
         Fault::InvalidOp},
        {"AuxGamma(NaN)", [] { return FaultOf([] { AuxGamma(NaN); }); }, Fault::InvalidOp},
    };
    for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
    Extended p = 0;
    Extended q = 0;
    IncompleteGammaPQ(PosInf, 1, p, q);
    EXPECT_TRUE(std::isnan(p) && std::isnan(q));
}

// ---- The generated tables against their published rows. ----

TEST(IncompleteGammaTables, MatchThePublishedRows)
{
    struct Telling {
        const char* what;
        Extended table;
        Extended published;
    };
    const Telling rows[] = {
        {"TemmeC0[0]", TemmeC0[0], -0.33333333333333333334L},
        {"TemmeC0[1]", TemmeC0[1], 0.083333333333333333336L},
        {"TemmeC1[0]", TemmeC1[0], -0.0018518518518518518518L},
        {"TemmeC1[1]", TemmeC1[1], -0.0034722222222222222222L},
        {"TemmeC12[0]", TemmeC12[0], -0.0040725121195140166471L},
        {"TemmeC12[1]", TemmeC12[1], 0.0064033628338080697948L},
        {"TemmeC12[2]", TemmeC12[2], -0.0040410161081676617747L},
        {"AuxGammaCheb[0]", AuxGammaCheb[0], -1.0136092580098657770L},
        {"AuxGammaCheb[1]", AuxGammaCheb[1], 0.078490353102478228353L},
        {"AuxGammaCheb[2]", AuxGammaCheb[2], 0.0067588668743258315530L},
    };
    for (const Telling& t : rows) EXPECT_LE(UlpError(t.table, t.published), 1) << t.what;
    // The published last Chebyshev coefficient, 3.4679666990622142954e-20, differs from the exact
    // coefficient 3.4665633e-20 by 1.4e-23: far below an ulp of the series' value (about 0.5), so it
    // changes no result; the table keeps the exact one.
    EXPECT_NEAR(static_cast<double>(AuxGammaCheb[16]), 3.4679666990622142954e-20, 2e-23);
}

// ---- Boost.Math as a second oracle. ----

#ifdef KX_HAVE_BOOST_MATH
// A random sweep over the same ranges as the reference data, with bounds that leave room for Boost's own
// error at long double (a few hundred epsilon where its prefix loses digits for large a).
TEST(IncompleteGammaBetaBoostSweep, AgreesWithBoostMath)
{
    std::mt19937_64 rng(0x4B58);
    std::uniform_real_distribution<double> u(0, 1);
    auto logUniform = [&](double lo, double hi) {
        return static_cast<Extended>(std::exp(std::log(lo) + (std::log(hi) - std::log(lo)) * u(rng)));
    };
    double worstP = 0;
    double worstBeta = 0;
    for (int i = 0; i < 2000; ++i) {
        const Extended a = logUniform(1e-3, 1e3);
        const Extended x = a * logUniform(0.01, 10);
        const Extended p = IncGammaP(a, x);
        const Extended q = IncGammaQ(a, x);
        const Extended bp = boost::math::gamma_p(a, x);
        const Extended bq = boost::math::gamma_q(a, x);
        const double bound = a <= 100 ? 1e-16 : 1e-15;
        if (bp > 1e-4900L) worstP = std::max(worstP, RelativeError(p, bp) / bound);
        if (bq > 1e-4900L) worstP = std::max(worstP, RelativeError(q, bq) / bound);
        EXPECT_LE(worstP, 1) << "a = " << Hex(a) << ", x = " << Hex(x);
        if (worstP > 1) break;
    }
    for (int i = 0; i < 2000; ++i) {
        const Extended a = logUniform(0.05, 50);
        const Extended b = logUniform(0.05, 50);
        const Extended x = static_cast<Extended>(u(rng));
        const Extended v = IncompleteBeta(a, b, x);
        worstBeta =
            std::max(worstBeta, static_cast<double>(std::fabs(v - boost::math::ibeta(a, b, x))) / 1e-16);
        EXPECT_LE(worstBeta, 1) << "a = " << Hex(a) << ", b = " << Hex(b) << ", x = " << Hex(x);
        if (worstBeta > 1) break;
    }
    RecordProperty("worst_gamma_of_bound", std::to_string(worstP));
    RecordProperty("worst_beta_of_bound", std::to_string(worstBeta));
}
#endif

}  // namespace
}  // namespace kx
