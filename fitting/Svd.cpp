/*
 * Decomposes the m x n matrix held in U, in place, into U' · diag(W) · V-transposed. It first
 * reduces the matrix to bidiagonal form with Householder reflections, keeping the superdiagonal in
 * rv1. It then builds V from the right-hand reflections and U' from the left-hand ones, and
 * finally removes the superdiagonal with shifted QR sweeps of Givens rotations. SVDBackSubstitute
 * and SVDCovariance read U', W and V from that result and treat a zero W as a direction to leave
 * out. AppProcessMessages is called once per outer step and once per sweep.
 */
#include "fitting/Svd.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/FloatError.h"
#include "core/HostUi.h"

namespace kx {

namespace {

// The sign of b on the magnitude of a; a zero b counts as positive.
Extended Sign(Extended a, Extended b) { return b >= 0 ? std::fabs(a) : -std::fabs(a); }

// Computed directly as sqrt(f² + g²), without rescaling.
Extended Hypot(Extended f, Extended g) { return std::sqrt(f * f + g * g); }

}  // namespace

void SingularValueDecompose(int32_t m, int32_t n, TDynamic2DArray& U, TVarExtValues W, FitMatrix& V)
{
    // 1-based views.
    auto a = [&U](int32_t i, int32_t j) -> Extended& { return *U.ElementAddress(i - 1, j - 1); };
    auto w = [&W](int32_t i) -> Extended& { return W[i - 1]; };
    auto v = [&V](int32_t i, int32_t j) -> Extended& { return V[i - 1][j - 1]; };
    // rv1 is indexed 1..n, with element 0 unused, so n must not exceed KXL_NVALS.
    std::array<Extended, KXL_NVALS + 1> rv1{};

    Extended g = 0, scale = 0, anorm = 0, s = 0, f = 0, h = 0;
    // l carries over between the phases. After the first loop it is n + 1, and the step for i = n
    // in the second loop resets it to n.
    int32_t l = 1;
    // Householder reduction to bidiagonal form.
    for (int32_t i = 1; i <= n; ++i) {
        AppProcessMessages();
        l = i + 1;
        // Stores the superdiagonal element left by the previous step's row reflection. For i = 1,
        // scale and g are still 0, which makes rv1[1] zero.
        rv1[i] = scale * g;
        g = s = scale = 0;
        if (i <= m) {
            // The column is scaled by the sum of its magnitudes before squaring. A column that is
            // all zero skips the reflection and leaves w(i) = 0.
            for (int32_t k = i; k <= m; ++k) scale += std::fabs(a(k, i));
            if (scale != 0) {
                for (int32_t k = i; k <= m; ++k) {
                    a(k, i) /= scale;
                    s += a(k, i) * a(k, i);
                }
                f = a(i, i);
                // g takes the sign opposite to f, so f - g adds two magnitudes instead of
                // cancelling them.
                g = -Sign(std::sqrt(s), f);
                h = f * g - s;
                a(i, i) = f - g;
                for (int32_t j = l; j <= n; ++j) {
                    s = 0;
                    for (int32_t k = i; k <= m; ++k) s += a(k, i) * a(k, j);
                    f = s / h;
                    for (int32_t k = i; k <= m; ++k) a(k, j) += f * a(k, i);
                }
                for (int32_t k = i; k <= m; ++k) a(k, i) *= scale;
            }
        }
        w(i) = scale * g;
        g = s = scale = 0;
        // The row reflection clears the elements to the right of the superdiagonal. The last
        // column has none, so it is skipped for i = n.
        if (i <= m && i != n) {
            for (int32_t k = l; k <= n; ++k) scale += std::fabs(a(i, k));
            if (scale != 0) {
                for (int32_t k = l; k <= n; ++k) {
                    a(i, k) /= scale;
                    s += a(i, k) * a(i, k);
                }
                f = a(i, l);
                g = -Sign(std::sqrt(s), f);
                h = f * g - s;
                a(i, l) = f - g;
                for (int32_t k = l; k <= n; ++k) rv1[k] = a(i, k) / h;
                for (int32_t j = l; j <= m; ++j) {
                    s = 0;
                    for (int32_t k = l; k <= n; ++k) s += a(j, k) * a(i, k);
                    for (int32_t k = l; k <= n; ++k) a(j, k) += s * rv1[k];
                }
                for (int32_t k = l; k <= n; ++k) a(i, k) *= scale;
            }
        }
        // anorm is the largest |w| + |rv1|. The tests "x + anorm == anorm" below use it to decide
        // that x is negligible at this scale.
        anorm = std::max(anorm, std::fabs(w(i)) + std::fabs(rv1[i]));
    }
    // Accumulation of the right-hand transformations.
    for (int32_t i = n; i >= 1; --i) {
        AppProcessMessages();
        if (i < n) {
            // g holds rv1[i + 1], set by the previous pass at the end of this loop. It is zero
            // when that row needed no reflection.
            if (g != 0) {
                for (int32_t j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
                for (int32_t j = l; j <= n; ++j) {
                    s = 0;
                    for (int32_t k = l; k <= n; ++k) s += a(i, k) * v(k, j);
                    for (int32_t k = l; k <= n; ++k) v(k, j) += s * v(k, i);
                }
            }
            // Clears row i and column i of V beyond the diagonal before the diagonal 1 is set.
            for (int32_t j = l; j <= n; ++j) v(i, j) = v(j, i) = 0;
        }
        v(i, i) = 1;
        g = rv1[i];
        l = i;
    }
    // Accumulation of the left-hand transformations.
    for (int32_t i = std::min(m, n); i >= 1; --i) {
        AppProcessMessages();
        l = i + 1;
        g = w(i);
        for (int32_t j = l; j <= n; ++j) a(i, j) = 0;
        if (g != 0) {
            g = 1 / g;
            for (int32_t j = l; j <= n; ++j) {
                s = 0;
                for (int32_t k = l; k <= m; ++k) s += a(k, i) * a(k, j);
                f = (s / a(i, i)) * g;
                for (int32_t k = i; k <= m; ++k) a(k, j) += f * a(k, i);
            }
            for (int32_t j = i; j <= m; ++j) a(j, i) *= g;
        } else {
            for (int32_t j = i; j <= m; ++j) a(j, i) = 0;
        }
        // Adds the identity part of the reflection to the diagonal. For a zero w(i), this leaves
        // column i of U' as the unit vector e_i.
        a(i, i) += 1;
    }
    // Diagonalisation of the bidiagonal form by implicitly shifted QR sweeps.
    for (int32_t k = n; k >= 1; --k) {
        for (int32_t its = 1; its <= 30; ++its) {
            AppProcessMessages();
            bool flag = true;
            int32_t nm = 0;
            // Searches downward for the top l of the unreduced block. Because rv1[1] is 0, the
            // test on rv1 always stops the loop at l = 1 at the latest, and does so before w(0)
            // would be read.
            for (l = k; l >= 1; --l) {
                nm = l - 1;  // rv1[1] is always 0
                if (std::fabs(rv1[l]) + anorm == anorm) {
                    flag = false;
                    break;
                }
                if (std::fabs(w(nm)) + anorm == anorm) break;
            }
            Extended c = 0, x = 0, y = 0, z = 0;
            // flag stays true when w(nm) is negligible but rv1[l] is not. Rotations on columns nm
            // and i of U' then push rv1[l..k] to zero.
            if (flag) {
                c = 0;
                s = 1;
                for (int32_t i = l; i <= k; ++i) {
                    f = s * rv1[i];
                    rv1[i] = c * rv1[i];
                    if (std::fabs(f) + anorm == anorm) break;
                    g = w(i);
                    h = Hypot(f, g);
                    w(i) = h;
                    h = 1 / h;
                    c = g * h;
                    s = -f * h;
                    for (int32_t j = 1; j <= m; ++j) {
                        y = a(j, nm);
                        z = a(j, i);
                        a(j, nm) = y * c + z * s;
                        a(j, i) = z * c - y * s;
                    }
                }
            }
            z = w(k);
            if (l == k) {
                // Once converged, a negative value is made positive and column k of V is negated,
                // so that the product stays the same.
                if (z < 0) {
                    w(k) = -z;
                    for (int32_t j = 1; j <= n; ++j) v(j, k) = -v(j, k);
                }
                break;
            }
            if (its == 30) break;  // sweeps used up: go on with the next value
            x = w(l);
            nm = k - 1;
            y = w(nm);
            g = rv1[nm];
            h = rv1[k];
            // f is built from the lower 2 x 2 block (values y and z, superdiagonal g and h) to
            // choose the shift for this sweep.
            f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
            g = Hypot(f, 1);
            f = ((x - z) * (x + z) + h * ((y / (f + Sign(g, f))) - h)) / x;
            c = s = 1;
            // Each j chases the bulge one position down: a rotation on columns j and i of V, then
            // one on columns j and i of U'.
            for (int32_t j = l; j <= nm; ++j) {
                const int32_t i = j + 1;
                g = rv1[i];
                y = w(i);
                h = s * g;
                g = c * g;
                z = Hypot(f, h);
                rv1[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                for (int32_t jj = 1; jj <= n; ++jj) {
                    x = v(jj, j);
                    z = v(jj, i);
                    v(jj, j) = x * c + z * s;
                    v(jj, i) = z * c - x * s;
                }
                z = Hypot(f, h);
                w(j) = z;
                // When z is 0, the previous c and s are kept, because any rotation will do in that
                // case.
                if (z != 0) {
                    z = 1 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                for (int32_t jj = 1; jj <= m; ++jj) {
                    y = a(jj, j);
                    z = a(jj, i);
                    a(jj, j) = y * c + z * s;
                    a(jj, i) = z * c - y * s;
                }
            }
            // Ends the sweep: rv1[l] is cleared, and the new last superdiagonal element and
            // diagonal value are stored.
            rv1[l] = 0;
            rv1[k] = f;
            w(k) = x;
        }
    }
}

void SVDBackSubstitute(const TDynamic2DArray& U, TExtValues W, const FitMatrix& V, TVarExtValues X,
                       const TDynamic2DArray& b, int32_t n, int32_t m)
{
    // Indices are 0-based in this function. t stays zero for every j whose W[j] is zero.
    std::array<Extended, KXL_NVALS> t{};
    for (int32_t j = 0; j < n; ++j) {
        if (W[j] == 0) continue;
        Extended s = 0;
        // t[j] = (column j of U' · b) / W[j]. For n = 2 and W = {2, 0}, only t[0] is computed, as
        // the dot product over 2; t[1] stays 0.
        for (int32_t k = 0; k < m; ++k) s += U.GetElem(k, j) * b.GetElem(k, 0);
        t[j] = s / W[j];
    }
    for (int32_t j = 0; j < n; ++j) {
        Extended s = 0;
        for (int32_t k = 0; k < n; ++k) s += V[j][k] * t[k];
        X[j] = s;
    }
}

void SVDCovariance(const FitMatrix& V, int32_t n, TExtValues W, Extended Scale, FitMatrix& C)
{
    std::array<Extended, KXL_NVALS> wti{};
    for (int32_t k = 0; k < n; ++k)
        if (W[k] != 0) wti[k] = CheckOverflow(1 / (W[k] * W[k]));
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j <= i; ++j) {
            Extended s = 0;
            for (int32_t k = 0; k < n; ++k) s += V[i][k] * V[j][k] * wti[k];
            C[i][j] = C[j][i] = Scale * s;
        }
}

}  // namespace kx
