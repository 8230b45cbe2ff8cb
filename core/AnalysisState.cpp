/*
 * Keeps the process-wide analysis record GlobalVars, the point limit, and the fit results and
 * options kept beside it, and sets them up and tears them down. The record's XData, YData and
 * SigmaYData fields are handles that are reinterpreted here as TDynamic2DArray pointers.
 * CreateDataTables creates those three tables together, RecreateDataTables resizes them, and
 * XDataArray and its two siblings hand them out. StartupAnalysisState must free every owned table
 * and string before it zeroes the record, because the zeroing drops the pointers;
 * ShutdownAnalysisState frees the same things without zeroing. The column-name accessors check a
 * 1-based index before touching ColNames.
 */
#include "core/AnalysisState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "core/AppPaths.h"
#include "core/ColumnOps.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/ReportElements.h"
#include "core/SystemInfo.h"
#include "core/WideText.h"

namespace kx {

kxl_global_vars GlobalVars;
// Reset to this same value by StartupAnalysisState; RecreateDataTables refuses any NewMaxPts above
// it.
int32_t MaxPtsLimit = 2097152;

int32_t FitIterations = 0;
Extended ChiSquare = 0;
Extended FitVariance = 0;
int32_t AnalysisMethod = 0;
int32_t AnalysisType = 0;

int32_t RunnableAnalysisMethod(int32_t Method, bool FtnIsLinear)
{
    if (Method >= 0 && Method <= 2) return Method;
    return FtnIsLinear ? 2 : 0;
}

int32_t RunnableAnalysisType(int32_t Type)
{
    return Type >= 0 && Type <= 2 ? Type : 0;
}
int32_t WeightingMode = 0;
Extended TerminationCriterion = 1e-05L;
bool StatusDlgDisplayFitting = true;
bool FitSucceeded = false;
Extended MeanWeight = 0;
bool FitRunning = false;
bool FitAbortRequested = false;

bool MonteCarloRunning = false;
bool MultiFitRunning = false;

std::string WinVersionText;
std::string ServicePackText;

namespace {

// Views the record's kxl_vec field as a reference to a TDynamic2DArray pointer, so the create and
// free calls below read and write the field inside the record itself rather than a copy of it.
TDynamic2DArray*& Handle(kxl_vec& field) { return reinterpret_cast<TDynamic2DArray*&>(field); }

void FreeDataObjects()
{
    VecFree(Handle(GlobalVars.XData));
    VecFree(Handle(GlobalVars.YData));
    VecFree(Handle(GlobalVars.SigmaYData));
}

void FreeRecordStrings()
{
    for (int i = 0; i < KXL_NNAMES; ++i) {
        FreeWstr(GlobalVars.ColNames[i]);
        FreeWstr(GlobalVars.PNames[i]);
        FreeWstr(GlobalVars.KNames[i]);
    }
    FreeWstr(GlobalVars.LibErrorMsg);
    FreeWstr(GlobalVars.FtnRaiseMsg);
    FreeWstr(GlobalVars.ScriptFtnsFile);
    FreeWstr(GlobalVars.ProgramFolder);
    FreeWstr(GlobalVars.HostErrorMsg);
}

// All three tables, or none.
bool CreateDataTables(int32_t maxPts, int32_t maxNC)
{
    // The old tables are freed before the new ones are made, so on failure the previous data is
    // already gone and the caller must rebuild; RecreateDataTables does so at the old sizes.
    FreeDataObjects();
    // XData gets maxNC - 2 columns, matching MaxNIV: the default maxNC of 32 gives 30.
    const bool ok = MatCreate(Handle(GlobalVars.XData), maxPts, maxNC - 2) &&
                    VecCreate(Handle(GlobalVars.YData), maxPts) &&
                    VecCreate(Handle(GlobalVars.SigmaYData), maxPts);
    if (!ok) FreeDataObjects();
    return ok;
}

void CheckName(int32_t i)
{
    // Names are 1-based here and stored 0-based, so i must lie in 1..KXL_NNAMES and element i - 1
    // is the one used.
    if (i < 1 || i > KXL_NNAMES)
        throw std::out_of_range("ColNames: index " + std::to_string(i) + " outside 1..128");
}

}  // namespace

void StartupAnalysisState()
{
    // 1. Release what a previous start-up left, then zero the whole record.
    ReleaseColumnWorkVectors();
    FreeDataObjects();
    FreeRecordStrings();
    // Zeroing before the frees would leave the old objects unreachable; done after them, it clears
    // every field, handles included, so the defaults below start from zero.
    std::memset(static_cast<void*>(&GlobalVars), 0, sizeof GlobalVars);
    MaxPtsLimit = 2097152;
    ChiSquare = 0;
    FitVariance = 0;
    FitIterations = 0;
    AnalysisMethod = 0;
    AnalysisType = 0;
    WeightingMode = 0;
    TerminationCriterion = 1e-05L;
    StatusDlgDisplayFitting = true;
    FitSucceeded = false;
    MeanWeight = 0;
    FitRunning = false;
    FitAbortRequested = false;
    MonteCarloRunning = false;
    MultiFitRunning = false;
    ResetDataSetGlobals();

    // 2. Defaults.
    kxl_global_vars& g = GlobalVars;
    g.MaxPts = 1024;
    g.MaxNIV = 30;
    g.MaxNC = g.MaxNIV + 2;
    g.FtnNum = 1;
    g.NTerms = 3;
    g.NKonsts = 1;
    g.NIV = 1;
    g.NC = 0;
    g.FVS[0] = 1;  // FVS[1]
    g.PartialsStepMode = 0;
    g.MaxIters = 25;
    g.MaxCircIters = 1000;
    g.ConstrainParameters = 0;
    g.AnalyticalPartials = 1;

    // 3. The magnitude of the default parameter limits: log10 of the largest value, rounded (4900).
    const Extended lg = Log10Abs(ExtMaxExtended);
    // Above 500, two significant figures are kept: log10 of the largest Extended, about 4932,
    // gives 4900, so MaxParamDigits becomes 4900 and MaxParamValue 10^4900.
    g.LargestValue = RoundToSigFigs(lg, lg > 500 ? 2 : 1);
    g.MaxParamDigits = static_cast<int32_t>(ExtTrunc(g.LargestValue));
    g.MaxParamValue = ExtExp10(g.MaxParamDigits);

    // 4. Paths: the scripted-function file is written by the program, so it lives in the writable folder.
    SetWstr(g.ProgramFolder, ProgramFolder());
    SetWstr(g.ScriptFtnsFile, JoinPath(WritableFilesFolder(), "KxScriptFtns.cfg"));

    // 5. The data table and vectors.
    CreateDataTables(g.MaxPts, g.MaxNC);

    // 8. The report elements.
    RptElements = DefaultRptElements();

    // 10. The system's texts for the support text.
    WinVersionText = OsPrettyName();
    ServicePackText = KernelRelease();
}

void ShutdownAnalysisState()
{
    ReleaseColumnWorkVectors();
    FreeDataObjects();
    FreeRecordStrings();
}

bool RecreateDataTables(int32_t NewMaxPts, int32_t NewMaxNC, bool* FallbackFailed)
{
    if (FallbackFailed != nullptr) *FallbackFailed = false;
    // The request is refused before anything is released, so a refused request leaves the tables
    // and limits as they were.
    if (NewMaxPts < 1 || NewMaxPts > MaxPtsLimit || NewMaxNC < 3 || NewMaxNC > KXL_NNAMES) return false;
    kxl_global_vars& g = GlobalVars;
    // The column kernels' kept result vectors are sized for the old tables.
    ReleaseColumnWorkVectors();
    bool ok = CreateDataTables(NewMaxPts, NewMaxNC);
    if (ok) {
        g.MaxPts = NewMaxPts;
        g.MaxNC = NewMaxNC;
    } else {
        // The fallback rebuilds at the unchanged g.MaxPts and g.MaxNC; its tables hold zeros, not
        // the old data.
        const bool restored = CreateDataTables(g.MaxPts, g.MaxNC);
        if (FallbackFailed != nullptr) *FallbackFailed = !restored;
    }
    // Recomputed on both paths so that MaxNIV tracks the XData column count; for example, MaxNC 10
    // gives 8.
    g.MaxNIV = g.MaxNC - 2;
    // Example: shrinking MaxPts from 1024 to 500 with 800 points loaded cuts NPts to 500.
    if (g.NPts > g.MaxPts) g.NPts = g.MaxPts;
    if (g.NC > g.MaxNC) g.NC = g.MaxNC;
    return ok;
}

void ClearFitResults()
{
    FitIterations = 0;
    ChiSquare = 0;
    FitVariance = 0;
    for (kxl_ext& d : GlobalVars.PDev) d = 0;
}

void FitRangeIntoData()
{
    kxl_global_vars& g = GlobalVars;
    if (g.NPts < 1) return;
    g.FirstPt = std::max<int32_t>(g.FirstPt, 1);
    // Example: with NPts 10, FirstPt 0 and LastPt 15 become 1..10; with FirstPt 12 and LastPt 5,
    // LastPt becomes 10 (5 <= 12), and then FirstPt 12 >= 10 resets FirstPt to 1.
    if (g.LastPt > g.NPts || g.LastPt <= g.FirstPt) g.LastPt = g.NPts;
    if (g.FirstPt >= g.LastPt) g.FirstPt = 1;
}

std::string NotEnoughMemoryDataArraysText(int32_t MaxPts, int32_t MaxNIV)
{
    char text[512];
    // snprintf cuts any longer text at 511 characters and always terminates it.
    std::snprintf(text, sizeof text, rscerrnotenoughmemorydataarraystoolarge_dd, MaxPts, MaxNIV);
    return text;
}

TDynamic2DArray* XDataArray() { return reinterpret_cast<TDynamic2DArray*>(GlobalVars.XData); }
TDynamic2DArray* YDataArray() { return reinterpret_cast<TDynamic2DArray*>(GlobalVars.YData); }
TDynamic2DArray* SigmaYDataArray() { return reinterpret_cast<TDynamic2DArray*>(GlobalVars.SigmaYData); }

std::string ColName(int32_t i)
{
    CheckName(i);
    return WstrToUtf8(GlobalVars.ColNames[i - 1]);
}

void SetColName(int32_t i, const std::string& name)
{
    CheckName(i);
    SetWstr(GlobalVars.ColNames[i - 1], name);
}

}  // namespace kx
