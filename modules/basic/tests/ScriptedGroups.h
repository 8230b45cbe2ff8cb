// ScriptedGroups.h - groups 1 and 2 for the tests of the frame: every routine of group 1 fails on demand.
#ifndef KX_MODULES_BASIC_TESTS_SCRIPTEDGROUPS_H
#define KX_MODULES_BASIC_TESTS_SCRIPTEDGROUPS_H

#include "modules/kxl_abi.h"

namespace kxbasic_test {

enum class Fault {
    None,
    DivideByZero,  // 1 / 0 in the module's own arithmetic
    Invalid,       // sqrt(-1)
    Overflow,      // LDBL_MAX * 2
    RangeValues,   // element 0 of a value array
    RangeNames,    // element 129 of a name array worked on in place
    HostCall,      // calls the host's ExtExp(1)
    OutOfMemory,   // std::bad_alloc
    HeaderAccessor, // at1() of kxl_abi.h past the end of an array
    ClearsAllFlags  // clears every IEEE flag, the caller's too, and succeeds
};

struct Script {
    Fault fault = Fault::None;
    bool createVectors = false;  // group 1 creates its two work vectors before the fault
    kxl_ext value = 2.5L;        // what group 1 evaluates to when nothing fails
};

extern Script script;

// Group 1's work vectors, as the tests see them.
kxl_vec group1XVec();
kxl_vec group1YVec();

}  // namespace kxbasic_test

#endif
