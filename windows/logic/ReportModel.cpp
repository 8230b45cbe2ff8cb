/*
 * Implements the widget-free report contents page. Fill loads a working copy of the report
 * settings, the selection and button methods edit only that copy, and Store writes it back. The
 * selection index is either -1 or a valid element index. The bulk actions and RestoreDefaults
 * clear it, and moves carry it along with the moved element. These methods never set both
 * word-processor flags at once, so Kind reads one of them or neither.
 */
#include "windows/logic/ReportModel.h"

#include <algorithm>
#include <utility>

namespace kx {

bool IsDefaultNameSet(const std::array<std::string, RptElementCount>& Names)
{
    // std::is_permutation compares the two arrays as multisets. A set that holds one default name
    // twice and lacks another therefore fails, even though every name in it is a default one.
    return std::is_permutation(Names.begin(), Names.end(), DefaultRptElements().Names.begin());
}

void TReportModel::Fill(const TRptElements& Elements, int32_t RptKind, bool AppendToExistingDoc,
                        int32_t HeadingStyleLevel, TWordProcessors Installed)
{
    FElements = IsDefaultNameSet(Elements.Names) ? Elements : DefaultRptElements();
    FSelected = -1;
    FInstalled = Installed;
    // A stored kind whose word processor is missing leaves both radios clear. For example, RptKind
    // 2 without LibreOffice makes Kind report 0.
    FWord = RptKind == 1 && Installed.Word;
    FWriter = RptKind == 2 && Installed.LibreOffice;
    FAppend = AppendToExistingDoc;
    SetHeadingLevel(HeadingStyleLevel);
}

void TReportModel::Select(int32_t Index)
{
    FSelected = Index >= 0 && Index < RptElementCount ? Index : -1;
}

void TReportModel::SetChecked(int32_t Index, bool Checked)
{
    if (Index >= 0 && Index < RptElementCount) FElements.Checked[static_cast<std::size_t>(Index)] = Checked;
}

void TReportModel::CheckWord()
{
    if (!FInstalled.Word) return;
    FWord = true;
    FWriter = false;
}

void TReportModel::CheckWriter()
{
    if (!FInstalled.LibreOffice) return;
    FWriter = true;
    FWord = false;
}

void TReportModel::SetHeadingLevel(int32_t Level)
{
    // Levels out of range snap to the nearer end: 12 becomes 9 and -3 becomes 0.
    FLevel = std::clamp(Level, 0, 9);
}

bool TReportModel::CanMoveUp() const
{
    // FSelected > 0 rules out both no selection (-1) and the first element, which has nowhere to
    // move.
    return FSelected > 0 && FElements.Checked[static_cast<std::size_t>(FSelected)];
}

bool TReportModel::CanMoveDown() const
{
    // The upper bound keeps the last element, index RptElementCount - 1, from moving down past the
    // end.
    return FSelected >= 0 && FSelected < RptElementCount - 1 && FElements.Checked[static_cast<std::size_t>(FSelected)];
}

void TReportModel::Swap(int32_t A, int32_t B)
{
    std::swap(FElements.Names[static_cast<std::size_t>(A)], FElements.Names[static_cast<std::size_t>(B)]);
    std::swap(FElements.Checked[static_cast<std::size_t>(A)], FElements.Checked[static_cast<std::size_t>(B)]);
    // The name and its check mark move together, and the selection follows the moved element.
    FSelected = B;
}

void TReportModel::MoveUp()
{
    if (CanMoveUp()) Swap(FSelected, FSelected - 1);
}

void TReportModel::MoveDown()
{
    if (CanMoveDown()) Swap(FSelected, FSelected + 1);
}

void TReportModel::SelectAll()
{
    FElements.Checked.fill(true);
    FSelected = -1;
}

void TReportModel::UnselectAll()
{
    FElements.Checked.fill(false);
    FSelected = -1;
}

void TReportModel::RestoreDefaults()
{
    FElements = DefaultRptElements();
    FSelected = -1;
    FWord = FInstalled.Word;
    // Word wins when both word processors are installed; Writer is chosen only without Word.
    FWriter = !FWord && FInstalled.LibreOffice;
    FAppend = true;
    FLevel = 2;
}

int32_t TReportModel::Kind() const
{
    return FWord ? 1 : FWriter ? 2 : 0;
}

void TReportModel::Store(TRptElements& Elements, int32_t& RptKind, bool& AppendToExistingDoc,
                         int32_t& HeadingStyleLevel) const
{
    AppendToExistingDoc = FAppend;
    HeadingStyleLevel = FLevel;
    RptKind = Kind();
    Elements = FElements;
}

}  // namespace kx
