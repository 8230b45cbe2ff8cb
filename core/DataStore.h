#pragma once

// The data set store: points 1..NPts of the columns X1..X(NC-2), Y (column NC-1) and SigmaY (column NC),
// kept in the shared record's XData, YData and SigmaYData; column names, title and subtitle, file name and
// saved state. The shape (NC, NPts, MaxPts, MaxNC) is read from and written to GlobalVars itself.
//
// Accessors that modules can reach check their indices: a point within the storage rows 1..MaxPts, an X
// column within 1..MaxNC-2, a vector long enough for the points it receives. A violation throws
// std::out_of_range naming the routine and the index.

#include <cstdint>
#include <span>
#include <string>

#include "core/DynArray.h"
#include "core/Extended.h"
#include "modules/kxl_abi.h"

namespace kx {

extern std::string DataFileName;
extern std::string DataFolder;
extern std::string DataTitle;
extern std::string DataSubTitle;
extern bool DataSaved;
extern bool NewSigmaYIsOne;

// The separator of title and subtitle in data files.
inline constexpr const char* SubTitleSeparator = "@SUBTITLE@";

// The globals above to their start values (empty texts, DataSaved and NewSigmaYIsOne True).
void ResetDataSetGlobals();

// Point accessors.
Extended GetY(int32_t Pt);
Extended GetSigmaY(int32_t Pt);
Extended GetX(int32_t Pt, int32_t Col);
// Copies the whole X storage row (MaxNC-2 values) into Values[1..MaxNC-2]; Pt < 1 is taken as 1.
void GetXRow(int32_t Pt, std::span<Extended, KXL_NVALS> Values);
void SetY(int32_t Pt, Extended Value);
void SetSigmaY(int32_t Pt, Extended Value);
void SetX(int32_t Pt, int32_t Col, Extended Value);
void SetXRow(int32_t Pt, std::span<const Extended, KXL_NVALS> Values);
// By the column rule: Col < NC-1 is X, NC-1 is Y, anything larger SigmaY.
Extended GetDataValue(int32_t Pt, int32_t Col);
void SetDataValue(int32_t Pt, int32_t Col, Extended Value);

// Column accessors over 1-based vectors.
void GetDataColumn(int32_t Col, TDynamic2DArray* V);               // nothing outside 1..NC
void GetDataColumnRange(int32_t Col, int32_t First, int32_t Last, TDynamic2DArray* V);  // Col 0: point numbers
void SetDataColumn(int32_t Col, const TDynamic2DArray* V);

// Y range searches over points First..Last.
int32_t YIndexOfMin(int32_t First, int32_t Last);
int32_t YIndexOfHalfRange(int32_t First, int32_t Last);
int32_t YIndexOfMax(int32_t First, int32_t Last);

// Point and column edits.
bool AppendDataPoints(int32_t Count);
bool InsertDataPoints(int32_t After, int32_t Count);
bool DeleteDataPoints(int32_t First, int32_t Count);
bool AddXColumn();
bool DeleteDataColumn(int32_t Col);
// A or B outside 1..NC raises std::out_of_range and changes nothing.
void SwapDataColumns(int32_t A, int32_t B);
void SwapColumnNames(int32_t A, int32_t B);
void ClearDataValues();
void ClearDataColumn(int32_t Col);

// Column helpers in the kernel form (Dest, A, B, C) of the column operations. Each reads its sources over
// points 1..NPts, computes into a work vector and writes Dest last, so that a fault leaves Dest unchanged.
// With no points there is nothing to compute: False.
bool ColumnAddConst(int32_t Dest, int32_t A, int32_t B, Extended C);
bool ColumnMulConst(int32_t Dest, int32_t A, int32_t B, Extended C);
bool ColumnAddColumn(int32_t Dest, int32_t A, int32_t B, Extended C);
bool ColumnMulColumn(int32_t Dest, int32_t A, int32_t B, Extended C);
bool ColumnAbs(int32_t Dest, int32_t A, int32_t B, Extended C);
bool ColumnScaleByDecade(int32_t Dest, int32_t A, int32_t B, Extended C);
bool FillColumnWithNoise(int32_t Dest, int32_t A, int32_t B, Extended C);
bool FillColumnLinear(int32_t Col, int32_t First, int32_t Last, Extended Start, Extended Step);
Extended ColumnMean(int32_t Col);

std::string DefaultColumnName(int32_t Col, int32_t NC);
std::string TextBeforeSeparator(const std::string& Text, const std::string& Sep);
std::string TextAfterSeparator(const std::string& Text, const std::string& Sep);

}  // namespace kx
