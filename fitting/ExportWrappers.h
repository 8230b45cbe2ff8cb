#pragma once

// The program's calls into the function-library modules. A wrapper routes a function number to the
// module that serves it, copies the by-value arrays, calls the export (through CallModuleExport: the
// host's floating-point control state kept, any escaping exception and a negative status turned into a
// ModuleStatusError naming the module, the export and the number), converts text results to UTF-8 and
// relays an error the module recorded in LibError/LibErrorMsg as a LibraryError.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "core/Extended.h"
#include "fitting/ModuleCall.h"
#include "modules/kxl_abi.h"

namespace kx {

// The current function is linear in its parameters (kept by the analysis set-up; ini key FtnIsLinear).
extern bool CurFtnIsLinear;
// Preference: check that the range is sorted on X1 before asking for initial estimates (default True).
extern bool CheckSortedBeforeInitialEstimates;
// EvalFTN shows a module error in the error box before it raises it while this is True (the default). The
// Levenberg-Marquardt step clears it while it runs: it shows the errors that end it itself, once, and
// drops those of a trial point that it rejects.
extern bool EvalFTNShowsErrors;
// The text of the last error that EvalFTN or a Levenberg-Marquardt step has shown in the error box, noted
// before the box shows. A module's error may reach the user also as the main window's fit-error notice and
// as the exception that leaves the fit: neither shows a text the fit has shown. The analysis runs clear it
// before each fit.
extern std::string ShownFitError;

// Clears EvalFTNShowsErrors for its scope and puts the previous value back, also when an exception leaves.
class QuietEvalFTN {
public:
    QuietEvalFTN() : FSaved(EvalFTNShowsErrors) { EvalFTNShowsErrors = false; }
    ~QuietEvalFTN() { EvalFTNShowsErrors = FSaved; }
    QuietEvalFTN(const QuietEvalFTN&) = delete;
    QuietEvalFTN& operator=(const QuietEvalFTN&) = delete;

private:
    bool FSaved;
};

// An error a module recorded, with the module's text unchanged (UTF-8).
class LibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using TIntValues = std::span<const int32_t, KXL_NVALS>;
using TExtValues = std::span<const Extended, KXL_NVALS>;
using TVarExtValues = std::span<Extended, KXL_NVALS>;
using TColNames = std::span<const kxl_wstr, KXL_NNAMES>;

// Index in FtnModules of the first module whose range holds FtnNum; -1 when there is none.
int32_t FindFtnModule(int32_t FtnNum);

std::string GetFtnName(int32_t FtnNum);
std::string GetFtnCategory(int32_t FtnNum);
bool GetFtnIsLinear(int32_t FtnNum);
// The model value at one X row; 0 when nothing is called. A module error gets one retry, then it is shown
// in the error box (unless EvalFTNShowsErrors is False) and raised.
Extended EvalFTN(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, TVarExtValues P);
void FtnAnalyticalDerivatives(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, TVarExtValues P,
                              TVarExtValues Derivs);
// Initial estimates into P, after offering to sort the range on X1 when it is not sorted.
void FtnAutoEstimates(int32_t FtnNum, int32_t NC, TColNames ColNames, TIntValues FVS, int32_t NTerms,
                      int32_t NKonsts, int32_t NIV, TExtValues K, int32_t FirstPt, int32_t LastPt, TVarExtValues P);
bool FtnMultiFitPermitted(int32_t FtnNum);
// Neither clears nor relays LibError.
bool FtnMultiFitGenerateConfigs(int32_t& ConfigNumber, int32_t& FirstConfig, int32_t& LastConfig,
                                int32_t& MF_NFVS, int32_t& MF_NKonsts, int32_t& MF_NTerms, int32_t& MF_NIV,
                                int32_t& FtnNum, int32_t& NFVS, int32_t& NKonsts, int32_t& NTerms,
                                std::span<int32_t, KXL_NVALS> FVS, TVarExtValues K, TVarExtValues P,
                                kxl_bool& GenerateFlag);

// Whether points First..Last are in ascending order of column Col (X column, Y or SigmaY by the column
// rule); True when Last <= First, False at a NaN. Never raises a floating-point flag.
bool DataSortedOnColumn(int32_t Col, int32_t First, int32_t Last);

inline constexpr const char* rscerrfmtdataptsdtodnotsortedoncolumns =
    "Data points from %d to %d not sorted on %s!\r\nSort them?";

}  // namespace kx
