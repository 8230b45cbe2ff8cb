#pragma once

// The rules of the Modify Data dialog without widgets: the operations each equation row offers, the
// dialog's transfer record and the one computation a Calculate runs from it.
//
// Row 1: result column = operation(column), the one-column operations.
// Row 2: result column = column A operation column B, the two-column operations.
// Row 3: result column = column A operation constant, the column-and-constant operations.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ColumnOps.h"
#include "core/Extended.h"

namespace kx {

// The text of an operation code (the markers included); no text for any other value.
std::string GetModifyOperName(TColumnOperation Code);

struct TModifyOper {
    std::string Text;
    TColumnOperation Code;
};
// The operations row 1, 2 or 3 offers, sorted without regard to case (CompareTextNoCase) with a second
// entry of the same text ignored; the group markers are never offered. Any other row offers nothing.
std::vector<TModifyOper> ModifyOperList(int32_t Row);

// The dialog's choices at the last Calculate. Columns are 1-based positions in the column list, which
// holds ColNames[1..NC] in column order, so they are the column numbers themselves. Nothing restores the
// dialog from it: every opening starts from the dialog's defaults.
struct TModifyTransferRec {
    bool Eq1Chosen = false;
    bool Eq2Chosen = false;
    bool Eq3Chosen = false;
    int32_t Eq1RsltCol = 0;
    int32_t Eq1Opr = 0;
    int32_t Eq1ColB = 0;
    int32_t Eq2RsltCol = 0;
    int32_t Eq2ColA = 0;
    int32_t Eq2Opr = 0;
    int32_t Eq2ColB = 0;
    int32_t Eq3RsltCol = 0;
    int32_t Eq3ColA = 0;
    int32_t Eq3Opr = 0;
    Extended Eq3Const = 0;
    std::string NewRsltColName;  // UTF-8
};
// The program's one record.
TModifyTransferRec& ModifyTransferRec();

// The one call of RunColumnOperation a record asks for: Source is row 1's column or column A of rows 2
// and 3, B row 2's column B (0 otherwise), C row 3's constant (0 otherwise). RunColumnOperation places
// them for the code's kernel. No row chosen: Code 0, a marker, which runs nothing.
struct TModifyCall {
    TColumnOperation Code = 0;
    int32_t Dest = 0;
    int32_t Source = 0;
    int32_t B = 0;
    Extended C = 0;
};
TModifyCall ModifyCallOf(const TModifyTransferRec& Rec);

using ColumnOperationRunner =
    std::function<bool(TColumnOperation Code, int32_t Dest, int32_t Source, int32_t B, Extended C)>;

// Runs the record's operation through Run. When the kernel reports success, the result column takes the
// new name, DataSaved becomes False and Updated runs (the dialog asks the main window to update its active
// page there); answers True. A kernel that fails or throws leaves names, DataSaved and Updated alone (a
// throw passes on to the caller).
bool RunModifyChoices(const TModifyTransferRec& Rec, const std::function<void()>& Updated,
                      const ColumnOperationRunner& Run = RunColumnOperation);

}  // namespace kx
