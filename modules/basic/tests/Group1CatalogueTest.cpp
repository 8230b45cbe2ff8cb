// The names, categories and linear flags of the functions 1 to 20 through the exports, compared code unit by
// code unit with the catalogue fixture (written in UTF-8, so it is independent of the module's escapes).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Group1Host.h"
#include "core/WideText.h"

namespace grp1test {
namespace {

struct CatalogueLine {
    int32_t number;
    std::u16string name;
    std::u16string categories;
    bool linear;
};

std::vector<CatalogueLine> readCatalogue() {
    std::ifstream in(KX_GROUP1_CATALOGUE);
    std::vector<CatalogueLine> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(line.substr(start, tab - start));
        f.push_back(line.substr(start));
        if (f.size() != 4) ADD_FAILURE() << "bad fixture line: " << line;
        else out.push_back({std::stoi(f[0]), kx::Utf8ToUtf16(f[1]), kx::Utf8ToUtf16(f[2]), f[3] == "1"});
    }
    return out;
}

using Group1CatalogueTest = Group1Test;

TEST_F(Group1CatalogueTest, NamesCategoriesAndLinearFlagsMatchTheCatalogue) {
    const std::vector<CatalogueLine> catalogue = readCatalogue();
    ASSERT_EQ(catalogue.size(), 20u);
    for (const CatalogueLine& c : catalogue) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%04d..", c.number);
        kxl_wstr s = nullptr;
        ASSERT_EQ(ftnName_(c.number, &s), KXL_S_OK);
        EXPECT_EQ(text(s), kx::Utf8ToUtf16(prefix) + c.name) << c.number;
        ASSERT_EQ(ftnCategory_(c.number, &s), KXL_S_OK);
        EXPECT_EQ(text(s), u"KXL: Basic;*ALL;" + c.categories) << c.number;
        kxl_wstr_free(s);
        kxl_bool linear = 7;
        ASSERT_EQ(ftnIsLinear_(c.number, &linear), KXL_S_OK);
        EXPECT_EQ(linear, c.linear ? 1 : 0) << c.number;
    }
    EXPECT_EQ(g_vars.LibError, 0);
}

// The two summation signs are different characters; a text that merely looks right fails here.
TEST_F(Group1CatalogueTest, SummationSignsAndApostropheAreTheExactCodeUnits) {
    kxl_wstr s = nullptr;
    ASSERT_EQ(ftnName_(2, &s), KXL_S_OK);
    const std::u16string two = text(s);
    EXPECT_NE(two.find(u'\u2211'), std::u16string::npos);
    EXPECT_NE(two.find(u"exp's"), std::u16string::npos);
    ASSERT_EQ(ftnName_(1, &s), KXL_S_OK);
    EXPECT_NE(text(s).find(u'\u03A3'), std::u16string::npos);
    EXPECT_EQ(text(s).find(u'\u2211'), std::u16string::npos);
    kxl_wstr_free(s);
}

// Numbers below 1 still reach group 1, which knows nothing of them.
TEST_F(Group1CatalogueTest, NumbersBelowOneAreNotFunctions) {
    for (int32_t n : {0, -1, -18}) {
        kxl_wstr s = kxl_wstr_alloc(u"old", 3);
        ASSERT_EQ(ftnName_(n, &s), KXL_S_OK);
        EXPECT_EQ(s, nullptr) << n;
        ASSERT_EQ(ftnCategory_(n, &s), KXL_S_OK);
        EXPECT_EQ(text(s), u"KXL: Basic;*ALL") << n;
        kxl_wstr_free(s);
        kxl_bool linear = 1;
        ASSERT_EQ(ftnIsLinear_(n, &linear), KXL_S_OK);
        EXPECT_EQ(linear, 0) << n;
    }
}

}  // namespace
}  // namespace grp1test
