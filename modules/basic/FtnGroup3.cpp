// FtnGroup3.cpp - function group 3 (numbers 41 to 60): reserved numbers without functions.
//
// No number of the group has a name, so the host never offers them. Every answer is empty or neutral; the
// estimates tell the user that they cannot be provided, and the set-up leaves a function without
// parameters or constants.
#include "FtnGroups.h"

namespace kxbasic {

namespace {
constexpr bool in_group(int32_t FtnNum) { return FtnNum >= 41 && FtnNum <= 60; }
}  // namespace

void Grp3FtnName(int32_t, std::u16string& Name) { Name.clear(); }

void Grp3FtnCategory(int32_t, std::u16string& Categories) { Categories.clear(); }

bool Grp3FtnIsLinear(int32_t) { return false; }

Ext Grp3FTN(int32_t, const IntValues&, const ExtValues&, const ExtValues&, ExtArray) { return 0; }

void Grp3AutoEstimates(int32_t, int32_t, const ColNameValues&, const IntValues&, int32_t, int32_t, int32_t,
                       const ExtValues&, int32_t, int32_t, ExtArray) {
    call_host(host().NoAutoEstimatesMsg);
}

void Grp3SelectFTN(int32_t FtnNum, int32_t, int32_t&, int32_t& NTerms, int32_t& NKonsts, IntArray, int32_t& NIV,
                   ExtArray, NameArray, NameArray, ExtArray, ExtArray, int32_t&, int32_t&, int32_t&, int32_t&,
                   kxl_bool&) {
    if (!in_group(FtnNum)) return;
    NTerms = 0;
    NKonsts = 0;
    NIV = 1;
}

void Grp3AnalyticalDerivatives(int32_t, const IntValues&, const ExtValues&, const ExtValues&, ExtArray,
                               ExtArray) {}

bool Grp3MultiFitPermitted(int32_t) { return false; }

bool Grp3MultiFitGenerateConfigs(int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&,
                                 int32_t&, int32_t&, int32_t&, IntArray, ExtArray, ExtArray, kxl_bool&) {
    return false;
}

}  // namespace kxbasic
