#pragma once

// Sorting the data points on one column.

#include <cstdint>

namespace kx {

// Orders points First..Last by the value of column Col (X column, Y or SigmaY by the column rule of the
// data store), ascending, moving each point's X row, Y and SigmaY together. Points with equal values keep
// their order; NaN values go after all numbers, without a fault. ShowStatus is accepted for the shape of
// the call and has no effect. True when sorted (also when Last <= First); a point outside the storage
// throws std::out_of_range before anything moves.
bool SortDataRowsByColumn(int32_t Col, int32_t First, int32_t Last, bool ShowStatus);

}  // namespace kx
