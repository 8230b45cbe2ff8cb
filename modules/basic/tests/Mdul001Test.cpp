// The built library Mdul001.kxl, loaded as the program loads it and called through its 17 exports with a
// host table of test routines: identity, the neutral answers of the empty numbers and the error protocol
// for a failing host routine.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "ModuleTestSupport.h"
#include "modules/kxl_abi.h"

namespace {

using kxmodtest::setText;
using kxmodtest::text;

// The record the module is handed through InitCBFuncs; SetUp zeroes it before each test, and the
// host routine below writes its failure into it the way the program's host routines do.
alignas(16) kxl_global_vars g_vars;
// Calls of the first table's NoAutoEstimatesMsg; tests compare the count before and after an
// export.
int g_noEstimatesCalls = 0;
// When set, the routine fails as a host routine must, without throwing: HostError is set and
// HostErrorMsg gets the text.
bool g_noEstimatesFails = false;
int g_otherTableCalls = 0;
int g_vecFreeCalls = 0;

void hostNoAutoEstimatesMsg() {
    ++g_noEstimatesCalls;
    if (g_noEstimatesFails) {
        g_vars.HostError = 1;
        setText(&g_vars.HostErrorMsg, u"The information box failed");
    }
}
// Counted apart from the first routine, so a test can tell which of two installed tables the
// module calls through.
void otherNoAutoEstimatesMsg() { ++g_otherTableCalls; }
// Sets the caller's variable to null, as the table's VecFree does; tests expect no call of it.
void hostVecFree(kxl_vec* v) {
    ++g_vecFreeCalls;
    *v = nullptr;
}

// One pointer per export, bound by its exported name in SetUp.
struct Exports {
    kxl_KxLib_Type_fn KxLib_Type;
    kxl_KxLib_Description_fn KxLib_Description;
    kxl_KxLib_Number_fn KxLib_Number;
    kxl_FtnOffSet_fn kxl_FtnOffSet;
    kxl_FtnFirstNum_fn kxl_FtnFirstNum;
    kxl_FtnLastNum_fn kxl_FtnLastNum;
    kxl_InitCBFuncs_fn InitCBFuncs;
    kxl_FtnName_fn kxl_FtnName;
    kxl_FtnCategory_fn kxl_FtnCategory;
    kxl_FtnIsLinear_fn kxl_FtnIsLinear;
    kxl_FTN_fn kxl_FTN;
    kxl_AutoEstimates_fn kxl_AutoEstimates;
    kxl_SelectFTN_fn kxl_SelectFTN;
    kxl_AnalyticalDerivatives_fn kxl_AnalyticalDerivatives;
    kxl_MultiFitPermitted_fn kxl_MultiFitPermitted;
    kxl_MultiFitGenerateConfigs_fn kxl_MultiFitGenerateConfigs;
    kxl_AbortKxFtnU_fn kxl_AbortKxFtnU;
};

// Zero-initialised, so every routine other than the two set here stays null; size and abi_version
// are the two fields InitCBFuncs checks.
kxl_host_table testTable(void (*noEstimates)()) {
    kxl_host_table t{};
    t.size = sizeof t;
    t.abi_version = KXL_ABI_VERSION;
    t.NoAutoEstimatesMsg = noEstimates;
    t.VecFree = hostVecFree;
    return t;
}

// Each test gets the module freshly loaded with this table installed, and value arrays marked so
// that any write by the module shows.
class Mdul001Test : public ::testing::Test, protected kxmodtest::ModuleCallArgs {
protected:
    void SetUp() override {
        g_vars = kxl_global_vars{};
        g_noEstimatesCalls = g_otherTableCalls = g_vecFreeCalls = 0;
        g_noEstimatesFails = false;
        // Opened with the same flags the program uses for modules.
        handle_ = dlopen(KX_MDUL001_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
// Looks up the export under its own name and fails the set-up when it is missing; the failed
// ASSERT returns from SetUp, so later exports stay unbound.
#define KX_BIND(name)                                                                  \
    ex_.name = reinterpret_cast<decltype(ex_.name)>(dlsym(handle_, #name));           \
    ASSERT_NE(ex_.name, nullptr) << #name;
        KX_BIND(KxLib_Type) KX_BIND(KxLib_Description) KX_BIND(KxLib_Number) KX_BIND(kxl_FtnOffSet)
        KX_BIND(kxl_FtnFirstNum) KX_BIND(kxl_FtnLastNum) KX_BIND(InitCBFuncs) KX_BIND(kxl_FtnName)
        KX_BIND(kxl_FtnCategory) KX_BIND(kxl_FtnIsLinear) KX_BIND(kxl_FTN) KX_BIND(kxl_AutoEstimates)
        KX_BIND(kxl_SelectFTN) KX_BIND(kxl_AnalyticalDerivatives) KX_BIND(kxl_MultiFitPermitted)
        KX_BIND(kxl_MultiFitGenerateConfigs) KX_BIND(kxl_AbortKxFtnU)
#undef KX_BIND
        table_ = testTable(hostNoAutoEstimatesMsg);
        // InitCBFuncs comes before any other export, as in the program.
        ASSERT_EQ(ex_.InitCBFuncs(&g_vars, &maxPtsLimit_, &table_), KXL_S_OK);
        // The mark 100 + i lets tests prove that P, D and K come back unchanged.
        for (int i = 0; i < KXL_NVALS; ++i) p_[i] = d_[i] = k_[i] = 100 + i;
    }
    void TearDown() override {
        // Frees the message texts the module may have written into the record; the name slots are
        // freed after it.
        kxmodtest::releaseModule(handle_, g_vars);
        for (kxl_wstr& s : pnames_) kxl_wstr_free(s);
    }

    // The numbers first..last.
    static std::vector<int32_t> numbers(int32_t first, int32_t last) {
        // Inclusive on both ends and empty when first > last; numbers(27, 101) gives 75 values.
        std::vector<int32_t> n;
        for (int32_t i = first; i <= last; ++i) n.push_back(i);
        return n;
    }

    Exports ex_{};
    kxl_wstr pnames_[KXL_NNAMES] = {};
};

TEST_F(Mdul001Test, IdentityAnswers) {
    // The module must free this old value when it writes its answer.
    kxl_wstr s = kxl_wstr_alloc(u"old", 3);  // replaced; the module frees it
    ASSERT_EQ(ex_.KxLib_Type(&s), KXL_S_OK);
    EXPECT_EQ(text(s), u"KXFTNLIB");
    ASSERT_EQ(ex_.KxLib_Description(&s), KXL_S_OK);
    EXPECT_EQ(text(s), u"KXL: Basic");
    kxl_wstr_free(s);
    // The four number exports share one signature, so one function-pointer type serves them all.
    const struct {
        kxl_KxLib_Number_fn fn;
        int32_t expected;
    } numbers[] = {{ex_.KxLib_Number, 17}, {ex_.kxl_FtnOffSet, 0}, {ex_.kxl_FtnFirstNum, 1}, {ex_.kxl_FtnLastNum, 100}};
    for (const auto& n : numbers) {
        // Starts at -5 so an export that leaves its out parameter untouched fails the check.
        int32_t v = -5;
        EXPECT_EQ(n.fn(&v), KXL_S_OK);
        EXPECT_EQ(v, n.expected);
    }
}

// Each of the four calls answers a negative status: a table 8 bytes short, the next ABI version,
// no table, no record.
TEST_F(Mdul001Test, InitCBFuncsRejectsAForeignTableAndKeepsTheOldOne) {
    kxl_host_table other = testTable(otherNoAutoEstimatesMsg);
    kxl_global_vars otherVars{};
    other.size = sizeof other - 8;
    EXPECT_LT(ex_.InitCBFuncs(&otherVars, &maxPtsLimit_, &other), 0);
    other.size = sizeof other;
    other.abi_version = KXL_ABI_VERSION + 1;
    EXPECT_LT(ex_.InitCBFuncs(&otherVars, &maxPtsLimit_, &other), 0);
    EXPECT_LT(ex_.InitCBFuncs(&otherVars, &maxPtsLimit_, nullptr), 0);
    EXPECT_LT(ex_.InitCBFuncs(nullptr, &maxPtsLimit_, &table_), 0);

    // Function 45 lies in 41..100, where estimates call NoAutoEstimatesMsg once; the call reaches
    // the first table, so the refused ones were never installed.
    EXPECT_EQ(ex_.kxl_AutoEstimates(45, 3, nullptr, fvs_, 1, 1, 1, k_, 1, 10, p_), KXL_S_OK);
    EXPECT_EQ(g_noEstimatesCalls, 1);
    EXPECT_EQ(g_otherTableCalls, 0);

    // A later table that fits replaces the first one, and a larger one (a newer host) is accepted.
    other.abi_version = KXL_ABI_VERSION;
    // A table larger than the one the module knows is accepted, and the next call reaches the new
    // table's routine.
    other.size = sizeof other + 64;
    EXPECT_EQ(ex_.InitCBFuncs(&otherVars, &maxPtsLimit_, &other), KXL_S_OK);
    EXPECT_EQ(ex_.kxl_AutoEstimates(45, 3, nullptr, fvs_, 1, 1, 1, k_, 1, 10, p_), KXL_S_OK);
    EXPECT_EQ(g_otherTableCalls, 1);
    EXPECT_EQ(g_noEstimatesCalls, 1);
}

// Functions 1 to 26 have names (their own tests check them); no other number has one.
TEST_F(Mdul001Test, NumbersOutsideTheServedFunctionsHaveNoName) {
    // Numbers -19..0, 27..101 and the three extremes, 98 in all.
    std::vector<int32_t> all = numbers(-19, 0);
    const std::vector<int32_t> rest = numbers(27, 101);
    all.insert(all.end(), rest.begin(), rest.end());
    all.insert(all.end(), {INT32_MIN, INT32_MIN + 1, INT32_MAX});
    for (int32_t n : all) {
        kxl_wstr s = kxl_wstr_alloc(u"old", 3);
        // A null string is the empty name; "old" must have been freed by the module.
        EXPECT_EQ(ex_.kxl_FtnName(n, &s), KXL_S_OK) << n;
        EXPECT_EQ(s, nullptr) << n;
        kxl_wstr_free(s);
    }
    EXPECT_EQ(g_vars.LibError, 0);
}

TEST_F(Mdul001Test, CategoryOfAnUnservedNumberIsTheLibraryAndAll) {
    // The same answer comes back for numbers outside 1..100 too, such as 1000 and INT32_MIN.
    for (int32_t n : {45, 1000, 100, 30, 0, -19, 101, INT32_MIN}) {
        kxl_wstr s = nullptr;
        EXPECT_EQ(ex_.kxl_FtnCategory(n, &s), KXL_S_OK);
        EXPECT_EQ(text(s), u"KXL: Basic;*ALL") << n;
        kxl_wstr_free(s);
    }
    EXPECT_EQ(g_vars.LibError, 0);
}

TEST_F(Mdul001Test, EvaluationOfAnEmptyNumberIsZeroAndLeavesTheErrorChannelAlone) {
    // An earlier error is set up to show that the module neither clears nor replaces it.
    setText(&g_vars.LibErrorMsg, u"earlier error");
    g_vars.LibError = 1;
    const kxl_wstr before = g_vars.LibErrorMsg;
    // kxl_FTN clears FtnRaise on entry; since nothing sets it again, it is not turned into a
    // library error.
    g_vars.FtnRaise = 1;  // stale: cleared before the evaluation, so not raised
    for (int32_t n : {50, 31, 40, 61, 100, 0, 101, INT32_MIN}) {
        kxl_ext y = 7;
        // y starts at 7, so the answer 0 shows that the module wrote it.
        EXPECT_EQ(ex_.kxl_FTN(n, fvs_, x_, k_, p_, &y), KXL_S_OK);
        EXPECT_EQ(y, 0) << n;
    }
    EXPECT_EQ(g_vars.FtnRaise, 0);
    // The module leaves LibError alone; clearing it is the host's job.
    EXPECT_EQ(g_vars.LibError, 1);
    EXPECT_EQ(g_vars.LibErrorMsg, before);

    g_vars.LibError = 0;
    kxl_ext y = 7;
    EXPECT_EQ(ex_.kxl_FTN(50, fvs_, x_, k_, p_, &y), KXL_S_OK);
    EXPECT_EQ(g_vars.LibError, 0);
    // D arrives holding the host's numeric derivatives; an empty number leaves them and P as they
    // came.
    EXPECT_EQ(ex_.kxl_AnalyticalDerivatives(50, fvs_, x_, k_, p_, d_), KXL_S_OK);
    for (int i = 0; i < KXL_NVALS; ++i) ASSERT_TRUE(p_[i] == 100 + i && d_[i] == 100 + i) << i;
}

TEST_F(Mdul001Test, BooleanAnswersAreFalseExceptTheLinearFunctions) {
    std::vector<int32_t> all = numbers(-19, 101);
    all.push_back(INT32_MIN);
    for (int32_t n : all) {
        // All answers start at 1, so a false answer is seen only when the module writes 0.
        kxl_bool linear = 1, permitted = 1, generated = 1, flag = 1;
        EXPECT_EQ(ex_.kxl_FtnIsLinear(n, &linear), KXL_S_OK);
        EXPECT_EQ(ex_.kxl_MultiFitPermitted(n, &permitted), KXL_S_OK);
        // 24 generates configurations; with MF_NKonsts 0 there are none and it only answers True.
        int32_t ints[11] = {11, 12, 13, 14, n == 24 ? 0 : 15, 16, 17, n, 19, 20, 21};
        int32_t before[11];
        std::memcpy(before, ints, sizeof ints);
        EXPECT_EQ(ex_.kxl_MultiFitGenerateConfigs(&ints[0], &ints[1], &ints[2], &ints[3], &ints[4], &ints[5],
                                                  &ints[6], &ints[7], &ints[8], &ints[9], &ints[10], fvs_, k_, p_,
                                                  &flag, &generated),
                  KXL_S_OK);
        // Linear: 8, 11..14 and 24; of these only 24 permits and generates multi-fit.
        const bool isLinear = n == 8 || (n >= 11 && n <= 14) || n == 24;
        EXPECT_TRUE(linear == (isLinear ? 1 : 0) && permitted == (n == 24 ? 1 : 0) &&
                    generated == (n == 24 ? 1 : 0)) << n;
        // No integer argument may change, FtnNum and the counts included.
        EXPECT_EQ(std::memcmp(before, ints, sizeof ints), 0) << n;
        EXPECT_EQ(flag, 1);
    }
    EXPECT_EQ(g_vars.LibError, 0);
}

// The set-up of 41..60 leaves a function without parameters or constants; every other number outside the
// functions 1 to 30 (tested with groups 1 and 2) changes nothing.
TEST_F(Mdul001Test, SetUpWritesOnlyTheCountsOfGroupThree) {
    // Numbers -1..101 without 1..30, whose groups are tested on their own.
    for (int32_t n : numbers(-1, 101)) {
        if (n >= 1 && n <= 30) continue;
        // Distinct marks show exactly which counts the set-up wrote.
        int32_t nfvs = 5, nterms = 6, nkonsts = 7, niv = 8, mf[4] = {9, 10, 11, 12};
        kxl_bool constrain = 1;
        EXPECT_EQ(ex_.kxl_SelectFTN(n, 3, &nfvs, &nterms, &nkonsts, fvs_, &niv, k_, pnames_, pnames_, p_, d_,
                                    &mf[0], &mf[1], &mf[2], &mf[3], &constrain),
                  KXL_S_OK);
        // Group 3 answers NTerms 0, NKonsts 0 and NIV 1.
        const bool group3 = n >= 41 && n <= 60;
        EXPECT_EQ(nterms, group3 ? 0 : 6) << n;
        EXPECT_EQ(nkonsts, group3 ? 0 : 7) << n;
        EXPECT_EQ(niv, group3 ? 1 : 8) << n;
        EXPECT_TRUE(nfvs == 5 && mf[0] == 9 && mf[1] == 10 && mf[2] == 11 && mf[3] == 12 && constrain == 1) << n;
    }
    // Checked after all numbers: FVS keeps its zero start, and PLL (p_) and K keep their marks.
    for (int i = 0; i < KXL_NVALS; ++i) ASSERT_TRUE(fvs_[i] == 0 && p_[i] == 100 + i && k_[i] == 100 + i) << i;
    for (kxl_wstr s : pnames_) ASSERT_EQ(s, nullptr);
    EXPECT_EQ(g_vars.LibError, 0);
}

TEST_F(Mdul001Test, EstimatesOfTheEmptyGroupsTellTheUserOnce) {
    for (int32_t n : numbers(-1, 101)) {
        // Function 24 is kept in and expects no call.
        if (n >= 1 && n <= 30 && n != 24) continue;  // groups 1 and 2 have their own tests
        const int before = g_noEstimatesCalls;
        EXPECT_EQ(ex_.kxl_AutoEstimates(n, 3, pnames_, fvs_, 3, 1, 1, k_, 1, 10, p_), KXL_S_OK);
        // Exactly one call for 41..100; none for -1, 0, 24, 31..40 or 101.
        EXPECT_EQ(g_noEstimatesCalls - before, n >= 41 && n <= 100 ? 1 : 0) << n;
    }
    for (int i = 0; i < KXL_NVALS; ++i) ASSERT_EQ(p_[i], 100 + i) << i;
    EXPECT_EQ(g_vars.LibError, 0);
}

TEST_F(Mdul001Test, FailingHostRoutineBecomesTheLibraryError) {
    g_noEstimatesFails = true;
    // The export still answers KXL_S_OK; the failure travels only through LibError and its
    // message.
    EXPECT_EQ(ex_.kxl_AutoEstimates(77, 3, pnames_, fvs_, 3, 1, 1, k_, 1, 10, p_), KXL_S_OK);
    ASSERT_EQ(g_vars.LibError, 1);
    const std::u16string msg = text(g_vars.LibErrorMsg);
    const std::string narrow(msg.begin(), msg.end());
    // The message is the host's text, "at ", eight upper-case hex digits, and a last line naming
    // the library.
    const std::string head = "The information box failed\r\nat ";
    const std::string tail = "\r\nin the KXL: Basic function library";
    ASSERT_EQ(narrow.size(), head.size() + 8 + tail.size()) << narrow;
    EXPECT_EQ(narrow.substr(0, head.size()), head);
    EXPECT_EQ(narrow.substr(head.size() + 8), tail);
    const std::string hex = narrow.substr(head.size(), 8);
    ASSERT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
    // The address is an offset into the library's own code.
    Dl_info lib{}, site{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(ex_.kxl_FTN), &lib), 0);
    // The hex digits are read as an offset from the library's load base: resolving base + offset
    // must land in Mdul001.kxl itself.
    const uintptr_t offset = std::stoul(hex, nullptr, 16);
    ASSERT_NE(dladdr(static_cast<char*>(lib.dli_fbase) + offset, &site), 0);
    EXPECT_EQ(site.dli_fbase, lib.dli_fbase);
    EXPECT_NE(std::string(site.dli_fname).find("Mdul001.kxl"), std::string::npos);
}

TEST_F(Mdul001Test, CallersPendingFlagsSurviveAnExport) {
    std::feclearexcept(FE_ALL_EXCEPT);
    // Flags the caller had before the call; the module keeps them aside and puts them back after
    // its own tests.
    std::feraiseexcept(FE_INVALID | FE_OVERFLOW);
    kxl_ext y = 7;
    EXPECT_EQ(ex_.kxl_FTN(50, fvs_, x_, k_, p_, &y), KXL_S_OK);
    EXPECT_EQ(ex_.kxl_AutoEstimates(50, 3, pnames_, fvs_, 3, 1, 1, k_, 1, 10, p_), KXL_S_OK);
    const int flags = std::fetestexcept(FE_ALL_EXCEPT);
    // Read first, then cleared, so these flags do not leak into later tests.
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(flags, FE_INVALID | FE_OVERFLOW);
    EXPECT_EQ(g_vars.LibError, 0);
}

TEST_F(Mdul001Test, AbortWithoutVectorsCallsNothing) {
    EXPECT_EQ(ex_.kxl_AbortKxFtnU(), KXL_S_OK);
    // A second call with no vectors also frees nothing.
    EXPECT_EQ(ex_.kxl_AbortKxFtnU(), KXL_S_OK);
    EXPECT_EQ(g_vecFreeCalls, 0);
}

TEST_F(Mdul001Test, ExportsBeforeInitCBFuncsAnswerUnexpected) {
    // After the close, the reopened module has not seen InitCBFuncs, so its exports answer
    // KXL_E_UNEXPECTED; TearDown closes this new handle.
    dlclose(handle_);
    handle_ = dlopen(KX_MDUL001_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr);
    auto ftn = reinterpret_cast<kxl_FTN_fn>(dlsym(handle_, "kxl_FTN"));
    kxl_ext y = 7;
    EXPECT_EQ(ftn(50, fvs_, x_, k_, p_, &y), KXL_E_UNEXPECTED);
}

TEST_F(Mdul001Test, DlcloseUnloadsTheLibrary) {
    ASSERT_EQ(dlclose(handle_), 0);
    // Null keeps TearDown from closing the module a second time.
    handle_ = nullptr;
    // RTLD_NOLOAD answers a handle only while the library is still resident.
    void* resident = dlopen(KX_MDUL001_PATH, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(resident, nullptr);
    // Drops the reference this check took if the library stayed loaded.
    if (resident != nullptr) dlclose(resident);
    // Unloading ran the module's own clean-up, which with no vectors made frees nothing.
    EXPECT_EQ(g_vecFreeCalls, 0);
}

}  // namespace
