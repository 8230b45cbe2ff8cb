// Group2Host.h - the host of the group 1 tests with the routines that the functions 21 to 40 add: the
// program's sine, cosine and rounding behind the table, and the multi-fit answer bound.
#ifndef KX_MODULES_BASIC_TESTS_GROUP2HOST_H
#define KX_MODULES_BASIC_TESTS_GROUP2HOST_H

#include <dlfcn.h>

#include <cfenv>
#include <exception>
#include <limits>

#include "Group1Host.h"
#include "core/ExtMath.h"
#include "core/WideText.h"

namespace grp2test {

using grp1test::g_vars;
using grp1test::nearLD;
using grp1test::narrow;
using grp1test::text;

namespace hosted {

// As the program's table runs a routine: HostError cleared, a fault reported through the record, the
// caller's flags untouched.
template <class F>
auto run(F f) -> decltype(f()) {
    std::fexcept_t saved{};
    std::fegetexceptflag(&saved, FE_ALL_EXCEPT);
    g_vars.HostError = 0;
    decltype(f()) result{};
    try {
        result = f();
    } catch (const std::exception& e) {
        g_vars.HostError = 1;
        kxl_wstr_free(g_vars.HostErrorMsg);
        const std::u16string t = kx::Utf8ToUtf16(e.what());
        g_vars.HostErrorMsg = kxl_wstr_alloc(t.data(), static_cast<uint32_t>(t.size()));
    }
    std::fesetexceptflag(&saved, FE_ALL_EXCEPT);
    return result;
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
