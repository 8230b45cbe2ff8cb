// KxlBasic.h - the internals shared by the frame and the function groups of the Basic function library.
//
// The module links nothing of Kurvex. It reaches the host only through the record and the routine table
// received by InitCBFuncs. Everything here is module-internal (hidden visibility); only the 17 entry points
// of kxl_abi.h leave the library.
//
// Failures inside the module are C++ exceptions of type ModuleFault (or anything the standard library
// throws). The exports catch them all and turn them into the library error of the record; no exception
// ever reaches the host.
#ifndef KX_MODULES_BASIC_KXLBASIC_H
#define KX_MODULES_BASIC_KXLBASIC_H

#include <array>
#include <cfenv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "modules/kxl_abi.h"

namespace kxbasic {

using Ext = kxl_ext;

inline constexpr std::u16string_view kLibraryType = u"KXFTNLIB";
inline constexpr std::u16string_view kLibraryDescription = u"KXL: Basic";
inline constexpr int32_t kLibraryNumber = 17;
inline constexpr int32_t kFtnOffset = 0;
inline constexpr int32_t kFirstFtnNum = 1;
inline constexpr int32_t kLastFtnNum = 100;

// ---------------------------------------------------------------------------------------------------
// Faults
// ---------------------------------------------------------------------------------------------------

// A failure of the module: its message and the code address it was raised at.
class ModuleFault {
public:
    ModuleFault(std::u16string message, const void* site) : message_(std::move(message)), site_(site) {}
    const std::u16string& message() const { return message_; }
    const void* site() const { return site_; }

private:
    std::u16string message_;
    const void* site_;
};

// Raises a ModuleFault located at the caller of raise_fault.
[[noreturn]] void raise_fault(std::u16string message);
// Raises a ModuleFault located at `site`.
[[noreturn]] void raise_fault_at(std::u16string message, const void* site);
// Raises "Range check error", located at the caller.
[[noreturn]] void raise_range_error();

// Raises the fault of the IEEE flags that count as faults of the module's own arithmetic (invalid, zero
// divide, overflow), located at the caller, when one of them is set.
void test_fp_flags();

// The quick pass of an evaluation is under way (see QuickPass below): the flag tests inside the work are left
// out, the flags are read once when it ends.
extern bool g_quick_pass;

// The flag test of the module's own arithmetic; nothing during a quick pass. Always inlined, so that the
// site test_fp_flags reports is the caller's.
__attribute__((always_inline)) inline void check_fp_flags() {
    if (!g_quick_pass) test_fp_flags();
}

// The IEEE flags of the x87 and SSE units, as fetestexcept(FE_ALL_EXCEPT) answers them. Read here rather
// than through libm: its fetestexcept writes the x87 status word to memory and loads it back wider than it
// was written, a store-forwarding stall, and the module reads the flags several times per evaluation. The
// memory clobber keeps the stores of everything computed before the read ahead of it.
inline int fp_flags() {
#if defined(__x86_64__)
    unsigned short status;
    unsigned int mxcsr;
    __asm__ __volatile__("fnstsw %0" : "=a"(status) : : "memory");
    __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr) : : "memory");
    return static_cast<int>((status | mxcsr) & FE_ALL_EXCEPT);
#else
    return std::fetestexcept(FE_ALL_EXCEPT);
#endif
}

// ---------------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------------

std::u16string from_wstr(const kxl_char16* s);       // a record or array string; NULL is empty
std::u16string widen_utf8(std::string_view text);    // a standard library message
// Replaces the string held in *slot by a new copy of `text` (the old value is freed).
void assign_wstr(kxl_wstr* slot, std::u16string_view text);

// ---------------------------------------------------------------------------------------------------
// The host: the record and the routine table kept by InitCBFuncs
// ---------------------------------------------------------------------------------------------------

kxl_global_vars& vars();         // the host's record; a fault before InitCBFuncs
const kxl_host_table& host();    // the module's copy of the host table
bool host_connected();

// Records the result of InitCBFuncs; answers false (and keeps the previous state) for a table that does
// not fit this module.
bool connect_host(kxl_global_vars* record, int32_t* max_pts_limit, const kxl_host_table* table);

// Reads and clears the record's host-error flag; raises its text as a module fault when it was set.
void take_host_error(kxl_global_vars& record);

// The checked pass of an evaluation is under way: the host may have left its routine's flags set.
extern bool g_checked_replay;
// Clears the fault flags a host routine left during the checked pass of an evaluation.
void clear_host_flags();
inline void drop_host_flags() {
    if (g_checked_replay) clear_host_flags();
}

// Calls a host routine. Every call of the module goes through here: a pending fault of the module's own
// arithmetic is raised before the host sees it, and a failure the host reports through HostError becomes
// a module fault after the call.
//
// During an evaluation the host may leave the flags its routine raised in place (it knows that the module
// then tests them itself): the quick pass sees them when it ends, and the checked pass clears them after the
// call, as a host that keeps its flags to itself would have, so that they are never taken for the module's.
template <class R, class... P, class... A>
R call_host(R (*routine)(P...), A&&... args) {
    kxl_global_vars& record = vars();
    if (routine == nullptr) raise_fault(u"Host routine not available");
    check_fp_flags();
    record.HostError = 0;
    if constexpr (std::is_void_v<R>) {
        routine(std::forward<A>(args)...);
        drop_host_flags();
        take_host_error(record);
    } else {
        R result = routine(std::forward<A>(args)...);
        drop_host_flags();
        take_host_error(record);
        return result;
    }
}

// Frees a work vector through the host's VecFree; a variable holding nothing stays so without a call.
void release_work_vector(kxl_vec& v);

// ---------------------------------------------------------------------------------------------------
// The 1-based arrays of the interface
// ---------------------------------------------------------------------------------------------------

inline std::size_t checked_index(int i, int n) {
    if (i < 1 || i > n) raise_range_error();
    return static_cast<std::size_t>(i - 1);
}

// The module's own copy of an array received by value: elements 1..N.
template <class T, int N>
class Values {
public:
    Values() = default;
    explicit Values(const T* first) {
        if (first != nullptr)
            for (int i = 0; i < N; ++i) data_[static_cast<std::size_t>(i)] = first[i];
    }
    T& operator()(int i) { return data_[checked_index(i, N)]; }
    const T& operator()(int i) const { return data_[checked_index(i, N)]; }
    static constexpr int size() { return N; }

private:
    std::array<T, N> data_{};
};

// The caller's array, worked on in place: elements 1..N through the pointer to element 1.
template <class T, int N>
class InPlace {
public:
    explicit InPlace(T* first) : first_(first) {}
    T& operator()(int i) const {
        std::size_t k = checked_index(i, N);
        if (first_ == nullptr) raise_fault(u"Invalid pointer operation");
        return first_[k];
    }
    static constexpr int size() { return N; }

private:
    T* first_;
};

// An array received by value that the module only reads: elements 1..N of what the host passed for this call
// (for this library the caller's own array, else the host's copy), read where it lies. Nothing changes it
// while the module runs: the evaluations call no host routine that processes messages or writes data (a
// second copy on the module's side cost 4.5 KB of writes per model evaluation). A null pointer reads as
// zeros, as the module's own copy of nothing did.
template <class T, int N>
class ReadOnlyValues {
public:
    ReadOnlyValues() = default;
    explicit ReadOnlyValues(const T* first) : first_(first != nullptr ? first : kZeros.data()) {}
    const T& operator()(int i) const { return first_[checked_index(i, N)]; }
    static constexpr int size() { return N; }

private:
    static constexpr std::array<T, N> kZeros{};
    const T* first_ = kZeros.data();
};

using IntValues = ReadOnlyValues<int32_t, KXL_NVALS>;  // FVS
using ExtValues = ReadOnlyValues<Ext, KXL_NVALS>;      // X, K
using ColNameValues = Values<std::u16string, KXL_NNAMES>;
using IntArray = InPlace<int32_t, KXL_NVALS>;
using ExtArray = InPlace<Ext, KXL_NVALS>;              // P, D, PLL, PUL, K of the set-up
using NameArray = InPlace<kxl_wstr, KXL_NNAMES>;       // PNames, KNames: assign with assign_wstr

// The column names as copied on entry of an estimate: each of the 128 strings is the module's own.
ColNameValues copy_col_names(const kxl_wstr* first);

// ---------------------------------------------------------------------------------------------------
// The quick pass of an evaluation
// ---------------------------------------------------------------------------------------------------

// kxl_FTN and kxl_AnalyticalDerivatives run their work in a quick pass first: no flag test inside it (each
// one reads the x87 status word, which waits for every pending operation), one reading of the flags when it
// ends. Only when that reading shows a fault flag, or the work raised anything, are the pass's writes to the
// caller's arrays taken back and the work run again as the checked pass, with a flag test before every host
// call, every entry of D and the result. The work depends on nothing but its arguments (FVS, X and K, which
// nothing changes during the call, and the caller's P), and the host's numeric routines answer the same for
// the same arguments, so the checked pass meets the same values and ends with the error, text and site, that
// it alone would give.
// Every write of the work to the caller's P or D goes through write_entry, which keeps the old value while a
// quick pass runs.
struct QuickPassWrites {
    struct Write {
        Ext* slot;
        Ext old;
    };
    static constexpr int kMax = 2 * KXL_NVALS;
    int count = 0;
    Write writes[kMax];
};
extern QuickPassWrites g_quick_writes;

// Ends a quick pass that would write more entries than it can take back: the checked pass does the work.
[[noreturn]] void quick_pass_full();

// Element k of the caller's array A := v.
inline void write_entry(const ExtArray& A, int k, Ext v) {
    Ext& slot = A(k);
    if (g_quick_pass) {
        QuickPassWrites& log = g_quick_writes;
        if (log.count == QuickPassWrites::kMax) quick_pass_full();
        log.writes[log.count++] = {&slot, slot};
    }
    slot = v;
}

}  // namespace kxbasic

#endif  // KX_MODULES_BASIC_KXLBASIC_H
