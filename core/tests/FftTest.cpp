/*
 * Tests the radix-2 transforms and the column operations built on them. ComplexFFT and RealFFT are
 * checked against Dft, a direct sum in Extended with exactly reduced angles. Packed rearranges
 * that sum into the layout RealFFT produces, and the tolerances grow with the number of stages.
 * FftColumnTest loads column ColA and fills Dest with -777, so Unchanged can show that a refused
 * or faulting operation wrote nothing. It drives RunColumnOperation with codes 32, 33 and 58 as
 * the forward, inverse and smoothing tests use them, and reads the UI messages and the
 * smoothing-factor hook.
 */
#include "core/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/ColumnOps.h"
#include "core/DynArray.h"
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
// 2^-63 is one unit in the last place of 1 for a 64-bit significand; every tolerance is a multiple
// of it.
constexpr Extended Eps = 0x1p-63L;
constexpr int32_t ColA = 1, Dest = 4;

struct Cplx {
    Extended re = 0, im = 0;
};

// F[k] = sum_j x[j] exp(sign 2 pi i j k / M), each angle reduced exactly before the sine and cosine.
std::vector<Cplx> Dft(const std::vector<Cplx>& x, int sign)
{
    const auto m = static_cast<int64_t>(x.size());
    std::vector<Cplx> f(x.size());
    for (int64_t k = 0; k < m; ++k) {
        for (int64_t j = 0; j < m; ++j) {
            // j*k is reduced mod M before scaling, so the angle stays below 2 pi. For M = 8, j = 5
            // and k = 6 the product 30 becomes 6, an angle of sign * 3 pi / 2.
            const Extended t = sign * 2 * Pi * static_cast<Extended>((j * k) % m) / static_cast<Extended>(m);
            const Extended c = std::cos(t), s = std::sin(t);
            f[k].re += x[j].re * c - x[j].im * s;
            f[k].im += x[j].re * s + x[j].im * c;
        }
    }
    return f;
}

// The packed spectrum of the real values x (2N of them).
std::vector<Extended> Packed(const std::vector<Extended>& x)
{
    std::vector<Cplx> c(x.size());
    for (size_t j = 0; j < x.size(); ++j) c[j].re = x[j];
    const auto f = Dft(c, 1);
    const size_t n = x.size() / 2;
    std::vector<Extended> p(x.size());
    p[0] = f[0].re;
    // Slot 1 holds the real part of F[N], the top frequency, which like F[0] is real for real
    // input. For 8 values the layout is F0, F4, then the real and imaginary parts of F1, F2 and
    // F3.
    p[1] = f[n].re;
    for (size_t k = 1; k < n; ++k) {
        p[2 * k] = f[k].re;
        p[2 * k + 1] = f[k].im;
    }
    return p;
}

std::vector<Extended> Random(size_t n, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Extended> v(n);
    // The second draw, scaled by 2^-40, fills significand bits beyond a double's, so the inputs
    // use the full Extended precision.
    for (auto& x : v) x = static_cast<Extended>(u(rng)) + static_cast<Extended>(u(rng)) * 0x1p-40L;
    return v;
}

void ExpectWithin(const std::vector<Extended>& got, const std::vector<Extended>& want, Extended tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_LE(std::fabs(got[i] - want[i]), tol) << "element " << i + 1 << " got " << static_cast<double>(got[i])
                                                    << " want " << static_cast<double>(want[i]);
}

Extended MaxAbs(const std::vector<Extended>& v)
{
    Extended m = 0;
    for (Extended x : v) m = std::fmax(m, std::fabs(x));
    return m;
}

TEST(FftTest, ComplexAgainstTheDirectTransform)
{
    // nn complex points run from 2 to 64 with lg = log2(nn); the data interleave real and
    // imaginary parts.
    for (int nn = 2, lg = 1; nn <= 64; nn *= 2, ++lg) {
        for (int sign : {1, -1}) {
            const auto data = Random(2 * nn, 100 + nn);
            std::vector<Cplx> x(nn);
            for (int k = 0; k < nn; ++k) x[k] = {data[2 * k], data[2 * k + 1]};
            const auto f = Dft(x, sign);
            std::vector<Extended> want;
            for (const Cplx& c : f) {
                want.push_back(c.re);
                want.push_back(c.im);
            }
            std::vector<Extended> v = data;
            ComplexFFT(v.data(), nn, sign);
            SCOPED_TRACE("NN " + std::to_string(nn) + " sign " + std::to_string(sign));
            // The bound grows with the number of halving stages and with the spectrum's largest
            // magnitude.
            ExpectWithin(v, want, 8 * (lg + 1) * Eps * MaxAbs(want));
        }
    }
}

TEST(FftTest, RealPackingForwardAndInverse)
{
    for (int n = 1, lg = 1; 2 * n <= 64; n *= 2, ++lg) {
        const auto x = Random(2 * n, 200 + n);
        const auto want = Packed(x);
        std::vector<Extended> v = x;
        // Two spare elements go beyond the 2n values, as the vector tests also provide.
        v.resize(2 * n + 2);
        RealFFT(v.data(), n, 1);
        SCOPED_TRACE("N " + std::to_string(n));
        ExpectWithin(std::vector<Extended>(v.begin(), v.begin() + 2 * n), want, 8 * (lg + 1) * Eps * MaxAbs(want));
        RealFFT(v.data(), n, -1);
        std::vector<Extended> nx;
        // The inverse returns the data scaled by n, so for n = 4 every value comes back times 4.
        for (Extended e : x) nx.push_back(n * e);
        ExpectWithin(std::vector<Extended>(v.begin(), v.begin() + 2 * n), nx, 16 * (lg + 1) * Eps * MaxAbs(want));
    }
}

TEST(FftTest, RealEdgeCasesOnVectors)
{
    TDynamic2DArray* v = nullptr;
    ASSERT_TRUE(VecCreate(v, 10));
    VecSet(v, 1, 1);
    RealFFT(v, 4, 1);
    // An impulse at element 1 has a flat spectrum: F0 = F4 = 1, and each remaining pair is (1, 0).
    const Extended flat[] = {1, 1, 1, 0, 1, 0, 1, 0};
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(Close(VecGet(v, i), flat[i - 1], 0, 1e-18L)) << i;
    for (int i = 1; i <= 8; ++i) VecSet(v, i, 1);
    RealFFT(v, 4, 1);
    // Eight ones put all the weight in F0 = 8.
    EXPECT_EQ(VecGet(v, 1), 8);
    for (int i = 2; i <= 8; ++i) EXPECT_TRUE(Close(VecGet(v, i), 0, 0, 1e-18L)) << i;
    // A vector whose rows were exchanged is transformed all the same.
    v->SwapRows(0, 9);
    for (int i = 1; i <= 8; ++i) VecSet(v, i, i == 1 ? 1 : 0);
    RealFFT(v, 4, 1);
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(Close(VecGet(v, i), flat[i - 1], 0, 1e-18L)) << i;
    VecFree(v);
}

TEST(FftTest, FaultsAreFoundOncePerTransform)
{
    const Extended inf = std::numeric_limits<Extended>::infinity();
    std::vector<Extended> v = {ExtMaxExtended, ExtMaxExtended, 0, 0, 0, 0};
    // Two largest values overflow when summed, and an infinity gives an invalid operation. A quiet
    // NaN only spreads into the output, with no fault raised.
    EXPECT_EQ(FaultOf([&] { RealFFT(v.data(), 2, 1); }), Fault::Overflow);
    v = {inf, 1, 0, 0, 0, 0};
    EXPECT_EQ(FaultOf([&] { RealFFT(v.data(), 2, 1); }), Fault::InvalidOp);
    v = {NAN, 1, 0, 0, 0, 0};
    EXPECT_EQ(FaultOf([&] { RealFFT(v.data(), 2, 1); }), Fault::None);
    EXPECT_TRUE(std::isnan(v[0]));
}

class FftColumnTest : public testing::ColumnFixture {
protected:
    void Load(const std::vector<Extended>& a)
    {
        SetColumn(ColA, a);
        // The -777 sentinel in Dest lets Unchanged detect any write.
        SetColumn(Dest, std::vector<Extended>(a.size(), -777));
    }
    bool Unchanged() { return Column(Dest) == std::vector<Extended>(GlobalVars.NPts, -777); }
};

TEST_F(FftColumnTest, PaddedColumnsGiveTheScaledPackedSpectrum)
{
    for (int npts : {1, 3, 5, 7, 33}) {
        const auto x = Random(npts, 300 + npts);
        // n2 is the smallest power of two that is at least npts and never below 2: npts 5 pads to
        // 8, and npts 1 pads to 2.
        int n2 = 2;
        while (n2 < npts) n2 *= 2;
        auto padded = x;
        padded.resize(n2);
        auto want = Packed(padded);
        // The column result is the packed spectrum of the padded data divided by n2 / 2 and cut
        // back to npts rows. For the single point {5} that is {5, 5} / 1, leaving 5.
        for (auto& w : want) w /= n2 / 2;
        want.resize(npts);
        Load(x);
        ASSERT_TRUE(RunColumnOperation(32, Dest, ColA, 0, 0));
        SCOPED_TRACE("NPts " + std::to_string(npts));
        ExpectWithin(Column(Dest), want, 64 * Eps * std::fmax(MaxAbs(want), 1));
    }
    Load({5});
    ASSERT_TRUE(RunColumnOperation(32, Dest, ColA, 0, 0));
    EXPECT_EQ(Column(Dest), std::vector<Extended>{5});
    Load(std::vector<Extended>(8, 1));
    ASSERT_TRUE(RunColumnOperation(32, Dest, ColA, 0, 0));
    // Eight ones give F0 = 8, which the scale of 1/4 turns into 2.
    ExpectColumn(Column(Dest), {2, 0, 0, 0, 0, 0, 0, 0}, 0, 1e-18L);
}

TEST_F(FftColumnTest, InverseAfterForwardReturnsTheColumn)
{
    for (int npts : {2, 4, 8, 64, 256}) {
        const auto x = Random(npts, 400 + npts);
        Load(x);
        ASSERT_TRUE(RunColumnOperation(32, Dest, ColA, 0, 0));
        ASSERT_TRUE(RunColumnOperation(33, Dest, Dest, 0, 0));
        SCOPED_TRACE("NPts " + std::to_string(npts));
        // The tolerance grows with log2(npts), the number of stages in each direction.
        ExpectWithin(Column(Dest), x, 64 * Eps * std::log2(npts) * MaxAbs(x));
    }
}

TEST_F(FftColumnTest, InverseOfAPaddedColumnIsRefused)
{
    for (int npts : {1, 3, 19}) {
        Load(Random(npts, 500 + npts));
        // The inverse refuses any count that is not a power of two, a single point included, and
        // writes nothing.
        EXPECT_FALSE(RunColumnOperation(33, Dest, ColA, 0, 0)) << npts;
        EXPECT_TRUE(Unchanged()) << npts;
    }
    // Each refusal shows one Error message with the power-of-two text.
    ASSERT_EQ(ui_.Calls().size(), 3u);
    EXPECT_EQ(ui_.Calls()[0].Kind, "Error");
    EXPECT_EQ(ui_.Calls()[0].Text, rscfftinvpoweroftwo);
    // The forward transform of such a column still runs.
    EXPECT_TRUE(RunColumnOperation(32, Dest, ColA, 0, 0));
    EXPECT_FALSE(Unchanged());
}

TEST_F(FftColumnTest, TransformFaultsGiveFalseAndDestUnchanged)
{
    const Extended inf = std::numeric_limits<Extended>::infinity();
    for (const auto& col : {std::vector<Extended>{1, inf, 3, 4}, std::vector<Extended>{ExtMaxExtended, ExtMaxExtended, 1, 1}}) {
        for (int code : {32, 33}) {
            Load(col);
            EXPECT_FALSE(RunColumnOperation(code, Dest, ColA, 0, 0)) << code;
            EXPECT_TRUE(Unchanged());
        }
    }
    // Transform faults only return false; unlike the refusals, they show no message.
    EXPECT_TRUE(ui_.Calls().empty());
}

TEST_F(FftColumnTest, SmoothingKeepsAStraightLine)
{
    for (int npts : {2, 5, 100}) {
        std::vector<Extended> line;
        // The line is y = 3 - 0.25 i. Windows over npts / 2 are skipped, so two points try only
        // 0.5 and 1.
        for (int i = 0; i < npts; ++i) line.push_back(3 - 0.25L * i);
        for (Extended c : {0.5L, 1.0L, 2.5L, static_cast<Extended>(npts / 2)}) {
            if (c > npts / 2) continue;
            Load(line);
            ASSERT_TRUE(RunColumnOperation(58, Dest, ColA, 0, c)) << npts << " " << static_cast<double>(c);
            ExpectWithin(Column(Dest), line, 1e-16L);
        }
    }
}

// Record is a free function, so the (index, factor) pairs it receives go to this global, which is
// cleared before each use.
std::vector<std::pair<int32_t, Extended>> Seen;
void Record(int32_t j, Extended factor) { Seen.emplace_back(j, factor); }

TEST_F(FftColumnTest, SmoothingFactors)
{
    Load(Random(100, 7));
    Seen.clear();
    SetFFTSmoothFilterHook(Record);
    // The result is saved before the hook is cleared, so a failing ASSERT cannot leave the hook
    // installed for later tests.
    const bool ok = RunColumnOperation(58, Dest, ColA, 0, 1);
    SetFFTSmoothFilterHook(nullptr);
    ASSERT_TRUE(ok);
    // 100 points transform as 128, which gives 64 factors for indices 1 to 64.
    ASSERT_EQ(Seen.size(), 64u);
    for (int j = 1; j <= 63; ++j) {
        EXPECT_EQ(Seen[j - 1].first, j);
        EXPECT_TRUE(Close(Seen[j - 1].second, 1 - (j / 128.0L) * (j / 128.0L), 4)) << j;
    }
    // At the top index, 64, the factor is 1 - (64/128)^2 = 0.75.
    EXPECT_EQ(Seen[63].first, 64);
    EXPECT_EQ(Seen[63].second, 0.75L);
    // A wide window cuts every frequency from the first non-positive factor on: w = 20, m = 256 from 150.
    Load(Random(150, 8));
    Seen.clear();
    SetFFTSmoothFilterHook(Record);
    ASSERT_TRUE(RunColumnOperation(58, Dest, ColA, 0, 20));
    SetFFTSmoothFilterHook(nullptr);
    // Index 12 gives 12 * 20 = 240, below 256, and keeps a positive factor. Index 13 gives 260,
    // past 256, so from there on the factor is 0.
    for (const auto& [j, f] : Seen) EXPECT_EQ(f == 0, j >= 256 / 20 + 1 || j == 128) << j;
}

TEST_F(FftColumnTest, SmoothingRefusalsAndFaults)
{
    Load({1, 2, 3, 4, 5});
    // A window of 0 is refused, and so is 3 on five points, since it is over 5 / 2. A window of
    // 0.5 on a single point is refused as well.
    EXPECT_FALSE(RunColumnOperation(58, Dest, ColA, 0, 0));
    EXPECT_FALSE(RunColumnOperation(58, Dest, ColA, 0, 3));
    Load({1});
    EXPECT_FALSE(RunColumnOperation(58, Dest, ColA, 0, 0.5L));
    EXPECT_TRUE(Unchanged());
    const Extended inf = std::numeric_limits<Extended>::infinity();
    Load({1, 2, inf, 4, 5, 6});
    // Non-finite or overflowing data raise the fault and still leave Dest at the sentinel.
    EXPECT_EQ(FaultOf([&] { RunColumnOperation(58, Dest, ColA, 0, 1); }), Fault::InvalidOp);
    EXPECT_TRUE(Unchanged());
    Load({ExtMaxExtended, -ExtMaxExtended, ExtMaxExtended, -ExtMaxExtended});
    EXPECT_EQ(FaultOf([&] { RunColumnOperation(58, Dest, ColA, 0, 1); }), Fault::Overflow);
    EXPECT_TRUE(Unchanged());
    // The vector must hold the padding and the two scratch elements.
    TDynamic2DArray* v = nullptr;
    ASSERT_TRUE(VecCreate(v, 8));
    EXPECT_FALSE(FFTSmooth(v, 6, 1));  // m = 8 needs 10 elements
    VecFree(v);
}

}  // namespace
}  // namespace kx
