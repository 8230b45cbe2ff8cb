// FtnGroup2Model.cpp - the model values and the analytical partial derivatives of the functions 21 to 40.
//
// Called once per observation, many times per fit iteration: nothing is allocated unless a fault is raised,
// and every numeric routine is the host's. The arithmetic is long double in the order and grouping of the
// formulas; the last bits of Y depend on it.
//
// Counts come from the set-up (FVS(1), FVS(2)) and, for 24 to 26, from NTerms of the record; the column
// numbers of 24 from K. Every index they lead to is checked before it is used, and one outside the 126
// elements of the arrays is refused as a library error.
//
// Faults are not caught here: the module's own arithmetic is checked through the IEEE flags before each
// host call, before each entry of D is written and before Y is returned; a host routine's fault comes back
// through the host-error flag.
#include <cmath>

#include "FtnGroup2.h"
#include "FtnGroups.h"

namespace kxbasic {

using namespace hostnum;

namespace {

// The background coefficients P(f1+3)..P(f1+2+f2) of 22 and 23 (D follows P).
void check_background(int32_t FtnNum, int32_t f1, int32_t f2) {
    need(FtnNum, 'P', static_cast<int64_t>(f1) + 3, static_cast<int64_t>(f1) + 2 + f2);
}

// A phase beyond this is no angle a fit can mean, and the wrap below would take too long to bring it back
// (for ever, once 2 pi is below the spacing of the value).
constexpr Ext kLargestPhase = 1e6L;

// 22 and 23 normalise their amplitude and phase in the caller's vector: P1 := |P1|, and with the phase in
// use a P3 outside [-pi, pi] is brought back by whole turns, one at a time.
void normalise(int32_t f1, const ExtArray& P) {
    write_entry(P, 1, settle(ExtAbs(P(1))));
    if (f1 > 0 && greater(ExtAbs(P(3)), kPi)) {
        Ext p3 = P(3);
        if (!std::isfinite(p3) || p3 > kLargestPhase || p3 < -kLargestPhase) raise_invalid_compare();
        const Ext twoPi = kPi * 2.0L;
        while (p3 < -kPi) p3 = settle(p3 + twoPi);
        while (p3 > kPi) p3 = settle(p3 - twoPi);
        write_entry(P, 3, p3);
    }
}

// The background of 22 and 23: f2 terms from P(f1+3), the first one the constant itself (no power routine,
// so it stays at X = 0), then P(f1+2+j) * X^(j-1).
Ext wave_background(const ExtArray& P, int32_t f1, int32_t f2, Ext x) {
    Ext y = 0;
    for (int32_t j = 1; j <= f2; ++j) {
        if (j == 1)
            y = y + P(f1 + 3);
        else
            y = y + ExtIntPower(x, j - 1) * P(f1 + 2 + j);
    }
    return y;
}

// The shifted abscissa of 25 and 26: X1 - s * P(NTerms), s the rounded offset switch FVS(2).
Ext shifted_x(int32_t FtnNum, const IntValues& FVS, const ExtArray& P, Ext x1, int32_t nterms) {
    need(FtnNum, 'P', nterms, nterms);
    const Ext s = static_cast<Ext>(ExtRound(static_cast<Ext>(FVS(2))));
    return x1 - s * P(nterms);
}

// The number of exponentials of 25 and 26, rounded from FVS(1).
int64_t exponentials(const IntValues& FVS) { return ExtRound(static_cast<Ext>(FVS(1))); }

// The hyperbola-like branches of 27 to 30: the first when X2 is exactly 0.
Ext branch(bool first, Ext p1, Ext s, Ext p2, Ext offset, bool withOffset) {
    if (withOffset) return first ? p1 * s / p2 + offset : offset - p1 * s / p2;
    return first ? p1 * s / p2 : (-p1) * s / p2;
}

bool in_group(int32_t FtnNum) { return FtnNum >= 21 && FtnNum <= 40; }

}  // namespace

Ext Grp2FTN(int32_t FtnNum, const IntValues& FVS, const ExtValues& X, const ExtValues& K, ExtArray P) {
    if (!in_group(FtnNum)) return 0;
    const int32_t f1 = FVS(1);
    const int32_t f2 = FVS(2);
    const Ext x1 = X(1);
    Ext y = 0;
    switch (FtnNum) {
    case 21: {  // boiling curve with fitted exponents
        const Ext z = P(1) * ExtPower(x1, P(3)) + P(2) * ExtPower(x1, P(4));
        y = ExtExp(z) - 1;
        break;
    }
    case 22:
    case 23: {  // sine or cosine, phase P3 when f1 > 0, f2 background terms
        check_background(FtnNum, f1, f2);
        normalise(f1, P);
        const Ext a = static_cast<Ext>(f1) * P(3) + x1 * P(2);
        y = (FtnNum == 22 ? ExtSin(a) : ExtCos(a)) * P(1);
        y = y + wave_background(P, f1, f2, x1);
        break;
    }
    case 24: {  // P(j) times the X column K(j), for j = 1 to NTerms
        const int32_t n = vars().NTerms;
        need(FtnNum, 'P', 1, n);
        for (int32_t j = 1; j <= n; ++j) {
            const int64_t c = ExtRound(K(j));
            need(FtnNum, 'X', c, c);
            y = y + X(static_cast<int>(c)) * P(j);
        }
        break;
    }
    case 25: {  // P1 X' + sum of P(2j) (1 - exp(-P(2j+1) X'))
        const int32_t n = vars().NTerms;
        const Ext xs = shifted_x(FtnNum, FVS, P, x1, n);
        const int64_t m = exponentials(FVS);
        need(FtnNum, 'P', 2, 2 * m + 1);
        y = P(1) * xs;
        for (int64_t j = 1; j <= m; ++j) {
            const int i = static_cast<int>(2 * j);
            y = y + P(i) * (1 - ExtExp(-P(i + 1) * xs));
        }
        break;
    }
    case 26: {  // sum of P(2j-1) (1 - exp(-P(2j) X'))
        const int32_t n = vars().NTerms;
        const Ext xs = shifted_x(FtnNum, FVS, P, x1, n);
        const int64_t m = exponentials(FVS);
        need(FtnNum, 'P', 1, 2 * m);
        for (int64_t j = 1; j <= m; ++j) {
            const int i = static_cast<int>(2 * j);
            y = y + P(i - 1) * (1 - ExtExp(-P(i) * xs));
        }
        break;
    }
    case 27: {
        const Ext s = ExtSqrt(ExtSqr(P(2)) + ExtSqr(x1 - P(4)));
        y = branch(X(2) == 0, P(1), s, P(2), P(3), true);
        break;
    }
    case 28: {
        const Ext s = ExtSqrt(ExtSqr(P(2)) + ExtSqr(x1 - P(3)));
        y = branch(X(2) == 0, P(1), s, P(2), 0, false);
        break;
    }
    case 29: {
        const Ext s = ExtSqrt(ExtSqr(P(2)) + ExtSqr(x1));
        y = branch(X(2) == 0, P(1), s, P(2), P(3), true);
        break;
    }
    case 30: {
        const Ext s = ExtSqrt(ExtSqr(P(2)) + ExtSqr(x1));
        y = branch(X(2) == 0, P(1), s, P(2), 0, false);
        break;
    }
    default:
        break;
    }
    // A faulted evaluation returns nothing: the caller's Y keeps its 0.
    const Ext value = settle(y);
    check_fp_flags();
    return value;
}

// Writes dY/dP(k) for 21 to 23 and leaves every other entry as the caller filled it. P is used as given:
// the normalisation of the evaluation is not repeated.
void Grp2AnalyticalDerivatives(int32_t FtnNum, const IntValues& FVS, const ExtValues& X, const ExtValues&,
                               ExtArray P, ExtArray D) {
    const int32_t f1 = FVS(1);
    const int32_t f2 = FVS(2);
    const Ext x1 = X(1);
    switch (FtnNum) {
    case 21: {  // the exponents' entries D3 and D4 stay the numeric estimates
        const Ext e = ExtExp(P(1) * ExtPower(x1, P(3)) + P(2) * ExtPower(x1, P(4)));
        put(D, 1, ExtPower(x1, P(3)) * e);
        put(D, 2, ExtPower(x1, P(4)) * e);
        break;
    }
    case 22:
    case 23: {
        check_background(FtnNum, f1, f2);
        const bool sine = FtnNum == 22;
        if (f1 == 0) {
            const Ext a = x1 * P(2);
            if (sine) {
                put(D, 1, ExtSin(a));
                put(D, 2, ExtCos(a) * P(1) * x1);
            } else {
                put(D, 1, ExtCos(a));
                put(D, 2, -P(1) * ExtSin(a) * x1);
            }
        } else {
            const Ext a = x1 * P(2) + P(3);
            if (sine) {
                put(D, 1, ExtSin(a));
                put(D, 2, ExtCos(a) * P(1) * x1);
                put(D, 3, ExtCos(a) * P(1));
            } else {
                put(D, 1, ExtCos(a));
                put(D, 2, -P(1) * ExtSin(a) * x1);
                put(D, 3, -P(1) * ExtSin(a));
            }
        }
        // The constant term's entry is 1 whatever the number of terms.
        for (int32_t j = 1; j <= f2; ++j) put(D, f1 + 2 + j, j == 1 ? Ext(1) : ExtIntPower(x1, j - 1));
        break;
    }
    default:
        break;
    }
}

}  // namespace kxbasic
