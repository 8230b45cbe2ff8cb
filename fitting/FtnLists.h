#pragma once

// The function catalogue: the names of the functions the loaded modules offer (FtnNames) and the sorted
// list of all their categories (FtnCategories). Both are rebuilt, names first, whenever the module list
// changes; the windows offer functions by name and filter them by category.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

// Compares two UTF-8 texts without regard to case: code point by code point after simple case folding
// (invalid bytes compare as themselves). Answers < 0, 0 or > 0.
int CompareTextNoCase(std::string_view a, std::string_view b);
// The simple case folding of one code point (the code point itself when it has none).
char32_t FoldCase(char32_t c);

// A list of texts kept sorted without regard to case, holding each text once; each entry may own an
// object of type T.
template <class T>
class TSortedTextList {
public:
    TSortedTextList() = default;
    TSortedTextList(const TSortedTextList&) = delete;
    TSortedTextList& operator=(const TSortedTextList&) = delete;

    int32_t Count() const { return static_cast<int32_t>(FEntries.size()); }
    const std::string& Strings(int32_t i) const { return FEntries.at(static_cast<std::size_t>(i)).Text; }
    T* Objects(int32_t i) const { return FEntries.at(static_cast<std::size_t>(i)).Object.get(); }

    // Index of the entry whose text equals Text without regard to case; -1 when there is none.
    int32_t IndexOf(std::string_view Text) const
    {
        const auto at = LowerBound(Text);
        if (at == FEntries.end() || CompareTextNoCase(at->Text, Text) != 0) return -1;
        return static_cast<int32_t>(at - FEntries.begin());
    }

    // Adds Text with its object at the sorted place and answers its index. When the list already holds the
    // text without regard to case, nothing is added and the index of that entry is answered; Object is then
    // freed.
    int32_t Add(std::string_view Text, std::unique_ptr<T> Object = nullptr)
    {
        const auto at = LowerBound(Text);
        if (at != FEntries.end() && CompareTextNoCase(at->Text, Text) == 0)
            return static_cast<int32_t>(at - FEntries.begin());
        const auto added = FEntries.insert(at, Entry{std::string(Text), std::move(Object)});
        return static_cast<int32_t>(added - FEntries.begin());
    }

    // Replaces the object of entry i, freeing the one it held.
    void PutObject(int32_t i, std::unique_ptr<T> Object)
    {
        FEntries.at(static_cast<std::size_t>(i)).Object = std::move(Object);
    }

    void Clear() { FEntries.clear(); }

private:
    struct Entry {
        std::string Text;
        std::unique_ptr<T> Object;
    };

    typename std::vector<Entry>::const_iterator LowerBound(std::string_view Text) const
    {
        return std::lower_bound(
            FEntries.begin(), FEntries.end(), Text,
            [](const Entry& e, std::string_view t) { return CompareTextNoCase(e.Text, t) < 0; });
    }

    std::vector<Entry> FEntries;
};

// One offered function: the module being enumerated when it was listed, its category text as the module
// answers it (";"-separated) and its number.
class TkxlFtnNamesItem {
public:
    std::string ModuleFile;
    std::string FtnCategory;
    int32_t FtnNumber = 0;
};

class TqvrFtnNamesList : public TSortedTextList<TkxlFtnNamesItem> {};

// Category words, without objects.
struct TNoObject {};

class TqvrCategoriesList : public TSortedTextList<TNoObject> {
public:
    // Adds each non-empty word of a ";"-separated text exactly as it stands; a word the list already holds
    // without regard to case is ignored.
    void AddCategories(std::string_view Text);
};

// Exist from the module host's start-up to its shut-down; nullptr outside.
extern std::unique_ptr<TqvrFtnNamesList> FtnNames;
extern std::unique_ptr<TqvrCategoriesList> FtnCategories;

// Empty lists in place of whatever was there; and their release.
void CreateFtnLists();
void FreeFtnLists();

// One entry per function number that has a name, over every module's range in list order; a name that
// occurs again without regard to case keeps its first text and takes the later function. A module that
// fails while its functions are listed (a negative status, an escaping exception or a library error of
// kxl_FtnName or kxl_FtnCategory) is taken out of FtnModules and reported (RejectFtnModule), and the list
// is built again without it: one bad module leaves the others' entries intact. LibError is cleared first.
void BuildFtnNamesList();
// Every category word of every listed function.
void BuildCategoryList();

}  // namespace kx
