#pragma once

// Whether a grid's cells show their whole texts at the column widths the grid has.

#include <QFontMetrics>

#include <string>
#include <vector>

#include "shell/KGrid.h"

namespace kx::testing {

// The cells outside the fixed rows and columns whose text the grid would draw cut, as "col,row: text".
inline std::vector<std::string> CutCells(const TKGrid& Grid)
{
    const QFontMetrics metrics(Grid.font());
    std::vector<std::string> cut;
    for (int32_t col = Grid.FixedCols(); col < Grid.ColCount(); ++col) {
        const int width = Grid.ColWidths(col) - 2 * Grid.DfltHPadding - 1;  // the text rectangle
        for (int32_t row = Grid.FixedRows(); row < Grid.RowCount(); ++row) {
            const QString text = Grid.GetCellText(col, row, true);
            if (TKGrid::CellDrawText(metrics, text, width, Grid.DfltTextAttributes) != text)
                cut.push_back(std::to_string(col) + "," + std::to_string(row) + ": " + text.toStdString());
        }
    }
    return cut;
}

}  // namespace kx::testing
