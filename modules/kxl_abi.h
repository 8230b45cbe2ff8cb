/*
 * kxl_abi.h - the binary interface between Kurvex and its function-library modules.
 *
 * Plain C: compiles as C11 and as C++20 and depends on nothing but the C library. The host and every
 * module include this one header, and it is the whole contract: a module written from this file alone
 * loads, lists its functions and is fitted. It is the LP64 rebuild of the 32-bit Windows interface: field
 * order, names, meanings and call shapes are kept; the byte offsets follow the natural x86-64 alignment and
 * are pinned at the end of the record section.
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
 *
 * Building a module
 *   A module is an ELF64 x86-64 shared object with the extension .kxl. Compile with -fPIC and
 *   -fvisibility=hidden (C++ also -fvisibility-inlines-hidden -fno-gnu-unique, so that unloading really
 *   unloads), link with -Wl,-z,defs (every symbol resolved: a module links nothing of Kurvex) and the
 *   version script modules/kxl_module.map, which exports exactly the 17 entry points below. In C:
 *       cc -std=c11 -O2 -fPIC -fvisibility=hidden -I<kurvex>/modules -c mylib.c
 *       cc -shared -Wl,-z,defs -Wl,--version-script=<kurvex>/modules/kxl_module.map -o MyLib.kxl mylib.o -lm
 *   In C++ the same with c++ -std=c++20 and the two flags more. Never compile with -ffast-math or anything
 *   that changes the floating-point environment at load time (e.g. -ffast-math's crtfastmath).
 *
 * Where the program finds modules
 *   In the folder KXL/ beside the program file (the folder of /proc/self/exe): every "*.kxl", then every
 *   "*.so", each pattern in byte order of the file names. That order is the load order and decides which
 *   of two colliding modules is refused. Every file of either pattern that is not loaded is named with its
 *   reason in one error box after loading and on standard error: not an ELF shared object, wrong class,
 *   byte order or machine, cannot be loaded (the dynamic loader's text), a missing export, a type other
 *   than "KXFTNLIB", a refused or failed InitCBFuncs, a collision, no named function, or a failure while the
 *   function lists are built.
 *
 * Numbers
 *   Library number (KxLib_Number) and function numbers (kxl_FtnFirstNum..kxl_FtnLastNum) identify a module
 *   and its functions; a module whose library number, or any number of whose range, is held by a module
 *   loaded before it is refused. In use: 17 with functions 1..100 is the Basic library (Mdul001), 18 with
 *   101..200 the scripted-function module. Library numbers 1..99 and function numbers 1..999 are kept for
 *   the modules that come with Kurvex. Another author takes a library number L from 100 to 2147 and serves
 *   function numbers inside L * 1000 .. L * 1000 + 999 (e.g. L = 314: 314000..314999); modules that keep
 *   to the rule never collide. The host lists only the numbers whose kxl_FtnName is not empty.
 *
 * Life of a module
 *   The host opens the file with dlopen(RTLD_NOW | RTLD_LOCAL), calls InitCBFuncs first and once, then the
 *   identity exports (KxLib_Type ... kxl_FtnLastNum) and kxl_FtnName from kxl_FtnFirstNum upwards until a
 *   name is not empty; then kxl_FtnName and kxl_FtnCategory for every number of the range while it builds
 *   the function lists (again after every change of the module list). Afterwards the exports are called
 *   whenever the user works with a function, all on the program's main thread, never re-entrantly (except
 *   that host routines a module calls may process window messages). The host never calls kxl_AbortKxFtnU:
 *   a module releases its work itself, at the latest when it is unloaded (a destructor function), while
 *   the host routines are still callable. Unloading is dlclose.
 *
 * Exports that must not fail
 *   KxLib_Type, KxLib_Description, KxLib_Number, kxl_FtnOffSet, kxl_FtnFirstNum and kxl_FtnLastNum always
 *   answer KXL_S_OK. InitCBFuncs answers KXL_S_OK, or a negative status to refuse the host (for instance a
 *   table it does not know); kxl_FtnName and kxl_FtnCategory never fail for a number of the module's range.
 *   A failure of any of these (a negative status, a recorded library error or an escaping exception)
 *   rejects the whole module: it is released, reported, and the other modules go on.
 *
 * Failures inside a module
 *   - Every export returns KXL_S_OK, also after recording a library error: LibError := 1 and LibErrorMsg :=
 *     the text (the module's name in its last line is good practice; the host shows the text unchanged).
 *     KXL_E_UNEXPECTED only when the module's own error handling failed. The host clears LibError before
 *     kxl_FTN, kxl_AnalyticalDerivatives and kxl_AutoEstimates and relays a set LibError as an error of
 *     the program; kxl_FTN gets one second call with the same arguments before its error is shown and the
 *     fit stops. A message names the module by KxLib_Description, the export and the function number.
 *   - No exception of any kind may leave an export. The host catches whatever comes (and treats it as
 *     KXL_E_UNEXPECTED), but an exception that unwinds through a module frame without unwind tables ends
 *     the process: catch everything in the module.
 *   - IEEE flags: on entry of every per-function export a module clears FE_INVALID, FE_DIVBYZERO and
 *     FE_OVERFLOW (the caller's flags kept aside), and before it returns it tests them: a set flag is a
 *     fault of the module's arithmetic, recorded as the library error "Invalid floating point operation",
 *     "Division by zero" or "Floating point overflow" (first match in this order); then the caller's flags
 *     are put back as they were. The program runs with every floating-point trap masked and relies on
 *     these tests instead.
 *   - Host routines never raise; one that fails sets HostError and HostErrorMsg in the record and answers
 *     0, False or NaN (see the table below). A module tests HostError after each call and turns a set
 *     HostError into its own library error with HostErrorMsg (clearing HostError).
 *   - The floating-point control state (x87 control word: masks, precision, rounding; MXCSR: masks,
 *     rounding, flush-to-zero) belongs to the host. A module must not change it; the host puts back what a
 *     module changed after every call, InitCBFuncs included.
 *
 * The arrays of the per-function exports
 *   - FVS, X, K and ColNames marked const are the host's copies for this one call (the program's own
 *     library, whose evaluations only read them, gets the caller's FVS, X and K): read them, never write.
 *   - P is the caller's parameter array, in place. kxl_FTN and kxl_AnalyticalDerivatives read it and must
 *     not change it (the numeric derivatives step one entry of a working copy and put it back; a changed P
 *     falsifies the fit). kxl_AutoEstimates writes its estimates into P[0..NTerms-1]; kxl_SelectFTN and
 *     kxl_MultiFitGenerateConfigs may write the arrays they receive.
 *   - D of kxl_AnalyticalDerivatives arrives filled with the host's numeric derivatives: the module writes
 *     D[i-1] = dY/dP[i] for the parameters it knows and leaves every other entry untouched.
 *   - kxl_FtnOffSet: stored by the host, nothing is routed by it; answer 0. Function numbers reach every
 *     export unchanged, never reduced by an offset.
 *   - FtnRaise / FtnRaiseMsg: kxl_FTN sets FtnRaise to 0 on entry; when it is set after the evaluation
 *     (a host routine or the module's own code may set it, with FtnRaiseMsg, to stop the evaluation), kxl_FTN
 *     records FtnRaiseMsg as its library error. Y keeps the value already computed.
 *
 * The record: which fields a module may see and write is said at each field. A module writes LibError,
 * LibErrorMsg, FtnRaise, HostError (clearing it) and nothing else of the record except through the array
 * pointers an export receives.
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
 *
 * A module reads the record only during a call of one of its exports. Every field is read-only for a
 * module except those marked "module writes". The counts and arrays of the current function (FtnNum ..
 * PUL) describe the function the user set up last, which is not necessarily the one an export is called
 * for: use the arguments of the export, and these fields only where an export has no argument for them.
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
    int32_t PartialsStepMode;           /* step rule of the host's numeric partial derivatives (0) */
    int32_t NPts;                       /* data points */
    int32_t FirstPt;                    /* first point of the analysis range */
    int32_t LastPt;                     /* last point of the analysis range */
    kxl_wstr ColNames[KXL_NNAMES];      /* data-column names */
    kxl_wstr PNames[KXL_NNAMES];        /* parameter names */
    kxl_wstr KNames[KXL_NNAMES];        /* constant names */
    int32_t FVS[KXL_NVALS];             /* integer options of the function (meanings: the module's set-up) */
    kxl_ext K[KXL_NVALS];               /* constants */
    kxl_ext P[KXL_NVALS];               /* parameter values (exports get P as an argument) */
    kxl_ext PDev[KXL_NVALS];            /* parameter deviations of the last fit */
    kxl_vec XData;                      /* X table: MaxPts rows x MaxNIV columns; reach the data through
                                         * GetX/GetY/GetSigmaY or pass &XData to the vector routines */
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
    kxl_bool LibError;                  /* module writes: 1 when an export failed (cleared by the host) */
    kxl_wstr LibErrorMsg;               /* module writes: the error text (replace it, freeing the old) */
    kxl_bool GeneratingMFConfigs;       /* multi-fit configurations are being generated */
    int32_t MF_NFVS;                    /* multi-fit maximum of NFVS */
    int32_t MF_NKonsts;                 /* multi-fit maximum of NKonsts */
    int32_t MF_NTerms;                  /* multi-fit maximum of NTerms */
    int32_t MF_NIV;                     /* multi-fit count beside NIV */
    kxl_bool MFGenerateFlag;            /* handed by reference to multi-fit generation */
    kxl_bool FtnRaise;                  /* module writes: cleared on entry of kxl_FTN; set after the
                                         * evaluation, FtnRaiseMsg becomes kxl_FTN's library error */
    kxl_wstr FtnRaiseMsg;               /* message belonging to FtnRaise */
    kxl_ext MaxParamValue;              /* magnitude of the default parameter limits (1e4900) */
    kxl_ext LargestValue;               /* its decimal exponent (4900.0) */
    int32_t MaxParamDigits;             /* the same exponent as an integer */
    kxl_wstr ScriptFtnsFile;            /* full path of the scripted-function definitions file */
    kxl_wstr ProgramFolder;             /* folder of the program, ending in '/' */
    kxl_bool HostError;                 /* set by a host routine that failed; module writes: clears it
                                         * when it takes the error over as its library error */
    kxl_wstr HostErrorMsg;              /* the host routine's error text */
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
 * Host routine table (kxl_host_table)
 *
 * The host hands every module the same table, once, through InitCBFuncs; it lives for the whole run.
 * Position p (3..146, the place of the routine in the Windows argument list of InitCBFuncs) is the field
 * at offset 8 + 8 * (p - 3). Positions 108..146 are reserved and all hold one routine that does nothing.
 *
 * Rules for every routine of the table:
 *   - No exception leaves it. Each routine clears HostError on entry; one that fails sets HostError and
 *     HostErrorMsg in the record and answers 0, False or NaN, so HostError tested right after a call
 *     tells about that call. RaiseLibraryError always ends with HostError set.
 *   - A routine leaves the caller's floating-point exception flags as it found them.
 *   - Vectors and matrices pass as kxl_vec*, the address of the caller's variable: VecCreate and MatCreate
 *     replace its value, VecFree sets it to NULL. Only handles the host made are accepted.
 *   - Texts passed in are borrowed NUL-terminated UTF-16 (a u"..." literal will do).
 *   - Arrays pass as a pointer to element 1 (126 values).
 *   - A font argument is the host's font handle; modules pass NULL, the main window's font.
 * ------------------------------------------------------------------------------------------------- */

typedef const void* kxl_font;
typedef void (*kxl_empty_callback)(void);

/* The function searched by FindRootBrent: f(Data, P1, P2, P3, x) through *y. A negative status is an
 * error, which ends the search with the result 0. */
typedef int32_t (*kxl_brent_func)(void* Data, intptr_t P1, intptr_t P2, intptr_t P3, kxl_ext x, kxl_ext* y);

/* Polynomial routines in their scalar shape: degree N takes its N+1 coefficients leading first;
 * PolyRealRootsDegN writes Re1, Im1, ..., ReN, ImN through its 2N pointers and answers the number of real
 * roots; PolyMaxRootDegN / PolyMinRootDegN answer the largest / smallest real root, 0 when there is none. */
typedef int32_t (*kxl_poly_real_roots_deg3)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext*, kxl_ext*, kxl_ext*,
    kxl_ext*, kxl_ext*, kxl_ext*);
typedef kxl_ext (*kxl_poly_root_deg3)(kxl_ext, kxl_ext, kxl_ext, kxl_ext);
typedef int32_t (*kxl_poly_real_roots_deg4)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext*, kxl_ext*,
    kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*);
typedef kxl_ext (*kxl_poly_root_deg4)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext);
typedef int32_t (*kxl_poly_real_roots_deg5)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext*,
    kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*);
typedef kxl_ext (*kxl_poly_root_deg5)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext);
typedef int32_t (*kxl_poly_real_roots_deg6)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext,
    kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*,
    kxl_ext*, kxl_ext*);
typedef kxl_ext (*kxl_poly_root_deg6)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext);
typedef int32_t (*kxl_poly_real_roots_deg7)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext,
    kxl_ext, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*,
    kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*);
typedef kxl_ext (*kxl_poly_root_deg7)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext);
typedef int32_t (*kxl_poly_real_roots_deg8)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext,
    kxl_ext, kxl_ext, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*,
    kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*);
typedef kxl_ext (*kxl_poly_root_deg8)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext,
    kxl_ext);
typedef int32_t (*kxl_poly_real_roots_deg9)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext,
    kxl_ext, kxl_ext, kxl_ext, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*,
    kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*);
typedef kxl_ext (*kxl_poly_root_deg9)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext,
    kxl_ext, kxl_ext);
typedef int32_t (*kxl_poly_real_roots_deg10)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext,
    kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*,
    kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*, kxl_ext*,
    kxl_ext*, kxl_ext*, kxl_ext*);
typedef kxl_ext (*kxl_poly_root_deg10)(kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext, kxl_ext,
    kxl_ext, kxl_ext, kxl_ext);

typedef struct kxl_host_table {
    uint32_t size;        /* sizeof(kxl_host_table) as the host built it */
    uint32_t abi_version; /* KXL_ABI_VERSION */
    /*   3 */ kxl_ext (*GetY)(int32_t Pt);
    /*   4 */ kxl_ext (*GetSigmaY)(int32_t Pt);
    /*   5 */ kxl_ext (*GetX)(int32_t Pt, int32_t Col);
    /*   6 */ void (*GetXRow)(int32_t Pt, kxl_ext* Values);
    /*   7 */ void (*SetY)(int32_t Pt, kxl_ext Value);
    /*   8 */ void (*SetSigmaY)(int32_t Pt, kxl_ext Value);
    /*   9 */ void (*SetX)(int32_t Pt, int32_t Col, kxl_ext Value);
    /*  10 */ void (*SetXRow)(int32_t Pt, const kxl_ext* Values);
    /*  11 */ void (*GetDataColumn)(int32_t Col, kxl_vec* V);
    /*  12 */ void (*GetDataColumnRange)(int32_t Col, int32_t First, int32_t Last, kxl_vec* V);
    /*  13 */ void (*SetDataColumn)(int32_t Col, kxl_vec* V);
    /*  14 */ int32_t (*ExtSign)(kxl_ext x);
    /*  15 */ kxl_ext (*Log10Abs)(kxl_ext x);
    /*  16 */ kxl_ext (*ExtPower)(kxl_ext Base, double Exponent);
    /*  17 */ kxl_ext (*ExtPowerTol)(kxl_ext Base, double Exponent);
    /*  18 */ kxl_ext (*ExtIntPower)(kxl_ext Base, int32_t N);
    /*  19 */ kxl_ext (*ExprIntPower)(kxl_ext Base, int32_t N);
    /*  20 */ kxl_ext (*Erf)(kxl_ext x);
    /*  21 */ kxl_ext (*Erfc)(kxl_ext x);
    /*  22 */ kxl_ext (*Gamma)(kxl_ext x);
    /*  23 */ kxl_ext (*LnGamma)(kxl_ext x);
    /*  24 */ kxl_ext (*GammaP)(kxl_ext A, kxl_ext X);
    /*  25 */ kxl_ext (*GammaQ)(kxl_ext A, kxl_ext X);
    /*  26 */ int32_t (*IntMax)(int32_t A, int32_t B);
    /*  27 */ kxl_ext (*ExtMax)(kxl_ext A, kxl_ext B);
    /*  28 */ kxl_ext (*ExtMin)(kxl_ext A, kxl_ext B);
    /*  29 */ int32_t (*IntMin)(int32_t A, int32_t B);
    /*  30 */ int32_t (*YIndexOfMin)(int32_t First, int32_t Last);
    /*  31 */ int32_t (*YIndexOfHalfRange)(int32_t First, int32_t Last);
    /*  32 */ int32_t (*YIndexOfMax)(int32_t First, int32_t Last);
    /*  33 */ kxl_ext (*FindRootBrent)(int32_t MaxIter, kxl_brent_func Func, void* Data, kxl_ext X1, kxl_ext X2, kxl_ext Tol,
                             intptr_t P1, intptr_t P2, intptr_t P3);
    /*  34 */ kxl_bool (*VecCreate)(kxl_vec* V, int32_t N);
    /*  35 */ kxl_bool (*MatCreate)(kxl_vec* M, int32_t Rows, int32_t Cols);
    /*  36 */ void (*VecFree)(kxl_vec* V);
    /*  37 */ kxl_ext (*VecGet)(kxl_vec* V, int32_t I);
    /*  38 */ void (*VecSet)(kxl_vec* V, int32_t I, kxl_ext X);
    /*  39 */ kxl_ext (*MatGet)(kxl_vec* M, int32_t I, int32_t J);
    /*  40 */ void (*MatSet)(kxl_vec* M, int32_t I, int32_t J, kxl_ext X);
    /*  41 */ void (*VecMinMax)(kxl_vec* V, int32_t First, int32_t Last, kxl_ext* Min, kxl_ext* Max);
    /*  42 */ int32_t (*VecIndexOfMin)(kxl_vec* V, int32_t First, int32_t Last);
    /*  43 */ int32_t (*VecIndexOfHalfRange)(kxl_vec* V, int32_t First, int32_t Last);
    /*  44 */ int32_t (*VecIndexOfMax)(kxl_vec* V, int32_t First, int32_t Last);
    /*  45 */ void (*VecLineFit)(kxl_vec* X, kxl_vec* Y, int32_t First, int32_t Last, kxl_ext* Intercept, kxl_ext* Slope);
    /*  46 */ kxl_bool (*DataSortedOnColumn)(int32_t Col, int32_t First, int32_t Last);
    /*  47 */ kxl_bool (*InputLongIntValueCB)(const kxl_char16* Prompt, int32_t Min, int32_t Max, int32_t* Value);
    /*  48 */ kxl_bool (*InputIntegerValueCB)(const kxl_char16* Prompt, int32_t Min, int32_t Max, int32_t* Value);
    /*  49 */ kxl_bool (*InputWordValueCB)(const kxl_char16* Prompt, uint16_t Min, uint16_t Max, uint16_t* Value);
    /*  50 */ kxl_bool (*InputFloatValueCB)(const kxl_char16* Prompt, kxl_ext Min, kxl_ext Max, kxl_ext* Value);
    /*  51 */ kxl_bool (*VerifyBoolean)(const kxl_char16* Text, kxl_bool* Value);
    /*  52 */ void (*NoAutoEstimatesMsg)(void);
    /*  53 */ int32_t (*ErrorMsgFont)(const kxl_char16* Text, kxl_font Font);
    /*  54 */ int32_t (*InfoMsgFont)(const kxl_char16* Text, kxl_font Font);
    /*  55 */ kxl_bool (*WriteMFConfig)(void);
    /*  56 */ void (*AppProcessMessages)(void);
    /*  57 */ void (*StatusLineText)(const kxl_char16* Text);
    /*  58 */ void (*RaiseLibraryError)(void);
    /*  59 */ kxl_ext (*ExtAbs)(kxl_ext x);
    /*  60 */ kxl_ext (*ExtExp)(kxl_ext x);
    /*  61 */ kxl_bool (*ExtIsInf)(kxl_ext x);
    /*  62 */ kxl_bool (*ExtIsNaN)(kxl_ext x);
    /*  63 */ kxl_bool (*ExtIsZero)(kxl_ext x);
    /*  64 */ kxl_ext (*ExtLn)(kxl_ext x);
    /*  65 */ int64_t (*ExtRound)(kxl_ext x);
    /*  66 */ kxl_ext (*ExtSqr)(kxl_ext x);
    /*  67 */ kxl_ext (*ExtSqrt)(kxl_ext x);
    /*  68 */ int64_t (*ExtTrunc)(kxl_ext x);
    /*  69 */ kxl_ext (*ExtArcCos)(kxl_ext x);
    /*  70 */ kxl_ext (*ExtArcSin)(kxl_ext x);
    /*  71 */ kxl_ext (*ExtArcTan)(kxl_ext x);
    /*  72 */ kxl_ext (*ExtArcTan2)(kxl_ext X, kxl_ext Y);
    /*  73 */ kxl_ext (*ExtCos)(kxl_ext x);
    /*  74 */ kxl_ext (*ExtCosh)(kxl_ext x);
    /*  75 */ kxl_ext (*ExtSin)(kxl_ext x);
    /*  76 */ kxl_ext (*ExtSinh)(kxl_ext x);
    /*  77 */ kxl_ext (*ExtTan)(kxl_ext x);
    /*  78 */ kxl_bool (*RunFit)(kxl_vec XData, kxl_vec YData, kxl_vec SigmaYData, kxl_ext* P, kxl_ext* PDev,
                       kxl_bool ConstrainParameters, const kxl_ext* PLL, const kxl_ext* PUL, kxl_ext* ChiSquare,
                       kxl_ext* FitVariance, kxl_ext QLimit, int32_t* FitIterations, const kxl_ext* K, int32_t NTerms,
                       int32_t FirstPt, int32_t LastPt, int32_t NPts, int32_t WeightingMode, int32_t MaxIters,
                       int32_t AnalysisMethod, kxl_bool DisplayStatus);
    /*  79 */ int32_t (*QuadraticRoots)(kxl_ext A, kxl_ext B, kxl_ext C, kxl_ext* R1re, kxl_ext* R1im, kxl_ext* R2re, kxl_ext* R2im);
    /*  80 */ kxl_ext (*QuadraticMaxRoot)(kxl_ext A, kxl_ext B, kxl_ext C);
    /*  81 */ kxl_ext (*QuadraticMinRoot)(kxl_ext A, kxl_ext B, kxl_ext C);
    /*  82 */ kxl_poly_real_roots_deg3 PolyRealRootsDeg3;
    /*  83 */ kxl_poly_root_deg3 PolyMaxRootDeg3;
    /*  84 */ kxl_poly_root_deg3 PolyMinRootDeg3;
    /*  85 */ kxl_poly_real_roots_deg4 PolyRealRootsDeg4;
    /*  86 */ kxl_poly_root_deg4 PolyMaxRootDeg4;
    /*  87 */ kxl_poly_root_deg4 PolyMinRootDeg4;
    /*  88 */ kxl_poly_real_roots_deg5 PolyRealRootsDeg5;
    /*  89 */ kxl_poly_root_deg5 PolyMaxRootDeg5;
    /*  90 */ kxl_poly_root_deg5 PolyMinRootDeg5;
    /*  91 */ kxl_poly_real_roots_deg6 PolyRealRootsDeg6;
    /*  92 */ kxl_poly_root_deg6 PolyMaxRootDeg6;
    /*  93 */ kxl_poly_root_deg6 PolyMinRootDeg6;
    /*  94 */ kxl_poly_real_roots_deg7 PolyRealRootsDeg7;
    /*  95 */ kxl_poly_root_deg7 PolyMaxRootDeg7;
    /*  96 */ kxl_poly_root_deg7 PolyMinRootDeg7;
    /*  97 */ kxl_poly_real_roots_deg8 PolyRealRootsDeg8;
    /*  98 */ kxl_poly_root_deg8 PolyMaxRootDeg8;
    /*  99 */ kxl_poly_root_deg8 PolyMinRootDeg8;
    /* 100 */ kxl_poly_real_roots_deg9 PolyRealRootsDeg9;
    /* 101 */ kxl_poly_root_deg9 PolyMaxRootDeg9;
    /* 102 */ kxl_poly_root_deg9 PolyMinRootDeg9;
    /* 103 */ kxl_poly_real_roots_deg10 PolyRealRootsDeg10;
    /* 104 */ kxl_poly_root_deg10 PolyMaxRootDeg10;
    /* 105 */ kxl_poly_root_deg10 PolyMinRootDeg10;
    /* 106 */ int32_t (*ConfirmMsgFont)(const kxl_char16* Text, int32_t DefaultResult, kxl_font Font);
    /* 107 */ int32_t (*VerifyMsgFont)(const kxl_char16* Text, int32_t DefaultResult, kxl_font Font);
    /* 108 */ kxl_empty_callback Reserved108;
    /* 109 */ kxl_empty_callback Reserved109;
    /* 110 */ kxl_empty_callback Reserved110;
    /* 111 */ kxl_empty_callback Reserved111;
    /* 112 */ kxl_empty_callback Reserved112;
    /* 113 */ kxl_empty_callback Reserved113;
    /* 114 */ kxl_empty_callback Reserved114;
    /* 115 */ kxl_empty_callback Reserved115;
    /* 116 */ kxl_empty_callback Reserved116;
    /* 117 */ kxl_empty_callback Reserved117;
    /* 118 */ kxl_empty_callback Reserved118;
    /* 119 */ kxl_empty_callback Reserved119;
    /* 120 */ kxl_empty_callback Reserved120;
    /* 121 */ kxl_empty_callback Reserved121;
    /* 122 */ kxl_empty_callback Reserved122;
    /* 123 */ kxl_empty_callback Reserved123;
    /* 124 */ kxl_empty_callback Reserved124;
    /* 125 */ kxl_empty_callback Reserved125;
    /* 126 */ kxl_empty_callback Reserved126;
    /* 127 */ kxl_empty_callback Reserved127;
    /* 128 */ kxl_empty_callback Reserved128;
    /* 129 */ kxl_empty_callback Reserved129;
    /* 130 */ kxl_empty_callback Reserved130;
    /* 131 */ kxl_empty_callback Reserved131;
    /* 132 */ kxl_empty_callback Reserved132;
    /* 133 */ kxl_empty_callback Reserved133;
    /* 134 */ kxl_empty_callback Reserved134;
    /* 135 */ kxl_empty_callback Reserved135;
    /* 136 */ kxl_empty_callback Reserved136;
    /* 137 */ kxl_empty_callback Reserved137;
    /* 138 */ kxl_empty_callback Reserved138;
    /* 139 */ kxl_empty_callback Reserved139;
    /* 140 */ kxl_empty_callback Reserved140;
    /* 141 */ kxl_empty_callback Reserved141;
    /* 142 */ kxl_empty_callback Reserved142;
    /* 143 */ kxl_empty_callback Reserved143;
    /* 144 */ kxl_empty_callback Reserved144;
    /* 145 */ kxl_empty_callback Reserved145;
    /* 146 */ kxl_empty_callback Reserved146;
} kxl_host_table;

#define KXL_CHECK_POSITION(field, pos) \
    KXL_STATIC_ASSERT(offsetof(kxl_host_table, field) == 8u + 8u * ((pos)-3u), "position of kxl_host_table." #field)
KXL_STATIC_ASSERT(offsetof(kxl_host_table, size) == 0 && offsetof(kxl_host_table, abi_version) == 4, "table header");
KXL_CHECK_POSITION(GetY, 3);
KXL_CHECK_POSITION(GetSigmaY, 4);
KXL_CHECK_POSITION(GetX, 5);
KXL_CHECK_POSITION(GetXRow, 6);
KXL_CHECK_POSITION(SetY, 7);
KXL_CHECK_POSITION(SetSigmaY, 8);
KXL_CHECK_POSITION(SetX, 9);
KXL_CHECK_POSITION(SetXRow, 10);
KXL_CHECK_POSITION(GetDataColumn, 11);
KXL_CHECK_POSITION(GetDataColumnRange, 12);
KXL_CHECK_POSITION(SetDataColumn, 13);
KXL_CHECK_POSITION(ExtSign, 14);
KXL_CHECK_POSITION(Log10Abs, 15);
KXL_CHECK_POSITION(ExtPower, 16);
KXL_CHECK_POSITION(ExtPowerTol, 17);
KXL_CHECK_POSITION(ExtIntPower, 18);
KXL_CHECK_POSITION(ExprIntPower, 19);
KXL_CHECK_POSITION(Erf, 20);
KXL_CHECK_POSITION(Erfc, 21);
KXL_CHECK_POSITION(Gamma, 22);
KXL_CHECK_POSITION(LnGamma, 23);
KXL_CHECK_POSITION(GammaP, 24);
KXL_CHECK_POSITION(GammaQ, 25);
KXL_CHECK_POSITION(IntMax, 26);
KXL_CHECK_POSITION(ExtMax, 27);
KXL_CHECK_POSITION(ExtMin, 28);
KXL_CHECK_POSITION(IntMin, 29);
KXL_CHECK_POSITION(YIndexOfMin, 30);
KXL_CHECK_POSITION(YIndexOfHalfRange, 31);
KXL_CHECK_POSITION(YIndexOfMax, 32);
KXL_CHECK_POSITION(FindRootBrent, 33);
KXL_CHECK_POSITION(VecCreate, 34);
KXL_CHECK_POSITION(MatCreate, 35);
KXL_CHECK_POSITION(VecFree, 36);
KXL_CHECK_POSITION(VecGet, 37);
KXL_CHECK_POSITION(VecSet, 38);
KXL_CHECK_POSITION(MatGet, 39);
KXL_CHECK_POSITION(MatSet, 40);
KXL_CHECK_POSITION(VecMinMax, 41);
KXL_CHECK_POSITION(VecIndexOfMin, 42);
KXL_CHECK_POSITION(VecIndexOfHalfRange, 43);
KXL_CHECK_POSITION(VecIndexOfMax, 44);
KXL_CHECK_POSITION(VecLineFit, 45);
KXL_CHECK_POSITION(DataSortedOnColumn, 46);
KXL_CHECK_POSITION(InputLongIntValueCB, 47);
KXL_CHECK_POSITION(InputIntegerValueCB, 48);
KXL_CHECK_POSITION(InputWordValueCB, 49);
KXL_CHECK_POSITION(InputFloatValueCB, 50);
KXL_CHECK_POSITION(VerifyBoolean, 51);
KXL_CHECK_POSITION(NoAutoEstimatesMsg, 52);
KXL_CHECK_POSITION(ErrorMsgFont, 53);
KXL_CHECK_POSITION(InfoMsgFont, 54);
KXL_CHECK_POSITION(WriteMFConfig, 55);
KXL_CHECK_POSITION(AppProcessMessages, 56);
KXL_CHECK_POSITION(StatusLineText, 57);
KXL_CHECK_POSITION(RaiseLibraryError, 58);
KXL_CHECK_POSITION(ExtAbs, 59);
KXL_CHECK_POSITION(ExtExp, 60);
KXL_CHECK_POSITION(ExtIsInf, 61);
KXL_CHECK_POSITION(ExtIsNaN, 62);
KXL_CHECK_POSITION(ExtIsZero, 63);
KXL_CHECK_POSITION(ExtLn, 64);
KXL_CHECK_POSITION(ExtRound, 65);
KXL_CHECK_POSITION(ExtSqr, 66);
KXL_CHECK_POSITION(ExtSqrt, 67);
KXL_CHECK_POSITION(ExtTrunc, 68);
KXL_CHECK_POSITION(ExtArcCos, 69);
KXL_CHECK_POSITION(ExtArcSin, 70);
KXL_CHECK_POSITION(ExtArcTan, 71);
KXL_CHECK_POSITION(ExtArcTan2, 72);
KXL_CHECK_POSITION(ExtCos, 73);
KXL_CHECK_POSITION(ExtCosh, 74);
KXL_CHECK_POSITION(ExtSin, 75);
KXL_CHECK_POSITION(ExtSinh, 76);
KXL_CHECK_POSITION(ExtTan, 77);
KXL_CHECK_POSITION(RunFit, 78);
KXL_CHECK_POSITION(QuadraticRoots, 79);
KXL_CHECK_POSITION(QuadraticMaxRoot, 80);
KXL_CHECK_POSITION(QuadraticMinRoot, 81);
KXL_CHECK_POSITION(PolyRealRootsDeg3, 82);
KXL_CHECK_POSITION(PolyMaxRootDeg3, 83);
KXL_CHECK_POSITION(PolyMinRootDeg3, 84);
KXL_CHECK_POSITION(PolyRealRootsDeg4, 85);
KXL_CHECK_POSITION(PolyMaxRootDeg4, 86);
KXL_CHECK_POSITION(PolyMinRootDeg4, 87);
KXL_CHECK_POSITION(PolyRealRootsDeg5, 88);
KXL_CHECK_POSITION(PolyMaxRootDeg5, 89);
KXL_CHECK_POSITION(PolyMinRootDeg5, 90);
KXL_CHECK_POSITION(PolyRealRootsDeg6, 91);
KXL_CHECK_POSITION(PolyMaxRootDeg6, 92);
KXL_CHECK_POSITION(PolyMinRootDeg6, 93);
KXL_CHECK_POSITION(PolyRealRootsDeg7, 94);
KXL_CHECK_POSITION(PolyMaxRootDeg7, 95);
KXL_CHECK_POSITION(PolyMinRootDeg7, 96);
KXL_CHECK_POSITION(PolyRealRootsDeg8, 97);
KXL_CHECK_POSITION(PolyMaxRootDeg8, 98);
KXL_CHECK_POSITION(PolyMinRootDeg8, 99);
KXL_CHECK_POSITION(PolyRealRootsDeg9, 100);
KXL_CHECK_POSITION(PolyMaxRootDeg9, 101);
KXL_CHECK_POSITION(PolyMinRootDeg9, 102);
KXL_CHECK_POSITION(PolyRealRootsDeg10, 103);
KXL_CHECK_POSITION(PolyMaxRootDeg10, 104);
KXL_CHECK_POSITION(PolyMinRootDeg10, 105);
KXL_CHECK_POSITION(ConfirmMsgFont, 106);
KXL_CHECK_POSITION(VerifyMsgFont, 107);
KXL_CHECK_POSITION(Reserved108, 108);
KXL_CHECK_POSITION(Reserved109, 109);
KXL_CHECK_POSITION(Reserved110, 110);
KXL_CHECK_POSITION(Reserved111, 111);
KXL_CHECK_POSITION(Reserved112, 112);
KXL_CHECK_POSITION(Reserved113, 113);
KXL_CHECK_POSITION(Reserved114, 114);
KXL_CHECK_POSITION(Reserved115, 115);
KXL_CHECK_POSITION(Reserved116, 116);
KXL_CHECK_POSITION(Reserved117, 117);
KXL_CHECK_POSITION(Reserved118, 118);
KXL_CHECK_POSITION(Reserved119, 119);
KXL_CHECK_POSITION(Reserved120, 120);
KXL_CHECK_POSITION(Reserved121, 121);
KXL_CHECK_POSITION(Reserved122, 122);
KXL_CHECK_POSITION(Reserved123, 123);
KXL_CHECK_POSITION(Reserved124, 124);
KXL_CHECK_POSITION(Reserved125, 125);
KXL_CHECK_POSITION(Reserved126, 126);
KXL_CHECK_POSITION(Reserved127, 127);
KXL_CHECK_POSITION(Reserved128, 128);
KXL_CHECK_POSITION(Reserved129, 129);
KXL_CHECK_POSITION(Reserved130, 130);
KXL_CHECK_POSITION(Reserved131, 131);
KXL_CHECK_POSITION(Reserved132, 132);
KXL_CHECK_POSITION(Reserved133, 133);
KXL_CHECK_POSITION(Reserved134, 134);
KXL_CHECK_POSITION(Reserved135, 135);
KXL_CHECK_POSITION(Reserved136, 136);
KXL_CHECK_POSITION(Reserved137, 137);
KXL_CHECK_POSITION(Reserved138, 138);
KXL_CHECK_POSITION(Reserved139, 139);
KXL_CHECK_POSITION(Reserved140, 140);
KXL_CHECK_POSITION(Reserved141, 141);
KXL_CHECK_POSITION(Reserved142, 142);
KXL_CHECK_POSITION(Reserved143, 143);
KXL_CHECK_POSITION(Reserved144, 144);
KXL_CHECK_POSITION(Reserved145, 145);
KXL_CHECK_POSITION(Reserved146, 146);
KXL_STATIC_ASSERT(sizeof(kxl_host_table) == 8u + 8u * 144u, "size of kxl_host_table");
#undef KXL_CHECK_POSITION

/* ---------------------------------------------------------------------------------------------------
 * Module exports
 *
 * Every module exports these 17 names (and nothing else). Each returns KXL_S_OK, also after recording a
 * library error in LibError/LibErrorMsg, and KXL_E_UNEXPECTED only when its own error handling failed; a
 * negative status means failure. A delivered value goes through the final out parameter; a text result
 * replaces *out (the caller initialises *out to NULL or a valid kxl_wstr, the callee frees the old value,
 * the caller owns the new one). Arrays marked const are the caller's copies, which the module only reads.
 * InitCBFuncs runs before any other export and answers a negative status when host->size is smaller than
 * the table it knows or host->abi_version differs from KXL_ABI_VERSION.
 * ------------------------------------------------------------------------------------------------- */

#if defined(__GNUC__)
#define KXL_EXPORT __attribute__((visibility("default")))
#else
#define KXL_EXPORT
#endif

typedef int32_t (*kxl_KxLib_Type_fn)(kxl_wstr* out);
typedef int32_t (*kxl_KxLib_Description_fn)(kxl_wstr* out);
typedef int32_t (*kxl_KxLib_Number_fn)(int32_t* out);
typedef int32_t (*kxl_FtnOffSet_fn)(int32_t* out);
typedef int32_t (*kxl_FtnFirstNum_fn)(int32_t* out);
typedef int32_t (*kxl_FtnLastNum_fn)(int32_t* out);
typedef int32_t (*kxl_InitCBFuncs_fn)(kxl_global_vars* vars, int32_t* max_pts_limit, const kxl_host_table* host);
typedef int32_t (*kxl_FtnName_fn)(int32_t FtnNum, kxl_wstr* out);
typedef int32_t (*kxl_FtnCategory_fn)(int32_t FtnNum, kxl_wstr* out);
typedef int32_t (*kxl_FtnIsLinear_fn)(int32_t FtnNum, kxl_bool* out);
typedef int32_t (*kxl_FTN_fn)(int32_t FtnNum, const int32_t* FVS, const kxl_ext* X, const kxl_ext* K, kxl_ext* P,
                              kxl_ext* Y);
typedef int32_t (*kxl_AutoEstimates_fn)(int32_t FtnNum, int32_t NC, const kxl_wstr* ColNames, const int32_t* FVS,
                                        int32_t NTerms, int32_t NKonsts, int32_t NIV, const kxl_ext* K,
                                        int32_t FirstPt, int32_t LastPt, kxl_ext* P);
typedef int32_t (*kxl_SelectFTN_fn)(int32_t FtnNum, int32_t NC, int32_t* NFVS, int32_t* NTerms, int32_t* NKonsts,
                                    int32_t* FVS, int32_t* NIV, kxl_ext* K, kxl_wstr* PNames, kxl_wstr* KNames,
                                    kxl_ext* PLL, kxl_ext* PUL, int32_t* MF_NFVS, int32_t* MF_NKonsts,
                                    int32_t* MF_NTerms, int32_t* MF_NIV, kxl_bool* ConstrainParameters);
typedef int32_t (*kxl_AnalyticalDerivatives_fn)(int32_t FtnNum, const int32_t* FVS, const kxl_ext* X,
                                                const kxl_ext* K, kxl_ext* P, kxl_ext* D);
typedef int32_t (*kxl_MultiFitPermitted_fn)(int32_t FtnNum, kxl_bool* out);
typedef int32_t (*kxl_MultiFitGenerateConfigs_fn)(int32_t* ConfigNumber, int32_t* FirstConfig, int32_t* LastConfig,
                                                  int32_t* MF_NFVS, int32_t* MF_NKonsts, int32_t* MF_NTerms,
                                                  int32_t* MF_NIV, int32_t* FtnNum, int32_t* NFVS,
                                                  int32_t* NKonsts, int32_t* NTerms, int32_t* FVS, kxl_ext* K,
                                                  kxl_ext* P, kxl_bool* GenerateFlag, kxl_bool* out);
typedef int32_t (*kxl_AbortKxFtnU_fn)(void);

/* Identity. */
KXL_EXPORT int32_t KxLib_Type(kxl_wstr* out);        /* the library kind tag, "KXFTNLIB" (any case) */
KXL_EXPORT int32_t KxLib_Description(kxl_wstr* out); /* e.g. "KXL: Basic" */
KXL_EXPORT int32_t KxLib_Number(int32_t* out);
KXL_EXPORT int32_t kxl_FtnOffSet(int32_t* out);
KXL_EXPORT int32_t kxl_FtnFirstNum(int32_t* out);
KXL_EXPORT int32_t kxl_FtnLastNum(int32_t* out);
/* Set-up: the record, the point limit (stored, never read) and the host table. */
KXL_EXPORT int32_t InitCBFuncs(kxl_global_vars* vars, int32_t* max_pts_limit, const kxl_host_table* host);
/* The nine per-function exports. */
KXL_EXPORT int32_t kxl_FtnName(int32_t FtnNum, kxl_wstr* out);
KXL_EXPORT int32_t kxl_FtnCategory(int32_t FtnNum, kxl_wstr* out);
KXL_EXPORT int32_t kxl_FtnIsLinear(int32_t FtnNum, kxl_bool* out);
KXL_EXPORT int32_t kxl_FTN(int32_t FtnNum, const int32_t* FVS, const kxl_ext* X, const kxl_ext* K, kxl_ext* P,
                           kxl_ext* Y);
KXL_EXPORT int32_t kxl_AutoEstimates(int32_t FtnNum, int32_t NC, const kxl_wstr* ColNames, const int32_t* FVS,
                                     int32_t NTerms, int32_t NKonsts, int32_t NIV, const kxl_ext* K,
                                     int32_t FirstPt, int32_t LastPt, kxl_ext* P);
KXL_EXPORT int32_t kxl_SelectFTN(int32_t FtnNum, int32_t NC, int32_t* NFVS, int32_t* NTerms, int32_t* NKonsts,
                                 int32_t* FVS, int32_t* NIV, kxl_ext* K, kxl_wstr* PNames, kxl_wstr* KNames,
                                 kxl_ext* PLL, kxl_ext* PUL, int32_t* MF_NFVS, int32_t* MF_NKonsts,
                                 int32_t* MF_NTerms, int32_t* MF_NIV, kxl_bool* ConstrainParameters);
KXL_EXPORT int32_t kxl_AnalyticalDerivatives(int32_t FtnNum, const int32_t* FVS, const kxl_ext* X,
                                             const kxl_ext* K, kxl_ext* P, kxl_ext* D);
KXL_EXPORT int32_t kxl_MultiFitPermitted(int32_t FtnNum, kxl_bool* out);
KXL_EXPORT int32_t kxl_MultiFitGenerateConfigs(int32_t* ConfigNumber, int32_t* FirstConfig, int32_t* LastConfig,
                                               int32_t* MF_NFVS, int32_t* MF_NKonsts, int32_t* MF_NTerms,
                                               int32_t* MF_NIV, int32_t* FtnNum, int32_t* NFVS, int32_t* NKonsts,
                                               int32_t* NTerms, int32_t* FVS, kxl_ext* K, kxl_ext* P,
                                               kxl_bool* GenerateFlag, kxl_bool* out);
/* Releases every work vector of the module. */
KXL_EXPORT int32_t kxl_AbortKxFtnU(void);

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
