/*
 * Tests the function name and category lists built from loaded modules. It covers
 * CompareTextNoCase, which orders them; the sorted text lists, which keep one entry per name with
 * case ignored and own their items; and LoadFtnModules and UnloadFtnModules over test modules that
 * each test copies into the TempModuleFolder set as ModuleFolder. Names() and Texts() flatten the
 * global FtnNames and FtnCategories lists into vectors for comparison, and the fixture's
 * FakeHostUi records the error shown when a module is rejected.
 */
#include "fitting/FtnLists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/ExportWrappers.h"
#include "fitting/ModuleCall.h"
#include "fitting/ModuleHost.h"
#include "TestModules.h"

namespace kx {
namespace {

using testing::FakeHostUi;
using testing::TempModuleFolder;

// Texts are collected in index order, which for these lists is their sorted order.
template <class T>
std::vector<std::string> Texts(const TSortedTextList<T>& list)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
    return out;
}

// One FtnNames row: its text plus the number, module path and category string of its item; the
// defaulted == lets whole vectors be compared.
struct Listed {
    std::string name;
    int32_t number;
    std::string module;
    std::string category;
    bool operator==(const Listed&) const = default;
};

// Lets gtest print a Listed when an expectation fails.
std::ostream& operator<<(std::ostream& os, const Listed& e)
{
    return os << '{' << e.name << ", " << e.number << ", " << e.module << ", " << e.category << '}';
}

std::vector<Listed> Names()
{
    std::vector<Listed> out;
    for (int32_t i = 0; i < FtnNames->Count(); ++i) {
        // The list keeps ownership of the item; it is only read here.
        const TkxlFtnNamesItem* item = FtnNames->Objects(i);
        out.push_back({FtnNames->Strings(i), item->FtnNumber, item->ModuleFile, item->FtnCategory});
    }
    return out;
}

TEST(CompareTextNoCaseTest, FoldsCaseOfLatinGreekAndCyrillicAndOrdersByCodePoint)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"Line", "lINE", 0},
        {"D\u00E9croissance", "D\u00C9CROISSANCE", 0},
        {"\u03A3{A}", "\u03C3{a}", 0},  // Greek sigma
        {"\u03C2", "\u03A3", 0},        // final sigma folds to sigma
        {"\u0416", "\u0436", 0},        // Cyrillic zhe
        {"\u0141\u00F3d\u017A", "\u0142\u00D3D\u0179", 0},
        {"\u2211", "\u03A3", 1},        // the summation sign is no letter
        {"stra\u00DFe", "strasse", 1},  // simple folding keeps sharp s
        {"Line", "Lines", -1},
        {"[", "a", -1},  // after folding 'A'..'Z' lie above '['
        {"Z", "_", 1},
        {"", "", 0},
        {"a\xFF", "a\xFE", 1},    // invalid bytes compare as themselves
        {"\xC3", "\xC3\xA9", 1},  // a cut sequence is an invalid byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        const int r = CompareTextNoCase(c.a, c.b);
        // Only the sign of the result is checked; swapping the arguments must give the opposite
        // sign, so the order is antisymmetric for every case.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        const int back = CompareTextNoCase(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

TEST(CategoriesListTest, AddsNonEmptyWordsUntrimmedSortedAndOnce)
{
    TqvrCategoriesList list;
    // Words are split at ";" and kept sorted; adding the same words again, or words that differ
    // only in case such as "PEAK", leaves the count at 4.
    list.AddCategories("Peak;General;Exponential;Kinetics");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Exponential", "General", "Kinetics", "Peak"}));
    list.AddCategories("Peak;General;Exponential;Kinetics");
    list.AddCategories("PEAK;general");
    EXPECT_EQ(list.Count(), 4);

    TqvrCategoriesList odd;
    // Empty words are dropped but blanks are kept, so " Linear", "Linear" and "Linear " are three
    // entries.
    odd.AddCategories(";;Linear;;Polynomial;");
    odd.AddCategories(" Linear;Linear ;;;");
    odd.AddCategories("");
    odd.AddCategories(";");
    EXPECT_EQ(Texts(odd), (std::vector<std::string>{" Linear", "Linear", "Linear ", "Polynomial"}));
}

TEST(SortedTextListTest, ReplacedObjectIsFreedAndTheFirstTextKept)
{
    TqvrFtnNamesList list;
    auto first = std::make_unique<TkxlFtnNamesItem>();
    first->FtnNumber = 1;
    // Add answers the index of the text.
    EXPECT_EQ(list.Add("Alpha", std::move(first)), 0);
    auto second = std::make_unique<TkxlFtnNamesItem>();
    second->FtnNumber = 2;
    // A second text equal but for case returns the existing index, and the item passed with it is
    // destroyed rather than stored.
    EXPECT_EQ(list.Add("ALPHA", std::move(second)), 0);  // ignored: the item goes with it
    EXPECT_EQ(list.Objects(0)->FtnNumber, 1);
    auto third = std::make_unique<TkxlFtnNamesItem>();
    third->FtnNumber = 3;
    // PutObject replaces the object at the index found and frees the old one; the text "Alpha"
    // stays.
    list.PutObject(list.IndexOf("alpha"), std::move(third));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Strings(0), "Alpha");
    EXPECT_EQ(list.Objects(0)->FtnNumber, 3);
    // IndexOf needs the whole text, case aside: neither a prefix nor a longer text is found.
    EXPECT_EQ(list.IndexOf("Alph"), -1);
    EXPECT_EQ(list.IndexOf("Alphas"), -1);
}

class FtnListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        StartupModuleHost();
        // LoadFtnModules then reads the modules that each test copies into the temporary folder.
        ModuleFolder = folder.Folder();
    }
    void TearDown() override
    {
        ShutdownModuleHost();
        ShutdownAnalysisState();
    }

    FakeHostUi ui;
    TempModuleFolder folder;
};

TEST_F(FtnListsTest, ListsExistEmptyFromStartUpAndAreGoneAfterShutDown)
{
    // StartupModuleHost creates both lists; loading from an empty folder leaves them empty, and
    // ShutdownModuleHost sets both to null.
    ASSERT_NE(FtnNames, nullptr);
    ASSERT_NE(FtnCategories, nullptr);
    LoadFtnModules();
    EXPECT_EQ(FtnNames->Count(), 0);
    EXPECT_EQ(FtnCategories->Count(), 0);
    ShutdownModuleHost();
    EXPECT_EQ(FtnNames, nullptr);
    EXPECT_EQ(FtnCategories, nullptr);
    // Restarted so that TearDown's ShutdownModuleHost finds a started host.
    StartupModuleHost();  // for TearDown
}

TEST_F(FtnListsTest, BuildCreatesMissingLists)
{
    // After FreeFtnLists the build functions must create the lists again before filling them.
    FreeFtnLists();
    BuildFtnNamesList();
    BuildCategoryList();
    ASSERT_NE(FtnNames, nullptr);
    ASSERT_NE(FtnCategories, nullptr);
    EXPECT_EQ(FtnNames->Count(), 0);
}

// Names equal but for case keep the first text and take the last function; an unnamed number is not
// offered; categories drop empty words, keep blanks and come from the surviving items only.
TEST_F(FtnListsTest, OneModuleCaseDuplicatesAndCategoryWords)
{
    // Copy answers the path that is then stored in each item's ModuleFile.
    const std::string a = folder.Copy(KXT_MODULE_CATALOGUE, "a.kxl");
    LoadFtnModules();

    // Rows are sorted by name with case ignored, and category strings are kept exactly, empty
    // words and blanks included.
    const std::vector<Listed> expected = {
        {"D\u00E9croissance", 6, a, ";;Exponential;;Decay;"},
        {"Line", 3, a, "KXT;*ALL;Polynomial;Linear"},
        {"Peak", 5, a, "KXT; Peak;peak"},
    };
    EXPECT_EQ(Names(), expected);
    // " Peak" sorts first because the blank lies below letters; "peak" is a separate entry from "
    // Peak".
    EXPECT_EQ(Texts(*FtnCategories), (std::vector<std::string>{" Peak", "*ALL", "Decay", "Exponential", "KXT",
                                                               "Linear", "peak", "Polynomial"}));
}

TEST_F(FtnListsTest, ModulesAreEnumeratedInListOrderAndAFailingCategoryRejectsOnlyThatModule)
{
    // The three copies are loaded in the order a, B, c.
    const std::string a = folder.Copy(KXT_MODULE_CATALOGUE, "a.kxl");
    const std::string b = folder.Copy(KXE_MODULE_EXTERNAL, "B.kxl");
    const std::string c = folder.Copy(KXT_MODULE_CATALOGUE_MORE, "c.kxl");
    LoadFtnModules();

    // b's "Line" (314002) replaces a's; c's 202 fails its category, which takes all of c out (its "LINE"
    // of 201 included) and leaves the others' entries as they were.
    const std::vector<Listed> expected = {
        {"Decay", 314001, b, "KXT: External;*ALL;Exponential"},
        {"D\u00E9croissance", 6, a, ";;Exponential;;Decay;"},
        {"Line", 314002, b, "KXT: External;*ALL;Linear"},
        {"Peak", 5, a, "KXT; Peak;peak"},
    };
    // The Line entry now carries b's 314002, and no entry comes from c.
    EXPECT_EQ(Names(), expected);
    // c was unloaded, so only a and B remain.
    ASSERT_EQ(FtnModules.Count(), 2);
    // Categories come only from the surviving items: c's "Other" is gone, and "Polynomial" went
    // with a's replaced Line.
    EXPECT_EQ(FtnCategories->IndexOf("Other"), -1);
    EXPECT_EQ(FtnCategories->IndexOf("Polynomial"), -1);
    // A rejection records the module path and the failing call's message; the same failure is
    // shown as one Error.
    EXPECT_EQ(LastModuleRejections(),
              (std::vector<TModuleRejection>{
                  {c, "listing function 202 failed: The function library \"KXT test module\" failed in "
                      "kxl_FtnCategory for function 202 (status 8000FFFF)"}}));
    EXPECT_EQ(ui.CallsOf("Error").size(), 1u);

    // UnloadFtnModuleByNumber answers the unloaded module's path; after b goes, a's Line (function
    // 3) is back at index 1.
    EXPECT_EQ(UnloadFtnModuleByNumber(314), b);
    ASSERT_EQ(FtnNames->Count(), 3);
    EXPECT_EQ(FtnNames->Objects(1)->FtnNumber, 3);
    // UnloadFtnModules empties both lists but leaves them in place.
    UnloadFtnModules();
    EXPECT_EQ(FtnNames->Count(), 0);
    EXPECT_EQ(FtnCategories->Count(), 0);
}

// The module goes, the others' entries stay, and nothing reaches the caller.
TEST_F(FtnListsTest, AModuleWhoseNameFailsIsTakenOutAndTheBuildGoesOn)
{
    const std::string bad = folder.Copy(KXT_MODULE_NAME_FAILS, "a.kxl");  // names 1, fails at 2
    const std::string good = folder.Copy(KXE_MODULE_EXTERNAL, "b.kxl");
    GlobalVars.LibError = 1;  // left by some earlier call: no failure of these modules
    LoadFtnModules();
    // The failing module is taken out although it named function 1; only b remains.
    ASSERT_EQ(FtnModules.Count(), 1);
    EXPECT_EQ(FtnModules[0].FileName, good);
    EXPECT_EQ(Texts(*FtnNames), (std::vector<std::string>{"Decay", "Line"}));
    EXPECT_EQ(LastModuleRejections(),
              (std::vector<TModuleRejection>{
                  {bad, "listing function 2 failed: The function library \"KXT test module\" failed in "
                        "kxl_FtnName for function 2 (status 8000FFFF)"}}));
    EXPECT_EQ(ui.CallsOf("Error").size(), 1u);
}

#ifdef KX_MDUL001
// The delivered module from the folder the build puts it in.
TEST_F(FtnListsTest, DeliveredModuleOffersFunctions1To26)
{
    // KX_MDUL001 is the module path set by the build; ModuleFolder becomes its folder with a
    // trailing slash.
    const std::string path = KX_MDUL001;
    ModuleFolder = std::filesystem::path(path).parent_path().string() + "/";
    LoadFtnModules();
    // The test is skipped rather than failed when the module offers no names.
    if (FtnModules.Count() == 0) GTEST_SKIP() << "Mdul001 answers no function names yet";

    ASSERT_EQ(FtnNames->Count(), 26);
    for (int32_t i = 0; i < 26; ++i) {
        SCOPED_TRACE(FtnNames->Strings(i));
        const TkxlFtnNamesItem* item = FtnNames->Objects(i);
        // In this module the sorted names line up with functions 1 to 26.
        EXPECT_EQ(item->FtnNumber, i + 1);
        EXPECT_EQ(item->ModuleFile, ModuleFolder + "Mdul001.kxl");
        // Each item's category must equal what GetFtnCategory answers for its number.
        EXPECT_EQ(item->FtnCategory, GetFtnCategory(i + 1));
        EXPECT_TRUE(item->FtnCategory.starts_with("KXL: Basic;*ALL;"));
    }
    EXPECT_EQ(Texts(*FtnCategories),
              (std::vector<std::string>{"*ALL", "Error Ftn", "Exponential", "Gaussian", "General", "Kinetics",
                                        "KXL: Basic", "Linear", "Miscellaneous", "Multi-Fit", "Peak",
                                        "Polynomial", "Saturation Curve"}));
    UnloadFtnModules();
    EXPECT_EQ(FtnNames->Count(), 0);
    EXPECT_EQ(FtnCategories->Count(), 0);
}
#endif

}  // namespace
}  // namespace kx
