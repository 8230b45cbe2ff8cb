// The error protocol of the frame, with group 1 replaced by scripted faults: every way a per-function export
// can fail ends as the three-line library error and status 0, never as an exception.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ScriptedGroups.h"
#include "modules/kxl_abi.h"

namespace {

using kxbasic_test::Fault;
using kxbasic_test::script;

// The record handed to InitCBFuncs in each SetUp. The host routines below write HostError,
// FtnRaise and their messages into it, and the tests read LibError and LibErrorMsg from it.
alignas(16) kxl_global_vars g_vars;

// Chooses what hostExtExp does on the next call. Each test sets it, and SetUp puts it back to Ok.
enum class HostMode { Ok, Fail, Raise, LeavesFlag };
HostMode g_extExpMode = HostMode::Ok;
bool g_vecFreeFails = false;
// Handles given out by hostVecCreate and not yet freed. An empty set after a failing call shows
// the module released every work vector.
std::set<kxl_vec> g_liveVectors;
// Starts at 1 and is shifted left by 4 in hostVecCreate, so handles are 0x10, 0x20, and so on.
// None is null and all are 16-aligned.
int g_nextHandle = 1;

// Frees the previous text before allocating the new one, so setting a message twice keeps only the
// latest string.
void setText(kxl_wstr* slot, std::u16string_view text) {
    kxl_wstr_free(*slot);
    *slot = kxl_wstr_alloc(text.data(), static_cast<uint32_t>(text.size()));
}

// Stands in for the host's ExtExp routine in the table. Only the HostCall fault makes group 1
// reach it.
kxl_ext hostExtExp(kxl_ext x) {
    switch (g_extExpMode) {
    case HostMode::Ok:
        return std::exp(x);
    case HostMode::Fail:
        // Reports failure the host's way: a flag and a message, not a return code. The frame must
        // turn this into the library error whose first line is "ExtExp failed".
        g_vars.HostError = 1;
        setText(&g_vars.HostErrorMsg, u"ExtExp failed");
        return 0;
    case HostMode::Raise:
        // Asks for a stop while still returning a value.
        // FtnRaiseSetDuringEvaluationBecomesTheLibraryError expects y to be 3.25 and the first
        // line to be "Stop now".
        g_vars.FtnRaise = 1;
        setText(&g_vars.FtnRaiseMsg, u"Stop now");
        return 3.25L;
    case HostMode::LeavesFlag:  // as the program's routines do during an evaluation of its own library
        // Returns the correct value but leaves FE_INVALID raised. The module must not report this
        // flag as its own invalid operation.
        std::feraiseexcept(FE_INVALID);
        return std::exp(x);
    }
    // Reached only for a value outside the four enumerators.
    return 0;
}

// Ignores the requested size and always succeeds.
kxl_bool hostVecCreate(kxl_vec* v, int32_t) {
    *v = reinterpret_cast<kxl_vec>(static_cast<uintptr_t>(g_nextHandle++) << 4);
    g_liveVectors.insert(*v);
    return 1;
}

void hostVecFree(kxl_vec* v) {
    // Fails like a host routine: the handle stays in g_liveVectors and *v is untouched. The
    // module's error path therefore cannot finish releasing its vectors.
    if (g_vecFreeFails) {
        g_vars.HostError = 1;
        setText(&g_vars.HostErrorMsg, u"VecFree failed");
        return;
    }
    g_liveVectors.erase(*v);
    *v = nullptr;
}

// A null string reads as empty, so a missing message compares as "".
std::u16string text(const kxl_char16* s) { return s ? std::u16string(s, kxl_wstr_len(s)) : std::u16string(); }

// Keeps the low byte of each code unit. That is enough for the ASCII messages compared here.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Splits on CRLF, and the final piece is always pushed. "a\r\nb\r\nc" gives three lines, and text
// without CRLF gives one line.
std::vector<std::string> lines(const kxl_char16* s) {
    std::vector<std::string> out;
    const std::string all = narrow(text(s));
    std::size_t start = 0;
    for (std::size_t pos; (pos = all.find("\r\n", start)) != std::string::npos; start = pos + 2)
        out.push_back(all.substr(start, pos - start));
    out.push_back(all.substr(start));
    return out;
}

// "at " and exactly `digits` upper-case hexadecimal digits.
bool isSiteLine(const std::string& line, int digits) {
    // With digits 8, "at 0040A1F0" passes (11 characters). Lower-case hex or a ninth digit fails.
    if (line.size() != 3u + static_cast<std::size_t>(digits) || line.compare(0, 3, "at ") != 0) return false;
    return line.find_first_not_of("0123456789ABCDEF", 3) == std::string::npos;
}

class FrameErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from a fresh record and script and initialises the module again with a
        // new host table.
        g_vars = kxl_global_vars{};
        script = {};
        g_extExpMode = HostMode::Ok;
        g_vecFreeFails = false;
        table_ = kxl_host_table{};
        // Only ExtExp, VecCreate and VecFree are filled in. The table's other entries stay zero
        // from the value-initialisation above.
        table_.size = sizeof table_;
        table_.abi_version = KXL_ABI_VERSION;
        table_.ExtExp = hostExtExp;
        table_.VecCreate = hostVecCreate;
        table_.VecFree = hostVecFree;
        int32_t limit = 2097152;
        ASSERT_EQ(InitCBFuncs(&g_vars, &limit, &table_), KXL_S_OK);
        // Clears flags left over from setup, so a test begins with no pending flags unless it
        // raises them itself.
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    // Frees the vectors before clearing the failure switch would leave them live, so the switch is
    // reset first. The messages are freed and nulled here because SetUp overwrites g_vars without
    // freeing them.
    void TearDown() override {
        g_vecFreeFails = false;
        kxl_AbortKxFtnU();
        g_liveVectors.clear();
        for (kxl_wstr* s : {&g_vars.LibErrorMsg, &g_vars.HostErrorMsg, &g_vars.FtnRaiseMsg}) {
            kxl_wstr_free(*s);
            *s = nullptr;
        }
    }

    // Checks the three lines of the library error and that the address names code of this program.
    void expectLibraryError(const std::string& first, int digits) {
        // ASSERT failures here return only from this helper. Callers wrap the calls they need to
        // stop on.
        ASSERT_EQ(g_vars.LibError, 1);
        const std::vector<std::string> l = lines(g_vars.LibErrorMsg);
        ASSERT_EQ(l.size(), 3u) << narrow(text(g_vars.LibErrorMsg));
        EXPECT_EQ(l[0], first);
        // The digit count depends on the export: 8 for most rows of the table, 16 for
        // kxl_MultiFitGenerateConfigs.
        ASSERT_TRUE(isSiteLine(l[1], digits)) << l[1];
        EXPECT_EQ(l[2], "in the KXL: Basic function library");
        Dl_info self{}, site{};
        // The site line's number is an offset from the load base of the object holding kxl_FTN.
        // For example, offset 1A30 must resolve to an address inside that same object.
        ASSERT_NE(dladdr(reinterpret_cast<void*>(&kxl_FTN), &self), 0);
        const uintptr_t offset = std::stoull(l[1].substr(3), nullptr, 16);
        ASSERT_NE(dladdr(static_cast<char*>(self.dli_fbase) + offset, &site), 0);
        EXPECT_EQ(site.dli_fbase, self.dli_fbase);
    }

    // Zeroed argument arrays shared by every call in a test, as FVS, X, K, P and the derivative
    // output.
    kxl_host_table table_{};
    int32_t fvs_[KXL_NVALS] = {};
    kxl_ext x_[KXL_NVALS] = {};
    kxl_ext k_[KXL_NVALS] = {};
    kxl_ext p_[KXL_NVALS] = {};
    kxl_ext d_[KXL_NVALS] = {};
    kxl_wstr names_[KXL_NNAMES] = {};
};

// One table row: the export to call, the fault scripted into group 1, the host mode, the expected
// first line and the width of the address.
struct ErrorCase {
    const char* name;
    std::function<int32_t(FrameErrorTest&)> call;  // calls one export for function 1
    Fault fault;
    HostMode extExp;
    const char* message;
    int digits;
};

// Makes gtest print a failing case by its name instead of by its bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class FrameErrorTable : public FrameErrorTest, public ::testing::WithParamInterface<ErrorCase> {
public:
    int32_t callFtn() {
        kxl_ext y = 0;
        return kxl_FTN(1, fvs_, x_, k_, p_, &y);
    }
    int32_t callDerivatives() { return kxl_AnalyticalDerivatives(1, fvs_, x_, k_, p_, d_); }
    int32_t callEstimates() { return kxl_AutoEstimates(1, 3, names_, fvs_, 3, 1, 1, k_, 1, 10, p_); }
    int32_t callSelect() {
        int32_t nfvs = 0, nterms = 3, nkonsts = 1, niv = 1, mf[4] = {};
        kxl_bool constrain = 0;
        return kxl_SelectFTN(1, 3, &nfvs, &nterms, &nkonsts, fvs_, &niv, k_, names_, names_, p_, d_, &mf[0], &mf[1],
                             &mf[2], &mf[3], &constrain);
    }
    int32_t callGenerate() {
        int32_t counter = 0, first = 1, last = 10, mf[4] = {}, num = 1, nfvs = 0, nkonsts = 0, nterms = 0;
        kxl_bool flag = 1, out = 1;
        return kxl_MultiFitGenerateConfigs(&counter, &first, &last, &mf[0], &mf[1], &mf[2], &mf[3], &num, &nfvs,
                                           &nkonsts, &nterms, fvs_, k_, p_, &flag, &out);
    }
};

// A failure must come back as status KXL_S_OK with LibError set, because errors travel through the
// record and not through the status.
TEST_P(FrameErrorTable, FailureBecomesTheLibraryError) {
    const ErrorCase& c = GetParam();
    script.fault = c.fault;
    g_extExpMode = c.extExp;
    EXPECT_EQ(c.call(*this), KXL_S_OK);
    expectLibraryError(c.message, c.digits);
    // The same failure is reported with the same text.
    const std::u16string first = text(g_vars.LibErrorMsg);
    // Only the flag is reset. The second failure must replace the old text with the same text,
    // including the same address.
    g_vars.LibError = 0;
    EXPECT_EQ(c.call(*this), KXL_S_OK);
    EXPECT_EQ(text(g_vars.LibErrorMsg), first);
    // Two failing calls in a row must leave no fault flag raised for the caller.
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0) << "the module's flags leaked";
}

// Free functions for the exports that need only a number and an out argument. They fit the
// std::function directly, so they do not go through VIA.
int32_t name(FrameErrorTest&) {
    kxl_wstr out = nullptr;
    const int32_t status = kxl_FtnName(1, &out);
    // The name string returned by the module is freed here, so each call leaves nothing allocated.
    kxl_wstr_free(out);
    return status;
}
int32_t category(FrameErrorTest&) {
    kxl_wstr out = nullptr;
    const int32_t status = kxl_FtnCategory(1, &out);
    kxl_wstr_free(out);
    return status;
}
int32_t isLinear(FrameErrorTest&) {
    kxl_bool out = 1;
    return kxl_FtnIsLinear(1, &out);
}
int32_t permitted(FrameErrorTest&) {
    kxl_bool out = 1;
    return kxl_MultiFitPermitted(1, &out);
}
// The cast is valid because the parameterised test always runs with a FrameErrorTable as its
// fixture.
#define VIA(method) [](FrameErrorTest& t) { return static_cast<FrameErrorTable&>(t).method(); }

const ErrorCase kErrorCases[] = {
    {"FtnDivByZero", VIA(callFtn), Fault::DivideByZero, HostMode::Ok, "Division by zero", 8},
    {"FtnRangeCheck", VIA(callFtn), Fault::RangeValues, HostMode::Ok, "Range check error", 8},
    // The evaluations run a first pass without flag tests; each fault ends in the checked pass's error.
    {"FtnInvalid", VIA(callFtn), Fault::Invalid, HostMode::Ok, "Invalid floating point operation", 8},
    {"FtnOverflow", VIA(callFtn), Fault::Overflow, HostMode::Ok, "Floating point overflow", 8},
    {"FtnHostFails", VIA(callFtn), Fault::HostCall, HostMode::Fail, "ExtExp failed", 8},
    {"FtnOutOfMemory", VIA(callFtn), Fault::OutOfMemory, HostMode::Ok, "Out of memory", 8},
    {"FtnHeaderAccessor", VIA(callFtn), Fault::HeaderAccessor, HostMode::Ok, "at1: index 127 outside 1..126", 8},
    {"DerivativesDivByZero", VIA(callDerivatives), Fault::DivideByZero, HostMode::Ok, "Division by zero", 8},
    {"DerivativesInvalid", VIA(callDerivatives), Fault::Invalid, HostMode::Ok, "Invalid floating point operation", 8},
    {"DerivativesRangeCheck", VIA(callDerivatives), Fault::RangeValues, HostMode::Ok, "Range check error", 8},
    {"DerivativesHostFails", VIA(callDerivatives), Fault::HostCall, HostMode::Fail, "ExtExp failed", 8},
    {"EstimatesInvalid", VIA(callEstimates), Fault::Invalid, HostMode::Ok, "Invalid floating point operation", 8},
    {"EstimatesHostFails", VIA(callEstimates), Fault::HostCall, HostMode::Fail, "ExtExp failed", 8},
    {"SelectNameRange", VIA(callSelect), Fault::RangeNames, HostMode::Ok, "Range check error", 8},
    {"NameOutOfMemory", name, Fault::OutOfMemory, HostMode::Ok, "Out of memory", 8},
    {"CategoryHostFails", category, Fault::HostCall, HostMode::Fail, "ExtExp failed", 8},
    {"IsLinearHeaderAccessor", isLinear, Fault::HeaderAccessor, HostMode::Ok, "at1: index 127 outside 1..126", 8},
    {"PermittedOverflow", permitted, Fault::Overflow, HostMode::Ok, "Floating point overflow", 8},
    {"GenerateDivByZero", VIA(callGenerate), Fault::DivideByZero, HostMode::Ok, "Division by zero", 16},
    {"GenerateHostFails", VIA(callGenerate), Fault::HostCall, HostMode::Fail, "ExtExp failed", 16},
};

// The generator turns each case name into the test name, so every name in kErrorCases must be
// unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Exports, FrameErrorTable, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameErrorTest, DerivativesOverflowKeepsTheStoredValue) {
    script.fault = Fault::Overflow;
    // Preset to 7 so the check can tell whether the module left the entry alone or stored the
    // overflowed result.
    d_[0] = 7;
    EXPECT_EQ(kxl_AnalyticalDerivatives(1, fvs_, x_, k_, p_, d_), KXL_S_OK);
    expectLibraryError("Floating point overflow", 8);
    EXPECT_TRUE(std::isinf(d_[0]));
}

TEST_F(FrameErrorTest, EvaluationStoresYBeforeTheFaultIsReported) {
    script.fault = Fault::DivideByZero;
    kxl_ext y = 0;
    EXPECT_EQ(kxl_FTN(1, fvs_, x_, k_, p_, &y), KXL_S_OK);
    expectLibraryError("Division by zero", 8);
    // The +inf from the division is stored in y before the fault is reported.
    EXPECT_TRUE(std::isinf(y) && y > 0);
}

TEST_F(FrameErrorTest, FtnRaiseSetDuringEvaluationBecomesTheLibraryError) {
    script.fault = Fault::HostCall;
    g_extExpMode = HostMode::Raise;
    kxl_ext y = 0;
    EXPECT_EQ(kxl_FTN(1, fvs_, x_, k_, p_, &y), KXL_S_OK);
    expectLibraryError("Stop now", 8);
    EXPECT_EQ(y, 3.25L);
}

TEST_F(FrameErrorTest, HostErrorLeftOverFromEarlierIsNotBlamedOnTheNextCall) {
    // A stale host error from before the call. The call succeeds, so the frame must judge the host
    // call by what happens during it.
    g_vars.HostError = 1;
    script.fault = Fault::HostCall;
    kxl_ext y = 0;
    EXPECT_EQ(kxl_FTN(1, fvs_, x_, k_, p_, &y), KXL_S_OK);
    EXPECT_EQ(g_vars.LibError, 0);
    EXPECT_EQ(y, std::exp(1.0L));
}

// A host that leaves the flags its routine raised: the first pass of the evaluation sees the flag and is
// repeated, and the checked pass clears the flag after the routine, so it is never the module's fault.
TEST_F(FrameErrorTest, FlagLeftByTheHostIsNotTheEvaluationsFault) {
    script.fault = Fault::HostCall;
    g_extExpMode = HostMode::LeavesFlag;
    kxl_ext y = 0;
    EXPECT_EQ(kxl_FTN(1, fvs_, x_, k_, p_, &y), KXL_S_OK);
    EXPECT_EQ(g_vars.LibError, 0) << narrow(text(g_vars.LibErrorMsg));
    EXPECT_EQ(y, std::exp(1.0L));
    EXPECT_EQ(kxl_AnalyticalDerivatives(1, fvs_, x_, k_, p_, d_), KXL_S_OK);
    EXPECT_EQ(g_vars.LibError, 0) << narrow(text(g_vars.LibErrorMsg));
    EXPECT_EQ(d_[0], std::exp(1.0L));
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
}

TEST_F(FrameErrorTest, CallersPendingFlagsAreNeitherReportedNorLost) {
    // Pending fault flags from the caller must neither become the module's error nor be cleared by
    // it.
    std::feraiseexcept(FE_DIVBYZERO | FE_INVALID | FE_INEXACT);
    kxl_ext y = 0;
    EXPECT_EQ(kxl_FTN(1, fvs_, x_, k_, p_, &y), KXL_S_OK);
    EXPECT_EQ(g_vars.LibError, 0);
    EXPECT_EQ(y, 2.5L);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_DIVBYZERO | FE_INVALID | FE_INEXACT);
}

TEST_F(FrameErrorTest, CallersFlagsClearedByTheModuleComeBack) {
    // With and without a fault flag among them: the frame saves the caller's flags only in the second case.
    for (const int pending : {FE_INEXACT | FE_UNDERFLOW, FE_OVERFLOW | FE_INEXACT}) {
        std::feclearexcept(FE_ALL_EXCEPT);
        std::feraiseexcept(pending);
        script.fault = Fault::ClearsAllFlags;
        kxl_ext y = 0;
        EXPECT_EQ(kxl_FTN(1, fvs_, x_, k_, p_, &y), KXL_S_OK);
        EXPECT_EQ(g_vars.LibError, 0);
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), pending);
    }
}

TEST_F(FrameErrorTest, LibraryErrorReleasesTheWorkVectors) {
    // Group 1 allocates work vectors through hostVecCreate before the fault. The error path must
    // free them all and null both of group 1's pointers.
    script.createVectors = true;
    script.fault = Fault::DivideByZero;
    EXPECT_EQ(kxl_AutoEstimates(1, 3, names_, fvs_, 3, 1, 1, k_, 1, 10, p_), KXL_S_OK);
    expectLibraryError("Division by zero", 8);
    EXPECT_TRUE(g_liveVectors.empty());
    EXPECT_EQ(kxbasic_test::group1XVec(), nullptr);
    EXPECT_EQ(kxbasic_test::group1YVec(), nullptr);
}

TEST_F(FrameErrorTest, FailureOfTheErrorPathAnswersUnexpected) {
    script.createVectors = true;
    script.fault = Fault::DivideByZero;
    g_vecFreeFails = true;
    // With VecFree failing, the error path itself fails: the status becomes KXL_E_UNEXPECTED,
    // while LibError is still set.
    EXPECT_EQ(kxl_AutoEstimates(1, 3, names_, fvs_, 3, 1, 1, k_, 1, 10, p_), KXL_E_UNEXPECTED);
    EXPECT_EQ(g_vars.LibError, 1);
    // Abort fails while VecFree still fails. It succeeds once VecFree works, and that call
    // releases every vector.
    EXPECT_EQ(kxl_AbortKxFtnU(), KXL_E_UNEXPECTED);
    g_vecFreeFails = false;
    EXPECT_EQ(kxl_AbortKxFtnU(), KXL_S_OK);
    EXPECT_TRUE(g_liveVectors.empty());
}

TEST_F(FrameErrorTest, OldLibraryErrorTextIsReplaced) {
    // The leftover text must give way entirely to the new three lines.
    setText(&g_vars.LibErrorMsg, u"stale");
    script.fault = Fault::Invalid;
    EXPECT_EQ(isLinear(*this), KXL_S_OK);
    expectLibraryError("Invalid floating point operation", 8);
}

}  // namespace
