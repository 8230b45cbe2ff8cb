// FtnGroup1Model.cpp - the model values and the analytical partial derivatives of the functions 1 to 20.
//
// Both routines are called once per observation, many times per fit iteration: they allocate nothing, build
// no text unless they raise, and reach the numeric routines only through the host table. The arithmetic is
// long double in the order and grouping of the formulas below; the last bits of Y and of the derivatives
// depend on it.
//
// Counts come from the function's set-up: FVS(1) and FVS(2), and NTerms of the record for function 12.
// Before anything is read or written, every index they lead to is checked against the 126 elements of the
// arrays, and a count past them is refused as a library error.
//
// Faults are never caught here: a fault of the module's own arithmetic (a zero denominator, an overflowing
// product) is found by the IEEE-flag test that runs before each host call, before each entry of D is
// written and before the value is returned; a fault inside a host routine comes back through the host-error
// flag. Either way it reaches the export with its own text.
#include <array>
#include <cinttypes>
#include <cstdio>

#include "FtnGroups.h"
#include "HostNumerics.h"

namespace kxbasic {

using namespace hostnum;

[[noreturn]] __attribute__((noinline, cold)) void raise_invalid_compare() {
    raise_fault(u"Invalid floating point operation");
}

[[noreturn]] __attribute__((noinline, cold)) void raise_index_fault(int32_t FtnNum, char array, int64_t index) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "Set-up counts out of range: function %" PRId32 " would use %c(%" PRId64
                  "), outside the elements 1 to %d",
                  FtnNum, array, index, KXL_NVALS);
    raise_fault(widen_utf8(text));
}

namespace {

// The indices of P (and of D, which follows P), K and X that the counts in FVS lead to. The fixed indices of
// a formula (P1 to P4, K1, K2, X1) always lie inside. Function 12 checks its own count.
void check_counts(int32_t FtnNum, const IntValues& FVS) {
    const int64_t f1 = FVS(1);
    const int64_t f2 = FVS(2);
    switch (FtnNum) {
    case 1:
        need(FtnNum, 'P', 3, f1 + 2);
        break;
    case 2:
        need(FtnNum, 'P', 2, 2 * f1 + 1);
        need(FtnNum, 'K', 1, f1);
        break;
    case 4:
        need(FtnNum, 'P', 2, 2 * f1 + 1);
        break;
    case 5:
    case 6:
        need(FtnNum, 'P', 4, 4 + f1);
        break;
    case 7:
    case 16:
    case 17:
    case 18:
    case 19:
        need(FtnNum, 'P', 3, 3 + f1);
        break;
    case 8:
        need(FtnNum, 'P', f1 + 1, f1 + f2);
        need(FtnNum, 'X', 1, f2);
        break;
    case 10:
        need(FtnNum, 'P', 2, 1 + f1);
        need(FtnNum, 'P', f1 + 2, f1 + 1 + f2);
        break;
    case 11:
        need(FtnNum, 'P', 1, f2 - f1 + 1);
        break;
    default:
        break;
    }
}

// The background polynomial of degree n with first coefficient P(b): P(b) itself for i = 0 (no power
// routine, so it survives at X = 0), then P(b+i) * X^i. n = -1 gives no background.
Ext background(const ExtArray& P, int b, int32_t n, Ext x) {
    Ext s = 0;
    for (int32_t i = 0; i <= n; ++i) {
        if (i == 0)
            s = s + P(b);
        else
            s = s + P(b + i) * ExtIntPower(x, i);
    }
    return s;
}

// dY/dP of the background: D(b) = 1 whatever the degree, D(b+i) = X^i.
void background_partials(const ExtArray& D, int b, int32_t n, Ext x) {
    put(D, b, 1);
    for (int32_t i = 1; i <= n; ++i) put(D, b + i, ExtIntPower(x, i));
}

// T(i) of the coupled saturation curves: X^i multiplied in turn by P2, P4, ..., P(2i).
Ext coupled_term(const ExtArray& P, Ext x, int32_t i) {
    Ext t = ExtIntPower(x, i);
    for (int32_t j = 1; j <= i; ++j) t = t * P(2 * j);
    return t;
}

// 4 ln 2 = 2.7725887...: the Gaussian's exponent factor for a width given at half height.
Ext gaussian_factor() { return ExtAbs(4.0L * ExtLn(0.5L)); }

// Numerator and denominator of the rational function (function 10).
struct Rational {
    Ext num;
    Ext den;
};

// The powers X^1, X^2, ... of one evaluation through the host's ExtIntPower, each asked of the host once:
// the routine is a pure function of its arguments, so asking again could only give the same value (or the
// same failure, which has already ended the evaluation). Function 10 uses every power two or three times,
// and each host call costs more than the multiplications it does. Asked in increasing order from 1, as the
// formulas do; any other power goes to the host as it is.
class PowerCache {
public:
    explicit PowerCache(Ext x) : x_(x) {}
    Ext operator()(int32_t i) {
        if (i >= 1 && i <= count_) return values_[static_cast<std::size_t>(i - 1)];
        const Ext v = ExtIntPower(x_, i);
        if (i == count_ + 1 && i <= KXL_NVALS) values_[static_cast<std::size_t>(count_++)] = v;
        return v;
    }

private:
    Ext x_;
    int32_t count_ = 0;
    std::array<Ext, KXL_NVALS> values_;
};

Rational rational(const ExtArray& P, int32_t f1, int32_t f2, PowerCache& powers) {
    Ext n = 0;
    for (int32_t i = 1; i <= f1; ++i) n = n + P(1 + i) * powers(i);
    Ext d = 0;
    for (int32_t j = 1; j <= f2; ++j) d = d + P(f1 + 1 + j) * powers(j);
    return {P(1) + n, 1 + d};
}

// The exponent Z of the boiling curve (function 20); X goes to ExtPower as it is, so its magnitude counts.
Ext boiling_exponent(const ExtArray& P, const ExtValues& K, Ext x) {
    return P(1) * ExtPower(x, K(1)) + P(2) * ExtPower(x, K(2));
}

bool in_group(int32_t FtnNum) { return FtnNum >= 1 && FtnNum <= 20; }

}  // namespace

Ext Grp1FTN(int32_t FtnNum, const IntValues& FVS, const ExtValues& X, const ExtValues& K, ExtArray P) {
    if (!in_group(FtnNum)) return 0;
    check_counts(FtnNum, FVS);
    const int32_t f1 = FVS(1);
    const int32_t f2 = FVS(2);
    const Ext x = X(1);
    Ext y = 0;
    switch (FtnNum) {
    case 1: {  // first-order exponential; f1 background terms P3 + P4 X + P5 X^2
        Ext b = 0;
        for (int32_t i = 1; i <= f1; ++i) {
            if (i == 1)
                b = b + P(3);
            else
                b = b + P(i + 2) * ExtIntPower(x, i - 1);
        }
        y = P(1) * ExtExp((-P(2) * K(1)) * x) + b;
        break;
    }
    case 2: {  // P1 + sum of f1 exponentials
        Ext s = 0;
        for (int32_t i = 1; i <= f1; ++i) s = s + P(2 * i) * ExtExp((-P(2 * i + 1) * K(i)) * x);
        y = P(1) + s;
        break;
    }
    case 3:  // Langmuir isotherm
        y = (P(1) * x) / (1 + P(1) * x);
        break;
    case 4: {  // f1 coupled saturation curves
        Ext a = 0;
        Ext b = 0;
        for (int32_t i = 1; i <= f1; ++i) {
            const Ext t = coupled_term(P, x, i);
            a = a + P(2 * i + 1) * t;
            b = b + t;
        }
        y = (P(1) + a) / (1 + b);
        break;
    }
    case 5: {  // Gaussian: height P1, position P2, full width at half height P3
        const Ext bg = background(P, 4, f1, x);
        const Ext g = -ExtSqr((x - P(2)) / P(3));
        const Ext c = gaussian_factor();
        y = P(1) * ExtExp(c * g) + bg;
        break;
    }
    case 6: {  // Lorentzian
        const Ext bg = background(P, 4, f1, x);
        const Ext e = 4.0L * ExtSqr(x - P(2)) + ExtSqr(P(3));
        y = (P(1) * ExtSqr(P(3))) / e + bg;
        break;
    }
    case 7: {  // Poisson; the logarithm takes P1 itself
        const Ext bg = background(P, 3, f1, x);
        const Ext h = (x * ExtLn(P(1)) - P(1)) - LnGamma(x + 1);
        y = P(2) * ExtExp(h) + bg;
        break;
    }
    case 8: {  // multiple linear: intercept P1 when f1 = 1, then f2 columns X(1)..X(f2)
        Ext s = f1 == 1 ? P(1) : Ext(0);
        for (int32_t j = 1; j <= f2; ++j) s = s + P(f1 + j) * X(j);
        y = s;
        break;
    }
    case 9:  // power curve, offset P3 when f1 is not 0
        if (f1 == 0)
            y = x == 0 ? Ext(0) : P(1) * ExtPower(ExtAbs(x), P(2));
        else
            y = x == 0 ? P(3) : P(1) * ExtPower(ExtAbs(x), P(2)) + P(3);
        break;
    case 10: {  // rational function, exponents up to f1 above and f2 below
        PowerCache powers(x);
        const Rational r = rational(P, f1, f2, powers);
        y = r.num / r.den;
        break;
    }
    case 11: {  // polynomial with exponents f1..f2; the parameter index advances for every exponent
        Ext s = 0;
        int k = 1;
        for (int64_t i = f1; i <= f2; ++i, ++k) {
            if (i == 0)
                s = s + P(k);
            else if (x != 0)
                s = s + P(k) * ExtIntPower(x, static_cast<int32_t>(i));
        }
        y = s;
        break;
    }
    case 12: {  // polynomial with the exponents K(1)..K(NTerms)
        const int32_t n = vars().NTerms;
        need(FtnNum, 'P', 1, n);
        need(FtnNum, 'K', 1, n);
        Ext s = 0;
        for (int32_t i = 1; i <= n; ++i) s = s + P(i) * (K(i) == 0 ? Ext(1) : ExtPower(x, K(i)));
        y = s;
        break;
    }
    case 13:
        y = P(1) + P(2) * ExtSqrt(ExtAbs(x));
        break;
    case 14:  // near X = 0 a large value with the sign of P3
        if (greater(ExtAbs(x), 10.0L * ExtMinExtended))
            y = P(3) / ExtSqr(x) + (P(2) * x + P(1));
        else
            y = ExtSign(P(3)) * (0.001L * ExtSqrt(ExtMaxExtended));
        break;
    case 15:  // near X = 0 a tiny negative value, whatever the parameters
        if (greater(ExtAbs(x), 10.0L * ExtMinExtended))
            y = P(3) * ExtLn(ExtAbs(x)) + (P(2) / x + P(1));
        else
            y = -(0.001L * ExtSqrt(ExtMinExtended));
        break;
    case 16: {
        const Ext bg = background(P, 3, f1, x);
        y = P(1) * Erf(x * P(2)) + bg;
        break;
    }
    case 17: {
        const Ext bg = background(P, 3, f1, x);
        y = P(1) * Erfc(x * P(2)) + bg;
        break;
    }
    case 18: {  // shape P2, limit X
        const Ext bg = background(P, 3, f1, x);
        y = P(1) * GammaP(P(2), x) + bg;
        break;
    }
    case 19: {
        const Ext bg = background(P, 3, f1, x);
        y = P(1) * GammaQ(P(2), x) + bg;
        break;
    }
    case 20:  // boiling curve
        y = ExtExp(boiling_exponent(P, K, x)) - 1;
        break;
    default:
        break;
    }
    // A faulted evaluation returns nothing: the caller's Y keeps its 0.
    const Ext value = settle(y);
    check_fp_flags();
    return value;
}

// Writes the entries dY/dP(k) known in closed form and leaves every other entry of D as the caller filled
// it (its numeric estimate). The guards, and the entries they leave out, are part of the contract.
void Grp1AnalyticalDerivatives(int32_t FtnNum, const IntValues& FVS, const ExtValues& X, const ExtValues& K,
                               ExtArray P, ExtArray D) {
    if (!in_group(FtnNum) || FtnNum == 12) return;  // 12 knows none of its entries
    check_counts(FtnNum, FVS);
    const int32_t f1 = FVS(1);
    const int32_t f2 = FVS(2);
    const Ext x = X(1);
    switch (FtnNum) {
    case 1: {  // D3 = 1 even without background terms
        const Ext e = ExtExp((-P(2) * K(1)) * x);
        put(D, 1, e);
        put(D, 2, ((-P(1) * K(1)) * x) * e);
        put(D, 3, 1);
        for (int32_t i = 2; i <= f1; ++i) put(D, i + 2, ExtIntPower(x, i - 1));
        break;
    }
    case 2:
        put(D, 1, 1);
        for (int32_t i = 1; i <= f1; ++i) {
            const Ext e = ExtExp((-P(2 * i + 1) * K(i)) * x);
            put(D, 2 * i, e);
            put(D, 2 * i + 1, ((-P(2 * i) * K(i)) * x) * e);
        }
        break;
    case 3: {
        const Ext a = ExtAbs(1 + P(1) * x);
        if (greater(a, ExtMinExtended)) put(D, 1, x / ExtSqr(a));
        break;
    }
    case 4: {  // D(2i+1) = T(i) first, divided by B when B is not about 0; D2 only with one curve
        Ext s = 0;
        for (int32_t i = 1; i <= f1; ++i) {
            const Ext t = coupled_term(P, x, i);
            put(D, 2 * i + 1, t);
            s = s + t;
        }
        const Ext b = 1 + s;
        if (greater(ExtAbs(b), ExtMinExtended)) {
            put(D, 1, 1 / b);
            for (int32_t i = 1; i <= f1; ++i) put(D, 2 * i + 1, D(2 * i + 1) / b);
            if (vars().NTerms == 3) put(D, 2, ((P(3) - P(1)) * x) / ExtSqr(b));
        }
        break;
    }
    case 5:  // position and width are left to the numeric estimate
        if (greater(ExtAbs(P(3)), ExtMinExtended)) {
            const Ext g = -ExtSqr((x - P(2)) / P(3));
            const Ext c = gaussian_factor();
            put(D, 1, ExtExp(c * g));
        }
        background_partials(D, 4, f1, x);
        break;
    case 6: {  // D1 on the right half of the peak only, and only for a positive width
        const Ext e = 4.0L * ExtSqr(x - P(2)) + ExtSqr(P(3));
        if (greater(x - P(2), 0) && greater(P(3), 0) && greater(ExtAbs(e), ExtMinExtended))
            put(D, 1, ExtSqr(P(3)) / e);
        background_partials(D, 4, f1, x);
        break;
    }
    case 7:  // the logarithm takes |P1| here; D1 is left to the numeric estimate
        put(D, 2, ExtExp((x * ExtLn(ExtAbs(P(1))) - P(1)) - LnGamma(x + 1)));
        background_partials(D, 3, f1, x);
        break;
    case 8:
        if (f1 == 1) put(D, 1, 1);
        for (int32_t j = 1; j <= f2; ++j) put(D, f1 + j, X(j));
        break;
    case 9:
        put(D, 1, ExtPower(ExtAbs(x), P(2)));
        if (f1 != 0) put(D, 3, 1);
        break;
    case 10: {  // the denominator entries only for a positive denominator
        PowerCache powers(x);
        const Rational r = rational(P, f1, f2, powers);
        if (greater(ExtAbs(r.den), ExtMinExtended)) {
            put(D, 1, 1 / r.den);
            for (int32_t i = 1; i <= f1; ++i) put(D, 1 + i, powers(i) / r.den);
        }
        // The guard and the square are the same for every j: tested and asked of the host once.
        if (f2 >= 1 && greater(r.den, ExtMinExtended)) {
            const Ext square = ExtSqr(r.den);
            for (int32_t j = 1; j <= f2; ++j) put(D, f1 + 1 + j, (-r.num / square) * powers(j));
        }
        break;
    }
    case 11: {
        int k = 1;
        for (int64_t i = f1; i <= f2; ++i, ++k) put(D, k, i == 0 ? Ext(1) : ExtIntPower(x, static_cast<int32_t>(i)));
        break;
    }
    case 13:
        put(D, 1, 1);
        put(D, 2, ExtSqrt(ExtAbs(x)));
        break;
    case 14: {
        put(D, 1, 1);
        put(D, 2, x);
        const Ext a = ExtAbs(x);
        if (greater(a, ExtMinExtended)) put(D, 3, 1 / ExtSqr(a));
        break;
    }
    case 15: {
        put(D, 1, 1);
        const Ext a = ExtAbs(x);
        if (greater(a, ExtMinExtended)) put(D, 2, 1 / x);
        if (greater(a, 0)) put(D, 3, ExtLn(a));
        break;
    }
    case 16:  // the argument's entry D2 is left to the numeric estimate (so for 17 to 19)
        put(D, 1, Erf(x * P(2)));
        background_partials(D, 3, f1, x);
        break;
    case 17:
        put(D, 1, Erfc(x * P(2)));
        background_partials(D, 3, f1, x);
        break;
    case 18:  // the shape is |P2| here
        put(D, 1, GammaP(ExtAbs(P(2)), x));
        background_partials(D, 3, f1, x);
        break;
    case 19:
        put(D, 1, GammaQ(ExtAbs(P(2)), x));
        background_partials(D, 3, f1, x);
        break;
    case 20: {
        const Ext e = ExtExp(boiling_exponent(P, K, x));
        put(D, 2, ExtPower(x, K(2)) * e);
        put(D, 1, ExtPower(x, K(1)) * e);
        break;
    }
    default:
        break;
    }
}

}  // namespace kxbasic
