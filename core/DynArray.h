#pragma once

// The program's variable-size tables and vectors of Extended values, and the 1-based vector and matrix
// layer on top of them (also handed to function-library modules).
//
// Storage is one zero-filled block for all elements plus a table of row pointers. Row edits (insert,
// delete, swap) rotate or exchange row pointers and never move element data, so they cannot fail and cost
// O(rows) pointer moves at most. Until an edit moves rows the rows lie in the block in row order, and
// whole-column loops may then step through the block directly instead of through the row pointers.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Extended.h"

namespace kx {

class TDynamic2DArray {
public:
    TDynamic2DArray() = default;
    ~TDynamic2DArray();
    TDynamic2DArray(const TDynamic2DArray&) = delete;
    TDynamic2DArray& operator=(const TDynamic2DArray&) = delete;

    // Reshapes the array. Unchanged sizes keep the contents; any change discards them and the new storage
    // holds zeros. A size <= 0, or a failed allocation, leaves the array empty (no exception).
    // ElemSize is accepted for the shape of the call; every element is one Extended.
    void SetSize(int32_t Rows, int32_t Cols, int32_t ElemSize = sizeof(Extended));

    int32_t Rows() const { return FRows; }
    int32_t Cols() const { return FCols; }
    int32_t ElemSize() const { return FElemSize; }
    bool Empty() const { return FRows == 0; }

    // 0-based element access; indices are the caller's responsibility (the 1-based layer checks them).
    Extended GetElem(int32_t Row, int32_t Col) const { return FRowPtrs[Row][Col]; }
    void SetElem(int32_t Row, int32_t Col, Extended Value) { FRowPtrs[Row][Col] = Value; }
    Extended* ElementAddress(int32_t Row, int32_t Col) { return FRowPtrs[Row] + Col; }
    const Extended* ElementAddress(int32_t Row, int32_t Col) const { return FRowPtrs[Row] + Col; }
    // True while row r is the r-th row of the element block: element (r, c) is then Block()[r * Cols() + c].
    // A reshape sets it; an insert, delete or swap that moves rows clears it.
    bool RowsInBlockOrder() const { return FInBlockOrder; }
    Extended* Block() { return FBlock; }
    const Extended* Block() const { return FBlock; }
    void GetRow(int32_t Row, Extended* Buf) const;
    void SetRow(int32_t Row, const Extended* Buf);

    // Removes rows First..First+Count-1; the last Count rows become fresh zero rows. The row count stays.
    void DeleteRows(int32_t First, int32_t Count);
    // Inserts Count fresh zero rows after row After (-1: at the top); the last Count rows are lost.
    void InsertRows(int32_t After, int32_t Count);
    void SwapRows(int32_t A, int32_t B);
    void SwapColumns(int32_t A, int32_t B);
    void ClearAll();
    void ClearColumn(int32_t Col);
    void Assign(const TDynamic2DArray& Source);

    // Bytes held by the element block and the row-pointer table.
    size_t AllocatedBytes() const;

    // Replaceable allocation of the zero-filled element block (tests inject failures); nullptr on failure.
    using BlockAllocator = void* (*)(size_t bytes);
    static void SetBlockAllocator(BlockAllocator allocator);
    // A zero-filled block from the current allocator (released with std::free); nullptr on failure.
    static void* AllocateBlock(size_t bytes);

private:
    void Release();
    void ZeroRow(Extended* row) const;

    int32_t FRows = 0;
    int32_t FCols = 0;
    int32_t FElemSize = 0;
    int32_t FRowSize = 0;                 // bytes per row: FCols * FElemSize
    Extended* FBlock = nullptr;           // FRows * FCols elements, or nullptr when empty
    std::vector<Extended*> FRowPtrs;      // FRows pointers into FBlock, in row order
    bool FInBlockOrder = false;           // FRowPtrs[r] == FBlock + r * FCols for every row
};

// The 1-based layer. A variable holding nullptr has no object. Indices that a caller (or a module) passes
// are checked: a violation throws std::out_of_range naming the routine and the index.
bool VecCreate(TDynamic2DArray*& V, int32_t N);
bool MatCreate(TDynamic2DArray*& M, int32_t Rows, int32_t Cols);
void VecFree(TDynamic2DArray*& V);
Extended VecGet(const TDynamic2DArray* V, int32_t I);
void VecSet(TDynamic2DArray* V, int32_t I, Extended X);
Extended MatGet(const TDynamic2DArray* M, int32_t I, int32_t J);
void MatSet(TDynamic2DArray* M, int32_t I, int32_t J, Extended X);
void VecMinMax(const TDynamic2DArray* V, int32_t First, int32_t Last, Extended& Min, Extended& Max);
int32_t VecIndexOfMin(const TDynamic2DArray* V, int32_t First, int32_t Last);
int32_t VecIndexOfHalfRange(const TDynamic2DArray* V, int32_t First, int32_t Last);
int32_t VecIndexOfMax(const TDynamic2DArray* V, int32_t First, int32_t Last);
void VecLineFit(const TDynamic2DArray* X, const TDynamic2DArray* Y, int32_t First, int32_t Last,
                Extended& Intercept, Extended& Slope);
bool VecIsAscending(const TDynamic2DArray* V, int32_t First, int32_t Last);
bool VecNoEqualNeighbours(const TDynamic2DArray* V, int32_t First, int32_t Last);

// Number of rows of a vector or matrix; 0 for nullptr.
int32_t VecLength(const TDynamic2DArray* V);

}  // namespace kx
