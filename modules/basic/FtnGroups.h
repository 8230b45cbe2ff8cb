// FtnGroups.h - the routines of the five function groups of the Basic function library.
//
// Group g (1..5) serves the function numbers 20(g-1)+1 .. 20g; the exports choose the group from the
// number and hand on their arguments in the same order, with the module's copies in place of the arrays
// received by value. Every routine receives the function number unchanged and answers numbers outside its
// range with an empty or neutral answer.
#ifndef KX_MODULES_BASIC_FTNGROUPS_H
#define KX_MODULES_BASIC_FTNGROUPS_H

#include <cstdint>
#include <string>

#include "KxlBasic.h"

namespace kxbasic {

#define KXBASIC_DECLARE_GROUP(G)                                                                            \
    void G##FtnName(int32_t FtnNum, std::u16string& Name);                                                  \
    void G##FtnCategory(int32_t FtnNum, std::u16string& Categories);                                        \
    bool G##FtnIsLinear(int32_t FtnNum);                                                                    \
    Ext G##FTN(int32_t FtnNum, const IntValues& FVS, const ExtValues& X, const ExtValues& K, ExtArray P);   \
    void G##AutoEstimates(int32_t FtnNum, int32_t NC, const ColNameValues& ColNames, const IntValues& FVS,  \
                          int32_t NTerms, int32_t NKonsts, int32_t NIV, const ExtValues& K, int32_t FirstPt, \
                          int32_t LastPt, ExtArray P);                                                      \
    void G##SelectFTN(int32_t FtnNum, int32_t NC, int32_t& NFVS, int32_t& NTerms, int32_t& NKonsts,         \
                      IntArray FVS, int32_t& NIV, ExtArray K, NameArray PNames, NameArray KNames,           \
                      ExtArray PLL, ExtArray PUL, int32_t& MF_NFVS, int32_t& MF_NKonsts, int32_t& MF_NTerms, \
                      int32_t& MF_NIV, kxl_bool& ConstrainParameters);                                      \
    void G##AnalyticalDerivatives(int32_t FtnNum, const IntValues& FVS, const ExtValues& X,                 \
                                  const ExtValues& K, ExtArray P, ExtArray D);                              \
    bool G##MultiFitPermitted(int32_t FtnNum);                                                              \
    bool G##MultiFitGenerateConfigs(int32_t& ConfigNumber, int32_t& FirstConfig, int32_t& LastConfig,       \
                                    int32_t& MF_NFVS, int32_t& MF_NKonsts, int32_t& MF_NTerms,              \
                                    int32_t& MF_NIV, int32_t& FtnNum, int32_t& NFVS, int32_t& NKonsts,      \
                                    int32_t& NTerms, IntArray FVS, ExtArray K, ExtArray P,                  \
                                    kxl_bool& GenerateFlag);

KXBASIC_DECLARE_GROUP(Grp1)
KXBASIC_DECLARE_GROUP(Grp2)
KXBASIC_DECLARE_GROUP(Grp3)
KXBASIC_DECLARE_GROUP(Grp4)
KXBASIC_DECLARE_GROUP(Grp5)

#undef KXBASIC_DECLARE_GROUP

// Work vectors: groups 1 and 2 keep host vectors between the steps of an estimate; these release them
// (any number of times).
void Grp1Abort();
void Grp2Abort();

// The routines of one group, in the order of the per-function exports.
struct FtnGroup {
    void (*FtnName)(int32_t, std::u16string&);
    void (*FtnCategory)(int32_t, std::u16string&);
    bool (*FtnIsLinear)(int32_t);
    Ext (*FTN)(int32_t, const IntValues&, const ExtValues&, const ExtValues&, ExtArray);
    void (*AutoEstimates)(int32_t, int32_t, const ColNameValues&, const IntValues&, int32_t, int32_t, int32_t,
                          const ExtValues&, int32_t, int32_t, ExtArray);
    void (*SelectFTN)(int32_t, int32_t, int32_t&, int32_t&, int32_t&, IntArray, int32_t&, ExtArray, NameArray,
                      NameArray, ExtArray, ExtArray, int32_t&, int32_t&, int32_t&, int32_t&, kxl_bool&);
    void (*AnalyticalDerivatives)(int32_t, const IntValues&, const ExtValues&, const ExtValues&, ExtArray,
                                  ExtArray);
    bool (*MultiFitPermitted)(int32_t);
    bool (*MultiFitGenerateConfigs)(int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&,
                                    int32_t&, int32_t&, int32_t&, int32_t&, IntArray, ExtArray, ExtArray,
                                    kxl_bool&);
};

// The group serving FtnNum, or nullptr when the number lies outside every group. (FtnNum - 1) div 20 is
// taken in 64 bits, truncating toward zero, so -18..0 still reach group 1.
const FtnGroup* group_for(int64_t FtnNum);

}  // namespace kxbasic

#endif  // KX_MODULES_BASIC_FTNGROUPS_H
