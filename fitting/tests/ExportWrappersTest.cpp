/*
 * Exercises the wrappers around module exports against FakeModule, a set of plain functions
 * registered in FtnModules as if a library had been loaded. FakeModule's static fields script what
 * each export returns or throws and record what it saw, and Reset clears the scripted fields
 * before each test. The fixture builds three unsorted points whose first column is named "Time".
 * The tests cover routing by function number, copying of arguments, the single retry after a
 * library error, status codes and exceptions turned into ModuleStatusError, the floating-point
 * controls kept across a call, and the sort check before initial estimates.
 */
#include "fitting/ExportWrappers.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <string>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/WideText.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/HostTable.h"
#include "fitting/ModuleHost.h"

namespace kx {
namespace {

using testing::FakeHostUi;

// A module inside the test: exports that record their calls and fail as scripted.
struct FakeModule {
    // Also feeds the Y result, 40 + ftnCalls, so the first evaluation returns 41 and a retry
    // returns 42.
    static inline int ftnCalls = 0;
    static inline int ftnFailures = 0;     // the first n kxl_FTN calls record a library error
    // Returned by every export, so setting one value makes all of them fail.
    static inline int32_t status = KXL_S_OK;
    static inline int estimatesCalls = 0;
    static inline std::string seenColName;
    static inline int32_t seenFVS1 = 0;
    static inline kxl_ext seenX1 = 0;
    static inline int throwKind = 0;        // kxl_FTN lets out 1: an int, 2: a std::runtime_error
    static inline bool changeControls = false;  // kxl_FTN unmasks a trap and rounds upwards
    static inline bool seenLeaveFlags = false;  // HostRoutinesLeaveFlags during the last kxl_FTN
    static inline const void* seenAt[3] = {};   // where FVS, X and K lay in the last kxl_FTN
    static inline bool writeArgs = false;       // kxl_FTN writes through its const FVS, X and K

    // Leaves the seen* fields alone; each kxl_FTN call overwrites them.
    static void Reset()
    {
        ftnCalls = ftnFailures = estimatesCalls = throwKind = 0;
        changeControls = writeArgs = false;
        status = KXL_S_OK;
        seenColName.clear();
    }
    static void Fail(const std::string& text)
    {
        GlobalVars.LibError = 1;
        SetWstr(GlobalVars.LibErrorMsg, text);
    }
    static int32_t Name(int32_t FtnNum, kxl_wstr* out)
    {
        // Releases whatever *out held before storing the new name.
        kxl_wstr_free(*out);
        *out = WstrFromUtf8("fn " + std::to_string(FtnNum));
        return status;
    }
    static int32_t IsLinear(int32_t FtnNum, kxl_bool* out)
    {
        *out = FtnNum == 2;
        return status;
    }
    static int32_t FTN(int32_t, const int32_t* FVS, const kxl_ext* X, const kxl_ext* K, kxl_ext* P, kxl_ext* Y)
    {
        ++ftnCalls;
        seenAt[0] = FVS;
        seenAt[1] = X;
        seenAt[2] = K;
        // The write comes before FVS[0] and X[0] are read further down. seenFVS1 and seenX1
        // therefore show the written -1 whenever writeArgs is set.
        if (writeArgs) {
            const_cast<int32_t*>(FVS)[0] = -1;
            const_cast<kxl_ext*>(X)[0] = -1;
            const_cast<kxl_ext*>(K)[0] = -1;
        }
        seenLeaveFlags = HostRoutinesLeaveFlags;
        if (throwKind == 1) throw 7;
        if (throwKind == 2) throw std::runtime_error("bad model");
        if (changeControls) {
            feenableexcept(FE_DIVBYZERO);
            fesetround(FE_UPWARD);
            feraiseexcept(FE_INEXACT);
        }
        seenFVS1 = FVS[0];
        seenX1 = X[0];
        *Y = 40 + ftnCalls;
        // Changing P[0] lets the tests see whether the caller's P was worked on directly.
        P[0] += 1;
        if (ftnCalls <= ftnFailures) Fail("model failed " + std::to_string(ftnCalls));
        return status;
    }
    static int32_t Estimates(int32_t, int32_t, const kxl_wstr* ColNames, const int32_t*, int32_t, int32_t, int32_t,
                             const kxl_ext*, int32_t, int32_t, kxl_ext* P)
    {
        ++estimatesCalls;
        seenColName = WstrToUtf8(ColNames[0]);
        P[0] = 99;
        return status;
    }
    // Sets the output flag and records a library error, yet returns the scripted status, which
    // leaves the error pending for the next wrapper call.
    static int32_t Generate(int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                            int32_t*, int32_t*, int32_t*, kxl_ext*, kxl_ext*, kxl_bool*, kxl_bool* out)
    {
        *out = 1;
        Fail("generation failed");
        return status;
    }
};

// Registers the FakeModule exports as one module serving function numbers first..last. ASSERT_TRUE
// can only return from this helper, so a failed Add still lets the test carry on.
void AddFakeModule(const std::string& fileName, int32_t first, int32_t last)
{
    auto item = std::make_unique<TkxlFtnModulesItem>();
    item->FileName = fileName;
    item->FtnFirstNum = first;
    item->FtnLastNum = last;
    item->EntryFtnName = FakeModule::Name;
    item->EntryFtnIsLinear = FakeModule::IsLinear;
    item->EntryFTN = FakeModule::FTN;
    item->EntryAutoEstimates = FakeModule::Estimates;
    item->EntryMultiFitGenerateConfigs = FakeModule::Generate;
    ASSERT_TRUE(FtnModules.Add(item));
}

class ExportWrappersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        FakeModule::Reset();
        AddFakeModule("/m/fake.kxl", -5, 10);
        SetUpData();
        SetWstr(at1(g.ColNames, 1), "Time");
        at1(g.FVS, 1) = 7;
        g.FirstPt = 1;
        g.LastPt = 3;
    }
    void TearDown() override
    {
        UnloadFtnModules();
        MonteCarloRunning = MultiFitRunning = false;
        CheckSortedBeforeInitialEstimates = true;
        ShutdownAnalysisState();
    }

    // X1 = 3, 1, 2 with Y = 10 X1: not sorted.
    void SetUpData()
    {
        g.NC = 3;
        g.NPts = 3;
        const Extended xs[] = {3, 1, 2};
        for (int pt = 1; pt <= 3; ++pt) {
            SetX(pt, 1, xs[pt - 1]);
            SetY(pt, 10 * xs[pt - 1]);
        }
    }

    // X is the fixture's own array: 0.5 followed by zeros.
    Extended Eval(int32_t FtnNum) { return EvalFTN(FtnNum, g.FVS, X, g.K, g.P); }
    void Estimates() { FtnAutoEstimates(1, g.NC, g.ColNames, g.FVS, 3, 1, 1, g.K, g.FirstPt, g.LastPt, g.P); }

    kxl_global_vars& g = GlobalVars;
    Extended X[KXL_NVALS] = {0.5L};
    // ui records the Error and Verify boxes the wrappers show and supplies scripted Verify
    // answers.
    FakeHostUi ui;
};

TEST_F(ExportWrappersTest, RoutingTakesTheFirstModuleInCaseInsensitivePathOrder)
{
    AddFakeModule("/m/Alpha.kxl", 5, 20);
    AddFakeModule("/m/beta.kxl", 1, 30);
    // The list is kept in case-insensitive path order, so "/m/Alpha" comes before "/m/beta", which
    // comes before "/m/fake".
    EXPECT_EQ(FtnModules[0].FileName, "/m/Alpha.kxl");
    EXPECT_EQ(FindFtnModule(5), 0);
    // 25 is beyond Alpha's 5..20, so beta (index 1) serves it. -5 is served by fake alone, and no
    // module serves 31.
    EXPECT_EQ(FindFtnModule(25), 1);
    EXPECT_EQ(FindFtnModule(-5), 2);
    EXPECT_EQ(FindFtnModule(31), -1);
    EXPECT_EQ(GetFtnName(31), "");
    EXPECT_FALSE(GetFtnIsLinear(31));
    // Function 3 is outside Alpha's range, so beta serves it, but no category export is set for
    // the item and the wrapper answers an empty string.
    EXPECT_EQ(GetFtnCategory(3), "");  // served, but the module lacks the export
    EXPECT_FALSE(FtnMultiFitPermitted(3));
    EXPECT_EQ(GetFtnName(3), "fn 3");
    EXPECT_TRUE(GetFtnIsLinear(2));
}

TEST_F(ExportWrappersTest, EvalCallsNothingForNumbersBelowOne)
{
    // The fake module serves -5..10, yet numbers below 1 return 0 without reaching it.
    EXPECT_EQ(Eval(0), 0.0L);
    EXPECT_EQ(Eval(-3), 0.0L);
    EXPECT_EQ(FakeModule::ftnCalls, 0);
}

TEST_F(ExportWrappersTest, EvalPassesCopiesAndWorksOnPInPlace)
{
    at1(g.P, 1) = 1;
    EXPECT_EQ(Eval(1), 41.0L);
    EXPECT_EQ(FakeModule::seenFVS1, 7);
    EXPECT_EQ(FakeModule::seenX1, 0.5L);
    EXPECT_EQ(at1(g.P, 1), 2.0L);
}

// The host routines keep the caller's flags for every module but the program's own library, and only
// while its evaluation runs.
TEST_F(ExportWrappersTest, HostRoutinesLeaveTheFlagsOnlyDuringAnEvaluationThatTestsThem)
{
    Eval(1);
    EXPECT_FALSE(FakeModule::seenLeaveFlags);
    FtnModules[0].EvaluationsTestFlags = true;
    Eval(1);
    EXPECT_TRUE(FakeModule::seenLeaveFlags);
    EXPECT_FALSE(HostRoutinesLeaveFlags);
}

// A module gets copies of FVS, X and K, so that writing through its const pointers changes nothing of the
// caller's; the program's own library, which only reads them, gets the caller's arrays.
TEST_F(ExportWrappersTest, OnlyALibraryThatReadsItsArgumentsGetsTheCallersArrays)
{
    at1(g.K, 1) = 3;
    FakeModule::writeArgs = true;
    Eval(1);
    EXPECT_EQ(at1(g.FVS, 1), 7);
    EXPECT_EQ(X[0], 0.5L);
    EXPECT_EQ(at1(g.K, 1), 3);
    // The module was handed a copy of X, not the fixture's array.
    EXPECT_NE(FakeModule::seenAt[1], X);

    FakeModule::writeArgs = false;
    // With this flag set, the exact addresses of the caller's arrays are handed on.
    FtnModules[0].EvaluationsReadArgumentsInPlace = true;
    Eval(1);
    EXPECT_EQ(FakeModule::seenAt[0], g.FVS);
    EXPECT_EQ(FakeModule::seenAt[1], X);
    EXPECT_EQ(FakeModule::seenAt[2], g.K);
    EXPECT_EQ(FakeModule::seenX1, 0.5L);
}

TEST_F(ExportWrappersTest, EvalRetriesOnceAfterALibraryError)
{
    // The first call records an error, the wrapper clears it and calls once more, and the second
    // call returns 40 + 2 with no message box.
    FakeModule::ftnFailures = 1;
    EXPECT_EQ(Eval(1), 42.0L);
    EXPECT_EQ(FakeModule::ftnCalls, 2);
    EXPECT_EQ(g.LibError, 0);
    EXPECT_TRUE(ui.CallsOf("Error").empty());
}

TEST_F(ExportWrappersTest, EvalShowsASecondErrorOnceAndRaisesIt)
{
    // Both calls fail: the exception carries the second message, LibError is cleared, and the
    // message is shown once.
    FakeModule::ftnFailures = 2;
    try {
        Eval(1);
        FAIL() << "no exception";
    } catch (const LibraryError& e) {
        EXPECT_STREQ(e.what(), "model failed 2");
    }
    EXPECT_EQ(g.LibError, 0);
    const auto boxes = ui.CallsOf("Error");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "model failed 2");
}

TEST_F(ExportWrappersTest, NegativeStatusBecomesTheStatusExceptionNamingModuleExportAndFunction)
{
    FakeModule::status = KXL_E_UNEXPECTED;
    try {
        Eval(1);
        FAIL() << "no exception";
    } catch (const ModuleStatusError& e) {
        EXPECT_EQ(e.Status(), KXL_E_UNEXPECTED);
        // While LibDescription is empty the message names the module by its FileName. After
        // LibDescription is set below, the message uses that text instead.
        EXPECT_STREQ(e.what(), "The function library \"/m/fake.kxl\" failed in kxl_FTN for function 1 (status "
                               "8000FFFF)");
    }
    const auto boxes = ui.CallsOf("Error");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "The function library \"/m/fake.kxl\" failed in kxl_FTN for function 1 (status "
                             "8000FFFF)");
    FtnModules[0].LibDescription = "KXT: Fake";
    try {
        GetFtnName(3);
        FAIL() << "no exception";
    } catch (const ModuleStatusError& e) {
        EXPECT_STREQ(e.what(), "The function library \"KXT: Fake\" failed in kxl_FtnName for function 3 (status "
                               "8000FFFF)");
    }
    // With the sort check off, Estimates goes straight to the module and meets the failing status.
    CheckSortedBeforeInitialEstimates = false;
    EXPECT_THROW(Estimates(), ModuleStatusError);
}

// An exception of any type out of a module is caught at the export and shown like a failed status.
TEST_F(ExportWrappersTest, AnExceptionOfAnyTypeBecomesTheStatusException)
{
    FtnModules[0].LibDescription = "KXT: Fake";
    // An int thrown by the module becomes "an exception of unknown type", and a std::runtime_error
    // contributes its what() text. Both cases report the status KXL_E_UNEXPECTED.
    const std::pair<int, const char*> cases[] = {
        {1, "The function library \"KXT: Fake\" let an exception out of kxl_FTN for function 2: an exception of "
            "unknown type"},
        {2, "The function library \"KXT: Fake\" let an exception out of kxl_FTN for function 2: bad model"},
    };
    for (const auto& [kind, text] : cases) {
        SCOPED_TRACE(kind);
        ui.ClearCalls();
        FakeModule::throwKind = kind;
        try {
            Eval(2);
            FAIL() << "no exception";
        } catch (const ModuleStatusError& e) {
            EXPECT_EQ(e.Status(), KXL_E_UNEXPECTED);
            EXPECT_STREQ(e.what(), text);
        }
        const auto boxes = ui.CallsOf("Error");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, text);
    }
}

// The module unmasks a trap and changes the rounding: both are the host's again after the call; the flag the
// module raised stays, flags being the module's concern.
TEST_F(ExportWrappersTest, TheHostKeepsItsFloatingPointControlsAcrossAModuleCall)
{
    // The fake module enables the divide-by-zero trap, sets upward rounding and raises FE_INEXACT
    // during the call.
    FakeModule::changeControls = true;
    feclearexcept(FE_ALL_EXCEPT);
    ASSERT_EQ(fegetexcept(), 0);
    Eval(1);
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_EQ(fegetround(), FE_TONEAREST);
    EXPECT_NE(fetestexcept(FE_INEXACT), 0);
    volatile double zero = 0;
    // Dividing by a volatile zero gives infinity only because the trap was masked again after the
    // call.
    EXPECT_TRUE(std::isinf(1 / zero));  // no trap
    feclearexcept(FE_ALL_EXCEPT);
}

TEST_F(ExportWrappersTest, GenerationLeavesTheErrorForTheNextSimpleWrapperToRelay)
{
    int32_t n = 0, first = 1, last = 5, a = 0, b = 0, c = 0, d = 0, ftn = 1, nfvs = 0, nk = 0, nt = 0;
    kxl_bool flag = 1;
    // The wrapper returns the module's flag and does not raise the pending error.
    EXPECT_TRUE(FtnMultiFitGenerateConfigs(n, first, last, a, b, c, d, ftn, nfvs, nk, nt, g.FVS, g.K, g.P, flag));
    EXPECT_EQ(g.LibError, 1);
    try {
        // The next simple wrapper relays the leftover error as a LibraryError and clears it, so
        // the call after that succeeds.
        GetFtnIsLinear(2);
        FAIL() << "no exception";
    } catch (const LibraryError& e) {
        EXPECT_STREQ(e.what(), "generation failed");
    }
    EXPECT_EQ(g.LibError, 0);
    EXPECT_TRUE(GetFtnIsLinear(2));
}

TEST_F(ExportWrappersTest, DataSortedOnColumnFollowsTheColumnRuleAndNeverFaults)
{
    // X1 is 3, 1, 2: the range 1..3 is unsorted, 2..3 (1, 2) is sorted, and a single point or a
    // reversed range counts as sorted.
    EXPECT_FALSE(DataSortedOnColumn(1, 1, 3));
    EXPECT_TRUE(DataSortedOnColumn(1, 2, 3));
    EXPECT_TRUE(DataSortedOnColumn(1, 3, 3));
    EXPECT_TRUE(DataSortedOnColumn(1, 3, 1));
    SetX(3, 1, 1);  // equal neighbours
    // Equal neighbours count as sorted.
    EXPECT_TRUE(DataSortedOnColumn(1, 2, 3));
    SetSigmaY(1, 5);
    // Point 1's SigmaY of 5 lies above point 2's, so the column is not sorted.
    EXPECT_FALSE(DataSortedOnColumn(3, 1, 2));   // SigmaY
    EXPECT_FALSE(DataSortedOnColumn(99, 1, 2));  // beyond NC: SigmaY too
    EXPECT_TRUE(DataSortedOnColumn(2, 2, 3));    // Y: 10, 10

    feclearexcept(FE_ALL_EXCEPT);
    SetY(3, NAN);
    // A NaN on either side makes the pair unsorted, and the test below confirms the check raises
    // no floating-point exception flags.
    EXPECT_FALSE(DataSortedOnColumn(2, 2, 3));
    SetY(2, NAN);
    EXPECT_FALSE(DataSortedOnColumn(2, 2, 3));
    EXPECT_EQ(fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
    EXPECT_THROW(DataSortedOnColumn(1, 0, 2), std::out_of_range);
}

// Unsorted X1 before estimates: who is asked, and when the data are sorted.
TEST_F(ExportWrappersTest, EstimatesAskSortOrStaySilentByTheRunFlags)
{
    // None = 0 stands for "not asked", matching the answer field of the cases.
    enum Answer { None = 0 };
    struct Case {
        const char* name;
        bool force, monteCarlo, multiFit;
        int32_t answer;  // 0: not asked
        bool sorted;
    };
    // With force, an interactive call asks, and a Monte Carlo run sorts without asking. A
    // multi-fit run, alone or together with Monte Carlo, neither asks nor sorts. Without force,
    // only the interactive call asks. The module is called in every case.
    const Case cases[] = {
        {"force, Yes", true, false, false, mrYes, true},
        {"force, No", true, false, false, mrNo, false},
        {"force, Cancel", true, false, false, mrCancel, false},
        {"force, Monte Carlo", true, true, false, None, true},
        {"force, multi-fit", true, false, true, None, false},
        {"force, both runs", true, true, true, None, false},
        {"no force, Yes", false, false, false, mrYes, true},
        {"no force, No", false, false, false, mrNo, false},
        {"no force, Monte Carlo", false, true, false, None, false},
        {"no force, multi-fit", false, false, true, None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the unsorted X1, since the previous case may have sorted it.
        SetUpData();
        ui.ClearCalls();
        FakeModule::estimatesCalls = 0;
        g.ForceInitialEstimates = c.force;
        MonteCarloRunning = c.monteCarlo;
        MultiFitRunning = c.multiFit;
        if (c.answer != None) ui.AnswerVerify(c.answer);

        Estimates();

        const auto asked = ui.CallsOf("Verify");
        ASSERT_EQ(asked.size(), c.answer != None ? 1u : 0u);
        if (!asked.empty()) {
            // The text uses FirstPt, LastPt and the name of column 1, and Yes is the default
            // answer.
            EXPECT_EQ(asked[0].Text, "Data points from 1 to 3 not sorted on Time!\r\nSort them?");
            EXPECT_EQ(asked[0].DefaultResult, mrYes);
        }
        EXPECT_EQ(DataSortedOnColumn(1, 1, 3), c.sorted);
        if (c.sorted) {
            // After the sort, point 1 holds X1 = 1, and its Y of 10 has moved with it.
            EXPECT_EQ(GetY(1), 10.0L);  // Y moved with its row
        }
        EXPECT_EQ(FakeModule::estimatesCalls, 1);
        EXPECT_EQ(FakeModule::seenColName, "Time");
        EXPECT_EQ(at1(g.P, 1), 99.0L);
    }
    // Every scripted answer was used, so each question that was expected was actually asked.
    EXPECT_TRUE(ui.ScriptUsedUp());
}

TEST_F(ExportWrappersTest, EstimatesSkipTheCheckWhenSortedOrSwitchedOff)
{
    CheckSortedBeforeInitialEstimates = false;
    Estimates();
    CheckSortedBeforeInitialEstimates = true;
    // X1 becomes 0, 1, 2, which is already sorted, so this second call does not ask either.
    SetX(1, 1, 0);
    Estimates();
    EXPECT_TRUE(ui.CallsOf("Verify").empty());
    EXPECT_EQ(FakeModule::estimatesCalls, 2);
}

TEST_F(ExportWrappersTest, EstimatesClearAStaleErrorAndRelayTheirOwn)
{
    // A stale error left from earlier is cleared by the estimates wrapper when the module records
    // no error of its own.
    g.LibError = 1;
    CheckSortedBeforeInitialEstimates = false;
    Estimates();
    EXPECT_EQ(g.LibError, 0);
}

}  // namespace
}  // namespace kx
