#pragma once

// Ranks with ties and Spearman's rank correlation of two columns.

#include <cstdint>

#include "core/DynArray.h"
#include "core/Extended.h"

namespace kx {

// V[1..N], sorted (either direction), becomes its ranks, tied values getting the mean of their positions;
// S = sum over the groups of ties of t^3 - t. A NaN compared raises InvalidOp.
void RankWithTies(int32_t N, TDynamic2DArray* V, Extended& S);

// The statistics of the N pairs (V1[i], V2[i]): the sum of squared rank differences D, its z value and
// probability, the rank correlation RS and its probability. Both vectors are sorted and left holding
// ranks (rank 1 the largest value). N < 2, or a failed sort, gives all five 0.
void SpearmanRank(TDynamic2DArray* V1, TDynamic2DArray* V2, int32_t N, Extended& D, Extended& ZD,
                  Extended& ProbD, Extended& RS, Extended& ProbRS);
// The closing steps of SpearmanRank: the five statistics from N, the sum of squared rank differences and the
// tie sums SF and SG of the two columns.
void SpearmanFromSums(int32_t N, Extended SumD, Extended SF, Extended SG, Extended& D, Extended& ZD,
                      Extended& ProbD, Extended& RS, Extended& ProbRS);

}  // namespace kx
