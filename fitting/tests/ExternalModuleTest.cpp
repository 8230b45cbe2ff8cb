// A function library written outside Kurvex (modules/tests/kxt_external.c, C11 from kxl_abi.h alone) beside
// Mdul001: it loads, lists its functions and is fitted; each of its faulty variants is contained to itself.

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "fitting/ExportWrappers.h"
#include "fitting/FtnLists.h"
#include "fitting/tests/FitTestSupport.h"
#include "TestModules.h"

namespace kx::testing {
namespace {

#ifdef KX_MDUL001

constexpr int32_t Decay = 314001;

class ExternalModuleTest : public FitFixture {
protected:
    void SetUp() override
    {
        FitFixture::SetUp();
        ModuleFolder = folder.Folder();
        mdul001 = folder.Copy(KX_MDUL001, "Mdul001.kxl");
        external = folder.Copy(KXE_MODULE_EXTERNAL, "x1_external.kxl");
    }

    // The functions both good modules offer: Mdul001's 26 and the external two.
    void ExpectBothModulesListed()
    {
        ASSERT_EQ(FtnNames->Count(), 28);
        int32_t basic = 0;
        for (int32_t i = 0; i < FtnNames->Count(); ++i) {
            const TkxlFtnNamesItem* item = FtnNames->Objects(i);
            if (item->ModuleFile == mdul001) ++basic;
        }
        EXPECT_EQ(basic, 26);
        const int32_t decay = FtnNames->IndexOf("Decay");
        ASSERT_GE(decay, 0);
        EXPECT_EQ(FtnNames->Objects(decay)->FtnNumber, Decay);
        EXPECT_EQ(FtnNames->Objects(decay)->ModuleFile, external);
        EXPECT_GE(FtnCategories->IndexOf("KXT: External"), 0);
        EXPECT_GE(FtnCategories->IndexOf("KXL: Basic"), 0);
    }

    TempModuleFolder folder;
    std::string mdul001;
    std::string external;
};

TEST_F(ExternalModuleTest, LoadsBesideMdul001AndIsFittedThroughRunFit)
{
    LoadFtnModules();
    EXPECT_TRUE(LastModuleRejections().empty());
    ExpectBothModulesListed();
    EXPECT_FALSE(GetFtnIsLinear(Decay));
    EXPECT_TRUE(GetFtnIsLinear(Decay + 1));

    // Y = 5 exp(-0.7 X) with a little fixed noise; the module knows dY/dA, the host differences dY/dk.
    std::vector<Extended> xs, ys;
    for (int i = 0; i < 20; ++i) {
        const Extended x = 0.25L * i;
        xs.push_back(x);
        ys.push_back(5 * std::exp(-0.7L * x) + ((i % 3) - 1) * 0.001L);
    }
    LoadData(xs, ys);
    GlobalVars.FtnNum = Decay;
    GlobalVars.NTerms = 2;
    GlobalVars.MaxIters = 100;
    TerminationCriterion = 1e-12L;
    P(1) = 3;
    P(2) = 0.3L;
    ASSERT_TRUE(RunFitFromRecord());
    EXPECT_NEAR(static_cast<double>(P(1)), 5.0, 2e-3);
    EXPECT_NEAR(static_cast<double>(P(2)), 0.7, 2e-3);
    EXPECT_GT(PDev(1), 0);
    EXPECT_TRUE(Texts("Error").empty());
}

// Each faulty variant beside the two good modules: it alone is refused or taken out, once reported with its
// reason, and both good modules stay listed.
TEST_F(ExternalModuleTest, EachFaultyVariantIsContainedAndTheOtherModulesStay)
{
    struct Case {
        const char* name;
        const char* path;
        std::string reason;
    };
    const std::string other = "The function library \"KXT: External\" ";
    const std::vector<Case> cases = {
        {"refuses InitCBFuncs", KXE_MODULE_INIT_REFUSES, "InitCBFuncs refused the host table (status FFFFFFFF)"},
        {"library error in InitCBFuncs", KXE_MODULE_INIT_ERROR,
         "InitCBFuncs recorded a library error: No licence for this computer\r\nin the KXT: External function "
         "library"},
        {"exception out of InitCBFuncs", KXE_MODULE_INIT_THROWS,
         "The function library \"" + folder.Path("x2_variant.kxl") +
             "\" let an exception out of InitCBFuncs: an exception of unknown type"},
        {"library error in kxl_FtnName", KXE_MODULE_NAME_ERROR,
         "listing function 315002 failed: Name table damaged\r\nin the KXT: External function library"},
        {"exception out of kxl_FtnName", KXE_MODULE_NAME_THROWS,
         "listing function 315002 failed: " + other +
             "let an exception out of kxl_FtnName for function 315002: an exception of unknown type"},
        {"library number 17", KXE_MODULE_NUMBER_17, "library number 17 is already used by " + mdul001},
        {"range overlaps 1..100", KXE_MODULE_OVERLAP, "function numbers 90..110 overlap 1..100 of " + mdul001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.ClearCalls();
        const std::string variant = folder.Copy(c.path, "x2_variant.kxl");
        LoadFtnModules();
        ExpectBothModulesListed();
        for (int32_t i = 0; i < FtnModules.Count(); ++i) EXPECT_NE(FtnModules[i].FileName, variant);
        EXPECT_EQ(LastModuleRejections(), (std::vector<TModuleRejection>{{variant, c.reason}}));
        const auto boxes = Texts("Error");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "These function libraries were not loaded:\r\n" + variant + ": " + c.reason);
        UnloadFtnModules();
        std::filesystem::remove(variant);
    }
}

TEST_F(ExternalModuleTest, ControlsAModuleChangesAtLoadOrInInitCBFuncsAreTheHostsAgain)
{
    const std::string traps = folder.Copy(KXE_MODULE_UNMASKS_TRAPS, "x2_traps.kxl");
    feclearexcept(FE_ALL_EXCEPT);
    LoadFtnModules();
    EXPECT_TRUE(LastModuleRejections().empty());  // accepted: only its controls are undone
    EXPECT_GE(FtnModules.IndexOf(traps), 0);
    EXPECT_EQ(FtnNames->Count(), 28);  // its two names are the external ones again
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_EQ(fegetround(), FE_TONEAREST);
    EXPECT_EQ(__builtin_ia32_stmxcsr() & 0x8040u, 0u);  // flush-to-zero and denormals-are-zero off
    volatile double zero = 0;
    EXPECT_TRUE(std::isinf(1 / zero));  // no trap
    feclearexcept(FE_ALL_EXCEPT);
}

// An exception out of kxl_FTN during a fit: shown naming module and function, and handed to RunFit's caller
// as the program's own error, like a library error.
TEST_F(ExternalModuleTest, AnExceptionOutOfTheModelReachesTheFitsCallerAsTheProgramsError)
{
    const std::string throws = folder.Copy(KXE_MODULE_FTN_THROWS, "x2_throws.kxl");
    LoadFtnModules();
    ASSERT_GE(FtnModules.IndexOf(throws), 0);
    LoadData({0, 1, 2, 3, 4}, {1, 2, 3, 4, 5});
    GlobalVars.FtnNum = 315001;
    GlobalVars.NTerms = 2;
    P(1) = 1;
    P(2) = 1;
    EXPECT_THROW(RunFitFromRecord(), ModuleStatusError);
    const auto boxes = Texts("Error");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "The function library \"KXT: External\" let an exception out of kxl_FTN for function "
                        "315001: an exception of unknown type");
}

#endif

}  // namespace
}  // namespace kx::testing
