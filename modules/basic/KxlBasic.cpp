// KxlBasic.cpp - module state, faults, texts and host calls of the Basic function library.
#include "KxlBasic.h"

#include <cfenv>
#include <cstddef>
#include <cstring>
#include <new>

namespace kxbasic {

namespace {

// Everything the module keeps between calls: plain data only, so that nothing needs destroying at unload.
struct HostLink {
    // Null until connect_host accepts a table; host_connected tests it, and vars raises the
    // not-initialised fault while it is null.
    kxl_global_vars* record = nullptr;
    int32_t* max_pts_limit = nullptr;  // stored, never read
    // Zero-initialised, so every routine pointer is null before connect_host fills the copy.
    kxl_host_table table{};
};

HostLink g_link;

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Faults
// ---------------------------------------------------------------------------------------------------

void raise_fault_at(std::u16string message, const void* site) { throw ModuleFault(std::move(message), site); }

// Kept out of line so that __builtin_return_address(0) is the address in the function that called
// raise_fault, which becomes the fault's site.
__attribute__((noinline)) void raise_fault(std::u16string message) {
    raise_fault_at(std::move(message), __builtin_return_address(0));
}

__attribute__((noinline)) void raise_range_error() {
    raise_fault_at(u"Range check error", __builtin_return_address(0));
}

bool g_quick_pass = false;
bool g_checked_replay = false;
QuickPassWrites g_quick_writes;

namespace {
// Not a fault of the module: only the end of a quick pass that could not be taken back.
struct QuickPassFull {};
}  // namespace

// Reached only from write_entry when the undo log holds 2 * KXL_NVALS entries. The quick pass's
// catch-all in run_evaluation swallows it, which leads to the undo and the checked pass.
void quick_pass_full() { throw QuickPassFull{}; }

// The flags are read first because clearing them is the costly write; it happens only when a fault
// flag is actually set.
void clear_host_flags() {
    if (fp_flags() & (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW))
        std::feclearexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

// Out of line for the same reason as raise_fault: check_fp_flags is inlined, so the return address
// lies in the function whose arithmetic is being tested.
__attribute__((noinline)) void test_fp_flags() {
    const int raised = fp_flags() & (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    if (raised == 0) return;
    // Cleared at once, so that the error path (which calls the host again) starts clean.
    std::feclearexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    const void* site = __builtin_return_address(0);
    // When several flags are set at once, the first match wins. For example, 0/0 and 1/0 in one
    // pass set both the invalid and the zero-divide flags, and only "Invalid floating point
    // operation" is reported.
    if (raised & FE_INVALID) raise_fault_at(u"Invalid floating point operation", site);
    if (raised & FE_DIVBYZERO) raise_fault_at(u"Division by zero", site);
    raise_fault_at(u"Floating point overflow", site);
}

// ---------------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------------

std::u16string from_wstr(const kxl_char16* s) {
    if (s == nullptr) return {};
    return std::u16string(s, kxl_wstr_len(s));
}

// A byte that starts no valid sequence becomes U+FFFD and consumes just that one byte, so decoding
// resumes at the next byte.
std::u16string widen_utf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b <= 0xF4) {
            const std::size_t need = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            if (i + need <= text.size()) {
                // Keeps the payload bits of the lead byte: need 2 gives 0xFF >> 3 = 0x1F, need 3
                // gives 0x0F, need 4 gives 0x07.
                char32_t v = b & (0xFFu >> (need + 1));
                bool ok = true;
                for (std::size_t k = 1; k < need && ok; ++k) {
                    const auto c = static_cast<unsigned char>(text[i + k]);
                    ok = (c & 0xC0) == 0x80;
                    v = (v << 6) | (c & 0x3F);
                }
                // Rejects overlong forms and surrogates. For example, E0 80 80 decodes to 0, which
                // is below 0x800, so it yields U+FFFD.
                const char32_t minimum = need == 2 ? 0x80 : need == 3 ? 0x800 : 0x10000;
                if (ok && v >= minimum && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                    cp = v;
                    len = need;
                }
            }
        }
        // Code points above the BMP become a surrogate pair. For U+1F600: 0xF600 >> 10 = 0x3D
        // gives D83D, and 0xF600 & 0x3FF = 0x200 gives DE00.
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

void assign_wstr(kxl_wstr* slot, std::u16string_view text) {
    if (slot == nullptr) raise_fault(u"Invalid pointer operation");
    // The byte count of the UTF-16 copy must fit in 32 bits.
    if (text.size() > UINT32_MAX / 2) throw std::bad_alloc();
    kxl_wstr fresh = kxl_wstr_alloc(text.data(), static_cast<uint32_t>(text.size()));
    if (fresh == nullptr && !text.empty()) throw std::bad_alloc();
    // The old string is freed only after the new one exists, so a failed allocation leaves *slot
    // as it was.
    kxl_wstr_free(*slot);
    *slot = fresh;
}

ColNameValues copy_col_names(const kxl_wstr* first) {
    ColNameValues names;
    // A null array yields 128 empty names.
    if (first != nullptr)
        for (int i = 1; i <= KXL_NNAMES; ++i) names(i) = from_wstr(first[i - 1]);
    return names;
}

// ---------------------------------------------------------------------------------------------------
// The host
// ---------------------------------------------------------------------------------------------------

bool host_connected() { return g_link.record != nullptr; }

kxl_global_vars& vars() {
    if (g_link.record == nullptr) raise_fault(u"The function library has not been initialised");
    return *g_link.record;
}

const kxl_host_table& host() { return g_link.table; }

bool connect_host(kxl_global_vars* record, int32_t* max_pts_limit, const kxl_host_table* table) {
    if (record == nullptr || table == nullptr) return false;
    // Both checks run before any state changes, so a rejected table leaves the previous connection
    // intact. Only sizeof(kxl_host_table) bytes are copied, even from a larger table.
    if (table->size < sizeof(kxl_host_table) || table->abi_version != KXL_ABI_VERSION) return false;
    g_link.record = record;
    g_link.max_pts_limit = max_pts_limit;
    std::memcpy(&g_link.table, table, sizeof(kxl_host_table));
    g_link.table.size = sizeof(kxl_host_table);
    // The module keeps positions 3-16, 18 and 20-107 only: ExtPowerTol, ExprIntPower and the reserved
    // positions are never called from here.
    g_link.table.ExtPowerTol = nullptr;
    g_link.table.ExprIntPower = nullptr;
    // Everything from Reserved108 to the end of the copy is zeroed.
    auto* reserved = reinterpret_cast<unsigned char*>(&g_link.table) + offsetof(kxl_host_table, Reserved108);
    std::memset(reserved, 0, sizeof(kxl_host_table) - offsetof(kxl_host_table, Reserved108));
    return true;
}

void take_host_error(kxl_global_vars& record) {
    if (!record.HostError) return;
    // The flag is cleared before raising, so the next call_host does not see a stale error.
    record.HostError = 0;
    raise_fault(from_wstr(record.HostErrorMsg));
}

void release_work_vector(kxl_vec& v) {
    if (v == nullptr) return;
    call_host(host().VecFree, &v);
    // Set to null so that a repeated release makes no second VecFree call.
    v = nullptr;
}

}  // namespace kxbasic
