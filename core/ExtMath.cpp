#include "core/ExtMath.h"

#include <cmath>

#include "core/ExtPair.h"
#include "core/FloatError.h"
#include "core/FpExpLog.h"
#include "core/FpTrigHyp.h"

namespace kx {

Extended ExtNaN = 0;

namespace {

// Subtractive generator state: state[1..55] in 0..MBIG-1; Next and NextP in 0..55.
constexpr int32_t MBIG = 1000000000;
constexpr int32_t MSEED = 161803398;
int32_t RandomState[56];
int32_t Next = 0;
int32_t NextP = 31;

bool BrentLimitReached = false;

// 10^|k| as a pair: exact up to 10^27, about 120 correct bits above.
ExtPair Pow10Pair(int32_t k) { return PairIntPower(10, static_cast<uint64_t>(k < 0 ? -int64_t{k} : k)); }

// a*10^k as a pair (a division for k < 0).
ExtPair ScaleByPow10(Extended a, int32_t k)
{
    const ExtPair p = Pow10Pair(k);
    if (k < 0) return PairDiv(a, p);
    return PairMul({a, 0}, p);
}

}  // namespace

void InitExtMath()
{
    ExtNaN = NaN;
    SeedSubtractiveRandom();
}

int32_t ExtSign(Extended x) { return FpSign(x); }

Extended Log10Abs(Extended x) { return FpLog10(std::fabs(x)); }

Extended Log10OfAbs(Extended x) { return Log10Abs(x); }

int32_t ExtCeil(Extended x) { return FpCeil(x); }

int32_t ExtFloor(Extended x) { return FpFloor(x); }

Extended ExtAbs(Extended x) { return std::fabs(x); }

Extended ExtExp(Extended x) { return FpExp(x); }

Extended ExtExp10(Extended x) { return FpExp10(x); }

bool ExtIsInf(Extended x) { return FpIsInf(x); }

bool ExtIsNaN(Extended x) { return FpIsNaN(x); }

Extended ExtLn(Extended x) { return FpLn(x); }

int64_t ExtRound(Extended x)
{
    // Ties to even under the default rounding mode; the Int64 range check of the conversion is explicit.
    return CheckedTruncInt64(std::nearbyint(CheckNaN(x)));
}

Extended ExtSqr(Extended x)
{
    const Extended r = x * x;
    if (std::isinf(r) && std::isfinite(x)) RaiseOverflow();
    return r;
}

Extended ExtSqrt(Extended x) { return FpSqrt(x); }

int64_t ExtTrunc(Extended x) { return CheckedTruncInt64(x); }

Extended ExtArcCos(Extended x) { return FpArcCos(x); }

Extended ExtArcSin(Extended x) { return FpArcSin(x); }

Extended ExtArcTan(Extended x) { return FpArcTan(x); }

Extended ExtArcTan2(Extended X, Extended Y) { return FpArcTan2(Y, X); }

Extended ExtCos(Extended x) { return FpCos(x); }

Extended ExtSin(Extended x) { return FpSin(x); }

Extended ExtTan(Extended x) { return FpTan(x); }

Extended ExtCosh(Extended x) { return FpCosh(x); }

Extended ExtSinh(Extended x) { return FpSinh(x); }

namespace {

// The test of ExtIsZero, inlined into the routines here that use it (ExtIntPower runs several times per
// model evaluation, and a call to the exported ExtIsZero is not inlined).
inline bool NearZero(Extended x) { return std::fabs(CheckNaN(x)) <= ExtEpsilon; }

}  // namespace

bool ExtIsZero(Extended x) { return NearZero(x); }

Extended ExtPower(Extended Base, double Exponent)
{
    if (CheckNaN(Base) == 0) return 0;
    if (CheckNaN(Exponent) == 0) return 1;
    return FpPower(std::fabs(Base), Exponent);
}

Extended ExtPowerTol(Extended Base, double Exponent)
{
    if (NearZero(Base)) return 0;
    if (NearZero(Exponent)) return 1;
    return FpPower(std::fabs(Base), Exponent);
}

Extended ExtIntPower(Extended Base, int32_t N)
{
    if (NearZero(Base)) return 0;
    if (N == 0) return 1;
    const bool finite = std::isfinite(Base);
    uint32_t n = static_cast<uint32_t>(N);
    if (N < 0) {
        Base = 1 / Base;
        n = 0u - n;
    }
    Extended r = (n & 1) ? Base : 1;
    n >>= 1;
    while (n != 0) {
        Base = Base * Base;
        if (n & 1) r *= Base;
        n >>= 1;
    }
    if (finite && std::isinf(r)) RaiseOverflow();
    return r;
}

Extended ExprIntPower(Extended Base, int32_t N) { return ExtIntPower(Base, N); }

int32_t IntMax(int32_t A, int32_t B) { return B > A ? B : A; }

int32_t IntMin(int32_t A, int32_t B) { return B >= A ? A : B; }

Extended ExtMax(Extended A, Extended B) { return CheckNaN(A) >= CheckNaN(B) ? A : B; }

Extended ExtMin(Extended A, Extended B) { return CheckNaN(A) <= CheckNaN(B) ? A : B; }

// X to N significant digits: E = trunc(log10|X|), M = N - 1 for |X| >= 1 and N below; the digits are
// R = round(|X| 10^(M-E)), half to even, and the result R 10^(E-M). The digits come from X itself, scaled in
// pair precision so that the rounding decision is that of the exact product (going through
// 10^frac(log10|X|) would keep only the 53 bits of a double exponent, too few beyond about 15 digits). R
// stays an integral Extended, exact below 2^64, so that up to 20 digits never wrap.
Extended RoundToSigFigs(Extended X, int32_t N)
{
    const int32_t S = ExtSign(CheckNaN(X));
    const Extended a = std::fabs(X);
    const int32_t M = a >= 1 ? N - 1 : N;
    const Extended tenN = ExtIntPower(10, N);
    if (a <= tenN * ExtMinExtended || a >= ExtMaxExtended / tenN) return X;
    const int32_t E = static_cast<int32_t>(ExtTrunc(Log10Abs(a)));
    // 10^(M-E) can exceed the range for the smallest X; scale in two steps there.
    int32_t k = M - E;
    Extended scaled = a;
    constexpr int32_t maxStep = 4900;
    if (k > maxStep) {
        scaled = ScaleByPow10(scaled, k - maxStep).hi;
        k = maxStep;
    }
    const ExtPair t = ScaleByPow10(scaled, k);
    Extended R = std::nearbyint(t.hi);
    const Extended rest = (t.hi - R) + t.lo;  // the true offset from R, up to the last bits of the pair
    if (rest > 0.5L || (rest == 0.5L && std::fmod(R, 2) != 0)) R += 1;
    if (rest < -0.5L || (rest == -0.5L && std::fmod(R, 2) != 0)) R -= 1;
    const ExtPair r = ScaleByPow10(R, E - M);
    return (r.hi + r.lo) * S;
}

void SeedSubtractiveRandom()
{
    SubtractiveRandom(-1);
}

Extended SubtractiveRandom(int32_t Seed)
{
    if (Seed < 0) {
        int32_t mj = (Seed + MSEED) % MBIG;  // the remainder keeps the dividend's sign
        RandomState[55] = mj;
        int32_t mk = 1;
        for (int i = 1; i <= 54; ++i) {
            const int ii = (21 * i) % 55;
            RandomState[ii] = mk;
            mk = mj - mk;
            if (mk < 0) mk += MBIG;
            mj = RandomState[ii];
        }
        for (int pass = 0; pass < 4; ++pass) {
            for (int i = 1; i <= 55; ++i) {
                RandomState[i] -= RandomState[1 + (i + 30) % 55];
                if (RandomState[i] < 0) RandomState[i] += MBIG;
            }
        }
        Next = 0;
        NextP = 31;
    }
    if (++Next == 56) Next = 1;
    if (++NextP == 56) NextP = 1;
    int32_t mj = RandomState[Next] - RandomState[NextP];
    if (mj < 0) mj += MBIG;
    RandomState[Next] = mj;
    return mj * 1e-9L;
}

Extended FindRootBrent(int32_t MaxIter, const BrentFunction& Func, void* Data, Extended X1, Extended X2,
                       Extended Tol, intptr_t P1, intptr_t P2, intptr_t P3)
{
    BrentLimitReached = false;
    try {
        const auto f = [&](Extended x) { return Func(Data, P1, P2, P3, x); };
        Extended a = X1;
        Extended b = X2;
        Extended ya = f(a);
        Extended yb = f(b);
        Extended c = b;
        Extended yc = yb;
        Extended d = 0;
        Extended e = 0;
        for (int32_t iter = 1; iter <= MaxIter; ++iter) {
            if (ExtSign(yb) * ExtSign(yc) > 0) {
                c = a;
                yc = ya;
                d = b - a;
                e = d;
            }
            if (std::fabs(CheckNaN(yc)) < std::fabs(CheckNaN(yb))) {
                a = b;
                b = c;
                c = a;
                ya = yb;
                yb = yc;
                yc = ya;
            }
            const Extended tol1 = CheckNaN(2 * ExtEpsilon * std::fabs(b) + 0.5L * Tol);
            const Extended xm = 0.5L * (c - b);
            if (std::fabs(CheckNaN(xm)) <= tol1 || ExtIsZero(yb)) return b;
            if (std::fabs(e) >= tol1 && std::fabs(CheckNaN(ya)) > std::fabs(yb)) {
                // Interpolation: secant when a = c, else inverse quadratic.
                const Extended s = CheckedDiv(yb, ya);
                Extended p;
                Extended q;
                if (a == c) {
                    p = 2 * xm * s;
                    q = 1 - s;
                } else {
                    q = CheckedDiv(ya, yc);
                    const Extended r = CheckedDiv(yb, yc);
                    p = s * (2 * xm * q * (q - r) - (b - a) * (r - 1));
                    q = (q - 1) * (r - 1) * (s - 1);
                }
                if (CheckNaN(p) > 0) q = -q;
                p = std::fabs(p);
                const Extended min1 = 3 * xm * q - std::fabs(tol1 * q);
                const Extended min2 = std::fabs(e * q);
                if (2 * p < (min1 < min2 ? min1 : min2)) {
                    e = d;
                    d = CheckedDiv(p, q);
                } else {
                    d = xm;
                    e = d;
                }
            } else {
                d = xm;
                e = d;
            }
            a = b;
            ya = yb;
            if (std::fabs(d) > tol1)
                b += d;
            else
                b += xm > 0 ? std::fabs(tol1) : -std::fabs(tol1);
            yb = f(b);
        }
        BrentLimitReached = true;
        return b;
    } catch (...) {
        // Any fault of the search or of Func ends it with 0.
        return 0;
    }
}

bool FindRootBrentLimitReached() { return BrentLimitReached; }

void EmptyCallback() {}

}  // namespace kx
