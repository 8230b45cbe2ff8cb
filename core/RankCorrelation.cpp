/*
 * Computes Spearman's rank correlation of paired columns. Each column is sorted descending with
 * its partner carried along, then replaced in place by tie-averaged ranks. The squared rank
 * differences are summed, and SpearmanFromSums turns that sum and the two tie sums into the z
 * value of D, the correlation RS and their probabilities. RankWithTies needs an already sorted
 * vector, which is why each sort comes first.
 */
#include "core/RankCorrelation.h"

#include <cmath>

#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/FpErfGamma.h"
#include "core/FpIncGammaBeta.h"
#include "core/Sorting.h"

namespace kx {

namespace {

// Makes every comparison in the ranking pass raise the invalid operation on a NaN before
// comparing.
inline Extended Compared(Extended x)
{
    if (std::isnan(x)) RaiseInvalidOp();
    return x;
}

}  // namespace

void RankWithTies(int32_t N, TDynamic2DArray* V, Extended& S)
{
    S = 0;
    int32_t j = 1;
    // Example: 9,7,7,5 gives ranks 1, 2.5, 2.5, 4, and S = 2^3 - 2 = 6.
    while (j < N) {
        if (Compared(VecGet(V, j + 1)) != Compared(VecGet(V, j))) {
            VecSet(V, j, j);
            ++j;
        } else {
            const Extended value = VecGet(V, j);
            int32_t jt = j + 1;
            while (jt <= N && Compared(VecGet(V, jt)) == value) ++jt;
            const Extended rank = 0.5L * (j + jt - 1);
            for (int32_t ji = j; ji <= jt - 1; ++ji) VecSet(V, ji, rank);
            const Extended t = jt - j;
            S = S + t * t * t - t;
            j = jt;
        }
    }
    // Reached only when the last value is not tied; a tie group running to N leaves j at N+1.
    if (j == N) VecSet(V, N, N);
}

void SpearmanRank(TDynamic2DArray* V1, TDynamic2DArray* V2, int32_t N, Extended& D, Extended& ZD,
                  Extended& ProbD, Extended& RS, Extended& ProbRS)
{
    D = ZD = ProbD = RS = ProbRS = 0;
    if (N < 2) return;
    Extended sf = 0;
    Extended sg = 0;
    if (!SortTwoVectorsDescending(V1, V2, 1, N)) return;
    RankWithTies(N, V1, sf);
    // This sort keys on V2 while carrying V1's ranks, so each pair stays matched for the
    // difference sum.
    if (!SortTwoVectorsDescending(V2, V1, 1, N)) return;
    RankWithTies(N, V2, sg);
    Extended d = 0;
    for (int32_t i = 1; i <= N; ++i) d = d + ExtSqr(VecGet(V1, i) - VecGet(V2, i));
    SpearmanFromSums(N, d, sf, sg, D, ZD, ProbD, RS, ProbRS);
}

void SpearmanFromSums(int32_t N, Extended SumD, Extended sf, Extended sg, Extended& D, Extended& ZD,
                      Extended& ProbD, Extended& RS, Extended& ProbRS)
{
    D = SumD;
    const Extended en = N;
    const Extended en3n = en * en * en - en;
    const Extended aved = en3n / 6 - (sf + sg) / 12;
    const Extended fac = (1 - sf / en3n) * (1 - sg / en3n);
    const Extended vard = en * en * (en - 1) * ((en + 1) * (en + 1)) / 36 * fac;
    if (std::fabs(vard) <= ExtMinExtended) {
        ZD = 0;
        ProbD = 0;
    } else {
        ZD = (D - aved) / std::sqrt(vard);
        // Two-sided normal tail probability: erfc(|z|/sqrt 2).
        ProbD = Erfc(std::fabs(ZD) / 1.4142136L);
    }
    if (std::fabs(fac) <= ExtMinExtended)
        RS = 0;
    else
        RS = (1 - (6 / en3n) * (D + (sf + sg) / 12)) / std::sqrt(fac);
    const Extended df = en - 2;
    const Extended f = (1 - RS) * (1 + RS);
    if (f <= ExtMinExtended) {
        ProbRS = 0;
    } else {
        const Extended t = RS * std::sqrt(df / f);
        const Extended dt = df + t * t;
        // Student t with N-2 degrees of freedom via the incomplete beta; full agreement, RS = 1,
        // gives f = 0 and so ProbRS 0.
        ProbRS = dt <= ExtMinExtended ? 0 : IncompleteBeta(0.5L * df, 0.5L, df / dt);
    }
}

}  // namespace kx
