/*
 * Sets up the host side of the module tests. It loads the module library, binds its exports and
 * hands it a host table whose math entries run the program's own Ext routines through runHosted
 * with the shared g_vars. SetUp resets g_vars and the raise text, initialises the extended math
 * and then calls InitCBFuncs. Tests then fill the FVS, P, K and X arrays and call eval, evalFault
 * or derivatives. Each of these reads LibError and the first line of its message, then clears
 * LibError so the next call starts clean.
 */
#include "Group1Host.h"

#include <dlfcn.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include "core/ExtMath.h"
#include "core/FpErfGamma.h"
#include "core/FpIncGammaBeta.h"
#include "core/WideText.h"

namespace grp1test {

// Passed to the module at InitCBFuncs, so the module and the host routines share one error and
// raise state; SetUp resets it before each test.
alignas(16) kxl_global_vars g_vars;
// When non-empty, each call of the exponential sets FtnRaise with this text.
std::u16string g_raiseInExp;

namespace {

using kxmodtest::setText;

template <class F>
auto hosted(F f) -> decltype(f()) {
    // Every host routine runs inside runHosted with the shared g_vars, so its faults reach the
    // module's error state.
    return kxmodtest::runHosted(g_vars, true, f);
}

int32_t hExtSign(kxl_ext x) { return hosted([&] { return kx::ExtSign(x); }); }
kxl_ext hExtAbs(kxl_ext x) { return hosted([&] { return kx::ExtAbs(x); }); }
kxl_ext hExtExp(kxl_ext x) {
    if (!g_raiseInExp.empty()) {
        // Set before ExtExp runs, so the exponential's value is still returned to the module.
        g_vars.FtnRaise = 1;
        setText(&g_vars.FtnRaiseMsg, g_raiseInExp);
    }
    return hosted([&] { return kx::ExtExp(x); });
}
kxl_ext hExtLn(kxl_ext x) { return hosted([&] { return kx::ExtLn(x); }); }
kxl_ext hExtSqr(kxl_ext x) { return hosted([&] { return kx::ExtSqr(x); }); }
kxl_ext hExtSqrt(kxl_ext x) { return hosted([&] { return kx::ExtSqrt(x); }); }
kxl_ext hExtPower(kxl_ext b, double e) { return hosted([&] { return kx::ExtPower(b, e); }); }
kxl_ext hExtIntPower(kxl_ext b, int32_t n) { return hosted([&] { return kx::ExtIntPower(b, n); }); }
kxl_ext hErf(kxl_ext x) { return hosted([&] { return kx::Erf(x); }); }
kxl_ext hErfc(kxl_ext x) { return hosted([&] { return kx::Erfc(x); }); }
kxl_ext hLnGamma(kxl_ext x) { return hosted([&] { return kx::LnGamma(x); }); }
kxl_ext hGammaP(kxl_ext a, kxl_ext x) { return hosted([&] { return kx::GammaP(a, x); }); }
kxl_ext hGammaQ(kxl_ext a, kxl_ext x) { return hosted([&] { return kx::GammaQ(a, x); }); }
// Only clears the caller's pointer; nothing is released.
void hVecFree(kxl_vec* v) { *v = nullptr; }

template <class T>
void fill(T* array, std::initializer_list<long double> values) {
    // Clears all KXL_NVALS elements first, so elements past the list read 0; setP({1, 2, 3})
    // leaves P(4) onward at 0.
    for (int i = 0; i < KXL_NVALS; ++i) array[i] = 0;
    int i = 0;
    for (long double v : values) array[i++] = v;
}

}  // namespace

// Each UTF-16 unit is cut to one char, which is only faithful for ASCII text.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

std::u16string firstLine(const kxl_char16* s) {
    const std::u16string all = text(s);
    // When there is no CRLF, find gives npos and substr keeps the whole text.
    return all.substr(0, all.find(u"\r\n"));
}

::testing::AssertionResult nearLD(long double got, long double want, long double tol) {
    // The tolerance is absolute, and a NaN on either side fails because the comparison is false.
    if (std::fabs(got - want) <= tol) return ::testing::AssertionSuccess();
    char buf[160];
    std::snprintf(buf, sizeof buf, "got %.21Lg, want %.21Lg (tolerance %.3Lg)", got, want, tol);
    return ::testing::AssertionFailure() << buf;
}

void Group1Test::SetUp() {
    // Resets the shared state so no error, raise or count survives from the previous test.
    g_vars = kxl_global_vars{};
    g_raiseInExp.clear();
    kx::InitExtMath();
    // ASSERT in SetUp ends the test before any bind when the library does not load.
    handle_ = dlopen(KX_MDUL001_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
#define KX_BIND(member, name)                                                         \
    member = reinterpret_cast<decltype(member)>(dlsym(handle_, #name));               \
    ASSERT_NE(member, nullptr) << #name;
    KX_BIND(init_, InitCBFuncs)
    KX_BIND(ftnName_, kxl_FtnName)
    KX_BIND(ftnCategory_, kxl_FtnCategory)
    KX_BIND(ftnIsLinear_, kxl_FtnIsLinear)
    KX_BIND(ftn_, kxl_FTN)
    KX_BIND(derivs_, kxl_AnalyticalDerivatives)
#undef KX_BIND
    table_ = kxl_host_table{};
    // The size and ABI version let the module check the table it is given.
    table_.size = sizeof table_;
    table_.abi_version = KXL_ABI_VERSION;
    table_.ExtSign = hExtSign;
    table_.ExtAbs = hExtAbs;
    table_.ExtExp = hExtExp;
    table_.ExtLn = hExtLn;
    table_.ExtSqr = hExtSqr;
    table_.ExtSqrt = hExtSqrt;
    table_.ExtPower = hExtPower;
    table_.ExtIntPower = hExtIntPower;
    table_.Erf = hErf;
    table_.Erfc = hErfc;
    table_.LnGamma = hLnGamma;
    table_.GammaP = hGammaP;
    table_.GammaQ = hGammaQ;
    table_.VecFree = hVecFree;
    // Binds g_vars, the point limit and the table; all later export calls depend on this.
    ASSERT_EQ(init_(&g_vars, &maxPtsLimit_, &table_), KXL_S_OK);
}

void Group1Test::TearDown() { kxmodtest::releaseModule(handle_, g_vars); }

void Group1Test::expectNameAndCategories(int32_t FtnNum, const std::u16string& name,
                                         const std::u16string& categories) {
    char prefix[16];
    // For example, FtnNum 1 gives the prefix "0001..".
    std::snprintf(prefix, sizeof prefix, "%04d..", FtnNum);
    kxl_wstr s = nullptr;
    ASSERT_EQ(ftnName_(FtnNum, &s), KXL_S_OK);
    EXPECT_EQ(text(s), kx::Utf8ToUtf16(prefix) + name) << FtnNum;
    ASSERT_EQ(ftnCategory_(FtnNum, &s), KXL_S_OK);
    EXPECT_EQ(text(s), u"KXL: Basic;*ALL;" + categories) << FtnNum;
    kxl_wstr_free(s);
}

void Group1Test::expectNoNameAndNoCategories(int32_t FtnNum) {
    // Preloaded with "old", so the check below shows the export replacing it with nullptr.
    kxl_wstr s = kxl_wstr_alloc(u"old", 3);
    ASSERT_EQ(ftnName_(FtnNum, &s), KXL_S_OK);
    EXPECT_EQ(s, nullptr) << FtnNum;
    ASSERT_EQ(ftnCategory_(FtnNum, &s), KXL_S_OK);
    EXPECT_EQ(text(s), u"KXL: Basic;*ALL") << FtnNum;
    kxl_wstr_free(s);
}

void Group1Test::setUpCounts(int32_t fvs1, int32_t fvs2) {
    // Clears every count, so only FVS(1) and FVS(2) are nonzero.
    for (int32_t& v : fvs_) v = 0;
    fvs_[0] = fvs1;
    fvs_[1] = fvs2;
}

void Group1Test::setP(std::initializer_list<long double> values) { fill(p_, values); }
void Group1Test::setK(std::initializer_list<long double> values) { fill(k_, values); }
void Group1Test::setX(std::initializer_list<long double> values) { fill(x_, values); }

long double Group1Test::eval(int32_t FtnNum) {
    // The preset 12345 makes a missing write of Y visible.
    kxl_ext y = 12345;
    EXPECT_EQ(ftn_(FtnNum, fvs_, x_, k_, p_, &y), KXL_S_OK);
    EXPECT_EQ(g_vars.LibError, 0) << FtnNum << ": " << narrow(text(g_vars.LibErrorMsg));
    // LibError is cleared so the next call starts clean.
    g_vars.LibError = 0;
    return y;
}

std::u16string Group1Test::evalFault(int32_t FtnNum, long double* y) {
    kxl_ext out = 12345;
    EXPECT_EQ(ftn_(FtnNum, fvs_, x_, k_, p_, &out), KXL_S_OK);
    if (y != nullptr) *y = out;
    EXPECT_EQ(g_vars.LibError, 1) << FtnNum;
    g_vars.LibError = 0;
    // Only the first line is returned, because a raise message continues after its CRLF.
    return firstLine(g_vars.LibErrorMsg);
}

std::u16string Group1Test::derivatives(int32_t FtnNum) {
    // Each D starts at kMarker, so any element the export writes can be told apart.
    for (kxl_ext& v : d_) v = kMarker;
    g_vars.LibError = 0;
    EXPECT_EQ(derivs_(FtnNum, fvs_, x_, k_, p_, d_), KXL_S_OK);
    // An empty text means the derivatives raised no error.
    if (!g_vars.LibError) return {};
    g_vars.LibError = 0;
    return firstLine(g_vars.LibErrorMsg);
}

}  // namespace grp1test
