/*
 * Tests the host table handed to modules. Each slot, called through t, must reach the same core
 * routine that the test calls directly. Bad indexes, foreign handles and failing UI calls must
 * show up through GlobalVars.HostError and HostErrorMsg rather than exceptions. The table must
 * track the vectors it hands out and leave the caller's floating-point fault flags as it found
 * them. SetUp fills a four-point data set (X 1..4, Y 10..40, SigmaY 1) that the cases read and
 * that the big position test restores before each case; the FakeHostUi scripts answers to prompts
 * and records messages, and TearDown clears the run flags that some tests set.
 */
#include "fitting/HostTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cstdio>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/DynArray.h"
#include "core/ExtMath.h"
#include "core/FpErfGamma.h"
#include "core/FpIncGammaBeta.h"
#include "core/WideText.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/ExportWrappers.h"

namespace kx {
namespace {

using testing::FakeHostUi;

// The flags checked after host calls; FE_INEXACT and FE_UNDERFLOW are not checked.
constexpr int FaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

class HostTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitExtMath();
        StartupAnalysisState();
        // Three columns (X, Y, SigmaY) and four points, with Y = 10 * point, so GetY(2) is 20 and
        // the largest Y is at point 4.
        GlobalVars.NC = 3;
        GlobalVars.NPts = 4;
        for (int pt = 1; pt <= 4; ++pt) {
            SetX(pt, 1, pt);
            SetY(pt, 10 * pt);
            SetSigmaY(pt, 1);
        }
    }
    void TearDown() override
    {
        // These globals are set by the message test and are cleared here so that they do not carry
        // into later tests.
        MonteCarloRunning = false;
        MultiFitRunning = false;
        CurFtnIsLinear = false;
        ShutdownAnalysisState();
    }

    // HostErrorMsg holds wide text; it is converted to UTF-8 for comparing.
    std::string HostErrorText() const { return WstrToUtf8(GlobalVars.HostErrorMsg); }

    // A reference to the one table that HostTable() answers, bound when the fixture is built.
    const kxl_host_table& t = HostTable();
    FakeHostUi ui;
};

// Routines of one argument by their positions: each must reach the routine its position names.
TEST_F(HostTableTest, UnaryPositionsReachTheirRoutines)
{
    struct Case {
        const char* name;
        // A pointer to the table member holding the slot, paired with the core routine it must
        // reach.
        kxl_ext (*kxl_host_table::*slot)(kxl_ext);
        Extended (*routine)(Extended);
    };
    const Case cases[] = {
        {"Log10Abs", &kxl_host_table::Log10Abs, Log10Abs}, {"Erf", &kxl_host_table::Erf, Erf},
        {"Erfc", &kxl_host_table::Erfc, Erfc},             {"Gamma", &kxl_host_table::Gamma, Gamma},
        {"LnGamma", &kxl_host_table::LnGamma, LnGamma},    {"ExtAbs", &kxl_host_table::ExtAbs, ExtAbs},
        {"ExtExp", &kxl_host_table::ExtExp, ExtExp},       {"ExtLn", &kxl_host_table::ExtLn, ExtLn},
        {"ExtSqr", &kxl_host_table::ExtSqr, ExtSqr},       {"ExtSqrt", &kxl_host_table::ExtSqrt, ExtSqrt},
        {"ExtArcCos", &kxl_host_table::ExtArcCos, ExtArcCos},
        {"ExtArcSin", &kxl_host_table::ExtArcSin, ExtArcSin},
        {"ExtArcTan", &kxl_host_table::ExtArcTan, ExtArcTan},
        {"ExtCos", &kxl_host_table::ExtCos, ExtCos},       {"ExtCosh", &kxl_host_table::ExtCosh, ExtCosh},
        {"ExtSin", &kxl_host_table::ExtSin, ExtSin},       {"ExtSinh", &kxl_host_table::ExtSinh, ExtSinh},
        {"ExtTan", &kxl_host_table::ExtTan, ExtTan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact equality, so the slot must answer bit for bit what the routine answers for 0.375.
        EXPECT_EQ((t.*c.slot)(-0.375L + 0.75L), c.routine(0.375L));
        // A call that works leaves HostError at 0.
        EXPECT_EQ(GlobalVars.HostError, 0);
    }
    // ArcTan2(1, 0) is 0 with X first; with Y first it would be pi/2.
    EXPECT_EQ(t.ExtArcTan2(1, 0), 0.0L);  // X first: the angle of (1, 0)
    EXPECT_EQ(t.ExtPower(-2, 3.0), 8.0L);
    // Base 2 and exponent -2 give 2^-2 = 0.25.
    EXPECT_EQ(t.ExtIntPower(2, -2), 0.25L);
    // The tie 2.5 gives 2, not 3.
    EXPECT_EQ(t.ExtRound(2.5L), 2);
    // Truncation goes toward zero: -2.7 gives -2.
    EXPECT_EQ(t.ExtTrunc(-2.7L), -2);
    EXPECT_EQ(t.IntMax(3, 4), 4);
    EXPECT_EQ(t.IntMin(3, 4), 3);
    // 1e-20 counts as zero, so this test uses a tolerance.
    EXPECT_EQ(t.ExtIsZero(1e-20L), 1);
    EXPECT_EQ(t.ExtIsNaN(NAN), 1);
    EXPECT_EQ(t.ExtIsInf(INFINITY), 1);
    EXPECT_EQ(t.GetY(2), 20.0L);
    EXPECT_EQ(t.YIndexOfMax(1, 4), 4);
}

// A failing routine answers NaN, 0 or False with the host error set and nothing stored; the next call that
// works clears the flag.
TEST_F(HostTableTest, IndexViolationsBecomeHostErrorsAndTouchNoStorage)
{
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    // A row of KXL_NVALS values for SetXRow; its contents do not matter because the call must be
    // refused.
    Extended row[KXL_NVALS] = {};
    const std::vector<Case> cases = {
        {"GetY point 0", [&] { EXPECT_TRUE(std::isnan(t.GetY(0))); }},
        {"GetSigmaY beyond MaxPts", [&] { EXPECT_TRUE(std::isnan(t.GetSigmaY(GlobalVars.MaxPts + 1))); }},
        {"GetX column 0", [&] { EXPECT_TRUE(std::isnan(t.GetX(1, 0))); }},
        {"GetX point 0", [&] { EXPECT_TRUE(std::isnan(t.GetX(0, 1))); }},
        {"SetY point 0", [&] { t.SetY(0, 5); }},
        {"SetSigmaY point -1", [&] { t.SetSigmaY(-1, 5); }},
        {"SetX column 0", [&] { t.SetX(1, 0, 5); }},
        {"SetX column past MaxNC - 2", [&] { t.SetX(1, GlobalVars.MaxNC - 1, 5); }},
        {"SetXRow point 0", [&] { t.SetXRow(0, row); }},
        {"GetXRow without array", [&] { t.GetXRow(1, nullptr); }},
        {"YIndexOfMin past MaxPts", [&] { EXPECT_EQ(t.YIndexOfMin(1, GlobalVars.MaxPts + 1), 0); }},
        {"DataSortedOnColumn point 0", [&] { EXPECT_EQ(t.DataSortedOnColumn(1, 0, 2), 0); }},
        {"QuadraticRoots without result", [&] { t.QuadraticRoots(1, 0, -1, nullptr, nullptr, nullptr, nullptr); }},
        {"ExtLn of 0", [&] { EXPECT_TRUE(std::isnan(t.ExtLn(0))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After each failing call HostError is 1 with a message, the data is unchanged (GetY(1) is
        // still 10), and that successful GetY clears the flag, so the next case starts clean.
        c.call();
        EXPECT_EQ(GlobalVars.HostError, 1);
        EXPECT_FALSE(HostErrorText().empty());
        EXPECT_EQ(t.GetY(1), 10.0L);
        EXPECT_EQ(GlobalVars.HostError, 0);
    }
    // None of the refused setters reached X(1,1) or SigmaY(1).
    EXPECT_EQ(GetX(1, 1), 1.0L);
    EXPECT_EQ(GetSigmaY(1), 1.0L);
}

TEST_F(HostTableTest, ModulesVectorsAreTrackedAndForeignHandlesRefused)
{
    // HostVectorCount counts the vectors handed out through the table, so the checks are made
    // relative to the count at the start.
    const std::size_t before = HostVectorCount();
    kxl_vec v = nullptr;
    // VecCreate answers 1 on success and writes the new handle into v.
    ASSERT_EQ(t.VecCreate(&v, 3), 1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(HostVectorCount(), before + 1);
    t.VecSet(&v, 3, 7.5L);
    EXPECT_EQ(t.VecGet(&v, 3), 7.5L);

    // Indexes are 1-based: 4 is past a 3-element vector, and 0 is refused as well.
    t.VecSet(&v, 4, 1);  // beyond the vector
    EXPECT_EQ(GlobalVars.HostError, 1);
    EXPECT_TRUE(std::isnan(t.VecGet(&v, 0)));
    EXPECT_EQ(GlobalVars.HostError, 1);

    // The vector is refilled from the data table; its element 2 holds 2, the X of point 2.
    t.GetDataColumnRange(0, 1, 3, &v);
    EXPECT_EQ(t.VecGet(&v, 2), 2.0L);

    // Creating over a handle frees the old vector, so the count is unchanged.
    ASSERT_EQ(t.MatCreate(&v, 2, 2), 1);  // replaces the vector
    EXPECT_EQ(HostVectorCount(), before + 1);
    t.MatSet(&v, 2, 2, 4);
    EXPECT_EQ(t.MatGet(&v, 2, 2), 4.0L);

    // A handle the host never gave out, and the record's own data tables, cannot be freed or replaced.
    TDynamic2DArray local;
    local.SetSize(2, 1);
    // An array the test owns, cast to a handle: the table never handed it out, so reading, freeing
    // and replacing it are all refused, and the handle keeps its value.
    kxl_vec foreign = reinterpret_cast<kxl_vec>(&local);
    EXPECT_TRUE(std::isnan(t.VecGet(&foreign, 1)));
    EXPECT_EQ(GlobalVars.HostError, 1);
    t.VecFree(&foreign);
    EXPECT_EQ(GlobalVars.HostError, 1);
    EXPECT_EQ(foreign, reinterpret_cast<kxl_vec>(&local));
    // The record's own Y table may be read but neither freed nor replaced; Y of point 2 reads 20.
    kxl_vec y = GlobalVars.YData;
    t.VecFree(&y);
    EXPECT_EQ(GlobalVars.HostError, 1);
    EXPECT_EQ(t.VecCreate(&y, 5), 0);
    EXPECT_EQ(GlobalVars.HostError, 1);
    EXPECT_EQ(y, GlobalVars.YData);
    EXPECT_EQ(t.VecGet(&y, 2), 20.0L);  // reading the data tables is allowed
    // A null pointer in place of a handle's address is an error.
    t.VecFree(nullptr);
    EXPECT_EQ(GlobalVars.HostError, 1);

    // Freeing a tracked vector sets the handle to null and lowers the count; freeing a null handle
    // again raises no error.
    t.VecFree(&v);
    EXPECT_EQ(GlobalVars.HostError, 0);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(HostVectorCount(), before);
    t.VecFree(&v);  // nil: nothing
    EXPECT_EQ(GlobalVars.HostError, 0);
    EXPECT_EQ(t.VecGet(&v, 1), 0.0L);
}

TEST_F(HostTableTest, FailedCreationLeavesAnEmptyVectorToFree)
{
    const std::size_t before = HostVectorCount();
    kxl_vec v = nullptr;
    ASSERT_EQ(t.VecCreate(&v, 2), 1);
    // The hook makes only the next creation fail; that VecCreate answers 0 but leaves a tracked
    // vector of length 0 in v, in place of the old one, which must still be freed.
    FailNextHostVectorCreation();
    EXPECT_EQ(t.VecCreate(&v, 4), 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(HostVectorCount(), before + 1);
    EXPECT_EQ(VecLength(reinterpret_cast<TDynamic2DArray*>(v)), 0);
    // A length of 0 is refused before anything is done to v.
    EXPECT_EQ(t.VecCreate(&v, 0), 0);  // refused at once, the variable untouched
    t.VecFree(&v);
    EXPECT_EQ(HostVectorCount(), before);
    ASSERT_EQ(t.VecCreate(&v, 2), 1);  // the hook acted once
    t.VecFree(&v);
}

TEST_F(HostTableTest, RoutinesLeaveTheCallersFaultFlagsAsTheyFoundThem)
{
    // ExtLn(0) and ExtExp(20000) fault inside, and the NaN Y makes the sort check answer 0;
    // afterwards none of the fault flags is raised.
    feclearexcept(FE_ALL_EXCEPT);
    t.ExtLn(0);          // the routine faults
    t.ExtExp(20000);     // overflows inside
    t.DataSortedOnColumn(1, 1, 4);
    SetY(2, NAN);
    EXPECT_EQ(t.DataSortedOnColumn(2, 1, 4), 0);
    EXPECT_EQ(GlobalVars.HostError, 0);
    EXPECT_EQ(fetestexcept(FaultFlags), 0);

    // A flag the caller raised beforehand survives both a routine that works and a window that
    // throws, and nothing else is added.
    feraiseexcept(FE_DIVBYZERO);
    EXPECT_EQ(t.ExtSqrt(4), 2.0L);
    ui.ThrowOnNext("Information", "no window");
    t.InfoMsgFont(u"x", nullptr);
    EXPECT_EQ(fetestexcept(FaultFlags), FE_DIVBYZERO);
    feclearexcept(FE_ALL_EXCEPT);
}

// During an evaluation of a module that tests the flags itself, a routine leaves them as they are.
TEST_F(HostTableTest, RoutinesLeaveTheFlagsAsTheyAreWhileAskedTo)
{
    feclearexcept(FE_ALL_EXCEPT);
    feraiseexcept(FE_DIVBYZERO);
    // While this is set, routines do not restore the flags: squaring 1e3000 (about 1e6000)
    // overflows long double, so FE_OVERFLOW joins the caller's FE_DIVBYZERO and the answer is NaN
    // with a host error.
    HostRoutinesLeaveFlags = true;
    EXPECT_EQ(t.ExtSqrt(4), 2.0L);
    const Extended big = t.ExtSqr(1e3000L);  // overflows inside: a host error
    // The flags are read into left before anything else runs.
    const int left = fetestexcept(FaultFlags);
    HostRoutinesLeaveFlags = false;
    EXPECT_TRUE(std::isnan(big));
    EXPECT_EQ(GlobalVars.HostError, 1);
    EXPECT_EQ(left, FE_DIVBYZERO | FE_OVERFLOW);
    feclearexcept(FE_ALL_EXCEPT);
}

TEST_F(HostTableTest, NoAutoEstimatesMessageOnlyOutsideRunsForNonlinearFunctions)
{
    struct Case {
        bool monteCarlo, multiFit, linear, shown;
    };
    // The message appears only when neither Monte Carlo nor multi-fit is running and the current
    // function is nonlinear.
    const Case cases[] = {{false, false, false, true}, {true, false, false, false},
                          {false, true, false, false}, {false, false, true, false}};
    for (const Case& c : cases) {
        ui.ClearCalls();
        MonteCarloRunning = c.monteCarlo;
        MultiFitRunning = c.multiFit;
        CurFtnIsLinear = c.linear;
        t.NoAutoEstimatesMsg();
        const auto shown = ui.CallsOf("Information");
        ASSERT_EQ(shown.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(shown[0].Text, "Kurvex is not able to automatically provide the required\r\n"
                                     "initial parameter estimates!\r\nYou must enter them.");
            // The message is shown with no font.
            EXPECT_EQ(shown[0].Font, nullptr);
        }
    }
}

TEST_F(HostTableTest, StatusLineShowsTheWholeTextClearsOnEmptyAndProcessesMessages)
{
    // An empty text and a null pointer both clear the line; each call also runs one message pass
    // (3 in all), and AppProcessMessages adds one more.
    t.StatusLineText(u"Generating configurations \u00e9");
    t.StatusLineText(u"");
    t.StatusLineText(nullptr);
    const auto status = ui.CallsOf("Status");
    ASSERT_EQ(status.size(), 3u);
    EXPECT_EQ(status[0].Text, "Generating configurations \u00e9");
    EXPECT_EQ(status[1].Text, "");
    EXPECT_EQ(status[2].Text, "");
    EXPECT_EQ(ui.ProcessMessagesCount(), 3);
    t.AppProcessMessages();
    EXPECT_EQ(ui.ProcessMessagesCount(), 4);
}

TEST_F(HostTableTest, RaiseLibraryErrorHandsTheModuleTextBackAsHostErrorAndQueuesTheNotice)
{
    GlobalVars.LibError = 1;
    SetWstr(GlobalVars.LibErrorMsg, "Division by zero\r\nat 0000ABCD\r\nin the KXL: Basic function library");
    // The table version moves the module's text into HostErrorMsg, sets HostError, clears LibError
    // and queues a FitErrorNotice instead of showing an Error.
    t.RaiseLibraryError();
    EXPECT_EQ(GlobalVars.LibError, 0);
    EXPECT_EQ(GlobalVars.HostError, 1);
    EXPECT_EQ(HostErrorText(), "Division by zero\r\nat 0000ABCD\r\nin the KXL: Basic function library");
    const auto notices = ui.CallsOf("FitErrorNotice");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Text, HostErrorText());
    EXPECT_TRUE(ui.CallsOf("Error").empty());  // shown later, from the queue

    // The core RaiseLibraryError throws LibraryError, which the table version does not let
    // through.
    EXPECT_THROW(RaiseLibraryError(), LibraryError);
}

TEST_F(HostTableTest, VerifyBooleanMapsTheAnswerOntoValueAndResult)
{
    struct Case {
        kxl_bool start;
        int32_t answer;
        kxl_bool value, result;
        int32_t defaultButton;
    };
    // Yes sets the value to 1 and No to 0, both with result 1; Cancel gives value 0 and result 0;
    // an answer of 0 keeps the value with result 0. The default button is Yes when the value
    // starts true and No when it starts false.
    const Case cases[] = {{0, mrYes, 1, 1, mrNo}, {1, mrNo, 0, 1, mrYes}, {1, mrCancel, 0, 0, mrYes},
                          {1, 0, 1, 0, mrYes}, {0, 0, 0, 0, mrNo}};
    for (const Case& c : cases) {
        ui.ClearCalls();
        ui.AnswerVerify(c.answer);
        kxl_bool value = c.start;
        EXPECT_EQ(t.VerifyBoolean(u"Use it?", &value), c.result);
        EXPECT_EQ(value, c.value);
        const auto asked = ui.CallsOf("Verify");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].Text, "Use it?");
        EXPECT_EQ(asked[0].DefaultResult, c.defaultButton);
    }
}

TEST_F(HostTableTest, PromptsHandTheAnswerOnAsGivenAndCancelKeepsTheValue)
{
    // Answers are used in order, one per prompt, and handed on even outside the bounds (500 > 10,
    // -7 < 1); the cancelled prompt answers 0 and leaves b at -7.
    ui.AnswerInput(500);   // beyond Max: the module's set-up holds answers to the bounds
    ui.AnswerInput(-7);
    ui.AnswerInput(65535);
    ui.AnswerInput(2.5L);
    ui.CancelInput();
    int32_t a = 1, b = 2;
    uint16_t w = 3;
    kxl_ext f = 4;
    EXPECT_EQ(t.InputLongIntValueCB(u"Long", 1, 10, &a), 1);
    EXPECT_EQ(t.InputIntegerValueCB(u"Integer", 1, 10, &b), 1);
    EXPECT_EQ(t.InputWordValueCB(u"Word", 0, 100, &w), 1);
    EXPECT_EQ(t.InputFloatValueCB(u"Float", 0, 1, &f), 1);
    EXPECT_EQ(t.InputIntegerValueCB(u"Cancelled", 1, 10, &b), 0);
    EXPECT_EQ(a, 500);
    EXPECT_EQ(b, -7);
    EXPECT_EQ(w, 65535);
    EXPECT_EQ(f, 2.5L);
    const auto asked = ui.CallsOf("InputWord");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, "Word");
    // The word prompt receives its Max and the current value 3 as its start.
    EXPECT_EQ(asked[0].Max, 100.0L);
    EXPECT_EQ(asked[0].Value, 3.0L);
    EXPECT_TRUE(ui.ScriptUsedUp());
}

TEST_F(HostTableTest, BoxesPassTheirDefaultAndAFailingWindowBecomesAHostError)
{
    ui.AnswerConfirm(mrNo);
    ui.AnswerVerify(mrCancel);
    // The default button is passed on and the scripted answer returned; ErrorMsgFont answers mrOk.
    EXPECT_EQ(t.ConfirmMsgFont(u"Sure?", mrNo, nullptr), mrNo);
    EXPECT_EQ(t.VerifyMsgFont(u"Really?", mrYes, nullptr), mrCancel);
    EXPECT_EQ(t.ErrorMsgFont(u"Bad", nullptr), mrOk);
    EXPECT_EQ(ui.CallsOf("Confirm").at(0).DefaultResult, mrNo);
    EXPECT_EQ(ui.CallsOf("Verify").at(0).DefaultResult, mrYes);
    EXPECT_EQ(ui.CallsOf("Error").at(0).Text, "Bad");

    ui.ThrowOnNext("Information", "the window is gone");
    // A window that throws gives 0, with the thrown text as the host error message.
    EXPECT_EQ(t.InfoMsgFont(u"Hello", nullptr), 0);
    EXPECT_EQ(GlobalVars.HostError, 1);
    EXPECT_EQ(HostErrorText(), "the window is gone");
}

// A module-style callback: y = x - *data, so its root is the target; a negative p1 makes it answer
// -1, the failure case.
extern "C" int32_t LinearMinusHalf(void* data, intptr_t p1, intptr_t, intptr_t, kxl_ext x, kxl_ext* y)
{
    if (p1 < 0) return -1;
    *y = x - *static_cast<kxl_ext*>(data);
    return 0;
}

TEST_F(HostTableTest, FindRootBrentCallsTheModulesFunctionAndSwallowsItsFailure)
{
    kxl_ext target = 0.5L;
    EXPECT_NEAR(static_cast<double>(t.FindRootBrent(100, LinearMinusHalf, &target, 0, 1, 1e-15L, 0, 0, 0)), 0.5,
                1e-12);
    EXPECT_EQ(GlobalVars.HostError, 0);
    // When the callback fails, FindRootBrent answers 0 and sets no host error; with a null
    // callback it answers NaN with a host error.
    EXPECT_EQ(t.FindRootBrent(100, LinearMinusHalf, &target, 0, 1, 1e-15L, -1, 0, 0), 0.0L);
    EXPECT_EQ(GlobalVars.HostError, 0);
    EXPECT_TRUE(std::isnan(t.FindRootBrent(100, nullptr, &target, 0, 1, 1e-15L, 0, 0, 0)));
    EXPECT_EQ(GlobalVars.HostError, 1);
}

TEST_F(HostTableTest, PolynomialRoutinesTakeCoefficientsLeadingFirst)
{
    // (x - 1)(x - 2)(x - 3)
    EXPECT_NEAR(static_cast<double>(t.PolyMaxRootDeg3(1, -6, 11, -6)), 3.0, 1e-15);
    // The coefficients 1, -6, 11, -6 stand for x^3 - 6x^2 + 11x - 6, whose roots are 1, 2 and 3.
    EXPECT_NEAR(static_cast<double>(t.PolyMinRootDeg3(1, -6, 11, -6)), 1.0, 1e-15);
    kxl_ext r[20] = {};
    // The outputs come as pairs, one pair per root; the first of each pair summed gives 1 + 2 + 3
    // = 6.
    EXPECT_EQ(t.PolyRealRootsDeg3(1, -6, 11, -6, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5]), 3);
    EXPECT_NEAR(static_cast<double>(r[0] + r[2] + r[4]), 6.0, 1e-15);
    // x^10 - 1: two real roots
    EXPECT_EQ(t.PolyRealRootsDeg10(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6],
                                   &r[7], &r[8], &r[9], &r[10], &r[11], &r[12], &r[13], &r[14], &r[15], &r[16],
                                   &r[17], &r[18], &r[19]),
              2);
    // x^10 - 1 has only the real roots 1 and -1, so the largest is 1.
    EXPECT_NEAR(static_cast<double>(t.PolyMaxRootDeg10(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1)), 1.0, 1e-15);
    // A null output pointer gives a count of 0 and a host error.
    EXPECT_EQ(t.PolyRealRootsDeg3(1, -6, 11, -6, &r[0], nullptr, &r[2], &r[3], &r[4], &r[5]), 0);
    EXPECT_EQ(GlobalVars.HostError, 1);
    kxl_ext a, b, c, d;
    // x^2 + 1 has no real root; x^2 - 4 has the largest root 2.
    EXPECT_EQ(t.QuadraticRoots(1, 0, 1, &a, &b, &c, &d), 0);
    EXPECT_EQ(t.QuadraticMaxRoot(1, 0, -4), 2.0L);
}

TEST_F(HostTableTest, LaterRoutinesAnswerFalseAndReservedPositionsDoNothing)
{
    // WriteMFConfig answers 0 and shows nothing.
    EXPECT_EQ(t.WriteMFConfig(), 0);
    EXPECT_EQ(t.RunFit(GlobalVars.XData, GlobalVars.YData, GlobalVars.SigmaYData, GlobalVars.P, GlobalVars.PDev, 0,
                       GlobalVars.PLL, GlobalVars.PUL, &ChiSquare, &FitVariance, 1e-6L, &FitIterations, GlobalVars.K,
                       3, 1, 4, 4, 0, 25, 0, 0),
              0);
    // Position 78 reaches the fit driver, which refuses a function that no module serves.
    ASSERT_EQ(ui.CallsOf("Error").size(), 1u);
    EXPECT_EQ(ui.CallsOf("Error")[0].Text, "No loaded function library serves function 1.");
    ui.ClearCalls();
    // A reserved position only clears HostError and makes no UI call.
    GlobalVars.HostError = 1;
    t.Reserved146();
    EXPECT_EQ(GlobalVars.HostError, 0);
    EXPECT_TRUE(ui.Calls().empty());
}

// ---- every position through the table ----

// A value as exact text, so that answers compare bit for bit.
std::string S(Extended x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%La", x);
    return text;
}

// The polynomial (x - 1)(x - 2)...(x - D), leading coefficient first.
template <std::size_t D>
std::array<kxl_ext, D + 1> RootsOneToD()
{
    // Multiplies in one factor (x - k) at a time with a[i] -= k * a[i-1], going from high i down
    // so that a[i-1] still holds the old value; for D = 2: [1,0,0] becomes [1,-1,0] and then
    // [1,-3,2], i.e. x^2 - 3x + 2.
    std::array<kxl_ext, D + 1> a{};
    a[0] = 1;
    for (std::size_t k = 1; k <= D; ++k)
        for (std::size_t i = k; i >= 1; --i) a[i] -= static_cast<kxl_ext>(k) * a[i - 1];
    return a;
}

// A degree's three positions on (x - 1)...(x - D): the real roots (count and sum), the largest and the
// smallest, each rounded to six digits.
template <std::size_t D, class Real, class Root, std::size_t... I, std::size_t... J>
std::string PolyAnswers(Real real, Root maxRoot, Root minRoot, std::index_sequence<I...>, std::index_sequence<J...>)
{
    const std::array<kxl_ext, D + 1> a = RootsOneToD<D>();
    kxl_ext r[2 * D] = {};
    const int32_t n = real(a[I]..., &r[J]...);
    kxl_ext sum = 0;
    for (std::size_t k = 0; k < D; ++k) sum += r[2 * k];
    // Rounding v * 1e6 to an integer hides tiny root errors; D = 3 should give "3 6000000 3000000
    // 1000000".
    const auto six = [](kxl_ext v) { return std::to_string(std::lround(static_cast<double>(v) * 1e6)); };
    return std::to_string(n) + " " + six(sum) + " " + six(maxRoot(a[I]...)) + " " + six(minRoot(a[I]...));
}

template <std::size_t D, class Real, class Root>
std::string PolyAnswers(Real real, Root maxRoot, Root minRoot)
{
    return PolyAnswers<D>(real, maxRoot, minRoot, std::make_index_sequence<D + 1>(),
                          std::make_index_sequence<2 * D>());
}

template <std::size_t D>
std::string PolyWant()
{
    // D roots 1..D: a count of D, a sum of D(D+1)/2, a largest of D and a smallest of 1, each
    // times 1e6; D = 10 gives "10 55000000 10000000 1000000".
    const auto six = [](long v) { return std::to_string(v * 1000000); };
    return std::to_string(D) + " " + six(static_cast<long>(D * (D + 1) / 2)) + " " + six(static_cast<long>(D)) +
           " " + six(1);
}

// Every position the host fills, called through the table with arguments on which the routines of the same
// signature answer differently (the larger or the smaller of two, P or Q, a power with or without the zero
// tolerance, the minimum or maximum index, reading or writing a column, a degree's largest or smallest root),
// must answer as the routine its position names. ExtIntPower and ExprIntPower are one routine twice.
TEST_F(HostTableTest, EveryPositionReachesItsOwnRoutine)
{
    // SigmaY of point 2 differs from 1 so that GetSigmaY can be told apart from a default; the
    // loop below restores it before each case.
    SetSigmaY(2, 0.5L);
    const Extended u = 0.375L;  // every one-argument routine answers differently here
    kxl_ext row[KXL_NVALS] = {};
    kxl_vec v = nullptr;
    kxl_vec w = nullptr;
    TDynamic2DArray* core = nullptr;
    // A core vector, used only to work out the wanted answers through the core routines instead of
    // the table.
    ASSERT_TRUE(VecCreate(core, 4));
    kxl_vec col = nullptr;  // one column of the data set
    // A table vector that the data-column cases read into and write from.
    ASSERT_EQ(t.VecCreate(&col, 4), 1);
    // v = (2, 1, 3), w = (3, 5, 7); m is 2 x 2 with (2, 1) = 4 and (1, 2) = 5.
    const auto vectors = [&] {
        // Each use starts from v = (2, 1, 3) and w = (3, 5, 7), since cases write into them;
        // freeing a null handle does nothing.
        t.VecFree(&v);
        t.VecFree(&w);
        t.VecCreate(&v, 3);
        t.VecCreate(&w, 3);
        TDynamic2DArray* pv = reinterpret_cast<TDynamic2DArray*>(v);
        TDynamic2DArray* pw = reinterpret_cast<TDynamic2DArray*>(w);
        for (int i = 1; i <= 3; ++i) {
            VecSet(pv, i, i == 1 ? 2 : i == 2 ? 1 : 3);
            VecSet(pw, i, 1 + 2 * i);
        }
    };
    kxl_vec m = nullptr;
    const auto matrix = [&] {
        // Creating over m frees any earlier matrix.
        t.MatCreate(&m, 2, 2);
        MatSet(reinterpret_cast<TDynamic2DArray*>(m), 2, 1, 4);
        MatSet(reinterpret_cast<TDynamic2DArray*>(m), 1, 2, 5);
    };
    const auto coreColumn = [&](int32_t col, int32_t i) {
        GetDataColumn(col, core);
        return S(VecGet(core, i));
    };
    const auto last = [&](const char* kind) {
        const auto calls = ui.CallsOf(kind);
        // "none" when no call of that kind was made, otherwise "kind:text" of the last one.
        return calls.empty() ? std::string("none") : std::string(kind) + ":" + calls.back().Text;
    };
    kxl_ext target = 2;

    // Positions 82, 85, ..., 103 each cover a degree's three slots (real roots, largest root,
    // smallest root).
    struct Case {
        int position;
        const char* name;
        std::function<std::string()> call;
        std::string want;
    };
    // Every want is evaluated while this list is built, on SetUp's data and before any call runs.
    // ExtPower(1e-20, 2) gives 1e-40 while ExtPowerTol gives 0, so the two slots cannot be swapped
    // unseen; likewise ExtRound(-2.7) gives -3 and ExtTrunc(-2.7) gives -2.
    const std::vector<Case> cases = {
        {3, "GetY", [&] { return S(t.GetY(2)); }, S(20)},
        {4, "GetSigmaY", [&] { return S(t.GetSigmaY(2)); }, S(0.5L)},
        {5, "GetX", [&] { return S(t.GetX(3, 1)); }, S(3)},
        {6, "GetXRow", [&] { t.GetXRow(3, row); return S(row[0]); }, S(3)},
        {7, "SetY", [&] { t.SetY(1, 7); return S(GetY(1)) + S(GetSigmaY(1)); }, S(7) + S(1)},
        {8, "SetSigmaY", [&] { t.SetSigmaY(1, 8); return S(GetY(1)) + S(GetSigmaY(1)); }, S(10) + S(8)},
        {9, "SetX", [&] { t.SetX(1, 1, 9); return S(GetX(1, 1)); }, S(9)},
        {10, "SetXRow", [&] { row[0] = 11; t.SetXRow(2, row); return S(GetX(2, 1)); }, S(11)},
        {11, "GetDataColumn", [&] { t.GetDataColumn(1, &col); return S(t.VecGet(&col, 2)); }, coreColumn(1, 2)},
        {12, "GetDataColumnRange", [&] { t.GetDataColumnRange(1, 2, 3, &col); return S(t.VecGet(&col, 2)); },
         [&] { GetDataColumnRange(1, 2, 3, core); return S(VecGet(core, 2)); }()},
        {13, "SetDataColumn",
         [&] {
             // The column is written as 101..104 and then stored, so reading point 2 through the
             // core must give 102.
             for (int i = 1; i <= 4; ++i) t.VecSet(&col, i, 100 + i);
             t.SetDataColumn(1, &col);
             return coreColumn(1, 2);
         },
         S(102)},
        {14, "ExtSign", [&] { return std::to_string(t.ExtSign(-3)); }, "-1"},
        {15, "Log10Abs", [&] { return S(t.Log10Abs(u)); }, S(Log10Abs(u))},
        {16, "ExtPower", [&] { return S(t.ExtPower(1e-20L, 2)); }, S(ExtPower(1e-20L, 2))},
        {17, "ExtPowerTol", [&] { return S(t.ExtPowerTol(1e-20L, 2)); }, S(0)},
        {18, "ExtIntPower", [&] { return S(t.ExtIntPower(-3, 3)); }, S(-27)},
        {19, "ExprIntPower", [&] { return S(t.ExprIntPower(-3, 3)); }, S(-27)},
        {20, "Erf", [&] { return S(t.Erf(u)); }, S(Erf(u))},
        {21, "Erfc", [&] { return S(t.Erfc(u)); }, S(Erfc(u))},
        {22, "Gamma", [&] { return S(t.Gamma(u)); }, S(Gamma(u))},
        {23, "LnGamma", [&] { return S(t.LnGamma(u)); }, S(LnGamma(u))},
        {24, "GammaP", [&] { return S(t.GammaP(2, 1)); }, S(GammaP(2, 1))},
        {25, "GammaQ", [&] { return S(t.GammaQ(2, 1)); }, S(GammaQ(2, 1))},
        {26, "IntMax", [&] { return std::to_string(t.IntMax(3, 4)); }, "4"},
        {27, "ExtMax", [&] { return S(t.ExtMax(1, 2)); }, S(2)},
        {28, "ExtMin", [&] { return S(t.ExtMin(1, 2)); }, S(1)},
        {29, "IntMin", [&] { return std::to_string(t.IntMin(3, 4)); }, "3"},
        {30, "YIndexOfMin", [&] { return std::to_string(t.YIndexOfMin(1, 4)); }, std::to_string(YIndexOfMin(1, 4))},
        {31, "YIndexOfHalfRange", [&] { return std::to_string(t.YIndexOfHalfRange(1, 4)); },
         std::to_string(YIndexOfHalfRange(1, 4))},
        {32, "YIndexOfMax", [&] { return std::to_string(t.YIndexOfMax(1, 4)); }, std::to_string(YIndexOfMax(1, 4))},
        {33, "FindRootBrent",
         [&] { return S(std::round(t.FindRootBrent(100, LinearMinusHalf, &target, 0, 5, 1e-15L, 0, 0, 0) * 1e9L)); },
         S(2e9L)},
        {34, "VecCreate",
         [&] {
             kxl_vec c = nullptr;
             const int r = t.VecCreate(&c, 3);
             // The length is read through the core, and the vector is freed within the case, so "1
             // 3" means created with three elements.
             const int32_t n = VecLength(reinterpret_cast<TDynamic2DArray*>(c));
             t.VecFree(&c);
             return std::to_string(r) + " " + std::to_string(n);
         },
         "1 3"},
        {35, "MatCreate",
         [&] {
             kxl_vec c = nullptr;
             const int r = t.MatCreate(&c, 2, 3);
             // A new 2 x 3 matrix reads 0 at its far corner without a host error.
             const Extended corner = t.MatGet(&c, 2, 3);
             const std::string a = S(corner) + std::to_string(GlobalVars.HostError);
             t.VecFree(&c);
             return std::to_string(r) + " " + a;
         },
         "1 " + S(0) + "0"},
        {36, "VecFree", [&] { vectors(); t.VecFree(&v); return std::to_string(v == nullptr); }, "1"},
        {37, "VecGet", [&] { vectors(); return S(t.VecGet(&w, 2)); }, S(5)},
        {38, "VecSet",
         [&] {
             vectors();
             t.VecSet(&w, 2, 9);
             // Read back through the core to see that the write reached the vector.
             return S(VecGet(reinterpret_cast<TDynamic2DArray*>(w), 2));
         },
         S(9)},
        {39, "MatGet", [&] { matrix(); return S(t.MatGet(&m, 2, 1)); }, S(4)},
        {40, "MatSet",
         [&] {
             matrix();
             t.MatSet(&m, 2, 1, 6);
             return S(MatGet(reinterpret_cast<TDynamic2DArray*>(m), 2, 1));
         },
         S(6)},
        {41, "VecMinMax",
         [&] {
             vectors();
             kxl_ext lo = 0, hi = 0;
             // For v = (2, 1, 3): minimum 1 and maximum 3; in the next cases the minimum is at
             // index 2, the maximum at 3, and the value 2, halfway between 1 and 3, at index 1.
             t.VecMinMax(&v, 1, 3, &lo, &hi);
             return S(lo) + S(hi);
         },
         S(1) + S(3)},
        {42, "VecIndexOfMin", [&] { vectors(); return std::to_string(t.VecIndexOfMin(&v, 1, 3)); }, "2"},
        {43, "VecIndexOfHalfRange", [&] { vectors(); return std::to_string(t.VecIndexOfHalfRange(&v, 1, 3)); }, "1"},
        {44, "VecIndexOfMax", [&] { vectors(); return std::to_string(t.VecIndexOfMax(&v, 1, 3)); }, "3"},
        {45, "VecLineFit",
         [&] {
             vectors();
             kxl_ext a = 0, b = 0;
             t.VecLineFit(&v, &w, 1, 3, &a, &b);
             TDynamic2DArray* pv = reinterpret_cast<TDynamic2DArray*>(v);
             TDynamic2DArray* pw = reinterpret_cast<TDynamic2DArray*>(w);
             Extended ca = 0, cb = 0;
             // The core fit on the same vectors must give the same a and b bit for bit.
             VecLineFit(pv, pw, 1, 3, ca, cb);
             return std::to_string(a == ca && b == cb);
         },
         "1"},
        {46, "DataSortedOnColumn", [&] { return std::to_string(t.DataSortedOnColumn(1, 1, 4)); },
         std::to_string(DataSortedOnColumn(1, 1, 4))},
        {47, "InputLongIntValueCB",
         [&] {
             // Each prompt case scripts its answer first; the result joins the prompt's kind and
             // text with the value written back.
             ui.AnswerInput(5);
             int32_t x = 1;
             t.InputLongIntValueCB(u"p", 0, 9, &x);
             return last("InputLongInt") + std::to_string(x);
         },
         "InputLongInt:p5"},
        {48, "InputIntegerValueCB",
         [&] {
             ui.AnswerInput(6);
             int32_t x = 1;
             t.InputIntegerValueCB(u"p", 0, 9, &x);
             return last("InputInteger") + std::to_string(x);
         },
         "InputInteger:p6"},
        {49, "InputWordValueCB",
         [&] {
             ui.AnswerInput(7);
             uint16_t x = 1;
             t.InputWordValueCB(u"p", 0, 9, &x);
             return last("InputWord") + std::to_string(x);
         },
         "InputWord:p7"},
        {50, "InputFloatValueCB",
         [&] {
             ui.AnswerInput(8);
             kxl_ext x = 1;
             t.InputFloatValueCB(u"p", 0, 9, &x);
             return last("InputFloat") + S(x);
         },
         "InputFloat:p" + S(8)},
        {51, "VerifyBoolean",
         [&] {
             ui.AnswerVerify(mrYes);
             kxl_bool x = 0;
             t.VerifyBoolean(u"q", &x);
             return last("Verify") + std::to_string(x);
         },
         "Verify:q1"},
        {52, "NoAutoEstimatesMsg", [&] { t.NoAutoEstimatesMsg(); return last("Information"); },
         std::string("Information:") + rscnoautoestimates},
        {53, "ErrorMsgFont", [&] { t.ErrorMsgFont(u"e", nullptr); return last("Error"); }, "Error:e"},
        {54, "InfoMsgFont", [&] { t.InfoMsgFont(u"i", nullptr); return last("Information"); }, "Information:i"},
        {55, "WriteMFConfig",
         [&] {
             // "0none": the answer 0 and no Error shown.
             const kxl_bool r = t.WriteMFConfig();
             return std::to_string(r) + last("Error");
         },
         "0none"},
        {56, "AppProcessMessages",
         [&] {
             const int before = ui.ProcessMessagesCount();
             t.AppProcessMessages();
             // Exactly one message pass per call.
             return std::to_string(ui.ProcessMessagesCount() - before);
         },
         "1"},
        {57, "StatusLineText", [&] { t.StatusLineText(u"s"); return last("Status"); }, "Status:s"},
        {58, "RaiseLibraryError",
         [&] {
             GlobalVars.LibError = 1;
             SetWstr(GlobalVars.LibErrorMsg, "lib");
             t.RaiseLibraryError();
             // As in the earlier test, the text becomes the host error and goes out as a notice.
             return std::to_string(GlobalVars.HostError) + last("FitErrorNotice");
         },
         "1FitErrorNotice:lib"},
        {59, "ExtAbs", [&] { return S(t.ExtAbs(-u)); }, S(u)},
        {60, "ExtExp", [&] { return S(t.ExtExp(u)); }, S(ExtExp(u))},
        {61, "ExtIsInf", [&] { return std::to_string(t.ExtIsInf(INFINITY)) + std::to_string(t.ExtIsInf(0)); }, "10"},
        {62, "ExtIsNaN", [&] { return std::to_string(t.ExtIsNaN(NAN)) + std::to_string(t.ExtIsNaN(INFINITY)); }, "10"},
        {63, "ExtIsZero", [&] { return std::to_string(t.ExtIsZero(1e-20L)) + std::to_string(t.ExtIsZero(INFINITY)); },
         "10"},
        {64, "ExtLn", [&] { return S(t.ExtLn(u)); }, S(ExtLn(u))},
        {65, "ExtRound", [&] { return std::to_string(t.ExtRound(-2.7L)); }, "-3"},
        {66, "ExtSqr", [&] { return S(t.ExtSqr(u)); }, S(u * u)},
        {67, "ExtSqrt", [&] { return S(t.ExtSqrt(u)); }, S(ExtSqrt(u))},
        {68, "ExtTrunc", [&] { return std::to_string(t.ExtTrunc(-2.7L)); }, "-2"},
        {69, "ExtArcCos", [&] { return S(t.ExtArcCos(u)); }, S(ExtArcCos(u))},
        {70, "ExtArcSin", [&] { return S(t.ExtArcSin(u)); }, S(ExtArcSin(u))},
        {71, "ExtArcTan", [&] { return S(t.ExtArcTan(u)); }, S(ExtArcTan(u))},
        {72, "ExtArcTan2", [&] { return S(t.ExtArcTan2(1, 0)); }, S(0)},
        {73, "ExtCos", [&] { return S(t.ExtCos(u)); }, S(ExtCos(u))},
        {74, "ExtCosh", [&] { return S(t.ExtCosh(u)); }, S(ExtCosh(u))},
        {75, "ExtSin", [&] { return S(t.ExtSin(u)); }, S(ExtSin(u))},
        {76, "ExtSinh", [&] { return S(t.ExtSinh(u)); }, S(ExtSinh(u))},
        {77, "ExtTan", [&] { return S(t.ExtTan(u)); }, S(ExtTan(u))},
        {78, "RunFit",
         [&] {
             t.RunFit(GlobalVars.XData, GlobalVars.YData, GlobalVars.SigmaYData, GlobalVars.P, GlobalVars.PDev, 0,
                      GlobalVars.PLL, GlobalVars.PUL, &ChiSquare, &FitVariance, 1e-6L, &FitIterations, GlobalVars.K, 3,
                      1, 4, 4, 0, 25, 0, 0);
             return last("Error");
         },
         "Error:No loaded function library serves function 1."},
        {79, "QuadraticRoots",
         [&] {
             kxl_ext a = 0, b = 0, c = 0, d = 0;
             // x^2 - 3x + 2 has the roots 1 and 2; the first of each output pair summed gives 3.
             const int32_t n = t.QuadraticRoots(1, -3, 2, &a, &b, &c, &d);
             return std::to_string(n) + S(a + c);
         },
         "2" + S(3)},
        {80, "QuadraticMaxRoot", [&] { return S(t.QuadraticMaxRoot(1, -3, 2)); }, S(2)},
        {81, "QuadraticMinRoot", [&] { return S(t.QuadraticMinRoot(1, -3, 2)); }, S(1)},
        {82, "PolyRealRootsDeg3 .. PolyMinRootDeg3",
         [&] { return PolyAnswers<3>(t.PolyRealRootsDeg3, t.PolyMaxRootDeg3, t.PolyMinRootDeg3); }, PolyWant<3>()},
        {85, "PolyRealRootsDeg4 .. PolyMinRootDeg4",
         [&] { return PolyAnswers<4>(t.PolyRealRootsDeg4, t.PolyMaxRootDeg4, t.PolyMinRootDeg4); }, PolyWant<4>()},
        {88, "PolyRealRootsDeg5 .. PolyMinRootDeg5",
         [&] { return PolyAnswers<5>(t.PolyRealRootsDeg5, t.PolyMaxRootDeg5, t.PolyMinRootDeg5); }, PolyWant<5>()},
        {91, "PolyRealRootsDeg6 .. PolyMinRootDeg6",
         [&] { return PolyAnswers<6>(t.PolyRealRootsDeg6, t.PolyMaxRootDeg6, t.PolyMinRootDeg6); }, PolyWant<6>()},
        {94, "PolyRealRootsDeg7 .. PolyMinRootDeg7",
         [&] { return PolyAnswers<7>(t.PolyRealRootsDeg7, t.PolyMaxRootDeg7, t.PolyMinRootDeg7); }, PolyWant<7>()},
        {97, "PolyRealRootsDeg8 .. PolyMinRootDeg8",
         [&] { return PolyAnswers<8>(t.PolyRealRootsDeg8, t.PolyMaxRootDeg8, t.PolyMinRootDeg8); }, PolyWant<8>()},
        {100, "PolyRealRootsDeg9 .. PolyMinRootDeg9",
         [&] { return PolyAnswers<9>(t.PolyRealRootsDeg9, t.PolyMaxRootDeg9, t.PolyMinRootDeg9); }, PolyWant<9>()},
        {103, "PolyRealRootsDeg10 .. PolyMinRootDeg10",
         [&] { return PolyAnswers<10>(t.PolyRealRootsDeg10, t.PolyMaxRootDeg10, t.PolyMinRootDeg10); },
         PolyWant<10>()},
        {106, "ConfirmMsgFont",
         [&] {
             ui.AnswerConfirm(mrNo);
             const int32_t answer = t.ConfirmMsgFont(u"c", mrYes, nullptr);
             return std::to_string(answer) + last("Confirm");
         },
         std::to_string(mrNo) + "Confirm:c"},
        {107, "VerifyMsgFont",
         [&] {
             ui.AnswerVerify(mrCancel);
             const int32_t answer = t.VerifyMsgFont(u"v", mrYes, nullptr);
             return std::to_string(answer) + last("Verify");
         },
         std::to_string(mrCancel) + "Verify:v"},
    };
    // Each position once, in table order up to the reserved ones.
    int next = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " " + c.name);
        EXPECT_EQ(c.position, next);
        // Each degree takes three positions from 82 to 103, so the next expected position there is
        // three on.
        next = c.position >= 82 && c.position <= 103 ? c.position + 3 : c.position + 1;
        // Cases write X, Y and SigmaY, so the data is restored before each one.
        for (int pt = 1; pt <= 4; ++pt) {
            SetX(pt, 1, pt);
            SetY(pt, 10 * pt);
            SetSigmaY(pt, pt == 2 ? 0.5L : 1);
        }
        // Cleared so that last() sees only this case's calls.
        ui.ClearCalls();
        EXPECT_EQ(c.call(), c.want);
        GlobalVars.HostError = 0;
    }
    // Reaching 108 shows that the list covered every position up to 107 without a gap.
    EXPECT_EQ(next, 108);
    // Frees the table vectors and matrix through the table and the core vector through the core.
    t.VecFree(&v);
    t.VecFree(&w);
    t.VecFree(&m);
    t.VecFree(&col);
    VecFree(core);
}

}  // namespace
}  // namespace kx
