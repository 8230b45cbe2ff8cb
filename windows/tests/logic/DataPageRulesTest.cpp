/*
 * Tests the data-page rules: parsing pasted text into lines and fields, reading pasted numbers,
 * inserting pasted rows into the present data set, reordering columns, enabling page commands and
 * filling the titles record. The fixture recreates tables of 20 points and 6 columns for each
 * test, so the point maximum is 20 and the column maximum 6. It also resets NewSigmaYIsOne at both
 * ends of each test. Paste builds a TPasteState from the current data set's shape and hands it,
 * with the text, to PasteTextIntoDataSet. Questions and errors go to the fake ui_; the tests set
 * its Verify answers in advance and inspect the calls it records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/HostUi.h"
#include "core/WindowMessages.h"
#include "core/testing/DataFileFixture.h"
#include "core/testing/SeparatorScope.h"
#include "windows/logic/DataPageRules.h"

namespace kx {
namespace {

using testing::DataSetNames;
using testing::DataSetRows;

class DataPageRulesTest : public testing::DataFileFixture {
protected:
    DataPageRulesTest() : DataFileFixture("kx_datapage_") {}
    void SetUp() override
    {
        DataFileFixture::SetUp();
        ASSERT_TRUE(RecreateDataTables(20, 6));
        // New SigmaY values default to one; tests that change this rely on TearDown to restore it.
        NewSigmaYIsOne = true;
    }
    void TearDown() override
    {
        NewSigmaYIsOne = true;
        DataFileFixture::TearDown();
    }
    // The state of the present data set with the focus on point 1 and no whole rows selected.
    static TPasteState State()
    {
        TPasteState s;
        // Only the shape part is copied; the other fields keep their defaults, which put the focus
        // on point 1 with no whole rows selected.
        static_cast<TDataSetShape&>(s) = CurrentDataSetShape();
        s.NewSigmaYIsOne = NewSigmaYIsOne;
        return s;
    }
    // An empty progress callback: these pastes report no percentages.
    bool Paste(const std::string& Text, const TPasteState& S) { return PasteTextIntoDataSet(Text, S, {}); }
    bool Paste(const std::string& Text) { return Paste(Text, State()); }
    static void FourColumnSet()
    {
        SetDataSet("t", "s", {"A", "B", "C", "D"}, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    }
};

TEST_F(DataPageRulesTest, ParserSplitsLinesAndFieldsAtRuns)
{
    // Expected separator, heading flag, number of data lines N and fields per line K for each
    // text.
    struct Case {
        const char* text;
        char sep;
        bool heading;
        int32_t n, k;
    };
    // In the first case the blank line is skipped and the heading is not counted, so four lines
    // give N 2.
    const Case cases[] = {
        {"x\ty\r\n1\t2\r\n\r\n3\t4\r\n", '\t', true, 2, 2},
        {"1,,2\n", ',', false, 1, 2},           // a run of separators is one break
        {"1, 2 3\n4 5\n", ',', false, 2, 2},     // the comma wins over the blank
        {"1 2, 3\n", ',', true, 0, 2},           // "1 2" is no number: a heading
        {"1  2   3\n", ' ', false, 1, 3},
        {"7\r\r\n\n8", '\t', false, 2, 1},       // no separator in the first line: TAB
        {"\r\n\r\n", '\t', false, 0, 0},
        {"name\n", '\t', true, 0, 1},
        {"\t1\t2\n", '\t', false, 1, 2},         // a leading separator makes no empty field
    };
    for (const Case& c : cases) {
        const TPasteText t = ParsePasteText(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(t.Separator, c.sep);
        EXPECT_EQ(t.Heading, c.heading);
        EXPECT_EQ(t.N, c.n);
        EXPECT_EQ(t.K, c.k);
    }
}

TEST_F(DataPageRulesTest, PasteNumberTest)
{
    Extended v = 0;
    EXPECT_TRUE(ReadPasteNumber(" 12.5 ", v));
    EXPECT_EQ(v, 12.5L);
    // 1E4900 lies past the range of double but within Extended.
    EXPECT_TRUE(ReadPasteNumber("1E4900", v));
    EXPECT_FALSE(ReadPasteNumber("1.15E4932", v));  // above 1.1E4932
    // Infinity is refused, but NaN is read as a number.
    EXPECT_FALSE(ReadPasteNumber("Inf", v));
    EXPECT_TRUE(ReadPasteNumber("Nan", v));
    EXPECT_FALSE(ReadPasteNumber("x", v));
    EXPECT_FALSE(ReadPasteNumber("", v));
    // With the user's decimal separator set to comma for this scope, 2,5 reads as 2.5.
    testing::SeparatorScope comma(',');
    EXPECT_TRUE(ReadPasteNumber("2,5", v));
    EXPECT_EQ(v, 2.5L);
}

TEST_F(DataPageRulesTest, HeadingIntoEmptySetNamesColumnsAndFillsSigmaY)
{
    // Runs once with new SigmaY values of one and once with zero.
    for (bool one : {true, false}) {
        SCOPED_TRACE(one);
        SetDataSet("", "", {"X", "Y", "SigmaY"}, {});
        NewSigmaYIsOne = one;
        // The heading names the first two columns; SigmaY, which the text lacks, keeps its name
        // and gets the default value.
        ASSERT_TRUE(Paste("x\ty\r\n1\t2\r\n\r\n3\t4\r\n"));
        EXPECT_EQ(GlobalVars.NC, 3);
        EXPECT_EQ(ColumnNames(), (DataSetNames{"x", "y", "SigmaY"}));
        const Extended s = one ? 1 : 0;
        EXPECT_EQ(DataRows(), (DataSetRows{{1, 2, s}, {3, 4, s}}));
    }
}

TEST_F(DataPageRulesTest, OneColumnIntoEmptyFiveColumnSetGivesThreeColumnsWithDefaultNames)
{
    SetDataSet("", "", {"X1", "X2", "X3", "Y", "SigmaY"}, {});
    // A one-column text shrinks the empty five-column set to X, Y and SigmaY, and the two missing
    // columns get one.
    ASSERT_TRUE(Paste("7\n8\n"));
    EXPECT_EQ(GlobalVars.NC, 3);
    EXPECT_EQ(ColumnNames(), (DataSetNames{"X", "Y", "SigmaY"}));
    EXPECT_EQ(DataRows(), (DataSetRows{{7, 1, 1}, {8, 1, 1}}));
    // A heading of one field then names only its column.
    SetDataSet("", "", {"X1", "X2", "X3", "Y", "SigmaY"}, {});
    ASSERT_TRUE(Paste("time\n7\n"));
    EXPECT_EQ(ColumnNames(), (DataSetNames{"time", "Y", "SigmaY"}));
}

TEST_F(DataPageRulesTest, FewerColumnsThanTheSetAskWithCancelAsDefault)
{
    // Both Yes and No go ahead with the paste; only Cancel stops it.
    for (int32_t answer : {mrYes, mrNo}) {
        FourColumnSet();
        // Calls are cleared on each pass so that exactly one Verify per paste is counted.
        ui_.ClearCalls();
        ui_.AnswerVerify(answer);
        ASSERT_TRUE(Paste("10\t20\n"));  // the focus on point 1: the new point goes before it
        const auto verify = ui_.CallsOf("Verify");
        ASSERT_EQ(verify.size(), 1u);
        EXPECT_EQ(verify[0].Text,
                  "Number of columns (2) in the text to paste is less than\r\nthe number of columns (4) in the data "
                  "set.\r\nThe extra columns in the data set will be assigned a value of zero or one.");
        EXPECT_EQ(verify[0].DefaultResult, mrCancel);
        // The missing columns C and D get one because NewSigmaYIsOne is true here.
        EXPECT_EQ(DataRows(), (DataSetRows{{10, 20, 1, 1}, {1, 2, 3, 4}, {5, 6, 7, 8}}));
    }
    FourColumnSet();
    const DataSetRows before = DataRows();
    // Cancel makes Paste return false and leaves values and names untouched.
    ui_.AnswerVerify(mrCancel);
    EXPECT_FALSE(Paste("10\t20\n"));
    EXPECT_EQ(DataRows(), before);
    EXPECT_EQ(ColumnNames(), (DataSetNames{"A", "B", "C", "D"}));
}

TEST_F(DataPageRulesTest, MoreColumnsThanTheSetAskWithYesAsDefaultAndDropTheExtra)
{
    SetDataSet("", "", {"X", "Y", "SigmaY"}, {{1, 2, 3}});
    // Answering No still pastes, keeping the first three fields and dropping the 7.
    ui_.AnswerVerify(mrNo);
    TPasteState s = State();
    s.FocusedRow = 2;  // the row after the last point: append
    ASSERT_TRUE(Paste("4 5 6 7\n", s));
    ASSERT_EQ(ui_.CallsOf("Verify").size(), 1u);
    EXPECT_EQ(ui_.CallsOf("Verify")[0].DefaultResult, mrYes);
    EXPECT_EQ(DataRows(), (DataSetRows{{1, 2, 3}, {4, 5, 6}}));
}

TEST_F(DataPageRulesTest, TooManyColumnsForAnEmptySetStopWithTheExactText)
{
    SetDataSet("", "", {"X", "Y", "SigmaY"}, {});
    // Seven fields exceed the six-column maximum, so the paste stops with an error and no
    // question, and the set keeps no points and three columns.
    EXPECT_FALSE(Paste("1 2 3 4 5 6 7\n"));
    EXPECT_EQ(Texts("Error"),
              std::vector<std::string>{
                  "Number of columns (7) in the text to paste is greater than\r\nthe allowable maximum number of "
                  "columns (6).\r\n\r\nUse \"Preferences, General, Max. data columns\" to set the max. number of "
                  "columns to at least 7."});
    EXPECT_EQ(GlobalVars.NPts, 0);
    EXPECT_EQ(GlobalVars.NC, 3);
}

TEST_F(DataPageRulesTest, TooManyPointsStopUnlessSelectedRowsAreReplaced)
{
    DataSetRows rows;
    for (int i = 1; i <= 17; ++i) rows.push_back({Extended(i), 0, 1});  // MaxPts - 3
    SetDataSet("", "", {"X", "Y", "SigmaY"}, rows);
    const std::string text = "101\t0\t1\n102\t0\t1\n103\t0\t1\n104\t0\t1\n105\t0\t1\n";
    // 17 points plus 5 new ones exceed the 20-point maximum.
    EXPECT_FALSE(Paste(text));
    EXPECT_EQ(Texts("Error"), std::vector<std::string>{rscerrtoomanydataptstopaste});
    EXPECT_EQ(GlobalVars.NPts, 17);

    TPasteState s = State();
    // Two whole rows selected from point 3: points 3 and 4.
    s.SelectedRows = 2;
    s.FirstSelectedPt = 3;
    s.DeleteSelectedRowsOnPaste = false;  // the selection collapses: still too many
    EXPECT_FALSE(Paste(text, s));
    s.DeleteSelectedRowsOnPaste = true;
    // Deleting the two selected rows leaves 15 points, and the five new ones make exactly 20,
    // placed where points 3 and 4 were.
    ASSERT_TRUE(Paste(text, s));
    EXPECT_EQ(GlobalVars.NPts, 20);
    std::vector<Extended> xs;
    for (int i = 1; i <= 20; ++i) xs.push_back(GetX(i, 1));
    EXPECT_EQ(xs, (std::vector<Extended>{1, 2, 101, 102, 103, 104, 105, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                         16, 17}));
}

TEST_F(DataPageRulesTest, InsertionPointFollowsTheFocusAndIsClamped)
{
    struct Case {
        int32_t focus;
        std::vector<Extended> xs;
    };
    // Focus on row n puts the new point before point n; focus 4 puts 9 between 3 and 4.
    const Case cases[] = {
        {4, {1, 2, 3, 9, 4, 5}},
        {0, {9, 1, 2, 3, 4, 5}},   // the heading row
        {99, {1, 2, 3, 4, 5, 9}},  // past the data rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        SetDataSet("", "", {"X", "Y", "SigmaY"}, {{1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}});
        TPasteState s = State();
        s.FocusedRow = c.focus;
        ASSERT_TRUE(Paste("9\t0\t1\n", s));
        std::vector<Extended> xs;
        for (int i = 1; i <= GlobalVars.NPts; ++i) xs.push_back(GetX(i, 1));
        EXPECT_EQ(xs, c.xs);
    }
}

TEST_F(DataPageRulesTest, ShortLinesAndBadFieldsKeepTheInsertedValues)
{
    SetDataSet("", "", {"X", "Y", "SigmaY"}, {});
    NewSigmaYIsOne = false;
    // In 1,,2 the double comma is one break, so only columns 1 and 2 get values and SigmaY keeps
    // its inserted value.
    ASSERT_TRUE(Paste("1,2,3\n4\n5,x,6\n1,,2\n"));
    // Fields not read keep the inserted value, 0 here since NewSigmaYIsOne is false; the bad x
    // gives 0 while 6 still lands in column 3.
    EXPECT_EQ(DataRows(), (DataSetRows{{1, 2, 3}, {4, 0, 0}, {5, 0, 6}, {1, 2, 0}}));
}

TEST_F(DataPageRulesTest, CommaSeparatorReadsTheUsersDecimalSeparatorInTabbedText)
{
    // The tab separates the fields, and the commas inside them are read as decimal points.
    testing::SeparatorScope comma(',');
    SetDataSet("", "", {"X", "Y", "SigmaY"}, {});
    ASSERT_TRUE(Paste("1,5\t2,25\n"));
    EXPECT_EQ(DataRows(), (DataSetRows{{1.5L, 2.25L, 1}}));
}

TEST_F(DataPageRulesTest, ProgressChangesOnlyWithThePercentage)
{
    SetDataSet("", "", {"X", "Y", "SigmaY"}, {});
    std::string text;
    for (int i = 0; i < 8; ++i) text += "1\t2\t3\n";
    std::vector<int32_t> seen;
    ASSERT_TRUE(PasteTextIntoDataSet(text, State(), [&](int32_t p) { seen.push_back(p); }));
    // Eight lines report i*100/8 truncated, once each time the percentage changes: 12.5 shows as
    // 12 and 37.5 as 37.
    EXPECT_EQ(seen, (std::vector<int32_t>{12, 25, 37, 50, 62, 75, 87, 100}));
    // At least one message-processing call is made per line.
    EXPECT_GE(ui_.ProcessMessagesCount(), 8);
    // A heading alone pastes nothing and asks nothing.
    EXPECT_FALSE(Paste("a\tb\n"));
    // Neither a Verify nor an Error call is made.
    EXPECT_TRUE(ui_.Calls().empty());
}

// The exchanges applied to five named columns whose values are their numbers.
DataSetNames ApplyToFive(const TColumnExchanges& Exchanges)
{
    DataSetNames names;
    for (int c = 1; c <= 5; ++c) {
        SetColName(c, "c" + std::to_string(c));
        SetDataValue(1, c, c);
    }
    ApplyColumnExchanges(Exchanges);
    for (int c = 1; c <= 5; ++c) {
        // Names and values must move together: the column holding the value n must be named cn.
        EXPECT_EQ(ColName(c), "c" + std::to_string(static_cast<int>(GetDataValue(1, c))));
        names.push_back(ColName(c));
    }
    return names;
}

TEST_F(DataPageRulesTest, DragAndMoveExchangesLeaveTheChosenOrder)
{
    // NC and NPts are set directly so the helper writes within five columns of one point.
    GlobalVars.NC = 5;
    GlobalVars.NPts = 1;
    const DataSetNames yFirst{"c4", "c1", "c2", "c3", "c5"};
    // Dragging column 4 to position 1 shifts columns 1 to 3 right by one.
    EXPECT_EQ(ApplyToFive(DragExchanges(4, 1)), yFirst);
    EXPECT_EQ(ApplyToFive(DragExchanges(1, 3)), (DataSetNames{"c2", "c3", "c1", "c4", "c5"}));
    // Dropping a column on itself needs no exchanges.
    EXPECT_TRUE(DragExchanges(2, 2).empty());
    struct Case {
        std::vector<int32_t> order;
    };
    // Each order lists, for positions 1 to 5, which original column must end up there.
    const Case cases[] = {{{2, 1, 3, 4, 5}}, {{3, 1, 2, 4, 5}}, {{2, 3, 1, 4, 5}}, {{5, 4, 3, 2, 1}},
                          {{4, 1, 2, 3, 5}}};
    for (const Case& c : cases) {
        DataSetNames want;
        for (int32_t t : c.order) want.push_back("c" + std::to_string(t));
        EXPECT_EQ(ApplyToFive(MoveListExchanges(c.order)), want);
    }
    // For the full reversal, every exchange pair has its first column greater than its second.
    for (const auto& [a, b] : MoveListExchanges({5, 4, 3, 2, 1})) EXPECT_GT(a, b);
}

TEST_F(DataPageRulesTest, CommandStateTable)
{
    const auto enabled = [](const TDataPageState& s) {
        std::vector<int32_t> on;
        for (const auto& [id, e] : DataPageCommandStates(s))
            if (e) on.push_back(id);
        return on;
    };
    // An empty three-column set already at its column maximum, with one-point delete off.
    TDataPageState empty;
    empty.NPts = 0;
    empty.NC = 3;
    empty.MaxPts = 10;
    empty.MaxNC = 3;
    empty.AllowOnePtDelete = false;
    EXPECT_EQ(enabled(empty), (std::vector<int32_t>{QVRM_EDITCOLMOVE, QVRM_EDITDATATITLES, QVRM_EDITPROPERTIES,
                                                    QVRM_EDITROWADD}));
    // Ten points with two whole rows selected, four of six columns, unsaved data and text on the
    // clipboard; the list must match in the order DataPageCommandStates returns it.
    TDataPageState full = empty;
    full.NPts = 10;
    full.NC = 4;
    full.MaxNC = 6;
    full.DataSaved = false;
    full.WholeRows = 2;
    full.ClipboardText = true;
    EXPECT_EQ(enabled(full),
              (std::vector<int32_t>{QVRM_FILESAVE, QVRM_FILESAVEAS, QVRM_EDITCOPY, QVRM_EDITCUT, QVRM_EDITCOLDELETE,
                                    QVRM_EDITCOLFILL, QVRM_EDITCOLINSERT, QVRM_EDITCOLMOVE, 2099,
                                    QVRM_EDITDATATITLES, QVRM_EDITDATASORT, QVRM_EDITPASTE, QVRM_EDITPROPERTIES,
                                    2113, QVRM_EDITSELECTALL, QVRM_EDITUNSELECTALL, 2140,
                                    QVRM_FILEPRINTTOCLPBRD}));
    // Delete Column: whole columns only while three stay; one point offers no sort.
    TDataPageState cols = empty;
    cols.NPts = 1;
    cols.NC = 4;
    cols.WholeCols = 2;
    const auto has = [&](const TDataPageState& s, int32_t id) {
        for (int32_t on : enabled(s))
            if (on == id) return true;
        return false;
    };
    // Deleting two of four whole columns would leave two, fewer than the three that must stay.
    EXPECT_FALSE(has(cols, QVRM_EDITCOLDELETE));
    cols.WholeCols = 1;
    EXPECT_TRUE(has(cols, QVRM_EDITCOLDELETE));
    EXPECT_FALSE(has(cols, QVRM_EDITDATASORT));
    // A selection inside the cell editor enables copy and cut without any whole rows.
    cols.EditorSelection = true;
    EXPECT_TRUE(has(cols, QVRM_EDITCOPY));
    EXPECT_TRUE(has(cols, QVRM_EDITCUT));
    // Row and column counts of the commands.
    EXPECT_EQ(ColumnsToDelete(2, 4), 0);
    EXPECT_EQ(ColumnsToDelete(1, 4), 1);
    EXPECT_EQ(ColumnsToDelete(0, 9), 0);
    EXPECT_EQ(ColumnsToInsert(0, 4, 6), 1);
    EXPECT_EQ(ColumnsToInsert(5, 4, 6), 2);
    EXPECT_EQ(ColumnsToInsert(1, 6, 6), 0);
    EXPECT_EQ(RowsToAdd(0), 1);
    EXPECT_EQ(RowsToAdd(3), 3);
}

TEST_F(DataPageRulesTest, TitlesRecordKeepsNamesAboveNCBetweenRuns)
{
    SetDataSet("T", "S", {"a", "b", "c"}, {});
    TDataTitlesRec rec;
    // A name above the set's NC, placed in the record before filling.
    rec.ColNames[4] = "kept";
    // Filling copies names only for columns 1 to NC, so slot 4 keeps its earlier value.
    FillDataTitlesRec(rec, true);
    EXPECT_EQ(rec.Title, "T");
    EXPECT_EQ(rec.ColNames[3], "c");
    EXPECT_EQ(rec.ColNames[4], "kept");
    EXPECT_TRUE(rec.IsNewData);
    rec.NC = 5;
    rec.ColNames[5] = "e";
    rec.Title = "T2";
    // Applying with NC 5 takes names 1 to 5 from the record, so the kept name comes back as column
    // 4.
    ApplyDataTitlesRec(rec);
    EXPECT_EQ(GlobalVars.NC, 5);
    EXPECT_EQ(DataTitle, "T2");
    EXPECT_EQ(ColumnNames(), (DataSetNames{"a", "b", "c", "kept", "e"}));
    // Defaults for four columns are X1, X2, Y and SigmaY; names above the count are left alone.
    DefaultDataTitleNames(rec, 4);
    EXPECT_EQ(rec.ColNames[1] + rec.ColNames[2] + rec.ColNames[3] + rec.ColNames[4], "X1X2YSigmaY");
    EXPECT_EQ(rec.ColNames[5], "e");
    DefaultDataTitleNames(rec, 3);
    EXPECT_EQ(rec.ColNames[1] + rec.ColNames[2] + rec.ColNames[3], "XYSigmaY");
    // The hint gives the column number and its role: column 4 of 5 is Y, and column 1 of 3 is X.
    EXPECT_EQ(DataTitleHint(4, 5), "4 [Y]");
    EXPECT_EQ(DataTitleHint(1, 3), "1 [X]");
}

TEST_F(DataPageRulesTest, MoveListEntryAtTheEnds)
{
    std::vector<int> items{1, 2, 3};
    // Moving the first entry up is refused and returns its index unchanged; moving it down swaps
    // it and returns the new index, and the last entry cannot move down.
    EXPECT_EQ(MoveListEntry(items, 0, true), 0);
    EXPECT_EQ(MoveListEntry(items, 0, false), 1);
    EXPECT_EQ(items, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(MoveListEntry(items, 2, false), 2);
    EXPECT_EQ(MoveListEntry(items, 2, true), 1);
    EXPECT_EQ(items, (std::vector<int>{2, 3, 1}));
}

}  // namespace
}  // namespace kx
