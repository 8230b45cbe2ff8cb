// ModuleTestSupport.h - what the tests that load the built Mdul001.kxl by hand share: the texts of the record,
// the argument arrays of the exports, a host routine run as the program's table runs it, and the tab-separated
// catalogue fixtures.
#ifndef KX_MODULES_BASIC_TESTS_MODULETESTSUPPORT_H
#define KX_MODULES_BASIC_TESTS_MODULETESTSUPPORT_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <exception>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/WideText.h"
#include "modules/kxl_abi.h"

namespace kxmodtest {

inline std::u16string text(const kxl_char16* s) {
    return s ? std::u16string(s, kxl_wstr_len(s)) : std::u16string();
}

// Replaces the text in slot with a fresh module string.
inline void setText(kxl_wstr* slot, std::u16string_view t) {
    kxl_wstr_free(*slot);
    *slot = kxl_wstr_alloc(t.data(), static_cast<uint32_t>(t.size()));
}

// The module handle, host table and argument arrays of a fixture that calls the exports itself.
struct ModuleCallArgs {
    void* handle_ = nullptr;
    kxl_host_table table_{};
    int32_t maxPtsLimit_ = 2097152;
    int32_t fvs_[KXL_NVALS] = {};
    kxl_ext x_[KXL_NVALS] = {};
    kxl_ext k_[KXL_NVALS] = {};
    kxl_ext p_[KXL_NVALS] = {};
    kxl_ext d_[KXL_NVALS] = {};
};

// Closes the module and frees the record's three message texts.
inline void releaseModule(void* handle, kxl_global_vars& g) {
    if (handle != nullptr) dlclose(handle);
    for (kxl_wstr* s : {&g.LibErrorMsg, &g.HostErrorMsg, &g.FtnRaiseMsg}) {
        kxl_wstr_free(*s);
        *s = nullptr;
    }
}

// Runs a numeric routine as the host's table does: HostError cleared on entry, a fault reported through the
// record, the caller's IEEE flags untouched. A faulting floating-point routine answers NaN when nanOnFault,
// else 0.
template <class F>
auto runHosted(kxl_global_vars& g, bool nanOnFault, F f) -> decltype(f()) {
    std::fexcept_t saved{};
    std::fegetexceptflag(&saved, FE_ALL_EXCEPT);
    g.HostError = 0;
    decltype(f()) result{};
    try {
        result = f();
    } catch (const std::exception& e) {
        g.HostError = 1;
        setText(&g.HostErrorMsg, kx::Utf8ToUtf16(e.what()));
        if constexpr (std::is_floating_point_v<decltype(result)>)
            if (nanOnFault) result = std::numeric_limits<decltype(result)>::quiet_NaN();
    }
    std::fesetexceptflag(&saved, FE_ALL_EXCEPT);
    return result;
}

// The lines of a tab-separated fixture split into their fields, without blank lines and '#' comments; a line
// with another number of fields is a test failure and left out.
inline std::vector<std::vector<std::string>> readFixtureFields(const char* path, std::size_t fields) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(line.substr(start, tab - start));
        f.push_back(line.substr(start));
        if (f.size() != fields) ADD_FAILURE() << "bad fixture line: " << line;
        else out.push_back(std::move(f));
    }
    return out;
}

}  // namespace kxmodtest

#endif  // KX_MODULES_BASIC_TESTS_MODULETESTSUPPORT_H
