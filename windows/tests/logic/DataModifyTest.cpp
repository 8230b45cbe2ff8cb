/*
 * Tests the column-modify operations: which operation codes each of the three dialog rows offers
 * and in what order, how RunModifyChoices sends the chosen row's code and columns to a single
 * runner call, and what the real kernels do to a small four-column data set. The first two tests
 * use only the code tables and a recording runner. The ModifyRun fixture loads a data set, runs
 * the kernels with an update callback that counts calls, and reads the columns back. A success
 * must write the result, rename the column and clear DataSaved. A failure or a thrown error must
 * leave all of these as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/testing/DataFileFixture.h"
#include "fitting/FtnLists.h"
#include "windows/logic/DataModify.h"

namespace kx::testing {
namespace {

// One dialog row: Row is its number, First..Last the inclusive span of codes it must offer, and
// FirstShown the code expected at the top of its case-folded alphabetical list.
struct RowRange {
    int32_t Row, First, Last;
    TColumnOperation FirstShown;
};
// Folded to lower case, "^(Int. Power)" sorts before the letters.
const std::vector<RowRange> Rows = {{1, 1, 35, 34}, {2, 38, 47, 38}, {3, 50, 62, 55}};

TEST(ModifyOperations, EachRowOffersItsCodesSortedWithoutCaseAndNoMarker)
{
    for (const RowRange& r : Rows) {
        SCOPED_TRACE(r.Row);
        const std::vector<TModifyOper> list = ModifyOperList(r.Row);
        std::set<TColumnOperation> codes;
        for (size_t i = 0; i < list.size(); ++i) {
            codes.insert(list[i].Code);
            // No listed code may be one that IsColumnOperationMarker reports as a marker.
            EXPECT_FALSE(IsColumnOperationMarker(list[i].Code));
            EXPECT_EQ(list[i].Text, GetModifyOperName(list[i].Code));
            if (i > 0) {
                // Strictly ascending order under a case-blind compare also proves no two entries
                // share a text.
                EXPECT_LT(CompareTextNoCase(list[i - 1].Text, list[i].Text), 0) << list[i].Text;
            }
        }
        std::set<TColumnOperation> expected;
        for (TColumnOperation c = r.First; c <= r.Last; ++c) expected.insert(c);
        // Comparing sets checks both that no code in First..Last is missing and that none from
        // outside, such as a neighbouring row's, slipped in; row 1 must hold exactly the 35 codes
        // 1 to 35.
        EXPECT_EQ(codes, expected);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.front().Code, r.FirstShown) << list.front().Text;
    }
    EXPECT_EQ(ModifyOperList(2).front().Text, "Add");
    // Row numbers outside 1 to 3 give an empty list rather than an error.
    EXPECT_TRUE(ModifyOperList(0).empty());
    EXPECT_TRUE(ModifyOperList(4).empty());
    EXPECT_EQ(GetModifyOperName(17), "Hours to Miniutes");
    EXPECT_EQ(GetModifyOperName(0), "OneColOpersFirst");
    // Codes past the end of the name table, and negative codes, give an empty name.
    EXPECT_EQ(GetModifyOperName(64), "");
    EXPECT_EQ(GetModifyOperName(-1), "");
}

// Every offered code of every row reaches the one call with the row's own arguments; the record's
// fields of the other rows never leak into it.
TEST(ModifyOperations, EveryOfferedCodeReachesTheRunnerWithItsRowsArguments)
{
    // Copy of the arguments of one runner call, compared field by field after each run.
    struct Seen {
        TColumnOperation Code;
        int32_t Dest, Source, B;
        Extended C;
    };
    std::vector<Seen> seen;
    const ColumnOperationRunner record = [&](TColumnOperation Code, int32_t Dest, int32_t Source, int32_t B,
                                             Extended C) {
        seen.push_back({Code, Dest, Source, B, C});
        // Returning false makes every run report failure, so the update callback must never be
        // called; the ADD_FAILURE lambda at the call enforces that.
        return false;
    };
    TModifyTransferRec rec;
    // Each row gets distinct columns (1 to 7) and a non-zero constant, so any mixing of rows in
    // the arguments shows up in the comparison.
    rec.Eq1RsltCol = 1, rec.Eq1ColB = 2;
    rec.Eq2RsltCol = 3, rec.Eq2ColA = 4, rec.Eq2ColB = 5;
    rec.Eq3RsltCol = 6, rec.Eq3ColA = 7, rec.Eq3Const = 2.5L;
    for (const RowRange& r : Rows) {
        // Exactly one row is chosen per pass, so RunModifyChoices must make exactly one runner
        // call.
        rec.Eq1Chosen = r.Row == 1, rec.Eq2Chosen = r.Row == 2, rec.Eq3Chosen = r.Row == 3;
        for (const TModifyOper& op : ModifyOperList(r.Row)) {
            // The unchosen rows' codes are set to 99, so a call that took its code from the wrong
            // row would carry 99 instead of op.Code.
            rec.Eq1Opr = rec.Eq2Opr = rec.Eq3Opr = 99;
            (r.Row == 1 ? rec.Eq1Opr : r.Row == 2 ? rec.Eq2Opr : rec.Eq3Opr) = op.Code;
            seen.clear();
            EXPECT_FALSE(RunModifyChoices(rec, [] { ADD_FAILURE() << "updated after a failure"; }, record));
            ASSERT_EQ(seen.size(), 1u) << op.Text;
            // Row 1 passes its result column and ColB as Dest and Source, with B and C zero; row 2
            // adds ColB as B; row 3 passes ColA as Source and the constant as C, e.g. 6, 7, 0,
            // 2.5.
            const Seen want = r.Row == 1   ? Seen{op.Code, 1, 2, 0, 0}
                              : r.Row == 2 ? Seen{op.Code, 3, 4, 5, 0}
                                           : Seen{op.Code, 6, 7, 0, 2.5L};
            EXPECT_EQ(seen[0].Code, want.Code);
            EXPECT_EQ(seen[0].Dest, want.Dest) << op.Text;
            EXPECT_EQ(seen[0].Source, want.Source) << op.Text;
            EXPECT_EQ(seen[0].B, want.B) << op.Text;
            EXPECT_EQ(seen[0].C, want.C) << op.Text;
        }
    }
}

// The real kernels over a small data set: t, h, c, s.
class ModifyRun : public DataFileFixture {
protected:
    ModifyRun() : DataFileFixture("kx_modify_") {}
    void SetUp() override
    {
        DataFileFixture::SetUp();
        // Three points over columns angle, hours, c and s; column 4 is all ones, and column 3 (7,
        // 8, 9) is the one the tests overwrite.
        SetDataSet("", "", {"angle", "hours", "c", "s"}, {{0.5, 1.5, 7, 1}, {1, 2, 8, 1}, {2, 0.25, 9, 1}});
        // DataSaved starts true so that a test can see a successful run clear it.
        DataSaved = true;
    }
    bool Run(const TModifyTransferRec& Rec)
    {
        // No runner is passed here, so the real kernels run; the callback only counts the updates
        // a run asks for.
        return RunModifyChoices(Rec, [this] { ++updates_; });
    }
    // Builds a record with only row 1 chosen: Code reads column Col and writes into Dest, and Name
    // becomes the result column's name.
    static TModifyTransferRec Row1(TColumnOperation Code, int32_t Dest, int32_t Col, const std::string& Name)
    {
        TModifyTransferRec rec;
        rec.Eq1Chosen = true, rec.Eq1Opr = Code, rec.Eq1RsltCol = Dest, rec.Eq1ColB = Col;
        rec.NewRsltColName = Name;
        return rec;
    }
    static std::vector<Extended> Column(int32_t Col)
    {
        std::vector<Extended> v;
        // Both the point index and the column index start at 1.
        for (int32_t i = 1; i <= GlobalVars.NPts; ++i) v.push_back(GetDataValue(i, Col));
        return v;
    }
    int updates_ = 0;
};

TEST_F(ModifyRun, HoursToSecondsWritesTheResultColumnAndNamesIt)
{
    // The dialog's name edit holds the result column's present name unless the user typed another.
    ASSERT_TRUE(Run(Row1(18, 3, 2, ColName(3))));
    // Code 18 multiplies the hours by 3600: 1.5, 2 and 0.25 become 5400, 7200 and 900.
    EXPECT_EQ(Column(3), (std::vector<Extended>{5400, 7200, 900}));
    EXPECT_EQ(ColumnNames(), (DataSetNames{"angle", "hours", "c", "s"}));
    // A success clears DataSaved and asks for exactly one update.
    EXPECT_FALSE(DataSaved);
    EXPECT_EQ(updates_, 1);

    // A different name in the record renames the result column on the next run.
    ASSERT_TRUE(Run(Row1(18, 3, 2, "seconds")));
    EXPECT_EQ(ColName(3), "seconds");
}

TEST_F(ModifyRun, PolarThetaRToYIsRadiusTimesTheSineOfTheAngle)
{
    TModifyTransferRec rec;
    // Code 47 in row 2 takes the angle from ColA (column 1) and the radius from ColB (column 2).
    rec.Eq2Chosen = true, rec.Eq2Opr = 47, rec.Eq2RsltCol = 3, rec.Eq2ColA = 1, rec.Eq2ColB = 2;
    rec.NewRsltColName = "y";
    ASSERT_TRUE(Run(rec));
    const std::vector<Extended> got = Column(3);
    const std::vector<Extended> want = {1.5L * std::sin(0.5L), 2 * std::sin(1.0L), 0.25L * std::sin(2.0L)};
    // Compared as doubles to within 1e-15, not for exact equality of the Extended values.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(static_cast<double>(got[i]), static_cast<double>(want[i]), 1e-15);
}

// A kernel that fails, or raises, changes no value, no name, not DataSaved, and asks for no update.
TEST_F(ModifyRun, AFailedOperationChangesNothing)
{
    // The three-point rows are kept so the second case can restore them after the one-point set.
    const DataSetRows rows = DataRows();
    SetDataSet("", "", {"angle", "hours", "c", "s"}, {{0.5, 1.5, 7, 1}});
    // With a single point, code 31 reports failure through its return value rather than by
    // throwing.
    EXPECT_FALSE(Run(Row1(31, 3, 2, "noise")));  // random numbers need two points
    EXPECT_EQ(DataRows(), (DataSetRows{{0.5, 1.5, 7, 1}}));
    EXPECT_EQ(ColName(3), "c");
    EXPECT_TRUE(DataSaved);

    SetDataSet("", "", {"angle", "hours", "c", "s"}, rows);
    TModifyTransferRec rec;
    // Code 53 with a zero constant makes the kernel raise the division by zero.
    rec.Eq3Chosen = true, rec.Eq3Opr = 53, rec.Eq3RsltCol = 3, rec.Eq3ColA = 2, rec.Eq3Const = 0;
    rec.NewRsltColName = "divided";
    EXPECT_ANY_THROW(Run(rec));  // the kernel raises the division by zero
    EXPECT_EQ(DataRows(), rows);
    EXPECT_EQ(ColName(3), "c");
    EXPECT_TRUE(DataSaved);
    // updates_ counts across both runs of this test, so zero means neither failure asked for an
    // update.
    EXPECT_EQ(updates_, 0);
}

TEST_F(ModifyRun, RandomNumbersFillTheResultColumnWhateverTheSource)
{
    // Column 1 as the source: only column 3 may change, and column 1 keeps its values.
    ASSERT_TRUE(Run(Row1(31, 3, 1, "noise")));
    const std::vector<Extended> noise = Column(3);
    // The values are random, so the check is only that column 3 no longer holds 7, 8, 9.
    EXPECT_NE(noise, (std::vector<Extended>{7, 8, 9}));
    EXPECT_EQ(Column(1), (std::vector<Extended>{0.5, 1, 2}));
    EXPECT_EQ(ColName(3), "noise");
}

}  // namespace
}  // namespace kx::testing
