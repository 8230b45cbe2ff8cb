/*
 * Builds a flat map from text keys to text values out of the program's globals, data points,
 * preference variables and configuration-folder files, so two maps taken around a step can be
 * compared key by key. Recorder is the single writer: each overload turns one value type into text
 * and stores it under its key. TakeProgramStateSnapshot runs the four Record functions into one
 * map, and a key written twice keeps the later value. SnapshotDifferences then reports every key
 * that changed, vanished or appeared.
 */
#include "windows/tests/ProgramStateSnapshot.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/AnalysisState.h"
#include "core/AppPaths.h"
#include "core/DataStore.h"
#include "core/Preferences.h"
#include "core/WideText.h"
#include "fitting/ExportWrappers.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"
#include "fitting/SelectFtn.h"

namespace kx::testing {

namespace {

// "%La" prints the value in hexadecimal floating notation, which shows every mantissa and exponent
// bit with no decimal rounding; snprintf cuts the text at 63 characters rather than writing past
// buf.
std::string Exact(long double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%La", x);
    return buf;
}

// Recorder picks the overload by the value's type. The const char* overload is needed because a
// pointer converts to bool by a standard conversion, which beats the user-defined conversion to
// std::string, so a literal would otherwise be stored as "true".
class Recorder {
public:
    explicit Recorder(ProgramStateSnapshot& S) : FS(S) {}
    // Plain assignment, so recording an existing key replaces its earlier value.
    void operator()(const std::string& Key, const std::string& Value) { FS[Key] = Value; }
    void operator()(const std::string& Key, const char* Value) { FS[Key] = Value; }
    void operator()(const std::string& Key, long double Value) { FS[Key] = Exact(Value); }
    void operator()(const std::string& Key, bool Value) { FS[Key] = Value ? "true" : "false"; }
    void operator()(const std::string& Key, int64_t Value) { FS[Key] = std::to_string(Value); }
    void operator()(const std::string& Key, int32_t Value) { FS[Key] = std::to_string(Value); }
    void operator()(const std::string& Key, uint32_t Value) { FS[Key] = std::to_string(Value); }
    // Keys count from 1, so Values[0] of "GlobalVars.P" goes under "GlobalVars.P[1]". All N slots
    // are recorded, used or not.
    template <class T, std::size_t N>
    void Array(const std::string& Key, const T (&Values)[N])
    {
        for (std::size_t i = 0; i < N; ++i) (*this)(Key + "[" + std::to_string(i + 1) + "]", Values[i]);
    }
    // The more specialised template is chosen for wide-string arrays, so each entry is stored as
    // UTF-8.
    template <std::size_t N>
    void Array(const std::string& Key, const kxl_wstr (&Values)[N])
    {
        for (std::size_t i = 0; i < N; ++i) (*this)(Key + "[" + std::to_string(i + 1) + "]", WstrToUtf8(Values[i]));
    }

private:
    ProgramStateSnapshot& FS;
};

void RecordGlobalVars(Recorder& r)
{
    const kxl_global_vars& g = GlobalVars;
// #f stringizes the member name, so g.MaxPts is stored under "GlobalVars.MaxPts" by the overload
// matching the member's type.
#define KX_FIELD(f) r("GlobalVars." #f, g.f)
    KX_FIELD(MaxPts); KX_FIELD(MaxNIV); KX_FIELD(MaxNC); KX_FIELD(FtnNum); KX_FIELD(NTerms); KX_FIELD(NKonsts);
    KX_FIELD(NFVS); KX_FIELD(NIV); KX_FIELD(NC); KX_FIELD(PartialsStepMode); KX_FIELD(NPts); KX_FIELD(FirstPt);
    KX_FIELD(LastPt); KX_FIELD(MaxIters); KX_FIELD(MaxCircIters); KX_FIELD(ConstrainParameters);
    KX_FIELD(AnalyticalPartials); KX_FIELD(ForceInitialEstimates); KX_FIELD(GeneratingDataSet);
    KX_FIELD(GeneratingMCDataSets); KX_FIELD(LibError); KX_FIELD(GeneratingMFConfigs); KX_FIELD(MF_NFVS);
    KX_FIELD(MF_NKonsts); KX_FIELD(MF_NTerms); KX_FIELD(MF_NIV); KX_FIELD(MFGenerateFlag); KX_FIELD(FtnRaise);
    KX_FIELD(MaxParamValue); KX_FIELD(LargestValue); KX_FIELD(MaxParamDigits); KX_FIELD(HostError);
#undef KX_FIELD
    // Wide-string members have no Recorder overload of their own and are converted to UTF-8 here.
    r("GlobalVars.LibErrorMsg", WstrToUtf8(g.LibErrorMsg));
    r("GlobalVars.ScriptFtnsFile", WstrToUtf8(g.ScriptFtnsFile));
    r("GlobalVars.ProgramFolder", WstrToUtf8(g.ProgramFolder));
    r("GlobalVars.HostErrorMsg", WstrToUtf8(g.HostErrorMsg));
    r.Array("GlobalVars.ColNames", g.ColNames);
    r.Array("GlobalVars.PNames", g.PNames);
    r.Array("GlobalVars.KNames", g.KNames);
    r.Array("GlobalVars.FVS", g.FVS);
    r.Array("GlobalVars.K", g.K);
    r.Array("GlobalVars.P", g.P);
    r.Array("GlobalVars.PDev", g.PDev);
    r.Array("GlobalVars.PLL", g.PLL);
    r.Array("GlobalVars.PUL", g.PUL);
}

void RecordDataSet(Recorder& r)
{
    const kxl_global_vars& g = GlobalVars;
    // Both bounds are checked so reading never passes the table's rows. With NPts 20 and MaxPts
    // 100, rows 1 to 20 are recorded.
    for (int32_t pt = 1; pt <= g.NPts && pt <= g.MaxPts; ++pt) {
        const std::string row = "Data[" + std::to_string(pt) + "].";
        // NC counts the X columns plus Y and SigmaY, so NC 4 gives keys "X1" and "X2" in each row,
        // also capped by MaxNIV.
        for (int32_t c = 1; c <= g.NC - 2 && c <= g.MaxNIV; ++c) r(row + "X" + std::to_string(c), GetX(pt, c));
        r(row + "Y", GetY(pt));
        r(row + "SigmaY", GetSigmaY(pt));
    }
    r("DataFileName", DataFileName);
    r("DataTitle", DataTitle);
    r("DataSubTitle", DataSubTitle);
    r("DataSaved", DataSaved);
}

void RecordSettings(Recorder& r)
{
// #v makes the key the variable's own name, with no prefix.
#define KX_VAR(v) r(#v, v)
    KX_VAR(FitIterations); KX_VAR(ChiSquare); KX_VAR(FitVariance); KX_VAR(AnalysisMethod); KX_VAR(AnalysisType);
    KX_VAR(WeightingMode); KX_VAR(TerminationCriterion); KX_VAR(StatusDlgDisplayFitting); KX_VAR(FitSucceeded);
    KX_VAR(MeanWeight); KX_VAR(CurFtnIsLinear); KX_VAR(CheckSortedBeforeInitialEstimates);
    KX_VAR(AutoAdjRowCount); KX_VAR(CopyDataAsDisplayed); KX_VAR(IncludeRSDInFitWindow);
    KX_VAR(DisplayAllDataInFitGraphs); KX_VAR(UseAllDataInFit); KX_VAR(GenerateReportAfterFit);
    KX_VAR(ApplyGraphPropsImmediately); KX_VAR(AlwaysRedrawGraphs); KX_VAR(CopyGraphsAsType);
    KX_VAR(ReturnAppendsRow); KX_VAR(DeleteSelectedRowsOnPaste); KX_VAR(AllowOnePtDelete);
    KX_VAR(StatusDlgDisplaySorting); KX_VAR(StatusDlgDisplayMCGenerating); KX_VAR(StatusDlgDisplayMCFitting);
    KX_VAR(StatusDlgDisplayMFGenerating); KX_VAR(StatusDlgDisplayReporting); KX_VAR(StatusDlgDisplayMFFitting);
    KX_VAR(GenerateErrors); KX_VAR(AddNoiseKind); KX_VAR(NoiseSD); KX_VAR(LimitYValues); KX_VAR(MinYLimit);
    KX_VAR(MaxYLimit); KX_VAR(SpaceLog); KX_VAR(SpaceAllLog); KX_VAR(GenerateDataSigmaY);
    KX_VAR(MonteCarlo_DataPathName); KX_VAR(MonteCarlo_BaseDataFileName); KX_VAR(MonteCarlo_DataFileName_First);
    KX_VAR(MonteCarlo_DataSetNum_First); KX_VAR(MonteCarlo_DataFileName_Last); KX_VAR(MonteCarlo_DataSetNum_Last);
    KX_VAR(MonteCarlo_ResultsDataSet_FileName); KX_VAR(MonteCarlo_ResultsDataSet_Title);
    KX_VAR(MonteCarlo_ResultsDataSet_SubTitle); KX_VAR(MultiFit_Configs_Title); KX_VAR(MultiFit_Configs_SubTitle);
    KX_VAR(MultiFit_Configs_FileName); KX_VAR(MultiFit_ResultsDataSet_FileName);
    KX_VAR(MultiFit_ResultsDataSet_Title); KX_VAR(MultiFit_ResultsDataSet_SubTitle); KX_VAR(MFConfigNumberFirst);
    KX_VAR(MFConfigNumberLast); KX_VAR(DfltNbrFmt); KX_VAR(LastFtnSetUp); KX_VAR(RptAppendToExistingDoc);
    KX_VAR(RptHeadingStyleLevel);
#undef KX_VAR
}

void RecordConfigFiles(Recorder& r)
{
    namespace fs = std::filesystem;
    // With the error_code form, a missing or unreadable folder leaves the loop with nothing to
    // visit instead of throwing.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(WritableFilesFolder(), ec)) {
        // The walk is not recursive; only regular files directly in the folder are read.
        if (!e.is_regular_file() || e.path().filename() == KxSelFtnFileName) continue;
        // Binary mode keeps the bytes as they are, so line-end differences count as changes.
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        r("File " + e.path().filename().string(), text.str());
    }
}

}  // namespace

// The Recorder holds a reference to s, which is filled in place and returned once all four passes
// are done.
ProgramStateSnapshot TakeProgramStateSnapshot()
{
    ProgramStateSnapshot s;
    Recorder r(s);
    RecordGlobalVars(r);
    RecordDataSet(r);
    RecordSettings(r);
    RecordConfigFiles(r);
    return s;
}

// Both maps are ordered, so the output lists changed and vanished keys in Before's key order, then
// new keys. Before {A:1,B:2} and After {B:3,C:4} give "A: 1 -> (gone)", "B: 2 -> 3", "C: (new) ->
// 4"; an empty result means the maps are equal.
std::vector<std::string> SnapshotDifferences(const ProgramStateSnapshot& Before, const ProgramStateSnapshot& After)
{
    std::vector<std::string> out;
    for (const auto& [key, value] : Before) {
        const auto it = After.find(key);
        if (it == After.end()) out.push_back(key + ": " + value + " -> (gone)");
        else if (it->second != value) out.push_back(key + ": " + value + " -> " + it->second);
    }
    for (const auto& [key, value] : After)
        if (Before.find(key) == Before.end()) out.push_back(key + ": (new) -> " + value);
    return out;
}

}  // namespace kx::testing
