/*
 * kxl_abi.h - the binary interface between Kurvex and its function-library modules.
 *
 * Plain C: compiles as C11 and as C++20 and depends on nothing but the C library. The host and every
 * module include this one header, so the layout below is the contract. It is the LP64 rebuild of the
 * 32-bit Windows interface: field order, names, meanings and call shapes are kept; the byte offsets
 * follow the natural x86-64 alignment and are pinned at the end of the record section.
 *
 * Conventions
 *   - Numbers: kxl_ext is long double (x87 80-bit value in 16 bytes of storage; never copy 10 bytes).
 *   - Booleans are one byte, 0 or 1.
 *   - Fixed arrays are 1-based on the host side: element i is C index i - 1. Arrays passed to or from
 *     a module travel as a pointer to element 1. C++ code reaches them through at1() below.
 *   - Wide strings (kxl_wstr) keep the OLE string shape: a pointer to UTF-16 code units, the byte length
 *     in the 4 bytes in front, a 0 unit after the text, NULL for the empty string. They are allocated and
 *     freed only with kxl_wstr_alloc / kxl_wstr_free (malloc / free), so either side may free what the
 *     other allocated. A text result is an out parameter: the callee frees the old value. Texts passed
 *     into callbacks are borrowed.
 *   - No C++ exception crosses this interface in either direction.
 */
#ifndef KXL_ABI_H
#define KXL_ABI_H

#include <float.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
#define KXL_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#define KXL_ALIGNOF(type) alignof(type)
#else
#define KXL_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#define KXL_ALIGNOF(type) _Alignof(type)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------------------------------
 * Basic types and constants
 * ------------------------------------------------------------------------------------------------- */

typedef long double kxl_ext;
typedef uint8_t kxl_bool;
typedef char16_t kxl_char16;
typedef kxl_char16* kxl_wstr;

/* The host's arrays and vectors (TDynamic2DArray objects). Only the host looks inside; a module keeps
 * the handle and passes it, or the address of the record field holding it, to the vector routines. */
typedef struct kxl_vec_object* kxl_vec;

#define KXL_NVALS 126  /* elements of the integer and extended value arrays */
#define KXL_NNAMES 128 /* elements of the column, parameter and constant name arrays */

#define KXL_ABI_VERSION 1u

/* Status of every module export. Values travel through a final out parameter. */
#define KXL_S_OK ((int32_t)0)
#define KXL_E_UNEXPECTED ((int32_t)0x8000FFFFu)

KXL_STATIC_ASSERT(sizeof(void*) == 8, "the module interface is LP64");
KXL_STATIC_ASSERT(LDBL_MANT_DIG == 64, "kxl_ext must be the x87 80-bit format");
KXL_STATIC_ASSERT(sizeof(kxl_ext) == 16 && KXL_ALIGNOF(kxl_ext) == 16, "kxl_ext occupies 16 bytes");
KXL_STATIC_ASSERT(sizeof(kxl_bool) == 1, "kxl_bool is one byte");
KXL_STATIC_ASSERT(sizeof(kxl_char16) == 2, "kxl_char16 is one UTF-16 code unit");

/* ---------------------------------------------------------------------------------------------------
 * Wide strings
 * ------------------------------------------------------------------------------------------------- */

/* A new string holding `units` UTF-16 code units copied from `text` (zero-filled when `text` is NULL),
 * followed by a 0 unit. Answers NULL, the empty string, for 0 units; also when the byte length does not
 * fit the 32-bit prefix or memory runs out. */
static inline kxl_wstr kxl_wstr_alloc(const kxl_char16* text, uint32_t units) {
    uint32_t bytes;
    unsigned char* block;
    if (units == 0 || units > UINT32_MAX / 2) return NULL;
    bytes = units * 2u;
    block = (unsigned char*)malloc((size_t)bytes + 4u + 2u);
    if (block == NULL) return NULL;
    memcpy(block, &bytes, 4u);
    if (text != NULL)
        memcpy(block + 4, text, bytes);
    else
        memset(block + 4, 0, bytes);
    memset(block + 4 + bytes, 0, 2u);
    return (kxl_wstr)(void*)(block + 4);
}

/* Frees a string made by kxl_wstr_alloc on either side of the interface; NULL is a no-op. */
static inline void kxl_wstr_free(kxl_wstr s) {
    if (s != NULL) free((unsigned char*)(void*)s - 4);
}

/* Number of UTF-16 code units of the text (the 0 unit after it not counted); 0 for NULL. */
static inline uint32_t kxl_wstr_len(const kxl_char16* s) {
    uint32_t bytes = 0;
    if (s == NULL) return 0;
    memcpy(&bytes, (const unsigned char*)(const void*)s - 4, 4u);
    return bytes / 2u;
}

/* ---------------------------------------------------------------------------------------------------
 * The analysis record (TGlobalVariables)
 *
 * One instance lives in the host for the whole run; its address is the first argument of InitCBFuncs
 * and modules read and write it in place. Fields keep the Windows order. The 32-bit layout's reserved
 * gaps are dropped, except the leading 4 bytes, which keep MaxPts..LastPt at their old offsets; the
 * host-error pair is new and sits at the end.
 * ------------------------------------------------------------------------------------------------- */

typedef struct kxl_global_vars {
    uint32_t Reserved0;                 /* always 0 */
    int32_t MaxPts;                     /* rows allocated in the data table and vectors */
    int32_t MaxNIV;                     /* maximum independent variables, MaxNC - 2 */
    int32_t MaxNC;                      /* maximum data columns (X columns + Y + SigmaY) */
    int32_t FtnNum;                     /* number of the current model function */
    int32_t NTerms;                     /* parameters of the current function */
    int32_t NKonsts;                    /* constants */
    int32_t NFVS;                       /* integer options in use */
    int32_t NIV;                        /* independent variables the function uses */
    int32_t NC;                         /* columns of the data set */
    int32_t PartialsStepMode;           /* step rule of the numeric partial derivatives */
    int32_t NPts;                       /* data points */
    int32_t FirstPt;                    /* first point of the analysis range */
    int32_t LastPt;                     /* last point of the analysis range */
    kxl_wstr ColNames[KXL_NNAMES];      /* data-column names */
    kxl_wstr PNames[KXL_NNAMES];        /* parameter names */
    kxl_wstr KNames[KXL_NNAMES];        /* constant names */
    int32_t FVS[KXL_NVALS];             /* integer options of the function */
    kxl_ext K[KXL_NVALS];               /* constants */
    kxl_ext P[KXL_NVALS];               /* parameter values */
    kxl_ext PDev[KXL_NVALS];            /* parameter deviations of the last fit */
    kxl_vec XData;                      /* X table: MaxPts rows x MaxNIV columns */
    kxl_vec YData;                      /* Y vector: MaxPts entries */
    kxl_vec SigmaYData;                 /* SigmaY vector: MaxPts entries */
    kxl_ext PLL[KXL_NVALS];             /* lower parameter limits */
    kxl_ext PUL[KXL_NVALS];             /* upper parameter limits */
    int32_t MaxIters;                   /* iteration limit of the nonlinear fit */
    int32_t MaxCircIters;               /* kept and stored; no fit reads it */
    kxl_bool ConstrainParameters;       /* keep parameters inside PLL..PUL */
    kxl_bool AnalyticalPartials;        /* module derivatives replace numeric ones */
    kxl_bool ForceInitialEstimates;     /* ask the module for estimates before each fit */
    kxl_bool GeneratingDataSet;         /* a data set is being generated from a function */
    kxl_bool GeneratingMCDataSets;      /* Monte Carlo data sets are being generated */
    kxl_bool LibError;                  /* set by a module when an export failed */
    kxl_wstr LibErrorMsg;               /* the module's error text */
    kxl_bool GeneratingMFConfigs;       /* multi-fit configurations are being generated */
    int32_t MF_NFVS;                    /* multi-fit maximum of NFVS */
    int32_t MF_NKonsts;                 /* multi-fit maximum of NKonsts */
    int32_t MF_NTerms;                  /* multi-fit maximum of NTerms */
    int32_t MF_NIV;                     /* multi-fit count beside NIV */
    kxl_bool MFGenerateFlag;            /* handed by reference to multi-fit generation */
    kxl_bool FtnRaise;                  /* a module raises FtnRaiseMsg when it finds this set */
    kxl_wstr FtnRaiseMsg;               /* message belonging to FtnRaise */
    kxl_ext MaxParamValue;              /* magnitude of the default parameter limits (1e4900) */
    kxl_ext LargestValue;               /* its decimal exponent (4900.0) */
    int32_t MaxParamDigits;             /* the same exponent as an integer */
    kxl_wstr ScriptFtnsFile;            /* full path of the scripted-function definitions file */
    kxl_wstr ProgramFolder;             /* folder of the program, ending in '/' */
    kxl_bool HostError;                 /* set by a host callback that failed */
    kxl_wstr HostErrorMsg;              /* the host callback's error text */
} kxl_global_vars;

#define KXL_CHECK_OFFSET(field, off) \
    KXL_STATIC_ASSERT(offsetof(kxl_global_vars, field) == (off), "offset of kxl_global_vars." #field)

KXL_CHECK_OFFSET(Reserved0, 0);
KXL_CHECK_OFFSET(MaxPts, 4);
KXL_CHECK_OFFSET(MaxNIV, 8);
KXL_CHECK_OFFSET(MaxNC, 12);
KXL_CHECK_OFFSET(FtnNum, 16);
KXL_CHECK_OFFSET(NTerms, 20);
KXL_CHECK_OFFSET(NKonsts, 24);
KXL_CHECK_OFFSET(NFVS, 28);
KXL_CHECK_OFFSET(NIV, 32);
KXL_CHECK_OFFSET(NC, 36);
KXL_CHECK_OFFSET(PartialsStepMode, 40);
KXL_CHECK_OFFSET(NPts, 44);
KXL_CHECK_OFFSET(FirstPt, 48);
KXL_CHECK_OFFSET(LastPt, 52);
KXL_CHECK_OFFSET(ColNames, 56);
KXL_CHECK_OFFSET(PNames, 1080);
KXL_CHECK_OFFSET(KNames, 2104);
KXL_CHECK_OFFSET(FVS, 3128);
KXL_CHECK_OFFSET(K, 3632);
KXL_CHECK_OFFSET(P, 5648);
KXL_CHECK_OFFSET(PDev, 7664);
KXL_CHECK_OFFSET(XData, 9680);
KXL_CHECK_OFFSET(YData, 9688);
KXL_CHECK_OFFSET(SigmaYData, 9696);
KXL_CHECK_OFFSET(PLL, 9712);
KXL_CHECK_OFFSET(PUL, 11728);
KXL_CHECK_OFFSET(MaxIters, 13744);
KXL_CHECK_OFFSET(MaxCircIters, 13748);
KXL_CHECK_OFFSET(ConstrainParameters, 13752);
KXL_CHECK_OFFSET(AnalyticalPartials, 13753);
KXL_CHECK_OFFSET(ForceInitialEstimates, 13754);
KXL_CHECK_OFFSET(GeneratingDataSet, 13755);
KXL_CHECK_OFFSET(GeneratingMCDataSets, 13756);
KXL_CHECK_OFFSET(LibError, 13757);
KXL_CHECK_OFFSET(LibErrorMsg, 13760);
KXL_CHECK_OFFSET(GeneratingMFConfigs, 13768);
KXL_CHECK_OFFSET(MF_NFVS, 13772);
KXL_CHECK_OFFSET(MF_NKonsts, 13776);
KXL_CHECK_OFFSET(MF_NTerms, 13780);
KXL_CHECK_OFFSET(MF_NIV, 13784);
KXL_CHECK_OFFSET(MFGenerateFlag, 13788);
KXL_CHECK_OFFSET(FtnRaise, 13789);
KXL_CHECK_OFFSET(FtnRaiseMsg, 13792);
KXL_CHECK_OFFSET(MaxParamValue, 13808);
KXL_CHECK_OFFSET(LargestValue, 13824);
KXL_CHECK_OFFSET(MaxParamDigits, 13840);
KXL_CHECK_OFFSET(ScriptFtnsFile, 13848);
KXL_CHECK_OFFSET(ProgramFolder, 13856);
KXL_CHECK_OFFSET(HostError, 13864);
KXL_CHECK_OFFSET(HostErrorMsg, 13872);
KXL_STATIC_ASSERT(sizeof(kxl_global_vars) == 13888, "size of kxl_global_vars");
KXL_STATIC_ASSERT(KXL_ALIGNOF(kxl_global_vars) == 16, "alignment of kxl_global_vars");

#undef KXL_CHECK_OFFSET

/* ---------------------------------------------------------------------------------------------------
 * Host routine table (kxl_host_table) - reserved
 *
 *   typedef struct kxl_host_table {
 *       uint32_t size;          sizeof(kxl_host_table) as the host built it
 *       uint32_t abi_version;   KXL_ABI_VERSION
 *       <144 function pointers in the order of the Windows argument list: GetY, GetSigmaY, GetX, ...,
 *        VerifyMsgFont, then 39 reserved positions>
 *   } kxl_host_table;
 *
 * Defined together with the host's callbacks.
 * ------------------------------------------------------------------------------------------------- */

/* ---------------------------------------------------------------------------------------------------
 * Module exports - reserved
 *
 * The 17 entry points every module exports by name (extern "C", int32_t status KXL_S_OK or
 * KXL_E_UNEXPECTED, a delivered value through the final out parameter), among them
 *
 *   int32_t InitCBFuncs(kxl_global_vars* vars, int32_t* max_pts_limit, const kxl_host_table* host);
 *
 * Declared together with the host table.
 * ------------------------------------------------------------------------------------------------- */

#ifdef __cplusplus
}  /* extern "C" */
#endif

/* ---------------------------------------------------------------------------------------------------
 * C++: checked access to the 1-based arrays (element i is C index i - 1)
 * ------------------------------------------------------------------------------------------------- */
#ifdef __cplusplus
#include <cstddef>
#include <stdexcept>
#include <string>

namespace kxl_detail {
[[noreturn]] inline void at1_fail(long long i, std::size_t n) {
    throw std::out_of_range("at1: index " + std::to_string(i) + " outside 1.." + std::to_string(n));
}
}  // namespace kxl_detail

/* Element i (1..N) of a fixed array of the record, e.g. at1(vars.P, i). */
template <class T, std::size_t N>
T& at1(T (&a)[N], int i) {
    if (i < 1 || static_cast<std::size_t>(i) > N) kxl_detail::at1_fail(i, N);
    return a[i - 1];
}

/* Element i (1..n) of an array received as a pointer to its element 1, e.g. at1(X, KXL_NVALS, i). */
template <class T>
T& at1(T* first, std::size_t n, int i) {
    if (first == nullptr) throw std::out_of_range("at1: null array, index " + std::to_string(i));
    if (i < 1 || static_cast<std::size_t>(i) > n) kxl_detail::at1_fail(i, n);
    return first[i - 1];
}
#endif

#endif /* KXL_ABI_H */
