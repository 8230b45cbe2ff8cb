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
    kxl_char16 units[64];
    uint32_t n = 0;
    while (ascii[n] != 0 && n < 64) {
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

int32_t kxl_FtnIsLinear(int32_t FtnNum, kxl_bool* out) {
    *out = (kxl_bool)(FtnNum == KXT_NAMED);
    return KXL_S_OK;
}

int32_t kxl_AbortKxFtnU(void) { return KXL_S_OK; }
