#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/NativeDataFile.h"
#include "core/Preferences.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/ModuleHost.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"
#include "windows/logic/DataGeneration.h"
#include "windows/logic/GenData.h"
#include "windows/tests/FakeFtnServices.h"
#include "windows/tests/TempFolder.h"

namespace kx {
namespace {

using testing::FakeFtnServices;

// A fake whose message processing can act as the user would between two steps of a run.
class ScriptedUi : public kx::testing::FakeHostUi {
public:
    std::function<void(int)> OnProcess;  // told the count of calls so far
    void ProcessMessages() override
    {
        FakeHostUi::ProcessMessages();
        if (OnProcess) OnProcess(ProcessMessagesCount());
    }
};

// The positions posted to one bar, in order.
std::vector<int64_t> Bar(const kx::testing::FakeHostUi& Ui, int64_t Number)
{
    std::vector<int64_t> out;
    for (const auto& c : Ui.CallsOf("StatusProgress"))
        if (c.WParam == Number) out.push_back(c.LParam);
    return out;
}

class DataGenerationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        ResetPreferenceVariables();
        ResetDataSetGlobals();
        ResetGenDataRec();
        InitExtMath();
        SetANV = true, ANV = 0;
        GenerateErrors = false;
        kxl_global_vars& g = GlobalVars;
        g.FtnNum = 1, g.NC = 3, g.NIV = 1, g.NTerms = 2;
        g.P[0] = 2, g.P[1] = 3;
        // Y = P1 + P2 * X1 (+ 100 X2 when there is a second variable).
        fake_.Eval = [](TExtValues X, TExtValues, TVarExtValues P) { return P[0] + P[1] * X[0] + 100 * X[1]; };
    }
    void TearDown() override
    {
        ResetGenDataRec();
        ShutdownAnalysisState();
    }
    // The dialog's part: the record as OK would apply it.
    TGenDataDialog Apply(int32_t NPts, Extended Start, Extended End)
    {
        return [=, this] {
            TGenDataRec& rec = GenDataRec();
            LoadGenDataTransferRec(rec, fake_);
            rec.NPtsToGen = NPts;
            rec.XStart[0] = Start, rec.XEnd[0] = End;
            rec.XStart[1] = 0.5L, rec.XEnd[1] = 20;
            ApplyGenDataTransferRec(rec, TGenDataDlg::DataSet);
            return true;
        };
    }
    static std::vector<Extended> Column(int32_t Col)
    {
        std::vector<Extended> out;
        for (int32_t pt = 1; pt <= GlobalVars.NPts; ++pt) out.push_back(GetDataValue(pt, Col));
        return out;
    }

    ScriptedUi ui_;
    FakeFtnServices fake_;
};

TEST_F(DataGenerationTest, SpacingLinearAndInDecades)
{
    struct Case {
        const char* what;
        int32_t nIV, nPts;
        Extended start, end;
        bool log, allLog;
        std::vector<Extended> x1, x2;
    };
    const Case cases[] = {
        {"linear", 1, 3, 1, 100, false, false, {1, 50.5L, 100}, {}},
        {"decades", 1, 4, 2, 300, true, false, {1, 10, 100, 1000}, {}},
        {"negative ends count by magnitude", 1, 4, -0.5L, -20, true, false, {0.1L, 1, 10, 100}, {}},
        {"log X1 only", 2, 3, 1, 100, true, false, {1, 10, 100}, {0.5L, 10.25L, 20}},
        {"log all", 2, 2, 1, 100, false, true, {1, 100}, {0.1L, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlobalVars.NIV = c.nIV, GlobalVars.NC = c.nIV + 2;
        SpaceLog = c.log, SpaceAllLog = c.allLog;
        ASSERT_TRUE(GenerateDataSet(Apply(c.nPts, c.start, c.end)));
        ASSERT_EQ(GlobalVars.NPts, c.nPts);
        const std::vector<Extended> x1 = Column(1);
        for (std::size_t i = 0; i < c.x1.size(); ++i) EXPECT_NEAR(x1[i] / c.x1[i], 1, 1e-15L) << i;
        if (!c.x2.empty()) {
            const std::vector<Extended> x2 = Column(2);
            for (std::size_t i = 0; i < c.x2.size(); ++i) EXPECT_NEAR(x2[i], c.x2[i], 1e-15L) << i;
        }
        // Y is the function exactly, SigmaY 1 without noise.
        for (int32_t pt = 1; pt <= c.nPts; ++pt) {
            EXPECT_EQ(GetY(pt), 2 + 3 * GetX(pt, 1) + (c.nIV > 1 ? 100 * GetX(pt, 2) : 0));
            EXPECT_EQ(GetSigmaY(pt), 1);
        }
    }
    // The decade exponents stay in the record until it is filled again.
    EXPECT_EQ(GenDataRec().XStart[0], 0);
    EXPECT_EQ(GenDataRec().XEnd[0], 2);
    EXPECT_FALSE(GenerateDataSet([] { return false; }));
}

TEST_F(DataGenerationTest, BarPositionsAndCleanUp)
{
    GlobalVars.NIV = 2, GlobalVars.NC = 4;
    ASSERT_TRUE(GenerateDataSet(Apply(4, 0, 3)));
    // Bar 1: the variables (50, 100), the points (25 .. 100), reset and the computation's points, reset.
    EXPECT_EQ(Bar(ui_, 1), (std::vector<int64_t>{50, 100, 25, 50, 75, 100, 0, 25, 50, 75, 100, 0}));
    EXPECT_EQ(Bar(ui_, 2), (std::vector<int64_t>{40, 25, 75, 100, 0}));
    EXPECT_EQ(GlobalVars.GeneratingDataSet, 0);

    ui_.ClearCalls();
    GenerateErrors = true;
    ASSERT_TRUE(GenerateDataSet(Apply(1000, 0, 3)));
    EXPECT_EQ(Bar(ui_, 1).size(), 2u + 100 + 2 + 100 + 1);  // per-point posts only when the position moves
    EXPECT_EQ(Bar(ui_, 2), (std::vector<int64_t>{40, 25, 50, 75, 100, 0}));
}

TEST_F(DataGenerationTest, ALibraryErrorEndsTheRunWithTheCleanUp)
{
    int32_t flagSeen = -1;
    int calls = 0;
    fake_.Eval = [&](TExtValues, TExtValues, TVarExtValues) -> Extended {
        flagSeen = GlobalVars.GeneratingDataSet;
        if (++calls == 3) throw LibraryError("evaluation failed");
        return 7;
    };
    EXPECT_THROW(GenerateDataSet(Apply(5, 0, 4)), LibraryError);
    EXPECT_EQ(flagSeen, 1);
    EXPECT_EQ(GlobalVars.GeneratingDataSet, 0);
    EXPECT_EQ(Bar(ui_, 1).back(), 0);
    EXPECT_EQ(Bar(ui_, 2).back(), 0);
    EXPECT_EQ(GetY(2), 7);  // points computed so far keep their values
}

TEST_F(DataGenerationTest, NoiseKindsAddShapedNoiseAndSigmaYIsItsSize)
{
    GenerateErrors = true, NoiseSD = 2;
    fake_.Eval = [](TExtValues X, TExtValues, TVarExtValues) { return 50 + X[0]; };  // 50 .. 249
    for (int32_t kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        AddNoiseKind = kind;
        InitExtMath();
        ASSERT_TRUE(GenerateDataSet(Apply(200, 0, 199)));
        const int32_t n = GlobalVars.NPts;
        std::vector<Extended> added;
        for (int32_t pt = 1; pt <= n; ++pt) {
            const Extended exact = 50 + GetX(pt, 1);
            const Extended noise = GetY(pt) - exact;
            added.push_back(noise);
            ASSERT_GE(GetSigmaY(pt), 0);
            ASSERT_NEAR(GetSigmaY(pt), std::fabs(noise), 1e-12L);
        }
        // Kind 0's noise is N itself: mean 0, sample SD 2. Kinds 1 and 2 scale N by 0.01 Y or its full scale.
        Extended mean = 0, ss = 0;
        std::vector<Extended> n0;
        for (int32_t pt = 1; pt <= n; ++pt) {
            const Extended y = 50 + GetX(pt, 1);
            const Extended scale =
                kind == 0 ? 1 : kind == 1 ? 0.01L * y : 0.01L * std::pow(10.0L, std::trunc(std::log10(y) + 1));
            n0.push_back(added[static_cast<std::size_t>(pt - 1)] / scale);
        }
        for (Extended v : n0) mean += v;
        mean /= n;
        for (Extended v : n0) ss += (v - mean) * (v - mean);
        EXPECT_NEAR(mean, 0, 1e-12L);
        EXPECT_NEAR(std::sqrt(ss / (n - 1)), 2, 1e-12L);
    }
}

// Kind 2 on a function through 0: the full scale of Y = 0 is 0, so that point gets no noise.
TEST_F(DataGenerationTest, NoiseKind2OnAZeroYAndFailuresLeaveNoSignedNoise)
{
    GenerateErrors = true, NoiseSD = 1, AddNoiseKind = 2;
    Extended big = 0;  // Y at point 5 when not 0
    bool raise = false;
    fake_.Eval = [&](TExtValues X, TExtValues, TVarExtValues) -> Extended {
        if (X[0] == 4 && raise) throw LibraryError("evaluation failed");
        return X[0] == 4 && big != 0 ? big : 2 * X[0];
    };
    ASSERT_TRUE(GenerateDataSet(Apply(11, 0, 10)));
    EXPECT_EQ(GetY(1), 0);
    EXPECT_EQ(GetSigmaY(1), 0);
    for (int32_t pt = 1; pt <= 11; ++pt) {
        ASSERT_GE(GetSigmaY(pt), 0) << pt;
        ASSERT_NEAR(GetSigmaY(pt), std::fabs(GetY(pt) - 2 * GetX(pt, 1)), 1e-15L) << pt;
    }

    // A noise step that fails (the full scale of 1e4932 overflows): Y stays exact, SigmaY 1.
    big = 1e4932L;
    EXPECT_THROW(ComputeGeneratedData(), OverflowError);
    for (int32_t pt = 1; pt <= 11; ++pt) {
        ASSERT_EQ(GetSigmaY(pt), 1) << pt;
        ASSERT_EQ(GetY(pt), pt == 5 ? big : 2 * GetX(pt, 1)) << pt;
    }

    // A model that raises at point 5 after a noisy set: no SigmaY is negative.
    big = 0;
    ComputeGeneratedData();
    raise = true;
    EXPECT_THROW(ComputeGeneratedData(), LibraryError);
    for (int32_t pt = 1; pt <= 11; ++pt) ASSERT_GE(GetSigmaY(pt), 0) << pt;
}

TEST_F(DataGenerationTest, SigmaYFromDeviationsOfZeroIsZero)
{
    GenerateDataSigmaY = true;
    GenerateErrors = true;
    ASSERT_TRUE(GenerateDataSet(Apply(5, 1, 5)));
    for (int32_t pt = 1; pt <= 5; ++pt) EXPECT_EQ(GetSigmaY(pt), 0) << pt;
}

class MonteCarloTest : public DataGenerationTest {
protected:
    void SetUp() override
    {
        DataGenerationTest::SetUp();
        ASSERT_TRUE(Apply(4, 1, 4)());  // a data set of 4 points
        GenerateErrors = true;
        MonteCarlo_DataPathName = folder_.Path();
        MonteCarlo_BaseDataFileName = "abcd";
        MonteCarlo_DataSetNum_First = 3, MonteCarlo_DataSetNum_Last = 5;
        ui_.ClearCalls();
    }
    bool Exists(int32_t N) const { return std::filesystem::exists(MCDataFileName(folder_.Path(), "abcd", 7, N)); }
    kx::testing::TempFolder folder_;
};

TEST_F(MonteCarloTest, WritesTheNumberedSetsWithProgress)
{
    for (bool withDialog : {true, false}) {
        SCOPED_TRACE(withDialog);
        ui_.ClearCalls();
        StatusDlgDisplayMCGenerating = withDialog;
        StatusDialog* noticed = nullptr;
        int notices = 0;
        const int depth = ui_.BusyDepth();
        ASSERT_TRUE(GenerateMonteCarloDataSets([] { return true; }, [&](StatusDialog* d) {
            noticed = d;
            ++notices;
        }));
        for (int32_t n : {3, 4, 5}) EXPECT_TRUE(Exists(n)) << n;
        EXPECT_FALSE(Exists(6));
        EXPECT_EQ(DataFileName, folder_.Path() + "/abcd0000005.dta");
        EXPECT_EQ(Bar(ui_, 3), (std::vector<int64_t>{33, 66, 100, 0}));
        EXPECT_EQ(ui_.BusyDepth(), depth);
        EXPECT_EQ(GlobalVars.GeneratingMCDataSets, 0);
        EXPECT_EQ(notices, withDialog ? 2 : 0);
        EXPECT_EQ(noticed, nullptr);
        EXPECT_EQ(ui_.StatusDlg().Open, false);
        std::vector<std::string> texts;
        for (const auto& c : ui_.CallsOf("Status")) texts.push_back(c.Text);
        ASSERT_EQ(texts.size(), 7u);
        EXPECT_EQ(texts[0], "Calculating...");
        EXPECT_EQ(texts[1], "Saving file: abcd0000003.dta");
        EXPECT_EQ(texts[6], "");
        std::filesystem::remove_all(folder_.Path() + "/abcd0000003.dta");
    }
    // First above last: nothing to write, and that is a success.
    MonteCarlo_DataSetNum_First = 9, MonteCarlo_DataSetNum_Last = 8;
    EXPECT_TRUE(GenerateMonteCarloDataSets([] { return true; }));
    EXPECT_FALSE(Exists(9));
    EXPECT_FALSE(GenerateMonteCarloDataSets([] { return false; }));
}

TEST_F(MonteCarloTest, CancelExitAndAFailedSaveStopTheRun)
{
    // Cancel pressed while set 4 (the second) is computed: set 3 stays on disk, set 4 is not saved.
    StatusDlgDisplayMCGenerating = true;
    ui_.CancelStatusDlgAfterPolls(3);  // polls: before set 3, after it, at its end, before set 4 ...
    const int depth = ui_.BusyDepth();
    EXPECT_FALSE(GenerateMonteCarloDataSets([] { return true; }));
    EXPECT_TRUE(Exists(3));
    EXPECT_FALSE(Exists(4));
    EXPECT_EQ(ui_.BusyDepth(), depth);
    EXPECT_EQ(GlobalVars.GeneratingMCDataSets, 0);
    // Seen before set 4 was computed: set 3 is in memory and in its file.
    EXPECT_EQ(DataFileName, folder_.Path() + "/abcd0000003.dta");
    EXPECT_TRUE(DataSaved);
    std::filesystem::remove_all(folder_.Path() + "/abcd0000003.dta");

    // Cancel seen between computing set 4 and saving it: set 4 is in memory, and no file holds it.
    ui_.CancelStatusDlgAfterPolls(ui_.StatusDlg().Polls + 4);  // polls b, e, h of set 3, b, e of set 4
    EXPECT_FALSE(GenerateMonteCarloDataSets([] { return true; }));
    EXPECT_TRUE(Exists(3));
    EXPECT_FALSE(Exists(4));
    EXPECT_EQ(DataFileName, "");
    EXPECT_FALSE(DataSaved);
    std::filesystem::remove_all(folder_.Path() + "/abcd0000003.dta");

    // Exit clears the flag while set 4 is computed, with and without the status dialog.
    for (bool withDialog : {true, false}) {
        SCOPED_TRACE(withDialog);
        StatusDlgDisplayMCGenerating = withDialog;
        ui_.CancelStatusDlgAfterPolls(-1);
        bool stillComputing = true;
        DataFileName.clear();
        ui_.OnProcess = [&](int) {
            if (DataFileName.find("abcd0000004") != std::string::npos && stillComputing) {
                GlobalVars.GeneratingMCDataSets = 0;
                stillComputing = false;
            }
        };
        EXPECT_FALSE(GenerateMonteCarloDataSets([] { return true; }));
        ui_.OnProcess = nullptr;
        EXPECT_TRUE(Exists(3));
        EXPECT_FALSE(Exists(4));
        std::filesystem::remove_all(folder_.Path() + "/abcd0000003.dta");
    }

    // A folder that does not exist: the first save fails and ends the run.
    MonteCarlo_DataPathName = folder_.Path() + "/missing";
    EXPECT_FALSE(GenerateMonteCarloDataSets([] { return true; }));
    EXPECT_EQ(GlobalVars.GeneratingMCDataSets, 0);
    EXPECT_EQ(Bar(ui_, 3).back(), 0);
    ASSERT_EQ(ui_.CallsOf("Error").size(), 1u);
    EXPECT_NE(ui_.CallsOf("Error")[0].Text.find("missing"), std::string::npos);
    EXPECT_EQ(DataFileName, "");
    EXPECT_FALSE(DataSaved);
}

#ifdef KX_MDUL001

std::vector<std::string> Lines(const std::string& Path)
{
    std::ifstream in(Path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

class MultiFitGenerationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        ResetPreferenceVariables();
        StartupModuleHost();
        ModuleFolder = std::filesystem::path(KX_MDUL001).parent_path().string() + "/";
        LoadFtnModules();
        // Function 24 over a data set of three X columns, set up with two terms of columns 1 and 3.
        kxl_global_vars& g = GlobalVars;
        g.NC = 5, g.NPts = 5, g.FtnNum = 24;
        g.NTerms = 2, g.NKonsts = 2, g.K[0] = 1, g.K[1] = 3;
        g.MF_NKonsts = 3, g.MF_NTerms = 3, g.MF_NIV = 3, g.NIV = 3;
        MultiFit_Configs_FileName = folder_.Path() + "/configs.fmc";
        MFConfigNumberFirst = 1, MFConfigNumberLast = 50000;
        StatusDlgDisplayMFGenerating = false;
    }
    void TearDown() override
    {
        CloseMFConfigFile();
        MultiFit_Configs_FileName.clear();
        ShutdownModuleHost();
        ShutdownAnalysisState();
    }
    ScriptedUi ui_;
    kx::testing::TempFolder folder_;
};

TEST_F(MultiFitGenerationTest, WritesEveryConfigurationInOrderAndRestoresTheSetUp)
{
    const int depth = ui_.BusyDepth();
    ASSERT_TRUE(GenerateMultiFitConfigs([] { return true; }));
    const std::vector<std::string> lines = Lines(MultiFit_Configs_FileName);
    ASSERT_EQ(lines.size(), 7u);
    const std::vector<std::vector<Extended>> columns = {{1}, {2}, {3}, {1, 2}, {1, 3}, {2, 3}, {1, 2, 3}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TMFConfigLine line = ParseMFConfigLine(lines[i], GlobalVars.MaxNIV);
        EXPECT_EQ(line.Head.Number, static_cast<int32_t>(i + 1));
        EXPECT_EQ(line.Head.FtnNum, 24);
        ASSERT_EQ(line.Head.NKonsts, static_cast<int32_t>(columns[i].size()));
        for (std::size_t j = 0; j < columns[i].size(); ++j) EXPECT_EQ(line.K[j], columns[i][j]) << i;
    }
    const kxl_global_vars& g = GlobalVars;
    EXPECT_EQ(g.NTerms, 2);
    EXPECT_EQ(g.NKonsts, 2);
    EXPECT_EQ(g.K[0], 1);
    EXPECT_EQ(g.K[1], 3);
    EXPECT_EQ(g.K[2], 0);
    EXPECT_EQ(g.GeneratingMFConfigs, 0);
    EXPECT_EQ(ui_.BusyDepth(), depth);
    EXPECT_FALSE(MFConfigFileOpen());
    EXPECT_FALSE(GenerateMultiFitConfigs([] { return false; }));

    // Appending the range 8..9 to the existing file; then both questions declined: no call, file untouched.
    MFConfigNumberFirst = 8, MFConfigNumberLast = 9;
    ui_.AnswerVerify(mrYes);
    ASSERT_TRUE(GenerateMultiFitConfigs([] { return true; }));
    EXPECT_EQ(Lines(MultiFit_Configs_FileName).size(), 9u);
    ui_.AnswerVerify(mrNo);
    ui_.AnswerConfirm(mrNo);
    GlobalVars.NTerms = 1;
    EXPECT_FALSE(GenerateMultiFitConfigs([] { return true; }));
    EXPECT_EQ(Lines(MultiFit_Configs_FileName).size(), 9u);
    EXPECT_EQ(GlobalVars.NTerms, 1);
    EXPECT_TRUE(ui_.ScriptUsedUp());
}

TEST_F(MultiFitGenerationTest, CancelAndExitStopTheEnumeration)
{
    // The status dialog's Cancel, seen after the second configuration was written.
    StatusDlgDisplayMFGenerating = true;
    ui_.CancelStatusDlgAfterPolls(1);
    ASSERT_TRUE(GenerateMultiFitConfigs([] { return true; }));
    EXPECT_EQ(ui_.StatusDlg().Caption, "Generating Multi-Fit configurations");
    EXPECT_FALSE(ui_.StatusDlg().Open);
    EXPECT_EQ(Lines(MultiFit_Configs_FileName).size(), 2u);
    EXPECT_EQ(GlobalVars.MFGenerateFlag, 0);
    EXPECT_FALSE(MFGenerationWatch.Active);

    // Exit clears GeneratingMFConfigs while the third configuration is written.
    std::filesystem::remove(MultiFit_Configs_FileName);
    StatusDlgDisplayMFGenerating = false;
    ui_.OnProcess = [](int) {
        if (MFConfigNumber == 3) GlobalVars.GeneratingMFConfigs = 0;
    };
    ASSERT_TRUE(GenerateMultiFitConfigs([] { return true; }));
    EXPECT_EQ(Lines(MultiFit_Configs_FileName).size(), 3u);
    EXPECT_EQ(GlobalVars.NTerms, 2);
}

TEST_F(MultiFitGenerationTest, AnEnumerationWithoutALineIsAnError)
{
    // Without multi-fit counts the library enumerates nothing.
    kxl_global_vars& g = GlobalVars;
    g.MF_NKonsts = 0, g.MF_NTerms = 0, g.MF_NIV = 0;
    EXPECT_FALSE(GenerateMultiFitConfigs([] { return true; }));
    ASSERT_EQ(ui_.CallsOf("Error").size(), 1u);
    EXPECT_EQ(ui_.CallsOf("Error")[0].Text, "No multi-fit configuration was generated for the numbers 1 to 50000.");
    EXPECT_FALSE(MFConfigFileOpen());
}

#endif  // KX_MDUL001

}  // namespace
}  // namespace kx
