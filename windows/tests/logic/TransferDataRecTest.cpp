/*
 * Checks the transfer between the program's globals and TTransferDataRec. FillTransferDataRec
 * copies GlobalVars, the analysis preference globals and the function list from the function
 * services into the record. ApplyTransferDataRec writes the record back and clears the previous
 * fit's results, and the initial-estimate helpers clamp parameters into their limits. The record
 * returned by TransferDataRec() is shared, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/AnalysisState.h"
#include "core/Preferences.h"
#include "core/WideText.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/ExportWrappers.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"
#include "windows/logic/TransferDataRec.h"
#include "windows/tests/FakeFtnServices.h"

namespace kx {
namespace {

using testing::FakeFtnServices;

class TransferDataRecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        ResetPreferenceVariables();
        ResetTransferDataRec();
        CurFtnIsLinear = false;
        // Function 4 matches the g.FtnNum set below, so Fill takes the function text Line from the
        // fake.
        fake_.Add(4, {"Line", "*ALL;Linear", true, true, {}});
    }
    void TearDown() override
    {
        ResetTransferDataRec();
        ShutdownAnalysisState();
    }
    kx::testing::FakeHostUi ui_;
    FakeFtnServices fake_;
};

// Every field the fill copies comes back through Apply; the fill leaves the record's own fields alone.
TEST_F(TransferDataRecTest, FillThenApplyRoundTripsTheSetUp)
{
    kxl_global_vars& g = GlobalVars;
    g.FtnNum = 4, g.NC = 3, g.NPts = 12, g.NFVS = 2, g.NTerms = 2, g.NKonsts = 1, g.NIV = 1;
    // PUL[125] lies far beyond NTerms, so the round trip also covers limit entries past the count.
    g.FVS[1] = 7, g.K[0] = 2.5L, g.P[1] = -1.25L, g.PLL[0] = -3, g.PUL[125] = 9, g.FirstPt = 2, g.LastPt = 11;
    g.MaxIters = 77, g.ForceInitialEstimates = 1, g.AnalyticalPartials = 1;
    SetWstr(g.PNames[1], "slope"), SetWstr(g.KNames[0], "k\xC3\xA4");
    CurFtnIsLinear = true, WeightingMode = -2, TerminationCriterion = 1e-7L, AnalysisMethod = 2, AnalysisType = 1;
    GenerateReportAfterFit = true, UseAllDataInFit = true;
    MonteCarlo_DataPathName = "/mc", MonteCarlo_BaseDataFileName = "set", MonteCarlo_DataSetNum_First = 3;
    MonteCarlo_DataSetNum_Last = 9, MonteCarlo_DataFileName_First = "set003.dta";
    MonteCarlo_DataFileName_Last = "set009.dta", MonteCarlo_ResultsDataSet_FileName = "r.dta";
    MonteCarlo_ResultsDataSet_Title = "T", MonteCarlo_ResultsDataSet_SubTitle = "S";
    MultiFit_Configs_FileName = "c.fmc", MFConfigNumberFirst = 5, MFConfigNumberLast = 8;
    MultiFit_ResultsDataSet_FileName = "m.tdf", MultiFit_ResultsDataSet_Title = "MT";
    MultiFit_ResultsDataSet_SubTitle = "MS";

    TTransferDataRec& rec = TransferDataRec();
    // Fill does not set MaxCircIters, MF_NTerms or Category, and the asserts below show it keeps
    // them.
    rec.MaxCircIters = 41, rec.MF_NTerms = 6, rec.Category = "Linear";
    FillTransferDataRec(rec, fake_);
    EXPECT_EQ(rec.FtnNamesList, fake_.FtnNames());
    EXPECT_EQ(rec.FtnText, "Line");
    EXPECT_EQ(rec.PNames[1], "slope");
    EXPECT_EQ(rec.KNames[0], "k\xC3\xA4");
    EXPECT_EQ(rec.MFFirstConfig, 5);
    EXPECT_EQ(rec.MaxCircIters, 41);
    EXPECT_EQ(rec.MF_NTerms, 6);
    EXPECT_EQ(rec.Category, "Linear");

    const TTransferDataRec filled = rec;
    // Clear the program state, apply, fill again: the same record.
    g.FtnNum = 0, g.NFVS = 0, g.FVS[1] = 0, g.K[0] = 0, g.P[1] = 0, g.PLL[0] = 0, g.MaxIters = 1;
    SetWstr(g.PNames[1], ""), SetWstr(g.KNames[0], "");
    CurFtnIsLinear = false, WeightingMode = 0, TerminationCriterion = 1e-5L, AnalysisMethod = 0, AnalysisType = 0;
    MonteCarlo_DataPathName.clear(), MultiFit_ResultsDataSet_SubTitle.clear(), MFConfigNumberLast = 0;
    ApplyTransferDataRec(filled);
    FillTransferDataRec(rec, fake_);
    EXPECT_TRUE(rec == filled);
    EXPECT_EQ(TerminationCriterion, 1e-7L);
    EXPECT_EQ(MultiFit_ResultsDataSet_SubTitle, "MS");
}

TEST_F(TransferDataRecTest, ApplyClearsTheLastFitsResults)
{
    // Fill copies the deviations. Apply zeroes them, together with the iteration count, chi-square
    // and variance.
    for (kxl_ext& d : GlobalVars.PDev) d = 0.5L;
    FitIterations = 12, ChiSquare = 3, FitVariance = 0.25L;
    TTransferDataRec& rec = TransferDataRec();
    FillTransferDataRec(rec, fake_);
    ASSERT_EQ(rec.PDev[0], 0.5L);
    ApplyTransferDataRec(rec);
    EXPECT_EQ(FitIterations, 0);
    EXPECT_EQ(ChiSquare, 0);
    EXPECT_EQ(FitVariance, 0);
    for (kxl_ext d : GlobalVars.PDev) ASSERT_EQ(d, 0);
}

TEST_F(TransferDataRecTest, FillWithALibraryErrorLeavesTheRecord)
{
    GlobalVars.MaxIters = 99;
    // The fake throws when asked for a function name. Fill must raise LibraryError and leave the
    // shared record unchanged.
    fake_.Throws["GetFtnName"] = "name failed";
    const TTransferDataRec before = TransferDataRec();
    EXPECT_THROW(FillTransferDataRec(TransferDataRec(), fake_), LibraryError);
    EXPECT_TRUE(TransferDataRec() == before);
}

TEST(EnsureInitialEstimatesWithinLimits, ClampsOnlyNonlinearFunctionsWithLimitsOn)
{
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    struct Case {
        const char* what;
        bool linear, limits;
        Extended p, expected;
    };
    // The limits are -1 to 2, so -5 clamps to -1, 5 clamps to 2 and 0.5 stays. A linear function,
    // or limits off, keeps -5.
    const Case cases[] = {
        {"below", false, true, -5, -1},   {"above", false, true, 5, 2},        {"inside", false, true, 0.5L, 0.5L},
        {"linear", true, true, -5, -5},   {"limits off", false, false, -5, -5},
    };
    for (const Case& c : cases) {
        TTransferDataRec rec;
        rec.NTerms = 2, rec.FtnIsLinear = c.linear, rec.ConstrainParameters = c.limits;
        rec.PLL[0] = -1, rec.PUL[0] = 2, rec.P[0] = c.p;
        // P[2] lies beyond NTerms 2, so it is never clamped even though it sits below its lower
        // limit of 0.
        rec.P[2] = -100, rec.PLL[2] = 0;  // beyond NTerms
        EnsureInitialEstimatesWithinLimits(rec);
        EXPECT_EQ(rec.P[0], c.expected) << c.what;
        EXPECT_EQ(rec.P[2], -100) << c.what;
    }
    TTransferDataRec rec;
    // NaN fails both limit comparisons and is left as NaN.
    rec.NTerms = 1, rec.ConstrainParameters = true, rec.P[0] = nan, rec.PLL[0] = -1, rec.PUL[0] = 1;
    EnsureInitialEstimatesWithinLimits(rec);
    EXPECT_TRUE(std::isnan(rec.P[0]));
}

TEST_F(TransferDataRecTest, InitialEstimatesClearDeviationsAndClampOnlyWhenTheyWentThrough)
{
    TTransferDataRec& rec = TransferDataRec();
    rec.NTerms = 2, rec.ConstrainParameters = true, rec.PLL[0] = 1, rec.PUL[0] = 9, rec.PLL[1] = -9, rec.PUL[1] = 9;
    rec.PDev[0] = 0.5L;
    // The fake's estimates are -3 and 4. The -3 falls below PLL[0] of 1 and is raised to it, while
    // 4 lies within -9 to 9.
    fake_.Estimates = {-3, 4};
    RunInitialEstimates(rec, fake_);
    EXPECT_EQ(rec.P[0], 1);  // clamped to PLL[1]
    EXPECT_EQ(rec.P[1], 4);
    EXPECT_EQ(rec.PDev[0], 0);

    rec.PDev[0] = 0.5L;
    // When the estimate call throws, the record keeps its deviation and parameters, so the clear
    // and the clamp happen only after success.
    fake_.Throws["FtnAutoEstimates"] = "no estimates";
    const TTransferDataRec before = rec;
    EXPECT_THROW(RunInitialEstimates(rec, fake_), LibraryError);
    EXPECT_TRUE(rec == before);
}

}  // namespace
}  // namespace kx
