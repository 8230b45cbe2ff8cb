// ScriptedGroups.cpp - groups 1 and 2 for the tests of the frame. Group 1 performs the fault of the script
// in whichever routine is called; group 2 answers neutrally.
#include "ScriptedGroups.h"

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <new>

#include "FtnGroups.h"

namespace kxbasic_test {
// Tests set the script before an export; group 1 reads it anew on every call.
Script script;
}  // namespace kxbasic_test

namespace kxbasic {

using kxbasic_test::Fault;
using kxbasic_test::script;

namespace {

// Made by perform when createVectors is set, released by Grp1Abort, and shown to tests through
// group1XVec and group1YVec.
kxl_vec Grp1XVec = nullptr;
kxl_vec Grp1YVec = nullptr;

// Runs the scripted fault and answers the value the routine computed (stored, so the arithmetic happens).
Ext perform(const IntValues& fvs, NameArray* names) {
    // Vectors are made before the fault, so a test sees what remains after the failure.
    if (script.createVectors) {
        call_host(host().VecCreate, &Grp1XVec, 10);
        call_host(host().VecCreate, &Grp1YVec, 10);
    }
    // Volatile keeps the compiler from working out 1 / 0 or the overflow in advance, so the fault
    // happens at run time and raises its IEEE flag.
    volatile Ext operand = 0;
    Ext result = script.value;
    switch (script.fault) {
    case Fault::None:
        break;
    case Fault::DivideByZero:
        operand = 0;
        result = 1 / operand;
        break;
    case Fault::Invalid:
        operand = -1;
        result = std::sqrt(static_cast<Ext>(operand));
        break;
    case Fault::Overflow:
        operand = LDBL_MAX;
        result = operand * 2;
        break;
    case Fault::RangeValues:
        // Index 0 lies below the 1-based range of the value array.
        result = fvs(0);
        break;
    case Fault::RangeNames:
        // Name arrays hold 128 entries, so 129 is one past the end.
        if (names != nullptr) assign_wstr(&(*names)(129), u"P129");
        break;
    case Fault::HostCall:
        result = call_host(host().ExtExp, static_cast<Ext>(1));
        break;
    case Fault::OutOfMemory:
        // The exception leaves perform and the group routine that called it.
        throw std::bad_alloc();
    case Fault::ClearsAllFlags:
        // Clears the caller's flags as well as the module's, then succeeds.
        std::feclearexcept(FE_ALL_EXCEPT);
        break;
    case Fault::HeaderAccessor: {
        int32_t values[KXL_NVALS] = {};
        // One past the end, so the header's at1 throws std::out_of_range.
        result = at1(values, KXL_NVALS + 1);
        break;
    }
    }
    // Stored through a volatile so the arithmetic is not dropped when the caller ignores the
    // answer, as FtnName and FtnCategory do.
    volatile Ext stored = result;
    return stored;
}

// Empty values, used by the routines that have no FVS argument.
const IntValues kNoValues;

}  // namespace

void Grp1FtnName(int32_t, std::u16string& Name) {
    perform(kNoValues, nullptr);
    Name.clear();
}

void Grp1FtnCategory(int32_t, std::u16string& Categories) {
    perform(kNoValues, nullptr);
    Categories.clear();
}

// True unless the scripted value is 0; the default 2.5 answers True.
bool Grp1FtnIsLinear(int32_t) { return perform(kNoValues, nullptr) != 0; }

Ext Grp1FTN(int32_t, const IntValues& FVS, const ExtValues&, const ExtValues&, ExtArray) {
    return perform(FVS, nullptr);
}

void Grp1AutoEstimates(int32_t, int32_t, const ColNameValues&, const IntValues& FVS, int32_t, int32_t, int32_t,
                       const ExtValues&, int32_t, int32_t, ExtArray P) {
    // The result goes into the first parameter.
    P(1) = perform(FVS, nullptr);
}

void Grp1SelectFTN(int32_t, int32_t, int32_t&, int32_t&, int32_t&, IntArray, int32_t&, ExtArray, NameArray PNames,
                   NameArray, ExtArray, ExtArray, int32_t&, int32_t&, int32_t&, int32_t&, kxl_bool&) {
    // The parameter-name array is passed so that RangeNames writes into it in place.
    perform(kNoValues, &PNames);
}

void Grp1AnalyticalDerivatives(int32_t, const IntValues& FVS, const ExtValues&, const ExtValues&, ExtArray,
                               ExtArray D) {
    // The result goes into the derivative of the first parameter.
    D(1) = perform(FVS, nullptr);
}

bool Grp1MultiFitPermitted(int32_t) { return perform(kNoValues, nullptr) != 0; }

bool Grp1MultiFitGenerateConfigs(int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&,
                                 int32_t&, int32_t&, int32_t&, IntArray, ExtArray, ExtArray, kxl_bool&) {
    return perform(kNoValues, nullptr) != 0;
}

void Grp1Abort() {
    release_work_vector(Grp1XVec);
    release_work_vector(Grp1YVec);
}

// Group 2 answers empty, false or 0 and writes nothing else.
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
void Grp2Abort() {}

}  // namespace kxbasic

namespace kxbasic_test {
// The tests' view of group 1's two work vectors, null until perform makes them.
kxl_vec group1XVec() { return kxbasic::Grp1XVec; }
kxl_vec group1YVec() { return kxbasic::Grp1YVec; }
}  // namespace kxbasic_test
