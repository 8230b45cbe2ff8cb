#pragma once

// The rules of the grids that edit the set-up record in place (the Constants and Parameters tabs): their
// shape, their cell texts and which edit stores what. The grids hold no text of their own.
//
// A value cell shows its value in the general format with 15 significant digits, so the text an editor
// starts with is a rounded copy of an 80-bit value: an edit stores only when its text differs from the text
// the editor was given, and opening and leaving an editor leaves the value's bits alone.

#include <cstdint>
#include <string>

#include "core/Extended.h"
#include "windows/logic/TransferDataRec.h"

namespace kx {

enum class TRecordGrid { Constants, Parameters };

// The limits of the value editors.
inline constexpr Extended RecordGridValueMax = 1E4900L;

// Parameters: 2 columns for a linear method (2 or 3), else 5 with limits, else 3. Constants: 3.
int32_t RecordGridColCount(const TTransferDataRec& Rec, TRecordGrid Grid);
// One header row and one row per constant or parameter (the count taken into 0..126).
int32_t RecordGridRowCount(const TTransferDataRec& Rec, TRecordGrid Grid);
// The text of a cell: the header in row 0, else "K%d"/"P%d", the name, the value, the limits.
std::string RecordGridCellText(const TTransferDataRec& Rec, TRecordGrid Grid, int32_t Col, int32_t Row);
// Names and values can be edited, the item column cannot.
bool RecordGridCellEditable(int32_t Col, int32_t Row);

// A value as the grids and the one-point dialog show it: 15 digits, the user's decimal separator.
std::string GridValueText(Extended Value);
// A typed value: Str2Float's reading within -1E4900..1E4900 (never a NaN). False leaves Value alone.
bool ParseGridValue(const std::string& Text, Extended& Value);

enum class TCellStore {
    Unchanged,  // the text is the one the editor was given: nothing stored
    Stored,
    Refused,    // no number: the caller beeps, the value stays
};
// Stores Typed into the record's cell when it differs from Shown (the text the editor started with).
TCellStore StoreRecordGridCell(TTransferDataRec& Rec, TRecordGrid Grid, int32_t Col, int32_t Row,
                               const std::string& Shown, const std::string& Typed);

}  // namespace kx
