/*
 * Keeps working copies of every function's category text plus two sorted name lists, the chosen
 * function's categories and all categories, both free of entries that differ only in case. Each
 * button method edits a list and then, through JoinIntoChosen, writes the function's list back
 * into the chosen entry's text. ShowChosen goes the other way and rebuilds that list from the
 * text. Removing and resetting rebuild the all-categories list from every working text. Apply is
 * the only way the results leave the model.
 */
#include "windows/logic/FtnCategoryModel.h"

#include <algorithm>

#include "fitting/FtnLists.h"

namespace kx {

namespace {

bool LessNoCase(const std::string& a, std::string_view b)
{
    return CompareTextNoCase(a, b) < 0;
}

// Adds Text at its sorted place unless the list holds it; answers its position.
int32_t AddSorted(std::vector<std::string>& List, std::string_view Text)
{
    // lower_bound with LessNoCase keeps the order CompareTextNoCase gives, so the next line can
    // spot a name that differs only in case: adding "linear" while "Linear" is held returns the
    // held position and keeps its spelling.
    const auto at = std::lower_bound(List.begin(), List.end(), Text, LessNoCase);
    if (at != List.end() && CompareTextNoCase(*at, Text) == 0) return static_cast<int32_t>(at - List.begin());
    return static_cast<int32_t>(List.insert(at, std::string(Text)) - List.begin());
}

bool Holds(const std::vector<std::string>& List, std::string_view Text)
{
    // binary_search needs the list sorted by this same comparison, which AddSorted keeps.
    return std::binary_search(List.begin(), List.end(), Text,
                              [](std::string_view a, std::string_view b) { return CompareTextNoCase(a, b) < 0; });
}

}  // namespace

void AddCategories(std::vector<std::string>& List, std::string_view Text)
{
    while (!Text.empty()) {
        // find gives npos when no ';' remains, and min turns that into the rest of the text. Empty
        // pieces are skipped, so "a;;b" adds "a", skips the empty piece (end 0), then adds "b".
        const std::size_t end = std::min(Text.find(';'), Text.size());
        if (end > 0) AddSorted(List, Text.substr(0, end));
        // end + 1 drops the separator; min stops at the end when no separator followed the last
        // piece.
        Text.remove_prefix(std::min(end + 1, Text.size()));
    }
}

void JoinCategories(const std::vector<std::string>& List, std::string& Text)
{
    // An empty list leaves Text as it was rather than making it empty.
    if (List.empty()) return;
    std::string joined = List.front();
    for (std::size_t i = 1; i < List.size(); ++i) joined += ';' + List[i];
    Text = std::move(joined);
}

void TFtnCategoryModel::Fill(std::vector<TFtnCategoryEntry> Functions, const std::vector<std::string>& AllCategories)
{
    FFunctions = std::move(Functions);
    FChosen = FFunctions.empty() ? -1 : 0;
    ShowChosen();
    FAllCats.clear();
    // AddSorted sorts the given names and merges entries that differ only in case.
    for (const std::string& name : AllCategories) AddSorted(FAllCats, name);
    FAllSel = -1;
}

void TFtnCategoryModel::ShowChosen()
{
    FFtnCats.clear();
    FFtnSel = -1;
    // The function's list is rebuilt, so its selection is cleared.
    if (FChosen >= 0) AddCategories(FFtnCats, FFunctions[static_cast<std::size_t>(FChosen)].Category);
}

void TFtnCategoryModel::JoinIntoChosen()
{
    if (FChosen >= 0) JoinCategories(FFtnCats, FFunctions[static_cast<std::size_t>(FChosen)].Category);
}

void TFtnCategoryModel::RefillAllCategories()
{
    // With no functions, the list keeps what Fill gave it; otherwise names that no working text
    // holds any more drop out.
    if (FFunctions.empty()) return;
    FAllCats.clear();
    FAllSel = -1;
    for (const TFtnCategoryEntry& f : FFunctions) AddCategories(FAllCats, f.Category);
}

void TFtnCategoryModel::ChooseFunction(int32_t Index)
{
    if (Index < 0 || Index >= static_cast<int32_t>(FFunctions.size())) return;
    FChosen = Index;
    ShowChosen();
}

void TFtnCategoryModel::SelectInAll(int32_t Index)
{
    FAllSel = Index >= 0 && Index < static_cast<int32_t>(FAllCats.size()) ? Index : -1;
    if (FAllSel >= 0) FFtnSel = -1;
}

void TFtnCategoryModel::SelectInFtn(int32_t Index)
{
    FFtnSel = Index >= 0 && Index < static_cast<int32_t>(FFtnCats.size()) ? Index : -1;
    if (FFtnSel >= 0) FAllSel = -1;
}

void TFtnCategoryModel::EnterNewCategory()
{
    FAllSel = -1;
    FFtnSel = -1;
}

void TFtnCategoryModel::SetNewCategory(std::string Text)
{
    // A category text cannot hold its own separator.
    std::erase(Text, ';');
    FNewCat = std::move(Text);
}

void TFtnCategoryModel::AddNewCategory()
{
    if (!HasFunction() || FNewCat.empty()) return;
    FFtnSel = -1;
    FAllSel = -1;
    if (!Holds(FFtnCats, FNewCat)) AddSorted(FFtnCats, FNewCat);
    if (!Holds(FAllCats, FNewCat)) AddSorted(FAllCats, FNewCat);
    JoinIntoChosen();
}

void TFtnCategoryModel::AddToFunction()
{
    if (!HasFunction() || FAllSel < 0) return;
    // AddSorted returns the held position for a name already there, so adding it twice changes
    // nothing.
    AddSorted(FFtnCats, FAllCats[static_cast<std::size_t>(FAllSel)]);
    JoinIntoChosen();
}

bool TFtnCategoryModel::CanRemove() const
{
    // A function keeps at least one category and never loses the default one, whatever its case.
    return FFtnSel >= 0 && FFtnCats.size() > 1 &&
           CompareTextNoCase(FFtnCats[static_cast<std::size_t>(FFtnSel)], rscftncategory_default) != 0;
}

void TFtnCategoryModel::RemoveCategory()
{
    if (!HasFunction() || !CanRemove()) return;
    FFtnCats.erase(FFtnCats.begin() + FFtnSel);
    // The size was above 1 before the erase, so entry 0 exists.
    FFtnSel = 0;
    FAllSel = -1;
    JoinIntoChosen();
    // The removed name leaves "All Categories" only when no other function's text still holds it.
    RefillAllCategories();
}

void TFtnCategoryModel::ResetFunction(const TLibraryCategory& Library)
{
    if (!HasFunction()) return;
    TFtnCategoryEntry& f = FFunctions[static_cast<std::size_t>(FChosen)];
    // Library is called with the function's number, not with its list position.
    f.Category = Library(f.Number);
    ShowChosen();
    RefillAllCategories();
}

void TFtnCategoryModel::ResetAll(const TLibraryCategory& Library)
{
    if (!HasFunction()) return;
    for (TFtnCategoryEntry& f : FFunctions) f.Category = Library(f.Number);
    ShowChosen();
    RefillAllCategories();
}

void TFtnCategoryModel::Apply(const std::function<void(int32_t, const std::string&)>& SetCategory,
                              const std::function<void(const std::vector<std::string>&)>& SetAll) const
{
    for (const TFtnCategoryEntry& f : FFunctions) SetCategory(f.Number, f.Category);
    SetAll(FAllCats);
}

}  // namespace kx
