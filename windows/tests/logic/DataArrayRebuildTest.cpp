/*
 * Tests RebuildDataArrays against a fake host UI, with hooks in place of the memory query and the
 * file opening. The fixture sets up a 100-point, 5-column table holding 20 points, with titles, a
 * file name and a saved flag. The tests force allocations to fail by swapping TDynamic2DArray's
 * block allocator, then check the outcome, the sizes, the error boxes and the reload. Looped tests
 * call SetUp again for each case so that every case starts from the same state. The last tests
 * check the spin minima and the parsing of MemAvailable from a meminfo-style file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/DynArray.h"
#include "core/SystemInfo.h"
#include "core/HostUi.h"
#include "core/testing/FakeHostUi.h"
#include "windows/logic/DataArrayRebuild.h"

namespace kx {
namespace {

using testing::FakeHostUi;

// The 100 and 3 are the fixture's MaxPts and its 5 columns less Y and SigmaY, the sizes the second
// box names after reverting has failed too.
constexpr const char* SecondBox =
    "Insufficient memory! Data arrays too large.\r\nUse \"Preferences, General, Max. data points\" and "
    "\"Preferences, General, Max. data columns\"\r\nto set their values to something less than 100 and 3.";

class DataArrayRebuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        ResetDataSetGlobals();
        // 100 points by 5 columns; the Reverted and Missing cases expect exactly these back.
        ASSERT_TRUE(RecreateDataTables(100, 5));
        GlobalVars.NPts = 20, GlobalVars.NC = 4;
        GlobalVars.FirstPt = 1, GlobalVars.LastPt = 20;
        DataTitle = "Title", DataSubTitle = "Sub", DataFileName = "/data/old.dta";
        DataSaved = true;
        // An empty optional gives the pre-check no figure, so the allocator alone decides the
        // cases in the first test.
        Hooks.MemAvailable = [] { return std::optional<uint64_t>(); };
        // This stands in for reading a file: it records the name, reports 7 points and reads no
        // titles. The 7 later shows the point range being clamped.
        Hooks.OpenDataFile = [this](const std::string& Name) {
            Opened.push_back(Name);
            GlobalVars.NPts = 7;
            return true;
        };
    }
    void TearDown() override
    {
        // The default allocator is restored so that a failing one cannot reach the next test.
        TDynamic2DArray::SetBlockAllocator(nullptr);
        ShutdownAnalysisState();
    }

    // The texts of the "Error" calls, in the order they were shown.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> texts;
        for (const testing::UiCall& call : Ui.CallsOf("Error")) texts.push_back(call.Text);
        return texts;
    }

    FakeHostUi Ui;
    TDataArrayRebuildHooks Hooks = DefaultDataArrayRebuildHooks();
    std::vector<std::string> Opened;
};

TEST_F(DataArrayRebuild, AllocationOutcomesGiveTheirBoxesSizesAndReload)
{
    struct Case {
        const char* Name;
        bool FailLarge;  // allocations above 1 MB fail
        bool FailAll;
        TDataArrayRebuildOutcome Outcome;
        int32_t MaxPts, MaxNC;
        std::vector<std::string> Boxes;
        bool Reloaded;
    };
    const std::vector<Case> cases = {
        {"success", false, false, TDataArrayRebuildOutcome::Resized, 50000, 6, {}, true},
        {"first fails", true, false, TDataArrayRebuildOutcome::Reverted, 100, 5, {rscerroutofmemorydataarraysrevert},
         true},
        {"both fail", false, true, TDataArrayRebuildOutcome::Missing, 100, 5,
         {rscerroutofmemorydataarraysrevert, SecondBox}, false},
    };
    // SetUp runs again for each case because the previous case resized or emptied the tables.
    // Opened is not reset there and is cleared at the loop's end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        Ui.ClearCalls();
        if (c.FailLarge)
            TDynamic2DArray::SetBlockAllocator(
                [](size_t bytes) -> void* { return bytes > 1000000 ? nullptr : std::calloc(bytes, 1); });
        // Every allocation fails, so reverting to 100 by 5 fails as well: outcome Missing, with
        // both boxes.
        if (c.FailAll) TDynamic2DArray::SetBlockAllocator([](size_t) -> void* { return nullptr; });
        // The new sizes are 50000 points and 6 columns; the first save question counts as
        // accepted, and the recent name is given for the reload.
        const TDataArrayRebuildResult r = RebuildDataArrays(50000, 6, true, "/data/Recent.DTA", Hooks);
        // Reset at once so the checks below and the next SetUp allocate normally.
        TDynamic2DArray::SetBlockAllocator(nullptr);
        EXPECT_EQ(r.Outcome, c.Outcome);
        EXPECT_EQ(GlobalVars.MaxPts, c.MaxPts);
        EXPECT_EQ(GlobalVars.MaxNC, c.MaxNC);
        // MaxNIV follows MaxNC less 2, so 6 gives 4 and 5 gives 3.
        EXPECT_EQ(GlobalVars.MaxNIV, c.MaxNC - 2);
        EXPECT_EQ(Errors(), c.Boxes);
        for (const testing::UiCall& call : Ui.CallsOf("Error")) EXPECT_EQ(call.Font, nullptr);
        EXPECT_EQ(r.Reloaded, c.Reloaded);
        if (c.Outcome == TDataArrayRebuildOutcome::Missing) {
            // Nothing to read into: the reload is skipped and the data set stays empty.
            EXPECT_EQ(GlobalVars.XData, nullptr);
            EXPECT_TRUE(Opened.empty());
            EXPECT_EQ(GlobalVars.NPts, 0);
            EXPECT_EQ(DataFileName, "");
        } else {
            // The X table has MaxPts rows and MaxNC - 2 columns: 50000 by 4 after success, 100 by
            // 3 after a revert.
            EXPECT_EQ(XDataArray()->Rows(), c.MaxPts);
            EXPECT_EQ(XDataArray()->Cols(), c.MaxNC - 2);
            // The reopened name keeps its case; the titles are those of the emptying (the hook reads none).
            EXPECT_EQ(Opened, std::vector<std::string>{"/data/Recent.DTA"});
            EXPECT_EQ(DataFileName, "/data/Recent.DTA");
            EXPECT_EQ(DataTitle, "");
            // The range over the 20 points before comes into the 7 reloaded ones.
            EXPECT_EQ(GlobalVars.FirstPt, 1);
            // LastPt was 20 and is clamped to the 7 reloaded points.
            EXPECT_EQ(GlobalVars.LastPt, 7);
        }
        Opened.clear();
    }
}

TEST_F(DataArrayRebuild, ARequestAboveTheAvailableMemoryFailsBeforeAnythingIsFreed)
{
    const kxl_vec x = GlobalVars.XData;
    // The check needs 50000 * 6 * 16 = 4,800,000 bytes; one byte less refuses before anything is
    // freed, so XData keeps its pointer and MaxPts stays 100.
    Hooks.MemAvailable = [] { return std::optional<uint64_t>(50000u * 6u * 16u - 1); };
    const TDataArrayRebuildResult r = RebuildDataArrays(50000, 6, true, "", Hooks);
    EXPECT_EQ(r.Outcome, TDataArrayRebuildOutcome::Reverted);
    EXPECT_EQ(Errors(), std::vector<std::string>{rscerroutofmemorydataarraysrevert});
    EXPECT_EQ(GlobalVars.XData, x);
    EXPECT_EQ(GlobalVars.MaxPts, 100);
    // Exactly enough is granted.
    Ui.ClearCalls();
    Hooks.MemAvailable = [] { return std::optional<uint64_t>(50000u * 6u * 16u); };
    EXPECT_EQ(RebuildDataArrays(50000, 6, true, "", Hooks).Outcome, TDataArrayRebuildOutcome::Resized);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DataArrayRebuild, UnchangedSizesKeepTheDataSet)
{
    // Same sizes as the fixture: nothing is freed and no UI call is made, even though the first
    // question was not accepted.
    EXPECT_EQ(RebuildDataArrays(100, 5, false, "/data/Recent.DTA", Hooks).Outcome,
              TDataArrayRebuildOutcome::Unchanged);
    EXPECT_EQ(GlobalVars.NPts, 20);
    EXPECT_EQ(DataTitle, "Title");
    EXPECT_EQ(DataFileName, "/data/old.dta");
    EXPECT_TRUE(Ui.Calls().empty());
}

TEST_F(DataArrayRebuild, AnEmptyRecentListLeavesAnEmptyUntitledUnnamedSet)
{
    // Only the column count changes (5 to 6), which still counts as Resized; with no recent name
    // nothing is reloaded.
    const TDataArrayRebuildResult r = RebuildDataArrays(100, 6, true, "", Hooks);
    EXPECT_EQ(r.Outcome, TDataArrayRebuildOutcome::Resized);
    EXPECT_FALSE(r.Reloaded);
    EXPECT_TRUE(Opened.empty());
    EXPECT_EQ(GlobalVars.NPts, 0);
    EXPECT_EQ(DataTitle, "");
    EXPECT_EQ(DataSubTitle, "");
    EXPECT_EQ(DataFileName, "");
}

// Unsaved data whose first save question was answered Cancel: the question comes again before anything is
// emptied; Cancel keeps sizes, tables and data, Yes saves first, No lets them go.
TEST_F(DataArrayRebuild, TheSecondSaveQuestionGuardsUnsavedData)
{
    // Whether this file exists afterwards shows whether the Yes answer saved the data.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kx_rebuild_second_question.dta";
    struct Case {
        int32_t Answer;
        bool FirstAccepted;
        TDataArrayRebuildOutcome Outcome;
        int Questions;
    };
    // When the first question was accepted, no second question is asked, so the scripted answer is
    // not used.
    for (const Case& c : {Case{mrCancel, false, TDataArrayRebuildOutcome::Declined, 1},
                          Case{mrNo, false, TDataArrayRebuildOutcome::Resized, 1},
                          Case{mrYes, false, TDataArrayRebuildOutcome::Resized, 1},
                          Case{mrCancel, true, TDataArrayRebuildOutcome::Resized, 0}}) {
        SCOPED_TRACE(c.Answer);
        SetUp();
        Ui.ClearCalls();
        DataSaved = false;
        DataFileName = file.string();
        const kxl_vec x = GlobalVars.XData;
        // An answer is scripted only when a question is expected.
        if (c.Questions > 0) Ui.AnswerVerify(c.Answer);
        const TDataArrayRebuildResult r = RebuildDataArrays(200, 6, c.FirstAccepted, "", Hooks);
        EXPECT_EQ(r.Outcome, c.Outcome);
        EXPECT_EQ(static_cast<int>(Ui.CallsOf("Verify").size()), c.Questions);
        if (c.Outcome == TDataArrayRebuildOutcome::Declined) {
            EXPECT_EQ(GlobalVars.XData, x);
            EXPECT_EQ(GlobalVars.MaxPts, 100);
            EXPECT_EQ(GlobalVars.NPts, 20);
            EXPECT_EQ(DataFileName, file.string());
        } else {
            EXPECT_EQ(GlobalVars.MaxPts, 200);
            EXPECT_EQ(GlobalVars.NPts, 0);
        }
        // The file exists only after Yes to the second question; it is removed so that each case
        // starts without it.
        EXPECT_EQ(std::filesystem::exists(file), c.Answer == mrYes && !c.FirstAccepted);
        std::filesystem::remove(file);
    }
}

TEST(DataArraySpins, MinimaFollowTheLoadedData)
{
    // For these inputs: no loaded points gives 9, 500 gives 500, and a count equal to the second
    // argument gives one below it.
    EXPECT_EQ(MaxDataPtsMinimum(0, 2097152), 9);
    EXPECT_EQ(MaxDataPtsMinimum(500, 2097152), 500);
    EXPECT_EQ(MaxDataPtsMinimum(2097152, 2097152), 2097151);
    EXPECT_EQ(MaxDataColsMinimum(2), 3);
    EXPECT_EQ(MaxDataColsMinimum(5), 5);
}

TEST(MemAvailable, ReadsTheKernelLineInBytes)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kx_meminfo_test";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // 1234 kB must come back in bytes: 1234 * 1024 = 1,263,616.
        std::fputs("MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    1234 kB\n", f);
        std::fclose(f);
    }
    EXPECT_EQ(MemAvailableBytes(file.string()), std::optional<uint64_t>(1234u * 1024u));
    EXPECT_EQ(MemAvailableBytes((file.string() + ".missing")), std::nullopt);
    std::filesystem::remove(file);
    // The no-argument form reads the system's own file and gives a value on the machine running
    // the test.
    EXPECT_TRUE(MemAvailableBytes().has_value());
}

}  // namespace
}  // namespace kx
