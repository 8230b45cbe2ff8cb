/*
 * Tests the function-category model behind the categories dialog: splitting and joining semicolon
 * texts, and how TFtnCategoryModel keeps its parts consistent. These parts are each function's
 * category text, the chosen function's list, the list of all categories and two selections that
 * exclude each other. The tests change them by adding, removing, resetting from the library and
 * applying. The fixture fills the model with three functions and their texts. Lib looks up the
 * library texts for the resets in a map keyed by function number.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "windows/logic/FtnCategoryModel.h"

namespace kx {
namespace {

using Names = std::vector<std::string>;

TEST(CategoryText, SplitAndJoin)
{
    Names list;
    AddCategories(list, ";b;;*ALL;a;B;");  // empty parts ignored, "B" already held as "b"
    // The list comes out sorted, and * sorts before the letters.
    EXPECT_EQ(list, (Names{"*ALL", "a", "b"}));
    std::string text = "kept";
    // Joining an empty list leaves the text as it was.
    JoinCategories({}, text);
    EXPECT_EQ(text, "kept");
    JoinCategories(list, text);
    EXPECT_EQ(text, "*ALL;a;b");
}

class FtnCategories : public ::testing::Test {
protected:
    void SetUp() override
    {
        Model.Fill({{"Exponential", "*ALL;Exponential", 1}, {"Gauss", "*ALL;Peak", 2}, {"Lorentz", "*ALL;Peak", 3}},
                   {"*ALL", "Exponential", "Peak"});
    }
    // Category text of the function at index i in the model's order.
    std::string Text(int32_t i) const { return Model.Functions()[static_cast<std::size_t>(i)].Category; }
    // Index of Name in List by exact, case-sensitive match, or -1.
    int32_t IndexIn(const Names& List, const char* Name) const
    {
        for (std::size_t i = 0; i < List.size(); ++i)
            if (List[i] == Name) return static_cast<int32_t>(i);
        return -1;
    }
    std::map<int32_t, std::string> Library{{1, "*ALL;Exponential"}, {2, "*ALL;Peak"}, {3, "*ALL;Peak"}};
    // map::at throws for a function number the map lacks.
    TFtnCategoryModel::TLibraryCategory Lib = [this](int32_t n) { return Library.at(n); };
    TFtnCategoryModel Model;
};

TEST_F(FtnCategories, TheDefaultAndTheOnlyCategoryCannotBeRemoved)
{
    // After Fill, the first function is chosen.
    EXPECT_EQ(Model.Chosen(), 0);
    EXPECT_EQ(Model.FtnCategories(), (Names{"*ALL", "Exponential"}));
    Model.SelectInFtn(IndexIn(Model.FtnCategories(), "*ALL"));
    EXPECT_FALSE(Model.CanRemove());
    Model.Fill({{"Odd", "*all;Special", 4}, {"Single", "Special", 5}}, {});
    Model.SelectInFtn(IndexIn(Model.FtnCategories(), "*all"));  // any letter case
    EXPECT_FALSE(Model.CanRemove());
    Model.SelectInFtn(IndexIn(Model.FtnCategories(), "Special"));
    EXPECT_TRUE(Model.CanRemove());
    Model.ChooseFunction(1);
    Model.SelectInFtn(0);
    EXPECT_FALSE(Model.CanRemove());  // its only one
    // RemoveCategory while CanRemove is false leaves the text unchanged.
    Model.RemoveCategory();
    EXPECT_EQ(Text(1), "Special");
}

TEST_F(FtnCategories, SelectionsExcludeEachOtherAndDriveTheButtons)
{
    EXPECT_FALSE(Model.CanAddToFunction());
    EXPECT_FALSE(Model.CanAddNew());
    // A selection in the all-categories list enables adding it to the function; a selection in
    // either list clears the other.
    Model.SelectInAll(1);
    EXPECT_TRUE(Model.CanAddToFunction());
    Model.SelectInFtn(1);
    EXPECT_EQ(Model.AllSelected(), -1);
    EXPECT_TRUE(Model.CanRemove());
    Model.SelectInAll(0);
    EXPECT_EQ(Model.FtnSelected(), -1);
    // Starting a new category also clears the all-categories selection.
    Model.EnterNewCategory();
    EXPECT_EQ(Model.AllSelected(), -1);
    Model.SetNewCategory("a;b");  // the separator is refused, typed or pasted
    EXPECT_EQ(Model.NewCategory(), "ab");
    EXPECT_TRUE(Model.CanAddNew());
}

TEST_F(FtnCategories, AddNewKeepsTheTextAsTypedAndAHeldTextChangesNothing)
{
    // The text is not trimmed and stays sorted, so the leading space puts " Decay " before *ALL.
    Model.SetNewCategory(" Decay ");
    Model.AddNewCategory();
    EXPECT_EQ(Text(0), " Decay ;*ALL;Exponential");
    EXPECT_NE(IndexIn(Model.AllCategories(), " Decay "), -1);
    EXPECT_EQ(Model.NewCategory(), " Decay ");

    Model.SetNewCategory("exponential");  // held, without regard to case
    const Names all = Model.AllCategories();
    Model.AddNewCategory();
    EXPECT_EQ(Model.FtnCategories(), (Names{" Decay ", "*ALL", "Exponential"}));
    EXPECT_EQ(Model.AllCategories(), all);
    EXPECT_EQ(Text(0), " Decay ;*ALL;Exponential");
}

TEST_F(FtnCategories, RemovingDropsACategoryFromAllOnlyWhenNoOtherFunctionHasIt)
{
    Model.ChooseFunction(1);  // Gauss: *ALL;Peak, which Lorentz has too
    Model.SelectInFtn(IndexIn(Model.FtnCategories(), "Peak"));
    // After a removal the selection moves to index 0, and Peak stays in All because Lorentz still
    // has it.
    Model.RemoveCategory();
    EXPECT_EQ(Text(1), "*ALL");
    EXPECT_EQ(Model.FtnSelected(), 0);
    EXPECT_EQ(Model.AllCategories(), (Names{"*ALL", "Exponential", "Peak"}));

    Model.ChooseFunction(0);
    Model.SelectInFtn(IndexIn(Model.FtnCategories(), "Exponential"));
    // No other function has Exponential, so it leaves All as well.
    Model.RemoveCategory();
    EXPECT_EQ(Model.AllCategories(), (Names{"*ALL", "Peak"}));
}

TEST_F(FtnCategories, ResetsBringBackTheLibrarysTexts)
{
    Model.SelectInAll(IndexIn(Model.AllCategories(), "Peak"));
    Model.AddToFunction();  // Exponential gets Peak
    Model.ChooseFunction(1);
    Model.SetNewCategory("Bell");
    Model.AddNewCategory();  // Gauss gets Bell
    // ResetFunction restores only the chosen Gauss; Exponential keeps the Peak it was given.
    Model.ResetFunction(Lib);
    EXPECT_EQ(Text(1), "*ALL;Peak");
    EXPECT_EQ(Model.FtnCategories(), (Names{"*ALL", "Peak"}));
    // "All Categories" holds exactly the categories of all current texts: Bell is gone.
    EXPECT_EQ(Model.AllCategories(), (Names{"*ALL", "Exponential", "Peak"}));
    EXPECT_EQ(Text(0), "*ALL;Exponential;Peak");

    // ResetAll restores every text but keeps the chosen function.
    Model.ResetAll(Lib);
    EXPECT_EQ(Text(0), "*ALL;Exponential");
    EXPECT_EQ(Model.Chosen(), 1);
}

TEST_F(FtnCategories, ApplyGoesByFunctionNumberEvenForTwoFunctionsOfOneName)
{
    // Two functions share a name but not a number, so Apply must key its writes by number.
    Model.Fill({{"Gauss", "*ALL;Peak", 2}, {"Gauss", "*ALL;Peak", 7}}, {"*ALL", "Peak"});
    Model.ChooseFunction(1);
    Model.SetNewCategory("Other");
    Model.AddNewCategory();
    std::map<int32_t, std::string> written;
    Names all;
    // The first callback gets each function's number and sorted text, and the second gets the
    // all-categories list.
    Model.Apply([&](int32_t n, const std::string& text) { written[n] = text; }, [&](const Names& a) { all = a; });
    EXPECT_EQ(written, (std::map<int32_t, std::string>{{2, "*ALL;Peak"}, {7, "*ALL;Other;Peak"}}));
    EXPECT_EQ(all, (Names{"*ALL", "Other", "Peak"}));
}

TEST(FtnCategoriesEmpty, WithoutFunctionsTheButtonsDoNothing)
{
    TFtnCategoryModel model;
    // Without functions, each button call must do nothing; the reset lambdas throw if any lookup
    // is made.
    model.Fill({}, {"*ALL"});
    EXPECT_FALSE(model.HasFunction());
    model.SetNewCategory("New");
    model.AddNewCategory();
    model.ResetAll([](int32_t) -> std::string { throw std::logic_error("no function to reset"); });
    model.ResetFunction([](int32_t) -> std::string { throw std::logic_error("no function to reset"); });
    EXPECT_EQ(model.AllCategories(), Names{"*ALL"});
    EXPECT_TRUE(model.FtnCategories().empty());
}

}  // namespace
}  // namespace kx
