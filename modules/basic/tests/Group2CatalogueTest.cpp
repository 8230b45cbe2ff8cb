// The names, categories, linear and multi-fit answers of the functions 21 to 40 through the exports, code
// unit by code unit against the catalogue fixture (UTF-8, independent of the module's escapes).
#include <string>
#include <vector>

#include "Group2Host.h"
#include "ModuleTestSupport.h"

namespace grp2test {
namespace {

struct CatalogueLine {
    int32_t number;
    std::u16string name;
    std::u16string categories;
    bool linear;
    bool multiFit;
};

std::vector<CatalogueLine> readCatalogue() {
    std::vector<CatalogueLine> out;
    for (const std::vector<std::string>& f : kxmodtest::readFixtureFields(KX_GROUP2_CATALOGUE, 5))
        out.push_back({std::stoi(f[0]), kx::Utf8ToUtf16(f[1]), kx::Utf8ToUtf16(f[2]), f[3] == "1", f[4] == "1"});
    return out;
}

using Group2CatalogueTest = Group2Test;

TEST_F(Group2CatalogueTest, NamedFunctionsMatchTheCatalogue) {
    const std::vector<CatalogueLine> catalogue = readCatalogue();
    ASSERT_EQ(catalogue.size(), 6u);
    for (const CatalogueLine& c : catalogue) {
        ASSERT_NO_FATAL_FAILURE(expectNameAndCategories(c.number, c.name, c.categories));
        kxl_bool linear = 7, multi = 7;
        ASSERT_EQ(ftnIsLinear_(c.number, &linear), KXL_S_OK);
        ASSERT_EQ(multiFit_(c.number, &multi), KXL_S_OK);
        EXPECT_EQ(linear, c.linear ? 1 : 0) << c.number;
        EXPECT_EQ(multi, c.multiFit ? 1 : 0) << c.number;
    }
    EXPECT_EQ(g_vars.LibError, 0);
}

// The two summation signs are different characters, and 22 has a blank before its colon where 23 has none.
TEST_F(Group2CatalogueTest, SignsAndBlanksAreTheExactCodeUnits) {
    kxl_wstr s = nullptr;
    ASSERT_EQ(ftnName_(22, &s), KXL_S_OK);
    EXPECT_EQ(text(s).substr(0, 29), u"0022..Sine with Background : ");
    EXPECT_NE(text(s).find(u'\u03A3'), std::u16string::npos);
    ASSERT_EQ(ftnName_(23, &s), KXL_S_OK);
    EXPECT_EQ(text(s).substr(0, 29), u"0023..Cosine with Background:");
    ASSERT_EQ(ftnName_(26, &s), KXL_S_OK);
    EXPECT_NE(text(s).find(u'\u2211'), std::u16string::npos);
    EXPECT_EQ(text(s).find(u'\u03A3'), std::u16string::npos);
    kxl_wstr_free(s);
}

// 27 to 30 can be evaluated but are not offered; 31 to 40 are nothing at all.
TEST_F(Group2CatalogueTest, NumbersWithoutATextAreNotFunctions) {
    for (int32_t n = 27; n <= 40; ++n) {
        ASSERT_NO_FATAL_FAILURE(expectNoNameAndNoCategories(n));
        kxl_bool linear = 1, multi = 1;
        ASSERT_EQ(ftnIsLinear_(n, &linear), KXL_S_OK);
        ASSERT_EQ(multiFit_(n, &multi), KXL_S_OK);
        EXPECT_TRUE(linear == 0 && multi == 0) << n;
    }
}

}  // namespace
}  // namespace grp2test
