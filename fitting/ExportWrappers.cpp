#include "fitting/ExportWrappers.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "core/AnalysisState.h"
#include "core/DataSort.h"
#include "core/DataStore.h"
#include "core/HostUi.h"
#include "core/WideText.h"
#include "fitting/HostTable.h"
#include "fitting/ModuleHost.h"

namespace kx {

bool CurFtnIsLinear = false;
bool CheckSortedBeforeInitialEstimates = true;
bool EvalFTNShowsErrors = true;
std::string ShownFitError;

namespace {

// A text result: the out variable starts NULL, the module replaces it and the caller frees the result.
class WstrResult {
public:
    WstrResult() = default;
    ~WstrResult() { kxl_wstr_free(FValue); }
    WstrResult(const WstrResult&) = delete;
    WstrResult& operator=(const WstrResult&) = delete;
    kxl_wstr* Out() { return &FValue; }
    std::string Utf8() const { return WstrToUtf8(FValue); }

private:
    kxl_wstr FValue = nullptr;
};

// The 128 column names with their own string copies for the duration of a call.
class ColNamesCopy {
public:
    explicit ColNamesCopy(TColNames names)
    {
        for (std::size_t i = 0; i < FNames.size(); ++i) {
            const kxl_wstr s = names[i];
            if (s == nullptr) continue;
            FNames[i] = kxl_wstr_alloc(s, kxl_wstr_len(s));
            if (FNames[i] == nullptr) {
                Release();
                throw std::bad_alloc();
            }
        }
    }
    ~ColNamesCopy() { Release(); }
    ColNamesCopy(const ColNamesCopy&) = delete;
    ColNamesCopy& operator=(const ColNamesCopy&) = delete;
    const kxl_wstr* Data() const { return FNames.data(); }

private:
    void Release()
    {
        for (kxl_wstr& s : FNames) {
            kxl_wstr_free(s);
            s = nullptr;
        }
    }
    std::array<kxl_wstr, KXL_NNAMES> FNames{};
};

// The module's own copy of an argument array. Copied as bytes: an element-wise copy of 126 long doubles goes
// through the x87 loads and stores, several times slower than memcpy, on every model evaluation.
template <class T, std::size_t N>
std::array<T, N> Copy(std::span<const T, N> a)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::array<T, N> out;
    std::memcpy(out.data(), a.data(), sizeof out);
    return out;
}

// The by-value arrays of one evaluation call (kxl_FTN, kxl_AnalyticalDerivatives) as module m gets them:
// the caller's arrays themselves when m's evaluations only read them, else copies for this call, so that a
// module writing through its const pointers changes nothing the caller sees. The copies cost 4.5 KB of
// writes per model evaluation, a fifth of a fit's time with the program's own library.
class EvaluationArgs {
public:
    EvaluationArgs(const TkxlFtnModulesItem& m, TIntValues FVS, TExtValues X, TExtValues K)
        : FVSData(FVS.data()), XData(X.data()), KData(K.data())
    {
        if (m.EvaluationsReadArgumentsInPlace) return;
        const Copies& c = FCopies.emplace(FVS, X, K);
        FVSData = c.FVS.data();
        XData = c.X.data();
        KData = c.K.data();
    }
    EvaluationArgs(const EvaluationArgs&) = delete;
    EvaluationArgs& operator=(const EvaluationArgs&) = delete;
    const int32_t* FVSData;
    const Extended* XData;
    const Extended* KData;

private:
    struct Copies {
        Copies(TIntValues F, TExtValues X_, TExtValues K_) : FVS(Copy(F)), X(Copy(X_)), K(Copy(K_)) {}
        std::array<int32_t, KXL_NVALS> FVS;
        std::array<Extended, KXL_NVALS> X;
        std::array<Extended, KXL_NVALS> K;
    };
    std::optional<Copies> FCopies;
};

// HostRoutinesLeaveFlags for the scope of one evaluation call of module m; the previous value comes back.
class HostFlagsScope {
public:
    explicit HostFlagsScope(const TkxlFtnModulesItem& m) : FSaved(HostRoutinesLeaveFlags)
    {
        HostRoutinesLeaveFlags = m.EvaluationsTestFlags;
    }
    ~HostFlagsScope() { HostRoutinesLeaveFlags = FSaved; }
    HostFlagsScope(const HostFlagsScope&) = delete;
    HostFlagsScope& operator=(const HostFlagsScope&) = delete;

private:
    bool FSaved;
};

// LibError set by the module: cleared and raised with the module's text.
void RelayLibraryError()
{
    if (GlobalVars.LibError == 0) return;
    GlobalVars.LibError = 0;
    throw LibraryError(WstrToUtf8(GlobalVars.LibErrorMsg));
}

const TkxlFtnModulesItem* ModuleFor(int32_t FtnNum)
{
    const int32_t idx = FindFtnModule(FtnNum);
    return idx >= 0 ? &FtnModules[idx] : nullptr;
}

// Calls an export of module m for function FtnNum.
template <class Fn, class... A>
void Call(const TkxlFtnModulesItem& m, const char* Export, int32_t FtnNum, Fn Entry, A... Args)
{
    CallModuleExport(m.Label(), Export, FtnNum, Entry, Args...);
}

template <class Entry>
std::string TextExport(int32_t FtnNum, Entry TkxlFtnModulesItem::*entry, const char* Export)
{
    std::string result;
    if (const TkxlFtnModulesItem* m = ModuleFor(FtnNum)) {
        if (const auto fn = m->*entry) {
            WstrResult text;
            Call(*m, Export, FtnNum, fn, FtnNum, text.Out());
            result = text.Utf8();
        }
        RelayLibraryError();
    }
    return result;
}

template <class Entry>
bool BoolExport(int32_t FtnNum, Entry TkxlFtnModulesItem::*entry, const char* Export)
{
    kxl_bool result = 0;
    if (const TkxlFtnModulesItem* m = ModuleFor(FtnNum)) {
        if (const auto fn = m->*entry) Call(*m, Export, FtnNum, fn, FtnNum, &result);
        RelayLibraryError();
    }
    return result != 0;
}

// Ascending order of the column's values at points i and i + 1: never an ordered comparison with a NaN,
// which would raise the invalid flag inside a module's export.
bool InOrder(Extended a, Extended b) { return !std::isnan(a) && !std::isnan(b) && !std::isgreater(a, b); }

std::string Format(const char* format, int32_t first, int32_t last, const std::string& name)
{
    const int n = std::snprintf(nullptr, 0, format, first, last, name.c_str());
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, format, first, last, name.c_str());
    return out;
}

}  // namespace

int32_t FindFtnModule(int32_t FtnNum)
{
    for (int32_t i = 0; i < FtnModules.Count(); ++i) {
        const TkxlFtnModulesItem& m = FtnModules[i];
        if (m.FtnFirstNum <= FtnNum && FtnNum <= m.FtnLastNum) return i;
    }
    return -1;
}

std::string GetFtnName(int32_t FtnNum)
{
    return TextExport(FtnNum, &TkxlFtnModulesItem::EntryFtnName, "kxl_FtnName");
}

std::string GetFtnCategory(int32_t FtnNum)
{
    return TextExport(FtnNum, &TkxlFtnModulesItem::EntryFtnCategory, "kxl_FtnCategory");
}

bool GetFtnIsLinear(int32_t FtnNum)
{
    return BoolExport(FtnNum, &TkxlFtnModulesItem::EntryFtnIsLinear, "kxl_FtnIsLinear");
}

bool FtnMultiFitPermitted(int32_t FtnNum)
{
    return BoolExport(FtnNum, &TkxlFtnModulesItem::EntryMultiFitPermitted, "kxl_MultiFitPermitted");
}

Extended EvalFTN(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, TVarExtValues P)
{
    kxl_ext y = 0;
    GlobalVars.LibError = 0;
    const int32_t idx = FindFtnModule(FtnNum);
    if (idx < 0 || idx >= FtnModules.Count() || FtnNum <= 0) return y;
    const TkxlFtnModulesItem& m = FtnModules[idx];
    const kxl_FTN_fn fn = m.EntryFTN;
    if (fn == nullptr) return y;
    try {
        const EvaluationArgs args(m, FVS, X, K);
        const HostFlagsScope flags(m);
        Call(m, "kxl_FTN", FtnNum, fn, FtnNum, args.FVSData, args.XData, args.KData, P.data(), &y);
        if (GlobalVars.LibError != 0) {
            GlobalVars.LibError = 0;
            Call(m, "kxl_FTN", FtnNum, fn, FtnNum, args.FVSData, args.XData, args.KData, P.data(), &y);
            RelayLibraryError();
        }
    } catch (const std::exception& e) {
        GlobalVars.LibError = 0;
        if (EvalFTNShowsErrors) {
            ShownFitError = e.what();
            Ui().ErrorMsgFont(e.what(), nullptr);
        }
        throw;
    }
    return y;
}

void FtnAnalyticalDerivatives(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, TVarExtValues P,
                              TVarExtValues Derivs)
{
    GlobalVars.LibError = 0;
    const TkxlFtnModulesItem* m = ModuleFor(FtnNum);
    if (m == nullptr) return;
    if (const kxl_AnalyticalDerivatives_fn fn = m->EntryAnalyticalDerivatives) {
        const EvaluationArgs args(*m, FVS, X, K);
        const HostFlagsScope flags(*m);
        Call(*m, "kxl_AnalyticalDerivatives", FtnNum, fn, FtnNum, args.FVSData, args.XData, args.KData, P.data(),
             Derivs.data());
    }
    RelayLibraryError();
}

void FtnAutoEstimates(int32_t FtnNum, int32_t NC, TColNames ColNames, TIntValues FVS, int32_t NTerms,
                      int32_t NKonsts, int32_t NIV, TExtValues K, int32_t FirstPt, int32_t LastPt, TVarExtValues P)
{
    GlobalVars.LibError = 0;
    if (CheckSortedBeforeInitialEstimates && !DataSortedOnColumn(1, FirstPt, LastPt)) {
        const bool quiet = MonteCarloRunning || MultiFitRunning;
        bool sort = false;
        if (!quiet) {
            const std::string question = Format(rscerrfmtdataptsdtodnotsortedoncolumns, FirstPt, LastPt,
                                                WstrToUtf8(ColNames[0]));
            sort = Ui().VerifyMsgFont(question, mrYes, nullptr) == mrYes;
        } else if (GlobalVars.ForceInitialEstimates != 0) {
            sort = MonteCarloRunning && !MultiFitRunning;
        }
        if (sort) SortDataRowsByColumn(1, FirstPt, LastPt, false);
    }
    const TkxlFtnModulesItem* m = ModuleFor(FtnNum);
    if (m == nullptr) return;
    if (const kxl_AutoEstimates_fn fn = m->EntryAutoEstimates) {
        const ColNamesCopy names(ColNames);
        const auto fvs = Copy(FVS);
        const auto k = Copy(K);
        Call(*m, "kxl_AutoEstimates", FtnNum, fn, FtnNum, NC, names.Data(), fvs.data(), NTerms, NKonsts, NIV,
             k.data(), FirstPt, LastPt, P.data());
    }
    RelayLibraryError();
}

bool FtnMultiFitGenerateConfigs(int32_t& ConfigNumber, int32_t& FirstConfig, int32_t& LastConfig,
                                int32_t& MF_NFVS, int32_t& MF_NKonsts, int32_t& MF_NTerms, int32_t& MF_NIV,
                                int32_t& FtnNum, int32_t& NFVS, int32_t& NKonsts, int32_t& NTerms,
                                std::span<int32_t, KXL_NVALS> FVS, TVarExtValues K, TVarExtValues P,
                                kxl_bool& GenerateFlag)
{
    kxl_bool result = 0;
    const TkxlFtnModulesItem* m = ModuleFor(FtnNum);
    if (m == nullptr || m->EntryMultiFitGenerateConfigs == nullptr) return false;
    Call(*m, "kxl_MultiFitGenerateConfigs", FtnNum, m->EntryMultiFitGenerateConfigs, &ConfigNumber, &FirstConfig,
         &LastConfig, &MF_NFVS, &MF_NKonsts, &MF_NTerms, &MF_NIV, &FtnNum, &NFVS, &NKonsts, &NTerms, FVS.data(),
         K.data(), P.data(), &GenerateFlag, &result);
    return result != 0;
}

bool DataSortedOnColumn(int32_t Col, int32_t First, int32_t Last)
{
    for (int32_t i = First; i < Last; ++i)
        if (!InOrder(GetDataValue(i, Col), GetDataValue(i + 1, Col))) return false;
    return true;
}

}  // namespace kx
