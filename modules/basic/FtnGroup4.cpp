// FtnGroup4.cpp - function group 4 (numbers 61 to 80): reserved numbers without functions.
//
// No number of the group has a name, so the host never offers them. Every answer is empty or neutral; the
// estimates tell the user that they cannot be provided, and the set-up changes nothing.
#include "FtnGroups.h"

namespace kxbasic {

void Grp4FtnName(int32_t, std::u16string& Name) { Name.clear(); }

void Grp4FtnCategory(int32_t, std::u16string& Categories) { Categories.clear(); }

bool Grp4FtnIsLinear(int32_t) { return false; }

Ext Grp4FTN(int32_t, const IntValues&, const ExtValues&, const ExtValues&, ExtArray) { return 0; }

void Grp4AutoEstimates(int32_t, int32_t, const ColNameValues&, const IntValues&, int32_t, int32_t, int32_t,
                       const ExtValues&, int32_t, int32_t, ExtArray) {
    call_host(host().NoAutoEstimatesMsg);
}

void Grp4SelectFTN(int32_t, int32_t, int32_t&, int32_t&, int32_t&, IntArray, int32_t&, ExtArray, NameArray,
                   NameArray, ExtArray, ExtArray, int32_t&, int32_t&, int32_t&, int32_t&, kxl_bool&) {}

void Grp4AnalyticalDerivatives(int32_t, const IntValues&, const ExtValues&, const ExtValues&, ExtArray,
                               ExtArray) {}

bool Grp4MultiFitPermitted(int32_t) { return false; }

bool Grp4MultiFitGenerateConfigs(int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&,
                                 int32_t&, int32_t&, int32_t&, IntArray, ExtArray, ExtArray, kxl_bool&) {
    return false;
}

}  // namespace kxbasic
