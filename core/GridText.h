#pragma once

// The text form of a grid, as it goes to the clipboard and into text files: cell texts joined by tabs,
// every row ended by CR LF (the last one too), no line ending in a tab. Row and column numbers are grid
// coordinates counted from 0 with the fixed rows and columns included. Every export is empty while a cell
// of the grid is being edited, and takes each cell's text as shown or as stored after the preference
// CopyDataAsDisplayed (core/Preferences.h).

#include <cstdint>
#include <string>

namespace kx {

// The selection of a grid: one rectangle between the anchor cell (Col1, Row1) and the current cell
// (Col2, Row2); either corner may be the larger one.
struct TGridSelection {
    int32_t Col1 = 0;
    int32_t Row1 = 0;
    int32_t Col2 = 0;
    int32_t Row2 = 0;

    int32_t Left() const { return Col1 < Col2 ? Col1 : Col2; }
    int32_t Right() const { return Col1 < Col2 ? Col2 : Col1; }
    int32_t Top() const { return Row1 < Row2 ? Row1 : Row2; }
    int32_t Bottom() const { return Row1 < Row2 ? Row2 : Row1; }
    bool operator==(const TGridSelection&) const = default;
};

// What the export reads of a grid.
class TGridTextSource {
public:
    virtual ~TGridTextSource() = default;
    virtual int32_t ColCount() const = 0;
    virtual int32_t RowCount() const = 0;
    virtual int32_t FixedCols() const = 0;
    virtual int32_t FixedRows() const = 0;
    // Appends the UTF-8 text of one cell to Out: as shown on screen when ForDisplay, else the stored value.
    virtual void AppendCellText(int32_t ACol, int32_t ARow, bool ForDisplay, std::string& Out) const = 0;
    virtual TGridSelection Selection() const = 0;
    // True while a cell editor is open.
    virtual bool EditorMode() const = 0;
};

inline constexpr const char* rsctab = "\t";

// Every row from 0 to RowCount - 1 with every column from 0 to ColCount - 1: headings first.
std::string GridToText(const TGridTextSource& Grid);
// The selection's rectangle, top to bottom and left to right; empty when the grid has only fixed rows or
// only fixed columns.
std::string GridSelectionToText(const TGridTextSource& Grid);
// One row from the first non-fixed column to the last. The overloads with ForDisplay take the cell texts in
// the form it names, whatever the preference says (a cut that must let a paste restore the values).
std::string GridRowToText(const TGridTextSource& Grid, int32_t ARow);
std::string GridRowToText(const TGridTextSource& Grid, int32_t ARow, bool ForDisplay);
// True when the selection spans from the first non-fixed column to the last column.
bool GridWholeRowsSelected(const TGridTextSource& Grid);
// Each selected row, top to bottom, from the first non-fixed column to the last; empty unless whole rows
// are selected.
std::string GridSelectedRowsToText(const TGridTextSource& Grid);
std::string GridSelectedRowsToText(const TGridTextSource& Grid, bool ForDisplay);
// Writes GridToText's bytes to FileName through a temporary file renamed over it, so a failed write
// leaves the previous file as it was (throws FileError or std::runtime_error). Nothing is written while a
// cell is being edited.
void SaveGridAsText(const std::string& FileName, const TGridTextSource& Grid);

}  // namespace kx
