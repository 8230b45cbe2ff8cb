/* The C side of the interface tests: a stand-in for a module written in C. */
#ifndef KXL_ABI_C_H
#define KXL_ABI_C_H

#include "modules/kxl_abi.h"

/* Every field of kxl_global_vars, in declaration order. */
#define KXL_TEST_FIELDS(X)                                                                              \
    X(Reserved0) X(MaxPts) X(MaxNIV) X(MaxNC) X(FtnNum) X(NTerms) X(NKonsts) X(NFVS) X(NIV) X(NC)       \
    X(PartialsStepMode) X(NPts) X(FirstPt) X(LastPt) X(ColNames) X(PNames) X(KNames) X(FVS) X(K) X(P)   \
    X(PDev) X(XData) X(YData) X(SigmaYData) X(PLL) X(PUL) X(MaxIters) X(MaxCircIters)                   \
    X(ConstrainParameters) X(AnalyticalPartials) X(ForceInitialEstimates) X(GeneratingDataSet)          \
    X(GeneratingMCDataSets) X(LibError) X(LibErrorMsg) X(GeneratingMFConfigs) X(MF_NFVS) X(MF_NKonsts)  \
    X(MF_NTerms) X(MF_NIV) X(MFGenerateFlag) X(FtnRaise) X(FtnRaiseMsg) X(MaxParamValue)                \
    X(LargestValue) X(MaxParamDigits) X(ScriptFtnsFile) X(ProgramFolder) X(HostError) X(HostErrorMsg)

#ifdef __cplusplus
extern "C" {
#endif

/* Layout as the C compiler sees it. */
size_t kxl_c_record_size(void);
size_t kxl_c_record_align(void);
/* Offsets of KXL_TEST_FIELDS in order; answers how many were written (at most cap). */
size_t kxl_c_offsets(size_t* out, size_t cap);
int32_t kxl_c_e_unexpected(void);

/* Strings made and released on the C side. */
kxl_wstr kxl_c_wstr_from_ascii(const char* ascii);
int kxl_c_wstr_equals_ascii(const kxl_char16* s, const char* ascii);
void kxl_c_wstr_free(kxl_wstr s);

/* What a module export does: sums P[1..NTerms] into *sum. An NTerms outside 1..KXL_NVALS is reported
 * through LibError/LibErrorMsg (the old message is freed here) and *sum is left alone. */
int32_t kxl_c_sum_params(kxl_global_vars* vars, kxl_ext* sum);

#ifdef __cplusplus
}
#endif

#endif
