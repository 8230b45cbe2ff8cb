/*
 * Tests the logic behind the data-generation dialogs: filling a transfer record from the global
 * analysis state, accepting a function choice through a fake function service, checking a record
 * before generation, and applying it back to the globals. Each fixture test starts from reset
 * global state and three fake functions: 7 and 8, whose set-ups succeed, and 9, whose set-up
 * refuses. The usual order of calls is LoadGenDataTransferRec, then optionally AcceptGenFunction
 * and grid edits, then CheckGenDataOk, then ApplyGenDataTransferRec. The tests assert which
 * globals each step changes, and that a refusal or a library error leaves the record and the
 * globals as they were.
 */
#include <gtest/gtest.h>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/Preferences.h"
#include "core/WideText.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/ExportWrappers.h"
#include "fitting/MultiFitFiles.h"
#include "windows/logic/GenData.h"
#include "windows/tests/FakeFtnServices.h"

namespace kx {
namespace {

using testing::FakeFtnServices;

class GenDataTest : public ::testing::Test {
protected:
    // GenDataRec hands out a reference rather than a fresh record, so it is reset here and again
    // in TearDown to keep one test's edits out of the next.
    void SetUp() override
    {
        StartupAnalysisState();
        ResetPreferenceVariables();
        ResetDataSetGlobals();
        ResetGenDataRec();
        // Function 7: two X columns, two parameters, one constant. Function 8: one X column, no constant.
        fake_.Add(7, {"Plane", "*ALL;Multi-Fit", false, true, [](TFtnSetup& s) {
                          // With NIV 2 the record gets NIV + 2 = 4 columns: X1, X2, Y and SigmaY.
                          s.NIV = 2, s.NTerms = 2, s.NKonsts = 1, s.K[0] = 3;
                          s.PNames[0] = "a", s.KNames[0] = "k";
                          return true;
                      }});
        fake_.Add(8, {"Line", "*ALL", true, false, [](TFtnSetup& s) {
                          s.NIV = 1, s.NTerms = 2, s.NKonsts = 0;
                          return true;
                      }});
        fake_.Add(9, {"Refused", "*ALL", false, false, [](TFtnSetup& s) {
                          // The set-up writes NIV 5 but returns false, so an accepted choice of
                          // function 9 must never bring this value into the record.
                          s.NIV = 5;
                          return false;
                      }});
    }
    void TearDown() override
    {
        ResetGenDataRec();
        ShutdownAnalysisState();
    }
    // Col is 1-based, as the data set's columns are numbered; the wide name is returned as UTF-8
    // for comparison.
    static std::string ColName(int32_t Col) { return WstrToUtf8(GlobalVars.ColNames[Col - 1]); }

    kx::testing::FakeHostUi ui_;
    FakeFtnServices fake_;
};

TEST_F(GenDataTest, LoadProposesPointsAndTakesXRangesOnlyFromPoints)
{
    kxl_global_vars& g = GlobalVars;
    g.NC = 0, g.NIV = 2;  // no data set yet
    TGenDataRec& rec = GenDataRec();
    // These stored ranges show whether a load overwrites them or keeps them.
    rec.XStart[0] = -7, rec.XEnd[0] = 7;

    g.NPts = 0;
    LoadGenDataTransferRec(rec, fake_);
    EXPECT_EQ(rec.NC, 4);  // the function's columns
    EXPECT_EQ(rec.NPtsToGen, 51);
    // NC is raised so that SetX below has room for the two X columns.
    g.NC = 4;
    EXPECT_EQ(rec.XStart[0], -7);  // no point: the previous ranges stay
    EXPECT_EQ(rec.XEnd[0], 7);

    g.NPts = 1;
    SetX(1, 1, 2.5L), SetX(1, 2, 4);
    LoadGenDataTransferRec(rec, fake_);
    // A single point still proposes 51 points to generate, but it already supplies the X ranges.
    EXPECT_EQ(rec.NPtsToGen, 51);
    EXPECT_EQ(rec.XStart[0], 2.5L);
    EXPECT_EQ(rec.XEnd[1], 4);

    g.NPts = 2;
    SetX(2, 1, 9), SetX(2, 2, -1);
    // Two points set NPtsToGen to NPts. The start comes from the first point and the end from the
    // last, not from a minimum and maximum: X2 runs 4 to -1 and X1 runs 2.5 to 9.
    LoadGenDataTransferRec(rec, fake_);
    EXPECT_EQ(rec.NPtsToGen, 2);
    EXPECT_EQ(rec.XStart[1], 4);
    EXPECT_EQ(rec.XEnd[0], 9);
    EXPECT_EQ(rec.XEnd[1], -1);
}

// The state after a fit of a linear function by lls with limits; then a data set of a nonlinear function.
TEST_F(GenDataTest, ApplyOfAnAcceptedSetUpBringsItsOptionsLimitsAndAMethodItAllows)
{
    fake_.Add(10, {"Power", "*ALL", false, false, [](TFtnSetup& s) {
                       // The set-up brings one fixed value, limits -5 to 5 and constraints off,
                       // which an applied record should carry into the globals.
                       s.NIV = 1, s.NTerms = 3, s.NKonsts = 0, s.NFVS = 1, s.FVS[0] = 4;
                       s.PLL[0] = -5, s.PUL[0] = 5, s.ConstrainParameters = false;
                       return true;
                   }});
    kxl_global_vars& g = GlobalVars;
    // This is the state after the earlier linear fit: function 8, method 2, multi-fit type 2, and
    // limits 100 to 200 with constraints on.
    g.FtnNum = 8, g.NC = 3, g.NIV = 1, g.NTerms = 2, g.NFVS = 3;
    g.PLL[0] = 100, g.PUL[0] = 200, g.ConstrainParameters = 1;
    CurFtnIsLinear = true, AnalysisMethod = 2, AnalysisType = 2;
    // The ASSERT inside the lambda returns only from the lambda, so a refused choice fails the
    // test without skipping the checks that follow.
    const auto generate = [&](int32_t FtnNum) {
        TGenDataRec& rec = GenDataRec();
        LoadGenDataTransferRec(rec, fake_);
        ASSERT_TRUE(AcceptGenFunction(rec, FtnNum, TGenFtnTab::Function, fake_));
        ApplyGenDataTransferRec(rec, TGenDataDlg::DataSet);
    };
    // A library error leaves the program state as it was.
    fake_.Throws["GetFtnIsLinear"] = "linear failed";
    EXPECT_THROW(generate(10), LibraryError);
    EXPECT_EQ(g.FtnNum, 8);
    EXPECT_EQ(AnalysisMethod, 2);
    fake_.Throws.clear();

    generate(10);
    EXPECT_FALSE(CurFtnIsLinear);
    EXPECT_EQ(AnalysisMethod, 0);  // nls
    EXPECT_EQ(AnalysisType, 0);    // no multi-fit for this function
    EXPECT_EQ(g.NFVS, 1);
    EXPECT_EQ(g.PLL[0], -5);
    EXPECT_EQ(g.PUL[0], 5);
    EXPECT_EQ(g.ConstrainParameters, 0);

    // Back to the linear function: lls; without a set-up accepted nothing of this changes.
    AnalysisMethod = 1;
    // Method 1 is set first, so reading 2 afterwards shows that accepting a linear function picks
    // the method rather than keeping the current one.
    generate(8);
    EXPECT_TRUE(CurFtnIsLinear);
    EXPECT_EQ(AnalysisMethod, 2);
    AnalysisMethod = 1, g.PLL[0] = 7;
    TGenDataRec& rec = GenDataRec();
    LoadGenDataTransferRec(rec, fake_);
    ApplyGenDataTransferRec(rec, TGenDataDlg::DataSet);
    EXPECT_EQ(AnalysisMethod, 1);
    EXPECT_EQ(g.PLL[0], 7);
}

TEST_F(GenDataTest, ApplyOfEachDialog)
{
    kxl_global_vars& g = GlobalVars;
    // MaxPts is 20 and there are 8 columns at most; the cases below request 51 points to test the
    // clamping.
    ASSERT_TRUE(RecreateDataTables(20, 8));
    g.NC = 3, g.NPts = 0, g.NIV = 1;
    g.PDev[0] = 0.5L;
    DataFileName = "old.dta";
    SetWstr(g.ColNames[0], "time");
    NoiseSD = 1;

    struct Case {
        TGenDataDlg dlg;
        int32_t expectedNPts;
    };
    for (const Case c : {Case{TGenDataDlg::DataSet, 20}, Case{TGenDataDlg::MonteCarlo, 20},
                         Case{TGenDataDlg::MultiFit, 0}}) {
        g.NPts = 0;
        TGenDataRec& rec = GenDataRec();
        LoadGenDataTransferRec(rec, fake_);
        rec.NPtsToGen = 51;  // above MaxPts 20
        rec.NoiseSD = 2.5L;
        rec.MCBaseFileName = "abcd";
        rec.MFConfigNumLast = 31;
        // DataSet and MonteCarlo refuse 51 points as Points, while MultiFit generates no points
        // and passes. Apply still runs after a refusal, to show what it does with an oversized
        // request.
        ASSERT_EQ(CheckGenDataOk(rec, c.dlg).Refusal,
                  c.dlg == TGenDataDlg::MultiFit ? TGenDataRefusal::None : TGenDataRefusal::Points);
        g.FirstPt = 1;
        g.LastPt = 200;  // a range stored from a larger data set
        ApplyGenDataTransferRec(rec, c.dlg);
        EXPECT_EQ(g.NPts, c.expectedNPts) << static_cast<int>(c.dlg);
        // The range comes into the generated points (a multi-fit generates none here).
        EXPECT_EQ(g.LastPt, c.dlg == TGenDataDlg::MultiFit ? 200 : 20) << static_cast<int>(c.dlg);
        // The options typed in the dialog are copied for every dialog, not only for the one that
        // uses them.
        EXPECT_EQ(NoiseSD, 2.5L);
        EXPECT_EQ(MonteCarlo_BaseDataFileName, "abcd");
        EXPECT_EQ(MFConfigNumberLast, 31);
        EXPECT_EQ(DataFileName, "");
        EXPECT_EQ(ColName(1), "time");  // a name stays; empty ones get their defaults
        EXPECT_EQ(ColName(2), "Y");
        EXPECT_EQ(ColName(3), "SigmaY");
        EXPECT_EQ(g.PDev[0], 0.5L);  // no function was chosen
    }
    // A record whose function needs more columns than the data set can hold is refused.
    TGenDataRec& rec = GenDataRec();
    // NIV 7 needs 7 + 2 = 9 columns against 8 available, so every dialog refuses, and the message
    // names 9. With NIV 6 the 8 columns fit.
    rec.NPtsToGen = 10, rec.NIV = 7;
    g.NPts = 10;
    for (TGenDataDlg dlg : {TGenDataDlg::DataSet, TGenDataDlg::MonteCarlo, TGenDataDlg::MultiFit}) {
        const TGenDataCheck check = CheckGenDataOk(rec, dlg);
        EXPECT_EQ(check.Refusal, TGenDataRefusal::Columns);
        EXPECT_NE(check.Message.find("9"), std::string::npos) << check.Message;
    }
    rec.NIV = 6;
    EXPECT_EQ(CheckGenDataOk(rec, TGenDataDlg::DataSet).Refusal, TGenDataRefusal::None);
    // One point to generate is refused as Points for a Monte Carlo run.
    rec.NPtsToGen = 1;
    EXPECT_EQ(CheckGenDataOk(rec, TGenDataDlg::MonteCarlo).Refusal, TGenDataRefusal::Points);
}

TEST_F(GenDataTest, AFunctionChoiceThatChangesNCGivesDefaultNamesAndOkClearsDeviations)
{
    kxl_global_vars& g = GlobalVars;
    g.NC = 3, g.NPts = 5, g.FtnNum = 8, g.PDev[0] = 0.5L;
    for (int32_t i = 0; i < 3; ++i) SetWstr(g.ColNames[i], std::string(1, static_cast<char>('a' + i)));
    TGenDataRec& rec = GenDataRec();
    LoadGenDataTransferRec(rec, fake_);
    rec.P[0] = 1.5L;

    // Going from NC 3 to 4 replaces the names a, b, c with the defaults of the new shape. The
    // parameter values typed earlier stay.
    ASSERT_TRUE(AcceptGenFunction(rec, 7, TGenFtnTab::Function, fake_));
    EXPECT_EQ(rec.NC, 4);
    EXPECT_EQ(rec.ColNames[0], "X1");
    EXPECT_EQ(rec.ColNames[1], "X2");
    EXPECT_EQ(rec.ColNames[2], "Y");
    EXPECT_EQ(rec.ColNames[3], "SigmaY");
    EXPECT_EQ(rec.KNames[0], "k");
    EXPECT_EQ(rec.P[0], 1.5L);  // P stays
    rec.ColNames[1] = "depth";  // typed on the Variables tab afterwards

    // Going back to NC 3 gives X, Y, SigmaY, and clears the fourth name so that no stale name is
    // left beyond NC.
    ASSERT_TRUE(AcceptGenFunction(rec, 8, TGenFtnTab::Function, fake_));
    EXPECT_EQ(rec.NC, 3);
    EXPECT_EQ(rec.ColNames[0], "X");
    EXPECT_EQ(rec.ColNames[2], "SigmaY");
    EXPECT_EQ(rec.ColNames[3], "");
    rec.ColNames[0] = "time";
    ASSERT_TRUE(AcceptGenFunction(rec, 8, TGenFtnTab::Function, fake_));  // same NC: typed names stay
    EXPECT_EQ(rec.ColNames[0], "time");

    // Unlike the apply without a chosen function in ApplyOfEachDialog, a chosen function clears
    // the parameter deviations. The flag raised during the set-up is left at 0.
    ApplyGenDataTransferRec(rec, TGenDataDlg::DataSet);
    EXPECT_EQ(ColName(1), "time");
    EXPECT_EQ(g.PDev[0], 0);
    EXPECT_EQ(g.GeneratingDataSet, 0);
}

TEST_F(GenDataTest, FunctionChoiceRunsTheSetUpWithTheRightFlagAndCommitsOnlyOnSuccess)
{
    kxl_global_vars& g = GlobalVars;
    g.NC = 5, g.NPts = 5;
    int32_t flagDuringCall = -1;
    int32_t nivIn = -1;
    // The set-up records the flag and the NIV it is handed, so the test can see how
    // AcceptGenFunction calls it on each tab.
    fake_.Functions[7].SetUp = [&](TFtnSetup& s) {
        flagDuringCall = g.GeneratingDataSet;
        nivIn = s.NIV;
        s.NIV = 2, s.NTerms = 3, s.MF_NTerms = 3;
        return true;
    };
    TGenDataRec& rec = GenDataRec();
    LoadGenDataTransferRec(rec, fake_);
    rec.NC = 3, rec.MF_NTerms = 9;

    // On the Function tab the set-up runs with GeneratingDataSet 1, and the flag is cleared once
    // the call returns.
    ASSERT_TRUE(AcceptGenFunction(rec, 7, TGenFtnTab::Function, fake_));
    EXPECT_EQ(flagDuringCall, 1);
    EXPECT_EQ(g.GeneratingDataSet, 0);
    EXPECT_EQ(rec.MF_NTerms, 9);  // scratch on the Function tab

    // On the MultiFit tab the flag stays 0, NIV comes in as the current data set's 5 - 2 = 3, and
    // the returned MF_NTerms and NC (2 + 2 = 4) are committed.
    ASSERT_TRUE(AcceptGenFunction(rec, 7, TGenFtnTab::MultiFit, fake_));
    EXPECT_EQ(flagDuringCall, 0);
    EXPECT_EQ(nivIn, 3);  // the current data set's NC - 2
    EXPECT_EQ(rec.MF_NTerms, 3);
    EXPECT_EQ(rec.NC, 4);

    // A set-up that does not go through, or a library error, changes nothing; the flag is cleared again.
    const TGenDataRec before = rec;
    // Function 9 returns false, and a set-up that throws must also leave the whole record equal to
    // the copy taken before.
    EXPECT_FALSE(AcceptGenFunction(rec, 9, TGenFtnTab::Function, fake_));
    EXPECT_TRUE(rec == before);
    fake_.Throws["SelectFTN"] = "set-up failed";
    EXPECT_THROW(AcceptGenFunction(rec, 8, TGenFtnTab::Function, fake_), LibraryError);
    EXPECT_TRUE(rec == before);
    EXPECT_EQ(g.GeneratingDataSet, 0);
}

TEST(MFConfigCount, IsTheNumberOfNonEmptyParameterSubsetsUpToTheSpinsMaximum)
{
    const std::pair<int32_t, int32_t> cases[] = {{-1, 0},  {0, 0},        {1, 1},        {2, 3},       {3, 7},
                                                 {4, 15},  {5, 31},       {6, 63},       {20, 1048575},
                                                 {21, 1048576}, {63, 1048576}, {126, 1048576}};
    // The count is 2^n - 1 up to n = 20 (20 gives 1048575). From 21 upward it stays at 1048576,
    // and n of 0 or less gives 0.
    for (const auto& [n, expected] : cases) EXPECT_EQ(MFConfigCount(n), expected) << n;
}

TEST(CheckGenDataOk, LogSpacingWithARangeEndAtZeroIsRefusedNamingTheVariable)
{
    StartupAnalysisState();
    TGenDataRec rec;
    rec.NPtsToGen = 5, rec.NIV = 2;
    rec.XStart = {1, 0}, rec.XEnd = {10, 5};
    rec.ColNames[1] = "depth";
    rec.MCDataPath = "/mc", rec.MCBaseFileName = "set";
    rec.SpaceLog = true;  // X1 only
    // SpaceLog alone covers only X1, whose range of 1 to 10 avoids zero. SpaceAllLog brings in X2,
    // which starts at 0.
    EXPECT_EQ(CheckGenDataOk(rec, TGenDataDlg::DataSet).Refusal, TGenDataRefusal::None);
    rec.SpaceAllLog = true;
    const TGenDataCheck check = CheckGenDataOk(rec, TGenDataDlg::DataSet);
    EXPECT_EQ(check.Refusal, TGenDataRefusal::LogZero);
    EXPECT_NE(check.Message.find("depth"), std::string::npos) << check.Message;
    // The Monte Carlo sets reuse the current X values: no spacing, no refusal.
    GlobalVars.NPts = 5, GlobalVars.NC = 4;
    EXPECT_EQ(CheckGenDataOk(rec, TGenDataDlg::MonteCarlo).Refusal, TGenDataRefusal::None);
    // But no more points or X columns than the current data set holds.
    for (const auto& [nPts, nc] : {std::pair{4, 4}, std::pair{5, 3}}) {
        GlobalVars.NPts = nPts, GlobalVars.NC = nc;
        const TGenDataCheck refused = CheckGenDataOk(rec, TGenDataDlg::MonteCarlo);
        EXPECT_EQ(refused.Refusal, nPts == 4 ? TGenDataRefusal::Points : TGenDataRefusal::Columns);
        EXPECT_NE(refused.Message.find(nPts == 4 ? "its 4 points" : "needs 2 X columns"), std::string::npos)
            << refused.Message;
        EXPECT_EQ(CheckGenDataOk(rec, TGenDataDlg::DataSet).Refusal, TGenDataRefusal::LogZero);
    }
    ShutdownAnalysisState();
}

// Monte Carlo sets are written only into a named folder under a base name: an empty one is refused naming its
// field; the other dialogs write no sets and ask for neither.
TEST(CheckGenDataOk, MonteCarloSetsNeedAFolderAndABaseName)
{
    StartupAnalysisState();
    GlobalVars.NPts = 5, GlobalVars.NC = 3;
    struct Case {
        const char* folder;
        const char* base;
        TGenDataRefusal refusal;
        const char* field;
    };
    // The folder is checked before the base name, so a case with both fields empty reports the
    // folder.
    for (const Case& c : {Case{"", "abcd", TGenDataRefusal::MCFolder, "Data Directory"},
                          Case{"", "", TGenDataRefusal::MCFolder, "Data Directory"},
                          Case{"/mc", "", TGenDataRefusal::MCBaseName, "Base file name"},
                          Case{"/mc", "abcd", TGenDataRefusal::None, ""}}) {
        SCOPED_TRACE(std::string(c.folder) + "|" + c.base);
        TGenDataRec rec;
        rec.NPtsToGen = 5, rec.NIV = 1;
        rec.MCDataPath = c.folder, rec.MCBaseFileName = c.base;
        const TGenDataCheck check = CheckGenDataOk(rec, TGenDataDlg::MonteCarlo);
        EXPECT_EQ(check.Refusal, c.refusal);
        if (c.refusal == TGenDataRefusal::None)
            EXPECT_TRUE(check.Message.empty()) << check.Message;
        else
            EXPECT_TRUE(check.Message.starts_with(c.field)) << check.Message;
        // The same records pass the other dialogs, showing that only MonteCarlo asks for the
        // folder and base name.
        EXPECT_EQ(CheckGenDataOk(rec, TGenDataDlg::DataSet).Refusal, TGenDataRefusal::None);
        EXPECT_EQ(CheckGenDataOk(rec, TGenDataDlg::MultiFit).Refusal, TGenDataRefusal::None);
    }
    ShutdownAnalysisState();
}

TEST(GenGrids, ShapeTextsAndEditing)
{
    TGenDataRec rec;
    rec.NKonsts = 1, rec.NTerms = 2, rec.NIV = 1;
    rec.K[0] = 2.5L, rec.P[1] = -1, rec.XStart[0] = 1, rec.XEnd[0] = 100;
    rec.KNames[0] = "k", rec.PNames[1] = "b", rec.ColNames[0] = "time";
    // The bool argument alone decides the column count of the Parameters grid, with no record
    // involved.
    EXPECT_EQ(GenGridColCount(TGenGrid::Parameters, true), 2);
    EXPECT_EQ(GenGridColCount(TGenGrid::Parameters, false), 3);
    // Rows are one header plus one per item: NTerms 2 gives 3 rows, and NIV 1 gives 2.
    EXPECT_EQ(GenGridRowCount(rec, TGenGrid::Parameters), 3);
    EXPECT_EQ(GenGridRowCount(rec, TGenGrid::Variables), 2);
    // Cells are addressed as column, then row. In the Variables grid, column 0 holds the default
    // label, 1 the name, 2 the start and 3 the end.
    EXPECT_EQ(GenGridCellText(rec, TGenGrid::Variables, 3, 0), "Max. Value");
    EXPECT_EQ(GenGridCellText(rec, TGenGrid::Variables, 0, 1), "X1");
    EXPECT_EQ(GenGridCellText(rec, TGenGrid::Variables, 1, 1), "time");
    EXPECT_EQ(GenGridCellText(rec, TGenGrid::Variables, 3, 1), "100");
    EXPECT_EQ(GenGridCellText(rec, TGenGrid::Parameters, 0, 2), "P2");
    EXPECT_EQ(GenGridCellText(rec, TGenGrid::Constants, 2, 1), "2.5");
    EXPECT_EQ(GenGridCellText(rec, TGenGrid::Constants, 2, 2), "");  // beyond NKonsts

    // Parameter names are not edited on these tabs; constant and variable names and values are.
    EXPECT_EQ(StoreGenGridCell(rec, TGenGrid::Parameters, 1, 1, "", "x"), TCellStore::Unchanged);
    EXPECT_EQ(rec.PNames[0], "");
    EXPECT_EQ(StoreGenGridCell(rec, TGenGrid::Variables, 1, 1, "time", "t"), TCellStore::Stored);
    EXPECT_EQ(rec.ColNames[0], "t");
    EXPECT_EQ(StoreGenGridCell(rec, TGenGrid::Variables, 2, 1, "1", "-3"), TCellStore::Stored);
    EXPECT_EQ(rec.XStart[0], -3);
    EXPECT_EQ(StoreGenGridCell(rec, TGenGrid::Variables, 3, 1, "100", "abc"), TCellStore::Refused);
    EXPECT_EQ(rec.XEnd[0], 100);
    // A pasted NaN is no number (it would pass any range test).
    for (const char* nan : {"nan", "NaN", "-nan"}) {
        EXPECT_EQ(StoreGenGridCell(rec, TGenGrid::Variables, 3, 1, "100", nan), TCellStore::Refused) << nan;
        EXPECT_EQ(rec.XEnd[0], 100);
    }
    EXPECT_EQ(StoreGenGridCell(rec, TGenGrid::Variables, 3, 1, "100", "1e3"), TCellStore::Stored);
    EXPECT_EQ(rec.XEnd[0], 1000);
    EXPECT_EQ(StoreGenGridCell(rec, TGenGrid::Constants, 2, 1, "2.5", "2.5"), TCellStore::Unchanged);
    // Row 2 of the Parameters grid is the second parameter, so column 2 stores into P[1].
    EXPECT_EQ(StoreGenGridCell(rec, TGenGrid::Parameters, 2, 2, "-1", "4"), TCellStore::Stored);
    EXPECT_EQ(rec.P[1], 4);
}

}  // namespace
}  // namespace kx
