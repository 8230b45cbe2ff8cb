/*
 * Numeric, analytical and extrapolated partial derivatives of fitting functions, tested against an
 * in-process module whose nine small models record every P1 they are evaluated at. The fixture
 * registers the module's entry points directly in FtnModules, sets X1 = 2 and fills D with 7, so
 * entries nobody writes stay visible. The tests check the evaluation points and derivative values,
 * the retry when a difference vanishes, the step mode based on the deviation, the mix of
 * analytical and numeric entries, and how faults come out as exceptions. The last test repeats the
 * absolute-sum check through function 8 of the delivered module when that module is built.
 */
#include "fitting/PartialDerivatives.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "core/AnalysisState.h"
#include "core/FloatError.h"
#include "core/WideText.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/ModuleHost.h"

namespace kx {
namespace {

using testing::FakeHostUi;

// Models of the test, by number:
//   1  Y = P1*X1         2  Y = -P1*X1        3  Y = P1^2
//   4  Y = P1*X1 + P2*X1^2, analytical dY/dP1 answered as 100 (no true value: it shows who wrote it)
//   5  Y = 2*P1 - 3*P2   6  Y = NaN           7  records a library error on every call
//   8  Y = P1*X1, analytical derivatives record a library error
//   9  Y = exp(P1*X1) + P2*X1, analytical dY/dP2 = X1
struct Models {
    // Each call to FTN appends its P1 value here, so a test can check the exact points at which
    // the model was evaluated.
    static inline std::vector<Extended> seenP1;
    static inline int derivativeCalls = 0;

    static void Fail(const char* text)
    {
        GlobalVars.LibError = 1;
        SetWstr(GlobalVars.LibErrorMsg, text);
    }
    static int32_t FTN(int32_t FtnNum, const int32_t*, const kxl_ext* X, const kxl_ext*, kxl_ext* P,
                       kxl_ext* Y)
    {
        seenP1.push_back(P[0]);
        switch (FtnNum) {
            case 1:
            case 8: *Y = P[0] * X[0]; break;
            case 2: *Y = -P[0] * X[0]; break;
            case 3: *Y = P[0] * P[0]; break;
            case 4: *Y = P[0] * X[0] + P[1] * X[0] * X[0]; break;
            case 5: *Y = 2 * P[0] - 3 * P[1]; break;
            case 6: *Y = std::numeric_limits<kxl_ext>::quiet_NaN(); break;
            case 7: Fail("model failed"); break;
            case 9: *Y = std::exp(P[0] * X[0]) + P[1] * X[0]; break;
        }
        // The model returns OK even when it fails. The failure is reported only through LibError
        // and LibErrorMsg.
        return KXL_S_OK;
    }
    static int32_t Derivatives(int32_t FtnNum, const int32_t*, const kxl_ext* X, const kxl_ext*, kxl_ext*,
                               kxl_ext* D)
    {
        ++derivativeCalls;
        // Only the listed entries are written, and the rest of D is left as the caller passed it.
        if (FtnNum == 4) D[0] = 100;
        if (FtnNum == 8) Fail("derivatives failed");
        if (FtnNum == 9) D[1] = X[0];
        return KXL_S_OK;
    }
};

class PartialDerivativesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        auto item = std::make_unique<TkxlFtnModulesItem>();
        item->FileName = "/m/models.kxl";
        item->FtnFirstNum = 1;
        // Functions 1 to 10 are served, which covers all nine models.
        item->FtnLastNum = 10;
        item->EntryFTN = Models::FTN;
        item->EntryAnalyticalDerivatives = Models::Derivatives;
        ASSERT_TRUE(FtnModules.Add(item));
        Models::seenP1.clear();
        Models::derivativeCalls = 0;
        g.NTerms = 1;
        X[0] = 2;
        // D is filled with 7, so an entry that is neither computed nor cleared stands out.
        D.fill(7);
    }
    void TearDown() override
    {
        UnloadFtnModules();
        ShutdownAnalysisState();
    }

    void Partials(int32_t FtnNum) { NumericPartials(FtnNum, FVS, X, K, P, PDev, D); }

    FakeHostUi ui;
    kxl_global_vars& g = GlobalVars;
    std::array<int32_t, KXL_NVALS> FVS{};
    std::array<Extended, KXL_NVALS> X{}, K{}, P{}, PDev{}, D{};
};

// Two evaluations per parameter, four when the first difference vanishes (magnitude not above
// ExtMinExtended); a negative derivative is not retried.
TEST_F(PartialDerivativesTest, CentralDifferencesWithTheRetryOnAVanishingDerivative)
{
    struct Case {
        const char* name;
        int32_t ftn;
        Extended p1;
        Extended d1;
        std::vector<Extended> evaluatedAt;
    };
    // For P1 = 3 the step is 0.001*3 = 0.003, and (3.003*2 - 2.997*2)/0.006 = 2. For P1^2 at 0 the
    // step 1 gives (1 - 1)/2 = 0, so the difference is retried with step 10, which also gives 0.
    const Case cases[] = {
        {"P1*X, relative step", 1, 3, 2, {3.003L, 2.997L}},
        {"-P1*X, negative: not retried", 2, 3, -2, {3.003L, 2.997L}},
        {"P1^2 at 0: step 1, retried with 10", 3, 0, 0, {1, -1, 10, -10}},
        {"P1 within Z counts as zero", 1, 1e-4930L, 2, {1, -1}},
        {"P1 just above Z", 1, 1e-4925L, 2, {1.001e-4925L, 0.999e-4925L}},
    };
    g.AnalyticalPartials = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Models::seenP1.clear();
        P[0] = c.p1;
        Partials(c.ftn);
        EXPECT_NEAR(static_cast<double>(D[0]), static_cast<double>(c.d1), 1e-12);
        ASSERT_EQ(Models::seenP1.size(), c.evaluatedAt.size());
        for (std::size_t i = 0; i < c.evaluatedAt.size(); ++i)
            EXPECT_NEAR(
                static_cast<double>(Models::seenP1[i] / (c.evaluatedAt[i] == 0 ? 1 : c.evaluatedAt[i])), 1.0,
                1e-15)
                << i;
        // P1 is restored after stepping.
        EXPECT_EQ(P[0], c.p1);
    }
}

TEST_F(PartialDerivativesTest, ModuleOverwritesOnlyWhatItKnowsAndTheRestIsZero)
{
    g.NTerms = 2;
    P[0] = 3;
    P[1] = 5;
    Partials(4);
    // The module wrote D[0] = 100. D[1] is numeric, d(P2*X^2)/dP2 = X^2 = 4, and every other entry
    // was cleared from 7 to 0.
    EXPECT_EQ(D[0], 100);
    EXPECT_NEAR(static_cast<double>(D[1]), 4.0, 1e-12);
    for (std::size_t j = 2; j < D.size(); ++j) ASSERT_EQ(D[j], 0) << j;
    EXPECT_EQ(Models::derivativeCalls, 1);

    g.AnalyticalPartials = 0;
    Partials(4);
    EXPECT_NEAR(static_cast<double>(D[0]), 2.0, 1e-12);
    // Without analytical partials, D[0] is the numeric X1 = 2 and the module's derivatives are not
    // called again.
    EXPECT_EQ(Models::derivativeCalls, 1);
}

TEST_F(PartialDerivativesTest, OtherStepModeStepsByTheSignedDeviation)
{
    g.PartialsStepMode = 1;
    g.AnalyticalPartials = 0;
    P[0] = 3;
    PDev[0] = -2;
    Partials(1);
    // Mode 1 steps by 0.001 times the signed deviation, so h = -0.002. The first point is 3 -
    // 0.002 = 2.998, and (2.998*2 - 3.002*2)/(-0.004) = 2.
    EXPECT_NEAR(static_cast<double>(D[0]), 2.0, 1e-12);
    ASSERT_EQ(Models::seenP1.size(), 2u);
    EXPECT_NEAR(static_cast<double>(Models::seenP1[0]), 2.998, 1e-15);
    EXPECT_NEAR(static_cast<double>(Models::seenP1[1]), 3.002, 1e-15);

    Models::seenP1.clear();
    PDev[0] = 1e-4930L;  // counts as zero: the rule of mode 0
    Partials(1);
    EXPECT_NEAR(static_cast<double>(Models::seenP1[0]), 3.003, 1e-15);
}

TEST_F(PartialDerivativesTest, FaultsReachTheCaller)
{
    P[0] = 3;
    // A NaN result makes the vanishing test fault, so the exception comes after the first two
    // evaluations.
    EXPECT_THROW(Partials(6), InvalidOpError);
    EXPECT_EQ(Models::seenP1.size(), 2u);  // no retry: the comparison faulted

    P[0] = std::numeric_limits<Extended>::quiet_NaN();
    EXPECT_THROW(Partials(1), InvalidOpError);

    P[0] = 3;
    EXPECT_THROW(Partials(7), LibraryError);
    EXPECT_EQ(ui.CallsOf("Error").size(), 1u);
    // A library error shows one Error box and clears LibError before it is thrown.
    EXPECT_EQ(g.LibError, 0);

    try {
        Partials(8);
        ADD_FAILURE() << "no exception";
    } catch (const LibraryError& e) {
        // The message the module recorded becomes the text of the exception.
        EXPECT_STREQ(e.what(), "derivatives failed");
    }
    EXPECT_EQ(g.LibError, 0);

    P[0] = std::numeric_limits<Extended>::max();  // P1 + h overflows
    EXPECT_THROW(Partials(1), OverflowError);
}

// The central difference of exp(P1*X) with h = 0.001 P1 is off by about (h X)^2 / 6 of the derivative;
// extrapolated from h and h/2 the h^2 term cancels. The module's entry is taken as it is.
TEST_F(PartialDerivativesTest, SolutionPartialsExtrapolateTheDifferences)
{
    g.NTerms = 2;
    g.AnalyticalPartials = 1;
    P[0] = 1;
    P[1] = 5;
    const Extended exact = X[0] * std::exp(X[0]);
    FitPartials(9, FVS, X, K, P, PDev, D);
    // With P1 = 1 and X1 = 2 the step h is 0.001, and the plain central difference is off by about
    // (0.002)^2/6, roughly 7e-7 relative.
    EXPECT_GT(std::fabs(D[0] / exact - 1), 1e-7L);
    Models::seenP1.clear();
    SolutionPartials(9, FVS, X, K, P, PDev, D);
    EXPECT_LT(std::fabs(D[0] / exact - 1), 1e-13L);
    // D[1] is the module's X1 = 2, taken without extrapolation.
    EXPECT_EQ(D[1], 2);
    EXPECT_EQ(Models::seenP1.size(), 4u);  // steps h and h/2, none for P2
    EXPECT_EQ(P[0], 1);
}

TEST_F(PartialDerivativesTest, YAbsPartialsSumsDeviationTimesDerivative)
{
    g.NTerms = 2;
    at1(g.PDev, 1) = 0.1L;
    at1(g.PDev, 2) = 0.2L;
    P[0] = 1;
    P[1] = 1;
    const Extended y = YAbsPartials(5, FVS, X, P, K);
    // The absolute products are summed: |0.1*2| + |0.2*(-3)| = 0.8, whereas the signed sum would
    // give -0.4. The deviations come from GlobalVars.PDev, not from an argument.
    EXPECT_NEAR(static_cast<double>(y), 0.8, 1e-12);
    EXPECT_EQ(P[0], 1);
}

#ifdef KX_MDUL001
// Function 8 of the delivered module without intercept: Y = P1*X1 + P2*X2, so D = (X1, X2).
TEST(PartialDerivativesMdul001Test, YAbsPartialsThroughMultipleLinear)
{
    FakeHostUi ui;
    StartupAnalysisState();
    StartupModuleHost();
    ModuleFolder = std::filesystem::path(KX_MDUL001).parent_path().string() + "/";
    LoadFtnModules();
    // GTEST_SKIP returns from the test, so the host and the state are shut down before it.
    if (GetFtnName(8).empty()) {
        ShutdownModuleHost();
        ShutdownAnalysisState();
        GTEST_SKIP() << "Mdul001 does not serve function 8 yet";
    }
    kxl_global_vars& g = GlobalVars;
    g.NTerms = 2;
    at1(g.PDev, 1) = 0.1L;
    at1(g.PDev, 2) = 0.2L;
    std::array<int32_t, KXL_NVALS> FVS{0, 2};
    std::array<Extended, KXL_NVALS> X{2, -3}, K{}, P{1, 1};
    // The analytical and the numeric derivatives must give the same 0.1*|2| + 0.2*|-3| = 0.8.
    for (const kxl_bool analytical : {1, 0}) {
        SCOPED_TRACE(static_cast<int>(analytical));
        g.AnalyticalPartials = analytical;
        EXPECT_NEAR(static_cast<double>(YAbsPartials(8, FVS, X, P, K)), 0.8, 1e-12);
    }
    ShutdownModuleHost();
    ShutdownAnalysisState();
}
#endif

}  // namespace
}  // namespace kx
