/*
 * Maps the constants and parameters grids onto a TTransferDataRec. Row 0 is the header and row r
 * is item r; column 0 is the item label, column 1 the name, and columns 2-4 the value and the two
 * limits. Cell text and cell storing both go through InGrid, NameOf and ValueOf, so reading and
 * writing reach the same record fields.
 */
#include "windows/logic/RecordGrids.h"

#include <algorithm>
#include <cmath>

#include "core/NumberText.h"

namespace kx {

namespace {

int32_t Count(int32_t N)
{
    return std::clamp<int32_t>(N, 0, KXL_NVALS);
}

// The record's value of a value column (2, 3, 4) of a data row, or nullptr.
Extended* ValueOf(TTransferDataRec& Rec, TRecordGrid Grid, int32_t Col, int32_t Row)
{
    const auto i = static_cast<size_t>(Row - 1);
    // The constants grid has only a value column; columns 3 and 4 exist only for parameters.
    if (Grid == TRecordGrid::Constants) return Col == 2 ? &Rec.K[i] : nullptr;
    switch (Col) {
        case 2: return &Rec.P[i];
        case 3: return &Rec.PLL[i];
        case 4: return &Rec.PUL[i];
        default: return nullptr;
    }
}

std::string* NameOf(TTransferDataRec& Rec, TRecordGrid Grid, int32_t Row)
{
    const auto i = static_cast<size_t>(Row - 1);
    return Grid == TRecordGrid::Constants ? &Rec.KNames[i] : &Rec.PNames[i];
}

bool InGrid(const TTransferDataRec& Rec, TRecordGrid Grid, int32_t Col, int32_t Row)
{
    // The parameters grid is allowed all five columns even when fewer are shown; the constants
    // grid gets three.
    return Row >= 0 && Row < RecordGridRowCount(Rec, Grid) && Col >= 0 && Col < 5 &&
           (Grid == TRecordGrid::Parameters || Col < 3);
}

}  // namespace

int32_t RecordGridColCount(const TTransferDataRec& Rec, TRecordGrid Grid)
{
    if (Grid == TRecordGrid::Constants) return 3;
    // Analysis methods 2 and 3 show only the item and name columns for parameters; otherwise the
    // limit columns are added when parameters are constrained.
    if (Rec.AnalysisMethod == 2 || Rec.AnalysisMethod == 3) return 2;
    return Rec.ConstrainParameters ? 5 : 3;
}

int32_t RecordGridRowCount(const TTransferDataRec& Rec, TRecordGrid Grid)
{
    return Count(Grid == TRecordGrid::Constants ? Rec.NKonsts : Rec.NTerms) + 1;
}

std::string RecordGridCellText(const TTransferDataRec& Rec, TRecordGrid Grid, int32_t Col, int32_t Row)
{
    if (!InGrid(Rec, Grid, Col, Row)) return {};
    if (Row == 0) {
        static const char* const constants[] = {"Constant", "Name", "Value"};
        static const char* const parameters[] = {"Parameter", "Name", "Value (Est'd)", "Minimum", "Maximum"};
        return Grid == TRecordGrid::Constants ? constants[Col] : parameters[Col];
    }
    if (Col == 0) return (Grid == TRecordGrid::Constants ? "K" : "P") + std::to_string(Row);
    // The cast only lets the shared accessors be reused; nothing is written here.
    auto& rec = const_cast<TTransferDataRec&>(Rec);
    if (Col == 1) return *NameOf(rec, Grid, Row);
    return GridValueText(*ValueOf(rec, Grid, Col, Row));
}

bool RecordGridCellEditable(int32_t Col, int32_t Row)
{
    return Row > 0 && Col > 0;
}

std::string GridValueText(Extended Value)
{
    return FormatGeneralFloat(Value, 15, DecimalSeparator());
}

bool ParseGridValue(const std::string& Text, Extended& Value)
{
    Extended v = 0;
    try {
        v = Str2Float(Text);
    } catch (const ConversionError&) {
        return false;
    }
    if (!(std::fabs(v) <= RecordGridValueMax)) return false;  // a NaN included
    Value = v;
    return true;
}

TCellStore StoreRecordGridCell(TTransferDataRec& Rec, TRecordGrid Grid, int32_t Col, int32_t Row,
                               const std::string& Shown, const std::string& Typed)
{
    // Text equal to what was shown counts as no edit, so a value is not replaced by its 15-digit
    // rounding.
    if (!InGrid(Rec, Grid, Col, Row) || !RecordGridCellEditable(Col, Row) || Typed == Shown)
        return TCellStore::Unchanged;
    if (Col == 1) {
        *NameOf(Rec, Grid, Row) = Typed;
        return TCellStore::Stored;
    }
    // A refused text leaves the stored value as it was, since ParseGridValue writes only on
    // success; the name column takes any text.
    return ParseGridValue(Typed, *ValueOf(Rec, Grid, Col, Row)) ? TCellStore::Stored : TCellStore::Refused;
}

}  // namespace kx
