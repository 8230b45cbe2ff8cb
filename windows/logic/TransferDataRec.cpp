/*
 * Holds the run's single set-up record and moves data between it and the program state.
 * FillTransferDataRec copies the globals in, the dialog's tabs edit the record, and
 * ApplyTransferDataRec writes the record back and then clears the last fit's results.
 * RunInitialEstimates and EnsureInitialEstimatesWithinLimits change only the record's parameter
 * values, so none of their work reaches the program state until Apply runs.
 */
#include "windows/logic/TransferDataRec.h"

#include <algorithm>
#include <span>
#include <utility>

#include "core/AnalysisState.h"
#include "core/Preferences.h"
#include "core/WideText.h"
#include "fitting/ExportWrappers.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"
#include "windows/logic/StateCopy.h"

namespace kx {

namespace {

// This object has static storage, and every caller of TransferDataRec gets this same object, so
// fields the fill skips keep their values between dialog openings.
TTransferDataRec TheRec;

}  // namespace

TTransferDataRec& TransferDataRec()
{
    return TheRec;
}

void ResetTransferDataRec()
{
    // Value-initializing restores every field's default, including MaxCircIters, the MF_ counts
    // and Category, which the fill never touches.
    TheRec = TTransferDataRec{};
}

void FillTransferDataRec(TTransferDataRec& Rec, FtnServices& Services)
{
    const kxl_global_vars& g = GlobalVars;
    // Asked first: a library error then leaves the record as it was.
    std::string ftnText = Services.GetFtnName(g.FtnNum);
    Rec.FtnNamesList = Services.FtnNames();
    Rec.CategoriesList = Services.FtnCategories();
    Rec.FtnNum = g.FtnNum;
    Rec.FtnIsLinear = CurFtnIsLinear;
    Rec.NC = g.NC;
    Rec.NFVS = g.NFVS;
    CopyArray(Rec.FVS, g.FVS);
    Rec.NTerms = g.NTerms;
    Rec.NKonsts = g.NKonsts;
    Rec.NIV = g.NIV;
    CopyArray(Rec.K, g.K);
    CopyArray(Rec.P, g.P);
    CopyArray(Rec.PDev, g.PDev);
    CopyNames(Rec.PNames, g.PNames);
    CopyNames(Rec.KNames, g.KNames);
    CopyArray(Rec.PLL, g.PLL);
    CopyArray(Rec.PUL, g.PUL);
    Rec.FirstPt = g.FirstPt;
    Rec.LastPt = g.LastPt;
    Rec.NPts = g.NPts;
    Rec.MaxIters = g.MaxIters;
    // The program state keeps these flags as integers, and any nonzero value reads as true.
    Rec.ForceInitialEstimates = g.ForceInitialEstimates != 0;
    Rec.ConstrainParameters = g.ConstrainParameters != 0;
    Rec.AnalyticalPartials = g.AnalyticalPartials != 0;
    Rec.GenerateReportAfterFit = GenerateReportAfterFit;
    Rec.Wmode = WeightingMode;
    Rec.QLimit = TerminationCriterion;
    Rec.AnalysisMethod = AnalysisMethod;
    Rec.AnalysisType = AnalysisType;
    Rec.MCDataPath = MonteCarlo_DataPathName;
    Rec.MCBaseName = MonteCarlo_BaseDataFileName;
    Rec.MCFirstNum = MonteCarlo_DataSetNum_First;
    Rec.MCLastNum = MonteCarlo_DataSetNum_Last;
    Rec.MCFirstFile = MonteCarlo_DataFileName_First;
    Rec.MCLastFile = MonteCarlo_DataFileName_Last;
    Rec.MCResultsFile = MonteCarlo_ResultsDataSet_FileName;
    Rec.MCResultsTitle = MonteCarlo_ResultsDataSet_Title;
    Rec.MCResultsSubTitle = MonteCarlo_ResultsDataSet_SubTitle;
    Rec.UseAllDataInFit = UseAllDataInFit;
    Rec.MFConfigsFile = MultiFit_Configs_FileName;
    Rec.MFFirstConfig = MFConfigNumberFirst;
    Rec.MFLastConfig = MFConfigNumberLast;
    Rec.MFResultsFile = MultiFit_ResultsDataSet_FileName;
    Rec.MFResultsTitle = MultiFit_ResultsDataSet_Title;
    Rec.MFResultsSubTitle = MultiFit_ResultsDataSet_SubTitle;
    // Assigned last from the local fetched first, so FtnText matches the FtnNum copied above.
    Rec.FtnText = std::move(ftnText);
}

void ApplyTransferDataRec(const TTransferDataRec& Rec)
{
    kxl_global_vars& g = GlobalVars;
    g.FtnNum = Rec.FtnNum;
    CurFtnIsLinear = Rec.FtnIsLinear;
    g.NFVS = Rec.NFVS;
    CopyArray(g.FVS, Rec.FVS);
    g.NTerms = Rec.NTerms;
    g.NKonsts = Rec.NKonsts;
    g.NIV = Rec.NIV;
    CopyArray(g.K, Rec.K);
    // Only P goes back; the record's PDev is not copied into the program state.
    CopyArray(g.P, Rec.P);
    CopyNames(g.PNames, Rec.PNames);
    CopyNames(g.KNames, Rec.KNames);
    CopyArray(g.PLL, Rec.PLL);
    CopyArray(g.PUL, Rec.PUL);
    g.FirstPt = Rec.FirstPt;
    g.LastPt = Rec.LastPt;
    g.MaxIters = Rec.MaxIters;
    // Written back as exactly 1 or 0, whatever integer the flag held before the fill.
    g.ForceInitialEstimates = Rec.ForceInitialEstimates ? 1 : 0;
    g.ConstrainParameters = Rec.ConstrainParameters ? 1 : 0;
    g.AnalyticalPartials = Rec.AnalyticalPartials ? 1 : 0;
    GenerateReportAfterFit = Rec.GenerateReportAfterFit;
    WeightingMode = Rec.Wmode;
    TerminationCriterion = Rec.QLimit;
    AnalysisMethod = Rec.AnalysisMethod;
    AnalysisType = Rec.AnalysisType;
    MonteCarlo_DataPathName = Rec.MCDataPath;
    MonteCarlo_BaseDataFileName = Rec.MCBaseName;
    MonteCarlo_DataSetNum_First = Rec.MCFirstNum;
    MonteCarlo_DataSetNum_Last = Rec.MCLastNum;
    MonteCarlo_DataFileName_First = Rec.MCFirstFile;
    MonteCarlo_DataFileName_Last = Rec.MCLastFile;
    MonteCarlo_ResultsDataSet_FileName = Rec.MCResultsFile;
    MonteCarlo_ResultsDataSet_Title = Rec.MCResultsTitle;
    MonteCarlo_ResultsDataSet_SubTitle = Rec.MCResultsSubTitle;
    UseAllDataInFit = Rec.UseAllDataInFit;
    MultiFit_Configs_FileName = Rec.MFConfigsFile;
    MFConfigNumberFirst = Rec.MFFirstConfig;
    MFConfigNumberLast = Rec.MFLastConfig;
    MultiFit_ResultsDataSet_FileName = Rec.MFResultsFile;
    MultiFit_ResultsDataSet_Title = Rec.MFResultsTitle;
    MultiFit_ResultsDataSet_SubTitle = Rec.MFResultsSubTitle;
    // The last fit's results belong to the previous set-up.
    ClearFitResults();
}

void EnsureInitialEstimatesWithinLimits(TTransferDataRec& Rec)
{
    // Linear functions and set-ups without limits are left as they are.
    if (Rec.FtnIsLinear || !Rec.ConstrainParameters) return;
    // NTerms is clamped to 0..KXL_NVALS, so a bad count neither indexes past the arrays nor runs a
    // negative loop.
    const int32_t n = std::clamp<int32_t>(Rec.NTerms, 0, KXL_NVALS);
    for (int32_t i = 0; i < n; ++i) {
        // The lower limit is applied before the upper one, so with inverted limits the upper one
        // wins: PLL 5, PUL 2 and P 1 gives 5, then 2.
        if (Rec.P[i] < Rec.PLL[i]) Rec.P[i] = Rec.PLL[i];
        if (Rec.P[i] > Rec.PUL[i]) Rec.P[i] = Rec.PUL[i];
    }
}

void RunInitialEstimates(TTransferDataRec& Rec, FtnServices& Services)
{
    // The library writes into a copy, so a throw from FtnAutoEstimates leaves Rec.P untouched. The
    // column names come from the program state, since the record holds none.
    std::array<Extended, KXL_NVALS> p = Rec.P;
    Services.FtnAutoEstimates(Rec.FtnNum, Rec.NC, GlobalVars.ColNames, Rec.FVS, Rec.NTerms, Rec.NKonsts, Rec.NIV,
                              Rec.K, Rec.FirstPt, Rec.LastPt, p);
    Rec.P = p;
    // The deviations described the previous values, so they are zeroed along with the new
    // estimates.
    Rec.PDev.fill(0);
    // Clamping runs after the copy back, so estimates outside the limits are stored already moved
    // into range.
    EnsureInitialEstimatesWithinLimits(Rec);
}

}  // namespace kx
