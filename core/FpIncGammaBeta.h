#pragma once

// The regularised incomplete gamma ratios P(a, x) and Q(a, x) = 1 - P(a, x) and the regularised incomplete
// beta function I_x(a, b) in extended precision. Faults follow core/FloatError.h.

#include "core/Extended.h"

namespace kx {

// The method IncompleteGammaPQ chose, in the order it tries them.
enum class IncGammaMethod {
    NotANumber,       // NaN, infinite or negative argument: P = Q = NaN
    ZeroArgument,     // a = 0 or x = 0
    HalfErf,          // a = 1/2: erf and erfc of sqrt(x)
    OneExp,           // a = 1: e^-x
    IntSum,           // integer a < 30, a < x + 1: finite sum for Q
    HalfIntSum,       // half-integer a < 30, a < x + 1: erfc plus a finite sum for Q
    Temme,            // a > 20 with x near a: uniform asymptotic expansion
    PrefixUnderflow,  // x^a e^-x / Gamma(a) below MinExtended: P and Q are 0 and 1
    PSeries,          // series for P
    QFraction,        // continued fraction for Q
    QSmallA,          // Taylor form of Q for small a
};

// P(A, X) and Q(A, X). NaN, infinite or negative arguments give NaN for both (values, not faults). When
// Method is given it receives the method used.
void IncompleteGammaPQ(Extended A, Extended X, Extended& P, Extended& Q, IncGammaMethod* Method = nullptr);
Extended IncGammaP(Extended A, Extended X);
Extended IncGammaQ(Extended A, Extended X);

// Host callbacks 24 and 25.
Extended GammaP(Extended A, Extended X);
Extended GammaQ(Extended A, Extended X);

// x^a e^-x / Gamma(a) without intermediate overflow.
Extended IGammaPrefix(Extended A, Extended X);
// The methods of IncompleteGammaPQ.
void IGammaTemme(Extended A, Extended X, Extended& P, Extended& Q);
void IGammaPSeries(Extended A, Extended X, Extended Prefix, Extended& P, Extended& Q);
void IGammaQFraction(Extended A, Extended X, Extended Prefix, Extended& P, Extended& Q);
void IGammaQSmallA(Extended A, Extended X, Extended& P, Extended& Q);
// Q by finite sums, for integer and half-integer A.
Extended IGammaQIntSum(Extended A, Extended X);
Extended IGammaQHalfIntSum(Extended A, Extended X);
// g(x) with 1/Gamma(1 + x) = 1 + x (x - 1) g(x).
Extended AuxGamma(Extended x);

// I_X(A, B): 0 for X <= 0, 1 for X >= 1. A or B <= 0 fault (InvalidOp or ZeroDivide); a NaN X faults.
Extended IncompleteBeta(Extended A, Extended B, Extended X);
// The continued fraction of I_X(A, B) by its four-term recurrence; stops silently after 100 steps.
Extended BetaContFrac(Extended A, Extended B, Extended X);

// Coefficient tables, constant term first (generated, core/FpErfGammaTables.inc): c_0 .. c_12 of Temme's
// expansion in eta, and the Chebyshev series of AuxGamma on [0, 1] in 2x - 1.
extern const Extended TemmeC0[19];
extern const Extended TemmeC1[17];
extern const Extended TemmeC2[15];
extern const Extended TemmeC3[13];
extern const Extended TemmeC4[11];
extern const Extended TemmeC5[9];
extern const Extended TemmeC6[11];
extern const Extended TemmeC7[9];
extern const Extended TemmeC8[7];
extern const Extended TemmeC9[5];
extern const Extended TemmeC10[3];
extern const Extended TemmeC11[5];
extern const Extended TemmeC12[3];
extern const Extended AuxGammaCheb[17];

}  // namespace kx
