/*
 * Turns a grid into tab-separated, CR LF-ended text: every export builds one string by calling
 * AppendRow for each row in its range, with columns fixed by the export (all, the selection's, or
 * the first non-fixed column to the last). Each export first checks EditorMode and returns the
 * empty string while a cell is being edited. The overloads without ForDisplay pass
 * CopyDataAsDisplayed, and SaveGridAsText writes GridToText's result as it is.
 */
#include "core/GridText.h"

#include "core/AtomicFile.h"
#include "core/Preferences.h"

namespace kx {

namespace {

// Columns First..Last of one row, tab-separated, then CR LF.
void AppendRow(const TGridTextSource& Grid, int32_t Row, int32_t First, int32_t Last, std::string& Out,
               bool ForDisplay = CopyDataAsDisplayed)
{
    for (int32_t col = First; col <= Last; ++col) {
        // The tab goes only between cells, so a row never ends in one; with First > Last the loop
        // is skipped and the row is just CR LF.
        if (col > First) Out += rsctab;
        Grid.AppendCellText(col, Row, ForDisplay, Out);
    }
    Out += "\r\n";
}

}  // namespace

std::string GridToText(const TGridTextSource& Grid)
{
    std::string text;
    if (Grid.EditorMode()) return text;
    const int32_t cols = Grid.ColCount();
    // Fixed rows are included; with ColCount 0, Last is -1 and every row comes out as a bare CR
    // LF.
    for (int32_t row = 0, rows = Grid.RowCount(); row < rows; ++row) AppendRow(Grid, row, 0, cols - 1, text);
    return text;
}

std::string GridSelectionToText(const TGridTextSource& Grid)
{
    std::string text;
    // A grid of only fixed rows or only fixed columns has no data cell, so nothing is exported
    // even if the selection names cells.
    if (Grid.EditorMode() || Grid.RowCount() <= Grid.FixedRows() || Grid.ColCount() <= Grid.FixedCols())
        return text;
    const TGridSelection sel = Grid.Selection();
    for (int32_t row = sel.Top(); row <= sel.Bottom(); ++row) AppendRow(Grid, row, sel.Left(), sel.Right(), text);
    return text;
}

std::string GridRowToText(const TGridTextSource& Grid, int32_t ARow)
{
    return GridRowToText(Grid, ARow, CopyDataAsDisplayed);
}

std::string GridRowToText(const TGridTextSource& Grid, int32_t ARow, bool ForDisplay)
{
    std::string text;
    if (Grid.EditorMode()) return text;
    // ARow is used as given; only the columns are limited to the non-fixed ones.
    AppendRow(Grid, ARow, Grid.FixedCols(), Grid.ColCount() - 1, text, ForDisplay);
    return text;
}

bool GridWholeRowsSelected(const TGridTextSource& Grid)
{
    const TGridSelection sel = Grid.Selection();
    // The first test excludes a grid without data columns, where Left == FixedCols could never
    // name a real column.
    return Grid.ColCount() > Grid.FixedCols() && sel.Left() == Grid.FixedCols() &&
           sel.Right() == Grid.ColCount() - 1;
}

std::string GridSelectedRowsToText(const TGridTextSource& Grid)
{
    return GridSelectedRowsToText(Grid, CopyDataAsDisplayed);
}

std::string GridSelectedRowsToText(const TGridTextSource& Grid, bool ForDisplay)
{
    std::string text;
    // A selection that misses any column from FixedCols to the last gives empty text rather than
    // partial rows.
    if (Grid.EditorMode() || !GridWholeRowsSelected(Grid)) return text;
    const TGridSelection sel = Grid.Selection();
    for (int32_t row = sel.Top(); row <= sel.Bottom(); ++row)
        AppendRow(Grid, row, Grid.FixedCols(), Grid.ColCount() - 1, text, ForDisplay);
    return text;
}

void SaveGridAsText(const std::string& FileName, const TGridTextSource& Grid)
{
    if (Grid.EditorMode()) return;
    WriteFileAtomically(FileName, GridToText(Grid));
}

}  // namespace kx
