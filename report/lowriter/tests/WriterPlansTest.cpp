#include "report/lowriter/WriterPlans.h"

#include <gtest/gtest.h>

#include <set>

namespace kx::lowriter {
namespace {

TEST(WriterPlans, HeadingStyleByLevel)
{
    const struct {
        int Level;
        const char* Style;
    } cases[] = {{-1, "Standard"}, {0, "Standard"}, {1, "Heading 1"}, {9, "Heading 9"}, {10, "Standard"}};
    for (const auto& c : cases) EXPECT_EQ(HeadingStyleName(c.Level), c.Style) << "level " << c.Level;
}

TEST(WriterPlans, PictureScalesToHalfTextWidthOnlyWhenWider)
{
    // Text width 17000 (A4 less 2 cm margins): half is 8500.
    const struct {
        std::int32_t Width, Height;
        bool Resize;
        std::int32_t NewHeight;  // checked when resized
    } cases[] = {
        {16933, 10583, true, 5312},  // 640 x 400 px at 96 dpi: 10583 * 8500 div 16933 = 5312 (5312.6 truncated)
        {8501, 100, true, 99},       // one wider than half: 100 * 8500 div 8501 = 99
        {8500, 4000, false, 0},     // exactly half keeps its size
        {2646, 1588, false, 0},      // 100 x 60 px stays as it is
        {0, 500, false, 0},          // an empty picture is never divided by
    };
    for (const auto& c : cases) {
        const PictureScale scale = PlanPictureScale(17000, c.Width, c.Height);
        EXPECT_EQ(scale.NewWidth, 8500);
        EXPECT_EQ(scale.Resize, c.Resize) << c.Width << " x " << c.Height;
        if (c.Resize) {
            EXPECT_EQ(scale.NewHeight, c.NewHeight) << c.Width << " x " << c.Height;
        }
    }
    // A tall picture: the product exceeds 32 bits before the division.
    EXPECT_EQ(PlanPictureScale(40000, 30000, 2000000000).NewHeight, 1333333333);
    EXPECT_EQ(TextWidthOf(21000, 2000, 2000), 17000);
}

TEST(WriterPlans, CellPlansOfTheThreeTables)
{
    // '.' plain, 's' shaded, 'b' shaded and bold; upper case right-aligned. Three rows of four columns.
    const struct {
        TableKind Kind;
        const char* Rows[3];
    } cases[] = {
        {TableKind::Left, {"s...", "s...", "s..."}},
        {TableKind::RightBold, {"BBBB", "B...", "B..."}},
        {TableKind::Right, {"SSSS", "SS..", "SS.."}},
    };
    for (const auto& c : cases) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                const char code = c.Rows[row][column];
                CellPlan want;
                want.RightAligned = code == 'B' || code == 'S' || (code == '.' && c.Kind != TableKind::Left);
                want.Shaded = code != '.';
                want.Bold = code == 'B';
                EXPECT_EQ(PlanCell(c.Kind, row, column), want)
                    << "table " << static_cast<int>(c.Kind) << " cell " << row << "," << column;
            }
        }
    }
    const TableSteps left = PlanTableSteps(TableKind::Left);
    const TableSteps bold = PlanTableSteps(TableKind::RightBold);
    const TableSteps right = PlanTableSteps(TableKind::Right);
    EXPECT_FALSE(left.HeaderRow);
    EXPECT_TRUE(bold.HeaderRow && right.HeaderRow);
    EXPECT_TRUE(left.WidthLimited && bold.WidthLimited && !right.WidthLimited);
    EXPECT_TRUE(left.EscapeAtEnd && bold.EscapeAtEnd && !right.EscapeAtEnd);
    EXPECT_TRUE(!left.EscapeFirstInFinal && !bold.EscapeFirstInFinal && right.EscapeFirstInFinal);
}

TEST(WriterPlans, CrLfBecomesLf)
{
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"a\tb\r\nc\td\r\n", "a\tb\nc\td\n"},
        {"no end", "no end"},
        {"lone\rcr\nlf\r", "lone\rcr\nlf\r"},  // only the pair is a row end
        {"\r\r\n", "\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LfLineEnds(c.In), c.Out) << c.In;
}

TEST(WriterPlans, BookmarkNameAvoidsTakenNames)
{
    const std::set<std::string> none;
    const std::set<std::string> mine = {"Mine", "BM1_3"};
    const std::set<std::string> users = {"BM1", "BM1_2", "BM1_4"};
    const auto in = [](const std::set<std::string>& names) {
        return [&names](const std::string& name) { return names.count(name) > 0; };
    };
    EXPECT_EQ(FreeBookmarkName(in(none)), "BM1");
    EXPECT_EQ(FreeBookmarkName(in(mine)), "BM1");
    EXPECT_EQ(FreeBookmarkName(in(users)), "BM1_3");
}

}  // namespace
}  // namespace kx::lowriter
