/* A function-library module for the host's tests, built in many variants from this one source with -D
 * switches (see CMakeLists.txt):
 *   KXT_TYPE="..."      library kind text (default "KXFTNLIB");   KXT_NO_TYPE: no KxLib_Type export
 *   KXT_NUMBER=n        library number (default 900);              KXT_NO_NUMBER: no KxLib_Number
 *   KXT_FIRST=n, KXT_LAST=n  served range (default 1..10);         KXT_NO_FIRST, KXT_NO_LAST
 *   KXT_NAMED=n         the one number with a name (default KXT_FIRST; 0: none)
 *   KXT_NO_FTNNAME      no kxl_FtnName export
 *   KXT_INIT_STATUS=s   status InitCBFuncs answers when it accepts the table (default 0)
 *   KXT_ABI=v           the interface version the module was built for (default KXL_ABI_VERSION)
 *   KXT_DESCRIPTION="..."
 *   KXT_CATALOGUE=c     names and categories from table c below for the numbers KXT_FIRST.. in order
 *                       (a number past the table has no name); kxl_FtnCategory is exported only here
 *   KXT_NAME_FAILS=n, KXT_CATEGORY_FAILS=n  that export answers a failed status for number n
 *   KXT_LIB_ERRORS      every export past the catalogue (the function's value, derivatives, estimates,
 *                       set-up, linearity and the multi-fit queries) records a library error
 * Every variant also exports kxt_Received, which hands back what InitCBFuncs received. */
#include "modules/kxl_abi.h"

#ifndef KXT_TYPE
#define KXT_TYPE "KXFTNLIB"
#endif
#ifndef KXT_NUMBER
#define KXT_NUMBER 900
#endif
#ifndef KXT_FIRST
#define KXT_FIRST 1
#endif
#ifndef KXT_LAST
#define KXT_LAST 10
#endif
#ifndef KXT_NAMED
#define KXT_NAMED KXT_FIRST
#endif
#ifndef KXT_INIT_STATUS
#define KXT_INIT_STATUS 0
#endif
#ifndef KXT_ABI
#define KXT_ABI KXL_ABI_VERSION
#endif
#ifndef KXT_DESCRIPTION
#define KXT_DESCRIPTION "KXT test module"
#endif

static kxl_global_vars* received_vars;
static int32_t* received_limit;
static kxl_host_table received_table;
static int32_t init_calls;

/* Replaces *out by a new string of the ASCII text, freeing what *out held. */
static void set_text(kxl_wstr* out, const char* ascii) {
    kxl_char16 units[160];
    uint32_t n = 0;
    while (ascii[n] != 0 && n < 160) {
        units[n] = (kxl_char16)(unsigned char)ascii[n];
        ++n;
    }
    kxl_wstr_free(*out);
    *out = kxl_wstr_alloc(units, n);
}

KXL_EXPORT int32_t kxt_Received(kxl_global_vars** vars, int32_t** max_pts_limit, kxl_host_table* table,
                                int32_t* calls) {
    *vars = received_vars;
    *max_pts_limit = received_limit;
    *table = received_table;
    *calls = init_calls;
    return KXL_S_OK;
}

#ifndef KXT_NO_INIT
int32_t InitCBFuncs(kxl_global_vars* vars, int32_t* max_pts_limit, const kxl_host_table* host) {
    ++init_calls;
    received_vars = vars;
    received_limit = max_pts_limit;
    if (host == NULL || host->size < sizeof(kxl_host_table) || host->abi_version != KXT_ABI) return -1;
    received_table = *host;
    return KXT_INIT_STATUS;
}
#endif

#ifndef KXT_NO_TYPE
int32_t KxLib_Type(kxl_wstr* out) {
    set_text(out, KXT_TYPE);
    return KXL_S_OK;
}
#endif

int32_t KxLib_Description(kxl_wstr* out) {
    set_text(out, KXT_DESCRIPTION);
    return KXL_S_OK;
}

#ifndef KXT_NO_NUMBER
int32_t KxLib_Number(int32_t* out) {
    *out = KXT_NUMBER;
    return KXL_S_OK;
}
#endif

int32_t kxl_FtnOffSet(int32_t* out) {
    *out = 0;
    return KXL_S_OK;
}

#ifndef KXT_NO_FIRST
int32_t kxl_FtnFirstNum(int32_t* out) {
    *out = KXT_FIRST;
    return KXL_S_OK;
}
#endif

#ifndef KXT_NO_LAST
int32_t kxl_FtnLastNum(int32_t* out) {
    *out = KXT_LAST;
    return KXL_S_OK;
}
#endif

#ifndef KXT_NAME_FAILS
#define KXT_NAME_FAILS 0
#endif
#ifndef KXT_CATEGORY_FAILS
#define KXT_CATEGORY_FAILS 0
#endif

#ifdef KXT_CATALOGUE
#if KXT_CATALOGUE == 1
/* Names equal but for case (ASCII and not), an unnamed number, empty and blank-led category words. */
static const kxl_char16* const catalogue_names[] = {
    u"Line", u"", u"line", u"D\u00E9croissance", u"Peak", u"d\u00C9CROISSANCE",
};
static const kxl_char16* const catalogue_categories[] = {
    u"KXT;*ALL;Linear;Polynomial", u"Unused", u"KXT;*ALL;Polynomial;Linear", u"Replaced", u"KXT; Peak;peak",
    u";;Exponential;;Decay;",
};
#elif KXT_CATALOGUE == 3
/* One function whose every call fails (with KXT_LIB_ERRORS), listed for multi-fit too. */
static const kxl_char16* const catalogue_names[] = {u"Always Failing"};
static const kxl_char16* const catalogue_categories[] = {u"KXT;Multi-Fit"};
#elif KXT_CATALOGUE == 2
/* A name that another module offers too, and functions after one whose category fails. */
static const kxl_char16* const catalogue_names[] = {u"LINE", u"Broken", u"Never"};
static const kxl_char16* const catalogue_categories[] = {u"Other", u"Broken", u"Never"};
#endif

#define CATALOGUE_SIZE ((int32_t)(sizeof catalogue_names / sizeof catalogue_names[0]))

/* Replaces *out by a new copy of the UTF-16 text. */
static void set_text16(kxl_wstr* out, const kxl_char16* text) {
    uint32_t n = 0;
    while (text[n] != 0) ++n;
    kxl_wstr_free(*out);
    *out = kxl_wstr_alloc(text, n);
}

static const kxl_char16* catalogue_entry(const kxl_char16* const* table, int32_t FtnNum) {
    if (FtnNum < KXT_FIRST || FtnNum - KXT_FIRST >= CATALOGUE_SIZE) return u"";
    return table[FtnNum - KXT_FIRST];
}

int32_t kxl_FtnName(int32_t FtnNum, kxl_wstr* out) {
    if (FtnNum == KXT_NAME_FAILS) return KXL_E_UNEXPECTED;
    set_text16(out, catalogue_entry(catalogue_names, FtnNum));
    return KXL_S_OK;
}

int32_t kxl_FtnCategory(int32_t FtnNum, kxl_wstr* out) {
    if (FtnNum == KXT_CATEGORY_FAILS) return KXL_E_UNEXPECTED;
    set_text16(out, catalogue_entry(catalogue_categories, FtnNum));
    return KXL_S_OK;
}
#elif !defined(KXT_NO_FTNNAME)
int32_t kxl_FtnName(int32_t FtnNum, kxl_wstr* out) {
    if (FtnNum == KXT_NAME_FAILS) return KXL_E_UNEXPECTED;
    if (FtnNum == KXT_NAMED && KXT_NAMED != 0)
        set_text(out, KXT_DESCRIPTION);
    else
        set_text(out, "");
    return KXL_S_OK;
}
#endif

#ifdef KXT_LIB_ERRORS
/* The library error as a module records it: the message (with the library's name) and LibError set. */
static int32_t library_error(const char* export_name) {
    char text[160];
    const char* parts[] = {export_name, " failed\r\nin the ", KXT_DESCRIPTION, " function library"};
    uint32_t n = 0;
    uint32_t i;
    for (i = 0; i < sizeof parts / sizeof parts[0]; ++i)
        for (const char* c = parts[i]; *c != 0 && n + 1 < sizeof text; ++c) text[n++] = *c;
    text[n] = 0;
    if (received_vars != NULL) {
        set_text(&received_vars->LibErrorMsg, text);
        received_vars->LibError = 1;
    }
    return KXL_S_OK;
}

int32_t kxl_FtnIsLinear(int32_t FtnNum, kxl_bool* out) {
    (void)FtnNum;
    *out = 0;
    return library_error("kxl_FtnIsLinear");
}

int32_t kxl_FTN(int32_t FtnNum, const int32_t* FVS, const kxl_ext* X, const kxl_ext* K, kxl_ext* P, kxl_ext* Y) {
    (void)FtnNum, (void)FVS, (void)X, (void)K, (void)P;
    *Y = 0;
    return library_error("kxl_FTN");
}

int32_t kxl_AnalyticalDerivatives(int32_t FtnNum, const int32_t* FVS, const kxl_ext* X, const kxl_ext* K,
                                  kxl_ext* P, kxl_ext* D) {
    (void)FtnNum, (void)FVS, (void)X, (void)K, (void)P, (void)D;
    return library_error("kxl_AnalyticalDerivatives");
}

int32_t kxl_AutoEstimates(int32_t FtnNum, int32_t NC, const kxl_wstr* ColNames, const int32_t* FVS,
                          int32_t NTerms, int32_t NKonsts, int32_t NIV, const kxl_ext* K, int32_t FirstPt,
                          int32_t LastPt, kxl_ext* P) {
    (void)FtnNum, (void)NC, (void)ColNames, (void)FVS, (void)NTerms, (void)NKonsts, (void)NIV, (void)K;
    (void)FirstPt, (void)LastPt, (void)P;
    return library_error("kxl_AutoEstimates");
}

int32_t kxl_SelectFTN(int32_t FtnNum, int32_t NC, int32_t* NFVS, int32_t* NTerms, int32_t* NKonsts,
                      int32_t* FVS, int32_t* NIV, kxl_ext* K, kxl_wstr* PNames, kxl_wstr* KNames, kxl_ext* PLL,
                      kxl_ext* PUL, int32_t* MF_NFVS, int32_t* MF_NKonsts, int32_t* MF_NTerms, int32_t* MF_NIV,
                      kxl_bool* ConstrainParameters) {
    (void)FtnNum, (void)NC, (void)NFVS, (void)NTerms, (void)NKonsts, (void)FVS, (void)NIV, (void)K;
    (void)PNames, (void)KNames, (void)PLL, (void)PUL, (void)MF_NFVS, (void)MF_NKonsts, (void)MF_NTerms;
    (void)MF_NIV, (void)ConstrainParameters;
    return library_error("kxl_SelectFTN");
}

int32_t kxl_MultiFitPermitted(int32_t FtnNum, kxl_bool* out) {
    (void)FtnNum;
    *out = 0;
    return library_error("kxl_MultiFitPermitted");
}

int32_t kxl_MultiFitGenerateConfigs(int32_t* ConfigNumber, int32_t* FirstConfig, int32_t* LastConfig,
                                    int32_t* MF_NFVS, int32_t* MF_NKonsts, int32_t* MF_NTerms, int32_t* MF_NIV,
                                    int32_t* FtnNum, int32_t* NFVS, int32_t* NKonsts, int32_t* NTerms,
                                    int32_t* FVS, kxl_ext* K, kxl_ext* P, kxl_bool* GenerateFlag, kxl_bool* out) {
    (void)ConfigNumber, (void)FirstConfig, (void)LastConfig, (void)MF_NFVS, (void)MF_NKonsts, (void)MF_NTerms;
    (void)MF_NIV, (void)FtnNum, (void)NFVS, (void)NKonsts, (void)NTerms, (void)FVS, (void)K, (void)P;
    (void)GenerateFlag;
    *out = 0;
    return library_error("kxl_MultiFitGenerateConfigs");
}
#else
int32_t kxl_FtnIsLinear(int32_t FtnNum, kxl_bool* out) {
    *out = (kxl_bool)(FtnNum == KXT_NAMED);
    return KXL_S_OK;
}
#endif

int32_t kxl_AbortKxFtnU(void) { return KXL_S_OK; }
