/*
 * Radix-2 Fourier transforms on 1-based extended arrays, and the column operations that pad a data
 * column to a power of two, transform or smooth it in a work vector and write it to Dest. Each
 * checked transform runs in three steps: Scan notes whether the input holds NaN or infinities, an
 * unchecked core transforms the data, and CheckOutput raises at most one fault for the whole
 * result. OnPlain lets the vector entry points run on contiguous storage directly or on a copy.
 * FFTSmooth reports each frequency weight to the hook kept in FilterHook.
 */
#include "core/Fft.h"

#include <cmath>
#include <utility>

#include "core/AnalysisState.h"
#include "core/ColumnWork.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/HostUi.h"
#include "core/OutOfMemory.h"

namespace kx {

using colwork::WorkVec;

namespace {

constexpr Extended Pi = 3.141592653589793238462643383279502884L;
// Both column operations refuse columns of more than 2^21 points.
constexpr int32_t MaxTransformPoints = 2097152;

// Set by SetFFTSmoothFilterHook and read by FFTSmooth at every weight; nullptr means no reporting.
FFTSmoothFilterHook FilterHook = nullptr;

struct InputKind {
    bool nan = false;
    bool inf = false;
};

InputKind Scan(const Extended* v, int32_t n)
{
    InputKind k;
    for (int32_t i = 0; i < n; ++i) {
        k.nan = k.nan || std::isnan(v[i]);
        k.inf = k.inf || std::isinf(v[i]);
    }
    return k;
}

// After a transform of input of kind `in`: a non-finite output is a fault unless NaN came in.
void CheckOutput(const InputKind& in, const Extended* v, int32_t n)
{
    // NaN input is expected to give non-finite output, so nothing is checked.
    if (in.nan) return;
    for (int32_t i = 0; i < n; ++i) {
        if (!std::isfinite(v[i])) {
            // RaiseInvalidOp does not return, so input with an infinity never reports an overflow.
            if (in.inf) RaiseInvalidOp();
            RaiseOverflow();
        }
    }
}

// The transforms without fault checks; v[0] is element 1.
void ComplexCore(Extended* v, int32_t NN, int32_t Sign)
{
    auto e = [v](int64_t i) -> Extended& { return v[i - 1]; };
    const int64_t n = 2 * static_cast<int64_t>(NN);
    // j is the bit-reversed partner of i, and swapping only when i < j exchanges each pair once.
    // For NN = 4, points 2 and 3 (elements 3,4 and 5,6) are swapped and points 1 and 4 stay.
    int64_t j = 1;
    for (int64_t i = 1; i < n; i += 2) {
        if (i < j) {
            std::swap(e(j), e(i));
            std::swap(e(j + 1), e(i + 1));
        }
        int64_t m = NN;
        while (m >= 2 && j > m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
    // Butterflies over spans that double from 2 to n. The twiddle advances by recurrence, with wpr
    // = -2 sin²(θ/2) = cos θ - 1, which keeps more bits than using cos θ directly.
    int64_t mmax = 2;
    while (n > mmax) {
        const int64_t istep = 2 * mmax;
        const Extended theta = 2 * Pi / static_cast<Extended>(Sign * mmax);
        const Extended st = std::sin(theta / 2);
        const Extended wpr = -2 * st * st;
        const Extended wpi = std::sin(theta);
        Extended wr = 1;
        Extended wi = 0;
        for (int64_t m = 1; m < mmax; m += 2) {
            for (int64_t i = m; i <= n; i += istep) {
                const int64_t jj = i + mmax;
                const Extended tempr = wr * e(jj) - wi * e(jj + 1);
                const Extended tempi = wr * e(jj + 1) + wi * e(jj);
                e(jj) = e(i) - tempr;
                e(jj + 1) = e(i + 1) - tempi;
                e(i) = e(i) + tempr;
                e(i + 1) = e(i + 1) + tempi;
            }
            const Extended wtemp = wr;
            wr = wr * wpr - wi * wpi + wr;
            wi = wi * wpr + wtemp * wpi + wi;
        }
        mmax = istep;
    }
}

// The 2N real values are treated as N complex points. Forward runs the complex transform and then
// unpacks it into the packed spectrum; inverse repacks and then runs the complex inverse. Elements
// n2+1 and n2+2 are scratch.
void RealCore(Extended* v, int32_t N, int32_t Sign)
{
    auto e = [v](int64_t i) -> Extended& { return v[i - 1]; };
    const int64_t n2 = 2 * static_cast<int64_t>(N);
    Extended theta = Pi / N;
    const Extended c1 = 0.5L;
    Extended c2;
    if (Sign == 1) {
        c2 = -0.5L;
        ComplexCore(v, N, 1);
        // The loop pairs i = 1 with i3 = n2+1, so F[0] must also sit in the scratch pair.
        e(n2 + 1) = e(1);
        e(n2 + 2) = e(2);
    } else {
        c2 = 0.5L;
        theta = -theta;
        // The packed F[N] leaves element 2 for the scratch pair, and element 2 becomes F[0]'s zero
        // imaginary part.
        e(n2 + 1) = e(2);
        e(n2 + 2) = 0;
        e(2) = 0;
    }
    const Extended st = std::sin(theta / 2);
    const Extended wpr = -2 * st * st;
    const Extended wpi = std::sin(theta);
    Extended wr = 1;
    Extended wi = 0;
    // Point i pairs with point N+2-i (elements i3, i4). i = N/2+1 pairs with itself, so each pair
    // is combined once.
    for (int64_t i = 1; i <= N / 2 + 1; ++i) {
        const int64_t i1 = 2 * i - 1;
        const int64_t i2 = 2 * i;
        const int64_t i3 = n2 + 3 - i2;
        const int64_t i4 = i3 + 1;
        const Extended h1r = c1 * (e(i1) + e(i3));
        const Extended h1i = c1 * (e(i2) - e(i4));
        const Extended h2r = -c2 * (e(i2) + e(i4));
        const Extended h2i = c2 * (e(i1) - e(i3));
        e(i1) = h1r + wr * h2r - wi * h2i;
        e(i2) = h1i + wr * h2i + wi * h2r;
        e(i3) = h1r - wr * h2r + wi * h2i;
        e(i4) = -h1i + wr * h2i + wi * h2r;
        const Extended wtemp = wr;
        wr = wr * wpr - wi * wpi + wr;
        wi = wi * wpr + wtemp * wpi + wi;
    }
    // The real F[N] was written into scratch element n2+1 at i = 1 and is packed into element 2.
    if (Sign == 1)
        e(2) = e(n2 + 1);
    else
        ComplexCore(v, N, -1);
}

// A vector's elements 1..n as one plain array: a fresh vector already is one; a vector whose rows were
// exchanged is worked on through a copy.
template <class F>
void OnPlain(TDynamic2DArray* Vec, int32_t n, F f)
{
    bool contiguous = true;
    const Extended* first = Vec->ElementAddress(0, 0);
    for (int32_t i = 1; i < n && contiguous; ++i) contiguous = Vec->ElementAddress(i, 0) == first + i;
    if (contiguous) {
        f(Vec->ElementAddress(0, 0));
        return;
    }
    // If f throws, nothing is copied back and Vec keeps its old values.
    WorkVec w;
    if (!w.Create(n)) throw OutOfMemoryError();
    for (int32_t i = 1; i <= n; ++i) w[i] = VecGet(Vec, i);
    f(w.data());
    for (int32_t i = 1; i <= n; ++i) VecSet(Vec, i, w[i]);
}

}  // namespace

void ComplexFFT(Extended* V, int32_t NN, int32_t Sign)
{
    const int32_t n = 2 * NN;
    const InputKind in = Scan(V, n);
    ComplexCore(V, NN, Sign);
    CheckOutput(in, V, n);
}

void RealFFT(Extended* V, int32_t N, int32_t Sign)
{
    const int32_t n = 2 * N;
    const InputKind in = Scan(V, n);
    RealCore(V, N, Sign);
    CheckOutput(in, V, n);
}

void ComplexFFT(TDynamic2DArray* Vec, int32_t NN, int32_t Sign)
{
    OnPlain(Vec, 2 * NN, [&](Extended* v) { ComplexFFT(v, NN, Sign); });
}

void RealFFT(TDynamic2DArray* Vec, int32_t N, int32_t Sign)
{
    // 2N + 2 counts the two scratch elements RealCore needs.
    OnPlain(Vec, 2 * N + 2, [&](Extended* v) { RealFFT(v, N, Sign); });
}

bool ColOpFFT(int32_t Dest, int32_t, int32_t ColB, Extended C)
{
    const int32_t npts = GlobalVars.NPts;
    if (npts < 1 || npts > MaxTransformPoints) return false;
    // n2 is the smallest power of two at least npts, and at least 2; npts = 5 gives 8.
    int32_t n2 = 2;
    while (n2 < npts) n2 *= 2;
    // Only 1 selects the forward transform; any other rounded C is an inverse.
    const auto sign = static_cast<int32_t>(ExtRound(C));
    // The forward transform of a padded column keeps only NPts of its N2 spectrum values, so no inverse can
    // give that column back: the inverse of a column that is not N2 values long would only pass for it.
    if (sign != 1 && npts != n2) {
        qvrErrorMsg(rscfftinvpoweroftwo);
        return false;
    }
    WorkVec v;
    if (!v.Create(n2 + 2)) return false;
    GetDataColumn(ColB, v.get());
    try {
        RealFFT(v.data(), n2 / 2, sign);
    } catch (const FloatError&) {
        return false;
    }
    // The forward spectrum is scaled by 2/N2; the inverse of a spectrum so scaled is the column itself.
    if (sign == 1) {
        // Dividing by n2/2 (by 4 for n2 = 8) cancels the factor n2/2 that the unscaled inverse
        // applies.
        const Extended half = n2 / 2;
        Extended* p = v.data();
        for (int32_t i = 0; i < n2; ++i) p[i] /= half;
    }
    SetDataColumn(Dest, v.get());
    return true;
}

void SetFFTSmoothFilterHook(FFTSmoothFilterHook Hook) { FilterHook = Hook; }

bool FFTSmooth(TDynamic2DArray* Vec, int32_t N, Extended Width)
{
    if (N < 2) return false;  // the straight line needs two points
    // N = 100 and Width = 5 give pad 110, so m = 128.
    const int64_t pad = N + ExtRound(2 * Width);
    int32_t m = 2;
    while (m < pad) m *= 2;
    // RealFFT needs its two scratch elements beyond the m values.
    if (VecLength(Vec) < m + 2) return false;
    OnPlain(Vec, m + 2, [&](Extended* v) {
        auto e = [v](int32_t i) -> Extended& { return v[i - 1]; };
        const InputKind in = Scan(v, N);
        // Frequency j keeps the weight 1 - cnst·j², clamped at 0.
        const Extended cnst = (Width / m) * (Width / m);
        const Extended y1 = e(1);
        const Extended yn = e(N);
        const Extended rn1 = 1.0L / (N - 1);
        // Subtracts the straight line from the first to the last point, so both ends become 0 and
        // the periodic transform sees no jump. The line is added back after the inverse.
        for (int32_t j = 1; j <= N; ++j) e(j) = e(j) - rn1 * (y1 * (N - j) + yn * (j - 1));
        for (int32_t j = N + 1; j <= m; ++j) e(j) = 0;
        const int32_t mo2 = m / 2;
        // The core is called unchecked because Scan covered only the N data values; the zero
        // padding cannot add faults.
        RealCore(v, mo2, 1);
        CheckOutput(in, v, m);
        e(1) = e(1) / mo2;
        Extended fac = 1;
        for (int32_t j = 1; j <= mo2 - 1; ++j) {
            const int32_t k = 2 * j + 1;
            // Weights fall as j grows, so once one reaches 0 all higher frequencies are cleared
            // without computing.
            if (fac != 0) {
                Extended kept = 1 - cnst * j * j;
                if (kept < 0) kept = 0;
                fac = kept / mo2;
                if (FilterHook != nullptr) FilterHook(j, kept);
                e(k) = fac * e(k);
                e(k + 1) = fac * e(k + 1);
            } else {
                if (FilterHook != nullptr) FilterHook(j, 0);
                e(k) = 0;
                e(k + 1) = 0;
            }
        }
        // This is the same formula at j = mo2: cnst·mo2² = (W/m)²(m/2)² = W²/4.
        Extended kept = 1 - 0.25L * Width * Width;
        if (kept < 0) kept = 0;
        if (FilterHook != nullptr) FilterHook(mo2, kept);
        e(2) = (kept / mo2) * e(2);
        // The inverse returns mo2 times the values, which the /mo2 in every weight cancels.
        RealCore(v, mo2, -1);
        for (int32_t j = 1; j <= N; ++j) e(j) = e(j) + rn1 * (y1 * (N - j) + yn * (j - 1));
        CheckOutput(in, v, N);
    });
    return true;
}

bool ColOpSmoothFFT(int32_t Dest, int32_t ColA, int32_t, Extended C)
{
    const int32_t npts = GlobalVars.NPts;
    if (C <= 0 || C > npts / 2 || npts > MaxTransformPoints) return false;
    const int64_t pad = npts + ExtRound(2 * C);
    int32_t n2 = 2;
    while (n2 < pad) n2 *= 2;
    WorkVec v;
    // FFTSmooth derives the same m from npts and C, so n2 + 2 passes its length test.
    if (!v.Create(n2 + 2)) return false;
    GetDataColumn(ColA, v.get());
    if (!FFTSmooth(v.get(), npts, C)) return false;
    SetDataColumn(Dest, v.get());
    return true;
}

}  // namespace kx
