/* A function library as an author outside Kurvex writes one: plain C11, from kxl_abi.h alone, built with
 * the command the header gives (see CMakeLists.txt). Library number 314, function range 314000..314999,
 * two functions named:
 *   314001 "Decay"  Y = A exp(-k X)   (A = P1, k = P2; the module knows dY/dA only)
 *   314002 "Line"   Y = a + b X       (linear)
 * Variants for the host's tests, by -D switch:
 *   KXE_NUMBER=n, KXE_FIRST=n, KXE_LAST=n  library number and function range; the two functions are
 *                           KXE_FIRST + 1 and + 2
 *   KXE_INIT_REFUSES        InitCBFuncs answers a negative status
 *   KXE_INIT_ERROR          InitCBFuncs records a library error
 *   KXE_NAME_ERROR          kxl_FtnName records a library error for the second function
 *   KXE_THROW_IN=w          a C++ exception of type int leaves export w: 1 InitCBFuncs, 2 kxl_FtnName of
 *                           the second function, 3 kxl_FTN (kxe_throw.cpp, linked into these variants only)
 *   KXE_UNMASK_TRAPS        InitCBFuncs unmasks the division-by-zero trap and sets round-toward-zero, and
 *                           loading the library sets flush-to-zero and denormals-are-zero (a constructor, as
 *                           -ffast-math's start-up code does) */
#ifdef KXE_UNMASK_TRAPS
#define _GNU_SOURCE /* feenableexcept */
#endif
#include <fenv.h>
#include <math.h>

#include "kxl_abi.h"

#ifndef KXE_NUMBER
#define KXE_NUMBER 314
#endif
#ifndef KXE_FIRST
#define KXE_FIRST 314000
#endif
#ifndef KXE_LAST
#define KXE_LAST 314999
#endif
#ifndef KXE_THROW_IN
#define KXE_THROW_IN 0
#else
void kxe_throw(void);
#endif

#define DECAY (KXE_FIRST + 1)
#define LINE (KXE_FIRST + 2)
#define FAULTS (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW)

static kxl_global_vars* record;
static kxl_host_table host;

static uint32_t length16(const kxl_char16* text) {
    uint32_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

/* Replaces *slot by a copy of the text, freeing what it held. */
static void set_text(kxl_wstr* slot, const kxl_char16* text) {
    kxl_wstr_free(*slot);
    *slot = kxl_wstr_alloc(text, length16(text));
}

/* The library error: the text and the module's name, LibError set. */
static void library_error(const kxl_char16* text) {
    kxl_char16 message[256];
    static const kxl_char16 tail[] = u"\r\nin the KXT: External function library";
    uint32_t n = 0;
    uint32_t i;
    while (text[n] != 0 && n < 200) {
        message[n] = text[n];
        ++n;
    }
    for (i = 0; tail[i] != 0; ++i) message[n++] = tail[i];
    message[n] = 0;
    set_text(&record->LibErrorMsg, message);
    record->LibError = 1;
}

/* The duty around every per-function export: the caller's IEEE flags are kept aside, the module computes
 * with the fault flags clear, and a fault flag raised by its work becomes the library error. */
typedef struct {
    fexcept_t saved;
} flag_scope;

static void flags_enter(flag_scope* s) {
    fegetexceptflag(&s->saved, FE_ALL_EXCEPT);
    feclearexcept(FAULTS);
}

static void flags_leave(flag_scope* s) {
    const int raised = fetestexcept(FAULTS);
    if (raised & FE_INVALID)
        library_error(u"Invalid floating point operation");
    else if (raised & FE_DIVBYZERO)
        library_error(u"Division by zero");
    else if (raised & FE_OVERFLOW)
        library_error(u"Floating point overflow");
    fesetexceptflag(&s->saved, FE_ALL_EXCEPT);
}

/* A host routine's failure, reported through HostError, becomes the module's library error. */
static int host_failed(void) {
    if (!record->HostError) return 0;
    record->HostError = 0;
    library_error(record->HostErrorMsg != NULL ? record->HostErrorMsg : u"Host routine failed");
    return 1;
}

int32_t KxLib_Type(kxl_wstr* out) {
    set_text(out, u"KXFTNLIB");
    return KXL_S_OK;
}

int32_t KxLib_Description(kxl_wstr* out) {
    set_text(out, u"KXT: External");
    return KXL_S_OK;
}

int32_t KxLib_Number(int32_t* out) {
    *out = KXE_NUMBER;
    return KXL_S_OK;
}

int32_t kxl_FtnOffSet(int32_t* out) {
    *out = 0;
    return KXL_S_OK;
}

int32_t kxl_FtnFirstNum(int32_t* out) {
    *out = KXE_FIRST;
    return KXL_S_OK;
}

int32_t kxl_FtnLastNum(int32_t* out) {
    *out = KXE_LAST;
    return KXL_S_OK;
}

int32_t InitCBFuncs(kxl_global_vars* vars, int32_t* max_pts_limit, const kxl_host_table* table) {
    (void)max_pts_limit;
    if (vars == NULL || table == NULL || table->size < sizeof(kxl_host_table) ||
        table->abi_version != KXL_ABI_VERSION)
        return KXL_E_UNEXPECTED;
    record = vars;
    host = *table;
#ifdef KXE_INIT_REFUSES
    return -1;
#endif
#ifdef KXE_INIT_ERROR
    library_error(u"No licence for this computer");
#endif
#if KXE_THROW_IN == 1
    kxe_throw();
#endif
#ifdef KXE_UNMASK_TRAPS
    feenableexcept(FE_DIVBYZERO);
    fesetround(FE_TOWARDZERO);
#endif
    return KXL_S_OK;
}

#ifdef KXE_UNMASK_TRAPS
__attribute__((constructor)) static void flush_denormals(void) {
    __builtin_ia32_ldmxcsr(__builtin_ia32_stmxcsr() | 0x8040u);
}
#endif

int32_t kxl_FtnName(int32_t FtnNum, kxl_wstr* out) {
#ifdef KXE_NAME_ERROR
    if (FtnNum == LINE) {
        library_error(u"Name table damaged");
        return KXL_S_OK;
    }
#endif
#if KXE_THROW_IN == 2
    if (FtnNum == LINE) kxe_throw();
#endif
    set_text(out, FtnNum == DECAY ? u"Decay" : FtnNum == LINE ? u"Line" : u"");
    return KXL_S_OK;
}

int32_t kxl_FtnCategory(int32_t FtnNum, kxl_wstr* out) {
    set_text(out, FtnNum == DECAY ? u"KXT: External;*ALL;Exponential"
                  : FtnNum == LINE ? u"KXT: External;*ALL;Linear"
                                   : u"KXT: External;*ALL");
    return KXL_S_OK;
}

int32_t kxl_FtnIsLinear(int32_t FtnNum, kxl_bool* out) {
    *out = FtnNum == LINE;
    return KXL_S_OK;
}

int32_t kxl_FTN(int32_t FtnNum, const int32_t* FVS, const kxl_ext* X, const kxl_ext* K, kxl_ext* P, kxl_ext* Y) {
    flag_scope flags;
    (void)FVS;
    (void)K;
    *Y = 0;
    record->FtnRaise = 0;
#if KXE_THROW_IN == 3
    kxe_throw();
#endif
    flags_enter(&flags);
    if (FtnNum == DECAY) {
        const kxl_ext e = host.ExtExp(-P[1] * X[0]);
        if (!host_failed()) *Y = P[0] * e;
    } else if (FtnNum == LINE) {
        *Y = P[0] + P[1] * X[0];
    }
    flags_leave(&flags);
    if (!record->LibError && record->FtnRaise)
        library_error(record->FtnRaiseMsg != NULL ? record->FtnRaiseMsg : u"Evaluation stopped");
    return KXL_S_OK;
}

/* Only dY/dA of Decay is known here; every other entry of D keeps the host's value. */
int32_t kxl_AnalyticalDerivatives(int32_t FtnNum, const int32_t* FVS, const kxl_ext* X, const kxl_ext* K,
                                  kxl_ext* P, kxl_ext* D) {
    flag_scope flags;
    (void)FVS;
    (void)K;
    if (FtnNum != DECAY) return KXL_S_OK;
    flags_enter(&flags);
    {
        const kxl_ext e = host.ExtExp(-P[1] * X[0]);
        if (!host_failed()) D[0] = e;
    }
    flags_leave(&flags);
    return KXL_S_OK;
}

int32_t kxl_AutoEstimates(int32_t FtnNum, int32_t NC, const kxl_wstr* ColNames, const int32_t* FVS,
                          int32_t NTerms, int32_t NKonsts, int32_t NIV, const kxl_ext* K, int32_t FirstPt,
                          int32_t LastPt, kxl_ext* P) {
    (void)FtnNum, (void)NC, (void)ColNames, (void)FVS, (void)NTerms, (void)NKonsts, (void)NIV, (void)K;
    (void)FirstPt, (void)LastPt, (void)P;
    host.NoAutoEstimatesMsg();
    host_failed();
    return KXL_S_OK;
}

int32_t kxl_SelectFTN(int32_t FtnNum, int32_t NC, int32_t* NFVS, int32_t* NTerms, int32_t* NKonsts, int32_t* FVS,
                      int32_t* NIV, kxl_ext* K, kxl_wstr* PNames, kxl_wstr* KNames, kxl_ext* PLL, kxl_ext* PUL,
                      int32_t* MF_NFVS, int32_t* MF_NKonsts, int32_t* MF_NTerms, int32_t* MF_NIV,
                      kxl_bool* ConstrainParameters) {
    (void)NC, (void)FVS, (void)K, (void)KNames, (void)PLL, (void)PUL, (void)MF_NFVS, (void)MF_NKonsts;
    (void)MF_NTerms, (void)MF_NIV, (void)ConstrainParameters;
    if (FtnNum != DECAY && FtnNum != LINE) return KXL_S_OK;
    *NFVS = 0;
    *NKonsts = 0;
    *NTerms = 2;
    *NIV = 1;
    set_text(&PNames[0], FtnNum == DECAY ? u"A" : u"a");
    set_text(&PNames[1], FtnNum == DECAY ? u"k" : u"b");
    return KXL_S_OK;
}

int32_t kxl_MultiFitPermitted(int32_t FtnNum, kxl_bool* out) {
    (void)FtnNum;
    *out = 0;
    return KXL_S_OK;
}

int32_t kxl_MultiFitGenerateConfigs(int32_t* ConfigNumber, int32_t* FirstConfig, int32_t* LastConfig,
                                    int32_t* MF_NFVS, int32_t* MF_NKonsts, int32_t* MF_NTerms, int32_t* MF_NIV,
                                    int32_t* FtnNum, int32_t* NFVS, int32_t* NKonsts, int32_t* NTerms,
                                    int32_t* FVS, kxl_ext* K, kxl_ext* P, kxl_bool* GenerateFlag, kxl_bool* out) {
    (void)ConfigNumber, (void)FirstConfig, (void)LastConfig, (void)MF_NFVS, (void)MF_NKonsts, (void)MF_NTerms;
    (void)MF_NIV, (void)FtnNum, (void)NFVS, (void)NKonsts, (void)NTerms, (void)FVS, (void)K, (void)P;
    (void)GenerateFlag;
    *out = 0;
    return KXL_S_OK;
}

/* The module keeps no work between calls, so there is nothing to release. */
int32_t kxl_AbortKxFtnU(void) { return KXL_S_OK; }
