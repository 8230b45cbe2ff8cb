/*
 * Checks TReportModel, the editable list of report elements. Fill loads the names and check marks,
 * the stored word-processor kind, the append flag and level, and which word processors are
 * installed. The selection methods and moves then change the list, and Store hands the result
 * back. Moves are allowed only for a selected, checked element and never past either end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "windows/logic/ReportModel.h"

namespace kx {
namespace {

const TRptElements& Defaults()
{
    return DefaultRptElements();
}

TEST(ReportModel, OnlyASelectedCheckedElementMovesAndItStaysSelected)
{
    TReportModel m;
    // The arguments are kind 2, append on, level 2 and only the second word processor installed.
    // Nothing is selected yet, so neither move is possible.
    m.Fill(Defaults(), 2, true, 2, {false, true});
    EXPECT_FALSE(m.CanMoveUp());
    EXPECT_FALSE(m.CanMoveDown());
    m.Select(1);  // "Data", unchecked
    EXPECT_FALSE(m.CanMoveDown());
    // The move is ignored because the element is unchecked.
    m.MoveDown();
    EXPECT_EQ(m.Elements().Names[1], "Data");
    m.Select(2);  // "Fit Graph", checked
    EXPECT_TRUE(m.CanMoveUp());
    // A move swaps names and check marks together, and the selection follows the moved element.
    m.MoveUp();
    EXPECT_EQ(m.Elements().Names[1], "Fit Graph");
    EXPECT_TRUE(m.Elements().Checked[1]);
    EXPECT_EQ(m.Elements().Names[2], "Data");
    EXPECT_FALSE(m.Elements().Checked[2]);
    EXPECT_EQ(m.Selected(), 1);
    // Neither end is passed.
    m.SelectAll();
    m.Select(0);
    EXPECT_FALSE(m.CanMoveUp());
    m.Select(RptElementCount - 1);
    EXPECT_FALSE(m.CanMoveDown());
}

TEST(ReportModel, SelectAllUnselectAllAndRestoreDefaults)
{
    TReportModel m;
    m.Fill(Defaults(), 0, false, 7, {false, true});
    m.Select(3);
    // UnselectAll clears the selection and unchecks every element. SelectAll checks every one and
    // also clears the selection.
    m.UnselectAll();
    EXPECT_EQ(m.Selected(), -1);
    EXPECT_TRUE(std::none_of(m.Elements().Checked.begin(), m.Elements().Checked.end(), [](bool b) { return b; }));
    m.Select(3);
    m.SelectAll();
    EXPECT_EQ(m.Selected(), -1);
    EXPECT_TRUE(std::all_of(m.Elements().Checked.begin(), m.Elements().Checked.end(), [](bool b) { return b; }));

    m.Select(5);
    m.MoveUp();
    // RestoreDefaults undoes the move and the check marks, and sets append on and level 2 even
    // though Fill was given off and 7.
    m.RestoreDefaults();
    TRptElements stored;
    int32_t kind = -1, level = -1;
    bool append = false;
    m.Store(stored, kind, append, level);
    EXPECT_EQ(stored.Names, Defaults().Names);
    EXPECT_EQ(stored.Checked, Defaults().Checked);
    EXPECT_EQ(kind, 2);  // only LibreOffice installed
    EXPECT_TRUE(append);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(m.Selected(), -1);
}

TEST(ReportModel, KindFollowsTheInstalledWordProcessors)
{
    struct Case {
        int32_t Stored;
        TWordProcessors Installed;
        bool Word, Writer;
        int32_t RestoredKind;
    };
    // Each case holds the stored kind, the installed flags, the expected checks and the kind after
    // RestoreDefaults. That last kind prefers the first word processor when it is installed, then
    // the second, then none.
    for (const Case& c : {Case{1, {false, false}, false, false, 0}, Case{1, {false, true}, false, false, 2},
                          Case{2, {false, true}, false, true, 2}, Case{2, {true, true}, false, true, 1},
                          Case{1, {true, false}, true, false, 1}, Case{2, {true, false}, false, false, 1}}) {
        // The trace encodes the stored kind in tens, plus 2 for the first installed flag and 1 for
        // the second.
        SCOPED_TRACE(c.Stored * 10 + c.Installed.Word * 2 + c.Installed.LibreOffice);
        TReportModel m;
        m.Fill(Defaults(), c.Stored, true, 3, c.Installed);
        EXPECT_EQ(m.WordChecked(), c.Word);
        EXPECT_EQ(m.WriterChecked(), c.Writer);
        EXPECT_EQ(m.HeadingVisible(), c.Word || c.Writer);
        // A stored Word without Word is stored back as none.
        EXPECT_EQ(m.Kind(), c.Word ? 1 : c.Writer ? 2 : 0);
        m.CheckWord();  // a missing word processor cannot be chosen
        EXPECT_EQ(m.WordChecked(), c.Installed.Word || c.Word);
        m.RestoreDefaults();
        EXPECT_EQ(m.Kind(), c.RestoredKind);
    }
}

TEST(ReportModel, StoredNamesOutsideTheDefaultSetAreReplacedByTheDefaults)
{
    TRptElements moved = Defaults();
    // Swapping two names keeps the same set in another order, which Fill accepts as it is.
    std::swap(moved.Names[0], moved.Names[15]);
    moved.Checked[0] = true;
    TReportModel m;
    m.Fill(moved, 0, true, 2, {});
    EXPECT_EQ(m.Elements().Names, moved.Names);  // another order of the same names stays

    TRptElements edited = moved;
    // A renamed element takes the list out of the default set, so Fill replaces both the names and
    // the check marks with the defaults.
    edited.Names[4] = "Residuals Graph (mine)";
    m.Fill(edited, 0, true, 2, {});
    EXPECT_EQ(m.Elements().Names, Defaults().Names);
    EXPECT_EQ(m.Elements().Checked, Defaults().Checked);

    TRptElements twice = Defaults();
    // A duplicate name is not the default set, even though the count is unchanged.
    twice.Names[1] = twice.Names[0];  // a name twice and one missing
    EXPECT_FALSE(IsDefaultNameSet(twice.Names));
}

}  // namespace
}  // namespace kx
