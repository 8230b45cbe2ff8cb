/*
 * Builds the one-point dialog's grid from the counts in the global state and a private
 * TOnePointValues copy. KindOf maps a grid row to a constant, a parameter or a variable, and the
 * cell, value and clipboard functions all go through it. EvalOnePoint hands the copy to the
 * function library together with the global function number and FVS.
 */
#include "windows/logic/OnePoint.h"

#include <algorithm>
#include <span>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/WideText.h"
#include "windows/logic/RecordGrids.h"

namespace kx {

namespace {

int32_t Count(int32_t N)
{
    return std::clamp<int32_t>(N, 0, KXL_NVALS);
}

enum class TRowKind { Header, Constant, Parameter, Variable, None };

// The kind of a row and its 1-based item number.
TRowKind KindOf(int32_t Row, int32_t& Item)
{
    const kxl_global_vars& g = GlobalVars;
    Item = Row;
    // With NKonsts 2, NTerms 3 and NIV 1, rows 1-2 are K1-K2, rows 3-5 are P1-P3 (items 1-3), row
    // 6 is X and row 7 onwards is None.
    if (Row == 0) return TRowKind::Header;
    if (Row < 0) return TRowKind::None;
    if (Item <= Count(g.NKonsts)) return TRowKind::Constant;
    Item -= Count(g.NKonsts);
    if (Item <= Count(g.NTerms)) return TRowKind::Parameter;
    Item -= Count(g.NTerms);
    if (Item <= Count(g.NIV)) return TRowKind::Variable;
    return TRowKind::None;
}

}  // namespace

int32_t OnePointDataPt(int32_t FirstPt, int32_t NPts)
{
    // The upper limit is at least 1, so std::clamp always gets a valid range: FirstPt 9 with NPts
    // 5 gives 5, FirstPt 0 gives 1, and any FirstPt with NPts 0 gives 1.
    return std::clamp(FirstPt, 1, std::max(NPts, 1));
}

TOnePointValues LoadOnePointValues()
{
    const kxl_global_vars& g = GlobalVars;
    TOnePointValues v;
    std::copy(std::begin(g.K), std::end(g.K), v.K.begin());
    std::copy(std::begin(g.P), std::end(g.P), v.P.begin());
    // Without data points the X values stay zero.
    if (g.NPts > 0) GetXRow(OnePointDataPt(g.FirstPt, g.NPts), v.X);
    return v;
}

int32_t OnePointRowCount()
{
    const kxl_global_vars& g = GlobalVars;
    // The +1 is the header row, so the counts in the example above give 7 rows, 0..6.
    return Count(g.NKonsts) + Count(g.NTerms) + Count(g.NIV) + 1;
}

std::string OnePointCellText(const TOnePointValues& Values, int32_t Col, int32_t Row)
{
    const kxl_global_vars& g = GlobalVars;
    int32_t item = 0;
    const TRowKind kind = KindOf(Row, item);
    if (kind == TRowKind::None || Col < 0 || Col > 2) return {};
    if (kind == TRowKind::Header) {
        static const char* const headers[] = {"Item", "Name", "Value"};
        return headers[Col];
    }
    const auto at = static_cast<size_t>(item - 1);
    switch (kind) {
        case TRowKind::Constant:
            if (Col == 0) return "K" + std::to_string(item);
            return Col == 1 ? WstrToUtf8(g.KNames[at]) : GridValueText(Values.K[at]);
        case TRowKind::Parameter:
            if (Col == 0) return "P" + std::to_string(item);
            return Col == 1 ? WstrToUtf8(g.PNames[at]) : GridValueText(Values.P[at]);
        default:
            // A variable's name is the data column name at the same index.
            if (Col == 0) return g.NIV > 1 ? "X" + std::to_string(item) : std::string("X");
            return Col == 1 ? WstrToUtf8(g.ColNames[at]) : GridValueText(Values.X[at]);
    }
}

Extended* OnePointValue(TOnePointValues& Values, int32_t Row)
{
    int32_t item = 0;
    const TRowKind kind = KindOf(Row, item);
    // For Header and None, at is never used.
    const auto at = static_cast<size_t>(item - 1);
    switch (kind) {
        case TRowKind::Constant: return &Values.K[at];
        case TRowKind::Parameter: return &Values.P[at];
        case TRowKind::Variable: return &Values.X[at];
        default: return nullptr;
    }
}

Extended EvalOnePoint(const TOnePointValues& Values, FtnServices& Services)
{
    const kxl_global_vars& g = GlobalVars;
    std::array<int32_t, KXL_NVALS> fvs{};
    // FVS is copied into the array form that the library call takes.
    std::copy(std::begin(g.FVS), std::end(g.FVS), fvs.begin());
    std::array<Extended, KXL_NVALS> p = Values.P;  // the library may write to it; the dialog's copy stays
    return Services.EvalFTN(g.FtnNum, fvs, Values.X, Values.K, p);
}

std::string OnePointClipboardText(const std::string& FtnName, const std::string& Result,
                                  const TOnePointValues& Values)
{
    std::string text = std::string(rsclblftn) + '\t' + FtnName + "\r\n" + rsclblresult + '\t' + Result;
    // Row 0 is included, so the header line "Item", "Name", "Value" follows the two title lines.
    for (int32_t row = 0; row < OnePointRowCount(); ++row)
        text += "\r\n" + OnePointCellText(Values, 0, row) + '\t' + OnePointCellText(Values, 1, row) + '\t' +
                OnePointCellText(Values, 2, row);
    return text;
}

}  // namespace kx
