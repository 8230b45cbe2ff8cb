#include "core/PolyRoots.h"

#include <cmath>
#include <stdexcept>

#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/FpExpLog.h"
#include "core/FpTrigHyp.h"

namespace kx {

namespace {

// One real operation with the faults of the hardware: a NaN result from non-NaN operands is an invalid
// operation (Inf - Inf, 0 * Inf), an infinite result from finite operands an overflow. NaN operands pass.
Extended Checked(Extended r, Extended a, Extended b)
{
    if (std::isfinite(r)) return r;
    if (std::isnan(r)) {
        if (!std::isnan(a) && !std::isnan(b)) RaiseInvalidOp();
    } else if (std::isfinite(a) && std::isfinite(b)) {
        RaiseOverflow();
    }
    return r;
}

Extended Add(Extended a, Extended b)
{
    return Checked(a + b, a, b);
}
Extended Sub(Extended a, Extended b)
{
    return Checked(a - b, a, b);
}
Extended Mul(Extended a, Extended b)
{
    return Checked(a * b, a, b);
}
Extended Div(Extended a, Extended b)
{
    return CheckedDiv(a, b);
}

// Ordered comparisons fault on NaN.
bool Less(Extended a, Extended b)
{
    return CheckNaN(a) < CheckNaN(b);
}
bool LessEq(Extended a, Extended b)
{
    return CheckNaN(a) <= CheckNaN(b);
}
bool Greater(Extended a, Extended b)
{
    return CheckNaN(a) > CheckNaN(b);
}
bool GreaterEq(Extended a, Extended b)
{
    return CheckNaN(a) >= CheckNaN(b);
}

// s*z for a real s.
Complex Scale(Extended s, Complex z)
{
    return {Mul(s, z.re), Mul(s, z.im)};
}

bool IsRealRoot(const Complex& z)
{
    return ExtIsZero(z.im);
}

// The geometric mean of the root moduli, |a0/aM|^(1/M) by Vieta's formulas; 1 when it is undefined.
Extended RootScale(const PolyCoeffs& a, int32_t M)
{
    const Extended a0 = std::hypot(a[0].re, a[0].im);
    const Extended am = std::hypot(a[M].re, a[M].im);
    if (a0 == 0 || am == 0 || !std::isfinite(a0) || !std::isfinite(am)) return 1;
    return FpExp((FpLn(a0) - FpLn(am)) / M);
}

// The all-roots finder runs with this tolerance in both of its phases.
constexpr Extended LaguerreEps = ExtEpsilon;
constexpr Extended RealRootTolerance = 64 * ExtEpsilon;
constexpr int32_t LaguerreMaxIter = 100;

}  // namespace

Complex CAdd(Complex p, Complex q)
{
    return {Add(p.re, q.re), Add(p.im, q.im)};
}

Complex CSub(Complex p, Complex q)
{
    return {Sub(p.re, q.re), Sub(p.im, q.im)};
}

Complex CMul(Complex p, Complex q)
{
    return {Sub(Mul(p.re, q.re), Mul(p.im, q.im)), Add(Mul(p.re, q.im), Mul(p.im, q.re))};
}

Extended CAbs(Complex z)
{
    const Extended x = std::fabs(z.re);
    const Extended y = std::fabs(z.im);
    if (ExtIsZero(x)) return y;
    if (ExtIsZero(y)) return x;
    if (x > y) {
        const Extended t = Div(y, x);
        return Mul(x, FpSqrt(Add(1, Mul(t, t))));
    }
    const Extended t = Div(x, y);
    return Mul(y, FpSqrt(Add(1, Mul(t, t))));
}

Complex CSqrt(Complex z)
{
    if (ExtIsZero(z.re) && ExtIsZero(z.im)) return {0, 0};
    const Extended x = std::fabs(z.re);
    const Extended y = std::fabs(z.im);
    Extended w;
    if (GreaterEq(x, y)) {
        const Extended t = Div(y, x);
        w = Mul(FpSqrt(x), FpSqrt(Mul(0.5L, Add(1, FpSqrt(Add(1, Mul(t, t)))))));
    } else {
        const Extended r = Div(x, y);
        w = Mul(FpSqrt(y), FpSqrt(Mul(0.5L, Add(r, FpSqrt(Add(1, Mul(r, r)))))));
    }
    if (GreaterEq(z.re, 0)) return {w, Div(z.im, Mul(2, w))};
    const Extended im = GreaterEq(z.im, 0) ? w : -w;
    return {Div(z.im, Mul(2, im)), im};
}

Complex CDiv(Complex p, Complex q)
{
    if (GreaterEq(std::fabs(q.re), std::fabs(q.im))) {
        const Extended r = Div(q.im, q.re);
        const Extended den = Add(q.re, Mul(r, q.im));
        return {Div(Add(p.re, Mul(r, p.im)), den), Div(Sub(p.im, Mul(r, p.re)), den)};
    }
    const Extended r = Div(q.re, q.im);
    const Extended den = Add(Mul(q.re, r), q.im);
    return {Div(Add(Mul(p.re, r), p.im), den), Div(Sub(Mul(p.im, r), p.re), den)};
}

void LaguerreStep(const PolyCoeffs& a, int32_t M, Complex& X, Extended Eps, bool Polish)
{
    if (M < 1 || M > PolyMaxDegree) throw std::invalid_argument("LaguerreStep: degree out of range");
    const Extended m = M;
    Extended dxold = CAbs(X);
    for (int32_t iter = 1; iter <= LaguerreMaxIter; ++iter) {
        // b = p(X), d = p'(X), f = p''(X)/2 by Horner; err bounds the rounding error of b.
        Complex b = a[M];
        Extended err = CAbs(b);
        Complex d{};
        Complex f{};
        const Extended abx = CAbs(X);
        for (int32_t j = M; j >= 1; --j) {
            f = CAdd(CMul(X, f), d);
            d = CAdd(CMul(X, d), b);
            b = CAdd(CMul(X, b), a[j - 1]);
            err = Add(CAbs(b), Mul(abx, err));
        }
        err = Mul(Eps, err);
        if (LessEq(CAbs(b), err)) return;

        // dx = m / (G +- sqrt((m-1)(mH - G^2))), G = p'/p, H = G^2 - p''/p, the sign giving the larger
        // denominator.
        const Complex g = CDiv(d, b);
        const Complex g2 = CMul(g, g);
        const Complex h = CSub(g2, Scale(2, CDiv(f, b)));
        const Complex sq = CSqrt(Scale(m - 1, CSub(Scale(m, h), g2)));
        Complex gp = CAdd(g, sq);
        const Complex gm = CSub(g, sq);
        if (Less(CAbs(gp), CAbs(gm))) gp = gm;
        Complex dx;
        if (gp.re == 0 && gp.im == 0) {
            // p' and p'' vanish together here (x^n - c at 0): no Laguerre step exists (m/0). Step off by the
            // root scale, in a direction that turns with the iteration count. A unit step instead would
            // leave x^n - c with |c| far from 1 deep inside its circle of roots, from where the Laguerre
            // steps overshoot to and fro between the centre and far outside.
            const Extended it = iter;
            dx = Scale(Add(RootScale(a, M), abx), Complex{FpCos(it), FpSin(it)});
        } else {
            dx = CDiv(Complex{m, 0}, gp);
        }
        const Complex x1 = CSub(X, dx);
        if (x1.re == X.re && x1.im == X.im) return;
        X = x1;
        const Extended cdx = CAbs(dx);
        if (iter > 6 && GreaterEq(cdx, dxold)) return;
        dxold = cdx;
        if (!Polish && LessEq(CAbs(dx), Mul(Eps, CAbs(X)))) return;
    }
}

int32_t PolyComplexRoots(PolyCoeffs a, int32_t M, PolyRootArray& Roots, bool Polish)
{
    if (M < 1 || M > PolyMaxDegree) throw std::invalid_argument("PolyComplexRoots: degree out of range");
    PolyCoeffs ad = a;
    for (int32_t j = M; j >= 1; --j) {
        Complex X{};
        LaguerreStep(ad, j, X, LaguerreEps, false);
        // A real root found after deflating by a complex one keeps an imaginary part of a few dozen units in
        // the last place of its real part; within that it is real.
        if (LessEq(std::fabs(X.im), Mul(RealRootTolerance, std::fabs(X.re)))) X.im = 0;
        Roots[j - 1] = X;
        // Synthetic division by (x - X): ad[0..j-1] becomes the quotient.
        Complex b = ad[j];
        for (int32_t k = j - 1; k >= 0; --k) {
            const Complex c = ad[k];
            ad[k] = b;
            b = CAdd(CMul(X, b), c);
        }
    }
    if (Polish) {
        for (int32_t j = 0; j < M; ++j) LaguerreStep(a, M, Roots[j], LaguerreEps, true);
    }
    // Real roots to the front by swapping; the order within each group is what the swaps leave.
    for (int32_t i = 0; i < M - 1; ++i) {
        for (int32_t k = M - 1; k > i; --k) {
            if (IsRealRoot(Roots[k]) && !IsRealRoot(Roots[i])) std::swap(Roots[i], Roots[k]);
        }
    }
    int32_t count = 0;
    for (int32_t j = 0; j < M; ++j) {
        if (IsRealRoot(Roots[j])) ++count;
    }
    return count;
}

int32_t QuadraticRoots(Extended A, Extended B, Extended C, Extended& R1re, Extended& R1im, Extended& R2re,
                       Extended& R2im)
{
    R1re = 0;
    R1im = 0;
    R2re = 0;
    R2im = 0;
    const Extended disc = Sub(Mul(B, B), Mul(Mul(4, A), C));
    if (Less(disc, 0)) {
        const Extended twoA = Mul(2, A);
        R1re = Div(-B, twoA);
        R1im = Div(FpSqrt(std::fabs(disc)), twoA);
        R2re = R1re;
        R2im = -R1im;
        return 0;
    }
    // q = -(B + sign(B) sqrt(disc))/2 adds quantities of one sign; the roots are q/A and C/q.
    const Extended s = FpSqrt(disc);
    const Extended q = Mul(-Add(B, Mul(ExtSign(B), s)), 0.5L);
    if (Greater(std::fabs(q), 1000 * ExtMinExtended)) {
        R1re = Div(q, A);
        R2re = Div(C, q);
    } else {
        const Extended twoA = Mul(2, A);
        R1re = Div(Add(-B, s), twoA);
        R2re = Div(Sub(-B, s), twoA);
    }
    return 2;
}

Extended QuadraticMaxRoot(Extended A, Extended B, Extended C)
{
    Extended r1re, r1im, r2re, r2im;
    if (QuadraticRoots(A, B, C, r1re, r1im, r2re, r2im) != 2) return 0;
    return ExtMax(r1re, r2re);
}

Extended QuadraticMinRoot(Extended A, Extended B, Extended C)
{
    Extended r1re, r1im, r2re, r2im;
    if (QuadraticRoots(A, B, C, r1re, r1im, r2re, r2im) != 2) return 0;
    return ExtMin(r1re, r2re);
}

int32_t PolyRealRoots(std::span<const Extended> coeffs, std::span<Complex> roots)
{
    if (coeffs.empty() || coeffs.size() > PolyMaxDegree + 1 || roots.size() < coeffs.size() - 1) {
        throw std::invalid_argument("PolyRealRoots: degree out of range");
    }
    for (const Extended c : coeffs) CheckNaN(c);
    const int32_t n = static_cast<int32_t>(coeffs.size()) - 1;
    for (int32_t k = 0; k < n; ++k) roots[k] = Complex{};

    // Leading zeros lower the degree.
    int32_t lead = 0;
    while (lead <= n && coeffs[lead] == 0) ++lead;
    const int32_t degree = n - lead;
    if (degree <= 0) return 0;
    const std::span<const Extended> c = coeffs.subspan(lead);
    if (degree == 1) {
        roots[0] = Complex{Div(-c[1], c[0]), 0};
        return 1;
    }
    if (degree == 2)
        return QuadraticRoots(c[0], c[1], c[2], roots[0].re, roots[0].im, roots[1].re, roots[1].im);

    PolyCoeffs a{};
    for (int32_t k = 0; k <= degree; ++k) a[k].re = c[degree - k];
    PolyRootArray found{};
    const int32_t count = PolyComplexRoots(a, degree, found, true);
    for (int32_t k = 0; k < degree; ++k) roots[k] = found[k];
    return count;
}

Extended PolyMaxRoot(std::span<const Extended> coeffs)
{
    PolyRootArray roots{};
    const int32_t count = PolyRealRoots(coeffs, roots);
    if (count == 0) return 0;
    Extended r = roots[0].re;
    for (int32_t k = 1; k < count; ++k) r = ExtMax(r, roots[k].re);
    return r;
}

Extended PolyMinRoot(std::span<const Extended> coeffs)
{
    PolyRootArray roots{};
    const int32_t count = PolyRealRoots(coeffs, roots);
    if (count == 0) return 0;
    Extended r = roots[0].re;
    for (int32_t k = 1; k < count; ++k) r = ExtMin(r, roots[k].re);
    return r;
}

template <int N, std::size_t... I, std::size_t... J>
int32_t PolyDegree<N, std::index_sequence<I...>, std::index_sequence<J...>>::RealRoots(Coef<I>... c,
                                                                                       Out<J>... reIm)
{
    const std::array<Extended, N + 1> coeffs{c...};
    std::array<Complex, N> roots{};
    const int32_t count = PolyRealRoots(coeffs, roots);
    const std::array<Extended*, 2 * N> out{&reIm...};
    for (int k = 0; k < N; ++k) {
        *out[2 * k] = roots[k].re;
        *out[2 * k + 1] = roots[k].im;
    }
    return count;
}

template <int N, std::size_t... I, std::size_t... J>
Extended PolyDegree<N, std::index_sequence<I...>, std::index_sequence<J...>>::MaxRoot(Coef<I>... c)
{
    const std::array<Extended, N + 1> coeffs{c...};
    return PolyMaxRoot(coeffs);
}

template <int N, std::size_t... I, std::size_t... J>
Extended PolyDegree<N, std::index_sequence<I...>, std::index_sequence<J...>>::MinRoot(Coef<I>... c)
{
    const std::array<Extended, N + 1> coeffs{c...};
    return PolyMinRoot(coeffs);
}

template struct PolyDegree<3>;
template struct PolyDegree<4>;
template struct PolyDegree<5>;
template struct PolyDegree<6>;
template struct PolyDegree<7>;
template struct PolyDegree<8>;
template struct PolyDegree<9>;
template struct PolyDegree<10>;

}  // namespace kx
