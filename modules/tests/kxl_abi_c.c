/*
 * Compiles the layout probes and string helpers as C, so the C++ tests can compare both compilers'
 * views. The static asserts stop the build outright if key offsets drift. The offset routines copy
 * each compiler's offsetof list into a caller buffer. kxl_c_sum_params reads and writes the host
 * record in place, as a module export does.
 */
#include "kxl_abi_c.h"

/* The acceptance figures, checked by the C compiler itself. */
_Static_assert(offsetof(kxl_global_vars, MaxNC) == 12, "MaxNC");
_Static_assert(offsetof(kxl_global_vars, NTerms) == 20, "NTerms");
_Static_assert(offsetof(kxl_global_vars, NPts) == 44, "NPts");
_Static_assert(offsetof(kxl_global_vars, LibError) == 13757, "LibError");
_Static_assert(offsetof(kxl_global_vars, LibErrorMsg) == 13760, "LibErrorMsg");

size_t kxl_c_record_size(void) { return sizeof(kxl_global_vars); }

size_t kxl_c_record_align(void) { return _Alignof(kxl_global_vars); }

/* Copies the first min(count, cap) offsets and returns that number; the caller resizes its vector
   to it. */
size_t kxl_c_offsets(size_t* out, size_t cap) {
#define KXL_C_OFFSET(field) offsetof(kxl_global_vars, field),
    static const size_t offsets[] = {KXL_TEST_FIELDS(KXL_C_OFFSET)};
#undef KXL_C_OFFSET
    size_t n = sizeof offsets / sizeof offsets[0];
    size_t i;
    if (n > cap) n = cap;
    for (i = 0; i < n; ++i) out[i] = offsets[i];
    return n;
}

int32_t kxl_c_e_unexpected(void) { return KXL_E_UNEXPECTED; }

/* Same capped copy as kxl_c_offsets, over the 144 host-table routines. */
size_t kxl_c_table_offsets(size_t* out, size_t cap) {
#define KXL_C_TABLE_OFFSET(field) offsetof(kxl_host_table, field),
    static const size_t offsets[] = {KXL_TEST_TABLE_FIELDS(KXL_C_TABLE_OFFSET)};
#undef KXL_C_TABLE_OFFSET
    size_t n = sizeof offsets / sizeof offsets[0];
    size_t i;
    if (n > cap) n = cap;
    for (i = 0; i < n; ++i) out[i] = offsets[i];
    return n;
}

size_t kxl_c_table_size(void) { return sizeof(kxl_host_table); }

/* Accepts at most 256 bytes and returns NULL for longer input. Each byte is widened through
   unsigned char, so bytes above 0x7F become units 0x80..0xFF rather than sign-extended values. An
   empty string gives zero units, hence NULL. */
kxl_wstr kxl_c_wstr_from_ascii(const char* ascii) {
    kxl_char16 units[256];
    size_t n = strlen(ascii);
    size_t i;
    if (n > sizeof units / sizeof units[0]) return NULL;
    for (i = 0; i < n; ++i) units[i] = (kxl_char16)(unsigned char)ascii[i];
    return kxl_wstr_alloc(units, (uint32_t)n);
}

int kxl_c_wstr_equals_ascii(const kxl_char16* s, const char* ascii) {
    size_t n = strlen(ascii);
    size_t i;
    /* Compares lengths first. When n is 0 the return below short-circuits, so a null s is never
       dereferenced. */
    if (kxl_wstr_len(s) != n) return 0;
    for (i = 0; i < n; ++i)
        if (s[i] != (kxl_char16)(unsigned char)ascii[i]) return 0;
    return n == 0 || s[n] == 0;
}

void kxl_c_wstr_free(kxl_wstr s) { kxl_wstr_free(s); }

int32_t kxl_c_sum_params(kxl_global_vars* vars, kxl_ext* sum) {
    kxl_ext total = 0;
    int32_t i;
    /* Range check first. On failure the old message is freed before being replaced, LibError is
       set and *sum is untouched. The status stays S_OK because errors travel through the record. */
    if (vars->NTerms < 1 || vars->NTerms > KXL_NVALS) {
        kxl_wstr_free(vars->LibErrorMsg);
        vars->LibErrorMsg = kxl_c_wstr_from_ascii("NTerms out of range");
        vars->LibError = 1;
        return KXL_S_OK;
    }
    /* The 1-based i maps to P[i - 1], so NTerms = 3 sums P[0..2]. */
    for (i = 1; i <= vars->NTerms; ++i) total += vars->P[i - 1];
    *sum = total;
    return KXL_S_OK;
}
