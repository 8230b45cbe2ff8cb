// FtnGroup1.cpp - function group 1 (numbers 1 to 20).
//
// The group is not served yet: every number answers empty or neutral, the set-up and the estimates change
// nothing and ask nothing. The work vectors and their release are in place for the estimates.
#include "FtnGroups.h"

namespace kxbasic {

namespace {
kxl_vec Grp1XVec = nullptr;
kxl_vec Grp1YVec = nullptr;
}  // namespace

void Grp1FtnName(int32_t, std::u16string& Name) { Name.clear(); }

void Grp1FtnCategory(int32_t, std::u16string& Categories) { Categories.clear(); }

bool Grp1FtnIsLinear(int32_t) { return false; }

Ext Grp1FTN(int32_t, const IntValues&, const ExtValues&, const ExtValues&, ExtArray) { return 0; }

void Grp1AutoEstimates(int32_t, int32_t, const ColNameValues&, const IntValues&, int32_t, int32_t, int32_t,
                       const ExtValues&, int32_t, int32_t, ExtArray) {}

void Grp1SelectFTN(int32_t, int32_t, int32_t&, int32_t&, int32_t&, IntArray, int32_t&, ExtArray, NameArray,
                   NameArray, ExtArray, ExtArray, int32_t&, int32_t&, int32_t&, int32_t&, kxl_bool&) {}

void Grp1AnalyticalDerivatives(int32_t, const IntValues&, const ExtValues&, const ExtValues&, ExtArray,
                               ExtArray) {}

bool Grp1MultiFitPermitted(int32_t) { return false; }

bool Grp1MultiFitGenerateConfigs(int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&,
                                 int32_t&, int32_t&, int32_t&, IntArray, ExtArray, ExtArray, kxl_bool&) {
    return false;
}

void Grp1Abort() {
    release_work_vector(Grp1XVec);
    release_work_vector(Grp1YVec);
}

}  // namespace kxbasic
