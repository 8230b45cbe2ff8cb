// The names, categories and linear flags of the functions 1 to 20 through the exports, compared code unit by
// code unit with the catalogue fixture (written in UTF-8, so it is independent of the module's escapes).
#include <string>
#include <vector>

#include "Group1Host.h"
#include "ModuleTestSupport.h"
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
    std::vector<CatalogueLine> out;
    for (const std::vector<std::string>& f : kxmodtest::readFixtureFields(KX_GROUP1_CATALOGUE, 4))
        out.push_back({std::stoi(f[0]), kx::Utf8ToUtf16(f[1]), kx::Utf8ToUtf16(f[2]), f[3] == "1"});
    return out;
}

using Group1CatalogueTest = Group1Test;

TEST_F(Group1CatalogueTest, NamesCategoriesAndLinearFlagsMatchTheCatalogue) {
    const std::vector<CatalogueLine> catalogue = readCatalogue();
    ASSERT_EQ(catalogue.size(), 20u);
    for (const CatalogueLine& c : catalogue) {
        ASSERT_NO_FATAL_FAILURE(expectNameAndCategories(c.number, c.name, c.categories));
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
        ASSERT_NO_FATAL_FAILURE(expectNoNameAndNoCategories(n));
        kxl_bool linear = 1;
        ASSERT_EQ(ftnIsLinear_(n, &linear), KXL_S_OK);
        EXPECT_EQ(linear, 0) << n;
    }
}

}  // namespace
}  // namespace grp1test
