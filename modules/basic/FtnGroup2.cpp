// FtnGroup2.cpp - function group 2 (numbers 21 to 40): the catalogue and the multi-fit answers (the
// enumeration of function 24's configurations is in FtnGroup2MultiFit.cpp).
//
// Only 21 to 26 have names, so the host offers only those. 27 to 30 evaluate, set up and estimate but stay
// unnamed; 31 to 40 answer nothing. The evaluation and the analytical derivatives are in FtnGroup2Model.cpp,
// the set-up dialogues in FtnGroup2Setup.cpp, the automatic estimates and the work vectors in
// FtnGroup2Estimates.cpp.
#include <array>
#include <string_view>

#include "FtnGroups.h"

namespace kxbasic {

namespace {

struct CatalogueEntry {
    std::u16string_view name;
    std::u16string_view categories;
};

// Every character outside ASCII is an escape: U+03A3 and U+2211 are two different summation signs. The blank
// before the colon of 22, missing in 23, belongs to the names.
constexpr std::array<CatalogueEntry, 6> kCatalogue = {{
    {u"Boiling Curve_2: Y = exp(P1*X^P3 + P2*X^P4) - 1", u"Exponential;General"},
    {u"Sine with Background : Y = P1 * Sin(P2*X+P3) + \u03A3{ A(i) * X^(i) }", u"Miscellaneous;General"},
    {u"Cosine with Background: Y = P1 * Cos(P2*X+P3) + \u03A3{A(i)*X^(i)}", u"Miscellaneous;General"},
    {u"Multiple Linear_2: Yi = \u03A3{P[j]*X[i,K[j]]}", u"Linear;Miscellaneous;General;Multi-Fit"},
    {u"Y = P0*X + \u2211(P[2j]*(1 - exp(-P[2j+1]*X)))", u"Exponential;Miscellaneous;General"},
    {u"Y = \u2211(P[2j-1]*(1 - exp(-P[2j]*X)))", u"Exponential;Miscellaneous;General"},
}};

const CatalogueEntry* entry(int32_t FtnNum) {
    if (FtnNum < 21 || FtnNum > 26) return nullptr;
    return &kCatalogue[static_cast<std::size_t>(FtnNum - 21)];
}

// The multiple linear model over chosen X columns is the group's only linear and only multi-fit function.
constexpr int32_t kMultipleLinear = 24;

}  // namespace

void Grp2FtnName(int32_t FtnNum, std::u16string& Name) {
    Name.clear();
    if (const CatalogueEntry* e = entry(FtnNum)) Name = e->name;
}

void Grp2FtnCategory(int32_t FtnNum, std::u16string& Categories) {
    Categories.clear();
    if (const CatalogueEntry* e = entry(FtnNum)) Categories = e->categories;
}

bool Grp2FtnIsLinear(int32_t FtnNum) { return FtnNum == kMultipleLinear; }

bool Grp2MultiFitPermitted(int32_t FtnNum) { return FtnNum == kMultipleLinear; }

}  // namespace kxbasic
