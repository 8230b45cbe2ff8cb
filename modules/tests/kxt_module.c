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

#ifndef KXT_NO_FTNNAME
int32_t kxl_FtnName(int32_t FtnNum, kxl_wstr* out) {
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
