// FtnGroup2.cpp - function group 2 (numbers 21 to 40).
//
// The group is not served yet: every number answers empty or neutral, the set-up and the estimates change
// nothing and ask nothing. The work vectors and their release are in place for the estimates.
#include "FtnGroups.h"

namespace kxbasic {

namespace {
kxl_vec Grp2XVec = nullptr;
kxl_vec Grp2YVec = nullptr;
kxl_vec Grp2TailXVec = nullptr;
kxl_vec Grp2TailYVec = nullptr;
}  // namespace

void Grp2FtnName(int32_t, std::u16string& Name) { Name.clear(); }

void Grp2FtnCategory(int32_t, std::u16string& Categories) { Categories.clear(); }

bool Grp2FtnIsLinear(int32_t) { return false; }

Ext Grp2FTN(int32_t, const IntValues&, const ExtValues&, const ExtValues&, ExtArray) { return 0; }

void Grp2AutoEstimates(int32_t, int32_t, const ColNameValues&, const IntValues&, int32_t, int32_t, int32_t,
                       const ExtValues&, int32_t, int32_t, ExtArray) {}

void Grp2SelectFTN(int32_t, int32_t, int32_t&, int32_t&, int32_t&, IntArray, int32_t&, ExtArray, NameArray,
                   NameArray, ExtArray, ExtArray, int32_t&, int32_t&, int32_t&, int32_t&, kxl_bool&) {}

void Grp2AnalyticalDerivatives(int32_t, const IntValues&, const ExtValues&, const ExtValues&, ExtArray,
                               ExtArray) {}

bool Grp2MultiFitPermitted(int32_t) { return false; }

bool Grp2MultiFitGenerateConfigs(int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&,
                                 int32_t&, int32_t&, int32_t&, IntArray, ExtArray, ExtArray, kxl_bool&) {
    return false;
}

void Grp2Abort() {
    release_work_vector(Grp2XVec);
    release_work_vector(Grp2YVec);
    release_work_vector(Grp2TailXVec);
    release_work_vector(Grp2TailYVec);
}

}  // namespace kxbasic
