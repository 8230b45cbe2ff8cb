// The names, categories, linear and multi-fit answers of the functions 21 to 40 through the exports, code
// unit by code unit against the catalogue fixture (UTF-8, independent of the module's escapes).
#include <dlfcn.h>

#include <cstdio>
#include <fstream>

#include "Group2Host.h"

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
    std::ifstream in(KX_GROUP2_CATALOGUE);
    std::vector<CatalogueLine> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(line.substr(start, tab - start));
        f.push_back(line.substr(start));
        if (f.size() != 5) ADD_FAILURE() << "bad fixture line: " << line;
        else
            out.push_back({std::stoi(f[0]), kx::Utf8ToUtf16(f[1]), kx::Utf8ToUtf16(f[2]), f[3] == "1", f[4] == "1"});
    }
    return out;
}

using Group2CatalogueTest = Group2Test;

TEST_F(Group2CatalogueTest, NamedFunctionsMatchTheCatalogue) {
    const std::vector<CatalogueLine> catalogue = readCatalogue();
    ASSERT_EQ(catalogue.size(), 6u);
    for (const CatalogueLine& c : catalogue) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%04d..", c.number);
        kxl_wstr s = nullptr;
        ASSERT_EQ(ftnName_(c.number, &s), KXL_S_OK);
        EXPECT_EQ(text(s), kx::Utf8ToUtf16(prefix) + c.name) << c.number;
        ASSERT_EQ(ftnCategory_(c.number, &s), KXL_S_OK);
        EXPECT_EQ(text(s), u"KXL: Basic;*ALL;" + c.categories) << c.number;
        kxl_wstr_free(s);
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
        kxl_wstr s = kxl_wstr_alloc(u"old", 3);
        ASSERT_EQ(ftnName_(n, &s), KXL_S_OK);
        EXPECT_EQ(s, nullptr) << n;
        ASSERT_EQ(ftnCategory_(n, &s), KXL_S_OK);
        EXPECT_EQ(text(s), u"KXL: Basic;*ALL") << n;
        kxl_wstr_free(s);
        kxl_bool linear = 1, multi = 1;
        ASSERT_EQ(ftnIsLinear_(n, &linear), KXL_S_OK);
        ASSERT_EQ(multiFit_(n, &multi), KXL_S_OK);
        EXPECT_TRUE(linear == 0 && multi == 0) << n;
    }
}

}  // namespace
}  // namespace grp2test
