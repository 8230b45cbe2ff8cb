// FtnGroup1Estimates.cpp - automatic initial estimates of the functions 1 to 20, and the group's two work
// vectors.
//
// Each rule reads the analysis range F..L through the host (GetY, GetX of column 1), computes in long
// double in the order written and stores parameters one at a time. No hardware trap stops a faulting
// operation here, so every parameter goes through put(), which tests the IEEE fault flags before it
// stores: a fault leaves the parameters written before it and writes none after it. A fault inside a host
// routine (a point outside 1..NPts, ln 0) comes back through the host-error flag as soon as the routine
// returns. The comparisons of the rules treat a NaN as the invalid operation a trapping compare raised, so
// no walk loops on one or runs past L.
#include <cfenv>
#include <cmath>
#include <cstdint>

#include "FtnGroups.h"
#include "HostNumerics.h"

namespace kxbasic {

using namespace hostnum;

namespace {

kxl_vec Grp1XVec = nullptr;
kxl_vec Grp1YVec = nullptr;

Ext Y(int32_t i) { return call_host(host().GetY, i); }
Ext X(int32_t i) { return call_host(host().GetX, i, 1); }

void NoAutoEstimatesMsg() { call_host(host().NoAutoEstimatesMsg); }

// Ordered comparisons that fault on a NaN, as the trapping compares did.
bool less(Ext a, Ext b) {
    if (std::isnan(a) || std::isnan(b)) raise_invalid_compare();
    return a < b;
}
bool equal(Ext a, Ext b) {
    if (std::isnan(a) || std::isnan(b)) raise_invalid_compare();
    return a == b;
}

// Y(a) - Y(b), the points read in that order.
Ext y_diff(int32_t a, int32_t b) {
    const Ext ya = Y(a);
    return ya - Y(b);
}

// (later - earlier) / (later - earlier) of two points, read left to right.
Ext slope(int32_t earlier, int32_t later) {
    const Ext dy = y_diff(later, earlier);
    const Ext xl = X(later);
    return dy / (xl - X(earlier));
}

// The first point of F..L whose Y equals v; a value not found there is a range error, never a read past L.
int32_t idx(int32_t F, int32_t L, Ext v) {
    for (int32_t i = F; i <= L; ++i)
        if (equal(Y(i), v)) return i;
    raise_range_error();
}

void y_min_max(int32_t F, int32_t L, Ext& YMin, Ext& YMax) {
    call_host(host().VecMinMax, &vars().YData, F, L, &YMin, &YMax);
}

int32_t half_range(int32_t F, int32_t L) { return call_host(host().YIndexOfHalfRange, F, L); }

// Stores P(k) after the fault test; returns the value stored.
Ext store(const ExtArray& P, int k, Ext v) {
    put(P, k, v);
    return P(k);
}

// Rules 1 and 2: the exponential decay through the end points or the middle point.
void exponential(const ExtArray& P, int32_t F, int32_t L, Ext K1, int amplitude, int offset, int rate) {
    const int32_t M = F + (L - F) / 2;
    const Ext sL = ExtAbs(slope(M, L));
    const Ext sF = ExtAbs(slope(F, M));
    int32_t R = 0;
    Ext a = 0;
    Ext c = 0;
    if (less(sL, sF)) {
        if (amplitude == 1) {
            a = store(P, amplitude, y_diff(F, L));
            c = store(P, offset, Y(L));
        } else {
            c = store(P, offset, Y(L));
            a = store(P, amplitude, y_diff(F, L));
        }
        R = M;
    } else {
        const Ext yF = Y(F);
        const Ext yL = Y(L);
        const Ext sign = static_cast<Ext>(ExtSign(yL - yF));
        const Ext absF = ExtAbs(yF);
        if (amplitude == 1) {
            a = store(P, amplitude, sign * absF);
            c = store(P, offset, 0);
        } else {
            c = store(P, offset, 0);
            a = store(P, amplitude, sign * absF);
        }
        R = L;
    }
    const Ext yR = Y(R);
    const Ext l = ExtLn(ExtAbs((yR - c) / a));
    store(P, rate, -l / (X(R) * K1));
}

// Rules 5 and 6: the peak, its position and its width at half height, then the background.
void peak(const ExtArray& P, int32_t F, int32_t L, int32_t degree) {
    Ext YMin = 0;
    Ext YMax = 0;
    y_min_max(F, L, YMin, YMax);
    const bool up = less(Y(F), YMax) && less(Y(L), YMax);
    const Ext extreme = up ? YMax : YMin;
    store(P, 1, extreme);
    store(P, 2, X(idx(F, L, extreme)));
    const Ext h = settle(0.5L * extreme);
    // Outside: below the level for a peak, above it for a dip.
    const auto outside = [&](int32_t i) { return up ? less(Y(i), h) : less(h, Y(i)); };
    int32_t i1 = F;
    while (outside(i1) && i1 < L) ++i1;
    int32_t i2 = i1;
    while (!outside(i2) && i2 < L) ++i2;
    store(P, 3, ExtAbs(X(i2) - X(i1)));
    if (degree >= 0) store(P, 4, Y(F));
    if (degree >= 1) store(P, 5, slope(F, L));
    if (degree >= 2) store(P, 6, 0);
}

// Rule 9: a line through ln|Y - offset| against ln|X|.
void power_curve(const ExtArray& P, int32_t F, int32_t L, bool withOffset) {
    call_host(host().VecCreate, &Grp1XVec, vars().NPts);
    call_host(host().VecCreate, &Grp1YVec, vars().NPts);
    const Ext offset = store(P, 3, withOffset ? Y(F) : 0);
    for (int32_t i = F; i <= L; ++i) {
        const Ext y = Y(i);
        const Ext d = ExtAbs(y - offset);
        const Ext ly = less(ExtMinExtended, d) ? ExtLn(d) : ExtLn(ExtAbs(y));
        call_host(host().VecSet, &Grp1YVec, i, ly);
        const Ext ax = ExtAbs(X(i));
        const Ext lx = less(ExtMinExtended, ax) ? ExtLn(ax) : ExtLn(ExtMinExtended);
        call_host(host().VecSet, &Grp1XVec, i, lx);
    }
    Ext intercept = 0;
    Ext slope_ = 0;
    call_host(host().VecLineFit, &Grp1XVec, &Grp1YVec, F, L, &intercept, &slope_);
    store(P, 2, slope_);
    store(P, 1, ExtExp(intercept));
}

// Rule 13: a line through Y against sqrt|X|.
void square_root(const ExtArray& P, int32_t F, int32_t L) {
    call_host(host().VecCreate, &Grp1XVec, vars().NPts);
    call_host(host().VecCreate, &Grp1YVec, vars().NPts);
    for (int32_t i = F; i <= L; ++i) {
        call_host(host().VecSet, &Grp1YVec, i, Y(i));
        call_host(host().VecSet, &Grp1XVec, i, ExtSqrt(ExtAbs(X(i))));
    }
    Ext intercept = 0;
    Ext slope_ = 0;
    call_host(host().VecLineFit, &Grp1XVec, &Grp1YVec, F, L, &intercept, &slope_);
    release_work_vector(Grp1XVec);
    release_work_vector(Grp1YVec);
    store(P, 2, slope_);
    store(P, 1, intercept);
}

}  // namespace

void Grp1AutoEstimates(int32_t FtnNum, int32_t, const ColNameValues&, const IntValues& FVS, int32_t NTerms,
                       int32_t, int32_t, const ExtValues& K, int32_t FirstPt, int32_t LastPt, ExtArray P) {
    const int32_t F = FirstPt;
    const int32_t L = LastPt;
    switch (FtnNum) {
    case 1:
        exponential(P, F, L, K(1), 1, 3, 2);
        store(P, 4, 0);
        store(P, 5, 0);
        break;
    case 2:
        if (FVS(1) != 1) {
            NoAutoEstimatesMsg();
            break;
        }
        exponential(P, F, L, K(1), 2, 1, 3);
        break;
    case 3: {
        const int32_t H = half_range(F, L);
        const Ext yH = Y(H);
        const Ext d = (1 - yH) * X(H);
        store(P, 1, yH / d);
        break;
    }
    case 4:
        store(P, 1, Y(F));
        store(P, NTerms, Y(L));
        if (NTerms == 3)
            store(P, 2, 1 / X(half_range(F, L)));
        else
            NoAutoEstimatesMsg();
        break;
    case 5:
    case 6:
        peak(P, F, L, FVS(1));
        break;
    case 7: {
        Ext sum = 0;
        for (int32_t i = F; i <= L; ++i) sum = settle(sum + Y(i));
        Ext nf = store(P, 2, sum);
        Ext YMin = 0;
        Ext YMax = 0;
        y_min_max(F, L, YMin, YMax);
        store(P, 1, X(idx(F, L, YMax)));
        if (FVS(1) >= 0) {
            const Ext bg = store(P, 3, Y(F));
            nf = store(P, 2, nf - static_cast<Ext>(L - F + 1) * bg);
        }
        if (FVS(1) >= 1) {
            store(P, 4, slope(F, L));
            store(P, 5, 0);
        }
        break;
    }
    case 8: {
        const int64_t n = static_cast<int64_t>(FVS(1)) + FVS(2);
        for (int64_t i = 1; i <= n; ++i) store(P, static_cast<int>(i), 1.0L);
        break;
    }
    case 9:
        try {
            power_curve(P, F, L, FVS(1) == 1);
        } catch (...) {
            std::feclearexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);  // already raised
            Grp1Abort();
            throw;
        }
        Grp1Abort();
        break;
    case 10:
        for (int32_t i = 1; i <= NTerms; ++i) store(P, i, 1.0L);
        store(P, 1, Y(F));
        break;
    case 11:
        for (int32_t i = 1; i <= NTerms; ++i) store(P, i, 1.0L);
        break;
    case 12:
        NoAutoEstimatesMsg();
        break;
    case 13:
        square_root(P, F, L);
        break;
    case 14: {
        const Ext p2 = store(P, 2, slope(L - 1, L));
        const Ext yL = Y(L);
        const Ext p1 = store(P, 1, yL - p2 * X(L));
        const Ext yF = Y(F);
        const Ext xF = X(F);
        const Ext r = (yF - p1) - p2 * xF;
        store(P, 3, r * ExtSqr(xF));
        break;
    }
    case 15:
        store(P, 1, Y(F));
        store(P, 2, 0);
        store(P, 3, 0);
        break;
    case 16:
    case 17: {
        const Ext xF = X(F);
        Ext p1 = 0;
        Ext p3 = 0;
        if (less(xF, 0) && less(0, X(L))) {
            int32_t Z = F;
            while (less(X(Z), 0) && Z < L) ++Z;
            p3 = store(P, 3, Y(Z));
            p1 = store(P, 1, Y(L) - p3);
        } else if (!less(xF, 0)) {
            p1 = store(P, 1, y_diff(L, F));
            p3 = store(P, 3, Y(F));
        } else {
            p1 = store(P, 1, y_diff(F, L));
            p3 = store(P, 3, Y(L));
        }
        store(P, 2, 1);
        store(P, 4, 1);
        store(P, 5, 1);
        if (FtnNum == 17) {
            p1 = store(P, 1, -p1);
            store(P, 3, p3 - p1);
        }
        break;
    }
    case 18:
    case 19:
        if (FtnNum == 18) {
            store(P, 1, y_diff(L, F));
            store(P, 3, Y(F));
        } else {
            store(P, 1, y_diff(F, L));
            store(P, 3, Y(L));
        }
        store(P, 2, X(half_range(F, L)));
        store(P, 4, 1);
        store(P, 5, 1);
        break;
    case 20: {
        const Ext yL = Y(L);
        const Ext q = (yL - 1) / (Y(F) - 1);
        const Ext l = ExtLn(ExtAbs(q));
        const Ext xL = X(L);
        const Ext s = settle(l / (xL - X(F)));
        store(P, 2, 0.5L * s);
        store(P, 1, 2.0L * s);
        break;
    }
    default:
        break;
    }
}

void Grp1Abort() {
    release_work_vector(Grp1XVec);
    release_work_vector(Grp1YVec);
}

}  // namespace kxbasic
