// Group1Host.h - the built Mdul001.kxl with a host table whose numeric routines are the program's own
// numeric facade, for the tests of the functions 1 to 20 through the module's exports.
//
// Each numeric routine of the table behaves as the program's: a fault of the facade is caught and reported
// through the record's HostError and HostErrorMsg, and the caller's IEEE flags are left as they were.
#ifndef KX_MODULES_BASIC_TESTS_GROUP1HOST_H
#define KX_MODULES_BASIC_TESTS_GROUP1HOST_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModuleTestSupport.h"
#include "modules/kxl_abi.h"

namespace grp1test {

// The record handed to the module.
extern kxl_global_vars g_vars;

// Makes the table's ExtExp set the record's FtnRaise with this text (empty: it does not).
extern std::u16string g_raiseInExp;

using kxmodtest::text;
std::string narrow(const std::u16string& s);  // ASCII only

// The first line of the record's library error.
std::u16string firstLine(const kxl_char16* s);

// |got - want| <= tol in long double (EXPECT_NEAR would compare doubles, losing the extended bits and the
// extended range).
::testing::AssertionResult nearLD(long double got, long double want, long double tol);

class Group1Test : public ::testing::Test, protected kxmodtest::ModuleCallArgs {
protected:
    void SetUp() override;
    void TearDown() override;

    // The set-up: FVS(1), FVS(2); every other FVS entry stays 0.
    void setUpCounts(int32_t fvs1, int32_t fvs2 = 0);
    void setP(std::initializer_list<long double> values);  // P(1), P(2), ...; the rest stay 0
    void setK(std::initializer_list<long double> values);
    void setX(std::initializer_list<long double> values);

    // kxl_FTN; the export must answer S_OK and record no library error.
    long double eval(int32_t FtnNum);
    // kxl_FTN for a call that must fail: returns the first line of the library error (and clears it);
    // *y receives the export's Y.
    std::u16string evalFault(int32_t FtnNum, long double* y = nullptr);

    // kxl_AnalyticalDerivatives on D filled with kMarker; the export must answer S_OK. Returns the first
    // line of the library error (cleared), empty when there was none.
    std::u16string derivatives(int32_t FtnNum);
    bool written(int k) const { return d_[k - 1] != kMarker; }
    long double D(int k) const { return d_[k - 1]; }

    // The catalogue line of a function: kxl_FtnName is "nnnn.." and the name, kxl_FtnCategory the module's
    // categories and these, code unit by code unit.
    void expectNameAndCategories(int32_t FtnNum, const std::u16string& name, const std::u16string& categories);
    // A number without a function: kxl_FtnName replaces "old" with nil, kxl_FtnCategory has the module's only.
    void expectNoNameAndNoCategories(int32_t FtnNum);

    static constexpr long double kMarker = -7.25e77L;

    kxl_InitCBFuncs_fn init_ = nullptr;
    kxl_FtnName_fn ftnName_ = nullptr;
    kxl_FtnCategory_fn ftnCategory_ = nullptr;
    kxl_FtnIsLinear_fn ftnIsLinear_ = nullptr;
    kxl_FTN_fn ftn_ = nullptr;
    kxl_AnalyticalDerivatives_fn derivs_ = nullptr;
};

}  // namespace grp1test

#endif  // KX_MODULES_BASIC_TESTS_GROUP1HOST_H
