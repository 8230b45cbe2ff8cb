#pragma once

// The data page's rules without widgets: pasting text into the data set (parser, planner, applying a plan),
// the column exchanges of a drag and of the Move dialog, the enabled state of the data commands, and the
// data-titles record. Everything acts on the data store of core/DataStore.h; boxes go through HostUi.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Extended.h"

namespace kx {

inline constexpr const char* rscerrtoomanydataptstopaste =
    "The clipboard has too many data points!\r\nUse the \"Options, Preferences\" menu selection to\r\nincrease "
    "the maximum number of data points.";
inline constexpr const char* rscerrnumofcolstopastelessthandataset =
    "Number of columns (%d) in the text to paste is less than\r\nthe number of columns (%d) in the data "
    "set.\r\nThe extra columns in the data set will be assigned a value of zero or one.";
inline constexpr const char* rscerrnumofcolstopastemorethandataset =
    "Number of columns (%d) in the text to paste is greater than\r\nthe number of columns (%d) in the data "
    "set.\r\n\r\nThe extra columns will not be pasted into the data set.";
inline constexpr const char* rscerrnumofcolstopastemorethanmaxnc =
    "Number of columns (%d) in the text to paste is greater than\r\nthe allowable maximum number of columns "
    "(%d).\r\n\r\nUse \"Preferences, General, Max. data columns\" to set the max. number of columns to at "
    "least %d.";

// ---- paste: the text ----

// The text split for pasting. Lines are the pieces between CR and LF (a run of them is one break); fields
// the pieces between separators (a run of them is one break). Views point into the text handed in.
struct TPasteText {
    std::vector<std::string_view> Lines;  // every non-empty line
    char Separator = '\t';  // from the first line: TAB, else ',', else ' ', else TAB
    bool Heading = false;   // the first field of the first line is not a number
    int32_t N = 0;          // data lines (the heading not counted)
    int32_t K = 0;          // fields of the first line
    // The fields of line I into Out (cleared first).
    void Fields(size_t I, std::vector<std::string_view>& Out) const;
};
TPasteText ParsePasteText(std::string_view Text);
// The separator a first line chooses.
char PasteSeparator(std::string_view FirstLine);
// A number for pasting: the trimmed text reads (Str2Float: the point or the user's separator) and lies
// within -1.1E4932..1.1E4932 (NaN passes). Value holds it when True.
bool ReadPasteNumber(std::string_view Text, Extended& Value);

// ---- paste: the plan ----

// The shape of a data set.
struct TDataSetShape {
    int32_t NPts = 0;
    int32_t NC = 3;
    int32_t MaxPts = 0;
    int32_t MaxNC = 0;
};
// The present data set's shape.
TDataSetShape CurrentDataSetShape();

// What the planner needs of the data set and the grid.
struct TPasteState : TDataSetShape {
    int32_t SelectedRows = 0;     // whole rows selected (before the collapse that the preference may ask)
    int32_t FirstSelectedPt = 0;  // the first of them
    int32_t FocusedRow = 1;       // grid row of the focus cell (= point number for data rows)
    bool DeleteSelectedRowsOnPaste = true;
    bool NewSigmaYIsOne = true;
};

// A box the paste shows: an error stops the run; a question stops it on Cancel.
struct TPasteBox {
    enum class TKind { None, Error, Verify } Kind = TKind::None;
    std::string Text;
    int32_t DefaultResult = 0;  // Verify: the default button's modal result
};

struct TPastePlan {
    bool Stop = false;  // nothing to paste, or the error box ends it
    TPasteBox Box;
    int32_t NC = 3;                  // the number of columns after the paste
    int32_t DeleteFirst = 0;         // rows replaced by the paste (DeleteCount 0: none)
    int32_t DeleteCount = 0;
    std::vector<std::string> Names;  // names of columns 1..size() to set (empty: names stay)
    int32_t A = 0;                   // the new points follow point A
    int32_t N = 0;
    // Point A + k (k = 1..N), column j (1..NC): Values[(k-1)*NC + j-1], set only where Known.
    std::unique_ptr<Extended[]> Values;
    std::vector<uint8_t> Known;
};
TPastePlan PlanPaste(const TPasteText& Text, const TPasteState& State);

// Applies a plan to the data store: NC, the replaced rows, the names, the inserted points and their
// values. AfterLine(k) runs after each pasted line. False when the points could not be inserted.
bool ApplyPastePlan(const TPastePlan& Plan, const std::function<void(int32_t k)>& AfterLine);

// The whole paste: parse, plan, the box (HostUi, the main window's font), apply. Progress(percent) runs when
// the percentage k * 100 div N changes and messages are processed (kx::AppProcessMessages) after each
// line. True when the run went through (InsertedAfter := the point the new ones follow); False when it
// stopped before any change.
bool PasteTextIntoDataSet(std::string_view Text, const TPasteState& State,
                          const std::function<void(int32_t Percent)>& Progress, int32_t* InsertedAfter = nullptr);

// ---- column exchanges ----

using TColumnExchanges = std::vector<std::pair<int32_t, int32_t>>;
// A column dragged from From to To (1-based data columns): the adjacent exchanges in order.
TColumnExchanges DragExchanges(int32_t From, int32_t To);
// The Move dialog's list in the user's order, each entry tagged with its column: the exchanges (a, b),
// a > b, of sorting the tags back by adjacent exchanges, in order. Applying them to the data columns
// leaves them in the user's order.
TColumnExchanges MoveListExchanges(std::vector<int32_t> Tags);
// SwapDataColumns and SwapColumnNames for each exchange.
void ApplyColumnExchanges(const TColumnExchanges& Exchanges);

// ---- commands ----

// What the data commands' rules read.
struct TDataPageState : TDataSetShape {
    bool DataSaved = true;
    int32_t WholeRows = 0;  // whole rows selected (0: the selection is not whole rows)
    int32_t WholeCols = 0;  // whole columns selected
    bool EditorSelection = false;  // the cell editor has the focus and selected text
    bool ClipboardText = false;
    bool AllowOnePtDelete = true;
};
// The enabled state of every data command the page sets (message 2188), in the page's order.
std::vector<std::pair<int32_t, bool>> DataPageCommandStates(const TDataPageState& State);
// Columns that Delete Columns removes: n when 1 <= n <= NC - 3, else 0.
int32_t ColumnsToDelete(int32_t WholeCols, int32_t NC);
// Columns that Insert Columns adds: max(n, 1), no more than MaxNC allows.
int32_t ColumnsToInsert(int32_t WholeCols, int32_t NC, int32_t MaxNC);
// Points that Add Row appends: max(S, 1).
inline int32_t RowsToAdd(int32_t WholeRows) { return WholeRows > 1 ? WholeRows : 1; }

// ---- data titles ----

// The titles dialog's record. One global instance keeps the names above NC between runs.
struct TDataTitlesRec {
    std::string Title;
    std::string SubTitle;
    std::array<std::string, 129> ColNames;  // 1-based: ColNames[1..128]
    int32_t NC = 3;
    int32_t MaxNC = 3;
    bool IsNewData = false;
};
TDataTitlesRec& DataTitlesRec();
// The record from the data set: titles, names 1..NC, NC and MaxNC; the names above NC stay.
void FillDataTitlesRec(TDataTitlesRec& Rec, bool IsNewData);
// The name of column R for a count of N: the record's entry R; for new data an entry left empty (no name
// from the data set or an earlier run) is the default name.
std::string DataTitleName(const TDataTitlesRec& Rec, int32_t R, int32_t N);
// The data set from the record: titles, names 1..Rec.NC (DataTitleName for Rec.NC), then NC and MaxNC.
void ApplyDataTitlesRec(const TDataTitlesRec& Rec);
// "&Def. Names": names 1..N become the default names for N columns.
void DefaultDataTitleNames(TDataTitlesRec& Rec, int32_t N);
// The fixed column's hint of row R for a count of N: "%d [%s]".
std::string DataTitleHint(int32_t R, int32_t N);

// ---- move dialog ----

// Moves the entry at Index one place up (Up) or down; answers the new selected index (Index when it
// cannot move).
template <typename T>
int32_t MoveListEntry(std::vector<T>& Items, int32_t Index, bool Up)
{
    const int32_t other = Up ? Index - 1 : Index + 1;
    if (Index < 0 || other < 0 || other >= static_cast<int32_t>(Items.size())) return Index;
    std::swap(Items[static_cast<size_t>(Index)], Items[static_cast<size_t>(other)]);
    return other;
}

}  // namespace kx
