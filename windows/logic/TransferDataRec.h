#pragma once

// The analysis set-up record: the set-up dialog's private copy of the set-up part of the program state. It
// is filled from the program state when the dialog opens, edited by the dialog's tabs, and applied to the
// program state only on OK. There is one record for the whole run: fields the fill does not touch
// (MaxCircIters, the four MF_ counts, Category) keep what a previous run, a recalled named set-up or a
// function choice left in them.

#include <array>
#include <cstdint>
#include <string>

#include "core/Extended.h"
#include "fitting/FtnLists.h"
#include "modules/kxl_abi.h"
#include "windows/logic/FtnServices.h"

namespace kx {

struct TTransferDataRec {
    const TqvrFtnNamesList* FtnNamesList = nullptr;    // the program's FtnNames
    const TqvrCategoriesList* CategoriesList = nullptr;  // the program's FtnCategories
    int32_t FtnNum = 0;
    bool FtnIsLinear = false;
    int32_t NC = 0;  // read only
    int32_t NFVS = 0;
    std::array<int32_t, KXL_NVALS> FVS{};
    int32_t NTerms = 0;
    int32_t NKonsts = 0;
    int32_t NIV = 0;
    std::array<Extended, KXL_NVALS> K{};
    std::array<Extended, KXL_NVALS> P{};
    std::array<Extended, KXL_NVALS> PDev{};
    std::array<std::string, KXL_NNAMES> PNames;  // UTF-8
    std::array<std::string, KXL_NNAMES> KNames;
    std::array<Extended, KXL_NVALS> PLL{};
    std::array<Extended, KXL_NVALS> PUL{};
    int32_t FirstPt = 0;
    int32_t LastPt = 0;
    int32_t NPts = 0;  // read only
    int32_t MaxIters = 0;
    int32_t MaxCircIters = 0;  // only a recalled named set-up loads it
    bool ForceInitialEstimates = false;
    bool ConstrainParameters = false;
    bool AnalyticalPartials = false;
    bool GenerateReportAfterFit = false;
    int32_t Wmode = 0;    // weighting mode -3..1
    Extended QLimit = 0;  // termination criterion, a power of ten 1E-15..1E-1
    int32_t AnalysisMethod = 0;  // 0 nls, 1 nlad, 2 lls, 3 llad
    int32_t AnalysisType = 0;    // 0 normal, 1 Monte Carlo, 2 multi-fit
    std::string MCDataPath;
    std::string MCBaseName;
    int32_t MCFirstNum = 0;
    int32_t MCLastNum = 0;
    std::string MCFirstFile;
    std::string MCLastFile;
    std::string MCResultsFile;
    std::string MCResultsTitle;
    std::string MCResultsSubTitle;
    bool UseAllDataInFit = false;
    std::string MFConfigsFile;
    int32_t MFFirstConfig = 0;
    int32_t MFLastConfig = 0;
    std::string MFResultsFile;
    std::string MFResultsTitle;
    std::string MFResultsSubTitle;
    // The multi-fit maxima the last accepted function set-up returned; never copied to the program state.
    int32_t MF_NFVS = 0;
    int32_t MF_NKonsts = 0;
    int32_t MF_NTerms = 0;
    int32_t MF_NIV = 0;
    std::string FtnText;  // shown above every tab's controls
    std::string Category;

    bool operator==(const TTransferDataRec&) const = default;
};

// The one record of the run, and its return to a fresh record (tests).
TTransferDataRec& TransferDataRec();
void ResetTransferDataRec();

// Copies the program state into Rec (every field but MaxCircIters, the MF_ counts and Category), then
// FtnText := the library's name of FtnNum. A library error leaves Rec unchanged.
void FillTransferDataRec(TTransferDataRec& Rec, FtnServices& Services);
// Copies Rec back into the program state (all the fill copied except the lists, NC, NPts and FtnText), then
// clears the last fit's results: FitIterations, ChiSquare, FitVariance and every parameter deviation.
void ApplyTransferDataRec(const TTransferDataRec& Rec);

// For a nonlinear function with limits on, each parameter 1..NTerms moved into PLL..PUL (a NaN compares
// false and stays).
void EnsureInitialEstimatesWithinLimits(TTransferDataRec& Rec);
// "&Initial Estimates": the library's estimates over the record's range into a copy of P (with the
// program's column names), deviations cleared, estimates clamped; the record changes only when the
// estimates went through.
void RunInitialEstimates(TTransferDataRec& Rec, FtnServices& Services);

}  // namespace kx
