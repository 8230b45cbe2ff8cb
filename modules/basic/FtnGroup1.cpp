// FtnGroup1.cpp - function group 1 (numbers 1 to 20): the catalogue and the multi-fit answers. The
// evaluation and the analytical derivatives are in FtnGroup1Model.cpp.
//
// The set-up dialogues are in FtnGroup1Setup.cpp, the automatic estimates and the work vectors in
// FtnGroup1Estimates.cpp.
#include <array>
#include <string_view>

#include "FtnGroups.h"

namespace kxbasic {

namespace {

struct CatalogueEntry {
    std::u16string_view name;
    std::u16string_view categories;
    bool linear;
};

// Every character outside ASCII is written as an escape, so that no source encoding can change a text:
// U+03A3 and U+2211 are the two summation signs the names use.
constexpr std::array<CatalogueEntry, 20> kCatalogue = {{
    {u"1st order exponential + bkgrnd: Y=P1*exp(-P2*K1*X) + \u03A3{A[i]*X^(i)}", u"Exponential;Kinetics;General",
     false},
    {u"Sum of 1st order exp's: Y=P1 + \u2211{P[2i]*exp(-P[2i+1]*K[i]*X)}", u"Exponential;Kinetics;General", false},
    {u"Langmuir Adsorption Isotherm: Y = P1*X/(1+P1*X)", u"Saturation Curve;General", false},
    {u"Coupled Saturation Curves (Non-0 origin); e.g.: Y = (P1+P2*P3*X)/(1+P2*X)", u"Saturation Curve;General",
     false},
    {u"Gaussian+bkgrnd: Y=P1*exp[-2.77*{(X-P2)/P3}^2] + \u03A3{A[i-1]*X^(i-1)}", u"Gaussian;Peak", false},
    {u"Lorentzian+bkgrd: Y=P1*P3^2/[4*(X-P2)^2 + P3^2] + \u03A3{A[i-1]*X^(i-1)}", u"Peak;General", false},
    {u"Poisson+bkgrd: Y = P2*exp[X*Ln(P1)-P1-Ln(X!)] + \u03A3{A[i-1]*X^(i-1)}", u"Peak;General", false},
    {u"Multiple Linear: Yi = P0 + \u2211{P[j]*Xij}", u"Linear;Miscellaneous;General", true},
    {u"Power Curve: Y = P1*|X|^P2 + P3", u"Miscellaneous;General", false},
    {u"Rational Function: Y = \u03A3{PN[i]*X^i} / (1 + \u03A3{PD[j]*X^j})", u"Miscellaneous;General", false},
    {u"Polynomial_1: Y = \u03A3{Pn * X^n}", u"Polynomial;Linear;Miscellaneous;General", true},
    {u"Polynomial_2: Y = \u03A3{Pi * |X|^(Ki)}", u"Linear;Polynomial;Miscellaneous;General", true},
    {u"Square Root: Y = P1 + P2*SQRT(|X|))", u"Linear;Miscellaneous;General", true},
    {u"Y = P1 + P2*X + P3/X^2", u"Linear;Miscellaneous;General", true},
    // Listed under Linear, but the logarithm term is fitted by the nonlinear methods.
    {u"Y = P1 + P2/X + P3*Ln[|X|]", u"Linear;Miscellaneous;General", false},
    {u"Error Ftn: Y = P1*erf(P2*X)  + \u03A3{A[i-1]*X^(i-1)}", u"Error Ftn;Miscellaneous;General", false},
    {u"Complementary Error Ftn: Y = P1*erfC(P2*X) + \u03A3{A[i-1]*X^(i-1)}", u"Error Ftn;Miscellaneous;General",
     false},
    {u"Incomplete Gamma Ftn: Y = P1*GammaP(P2, X) + \u03A3{A[i-1]*X^(i-1)}", u"Error Ftn;Miscellaneous;General",
     false},
    {u"Cmplmntr Incmplt Gamma: Y = P1*GammaQ(P2, X) + \u03A3{A[i-1]*X^(i-1)}", u"Error Ftn;Miscellaneous;General",
     false},
    {u"Boiling Curve_1: Y = exp(P1*X^K1 + P2*X^K2) - 1", u"Exponential;General", false},
}};

const CatalogueEntry* entry(int32_t FtnNum) {
    if (FtnNum < 1 || FtnNum > 20) return nullptr;
    return &kCatalogue[static_cast<std::size_t>(FtnNum - 1)];
}

}  // namespace

void Grp1FtnName(int32_t FtnNum, std::u16string& Name) {
    Name.clear();
    if (const CatalogueEntry* e = entry(FtnNum)) Name = e->name;
}

void Grp1FtnCategory(int32_t FtnNum, std::u16string& Categories) {
    Categories.clear();
    if (const CatalogueEntry* e = entry(FtnNum)) Categories = e->categories;
}

bool Grp1FtnIsLinear(int32_t FtnNum) {
    const CatalogueEntry* e = entry(FtnNum);
    return e != nullptr && e->linear;
}

// No function of the group can be fitted in multi-fit mode.
bool Grp1MultiFitPermitted(int32_t) { return false; }

bool Grp1MultiFitGenerateConfigs(int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&,
                                 int32_t&, int32_t&, int32_t&, IntArray, ExtArray, ExtArray, kxl_bool&) {
    return false;
}

}  // namespace kxbasic
