#pragma once

// Sorting the data points on one column, through the index sorts of Sorting.h.

#include <cstdint>

namespace kx {

// The value of column Column at point PtA is greater than at point PtB: columns 1..NC-2 are X columns,
// NC-1 is Y, NC is SigmaY; False for any other column and for unordered values (NaN), without a fault.
bool DataRowCompare(int32_t Column, int32_t PtA, int32_t PtB);
// Exchanges points PtA and PtB as a whole: the X row, Y and SigmaY (row pointers only). A point outside
// the storage throws std::out_of_range.
void DataRowSwap(int32_t PtA, int32_t PtB);

// Orders points First..Last by the value of column Col (X column, Y or SigmaY by the column rule of the
// data store: beyond NC-1 is SigmaY), ascending, by QuickSortIdx moving each point's X row, Y and SigmaY
// together. Points with equal values keep their order; NaN values go after all numbers, without a fault.
// ShowStatus is accepted for the shape of the call and has no effect. True when sorted (also when
// Last <= First); a point outside the storage throws std::out_of_range before anything moves.
bool SortDataRowsByColumn(int32_t Col, int32_t First, int32_t Last, bool ShowStatus);

}  // namespace kx
