#pragma once

// Polynomial root finders offered to the function-library modules: the two roots of a quadratic, and the
// real roots of polynomials of degree 3 to 10, each also as a routine giving only the largest or smallest
// real root. Degrees 3 to 10 share one all-roots finder: Laguerre's method in complex extended arithmetic,
// with deflation after each root and a polishing pass on the undeflated polynomial.
//
// Faults follow core/FloatError.h: every real operation faults where the hardware with the invalid,
// zero-divide and overflow traps enabled would (NaN coefficients fault at the first comparison). No routine
// reports an iteration that fails to converge, and "no real root" gives 0 from the max and min routines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "core/Extended.h"

namespace kx {

struct Complex {
    Extended re = 0;
    Extended im = 0;
};

// The complex arithmetic of the iteration. Each real operation faults as the hardware would.
Complex CAdd(Complex p, Complex q);
Complex CSub(Complex p, Complex q);
Complex CMul(Complex p, Complex q);
// Modulus with absolute zero tests: a part with |part| <= ExtEpsilon is treated as 0, so (1e-30, 0) has
// modulus 0. Else x*sqrt(1 + (y/x)^2) with x the larger part.
Extended CAbs(Complex z);
// Principal square root; (0, 0) when both parts are effectively zero by ExtIsZero.
Complex CSqrt(Complex z);
// p/q by Smith's scaling. There is no zero-divisor test: q = (0, 0) divides 0 by 0 (InvalidOp).
Complex CDiv(Complex p, Complex q);

inline constexpr int32_t PolyMaxDegree = 10;
// Element k multiplies x^k.
using PolyCoeffs = std::array<Complex, PolyMaxDegree + 1>;
// Root k (1..M) of a degree-M polynomial is element k-1.
using PolyRootArray = std::array<Complex, PolyMaxDegree>;

// Improves X towards a root of the degree-M polynomial a[0] + a[1] x + ... + a[M] x^M by Laguerre's
// method, at most 100 steps. It stops when |p(X)| is within the rounding bound Eps*sum |a_k||X|^k, when a
// step leaves X unchanged, when the steps stop shrinking after the 6th, and (unless Polish) when the step
// is below Eps*|X|. Where both Laguerre denominators vanish (p' and p'' zero together, e.g. x^3 + 1 at 0)
// the step is an escape step (R + |X|)(cos i, sin i) at iteration i, R = |a[0]/a[M]|^(1/M) the geometric
// mean of the root moduli (1 when a[0] or a[M] is 0).
void LaguerreStep(const PolyCoeffs& a, int32_t M, Complex& X, Extended Eps, bool Polish);

// All M roots (1 <= M <= 10) of the polynomial a[0..M]: found from 0 one at a time with deflation (the
// first root found goes into the last slot), optionally polished on the undeflated polynomial, then the
// real roots (|im| <= ExtEpsilon) are swapped to the front. Returns the number of real roots.
int32_t PolyComplexRoots(PolyCoeffs a, int32_t M, PolyRootArray& Roots, bool Polish);

// The roots of A x^2 + B x + C: 2 with both real roots in R1re, R2re (a double root counts twice), 0 with a
// complex pair R1 = (re, im), R2 = (re, -im). A = 0 divides by zero (InvalidOp when B = 0 too).
int32_t QuadraticRoots(Extended A, Extended B, Extended C, Extended& R1re, Extended& R1im, Extended& R2re,
                       Extended& R2im);
Extended QuadraticMaxRoot(Extended A, Extended B, Extended C);  // 0 when the roots are complex
Extended QuadraticMinRoot(Extended A, Extended B, Extended C);

// Roots of coeffs[0] x^n + coeffs[1] x^(n-1) + ... + coeffs[n] (leading coefficient first), n =
// coeffs.size() - 1 <= 10, into roots[0..n-1], the real ones first; returns the number of real roots.
// Leading zero coefficients are dropped and the lower degree solved (degree 2 by QuadraticRoots, degree 1
// directly); the slots beyond it are (0, 0) and not counted. All coefficients zero gives 0.
int32_t PolyRealRoots(std::span<const Extended> coeffs, std::span<Complex> roots);
// The largest or smallest real root of the same polynomial, folding ExtMax/ExtMin from the first real
// root on; 0 when there is none.
Extended PolyMaxRoot(std::span<const Extended> coeffs);
Extended PolyMinRoot(std::span<const Extended> coeffs);

// The scalar shape handed to the modules: degree N takes its N+1 coefficients leading first, and
// RealRoots has 2N out-parameters Re1, Im1, ..., ReN, ImN after them.
template <int N, class = std::make_index_sequence<N + 1>, class = std::make_index_sequence<2 * N>>
struct PolyDegree;

template <int N, std::size_t... I, std::size_t... J>
struct PolyDegree<N, std::index_sequence<I...>, std::index_sequence<J...>> {
    template <std::size_t>
    using Coef = Extended;
    template <std::size_t>
    using Out = Extended&;

    static int32_t RealRoots(Coef<I>... c, Out<J>... reIm);
    static Extended MaxRoot(Coef<I>... c);
    static Extended MinRoot(Coef<I>... c);
};

// Defined for N = 3..10 in PolyRoots.cpp.
extern template struct PolyDegree<3>;
extern template struct PolyDegree<4>;
extern template struct PolyDegree<5>;
extern template struct PolyDegree<6>;
extern template struct PolyDegree<7>;
extern template struct PolyDegree<8>;
extern template struct PolyDegree<9>;
extern template struct PolyDegree<10>;

// PolyRealRootsDegN(CN, ..., C0, Re1, Im1, ..., ReN, ImN) -> number of real roots;
// PolyMaxRootDegN(CN, ..., C0) and PolyMinRootDegN(CN, ..., C0) -> a real root, or 0 when there is none.
inline constexpr auto& PolyRealRootsDeg3 = PolyDegree<3>::RealRoots;
inline constexpr auto& PolyRealRootsDeg4 = PolyDegree<4>::RealRoots;
inline constexpr auto& PolyRealRootsDeg5 = PolyDegree<5>::RealRoots;
inline constexpr auto& PolyRealRootsDeg6 = PolyDegree<6>::RealRoots;
inline constexpr auto& PolyRealRootsDeg7 = PolyDegree<7>::RealRoots;
inline constexpr auto& PolyRealRootsDeg8 = PolyDegree<8>::RealRoots;
inline constexpr auto& PolyRealRootsDeg9 = PolyDegree<9>::RealRoots;
inline constexpr auto& PolyRealRootsDeg10 = PolyDegree<10>::RealRoots;

inline constexpr auto& PolyMaxRootDeg3 = PolyDegree<3>::MaxRoot;
inline constexpr auto& PolyMaxRootDeg4 = PolyDegree<4>::MaxRoot;
inline constexpr auto& PolyMaxRootDeg5 = PolyDegree<5>::MaxRoot;
inline constexpr auto& PolyMaxRootDeg6 = PolyDegree<6>::MaxRoot;
inline constexpr auto& PolyMaxRootDeg7 = PolyDegree<7>::MaxRoot;
inline constexpr auto& PolyMaxRootDeg8 = PolyDegree<8>::MaxRoot;
inline constexpr auto& PolyMaxRootDeg9 = PolyDegree<9>::MaxRoot;
inline constexpr auto& PolyMaxRootDeg10 = PolyDegree<10>::MaxRoot;

inline constexpr auto& PolyMinRootDeg3 = PolyDegree<3>::MinRoot;
inline constexpr auto& PolyMinRootDeg4 = PolyDegree<4>::MinRoot;
inline constexpr auto& PolyMinRootDeg5 = PolyDegree<5>::MinRoot;
inline constexpr auto& PolyMinRootDeg6 = PolyDegree<6>::MinRoot;
inline constexpr auto& PolyMinRootDeg7 = PolyDegree<7>::MinRoot;
inline constexpr auto& PolyMinRootDeg8 = PolyDegree<8>::MinRoot;
inline constexpr auto& PolyMinRootDeg9 = PolyDegree<9>::MinRoot;
inline constexpr auto& PolyMinRootDeg10 = PolyDegree<10>::MinRoot;

}  // namespace kx
