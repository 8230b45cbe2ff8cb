// FtnGroup2MultiFit.cpp - the multi-fit configurations of function 24, Y = sum of P(j) * X(K(j)): every
// non-empty set of X columns, smallest sets first and each size in lexicographic order. The host writes
// each configuration in the range first..last (callback WriteMFConfig) and lets its windows run
// (AppProcessMessages), where a Cancel clears the generate flag.
#include <cstdint>
#include <string>

#include "FtnGroups.h"

namespace kxbasic {

namespace {

constexpr int32_t kMultipleLinear = 24;
// Configurations counted outside the range between two turns of the host's message processing, so that
// a Cancel is seen even while nothing is written.
constexpr uint32_t kUnwrittenPerMessageTurn = 65536;

// The host's variables for one generation. NFVS, FVS, P and the other MF_ counts pass through untouched.
struct ColumnSetRun {
    int32_t& counter;
    const int32_t& first;
    const int32_t& last;
    const int32_t& MF_NIV;
    int32_t& NTerms;
    ExtArray K;
    kxl_bool& flag;
    uint32_t unwritten = 0;
};

bool generating(const ColumnSetRun& run) { return run.flag != 0; }

// Fills column positions L..NTerms of K with increasing column numbers and hands on every complete set.
bool EnumMultiFitColumnSets(ColumnSetRun& run, int32_t L) {
    if (!generating(run)) return true;
    const int64_t hi = int64_t{run.MF_NIV} - run.NTerms + L;  // leaves room for the positions after L
    if (hi < L) return true;
    for (int64_t c64 = L; c64 <= hi; ++c64) {
        if (!generating(run)) return true;
        const auto c = static_cast<int32_t>(c64);
        const int32_t n = run.NTerms;
        if (L < n) {
            if (L > 1 && run.K(L - 1) >= c) continue;
            run.K(L) = c;
            EnumMultiFitColumnSets(run, L + 1);
            continue;
        }
        // Size 1 compares with what K(1) held at the start (the lowest column of the one-column sets).
        if (n > 1 ? run.K(n - 1) >= c : run.K(1) > c) continue;
        if (run.counter == INT32_MAX) {  // no number is left for another configuration: end as cancelled
            run.flag = 0;
            return true;
        }
        run.K(n) = c;
        ++run.counter;
        if (run.first <= run.counter && run.counter <= run.last) {
            call_host(host().WriteMFConfig);
            call_host(host().AppProcessMessages);
        } else if (++run.unwritten % kUnwrittenPerMessageTurn == 0) {
            call_host(host().AppProcessMessages);
        }
    }
    return true;
}

}  // namespace

bool Grp2MultiFitGenerateConfigs(int32_t& ConfigNumber, int32_t& FirstConfig, int32_t& LastConfig, int32_t&,
                                 int32_t& MF_NKonsts, int32_t&, int32_t& MF_NIV, int32_t& FtnNum, int32_t&,
                                 int32_t& NKonsts, int32_t& NTerms, IntArray, ExtArray K, ExtArray,
                                 kxl_bool& GenerateFlag) {
    if (FtnNum != kMultipleLinear) return false;
    if (MF_NKonsts < 0 || MF_NKonsts > KXL_NVALS || MF_NIV < 0 || MF_NIV > KXL_NVALS)
        raise_fault(u"Invalid multi-fit counts: MF_NKonsts = " + widen_utf8(std::to_string(MF_NKonsts)) +
                    u", MF_NIV = " + widen_utf8(std::to_string(MF_NIV)));
    ColumnSetRun run{ConfigNumber, FirstConfig, LastConfig, MF_NIV, NTerms, K, GenerateFlag};
    for (int32_t k = 1; k <= MF_NKonsts; ++k) {
        NTerms = k;
        NKonsts = k;
        if (k == 1) ConfigNumber = FirstConfig - 1;
        EnumMultiFitColumnSets(run, 1);
    }
    return true;
}

}  // namespace kxbasic
