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

/* Every routine of kxl_host_table, positions 3..146 in order. */
#define KXL_TEST_TABLE_FIELDS(X)                                                                              \
    X(GetY) X(GetSigmaY) X(GetX) X(GetXRow) X(SetY) X(SetSigmaY) X(SetX) X(SetXRow) X(GetDataColumn)          \
    X(GetDataColumnRange) X(SetDataColumn) X(ExtSign) X(Log10Abs) X(ExtPower) X(ExtPowerTol) X(ExtIntPower)   \
    X(ExprIntPower) X(Erf) X(Erfc) X(Gamma) X(LnGamma) X(GammaP) X(GammaQ) X(IntMax) X(ExtMax) X(ExtMin)      \
    X(IntMin) X(YIndexOfMin) X(YIndexOfHalfRange) X(YIndexOfMax) X(FindRootBrent) X(VecCreate) X(MatCreate)   \
    X(VecFree) X(VecGet) X(VecSet) X(MatGet) X(MatSet) X(VecMinMax) X(VecIndexOfMin) X(VecIndexOfHalfRange)   \
    X(VecIndexOfMax) X(VecLineFit) X(DataSortedOnColumn) X(InputLongIntValueCB) X(InputIntegerValueCB)        \
    X(InputWordValueCB) X(InputFloatValueCB) X(VerifyBoolean) X(NoAutoEstimatesMsg) X(ErrorMsgFont)           \
    X(InfoMsgFont) X(WriteMFConfig) X(AppProcessMessages) X(StatusLineText) X(RaiseLibraryError) X(ExtAbs)    \
    X(ExtExp) X(ExtIsInf) X(ExtIsNaN) X(ExtIsZero) X(ExtLn) X(ExtRound) X(ExtSqr) X(ExtSqrt) X(ExtTrunc)      \
    X(ExtArcCos) X(ExtArcSin) X(ExtArcTan) X(ExtArcTan2) X(ExtCos) X(ExtCosh) X(ExtSin) X(ExtSinh) X(ExtTan)  \
    X(RunFit) X(QuadraticRoots) X(QuadraticMaxRoot) X(QuadraticMinRoot) X(PolyRealRootsDeg3)                  \
    X(PolyMaxRootDeg3) X(PolyMinRootDeg3) X(PolyRealRootsDeg4) X(PolyMaxRootDeg4) X(PolyMinRootDeg4)          \
    X(PolyRealRootsDeg5) X(PolyMaxRootDeg5) X(PolyMinRootDeg5) X(PolyRealRootsDeg6) X(PolyMaxRootDeg6)        \
    X(PolyMinRootDeg6) X(PolyRealRootsDeg7) X(PolyMaxRootDeg7) X(PolyMinRootDeg7) X(PolyRealRootsDeg8)        \
    X(PolyMaxRootDeg8) X(PolyMinRootDeg8) X(PolyRealRootsDeg9) X(PolyMaxRootDeg9) X(PolyMinRootDeg9)          \
    X(PolyRealRootsDeg10) X(PolyMaxRootDeg10) X(PolyMinRootDeg10) X(ConfirmMsgFont) X(VerifyMsgFont)          \
    X(Reserved108) X(Reserved109) X(Reserved110) X(Reserved111) X(Reserved112) X(Reserved113) X(Reserved114)  \
    X(Reserved115) X(Reserved116) X(Reserved117) X(Reserved118) X(Reserved119) X(Reserved120) X(Reserved121)  \
    X(Reserved122) X(Reserved123) X(Reserved124) X(Reserved125) X(Reserved126) X(Reserved127) X(Reserved128)  \
    X(Reserved129) X(Reserved130) X(Reserved131) X(Reserved132) X(Reserved133) X(Reserved134) X(Reserved135)  \
    X(Reserved136) X(Reserved137) X(Reserved138) X(Reserved139) X(Reserved140) X(Reserved141) X(Reserved142)  \
    X(Reserved143) X(Reserved144) X(Reserved145) X(Reserved146)

#ifdef __cplusplus
extern "C" {
#endif

/* Layout as the C compiler sees it. */
size_t kxl_c_record_size(void);
size_t kxl_c_record_align(void);
/* Offsets of KXL_TEST_FIELDS in order; answers how many were written (at most cap). */
size_t kxl_c_offsets(size_t* out, size_t cap);
int32_t kxl_c_e_unexpected(void);
/* Offsets of KXL_TEST_TABLE_FIELDS in order and the size of the table, as the C compiler sees them. */
size_t kxl_c_table_offsets(size_t* out, size_t cap);
size_t kxl_c_table_size(void);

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
