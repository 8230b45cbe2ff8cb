/*
 * Pure functions whose results the Writer report writers apply through UNO; each answers from its
 * arguments alone, except FreeBookmarkName, which asks the given predicate.
 */
#include "report/lowriter/WriterPlans.h"

namespace kx::lowriter {

std::string HeadingStyleName(int level)
{
    if (level >= 1 && level <= 9) return "Heading " + std::to_string(level);
    return "Standard";
}

// Example: textWidth 17000 and a picture 12000 by 6000 give NewWidth 8500, NewHeight 6000 * 8500 /
// 12000 = 4250, and Resize true; with width 0, NewHeight stays 0 and Resize is false.
PictureScale PlanPictureScale(std::int32_t textWidth, std::int32_t width, std::int32_t height)
{
    PictureScale scale;
    scale.NewWidth = textWidth / 2;
    // 64-bit product: a tall picture times a wide page exceeds 32 bits before the division.
    if (width > 0)
        scale.NewHeight = static_cast<std::int32_t>(std::int64_t{height} * scale.NewWidth / width);
    scale.Resize = width > scale.NewWidth && width > 0;
    return scale;
}

TableSteps PlanTableSteps(TableKind kind)
{
    TableSteps steps;
    steps.HeaderRow = kind != TableKind::Left;
    steps.WidthLimited = kind != TableKind::Right;
    steps.EscapeAtEnd = kind != TableKind::Right;
    steps.EscapeFirstInFinal = kind == TableKind::Right;
    return steps;
}

CellPlan PlanCell(TableKind kind, int row, int column)
{
    CellPlan plan;
    switch (kind) {
    case TableKind::Left:
        plan.Shaded = column == 0;
        break;
    case TableKind::RightBold:
        plan.RightAligned = true;
        plan.Shaded = plan.Bold = row == 0 || column == 0;
        break;
    case TableKind::Right:
        plan.RightAligned = true;
        plan.Shaded = row == 0 || column <= 1;
        break;
    }
    return plan;
}

std::string LfLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the CR of a CR LF pair is skipped; the LF after it is copied on the next pass.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

std::string FreeBookmarkName(const std::function<bool(const std::string&)>& taken)
{
    std::string name = "BM1";
    // Example: with BM1 and BM1_2 taken, the third query answers BM1_3.
    for (int n = 2; taken(name); ++n) name = "BM1_" + std::to_string(n);
    return name;
}

}  // namespace kx::lowriter
