#include "core/FpIncGammaBeta.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/FpErfGamma.h"
#include "core/FpExpLog.h"

namespace kx {

namespace {

constexpr Extended InvE = 0.36787944117144232158L;           // 1/e
constexpr Extended LnMinExtended = -11355.137111933024058L;  // ln(MinExtended)

const std::span<const Extended> TemmeC[13] = {TemmeC0, TemmeC1, TemmeC2, TemmeC3,  TemmeC4,  TemmeC5, TemmeC6,
                                              TemmeC7, TemmeC8, TemmeC9, TemmeC10, TemmeC11, TemmeC12};

bool IsIntegral(Extended x)
{
    return std::trunc(x) == x;
}

// An ordered comparison with a NaN faults: the convergence tests of the loops go through this.
bool Less(Extended a, Extended b)
{
    return CheckNaN(a) < CheckNaN(b);
}

// The series and continued fractions below stop on convergence of finite values only; an infinity would
// keep them going, so each loop is capped (InvalidOp when the cap is hit). Outside Temme's range x stays at
// least sqrt(20a) away from a, and about 10 sqrt(a) terms reach 2^-63 there.
int64_t IterationCap(Extended A)
{
    constexpr Extended most = 1e8L;
    const Extended cap = 10000 + 32 * std::sqrt(std::max<Extended>(A, 0));
    return static_cast<int64_t>(std::min(cap, most));
}

Extended AuxGammaUnit(Extended x)
{
    return ChebEval(AuxGammaCheb, 17, 2 * x - 1);
}

// x^a (1 - x)^b / B(a, b) for 0 < x < 1.
//
// As exp(ln Gamma(a + b) - ln Gamma(a) - ln Gamma(b) + a ln x + b ln(1 - x)) it loses the rounding of each
// log-gamma, an ulp of a ln a: 3e-17 for a, b near 50 and 1e-11 near a = 1e6. With positive finite a and b
// it is formed instead from the Lanczos sums: with z' = z + g - 1/2, c = a + b and y = 1 - x,
//   Gamma(c)/(Gamma(a) Gamma(b)) = Ls(c)/(Ls(a) Ls(b)) e^(g - 1/2) c'^(c - 1/2) / (a'^(a - 1/2) b'^(b - 1/2))
// (Ls the sums scaled by e^-g), so that
//   bt = Ls(c)/(Ls(a) Ls(b)) sqrt(a' b'/(c' e)) (x c'/a')^a (y c'/b')^b,
// where x c'/a' = 1 + (x b - y a')/a' and y c'/b' = 1 + (y a - x b')/b' (c' = a' + b = b' + a): the large
// powers of a', b' and c' cancel exactly, and the two remaining powers are one exponential of logarithms
// taken near 1 without cancellation. Other arguments take the log-gamma form, with its faults (a pole of
// ln Gamma gives NaN, which the exponential rejects).
Extended BetaPrefix(Extended A, Extended B, Extended X)
{
    const Extended C = A + B;
    if (!(A > 0 && B > 0) || FpIsNaNOrInf(C))
        return ExtExp(LnGamma(A + B) - LnGamma(A) - LnGamma(B) + A * ExtLn(X) + B * ExtLn(1 - X));
    const Extended Y = 1 - X;
    const Extended ag = A + LanczosGMinusHalf;
    const Extended bg = B + LanczosGMinusHalf;
    const Extended cg = C + LanczosGMinusHalf;
    // ln(x c'/a') and ln(y c'/b'): near 1 from the differences, farther out (where the difference would
    // cancel towards -1) from the ratios themselves.
    const Extended l1 = (X * B - Y * ag) / ag;
    const Extended l2 = (Y * A - X * bg) / bg;
    const Extended ln1 = std::fabs(l1) <= 0.5L ? FpLn1p(l1) : FpLn(X * cg / ag);
    const Extended ln2 = std::fabs(l2) <= 0.5L ? FpLn1p(l2) : FpLn(Y * cg / bg);
    const Extended scale =
        LanczosSum(true, C) / (LanczosSum(true, A) * LanczosSum(true, B)) * FpSqrt(ag / cg * bg * InvE);
    return scale * FpExp(A * ln1 + B * ln2);
}

}  // namespace

namespace {

// IncompleteGammaPQ without its optional out-parameter: returns the method used.
IncGammaMethod IncompleteGammaPQMethod(Extended A, Extended X, Extended& P, Extended& Q)
{
    // 1.
    if (FpIsNaNOrInf(A) || FpIsNaNOrInf(X) || A < 0 || X < 0) {
        P = Q = NaN;
        return IncGammaMethod::NotANumber;
    }
    // 2.
    if (A == 0 || X == 0) {
        if (A == 0 && X == 0)
            P = Q = 0.5L;
        else if (X == 0)
            P = 0, Q = 1;
        else
            P = 1, Q = 0;
        return IncGammaMethod::ZeroArgument;
    }
    // 3. 2A an integer (tested without forming 2A, which overflows for the largest A).
    if (IsIntegral(A) || IsIntegral(A - 0.5L)) {
        if (A == 0.5L) {
            const Extended r = FpSqrt(X);
            if (r < 1) {
                P = FpErf(r);
                Q = 1 - P;
            } else {
                Q = FpErfc(r);
                P = 1 - Q;
            }
            return IncGammaMethod::HalfErf;
        }
        if (A == 1) {
            Q = FpExp(-X);
            P = -FpExpm1(-X);
            return IncGammaMethod::OneExp;
        }
        if (A < 30 && A < X + 1) {
            const bool integer = IsIntegral(A);
            Q = integer ? IGammaQIntSum(A, X) : IGammaQHalfIntSum(A, X);
            P = 1 - Q;
            return integer ? IncGammaMethod::IntSum : IncGammaMethod::HalfIntSum;
        }
    }
    // 4.
    if (A > 20) {
        const Extended sigma = std::fabs((X - A) / A);
        if ((A <= 200 && sigma < 0.4L) || (A > 200 && sigma < FpSqrt(20 / A))) {
            IGammaTemme(A, X, P, Q);
            return IncGammaMethod::Temme;
        }
    }
    // 5.
    const Extended prefix = IGammaPrefix(A, X);
    if (prefix < MinExtended) {
        P = A <= X ? 1 : 0;
        Q = 1 - P;
        return IncGammaMethod::PrefixUnderflow;
    }
    // 6. Below x = 1/4 the series for P pays while x^a >= 1/2, i.e. a > -ln 2/ln x.
    const Extended w = X <= 0.25L ? -Ln2 / FpLn(X) : X + 0.25L;
    if (A > w) {
        IGammaPSeries(A, X, prefix, P, Q);
        return IncGammaMethod::PSeries;
    }
    if (X >= 1) {
        IGammaQFraction(A, X, prefix, P, Q);
        return IncGammaMethod::QFraction;
    }
    IGammaQSmallA(A, X, P, Q);
    return IncGammaMethod::QSmallA;
}

}  // namespace

void IncompleteGammaPQ(Extended A, Extended X, Extended& P, Extended& Q, IncGammaMethod* Method)
{
    const IncGammaMethod method = IncompleteGammaPQMethod(A, X, P, Q);
    if (Method) *Method = method;
}

Extended IncGammaP(Extended A, Extended X)
{
    Extended p;
    Extended q;
    IncompleteGammaPQ(A, X, p, q);
    return p;
}

Extended IncGammaQ(Extended A, Extended X)
{
    Extended p;
    Extended q;
    IncompleteGammaPQ(A, X, p, q);
    return q;
}

Extended GammaP(Extended A, Extended X)
{
    return IncGammaP(A, X);
}
Extended GammaQ(Extended A, Extended X)
{
    return IncGammaQ(A, X);
}

// For a >= 1 with the Lanczos sum: Gamma(a) = L(a) ((a + g - 1/2)/e)^(a - 1/2) gives
//   x^a e^-x / Gamma(a) = (x/agh)^a e^(a - x) sqrt(agh/e) / (L(a) e^-g),   agh = a + g - 1/2,
// where the power and the exponential are formed so that neither overflows on its own.
Extended IGammaPrefix(Extended A, Extended X)
{
    CheckNaN(X);
    if (CheckNaN(A) < 1) {
        if (X < LnMaxExtended) return FpPower(X, A) * FpExp(-X) / FpGamma(A);
        return FpExp(A * FpLn(X) - X - FpLnGamma(A));
    }
    const Extended agh = A + LanczosGMinusHalf;
    const Extended d = (X - A - LanczosGMinusHalf) / agh;
    Extended c;
    if (std::fabs(A * d * d) <= 100 && A > 150) {
        // x near a: a ln(x/agh) + a - x = a ln1pmx(d) - x (g - 1/2)/agh without cancellation.
        c = FpExp(A * FpLn1pmx(d) - X * LanczosGMinusHalf / agh);
    } else {
        const Extended alz = A * FpLn(X / agh);
        const Extended amz = A - X;
        const Extended lo = std::min(alz, amz);
        const Extended hi = std::max(alz, amz);
        if (lo > LnMinExtended && hi < LnMaxExtended) {
            // a - x loses up to ulp(a - x)/2, a few 1e-17 relative in e^(a - x) once x is some hundreds;
            // the rounding error of the difference, recovered exactly, restores it: e^(amz + e) = e^amz (1 +
            // e).
            const Extended bv = amz - A;
            const Extended amzError = (A - (amz - bv)) - (X + bv);
            c = FpPower(X / agh, A) * FpExp(amz);
            c += c * amzError;
        } else if (lo / 2 > LnMinExtended && hi / 2 < LnMaxExtended) {
            const Extended s = FpPower(X / agh, A / 2) * FpExp(amz / 2);
            c = s * s;
        } else if (lo / 4 > LnMinExtended && hi / 4 < LnMaxExtended && X > A) {
            const Extended s = FpPower(X / agh, A / 4) * FpExp(amz / 4);
            c = s * s;
            c = c * c;
        } else if (amz / A > LnMinExtended && amz / A < LnMaxExtended) {
            c = FpPower(X * FpExp(amz / A) / agh, A);
        } else {
            c = FpExp(alz + amz);
        }
    }
    return c * FpSqrt(agh * InvE) / LanczosSum(true, A);
}

// Temme's uniform expansion, for large a with x near a:
//   Q(a, x) = erfc(sqrt(y))/2 + e^-y/sqrt(2 pi a) sum_k c_k(eta) a^-k,   y = a phi,  phi = sigma - ln(1 +
//   sigma),
// sigma = (x - a)/a and eta = sqrt(2 phi) with the sign of x - a; for x < a the same sum gives P.
void IGammaTemme(Extended A, Extended X, Extended& P, Extended& Q)
{
    const Extended sigma = (X - A) / A;
    const Extended phi = -FpLn1pmx(sigma);
    const Extended y = A * phi;
    const bool below = X < A;
    Extended z = FpSqrt(2 * phi);
    if (below) z = -z;
    Extended w[13];
    for (int i = 0; i < 13; ++i) w[i] = PolEval(TemmeC[i], static_cast<int32_t>(TemmeC[i].size()), z);
    Extended r = PolEval(w, 13, 1 / A) * FpExp(-y) / FpSqrt(2 * Pi * A);
    if (below) r = -r;
    r += FpErfc(FpSqrt(y)) / 2;
    if (below) {
        P = r;
        Q = 1 - r;
    } else {
        Q = r;
        P = 1 - r;
    }
}

// P = prefix/a * sum_{n>=0} x^n / ((a+1)...(a+n)).
void IGammaPSeries(Extended A, Extended X, Extended Prefix, Extended& P, Extended& Q)
{
    if (CheckNaN(A) <= 0 || CheckNaN(X) <= 0) {
        P = 0;
    } else {
        const int64_t cap = IterationCap(A);
        Extended sum = 1;
        Extended t = 1;
        Extended a = A;
        for (int64_t n = 0;; ++n) {
            if (n == cap) RaiseInvalidOp();
            a += 1;
            t = X * t / a;
            sum += t;
            if (Less(t, Tol63 * sum)) break;
        }
        P = Prefix * sum / A;
    }
    Q = 1 - P;
}

// Q = prefix / (x + 1 - a - 1(1 - a)/(x + 3 - a - 2(2 - a)/(x + 5 - a - ...))), summed as a series whose
// terms t_k = t_(k-1) rho_k come from the ratios of successive convergents (q_k = b_(k-1) b_k, the products
// of neighbouring denominators b_k = x + 2k + 1 - a, and p_k = k(k - a)).
void IGammaQFraction(Extended A, Extended X, Extended Prefix, Extended& P, Extended& Q)
{
    const int64_t cap = IterationCap(A);
    Extended s = 1 - A;
    Extended q = (X + 1 - A) * (X - 1 - A);
    Extended r = 4 * (X + 1 - A);
    Extended p = 0;
    Extended ro = 0;
    Extended t = 1;
    Extended sum = 1;
    for (int64_t n = 0;; ++n) {
        if (n == cap) RaiseInvalidOp();
        p += s;
        q += r;
        const Extended tau = (ro + 1) * p;
        ro = CheckedDiv(tau, q - tau);
        t *= ro;
        sum += t;
        s += 2;
        r += 8;
        if (Less(std::fabs(t), Tol63 * std::fabs(sum))) break;
    }
    Q = CheckedDiv(Prefix * sum, X + 1 - A);
    P = 1 - Q;
}

// For small a: Q = 1 - x^a/Gamma(1 + a) + x^a/Gamma(1 + a) a sum_{n>=1} (-1)^(n+1) x^n / ((a + n) n!), with
// 1 - 1/Gamma(1 + a) = a(1 - a) g(a) and x^a - 1 formed without cancellation.
void IGammaQSmallA(Extended A, Extended X, Extended& P, Extended& Q)
{
    const Extended u = FpPowM1(X, A);
    const Extended s = A * (1 - A) * AuxGamma(A);
    const Extended U = s - (1 - s) * u;
    // v = sum_n t_n with t_0 = 1 and t_n/t_(n-1) = -x (a + n)/((n + 1)(a + n + 1)): p = x(a + n),
    // q = (n + 1)(a + n + 1) grown by r = a + 2n + 3.
    Extended p = A * X;
    Extended q = A + 1;
    Extended r = A + 3;
    Extended t = 1;
    Extended v = 1;
    for (int n = 0;; ++n) {
        if (n == 10000) RaiseInvalidOp();
        p += X;
        q += r;
        r += 2;
        t = CheckedDiv(-p * t, q);
        v += t;
        if (Less(std::fabs(t), Tol63 * std::fabs(v))) break;
    }
    const Extended V = CheckedDiv(A * (1 - s) * X * FpExp(A * FpLn(X)) * v, A + 1);
    Q = U + V;
    P = 1 - Q;
}

Extended IGammaQIntSum(Extended A, Extended X)
{
    // Q(n, x) = e^-x sum_{k<n} x^k/k!.
    const Extended e = FpExp(-X);
    Extended sum = e;
    if (e != 0 && CheckNaN(A) >= 2) {
        Extended term = e;
        for (Extended k = 1; k < A; k += 1) {
            term = X * term / k;
            sum += term;
        }
    }
    return sum;
}

Extended IGammaQHalfIntSum(Extended A, Extended X)
{
    // Q(n + 1/2, x) = erfc(sqrt x) + e^-x sum_{k=1..n} x^(k - 1/2)/Gamma(k + 1/2).
    Extended q = FpErfc(FpSqrt(X));
    if (q != 0 && CheckNaN(A) > 1) {
        Extended t = 2 * FpSqrt(X / Pi) * FpExp(-X);
        q += t;
        for (Extended k = 2; k <= A - 0.5L; k += 1) {
            t = t * X / (k - 0.5L);
            q += t;
        }
    }
    return q;
}

// The series on [0, 1]; outside it by 1/Gamma(1 + x) = x/Gamma(2 + x) and 1/Gamma(1 + x) = 1/(x Gamma(x)),
// and from the gamma function itself above 2.
Extended AuxGamma(Extended x)
{
    if (CheckNaN(x) <= -1) return -0.5L;
    if (x < 0) {
        const Extended y = 1 + x;
        return -(1 + y * y * AuxGammaUnit(y)) / (1 - x);
    }
    if (x <= 1) return AuxGammaUnit(x);
    if (x <= 2) return ((x - 2) * AuxGammaUnit(x - 1) - 1) / (x * x);
    return (1 / FpGamma(x + 1) - 1) / (x * (x - 1));
}

Extended IncompleteBeta(Extended A, Extended B, Extended X)
{
    Extended bt = 0;
    if (CheckNaN(X) > 0 && X < 1) bt = BetaPrefix(A, B, X);
    // With bt = 0 (X outside (0, 1), or a result below the range) the fraction is not needed.
    if (X < CheckNaN(CheckedDiv(A + 1, A + B + 2)))
        return CheckedDiv(bt == 0 ? 0 : bt * BetaContFrac(A, B, X), A);
    return 1 - CheckedDiv(bt == 0 ? 0 : bt * BetaContFrac(B, A, 1 - X), B);
}

Extended BetaContFrac(Extended A, Extended B, Extended X)
{
    Extended am = 1;
    Extended bm = 1;
    Extended az = 1;
    Extended bz = 1 - CheckedDiv(X * (A + B), A + 1);
    for (int m = 1; m <= 100; ++m) {
        const Extended em = m;
        const Extended tem = 2 * em;
        const Extended d1 = CheckedDiv(X * em * (B - em), (A - 1 + tem) * (A + tem));
        const Extended d2 = CheckedDiv(-X * (A + em) * (A + B + em), (A + tem) * (A + 1 + tem));
        const Extended ap = az + d1 * am;
        const Extended bp = bz + d1 * bm;
        const Extended app = ap + d2 * az;
        const Extended bpp = bp + d2 * bz;
        const Extended next = CheckedDiv(app, bpp);
        if (Less(std::fabs(next - az), ExtEpsilon * std::fabs(next))) return next;
        am = ap / bpp;
        bm = bp / bpp;
        bz = 1;
        az = next;
    }
    return az;
}

}  // namespace kx
