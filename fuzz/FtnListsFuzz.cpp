// The texts modules answer for their functions, as the function catalogue files them: names into the list
// of function names and ";"-separated category texts into the category list, both sorted without regard
// to case. The bytes are split at LF into texts: names, and after an empty text, category texts. The
// comparison must be a consistent order on any bytes (the sorted lists rely on it): afterwards each list
// is strictly ascending and finds every text that was added.

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fitting/FtnLists.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view a, std::string_view b)
{
    std::fprintf(stderr, "FtnLists: %s: \"%.*s\" / \"%.*s\"\n", what, static_cast<int>(a.size()), a.data(),
                 static_cast<int>(b.size()), b.data());
    std::abort();
}

int Sign(int v) { return (v > 0) - (v < 0); }

template <class List>
void CheckSorted(const List& list)
{
    for (int32_t i = 1; i < list.Count(); ++i) {
        const std::string& a = list.Strings(i - 1);
        const std::string& b = list.Strings(i);
        if (kx::CompareTextNoCase(a, b) >= 0) Fail("list out of order", a, b);
        if (Sign(kx::CompareTextNoCase(b, a)) != 1) Fail("comparison not antisymmetric", a, b);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> names, categories;
    bool inCategories = false;
    while (!bytes.empty()) {
        const size_t nl = bytes.find('\n');
        const std::string_view text = bytes.substr(0, nl);
        bytes.remove_prefix(nl == std::string_view::npos ? bytes.size() : nl + 1);
        if (text.empty())
            inCategories = true;
        else
            (inCategories ? categories : names).push_back(text);
    }

    kx::TqvrFtnNamesList list;
    for (const std::string_view name : names) {
        auto item = std::make_unique<kx::TkxlFtnNamesItem>();
        item->FtnNumber = list.Count();
        const int32_t at = list.Add(name, std::move(item));
        if (kx::CompareTextNoCase(list.Strings(at), name) != 0) Fail("Add answered another entry", name, "");
    }
    CheckSorted(list);
    for (const std::string_view name : names)
        if (list.IndexOf(name) < 0) Fail("an added name is not found", name, "");

    kx::TqvrCategoriesList categoryList;
    for (const std::string_view text : categories) categoryList.AddCategories(text);
    CheckSorted(categoryList);
    for (const std::string_view text : categories) {
        for (std::string_view rest = text; !rest.empty();) {
            const size_t semi = rest.find(';');
            const std::string_view word = rest.substr(0, semi);
            rest.remove_prefix(semi == std::string_view::npos ? rest.size() : semi + 1);
            if (!word.empty() && categoryList.IndexOf(word) < 0) Fail("a category word is not found", word, text);
        }
    }
    return 0;
}
