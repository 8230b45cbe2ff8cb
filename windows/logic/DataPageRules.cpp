/*
 * Implements the data page's rules without widgets: pasting clipboard text, reordering columns as
 * pairwise swaps, enabling commands, and the data-titles record. A paste takes three steps.
 * ParsePasteText splits the text into lines and fields. PlanPaste uses that text and a TPasteState
 * snapshot to decide the box to show, the column count, the names, the insertion row and every
 * cell value. ApplyPastePlan then writes the plan into the data store, and PasteTextIntoDataSet
 * chains the three steps and shows the box. The titles record is filled from the globals, edited
 * by the dialog and written back by ApplyDataTitlesRec.
 */
#include "windows/logic/DataPageRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/HostUi.h"
#include "core/NumberText.h"
#include "core/WindowMessages.h"

namespace kx {

namespace {

// A printf text with integer arguments only.
template <typename... Args>
std::string FormatInts(const char* Format, Args... Values)
{
    // The first call only measures the text. The second writes out.size() + 1 characters so the
    // terminating null lands in the slot std::string keeps past its end. A negative length gives
    // an empty string.
    const int n = std::snprintf(nullptr, 0, Format, Values...);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, Format, Values...);
    return out;
}

bool IsLineBreak(char C) { return C == '\r' || C == '\n'; }

// The pieces of Text between runs of the characters Break answers True for.
template <typename Pred>
void SplitRuns(std::string_view Text, Pred Break, std::vector<std::string_view>& Out)
{
    // Runs of break characters are skipped, so no empty piece is ever produced: "1,,2" gives "1"
    // and "2", and separators at either end give nothing.
    size_t i = 0;
    const size_t n = Text.size();
    while (i < n) {
        while (i < n && Break(Text[i])) ++i;
        const size_t start = i;
        while (i < n && !Break(Text[i])) ++i;
        if (i > start) Out.push_back(Text.substr(start, i - start));
    }
}

// Strips every byte up to and including space, control characters too. The unsigned cast keeps
// bytes above 127 from being trimmed.
std::string_view Trimmed(std::string_view Text)
{
    while (!Text.empty() && static_cast<unsigned char>(Text.front()) <= ' ') Text.remove_prefix(1);
    while (!Text.empty() && static_cast<unsigned char>(Text.back()) <= ' ') Text.remove_suffix(1);
    return Text;
}

constexpr Extended PasteLimit = 1.1E4932L;

}  // namespace

TDataSetShape CurrentDataSetShape()
{
    const kxl_global_vars& g = GlobalVars;
    return {g.NPts, g.NC, g.MaxPts, g.MaxNC};
}

// ---- paste ----

char PasteSeparator(std::string_view FirstLine)
{
    // Only the first line chooses the separator, for every line. The order is tab, then comma,
    // then space, so "1,5\t2" splits on the tab. With none of them present, the line is one field.
    if (FirstLine.find('\t') != std::string_view::npos) return '\t';
    if (FirstLine.find(',') != std::string_view::npos) return ',';
    if (FirstLine.find(' ') != std::string_view::npos) return ' ';
    return '\t';
}

bool ReadPasteNumber(std::string_view Text, Extended& Value)
{
    Extended v = 0;
    try {
        v = Str2Float(Trimmed(Text));
    } catch (const ConversionError&) {
        return false;
    }
    // NaN fails both comparisons and so is accepted, while infinities are refused. On any failure
    // Value is left untouched.
    if (v < -PasteLimit || v > PasteLimit) return false;  // NaN passes
    Value = v;
    return true;
}

void TPasteText::Fields(size_t I, std::vector<std::string_view>& Out) const
{
    Out.clear();
    const char sep = Separator;
    SplitRuns(Lines[I], [sep](char C) { return C == sep; }, Out);
}

TPasteText ParsePasteText(std::string_view Text)
{
    TPasteText out;
    // The count of '\n' plus one is an upper bound on the number of lines, since empty lines are
    // dropped.
    out.Lines.reserve(static_cast<size_t>(std::count(Text.begin(), Text.end(), '\n')) + 1);
    SplitRuns(Text, [](char C) { return IsLineBreak(C); }, out.Lines);
    if (out.Lines.empty()) return out;
    out.Separator = PasteSeparator(out.Lines.front());
    std::vector<std::string_view> first;
    out.Fields(0, first);
    Extended ignored = 0;
    // The first line is a heading when its first field is not a number, or when it has no fields
    // at all (a line made only of separators). K is the first line's field count, whether or not
    // it is a heading.
    out.Heading = first.empty() || !ReadPasteNumber(first.front(), ignored);
    out.N = static_cast<int32_t>(out.Lines.size()) - (out.Heading ? 1 : 0);
    out.K = static_cast<int32_t>(first.size());
    return out;
}

TPastePlan PlanPaste(const TPasteText& Text, const TPasteState& State)
{
    TPastePlan plan;
    plan.NC = State.NC;
    // Selected rows count only when they are to be replaced by the paste.
    const int32_t s = State.DeleteSelectedRowsOnPaste ? State.SelectedRows : 0;
    const int32_t n = Text.N;
    const int32_t k = Text.K;
    plan.N = n;
    if (n < 1) {
        plan.Stop = true;
        return plan;
    }
    // The sum is computed in 64 bits. Example: MaxPts 100, NPts 90, 5 rows replaced, 20 lines
    // gives 20 + 90 - 5 = 105, which is too many.
    if (static_cast<int64_t>(n) + State.NPts - s > State.MaxPts) {
        plan.Stop = true;
        plan.Box = {TPasteBox::TKind::Error, rscerrtoomanydataptstopaste, 0};
        return plan;
    }
    const int32_t remaining = State.NPts - s;
    // If rows remain, the column count stays and only a question is asked: it defaults to Cancel
    // when too few fields, Yes when too many. Extra fields are dropped.
    if (remaining >= 1) {
        if (k < State.NC)
            plan.Box = {TPasteBox::TKind::Verify, FormatInts(rscerrnumofcolstopastelessthandataset, k, State.NC),
                        mrCancel};
        else if (k > State.NC)
            plan.Box = {TPasteBox::TKind::Verify, FormatInts(rscerrnumofcolstopastemorethandataset, k, State.NC),
                        mrYes};
    } else if (k != State.NC) {
        if (k > State.MaxNC) {
            plan.Stop = true;
            plan.Box = {TPasteBox::TKind::Error,
                        FormatInts(rscerrnumofcolstopastemorethanmaxnc, k, State.MaxNC, k), 0};
            return plan;
        }
        // An emptied data set takes the pasted column count, but never fewer than 3: with k = 2
        // the plan uses 3 columns.
        plan.NC = std::max(k, 3);
    }
    const int32_t nc = plan.NC;
    if (s >= 1) {
        plan.DeleteFirst = State.FirstSelectedPt;
        plan.DeleteCount = s;
    }
    // A new column count renames every column; a heading then names its columns.
    if (nc != State.NC)
        for (int32_t j = 1; j <= nc; ++j) plan.Names.push_back(DefaultColumnName(j, nc));
    // A heading renames columns only when no rows remain. If the column count is unchanged, Names
    // starts empty and holds only the heading's names.
    if (Text.Heading && remaining < 1) {
        std::vector<std::string_view> heading;
        Text.Fields(0, heading);
        if (plan.Names.size() < heading.size()) plan.Names.resize(heading.size());
        for (size_t j = 0; j < heading.size() && j < static_cast<size_t>(nc); ++j)
            plan.Names[j] = std::string(heading[j]);
    }
    // A is the row after which lines are inserted. Example: focus on row 5 gives A = 4, so the
    // pasted lines start at row 5.
    if (remaining < 1)
        plan.A = 0;
    else if (s >= 1)
        plan.A = State.FirstSelectedPt - 1;
    else
        plan.A = std::clamp(State.FocusedRow - 1, 0, remaining);  // the focus may lie off the data rows
    // Every cell's value: field j up to the first line's count (a shorter line leaves the rest as
    // inserted), the value of a missing column after it.
    const Extended missing = State.NewSigmaYIsOne ? 1.0L : 0.0L;
    // Values is left uninitialised. Only cells marked in Known are read, and an unreadable field
    // keeps the value InsertDataPoints gave its row.
    const size_t cells = static_cast<size_t>(n) * static_cast<size_t>(nc);
    plan.Values = std::make_unique_for_overwrite<Extended[]>(cells);
    plan.Known.assign(cells, 0);
    const size_t firstData = Text.Heading ? 1 : 0;
    std::vector<std::string_view> fields;
    for (int32_t line = 0; line < n; ++line) {
        Text.Fields(firstData + static_cast<size_t>(line), fields);
        const size_t row = static_cast<size_t>(line) * static_cast<size_t>(nc);
        for (int32_t j = 1; j <= nc; ++j) {
            const size_t at = row + static_cast<size_t>(j - 1);
            // Columns past the first line's field count take the missing value: 1 when
            // NewSigmaYIsOne, otherwise 0.
            if (j > k) {
                plan.Values[at] = missing;
                plan.Known[at] = 1;
            } else if (static_cast<size_t>(j) <= fields.size() &&
                       ReadPasteNumber(fields[static_cast<size_t>(j - 1)], plan.Values[at])) {
                plan.Known[at] = 1;
            }
        }
    }
    return plan;
}

bool ApplyPastePlan(const TPastePlan& Plan, const std::function<void(int32_t k)>& AfterLine)
{
    // Rows are deleted before inserting because Plan.A counts rows after the selection is gone.
    GlobalVars.NC = Plan.NC;
    if (Plan.DeleteCount > 0) DeleteDataPoints(Plan.DeleteFirst, Plan.DeleteCount);
    for (size_t j = 0; j < Plan.Names.size(); ++j) SetColName(static_cast<int32_t>(j) + 1, Plan.Names[j]);
    if (!InsertDataPoints(Plan.A, Plan.N)) return false;
    const int32_t nc = Plan.NC;
    for (int32_t k = 1; k <= Plan.N; ++k) {
        const size_t row = static_cast<size_t>(k - 1) * static_cast<size_t>(nc);
        for (int32_t j = 1; j <= nc; ++j)
            if (Plan.Known[row + static_cast<size_t>(j - 1)] != 0)
                SetDataValue(Plan.A + k, j, Plan.Values[row + static_cast<size_t>(j - 1)]);
        if (AfterLine) AfterLine(k);
    }
    return true;
}

bool PasteTextIntoDataSet(std::string_view Text, const TPasteState& State,
                          const std::function<void(int32_t Percent)>& Progress, int32_t* InsertedAfter)
{
    const TPasteText text = ParsePasteText(Text);
    const TPastePlan plan = PlanPaste(text, State);
    // An Error box is followed by plan.Stop. Cancel on a question ends the paste before the data
    // set changes.
    switch (plan.Box.Kind) {
        case TPasteBox::TKind::Error: Ui().ErrorMsgFont(plan.Box.Text, nullptr); break;
        case TPasteBox::TKind::Verify:
            if (Ui().VerifyMsgFont(plan.Box.Text, plan.Box.DefaultResult, nullptr) == mrCancel) return false;
            break;
        case TPasteBox::TKind::None: break;
    }
    if (plan.Stop) return false;
    if (InsertedAfter != nullptr) *InsertedAfter = plan.A;
    int32_t shown = -1;
    return ApplyPastePlan(plan, [&](int32_t k) {
        // Progress is reported only when the percentage changes, but messages are processed after
        // every line.
        const auto percent = static_cast<int32_t>(static_cast<int64_t>(k) * 100 / plan.N);
        if (percent != shown && Progress) Progress(percent);
        shown = percent;
        AppProcessMessages();
    });
}

// ---- column exchanges ----

TColumnExchanges DragExchanges(int32_t From, int32_t To)
{
    TColumnExchanges out;
    // A drag becomes adjacent swaps. Example: dragging 5 to 2 gives (5,4), (4,3), (3,2), which
    // moves column 5 to position 2 and shifts columns 2 to 4 right.
    if (To < From)
        for (int32_t i = From; i >= To + 1; --i) out.emplace_back(i, i - 1);
    else
        for (int32_t i = From; i <= To - 1; ++i) out.emplace_back(i, i + 1);
    return out;
}

// Bubble-sorts the list's tags and records each swap by tag value. Example: tags {3,1,2} give
// (3,1) then (3,2), which turn columns A B C into C A B, the order the list shows.
TColumnExchanges MoveListExchanges(std::vector<int32_t> Tags)
{
    TColumnExchanges out;
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (size_t i = 0; i + 1 < Tags.size(); ++i) {
            if (Tags[i] > Tags[i + 1]) {
                out.emplace_back(Tags[i], Tags[i + 1]);
                std::swap(Tags[i], Tags[i + 1]);
                exchanged = true;
            }
        }
    }
    return out;
}

void ApplyColumnExchanges(const TColumnExchanges& Exchanges)
{
    // Data and name are swapped together so each name stays with its column. The pairs must be
    // applied in order.
    for (const auto& [a, b] : Exchanges) {
        SwapDataColumns(a, b);
        SwapColumnNames(a, b);
    }
}

// ---- commands ----

int32_t ColumnsToDelete(int32_t WholeCols, int32_t NC)
{
    // At least three columns must remain. With NC 5, up to 2 whole columns can be deleted; any
    // other count gives 0.
    return WholeCols >= 1 && WholeCols <= NC - 3 ? WholeCols : 0;
}

int32_t ColumnsToInsert(int32_t WholeCols, int32_t NC, int32_t MaxNC)
{
    // Inserts at least one column even with nothing selected, capped by the free room. At NC equal
    // to MaxNC this gives 0.
    return std::clamp(std::max(WholeCols, 1), 0, std::max(MaxNC - NC, 0));
}

std::vector<std::pair<int32_t, bool>> DataPageCommandStates(const TDataPageState& S)
{
    const bool rows = S.WholeRows > 0;
    const bool points = S.NPts > 0;
    return {
        {QVRM_FILESAVE, !S.DataSaved && points},
        {QVRM_FILESAVEAS, points},
        {QVRM_EDITCOPY, rows || S.EditorSelection},
        {QVRM_EDITCUT, rows || S.AllowOnePtDelete || S.EditorSelection},
        {QVRM_EDITCOLDELETE, ColumnsToDelete(S.WholeCols, S.NC) > 0 || rows || S.EditorSelection},
        {QVRM_EDITCOLFILL, points},
        {QVRM_EDITCOLINSERT, S.NC < S.MaxNC},
        {QVRM_EDITCOLMOVE, true},
        {2099, points},
        {QVRM_EDITDATATITLES, true},
        {QVRM_EDITDATASORT, S.NPts > 1},
        {QVRM_EDITPASTE, S.ClipboardText},
        {QVRM_EDITPROPERTIES, true},
        {QVRM_EDITROWADD, S.NPts < S.MaxPts},
        {2113, rows || S.AllowOnePtDelete},
        {QVRM_EDITSELECTALL, points},
        {QVRM_EDITUNSELECTALL, rows},
        {2140, points},
        {QVRM_FILEPRINTTOCLPBRD, points},
    };
}

// ---- data titles ----

TDataTitlesRec& DataTitlesRec()
{
    static TDataTitlesRec rec;
    return rec;
}

void FillDataTitlesRec(TDataTitlesRec& Rec, bool IsNewData)
{
    Rec.Title = DataTitle;
    Rec.SubTitle = DataSubTitle;
    Rec.NC = GlobalVars.NC;
    Rec.MaxNC = GlobalVars.MaxNC;
    // Slot 0 of ColNames is unused. Columns 1..NC are copied, as far as the array reaches.
    for (int32_t i = 1; i <= Rec.NC && i < static_cast<int32_t>(Rec.ColNames.size()); ++i)
        Rec.ColNames[static_cast<size_t>(i)] = ColName(i);
    Rec.IsNewData = IsNewData;
}

std::string DataTitleName(const TDataTitlesRec& Rec, int32_t R, int32_t N)
{
    if (R < 1 || R >= static_cast<int32_t>(Rec.ColNames.size())) return {};
    const std::string& name = Rec.ColNames[static_cast<size_t>(R)];
    // An empty name is replaced by the default only for new data. For existing data it stays
    // empty.
    return name.empty() && Rec.IsNewData ? DefaultColumnName(R, N) : name;
}

void ApplyDataTitlesRec(const TDataTitlesRec& Rec)
{
    DataTitle = Rec.Title;
    DataSubTitle = Rec.SubTitle;
    for (int32_t i = 1; i <= Rec.NC && i < static_cast<int32_t>(Rec.ColNames.size()); ++i)
        SetColName(i, DataTitleName(Rec, i, Rec.NC));
    // The names are written first, using the record's own NC for their defaults.
    GlobalVars.NC = Rec.NC;
    GlobalVars.MaxNC = Rec.MaxNC;
}

void DefaultDataTitleNames(TDataTitlesRec& Rec, int32_t N)
{
    for (int32_t i = 1; i <= N && i < static_cast<int32_t>(Rec.ColNames.size()); ++i)
        Rec.ColNames[static_cast<size_t>(i)] = DefaultColumnName(i, N);
}

std::string DataTitleHint(int32_t R, int32_t N)
{
    return std::to_string(R) + " [" + DefaultColumnName(R, N) + "]";
}

}  // namespace kx
