// FtnGroup2Estimates.cpp - automatic initial estimates of the functions 21 to 30, and the group's four work
// vectors.
//
// The rules read the data through the host (GetY, GetX, whole columns through GetDataColumn) and compute in
// long double in the order written. Every parameter goes through put(), which tests the IEEE fault flags
// before it stores: a fault leaves the parameters written before it and writes none after. Comparisons
// treat a NaN as the invalid operation a trapping compare raised.
//
// The vectors exist only during one estimate of 22, 23 or 25. Each estimate releases them before it returns,
// on a fault as well; the library error that follows a fault releases them again through Grp2Abort.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>

#include "FtnGroup2.h"
#include "FtnGroups.h"

namespace kxbasic {

using namespace hostnum;

namespace {

kxl_vec Grp2XVec = nullptr;
kxl_vec Grp2YVec = nullptr;
kxl_vec Grp2TailXVec = nullptr;
kxl_vec Grp2TailYVec = nullptr;

Ext Y(int32_t i) { return call_host(host().GetY, i); }
Ext X(int32_t i) { return call_host(host().GetX, i, 1); }
Ext X2(int32_t i) { return call_host(host().GetX, i, 2); }

bool less(Ext a, Ext b) {
    if (std::isnan(a) || std::isnan(b)) raise_invalid_compare();
    return a < b;
}
bool equal(Ext a, Ext b) {
    if (std::isnan(a) || std::isnan(b)) raise_invalid_compare();
    return a == b;
}

Ext store(const ExtArray& P, int k, Ext v) {
    put(P, k, v);
    return P(k);
}

// A new work vector of NPts values; a failed creation is "Out of memory" (the variable may then hold an
// empty vector, which the caller's release takes back).
void create(kxl_vec& v) {
    if (!call_host(host().VecCreate, &v, vars().NPts)) raise_fault(u"Out of memory");
}

Ext get(kxl_vec& v, int32_t i) { return call_host(host().VecGet, &v, i); }
void set(kxl_vec& v, int32_t i, Ext value) { call_host(host().VecSet, &v, i, value); }

struct Line {
    Ext intercept = 0;
    Ext slope = 0;
};

Line line_fit(kxl_vec& x, kxl_vec& y, int32_t First, int32_t Last) {
    Line l;
    call_host(host().VecLineFit, &x, &y, First, Last, &l.intercept, &l.slope);
    return l;
}

// Runs `work`, then releases the vectors whatever happened. A fault raised from the flags has cleared them
// already; any left over belong to the fault and must not fail the release.
template <class F>
void with_vectors(kxl_vec& a, kxl_vec& b, F work) {
    try {
        work();
    } catch (...) {
        std::feclearexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
        release_work_vector(a);
        release_work_vector(b);
        throw;
    }
    release_work_vector(a);
    release_work_vector(b);
}

// 22 and 23: the straight line under the wave, the amplitude from the residuals in the range, then the
// angle of every point and a line of the angles against X1 for frequency and phase.
void wave(bool sine, int32_t NC, int32_t f1, int32_t f2, int32_t F, int32_t L, const ExtArray& P) {
    create(Grp2XVec);
    create(Grp2YVec);
    call_host(host().GetDataColumn, 1, &Grp2XVec);
    call_host(host().GetDataColumn, NC - 1, &Grp2YVec);
    const Line bg = line_fit(Grp2XVec, Grp2YVec, F, L);
    const int32_t n = vars().NPts;
    for (int32_t i = 1; i <= n; ++i) {
        const Ext yi = Y(i);
        set(Grp2YVec, i, yi - (bg.intercept + bg.slope * X(i)));
    }
    const int32_t imax = call_host(host().VecIndexOfMax, &Grp2YVec, F, L);
    const int32_t imin = call_host(host().VecIndexOfMin, &Grp2YVec, F, L);
    const Ext top = get(Grp2YVec, imax);
    const Ext p1 = store(P, 1, 0.5L * (top - get(Grp2YVec, imin)));
    // Every point, also outside the range: a residual beyond the amplitude is held to +-1.
    for (int32_t i = 1; i <= n; ++i) {
        Ext r = get(Grp2YVec, i) / p1;
        if (less(1, ExtAbs(r))) r = static_cast<Ext>(ExtSign(r));
        set(Grp2YVec, i, sine ? ExtArcSin(r) : ExtArcCos(r));
    }
    // Grp2XVec still holds X1: the angles are fitted against it.
    const Line phase = line_fit(Grp2XVec, Grp2YVec, F, L);
    store(P, 2, phase.slope);
    store(P, 3, phase.intercept);
    if (f2 > 0) store(P, f1 + 3, bg.intercept);
    if (f2 > 1) store(P, f1 + 4, bg.slope);
    for (int32_t j = 3; j <= f2; ++j) store(P, f1 + 2 + j, 0);
}

// 25: the slope of the last six points (fewer when the range ends before point 6).
void tail_slope(int32_t NC, int32_t L, const ExtArray& P) {
    create(Grp2TailXVec);
    create(Grp2TailYVec);
    call_host(host().GetDataColumn, 1, &Grp2TailXVec);
    call_host(host().GetDataColumn, NC - 1, &Grp2TailYVec);
    const Line tail = line_fit(Grp2TailXVec, Grp2TailYVec, std::max(1, L - 5), L);
    store(P, 1, tail.slope);
}

// 27 to 30: the lowest point of the branch X2 = 0 and the highest of the other branch.
void branches(int32_t FtnNum, int32_t F, int32_t L, const ExtArray& P) {
    bool has0 = false;
    bool has1 = false;
    Ext m0 = 0;
    Ext m1 = 0;
    Ext x0 = 0;
    Ext x1 = 0;
    for (int32_t i = F; i <= L; ++i) {
        const Ext yi = Y(i);
        if (equal(X2(i), 0)) {
            if (!has0 || less(yi, m0)) {
                m0 = yi;
                x0 = X(i);
            }
            has0 = true;
        } else {
            if (!has1 || less(m1, yi)) {
                m1 = yi;
                x1 = X(i);
            }
            has1 = true;
        }
    }
    if (has1) x0 = x1;
    const Ext mid = settle(0.5L * (m1 + m0));
    if (FtnNum == 27) {
        store(P, 3, mid);
        store(P, 4, x0);
    } else if (FtnNum == 28) {
        store(P, 3, x0);
    } else if (FtnNum == 29) {
        store(P, 3, mid);
    }
    int32_t i = 0;
    if (has0) {
        store(P, 1, ExtAbs(m0 - P(3)));
        i = call_host(host().YIndexOfMax, F, L);
    } else {
        store(P, 1, ExtAbs(m1 - P(3)));
        i = call_host(host().YIndexOfMin, F, L);
    }
    const Ext xi = X(i);
    const Ext q = xi * P(1) / Y(i);
    store(P, 2, ExtAbs(q - P(4)));
}

}  // namespace

void Grp2AutoEstimates(int32_t FtnNum, int32_t NC, const ColNameValues&, const IntValues& FVS, int32_t NTerms,
                       int32_t, int32_t, const ExtValues&, int32_t FirstPt, int32_t LastPt, ExtArray P) {
    const int32_t F = FirstPt;
    const int32_t L = LastPt;
    switch (FtnNum) {
    case 21: {
        store(P, 3, 1);
        store(P, 4, 2);
        const Ext yL = Y(L);
        const Ext q = (yL - 1) / (Y(F) - 1);
        const Ext l = ExtLn(ExtAbs(q));
        const Ext xL = X(L);
        const Ext s = settle(l / (xL - X(F)));
        store(P, 2, 0.5L * s);
        store(P, 1, 2.0L * s);
        break;
    }
    case 22:
    case 23:
        with_vectors(Grp2XVec, Grp2YVec, [&] { wave(FtnNum == 22, NC, FVS(1), FVS(2), F, L, P); });
        break;
    case 25: {
        with_vectors(Grp2TailXVec, Grp2TailYVec, [&] { tail_slope(NC, L, P); });
        const int64_t m = ((static_cast<int64_t>(NTerms) - 1) - ExtRound(static_cast<Ext>(FVS(2)))) / 2;
        const Ext yL = Y(L);
        const Ext p2 = store(P, 2, yL);
        const Ext xL = X(L);
        const Ext d = (P(1) * xL + p2) - yL - p2;
        store(P, 3, -ExtLn(ExtAbs(d)) / xL);
        if (m > 1) {
            const Ext share = store(P, 2, p2 / static_cast<Ext>(m));
            for (int64_t j = 2; j <= m; ++j) {
                const int i = static_cast<int>(2 * j);
                store(P, i, share);
                store(P, i + 1, 0.5L * P(i - 1));
            }
        }
        if (ExtRound(static_cast<Ext>(FVS(2))) > 0) store(P, NTerms, 0);
        break;
    }
    case 26: {
        const int64_t m = (static_cast<int64_t>(NTerms) - ExtRound(static_cast<Ext>(FVS(2)))) / 2;
        const Ext yL = Y(L);
        const Ext p1 = store(P, 1, yL);
        const Ext xL = X(L);
        store(P, 2, -ExtLn(ExtAbs((p1 - yL) - p1)) / xL);
        if (m > 1) {
            const Ext share = store(P, 1, p1 / static_cast<Ext>(m));
            for (int64_t j = 2; j <= m; ++j) {
                const int i = static_cast<int>(2 * j);
                store(P, i - 1, share);
                store(P, i, 0.5L * P(i - 2));
            }
        }
        if (ExtRound(static_cast<Ext>(FVS(2))) > 0) store(P, NTerms, 0);
        break;
    }
    case 27:
    case 28:
    case 29:
    case 30:
        branches(FtnNum, F, L, P);
        break;
    default:  // 24 and 31 to 40: nothing to estimate, and nothing said
        break;
    }
}

void Grp2Abort() {
    release_work_vector(Grp2XVec);
    release_work_vector(Grp2YVec);
    release_work_vector(Grp2TailXVec);
    release_work_vector(Grp2TailYVec);
}

}  // namespace kxbasic
