#pragma once

// The function categories tab without widgets: working copies of every function's category text, the
// chosen function's categories, the list of all categories and the rules of the tab's buttons. Lists hold
// each name once, compared without regard to case, and are kept sorted the same way. Nothing outside
// changes before Apply.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// The default category, which the library gives to every function.
inline constexpr const char* rscftncategory_default = "*ALL";

// Splits Text at ";" and adds each non-empty part to the sorted List unless List already holds it.
void AddCategories(std::vector<std::string>& List, std::string_view Text);
// When List has entries, Text := the entries in list order joined with ";"; an empty List leaves Text.
void JoinCategories(const std::vector<std::string>& List, std::string& Text);

// One function of the list: its name, its working category text and its number.
struct TFtnCategoryEntry {
    std::string Name;
    std::string Category;
    int32_t Number = 0;
};

class TFtnCategoryModel {
public:
    // The library's own category text of a function number (GetFtnCategory).
    using TLibraryCategory = std::function<std::string(int32_t FtnNum)>;

    // Functions in the list's order; the first is chosen. AllCategories fills "All Categories".
    void Fill(std::vector<TFtnCategoryEntry> Functions, const std::vector<std::string>& AllCategories);

    const std::vector<TFtnCategoryEntry>& Functions() const { return FFunctions; }
    // The chosen function's position; -1 with an empty list.
    int32_t Chosen() const { return FChosen; }
    const std::vector<std::string>& FtnCategories() const { return FFtnCats; }
    const std::vector<std::string>& AllCategories() const { return FAllCats; }
    // Selections in the two lists (-1 for none) and the new-category text.
    int32_t AllSelected() const { return FAllSel; }
    int32_t FtnSelected() const { return FFtnSel; }
    const std::string& NewCategory() const { return FNewCat; }

    void ChooseFunction(int32_t Index);
    // Selecting in one list clears the other's selection; entering the edit clears both.
    void SelectInAll(int32_t Index);
    void SelectInFtn(int32_t Index);
    void EnterNewCategory();
    void SetNewCategory(std::string Text);

    // "Add New Category": the text as typed to both lists unless they hold it; the function's text follows.
    void AddNewCategory();
    // "Add": the selected entry of all categories to the function's.
    void AddToFunction();
    // "Remove Category": the selected entry, unless it is the function's only one; "All Categories" then
    // holds exactly the categories of all working texts.
    void RemoveCategory();
    // "Reset Ftn Categories" / "Reset  All Categories": the library's texts again.
    void ResetFunction(const TLibraryCategory& Library);
    void ResetAll(const TLibraryCategory& Library);

    bool CanAddToFunction() const { return FAllSel >= 0; }
    bool CanRemove() const;
    bool CanAddNew() const { return !FNewCat.empty(); }
    // The buttons that act on the chosen function need one.
    bool HasFunction() const { return FChosen >= 0; }

    // Hands every function's working text to SetCategory by its number, then the list of all categories in
    // its order to SetAll.
    void Apply(const std::function<void(int32_t FtnNum, const std::string& Category)>& SetCategory,
               const std::function<void(const std::vector<std::string>& All)>& SetAll) const;

private:
    void ShowChosen();
    void JoinIntoChosen();
    void RefillAllCategories();

    std::vector<TFtnCategoryEntry> FFunctions;
    std::vector<std::string> FFtnCats;
    std::vector<std::string> FAllCats;
    int32_t FChosen = -1;
    int32_t FAllSel = -1;
    int32_t FFtnSel = -1;
    std::string FNewCat;
};

}  // namespace kx
