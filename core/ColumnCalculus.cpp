/*
 * Implements the column operations that work across neighbouring points (a running trapezoid
 * integral, natural-spline slopes and a boxcar moving average), plus SplineDerivatives for callers
 * that hold TDynamic2DArray vectors. Each kernel reads its columns from the data store into
 * WorkVec buffers and checks its own preconditions, returning False before writing when they fail.
 * It then stores the result column with SetDataColumn. Floating-point trouble is raised through
 * RaiseInvalidOp or RaiseOverflow rather than left as NaN or infinity in the data, except where a
 * source already held a NaN.
 */
#include "core/ColumnCalculus.h"

#include <cmath>

#include "core/AnalysisState.h"
#include "core/ColumnWork.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/FloatError.h"

namespace kx {

using colwork::Checked;
using colwork::WorkVec;

namespace {

inline Extended Compared(Extended x)
{
    // Raises for a NaN so that an ordering test on a NaN cannot quietly come out False.
    if (std::isnan(x)) RaiseInvalidOp();
    return x;
}

// The results r[0..n) of the sources a and b, looked at once: a non-finite result from sources without NaN
// is an overflow when the sources were finite, else an invalid operation when it is NaN.
void ClassifyResult(const Extended* r, int32_t n, const Extended* a, const Extended* b)
{
    bool bad = false;
    for (int32_t i = 0; i < n && !bad; ++i) bad = !std::isfinite(r[i]);
    if (!bad) return;
    bool inf = false;
    for (int32_t i = 0; i < n; ++i) {
        // A NaN anywhere in the sources ends the check with nothing raised, so NaN results that
        // come from NaN data are kept.
        if (std::isnan(a[i]) || std::isnan(b[i])) return;
        inf = inf || std::isinf(a[i]) || std::isinf(b[i]);
    }
    // From finite sources and non-zero divisors the first non-finite value was an overflow.
    if (!inf) RaiseOverflow();
    for (int32_t i = 0; i < n; ++i)
        if (std::isnan(r[i])) RaiseInvalidOp();
}

// The spline on plain arrays, element i at p[i - 1].
void Spline(int32_t N, const Extended* X, const Extended* Y, Extended* U, Extended* Y2)
{
    auto x = [X](int32_t i) { return X[i - 1]; };
    auto y = [Y](int32_t i) { return Y[i - 1]; };
    auto u = [U](int32_t i) -> Extended& { return U[i - 1]; };
    auto y2 = [Y2](int32_t i) -> Extended& { return Y2[i - 1]; };
    // Natural end conditions: the second derivative is zero at the first point, and qn = un = 0
    // makes it zero at the last.
    y2(1) = 0;
    u(1) = 0;
    for (int32_t i = 2; i <= N - 1; ++i) {
        const Extended sig = (x(i) - x(i - 1)) / (x(i + 1) - x(i - 1));
        const Extended p = sig * y2(i - 1) + 2;
        y2(i) = (sig - 1) / p;
        u(i) = (y(i + 1) - y(i)) / (x(i + 1) - x(i)) - (y(i) - y(i - 1)) / (x(i) - x(i - 1));
        u(i) = (6 * u(i) / (x(i + 1) - x(i - 1)) - sig * u(i - 1)) / p;
    }
    const Extended qn = 0;
    const Extended un = 0;
    y2(N) = (un - qn * u(N - 1)) / (qn * y2(N - 1) + 1);
    for (int32_t k = N - 1; k >= 1; --k) y2(k) = y2(k) * y2(k + 1) + u(k);
    // U is no longer needed after the back substitution, so the slopes are written over it; that
    // is why the caller's D buffer also serves as the recurrence scratch.
    Extended* D = U;
    for (int32_t j = 1; j <= N - 1; ++j) {
        const Extended h = x(j + 1) - x(j);
        // This is the slope at x(j) of the cubic on interval j, taken from the values and the
        // second derivatives at both ends of that interval.
        D[j - 1] = (y(j + 1) - y(j)) / h - h * y2(j) / 3 - h * y2(j + 1) / 6;
    }
    D[N - 1] = (y(N) - y(N - 1)) / (x(N) - x(N - 1));
}

}  // namespace

void SplineDerivatives(int32_t N, const TDynamic2DArray* X, const TDynamic2DArray* Y, TDynamic2DArray* D,
                       TDynamic2DArray* Y2)
{
    // With fewer than two points, or when a buffer cannot be made, D and Y2 are left untouched and
    // nothing signals it.
    if (N < 2) return;
    WorkVec x, y, d, y2;
    if (!x.Create(N) || !y.Create(N) || !d.Create(N) || !y2.Create(N)) return;
    for (int32_t i = 1; i <= N; ++i) {
        x[i] = VecGet(X, i);
        y[i] = VecGet(Y, i);
    }
    Spline(N, x.data(), y.data(), d.data(), y2.data());
    for (int32_t i = 1; i <= N; ++i) {
        VecSet(D, i, d[i]);
        VecSet(Y2, i, y2[i]);
    }
}

bool ColOpIntegrate(int32_t Dest, int32_t ColA, int32_t ColB, Extended)
{
    const int32_t n = GlobalVars.NPts;
    WorkVec r, a, b;
    if (!r.Create(n) || !a.Create(n) || !b.Create(n)) return false;
    GetDataColumn(ColA, a.get());
    GetDataColumn(ColB, b.get());
    for (int32_t i = 1; i < n; ++i)
        if (Compared(b[i]) > Compared(b[i + 1])) return false;
    r[1] = 0;
    // Example: A = 2, 4, 6 over B = 0, 1, 3 gives interval areas 0, 3, 10, and the second pass
    // turns them into the running sums 0, 3, 13.
    for (int32_t i = 2; i <= n; ++i) {
        const Extended m = (a[i - 1] + a[i]) * 0.5L;
        const Extended h = b[i] - b[i - 1];
        r[i] = Checked(m * h, a[i - 1], a[i], b[i], b[i - 1]);
    }
    for (int32_t i = 2; i <= n; ++i) r[i] = Checked(r[i - 1] + r[i], r[i - 1], r[i]);
    SetDataColumn(Dest, r.get());
    return true;
}

bool ColOpDerivative(int32_t Dest, int32_t ColA, int32_t ColB, Extended)
{
    const int32_t n = GlobalVars.NPts;
    if (n < 2) return false;  // the spline reads the point before the last
    WorkVec y, x, d, y2;
    if (!y.Create(n) || !x.Create(n) || !d.Create(n) || !y2.Create(n)) return false;
    GetDataColumn(ColA, y.get());
    GetDataColumn(ColB, x.get());
    for (int32_t i = 1; i < n; ++i)
        if (Compared(x[i]) >= Compared(x[i + 1])) return false;
    Spline(n, x.data(), y.data(), d.data(), y2.data());
    ClassifyResult(d.data(), n, x.data(), y.data());
    SetDataColumn(Dest, d.get());
    return true;
}

bool ColOpSmoothBoxcar(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    const int32_t n = GlobalVars.NPts;
    if (C <= 1 || C > n) return false;
    const auto w = static_cast<int32_t>(ExtRound(C));
    WorkVec s, r;
    if (!s.Create(n) || !r.Create(n)) return false;
    GetDataColumn(ColA, s.get());
    const Extended* sp = s.data();
    const int32_t half = w / 2;
    for (int32_t i = 1; i <= n; ++i) {
        // Example: with n = 10 and w = 3 (half = 1), point 1 averages points 1..3 and point 5
        // averages 4..6; point 10 first gets hi = 11, which is shifted back to the window 8..10.
        int32_t lo = half >= i ? 1 : i - half;
        int32_t hi = lo + w - 1;
        if (hi > n) {
            hi = n;
            lo = n - w + 1;
            if (lo < 1) lo = 1;
        }
        // Each window is summed afresh, left to right.
        Extended sum = 0;
        for (int32_t k = lo - 1; k < hi; ++k) sum += sp[k];
        Extended v = sum / w;
        // Only a non-finite average is examined: a NaN coming from NaN data is kept, any other NaN
        // is an invalid operation, and an infinity from finite data is an overflow.
        if (!std::isfinite(v)) {
            bool nan = false;
            bool inf = false;
            for (int32_t k = lo - 1; k < hi; ++k) {
                nan = nan || std::isnan(sp[k]);
                inf = inf || std::isinf(sp[k]);
            }
            if (!nan) {
                if (std::isnan(v)) RaiseInvalidOp();
                if (!inf) RaiseOverflow();
            }
        }
        r[i] = v;
    }
    SetDataColumn(Dest, r.get());
    return true;
}

}  // namespace kx
