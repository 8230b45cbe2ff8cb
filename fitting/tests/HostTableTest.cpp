#include "fitting/HostTable.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/FpErfGamma.h"
#include "core/WideText.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/ExportWrappers.h"

namespace kx {
namespace {

using testing::FakeHostUi;

constexpr int FaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

class HostTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitExtMath();
        StartupAnalysisState();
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
        MonteCarloRunning = false;
        MultiFitRunning = false;
        CurFtnIsLinear = false;
        ShutdownAnalysisState();
    }

    std::string HostErrorText() const { return WstrToUtf8(GlobalVars.HostErrorMsg); }

    const kxl_host_table& t = HostTable();
    FakeHostUi ui;
};

// Routines of one argument by their positions: each must reach the routine its position names.
TEST_F(HostTableTest, UnaryPositionsReachTheirRoutines)
{
    struct Case {
        const char* name;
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
        EXPECT_EQ((t.*c.slot)(-0.375L + 0.75L), c.routine(0.375L));
        EXPECT_EQ(GlobalVars.HostError, 0);
    }
    EXPECT_EQ(t.ExtArcTan2(1, 0), 0.0L);  // X first: the angle of (1, 0)
    EXPECT_EQ(t.ExtPower(-2, 3.0), 8.0L);
    EXPECT_EQ(t.ExtIntPower(2, -2), 0.25L);
    EXPECT_EQ(t.ExtRound(2.5L), 2);
    EXPECT_EQ(t.ExtTrunc(-2.7L), -2);
    EXPECT_EQ(t.IntMax(3, 4), 4);
    EXPECT_EQ(t.IntMin(3, 4), 3);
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
        c.call();
        EXPECT_EQ(GlobalVars.HostError, 1);
        EXPECT_FALSE(HostErrorText().empty());
        EXPECT_EQ(t.GetY(1), 10.0L);
        EXPECT_EQ(GlobalVars.HostError, 0);
    }
    EXPECT_EQ(GetX(1, 1), 1.0L);
    EXPECT_EQ(GetSigmaY(1), 1.0L);
}

TEST_F(HostTableTest, ModulesVectorsAreTrackedAndForeignHandlesRefused)
{
    const std::size_t before = HostVectorCount();
    kxl_vec v = nullptr;
    ASSERT_EQ(t.VecCreate(&v, 3), 1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(HostVectorCount(), before + 1);
    t.VecSet(&v, 3, 7.5L);
    EXPECT_EQ(t.VecGet(&v, 3), 7.5L);

    t.VecSet(&v, 4, 1);  // beyond the vector
    EXPECT_EQ(GlobalVars.HostError, 1);
    EXPECT_TRUE(std::isnan(t.VecGet(&v, 0)));
    EXPECT_EQ(GlobalVars.HostError, 1);

    t.GetDataColumnRange(0, 1, 3, &v);
    EXPECT_EQ(t.VecGet(&v, 2), 2.0L);

    ASSERT_EQ(t.MatCreate(&v, 2, 2), 1);  // replaces the vector
    EXPECT_EQ(HostVectorCount(), before + 1);
    t.MatSet(&v, 2, 2, 4);
    EXPECT_EQ(t.MatGet(&v, 2, 2), 4.0L);

    // A handle the host never gave out, and the record's own data tables, cannot be freed or replaced.
    TDynamic2DArray local;
    local.SetSize(2, 1);
    kxl_vec foreign = reinterpret_cast<kxl_vec>(&local);
    EXPECT_TRUE(std::isnan(t.VecGet(&foreign, 1)));
    EXPECT_EQ(GlobalVars.HostError, 1);
    t.VecFree(&foreign);
    EXPECT_EQ(GlobalVars.HostError, 1);
    EXPECT_EQ(foreign, reinterpret_cast<kxl_vec>(&local));
    kxl_vec y = GlobalVars.YData;
    t.VecFree(&y);
    EXPECT_EQ(GlobalVars.HostError, 1);
    EXPECT_EQ(t.VecCreate(&y, 5), 0);
    EXPECT_EQ(GlobalVars.HostError, 1);
    EXPECT_EQ(y, GlobalVars.YData);
    EXPECT_EQ(t.VecGet(&y, 2), 20.0L);  // reading the data tables is allowed
    t.VecFree(nullptr);
    EXPECT_EQ(GlobalVars.HostError, 1);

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
    FailNextHostVectorCreation();
    EXPECT_EQ(t.VecCreate(&v, 4), 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(HostVectorCount(), before + 1);
    EXPECT_EQ(VecLength(reinterpret_cast<TDynamic2DArray*>(v)), 0);
    EXPECT_EQ(t.VecCreate(&v, 0), 0);  // refused at once, the variable untouched
    t.VecFree(&v);
    EXPECT_EQ(HostVectorCount(), before);
    ASSERT_EQ(t.VecCreate(&v, 2), 1);  // the hook acted once
    t.VecFree(&v);
}

TEST_F(HostTableTest, RoutinesLeaveTheCallersFaultFlagsAsTheyFoundThem)
{
    feclearexcept(FE_ALL_EXCEPT);
    t.ExtLn(0);          // the routine faults
    t.ExtExp(20000);     // overflows inside
    t.DataSortedOnColumn(1, 1, 4);
    SetY(2, NAN);
    EXPECT_EQ(t.DataSortedOnColumn(2, 1, 4), 0);
    EXPECT_EQ(GlobalVars.HostError, 0);
    EXPECT_EQ(fetestexcept(FaultFlags), 0);

    feraiseexcept(FE_DIVBYZERO);
    EXPECT_EQ(t.ExtSqrt(4), 2.0L);
    ui.ThrowOnNext("Information", "no window");
    t.InfoMsgFont(u"x", nullptr);
    EXPECT_EQ(fetestexcept(FaultFlags), FE_DIVBYZERO);
    feclearexcept(FE_ALL_EXCEPT);
}

TEST_F(HostTableTest, NoAutoEstimatesMessageOnlyOutsideRunsForNonlinearFunctions)
{
    struct Case {
        bool monteCarlo, multiFit, linear, shown;
    };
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
            EXPECT_EQ(shown[0].Font, nullptr);
        }
    }
}

TEST_F(HostTableTest, StatusLineShowsTheWholeTextClearsOnEmptyAndProcessesMessages)
{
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
    t.RaiseLibraryError();
    EXPECT_EQ(GlobalVars.LibError, 0);
    EXPECT_EQ(GlobalVars.HostError, 1);
    EXPECT_EQ(HostErrorText(), "Division by zero\r\nat 0000ABCD\r\nin the KXL: Basic function library");
    const auto notices = ui.CallsOf("FitErrorNotice");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Text, HostErrorText());
    EXPECT_TRUE(ui.CallsOf("Error").empty());  // shown later, from the queue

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
    EXPECT_EQ(asked[0].Max, 100.0L);
    EXPECT_EQ(asked[0].Value, 3.0L);
    EXPECT_TRUE(ui.ScriptUsedUp());
}

TEST_F(HostTableTest, BoxesPassTheirDefaultAndAFailingWindowBecomesAHostError)
{
    ui.AnswerConfirm(mrNo);
    ui.AnswerVerify(mrCancel);
    EXPECT_EQ(t.ConfirmMsgFont(u"Sure?", mrNo, nullptr), mrNo);
    EXPECT_EQ(t.VerifyMsgFont(u"Really?", mrYes, nullptr), mrCancel);
    EXPECT_EQ(t.ErrorMsgFont(u"Bad", nullptr), mrOk);
    EXPECT_EQ(ui.CallsOf("Confirm").at(0).DefaultResult, mrNo);
    EXPECT_EQ(ui.CallsOf("Verify").at(0).DefaultResult, mrYes);
    EXPECT_EQ(ui.CallsOf("Error").at(0).Text, "Bad");

    ui.ThrowOnNext("Information", "the window is gone");
    EXPECT_EQ(t.InfoMsgFont(u"Hello", nullptr), 0);
    EXPECT_EQ(GlobalVars.HostError, 1);
    EXPECT_EQ(HostErrorText(), "the window is gone");
}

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
    EXPECT_EQ(t.FindRootBrent(100, LinearMinusHalf, &target, 0, 1, 1e-15L, -1, 0, 0), 0.0L);
    EXPECT_EQ(GlobalVars.HostError, 0);
    EXPECT_TRUE(std::isnan(t.FindRootBrent(100, nullptr, &target, 0, 1, 1e-15L, 0, 0, 0)));
    EXPECT_EQ(GlobalVars.HostError, 1);
}

TEST_F(HostTableTest, PolynomialRoutinesTakeCoefficientsLeadingFirst)
{
    // (x - 1)(x - 2)(x - 3)
    EXPECT_NEAR(static_cast<double>(t.PolyMaxRootDeg3(1, -6, 11, -6)), 3.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(t.PolyMinRootDeg3(1, -6, 11, -6)), 1.0, 1e-15);
    kxl_ext r[20] = {};
    EXPECT_EQ(t.PolyRealRootsDeg3(1, -6, 11, -6, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5]), 3);
    EXPECT_NEAR(static_cast<double>(r[0] + r[2] + r[4]), 6.0, 1e-15);
    // x^10 - 1: two real roots
    EXPECT_EQ(t.PolyRealRootsDeg10(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6],
                                   &r[7], &r[8], &r[9], &r[10], &r[11], &r[12], &r[13], &r[14], &r[15], &r[16],
                                   &r[17], &r[18], &r[19]),
              2);
    EXPECT_NEAR(static_cast<double>(t.PolyMaxRootDeg10(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1)), 1.0, 1e-15);
    EXPECT_EQ(t.PolyRealRootsDeg3(1, -6, 11, -6, &r[0], nullptr, &r[2], &r[3], &r[4], &r[5]), 0);
    EXPECT_EQ(GlobalVars.HostError, 1);
    kxl_ext a, b, c, d;
    EXPECT_EQ(t.QuadraticRoots(1, 0, 1, &a, &b, &c, &d), 0);
    EXPECT_EQ(t.QuadraticMaxRoot(1, 0, -4), 2.0L);
}

TEST_F(HostTableTest, LaterRoutinesAnswerFalseAndReservedPositionsDoNothing)
{
    EXPECT_EQ(t.WriteMFConfig(), 0);
    EXPECT_EQ(t.RunFit(GlobalVars.XData, GlobalVars.YData, GlobalVars.SigmaYData, GlobalVars.P, GlobalVars.PDev, 0,
                       GlobalVars.PLL, GlobalVars.PUL, &ChiSquare, &FitVariance, 1e-6L, &FitIterations, GlobalVars.K,
                       3, 1, 4, 4, 0, 25, 0, 0),
              0);
    // Position 78 reaches the fit driver, which refuses a function that no module serves.
    ASSERT_EQ(ui.CallsOf("Error").size(), 1u);
    EXPECT_EQ(ui.CallsOf("Error")[0].Text, "No loaded function library serves function 1.");
    ui.ClearCalls();
    GlobalVars.HostError = 1;
    t.Reserved146();
    EXPECT_EQ(GlobalVars.HostError, 0);
    EXPECT_TRUE(ui.Calls().empty());
}

}  // namespace
}  // namespace kx
