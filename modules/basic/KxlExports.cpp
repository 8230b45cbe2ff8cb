// KxlExports.cpp - the 17 entry points of the Basic function library, the dispatch of a function number to
// its group and the error protocol.
//
// Error protocol of the nine per-function exports: all their work runs under one handler. A failure with
// message M raised at code address A becomes the library error of the record,
//     M CR LF "at " A CR LF "in the KXL: Basic function library"
// (A as the offset from the module's load base, upper-case hex, 8 digits; 16 in
// kxl_MultiFitGenerateConfigs), the work vectors are released and the export still answers KXL_S_OK.
// Only when the protocol itself fails does an export answer KXL_E_UNEXPECTED.
#include <dlfcn.h>

#include <cfenv>
#include <cinttypes>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "FtnGroups.h"
#include "KxlBasic.h"

namespace kxbasic {

namespace {

constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Keeps the caller's pending IEEE flags out of the module and the module's out of the caller: the three fault
// flags are clear for the module's own arithmetic, and on exit the flags are exactly the caller's again.
// Reading the flags is cheap (fp_flags); writing them is not (feclearexcept and fesetexceptflag store and
// reload the whole x87 environment, a few hundred cycles), so they are written only when something must
// change: on entry when the caller has a fault flag pending, on exit when the module left a flag the caller
// did not have or lacks one the caller had. The usual call, with the caller's inexact flag long set and
// nothing raised, reads them once on entry and once on exit.
class FpFlagScope {
public:
    FpFlagScope() : pending_(fp_flags()) {
        if (pending_ & kFaultFlags) {
            std::fegetexceptflag(&saved_, FE_ALL_EXCEPT);
            saved_taken_ = true;
            std::feclearexcept(kFaultFlags);
        }
    }
    ~FpFlagScope() {
        const int now = read_ ? now_ : fp_flags();
        if (now == pending_) return;
        if (const int added = now & ~pending_; added != 0) std::feclearexcept(added);
        if (const int lost = pending_ & ~now; lost != 0) {
            // Flags of the caller's that the module cleared: put back as they were saved, or (when the
            // caller had no fault flag, so nothing was saved) raised again, which sets exactly those flags
            // while every exception is masked.
            if (saved_taken_)
                std::fesetexceptflag(&saved_, lost);
            else
                std::feraiseexcept(lost);
        }
    }
    FpFlagScope(const FpFlagScope&) = delete;
    FpFlagScope& operator=(const FpFlagScope&) = delete;

    // Whether the module raised a fault flag since the entry (the caller's were cleared there). The reading
    // is kept for the exit, which must follow without any arithmetic in between; forget_reading drops it.
    bool fault_raised() {
        now_ = fp_flags();
        read_ = true;
        return (now_ & kFaultFlags) != 0;
    }
    void forget_reading() { read_ = false; }

private:
    int pending_;
    int now_ = 0;
    bool read_ = false;
    bool saved_taken_ = false;
    std::fexcept_t saved_{};
};

const FtnGroup kGroups[5] = {
#define KXBASIC_GROUP_ROUTINES(G)                                                                          \
    {G##FtnName, G##FtnCategory, G##FtnIsLinear, G##FTN, G##AutoEstimates, G##SelectFTN,                   \
     G##AnalyticalDerivatives, G##MultiFitPermitted, G##MultiFitGenerateConfigs}
    KXBASIC_GROUP_ROUTINES(Grp1), KXBASIC_GROUP_ROUTINES(Grp2), KXBASIC_GROUP_ROUTINES(Grp3),
    KXBASIC_GROUP_ROUTINES(Grp4), KXBASIC_GROUP_ROUTINES(Grp5),
#undef KXBASIC_GROUP_ROUTINES
};

// "at " and the code address as its offset from the load base of the object holding it.
std::u16string site_text(const void* site, int digits) {
    uintptr_t offset = reinterpret_cast<uintptr_t>(site);
    Dl_info info{};
    if (site != nullptr && dladdr(site, &info) != 0 && info.dli_fbase != nullptr)
        offset -= reinterpret_cast<uintptr_t>(info.dli_fbase);
    char buf[32];
    if (digits == 16)
        std::snprintf(buf, sizeof buf, "at %016" PRIX64, static_cast<uint64_t>(offset));
    else
        std::snprintf(buf, sizeof buf, "at %08" PRIX32, static_cast<uint32_t>(offset));
    return widen_utf8(buf);
}

void release_all_work_vectors() {
    Grp1Abort();
    Grp2Abort();
}

// Sets the library error of the record and releases the work vectors.
void set_library_error(const std::u16string& text) {
    kxl_global_vars& record = vars();
    record.LibError = 1;
    std::u16string message = text;
    message += u"\r\nin the ";
    message += kLibraryDescription;
    message += u" function library";
    assign_wstr(&record.LibErrorMsg, message);
    release_all_work_vectors();
}

// Called from the export's handler: turns the exception in flight into the library error. A failure that
// carries no site of its own is placed at the export that caught it.
__attribute__((noinline)) void record_library_error(int digits) {
    const void* site = __builtin_return_address(0);
    std::feclearexcept(kFaultFlags);
    std::u16string message;
    try {
        throw;
    } catch (const ModuleFault& fault) {
        message = fault.message();
        site = fault.site();
    } catch (const std::bad_alloc&) {
        message = u"Out of memory";
    } catch (const std::exception& e) {
        message = widen_utf8(e.what());
    } catch (...) {
        message = u"Unknown exception";
    }
    message += u"\r\n";
    message += site_text(site, digits);
    set_library_error(message);
}

// The work of a per-function export under the error protocol (inlined, so that a failure without a site
// of its own is placed in the export).
template <class Work>
__attribute__((always_inline)) inline void run_checked(int digits, Work& work) {
    try {
        vars();
        work();
        check_fp_flags();
    } catch (...) {
        record_library_error(digits);
    }
}

// Runs the work of a per-function export under the error protocol.
template <class Work>
int32_t run_export(int digits, Work&& work) noexcept {
    try {
        FpFlagScope flags;
        run_checked(digits, work);
        return KXL_S_OK;
    } catch (...) {
        return KXL_E_UNEXPECTED;
    }
}

// Takes back the writes of a quick pass that failed, the last first, and clears the fault flags it raised
// (none were set on entry: the scope cleared the caller's).
void undo_quick_pass() {
    QuickPassWrites& log = g_quick_writes;
    while (log.count > 0) {
        const QuickPassWrites::Write& w = log.writes[--log.count];
        *w.slot = w.old;
    }
    std::feclearexcept(kFaultFlags);
}

// Runs the work of kxl_FTN or kxl_AnalyticalDerivatives: the quick pass, and the checked pass of run_export
// only when the quick pass did not end cleanly (KxlBasic.h).
template <class Work>
int32_t run_evaluation(Work&& work) noexcept {
    // An evaluation inside another one's pass (the host called back into the module) runs checked only and
    // leaves the outer pass as it was.
    if (g_quick_pass || g_checked_replay) {
        const bool quick = g_quick_pass, replay = g_checked_replay;
        g_quick_pass = false;
        g_checked_replay = true;
        const int32_t status = run_export(8, work);
        g_quick_pass = quick;
        g_checked_replay = replay;
        return status;
    }
    try {
        FpFlagScope flags;
        bool clean = false;
        g_quick_writes.count = 0;
        g_quick_pass = true;
        try {
            vars();
            work();
            clean = true;
        } catch (...) {
        }
        g_quick_pass = false;
        if (clean && !flags.fault_raised()) return KXL_S_OK;
        flags.forget_reading();
        undo_quick_pass();
        g_checked_replay = true;
        run_checked(8, work);
        g_checked_replay = false;
        return KXL_S_OK;
    } catch (...) {
        g_quick_pass = false;
        g_checked_replay = false;
        return KXL_E_UNEXPECTED;
    }
}

// Runs an export without the protocol: any failure answers KXL_E_UNEXPECTED.
template <class Work>
int32_t run_plain(Work&& work) noexcept {
    try {
        FpFlagScope flags;
        work();
        return KXL_S_OK;
    } catch (...) {
        return KXL_E_UNEXPECTED;
    }
}

template <class T>
T& deref(T* p) {
    if (p == nullptr) raise_fault(u"Invalid pointer operation");
    return *p;
}

// Module finalisation, run when the host unloads the library: the work vectors go back to the host first,
// then the groups finish in the order 5 to 1 (only groups 2 and 1 hold anything).
__attribute__((destructor)) void unload_module() {
    if (!host_connected()) return;
    kxl_AbortKxFtnU();
    FpFlagScope flags;
    try {
        Grp2Abort();
    } catch (...) {
    }
    try {
        Grp1Abort();
    } catch (...) {
    }
}

}  // namespace

const FtnGroup* group_for(int64_t FtnNum) {
    const int64_t g = (FtnNum - 1) / 20;
    if (g < 0 || g > 4) return nullptr;
    return &kGroups[g];
}

}  // namespace kxbasic

using namespace kxbasic;

// ---------------------------------------------------------------------------------------------------
// Identity
// ---------------------------------------------------------------------------------------------------

extern "C" int32_t KxLib_Type(kxl_wstr* out) {
    return run_plain([&] { assign_wstr(out, kLibraryType); });
}

extern "C" int32_t KxLib_Description(kxl_wstr* out) {
    return run_plain([&] { assign_wstr(out, kLibraryDescription); });
}

extern "C" int32_t KxLib_Number(int32_t* out) {
    return run_plain([&] { deref(out) = kLibraryNumber; });
}

extern "C" int32_t kxl_FtnOffSet(int32_t* out) {
    return run_plain([&] { deref(out) = kFtnOffset; });
}

extern "C" int32_t kxl_FtnFirstNum(int32_t* out) {
    return run_plain([&] { deref(out) = kFirstFtnNum; });
}

extern "C" int32_t kxl_FtnLastNum(int32_t* out) {
    return run_plain([&] { deref(out) = kLastFtnNum; });
}

extern "C" int32_t InitCBFuncs(kxl_global_vars* vars, int32_t* max_pts_limit, const kxl_host_table* host) {
    return connect_host(vars, max_pts_limit, host) ? KXL_S_OK : KXL_E_UNEXPECTED;
}

// ---------------------------------------------------------------------------------------------------
// Per-function exports
// ---------------------------------------------------------------------------------------------------

extern "C" int32_t kxl_FtnName(int32_t FtnNum, kxl_wstr* out) {
    return run_export(8, [&] {
        std::u16string name;
        if (const FtnGroup* g = group_for(FtnNum)) g->FtnName(FtnNum, name);
        std::u16string result;
        if (!name.empty()) {
            char number[16];
            std::snprintf(number, sizeof number, "%4.4d..", FtnNum);
            result = widen_utf8(number) + name;
        }
        assign_wstr(out, result);
    });
}

extern "C" int32_t kxl_FtnCategory(int32_t FtnNum, kxl_wstr* out) {
    return run_export(8, [&] {
        std::u16string list;
        if (const FtnGroup* g = group_for(FtnNum)) g->FtnCategory(FtnNum, list);
        std::u16string result(kLibraryDescription);
        result += list.empty() ? u";*ALL" : u";*ALL;";
        result += list;
        assign_wstr(out, result);
    });
}

extern "C" int32_t kxl_FtnIsLinear(int32_t FtnNum, kxl_bool* out) {
    return run_export(8, [&] {
        kxl_bool& result = deref(out);
        result = 0;
        const FtnGroup* g = group_for(FtnNum);
        result = g != nullptr && g->FtnIsLinear(FtnNum) ? 1 : 0;
    });
}

extern "C" int32_t kxl_FTN(int32_t FtnNum, const int32_t* FVS, const kxl_ext* X, const kxl_ext* K, kxl_ext* P,
                           kxl_ext* Y) {
    return run_evaluation([&] {
        const IntValues fvs(FVS);
        const ExtValues x(X);
        const ExtValues k(K);
        kxl_ext& y = deref(Y);
        y = 0;
        kxl_global_vars& record = vars();
        record.FtnRaise = 0;
        if (const FtnGroup* g = group_for(FtnNum)) y = g->FTN(FtnNum, fvs, x, k, ExtArray(P));
        // y is stored before the flags are read, so the evaluation cannot move past the test.
        check_fp_flags();
        if (record.FtnRaise) raise_fault(from_wstr(record.FtnRaiseMsg));
    });
}

extern "C" int32_t kxl_AutoEstimates(int32_t FtnNum, int32_t NC, const kxl_wstr* ColNames, const int32_t* FVS,
                                     int32_t NTerms, int32_t NKonsts, int32_t NIV, const kxl_ext* K,
                                     int32_t FirstPt, int32_t LastPt, kxl_ext* P) {
    return run_export(8, [&] {
        const ColNameValues names = copy_col_names(ColNames);
        const IntValues fvs(FVS);
        const ExtValues k(K);
        if (const FtnGroup* g = group_for(FtnNum))
            g->AutoEstimates(FtnNum, NC, names, fvs, NTerms, NKonsts, NIV, k, FirstPt, LastPt, ExtArray(P));
    });
}

extern "C" int32_t kxl_SelectFTN(int32_t FtnNum, int32_t NC, int32_t* NFVS, int32_t* NTerms, int32_t* NKonsts,
                                 int32_t* FVS, int32_t* NIV, kxl_ext* K, kxl_wstr* PNames, kxl_wstr* KNames,
                                 kxl_ext* PLL, kxl_ext* PUL, int32_t* MF_NFVS, int32_t* MF_NKonsts,
                                 int32_t* MF_NTerms, int32_t* MF_NIV, kxl_bool* ConstrainParameters) {
    return run_export(8, [&] {
        if (const FtnGroup* g = group_for(FtnNum))
            g->SelectFTN(FtnNum, NC, deref(NFVS), deref(NTerms), deref(NKonsts), IntArray(FVS), deref(NIV),
                         ExtArray(K), NameArray(PNames), NameArray(KNames), ExtArray(PLL), ExtArray(PUL),
                         deref(MF_NFVS), deref(MF_NKonsts), deref(MF_NTerms), deref(MF_NIV),
                         deref(ConstrainParameters));
    });
}

extern "C" int32_t kxl_AnalyticalDerivatives(int32_t FtnNum, const int32_t* FVS, const kxl_ext* X,
                                             const kxl_ext* K, kxl_ext* P, kxl_ext* D) {
    return run_evaluation([&] {
        const IntValues fvs(FVS);
        const ExtValues x(X);
        const ExtValues k(K);
        if (const FtnGroup* g = group_for(FtnNum))
            g->AnalyticalDerivatives(FtnNum, fvs, x, k, ExtArray(P), ExtArray(D));
    });
}

extern "C" int32_t kxl_MultiFitPermitted(int32_t FtnNum, kxl_bool* out) {
    return run_export(8, [&] {
        kxl_bool& result = deref(out);
        result = 0;
        if (const FtnGroup* g = group_for(FtnNum)) result = g->MultiFitPermitted(FtnNum) ? 1 : 0;
    });
}

extern "C" int32_t kxl_MultiFitGenerateConfigs(int32_t* ConfigNumber, int32_t* FirstConfig, int32_t* LastConfig,
                                               int32_t* MF_NFVS, int32_t* MF_NKonsts, int32_t* MF_NTerms,
                                               int32_t* MF_NIV, int32_t* FtnNum, int32_t* NFVS, int32_t* NKonsts,
                                               int32_t* NTerms, int32_t* FVS, kxl_ext* K, kxl_ext* P,
                                               kxl_bool* GenerateFlag, kxl_bool* out) {
    return run_export(16, [&] {
        kxl_bool& result = deref(out);
        result = 0;
        if (const FtnGroup* g = group_for(deref(FtnNum)))
            result = g->MultiFitGenerateConfigs(deref(ConfigNumber), deref(FirstConfig), deref(LastConfig),
                                                deref(MF_NFVS), deref(MF_NKonsts), deref(MF_NTerms),
                                                deref(MF_NIV), deref(FtnNum), deref(NFVS), deref(NKonsts),
                                                deref(NTerms), IntArray(FVS), ExtArray(K), ExtArray(P),
                                                deref(GenerateFlag))
                         ? 1
                         : 0;
    });
}

extern "C" int32_t kxl_AbortKxFtnU(void) {
    return run_plain([] { release_all_work_vectors(); });
}
