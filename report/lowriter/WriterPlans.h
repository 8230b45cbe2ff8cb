// The arithmetic and per-cell plans of the Writer report writers, kept free of the office and of Qt so that
// they are tested without either. The plug-in carries them out through UNO.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kx::lowriter {

// Paragraph style of a report heading: "Heading 1".."Heading 9" for levels 1..9. Every other level gets the
// office's default paragraph style, whose programmatic name is "Standard" (the office refuses "Default").
std::string HeadingStyleName(int level);

// A pasted picture is scaled to half the text width when it is wider than that, keeping its aspect ratio;
// sizes in hundredths of a millimetre, integer division as the office stores integers.
struct PictureScale {
    bool Resize = false;      // the picture is wider than NewWidth
    std::int32_t NewWidth = 0;  // text width div 2
    std::int32_t NewHeight = 0; // height * NewWidth div width
};
PictureScale PlanPictureScale(std::int32_t textWidth, std::int32_t width, std::int32_t height);

// Text width of a page style: its width less both margins.
inline std::int32_t TextWidthOf(std::int32_t pageWidth, std::int32_t leftMargin, std::int32_t rightMargin)
{
    return pageWidth - leftMargin - rightMargin;
}

// The three table writers.
enum class TableKind {
    Left = 0,       // left-aligned, column 0 shaded, no header row
    RightBold = 1,  // right-aligned, row 0 and column 0 shaded and bold, header row
    Right = 2,      // right-aligned, row 0 and columns 0 and 1 shaded, header row
};

// What one table writer does around its cells.
struct TableSteps {
    bool HeaderRow = false;     // HeaderRowCount 1 and RepeatHeadline
    bool WidthLimited = false;  // a table wider than the text width is narrowed to it
    bool EscapeAtEnd = false;   // a last Escape after the table is oriented
    bool EscapeFirstInFinal = false;  // the final steps begin with an Escape
};
TableSteps PlanTableSteps(TableKind kind);

// What is done to the cell at (row, column): every cell loses its bottom paragraph margin and is aligned.
struct CellPlan {
    bool RightAligned = false;
    bool Shaded = false;  // BackColor ShadeColor
    bool Bold = false;
    bool operator==(const CellPlan&) const = default;
};
CellPlan PlanCell(TableKind kind, int row, int column);

// The shading of the planned cells: hex E6E6FF.
constexpr std::int32_t ShadeColor = 15132415;

// Grid text arrives with CR LF row ends; pasted as plain text a CR would stay at the end of each row's last
// cell, so every CR LF becomes LF (a lone CR or LF is kept).
std::string LfLineEnds(const std::string& text);

// The name of the writers' own bookmark: "BM1", or "BM1_2", "BM1_3" ... when the document already holds a
// bookmark of that name, so that a user's bookmark is never touched.
std::string FreeBookmarkName(const std::function<bool(const std::string&)>& taken);

}  // namespace kx::lowriter
