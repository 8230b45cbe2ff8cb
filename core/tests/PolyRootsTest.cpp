// Polynomial roots: the quadratic, the complex arithmetic of the Laguerre iteration, the root orders the
// deflation and the real-first swaps produce, lowered degrees, faults, and accuracy against mpmath roots of
// the same binary coefficients (tools/gen_polyroots_reference.py writes data/polyroots_reference.tsv).

#include "core/PolyRoots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/testing/ReferenceTable.h"

namespace kx {
namespace {

// ---- Calling the degree-N routines with their scalar shape. ----

template <int N>
constexpr auto& RealRootsDeg()
{
    if constexpr (N == 3) return PolyRealRootsDeg3;
    if constexpr (N == 4) return PolyRealRootsDeg4;
    if constexpr (N == 5) return PolyRealRootsDeg5;
    if constexpr (N == 6) return PolyRealRootsDeg6;
    if constexpr (N == 7) return PolyRealRootsDeg7;
    if constexpr (N == 8) return PolyRealRootsDeg8;
    if constexpr (N == 9) return PolyRealRootsDeg9;
    if constexpr (N == 10) return PolyRealRootsDeg10;
}

template <int N>
constexpr auto& MaxRootDeg()
{
    if constexpr (N == 3) return PolyMaxRootDeg3;
    if constexpr (N == 4) return PolyMaxRootDeg4;
    if constexpr (N == 5) return PolyMaxRootDeg5;
    if constexpr (N == 6) return PolyMaxRootDeg6;
    if constexpr (N == 7) return PolyMaxRootDeg7;
    if constexpr (N == 8) return PolyMaxRootDeg8;
    if constexpr (N == 9) return PolyMaxRootDeg9;
    if constexpr (N == 10) return PolyMaxRootDeg10;
}

template <int N>
constexpr auto& MinRootDeg()
{
    if constexpr (N == 3) return PolyMinRootDeg3;
    if constexpr (N == 4) return PolyMinRootDeg4;
    if constexpr (N == 5) return PolyMinRootDeg5;
    if constexpr (N == 6) return PolyMinRootDeg6;
    if constexpr (N == 7) return PolyMinRootDeg7;
    if constexpr (N == 8) return PolyMinRootDeg8;
    if constexpr (N == 9) return PolyMinRootDeg9;
    if constexpr (N == 10) return PolyMinRootDeg10;
}

struct Solved {
    int32_t count = 0;
    std::vector<Complex> roots;  // Re_k, Im_k for k = 1..N
    Extended max = 0;
    Extended min = 0;
};

// Calls the three degree-N routines on coefficients given leading first.
template <int N>
Solved SolveDeg(const std::vector<Extended>& c)
{
    std::array<Extended, N + 1> coeffs{};
    std::copy(c.begin(), c.end(), coeffs.begin());
    std::array<Extended, 2 * N> out;
    out.fill(-12345);  // every slot must be written
    Solved s;
    s.count = std::apply(
        [&](auto... a) { return std::apply([&](auto&... o) { return RealRootsDeg<N>()(a..., o...); }, out); },
        coeffs);
    for (int k = 0; k < N; ++k) s.roots.push_back({out[2 * k], out[2 * k + 1]});
    s.max = std::apply([](auto... a) { return MaxRootDeg<N>()(a...); }, coeffs);
    s.min = std::apply([](auto... a) { return MinRootDeg<N>()(a...); }, coeffs);
    return s;
}

Solved Solve(const std::vector<Extended>& c)
{
    switch (c.size() - 1) {
        case 3: return SolveDeg<3>(c);
        case 4: return SolveDeg<4>(c);
        case 5: return SolveDeg<5>(c);
        case 6: return SolveDeg<6>(c);
        case 7: return SolveDeg<7>(c);
        case 8: return SolveDeg<8>(c);
        case 9: return SolveDeg<9>(c);
        case 10: return SolveDeg<10>(c);
    }
    ADD_FAILURE() << "no routine for degree " << c.size() - 1;
    return {};
}

using testing::Hex;

// ---- QuadraticRoots ----

struct QuadCase {
    Extended a, b, c;
    int32_t count;
    Extended r1re, r1im, r2re, r2im;
    Extended max, min;
};

TEST(QuadraticRoots, Cases)
{
    const QuadCase cases[] = {
        // q = 2: R1 = q/A, R2 = C/q.
        {1, -3, 2, 2, 2, 0, 1, 0, 2, 1},
        // Complex pair; max and min give 0.
        {1, 0, 1, 0, 0, 1, 0, -1, 0, 0},
        {2, 4, 10, 0, -1, 2, -1, -2, 0, 0},
        // Double root, counted twice.
        {1, 2, 1, 2, -1, 0, -1, 0, -1, -1},
        // B = 0 gives q = 0 and the plain formula: R1 = +sqrt(disc)/(2A) first.
        {1, 0, -4, 2, 2, 0, -2, 0, 2, -2},
        {-1, 0, 4, 2, -2, 0, 2, 0, 2, -2},
        // C = 0: R2 = C/q = 0.
        {1, -5, 0, 2, 5, 0, 0, 0, 5, 0},
        // Cancellation-free small root: 1e-10 would lose half its digits in (-B - sqrt(disc))/(2A).
        {1, -1e10L, 1, 2, 1e10L, 0, 1 / 1e10L, 0, 1e10L, 1 / 1e10L},
    };
    for (const QuadCase& t : cases) {
        SCOPED_TRACE(::testing::Message() << "A = " << t.a << ", B = " << t.b << ", C = " << t.c);
        Extended r1re = 9, r1im = 9, r2re = 9, r2im = 9;
        EXPECT_EQ(QuadraticRoots(t.a, t.b, t.c, r1re, r1im, r2re, r2im), t.count);
        EXPECT_EQ(r1re, t.r1re);
        EXPECT_EQ(r2re, t.r2re);
        EXPECT_EQ(r1im, t.r1im);
        EXPECT_EQ(r2im, t.r2im);
        EXPECT_EQ(QuadraticMaxRoot(t.a, t.b, t.c), t.max);
        EXPECT_EQ(QuadraticMinRoot(t.a, t.b, t.c), t.min);
    }
}

TEST(QuadraticRoots, Faults)
{
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    Extended r1re, r1im, r2re, r2im;
    // A = 0: q/A divides by zero; with B = 0 too the plain formula divides 0 by 0.
    EXPECT_THROW(QuadraticRoots(0, 2, 1, r1re, r1im, r2re, r2im), ZeroDivideError);
    EXPECT_THROW(QuadraticRoots(0, 0, 1, r1re, r1im, r2re, r2im), InvalidOpError);
    EXPECT_THROW(QuadraticMaxRoot(0, 2, 1), ZeroDivideError);
    EXPECT_THROW(QuadraticMinRoot(0, 0, 0), InvalidOpError);
    // A NaN discriminant faults in the comparison with 0.
    EXPECT_THROW(QuadraticRoots(1, nan, 1, r1re, r1im, r2re, r2im), InvalidOpError);
    EXPECT_THROW(QuadraticRoots(nan, 1, 1, r1re, r1im, r2re, r2im), InvalidOpError);
    // B*B overflows.
    EXPECT_THROW(QuadraticRoots(1, 1e3000L, 1, r1re, r1im, r2re, r2im), OverflowError);
}

// ---- Complex arithmetic of the iteration ----

// EXPECT_NEAR compares doubles; these compare extended values.
void ExpectNear(Extended got, Extended want, Extended tol, const char* what = "")
{
    EXPECT_LE(std::fabs(got - want), tol) << what << Hex(got) << ", want " << Hex(want);
}

void ExpectComplexNear(Complex got, Complex want, Extended tol)
{
    ExpectNear(got.re, want.re, tol, "re ");
    ExpectNear(got.im, want.im, tol, "im ");
}

TEST(PolyComplexArithmetic, ModulusUsesAbsoluteZeroTests)
{
    EXPECT_EQ(CAbs({3, 4}), 5);
    EXPECT_EQ(CAbs({-4, 3}), 5);
    EXPECT_EQ(CAbs({-2.5L, 0}), 2.5L);
    ExpectNear(CAbs({1e3000L, 1e3000L}), std::sqrt(2.0L) * 1e3000L, 1e2982L);  // no overflow in the square
    // A part of magnitude <= 2^-63 counts as zero: the modulus is then the other part alone.
    EXPECT_EQ(CAbs({1e-25L, 0}), 0);
    EXPECT_EQ(CAbs({1e-25L, 2}), 2);
    EXPECT_EQ(CAbs({0x1p-63L, 1}), 1);
    EXPECT_EQ(CAbs({0x1p-62L, 0}), 0x1p-62L);
    // The real part is tested first, so the rule is not symmetric.
    EXPECT_EQ(CAbs({0, -1e-25L}), 1e-25L);
    EXPECT_THROW(CAbs({std::numeric_limits<Extended>::quiet_NaN(), 1}), InvalidOpError);
}

TEST(PolyComplexArithmetic, SquareRootBranches)
{
    const Extended tol = 1e-18L;
    ExpectComplexNear(CSqrt({4, 0}), {2, 0}, 0);
    // |re| < |im| takes r = |re|/|im|, else |im|/|re|.
    ExpectComplexNear(CSqrt({3, 4}), {2, 1}, tol);
    ExpectComplexNear(CSqrt({12, 5}), {std::sqrt(12.5L), 5 / (2 * std::sqrt(12.5L))}, tol);
    // re < 0: the imaginary part is w with the sign of im, the real part im/(2 im) >= 0.
    ExpectComplexNear(CSqrt({-3, 4}), {1, 2}, tol);
    ExpectComplexNear(CSqrt({-3, -4}), {1, -2}, tol);
    ExpectComplexNear(CSqrt({-4, 0}), {0, 2}, 0);
    ExpectComplexNear(CSqrt({0, -2}), {1, -1}, tol);
    // Both parts effectively zero: exactly 0.
    ExpectComplexNear(CSqrt({1e-20L, -1e-20L}), {0, 0}, 0);
}

TEST(PolyComplexArithmetic, QuotientBothScalings)
{
    const Extended tol = 1e-18L;
    ExpectComplexNear(CDiv({1, 2}, {3, 4}), {0.44L, 0.08L}, tol);  // |qr| < |qi|
    ExpectComplexNear(CDiv({1, 2}, {4, 3}), {0.4L, 0.2L}, tol);    // |qr| >= |qi|
    ExpectComplexNear(CDiv({3, 0}, {0, 2}), {0, -1.5L}, 0);
    ExpectComplexNear(CDiv({1e4000L, 1e4000L}, {1e4000L, 1e4000L}), {1, 0}, tol);
    // There is no zero-divisor test: the scaling divides 0 by 0.
    EXPECT_THROW(CDiv({1, 0}, {0, 0}), InvalidOpError);
    EXPECT_THROW(CMul({1e3000L, 0}, {1e3000L, 0}), OverflowError);
}

// ---- The Laguerre iteration and the all-roots finder ----

PolyCoeffs Coeffs(std::initializer_list<Extended> lowFirst)
{
    PolyCoeffs a{};
    int k = 0;
    for (Extended c : lowFirst) a[k++].re = c;
    return a;
}

TEST(PolyLaguerreStep, StopsAtOnceOnARootAndConvergesFromZero)
{
    // x^3 - x at 0: the value is 0, so the start value is returned unchanged.
    Complex x{};
    LaguerreStep(Coeffs({0, -1, 0, 1}), 3, x, ExtEpsilon, false);
    EXPECT_EQ(x.re, 0);
    EXPECT_EQ(x.im, 0);

    // (x-1)(x-2)(x-3) from 0 reaches the nearest root 1.
    x = {};
    LaguerreStep(Coeffs({-6, 11, -6, 1}), 3, x, ExtEpsilon, true);
    ExpectNear(x.re, 1, 1e-18L);
    EXPECT_EQ(x.im, 0);

    // x^2 + 1 from 0.5: a complex root is reached from a real start.
    x = {0.5L, 0};
    LaguerreStep(Coeffs({1, 0, 1}), 2, x, ExtEpsilon, true);
    ExpectNear(std::fabs(x.im), 1, 1e-18L);
    ExpectNear(x.re, 0, 1e-18L);
}

TEST(PolyLaguerreStep, EscapesWhereBothDerivativesVanish)
{
    // x^3 + 1 at 0: p' = p'' = 0, so both Laguerre denominators are zero. The iteration steps off and still
    // ends on a root.
    Complex x{};
    LaguerreStep(Coeffs({1, 0, 0, 1}), 3, x, ExtEpsilon, false);
    const Extended pr = x.re * x.re * x.re - 3 * x.re * x.im * x.im + 1;
    const Extended pi = 3 * x.re * x.re * x.im - x.im * x.im * x.im;
    EXPECT_LT(std::hypot(pr, pi), 1e-18L);
}

TEST(PolyRealRoots, BinomialsEscapeByTheRootScale)
{
    // x^n - c: every search from 0 starts with the escape step. Its length |c|^(1/n) lands on the circle of
    // roots; a unit step leaves the iteration bouncing between the centre and far outside when |c| is far
    // from 1.
    struct Binomial {
        int n;
        Extended c;       // x^n - c
        Extended radius;  // |c|^(1/n)
        int32_t count;
        Extended max, min;
    };
    const Binomial cases[] = {
        {3, -1, 1, 1, -1, -1},
        {5, 1e10L, 100, 1, 100, 100},
        {4, 1e-4L, 0.1L, 2, 0.1L, -0.1L},
        {6, 729, 3, 2, 3, -3},
        {7, -1e14L, 100, 1, -100, -100},
        {8, 0x1p40L, 32, 2, 32, -32},
        {9, -0x1p-27L, 0.125L, 1, -0.125L, -0.125L},
        {10, 1e20L, 100, 2, 100, -100},
    };
    for (const Binomial& t : cases) {
        SCOPED_TRACE(::testing::Message() << "x^" << t.n << " - " << t.c);
        std::vector<Extended> c(t.n + 1, 0);
        c.front() = 1;
        c.back() = -t.c;
        const Solved s = Solve(c);
        EXPECT_EQ(s.count, t.count);
        for (const Complex& z : s.roots) ExpectNear(std::hypot(z.re, z.im), t.radius, 1e-18L * t.radius);
        ExpectNear(s.max, t.max, 1e-18L * t.radius);
        ExpectNear(s.min, t.min, 1e-18L * t.radius);
    }
}

TEST(PolyComplexRoots, RealRootsSwappedToTheFront)
{
    // (x - 1/2)(x + 3/4)(x^2 + 4)(x^2 + 9): the roots are found nearest first and stored from the last
    // slot down, [3i, -3i, -2i, 2i, -3/4, 1/2] up to the signs of the pairs. The swaps bring 1/2 to slot 1
    // (sending a root of the 3i pair to slot 6), then -3/4 to slot 2: neither a sort by value nor a stable
    // partition gives this order.
    const PolyCoeffs a = Coeffs({-13.5L, 9, 31.125L, 3.25L, 12.625L, 0.25L, 1});
    const Complex want[] = {{0.5L, 0}, {-0.75L, 0}, {0, -2}, {0, 2}, {0, 3}, {0, -3}};
    for (const bool polish : {true, false}) {
        SCOPED_TRACE(polish ? "polished" : "not polished");
        PolyRootArray roots{};
        EXPECT_EQ(PolyComplexRoots(a, 6, roots, polish), 2);
        for (int k = 0; k < 6; ++k) ExpectComplexNear(roots[k], want[k], 1e-18L);
        EXPECT_EQ(roots[0].im, 0);
        EXPECT_EQ(roots[1].im, 0);
    }
    PolyRootArray roots{};
    EXPECT_THROW(PolyComplexRoots(a, 0, roots, true), std::invalid_argument);
    EXPECT_THROW(PolyComplexRoots(a, 11, roots, true), std::invalid_argument);
}

// ---- The degree-N routines ----

struct OrderCase {
    const char* what;
    std::vector<Extended> coeffs;  // leading first
    int32_t count;
    std::vector<Complex> roots;  // Re_k, Im_k in the order returned
    Extended max, min;
};

TEST(PolyRealRoots, RootOrders)
{
    const Extended s3 = std::sqrt(3.0L) / 2;
    const OrderCase cases[] = {
        // The root nearest the start value 0 is found first and stored last.
        {"(x-1)(x-2)(x-3)", {1, -6, 11, -6}, 3, {{3, 0}, {2, 0}, {1, 0}}, 3, 1},
        {"(x-1)(x^2+1)", {1, -1, 1, -1}, 1, {{1, 0}, {0, -1}, {0, 1}}, 1, 1},
        // The first step from 0 goes to +i: the denominators tie, and only a strictly larger |g - sq| is
        // taken. The first root found (last slot) lies in the upper half plane.
        {"x^4+x^2+1", {1, 0, 1, 0, 1}, 0, {{0.5L, s3}, {0.5L, -s3}, {-0.5L, -s3}, {-0.5L, s3}}, 0, 0},
        // The search stops at once at 0; the strict tie rule decides the next root.
        {"x^3-x", {1, 0, -1, 0}, 3, {{1, 0}, {-1, 0}, {0, 0}}, 1, -1},
        // Both derivatives vanish at the start value: escape step, then -1 and the pair.
        {"x^3+1", {1, 0, 0, 1}, 1, {{-1, 0}, {0.5L, s3}, {0.5L, -s3}}, -1, -1},
        {"(x-1)(x+2)(x-3)(x+4)", {1, 2, -13, -14, 24}, 4, {{-4, 0}, {3, 0}, {-2, 0}, {1, 0}}, 3, -4},
    };
    for (const OrderCase& t : cases) {
        SCOPED_TRACE(t.what);
        const Solved s = Solve(t.coeffs);
        EXPECT_EQ(s.count, t.count);
        ASSERT_EQ(s.roots.size(), t.roots.size());
        for (std::size_t k = 0; k < t.roots.size(); ++k) {
            SCOPED_TRACE(::testing::Message() << "root " << k + 1);
            ExpectComplexNear(s.roots[k], t.roots[k], 1e-18L);
            if (static_cast<int32_t>(k) < t.count) {
                EXPECT_EQ(s.roots[k].im, 0);
            }
        }
        ExpectNear(s.max, t.max, 1e-18L);
        ExpectNear(s.min, t.min, 1e-18L);
    }
}

// A real root found after deflation by a complex root keeps an imaginary part of a few units in the last
// place of its real part (here about 10); it must still count as real.
TEST(PolyRealRoots, DeflationNoiseDoesNotMakeARealRootComplex)
{
    // Roots 0.69287..., -5.13287... and the pair -6.50747 +- 2.13539i.
    const std::vector<Extended> c{-0xaddb76cf56b0bc80p-57L, -0xbdaab34b6e01eaecp-53L,
                                  -0x895ed08014e69226p-50L, -0xdc0327ac4d762036p-50L,
                                  0xe29611ae1b483a60p-50L};
    const Solved s = Solve(c);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.roots[0].im, 0);
    EXPECT_EQ(s.roots[1].im, 0);
    const Extended lo = std::min(s.roots[0].re, s.roots[1].re);
    const Extended hi = std::max(s.roots[0].re, s.roots[1].re);
    ExpectNear(hi, 0.69287001187790574399L, 1e-19L);
    ExpectNear(lo, -5.1328741918341636778L, 1e-17L);
    EXPECT_EQ(s.max, hi);
    EXPECT_EQ(s.min, lo);
}

TEST(PolyRealRoots, LeadingZerosLowerTheDegree)
{
    const OrderCase cases[] = {
        {"cubic in a degree-5 routine",
         {0, 0, 1, -6, 11, -6},
         3,
         {{3, 0}, {2, 0}, {1, 0}, {0, 0}, {0, 0}},
         3,
         1},
        {"real quadratic", {0, 1, -3, 2}, 2, {{2, 0}, {1, 0}, {0, 0}}, 2, 1},
        {"complex quadratic", {0, 0, 1, 0, 1}, 0, {{0, 1}, {0, -1}, {0, 0}, {0, 0}}, 0, 0},
        {"linear", {0, 0, 2, -5}, 1, {{2.5L, 0}, {0, 0}, {0, 0}}, 2.5L, 2.5L},
        {"constant", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, 0, std::vector<Complex>(10), 0, 0},
        {"zero", {-0.0L, 0, 0, 0}, 0, std::vector<Complex>(3), 0, 0},
        {"quartic in the degree-10 routine",
         {0, 0, 0, 0, 0, 0, 1, 2, -13, -14, 24},
         4,
         {{-4, 0}, {3, 0}, {-2, 0}, {1, 0}, {}, {}, {}, {}, {}, {}},
         3,
         -4},
    };
    for (const OrderCase& t : cases) {
        SCOPED_TRACE(t.what);
        const Solved s = Solve(t.coeffs);
        EXPECT_EQ(s.count, t.count);
        ASSERT_EQ(s.roots.size(), t.roots.size());
        for (std::size_t k = 0; k < t.roots.size(); ++k) {
            SCOPED_TRACE(::testing::Message() << "root " << k + 1);
            ExpectComplexNear(s.roots[k], t.roots[k], 1e-18L);
        }
        ExpectNear(s.max, t.max, 1e-18L);
        ExpectNear(s.min, t.min, 1e-18L);
    }
}

TEST(PolyRealRoots, EveryDegreeFindsTheRootsOfAProduct)
{
    // prod_{k=1..N} (x - k): the max and min routines of each degree give N and 1. The roots are
    // ill-conditioned (about 1e5 at degree 10), hence the loose bound.
    for (int n = 3; n <= 10; ++n) {
        SCOPED_TRACE(::testing::Message() << "degree " << n);
        std::vector<Extended> c{1};
        for (int k = 1; k <= n; ++k) {
            c.push_back(0);
            for (std::size_t i = c.size() - 1; i > 0; --i) c[i] -= k * c[i - 1];
        }
        const Solved s = Solve(c);
        EXPECT_EQ(s.count, n);
        ExpectNear(s.max, n, 1e-13L * n);
        ExpectNear(s.min, 1, 1e-13L);
    }
}

TEST(PolyRealRoots, Faults)
{
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    const Extended inf = std::numeric_limits<Extended>::infinity();
    for (const std::vector<Extended>& c :
         std::vector<std::vector<Extended>>{{nan, 1, 2, 3},
                                            {1, 2, 3, nan},
                                            {0, 0, nan, 1},
                                            {0, 0, 1, nan},
                                            {1, 2, nan, 3, 4, 5, 6, 7, 8, 9, 10}}) {
        EXPECT_THROW(Solve(c), InvalidOpError) << c.size();
    }
    // inf x^3 + 1: 0 * inf in the evaluation at 0.
    EXPECT_THROW(Solve({inf, 0, 0, 1}), InvalidOpError);
    // x^3 + 1e3000 x^2 - 1: at the root near -1e3000 the rounding bound sum |a_k| |x|^k overflows.
    EXPECT_THROW(Solve({1, 1e3000L, 0, -1}), OverflowError);
}

// ---- Accuracy against mpmath ----

struct RefPoly {
    int line = 0;
    std::vector<Extended> coeffs;
    std::vector<Extended> reals;  // ascending
    std::vector<Complex> upper;   // complex roots with im > 0
};

using testing::ParseHex;

bool ParseList(const std::string& text, std::vector<std::string>& items)
{
    items.clear();
    if (text == "-") return true;
    items = testing::SplitFields(text, ',');
    return !items.empty();
}

std::vector<RefPoly> ReadReference(std::vector<std::string>& malformed)
{
    std::vector<RefPoly> polys;
    testing::ForEachReferenceLine(
        KX_TEST_DATA_DIR "/polyroots_reference.tsv",
        [&](int line, const std::vector<std::string>& fields, const std::string&) {
            RefPoly p;
            p.line = line;
            bool ok = fields.size() == 4;
            std::vector<std::string> items;
            if (ok) ok = ParseList(fields[1], items);
            for (const std::string& s : items) ok = ok && ParseHex(s, p.coeffs.emplace_back());
            if (ok) ok = ParseList(fields[2], items);
            for (const std::string& s : items) ok = ok && ParseHex(s, p.reals.emplace_back());
            if (ok) ok = ParseList(fields[3], items);
            for (const std::string& s : items) {
                const std::size_t colon = s.find(':');
                Complex& z = p.upper.emplace_back();
                ok = ok && colon != std::string::npos && ParseHex(s.substr(0, colon), z.re) &&
                     ParseHex(s.substr(colon + 1), z.im);
            }
            ok = ok && std::atoi(fields[0].c_str()) == static_cast<int>(p.coeffs.size()) - 1 &&
                 p.reals.size() + 2 * p.upper.size() == p.coeffs.size() - 1;
            if (ok)
                polys.push_back(p);
            else
                malformed.push_back("line " + std::to_string(line));
        });
    return polys;
}

// Relative error above 1 in magnitude, absolute below.
Extended ScaledError(Complex got, Complex want)
{
    return std::hypot(got.re - want.re, got.im - want.im) /
           std::max<Extended>(1, std::hypot(want.re, want.im));
}

TEST(PolyRealRoots, MatchMpmathRoots)
{
    std::vector<std::string> malformed;
    const std::vector<RefPoly> polys = ReadReference(malformed);
    for (const std::string& bad : malformed) ADD_FAILURE() << "malformed " << bad;
    ASSERT_GE(polys.size(), 100u) << "cannot read " KX_TEST_DATA_DIR "/polyroots_reference.tsv";

    const Extended bound = 1e-15L;
    Extended worstReal = 0, worstComplex = 0;
    int realRoots = 0, nearReal = 0;
    for (const RefPoly& p : polys) {
        SCOPED_TRACE(::testing::Message() << "line " << p.line);
        const Solved s = Solve(p.coeffs);
        const int32_t n = static_cast<int32_t>(p.reals.size());
        const int32_t degree = static_cast<int32_t>(s.roots.size());
        // The routine's real roots first. A returned complex root within the accuracy bound of the real axis
        // is a real root left with a tiny imaginary part (see RealRootCanKeepATinyImaginaryPart).
        std::vector<Extended> got;
        for (int32_t k = 0; k < degree; ++k) {
            const Complex z = s.roots[k];
            EXPECT_EQ(ExtIsZero(z.im), k < s.count) << "root " << k + 1 << " is out of place";
            if (k < s.count || std::fabs(z.im) <= bound * std::max<Extended>(1, std::fabs(z.re)))
                got.push_back(z.re);
        }
        nearReal += static_cast<int>(got.size()) - s.count;
        EXPECT_EQ(static_cast<int32_t>(got.size()), n);
        if (static_cast<int32_t>(got.size()) != n) continue;
        std::sort(got.begin(), got.end());
        for (int32_t k = 0; k < n; ++k) {
            const Extended e = ScaledError({got[k], 0}, {p.reals[k], 0});
            worstReal = std::max(worstReal, e);
            ++realRoots;
            EXPECT_LE(e, bound) << "real root " << Hex(got[k]) << ", mpmath " << Hex(p.reals[k]);
        }
        if (s.count == n) {
            EXPECT_EQ(s.max, n ? got.back() : 0);
            EXPECT_EQ(s.min, n ? got.front() : 0);
        }

        // Each complex root and its conjugate among the returned complex roots.
        for (const Complex& z : p.upper) {
            for (const Complex& w : {z, Complex{z.re, -z.im}}) {
                Extended best = std::numeric_limits<Extended>::infinity();
                for (int32_t k = s.count; k < degree; ++k) best = std::min(best, ScaledError(s.roots[k], w));
                worstComplex = std::max(worstComplex, best);
                EXPECT_LE(best, bound) << "complex root " << Hex(w.re) << " " << Hex(w.im);
            }
        }
    }
    EXPECT_EQ(nearReal, 0) << "real roots counted as complex";
    RecordProperty("worst_real_error", std::to_string(static_cast<double>(worstReal)));
    RecordProperty("worst_complex_error", std::to_string(static_cast<double>(worstComplex)));
    RecordProperty("real_roots_counted_complex", std::to_string(nearReal));
    std::printf(
        "%zu polynomials, %d real roots (%d counted as complex): worst real-root error %.3Lg, "
        "worst complex-root error %.3Lg\n",
        polys.size(), realRoots, nearReal, worstReal, worstComplex);
}

}  // namespace
}  // namespace kx
