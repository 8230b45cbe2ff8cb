// Group2Host.h - the host of the group 1 tests with the routines that the functions 21 to 40 add: the
// program's sine, cosine and rounding behind the table, and the multi-fit answer bound.
#ifndef KX_MODULES_BASIC_TESTS_GROUP2HOST_H
#define KX_MODULES_BASIC_TESTS_GROUP2HOST_H

#include <dlfcn.h>

#include "Group1Host.h"
#include "ModuleTestSupport.h"
#include "core/ExtMath.h"

namespace grp2test {

using grp1test::g_vars;
using grp1test::nearLD;
using grp1test::narrow;
using grp1test::text;

namespace hosted {

// As the program's table runs a routine; a fault answers 0.
template <class F>
auto run(F f) -> decltype(f()) {
    return kxmodtest::runHosted(g_vars, false, f);
}

inline kxl_ext Sin(kxl_ext x) { return run([&] { return kx::ExtSin(x); }); }
inline kxl_ext Cos(kxl_ext x) { return run([&] { return kx::ExtCos(x); }); }
inline int64_t Round(kxl_ext x) { return run([&] { return kx::ExtRound(x); }); }

}  // namespace hosted

class Group2Test : public grp1test::Group1Test {
protected:
    void SetUp() override {
        grp1test::Group1Test::SetUp();
        if (HasFatalFailure()) return;
        table_.ExtSin = hosted::Sin;
        table_.ExtCos = hosted::Cos;
        table_.ExtRound = hosted::Round;
        ASSERT_EQ(init_(&g_vars, &maxPtsLimit_, &table_), KXL_S_OK);
        multiFit_ = reinterpret_cast<kxl_MultiFitPermitted_fn>(dlsym(handle_, "kxl_MultiFitPermitted"));
        ASSERT_NE(multiFit_, nullptr);
    }
    kxl_MultiFitPermitted_fn multiFit_ = nullptr;
};

}  // namespace grp2test

#endif  // KX_MODULES_BASIC_TESTS_GROUP2HOST_H
