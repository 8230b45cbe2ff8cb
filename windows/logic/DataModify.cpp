/*
 * Maps the Modify Data dialog's choices to a single column operation. ModifyOperList builds each
 * equation row's choices from the column-operation table. ModifyCallOf turns the shared transfer
 * record into one call, whose argument slots depend on the chosen row. RunModifyChoices runs that
 * call and, only on success, renames the result column, marks the data unsaved and calls Updated.
 */
#include "windows/logic/DataModify.h"

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "fitting/FtnLists.h"

namespace kx {

std::string GetModifyOperName(TColumnOperation Code)
{
    // Codes outside 0..ColumnOperationCount-1 give an empty text instead of reading past the
    // table.
    if (Code < 0 || Code >= ColumnOperationCount) return {};
    return ColumnOperation(Code).Text;
}

std::vector<TModifyOper> ModifyOperList(int32_t Row)
{
    static constexpr ColOpGroup Groups[] = {ColOpGroup::OneColumn, ColOpGroup::TwoColumn, ColOpGroup::ColumnConst};
    // Groups is indexed by Row - 1, so only rows 1 to 3 are valid.
    if (Row < 1 || Row > 3) return {};
    TSortedTextList<TColumnOperation> list;
    for (TColumnOperation code = 0; code < ColumnOperationCount; ++code) {
        const ColumnOperationInfo& op = ColumnOperation(code);
        if (IsColumnOperationMarker(code) || op.Group != Groups[Row - 1]) continue;
        // A text the list holds already keeps its first code.
        if (list.IndexOf(op.Text) < 0) list.Add(op.Text, std::make_unique<TColumnOperation>(code));
    }
    std::vector<TModifyOper> opers;
    for (int32_t i = 0; i < list.Count(); ++i) opers.push_back({list.Strings(i), *list.Objects(i)});
    return opers;
}

TModifyTransferRec& ModifyTransferRec()
{
    static TModifyTransferRec rec;
    return rec;
}

TModifyCall ModifyCallOf(const TModifyTransferRec& Rec)
{
    // Rows are tested in the order 1, 2, 3, so if more than one flag is set the first one wins.
    if (Rec.Eq1Chosen) return {Rec.Eq1Opr, Rec.Eq1RsltCol, Rec.Eq1ColB, 0, 0};
    if (Rec.Eq2Chosen) return {Rec.Eq2Opr, Rec.Eq2RsltCol, Rec.Eq2ColA, Rec.Eq2ColB, 0};
    if (Rec.Eq3Chosen) return {Rec.Eq3Opr, Rec.Eq3RsltCol, Rec.Eq3ColA, 0, Rec.Eq3Const};
    return {};
}

bool RunModifyChoices(const TModifyTransferRec& Rec, const std::function<void()>& Updated,
                      const ColumnOperationRunner& Run)
{
    const TModifyCall call = ModifyCallOf(Rec);
    if (!Run(call.Code, call.Dest, call.Source, call.B, call.C)) return false;
    SetColName(call.Dest, Rec.NewRsltColName);
    DataSaved = false;
    if (Updated) Updated();
    return true;
}

}  // namespace kx
