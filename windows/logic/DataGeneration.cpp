#include "windows/logic/DataGeneration.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

#include "core/AnalysisState.h"
#include "core/DataFileCommands.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/FileError.h"
#include "core/Preferences.h"
#include "fitting/ExportWrappers.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"
#include "fitting/PartialDerivatives.h"
#include "windows/logic/FtnServices.h"
#include "windows/logic/GenData.h"

namespace kx {

namespace {

using TRow = std::array<Extended, KXL_NVALS>;

// The last position posted per bar (1..3); -1 unknown. Per-point posts go out only on a change, the
// milestones and resets always.
std::array<int32_t, 4> Posted = {-1, -1, -1, -1};

void PostProgress(int32_t Bar, int32_t Position)
{
    if (Posted[static_cast<std::size_t>(Bar)] == Position) return;
    Posted[static_cast<std::size_t>(Bar)] = Position;
    Ui().StatusProgress(Bar, Position);
}

void SetProgress(int32_t Bar, int32_t Position)
{
    Posted[static_cast<std::size_t>(Bar)] = Position;
    Ui().StatusProgress(Bar, Position);
}

int32_t Percent(int64_t Done, int64_t Total)
{
    return Total > 0 ? static_cast<int32_t>(Done * 100 / Total) : 0;
}

// Runs Cleanup when the scope ends, also when an exception passes.
template <class F>
struct Finally {
    F Cleanup;
    ~Finally() { Cleanup(); }
};
template <class F>
Finally(F) -> Finally<F>;

std::string WithoutFolder(const std::string& Name)
{
    const std::size_t slash = Name.find_last_of('/');
    return slash == std::string::npos ? Name : Name.substr(slash + 1);
}

}  // namespace

void GenerationProgressReset()
{
    GlobalVars.GeneratingDataSet = 0;
    SetProgress(1, 0);
    SetProgress(2, 0);
}

bool GenerateDataSet(const TGenDataDialog& ShowDlg)
{
    if (!ShowDlg()) return false;
    kxl_global_vars& g = GlobalVars;
    g.GeneratingDataSet = 1;
    Finally cleanup{[] { GenerationProgressReset(); }};

    TGenDataRec& rec = GenDataRec();
    const int32_t nIV = std::clamp(g.NIV, 0, KXL_NVALS);
    const int32_t nPts = g.NPts;
    TRow step{};
    std::array<bool, KXL_NVALS> logSpaced{};
    for (int32_t i = 1; i <= nIV; ++i) {
        const auto at = static_cast<std::size_t>(i - 1);
        logSpaced[at] = GenVariableLogSpaced(i, SpaceLog, SpaceAllLog);
        if (logSpaced[at]) {
            // Whole decade exponents: the range widens outward to full decades.
            rec.XStart[at] = ExtFloor(Log10OfAbs(rec.XStart[at]));
            rec.XEnd[at] = ExtCeil(Log10OfAbs(rec.XEnd[at]));
        }
        step[at] = (rec.XEnd[at] - rec.XStart[at]) / (nPts - 1);
        PostProgress(1, Percent(i, nIV));
    }
    for (int32_t pt = 1; pt <= nPts; ++pt) {
        for (int32_t i = 1; i <= nIV; ++i) {
            const auto at = static_cast<std::size_t>(i - 1);
            const Extended x = (pt - 1) * step[at] + rec.XStart[at];
            SetX(pt, i, logSpaced[at] ? ExtPower(10, static_cast<double>(x)) : x);
        }
        PostProgress(1, Percent(pt, nPts));
    }
    SetProgress(2, 40);
    ComputeGeneratedData();
    return true;
}

void ComputeGeneratedData()
{
    const kxl_global_vars& g = GlobalVars;
    // A library error of the model ends the generation and passes to the caller, whose exception handler
    // shows it: the evaluation does not show it a second time.
    const QuietEvalFTN quiet;
    SetProgress(1, 0);
    AppProcessMessages();
    FtnServices& services = Services();
    const int32_t nPts = g.NPts;
    TRow row{};
    for (int32_t pt = 1; pt <= nPts; ++pt) {
        GetXRow(pt, row);
        SetY(pt, services.EvalFTN(g.FtnNum, g.FVS, row, g.K, GlobalVars.P));
        SetSigmaY(pt, 1);
        PostProgress(1, Percent(pt, nPts));
        AppProcessMessages();
    }
    SetProgress(2, 25);

    if (GenerateErrors) {
        // The SigmaY column holds the noise N while it is shaped; at the end it keeps |N|.
        // A column step that fails changes nothing of its column, so Y is still the exact function then; the
        // scratch noise in SigmaY gives way to 1, as without noise.
        const int32_t nc = g.NC;
        const int32_t y = nc - 1;
        try {
            FillColumnWithNoise(nc, 0, 0, 0);
            SetProgress(2, 50);
            ColumnMulConst(nc, nc, 0, NoiseSD);
            if (SetANV) ColumnAddConst(nc, nc, 0, ANV - ColumnMean(nc));
            if (AddNoiseKind == 1 || AddNoiseKind == 2) ColumnMulConst(nc, nc, 0, 0.01L);
            if (AddNoiseKind == 1) ColumnMulColumn(nc, y, nc, 0);
            if (AddNoiseKind == 2) ColumnScaleByDecade(nc, y, nc, 0);
            ColumnAddColumn(y, y, nc, 0);
        } catch (...) {
            for (int32_t pt = 1; pt <= nPts; ++pt) SetSigmaY(pt, 1);
            throw;
        }
        ColumnAbs(nc, 0, nc, 0);
    }
    SetProgress(2, 75);
    AppProcessMessages();

    if (GenerateDataSigmaY)
        for (int32_t pt = 1; pt <= nPts; ++pt) {
            GetXRow(pt, row);
            SetSigmaY(pt, YAbsPartials(g.FtnNum, g.FVS, row, g.P, g.K));
        }
    SetProgress(2, 100);
    AppProcessMessages();
}

void MCGenerationCleanup()
{
    for (int32_t bar : {1, 2, 3}) SetProgress(bar, 0);
    StatusLineText({});
    GlobalVars.GeneratingMCDataSets = 0;
}

bool GenerateMonteCarloDataSets(const TGenDataDialog& ShowDlg, const TStatusDlgNotice& Notice)
{
    if (!ShowDlg()) return false;
    kxl_global_vars& g = GlobalVars;
    g.GeneratingMCDataSets = 1;
    std::unique_ptr<StatusDialog> dlg;
    // Whether the data set in memory was (partly) computed and not yet saved: a run that ends then leaves
    // it without a file, so that a later Save asks for a name.
    bool unsaved = false;
    // One hourglass for the whole run.
    BusyCursor busy;
    Finally cleanup{[&] {
        if (unsaved) DataFileName.clear();
        DataSaved = !unsaved;
        MCGenerationCleanup();
        if (dlg != nullptr && Notice) Notice(nullptr);
        dlg.reset();
    }};
    if (StatusDlgDisplayMCGenerating) {
        dlg = Ui().ShowStatusDlg(rscgeneratingmcdatasets);
        if (Notice) Notice(dlg.get());
    }
    // The status dialog's Cancel, or Exit (which clears the flag), with or without the dialog.
    const auto stopped = [&] { return (dlg != nullptr && dlg->Cancelled()) || g.GeneratingMCDataSets == 0; };

    // A set that cannot be written is reported and ends the run; the files written so far stay.
    const auto SaveSet = [] {
        try {
            return SaveDataFile(DataFileName);
        } catch (const FileError& e) {
            qvrErrorMsg(e.what());
            return false;
        }
    };

    const int32_t first = MonteCarlo_DataSetNum_First;
    const int32_t last = MonteCarlo_DataSetNum_Last;
    for (int64_t n = first; n <= last; ++n) {
        if (stopped()) return false;
        AppProcessMessages();
        DataFileName = MCDataFileName(MonteCarlo_DataPathName, MonteCarlo_BaseDataFileName, MCNumberDigits,
                                      static_cast<int32_t>(n));
        StatusLineText(rsccalculating);
        unsaved = true;
        ComputeGeneratedData();
        AppProcessMessages();
        if (stopped()) return false;
        char text[512];
        std::snprintf(text, sizeof text, rscfmtsavingfile, WithoutFolder(DataFileName).c_str());
        StatusLineText(text);
        if (!SaveSet()) return false;
        unsaved = false;
        SetProgress(3, Percent(n - first + 1, int64_t{last} - first + 1));
        if (stopped()) return false;
    }
    return true;
}

void MFGenerationCleanup()
{
    CloseMFConfigFile();
    SetProgress(1, 0);
    SetProgress(2, 0);
    StatusLineText({});
    GlobalVars.GeneratingMFConfigs = 0;
    AppProcessMessages();
}

bool GenerateMultiFitConfigs(const TGenDataDialog& ShowDlg)
{
    if (!ShowDlg()) return false;
    if (!OpenMFConfigFile()) return false;
    kxl_global_vars& g = GlobalVars;
    // The enumeration leaves the counts and constants at its last configuration; the user's set-up returns.
    const int32_t nTerms = g.NTerms;
    const int32_t nKonsts = g.NKonsts;
    TRow k{};
    std::copy(std::begin(g.K), std::end(g.K), k.begin());

    std::unique_ptr<StatusDialog> dlg;
    g.GeneratingMFConfigs = 1;
    g.MFGenerateFlag = 1;
    {
        BusyCursor busy;
        Finally cleanup{[&] {
            MFGenerationWatch = {};
            dlg.reset();
            MFGenerationCleanup();
            g.NTerms = nTerms;
            g.NKonsts = nKonsts;
            std::copy(k.begin(), k.end(), std::begin(g.K));
        }};
        if (StatusDlgDisplayMFGenerating) dlg = Ui().ShowStatusDlg(rscgeneratingmfconfigs);
        MFGenerationWatch = {true, dlg.get()};
        AppProcessMessages();
        MFConfigNumber = 0;
        FtnMultiFitGenerateConfigs(MFConfigNumber, MFConfigNumberFirst, MFConfigNumberLast, g.MF_NFVS, g.MF_NKonsts,
                                   g.MF_NTerms, g.MF_NIV, g.FtnNum, g.NFVS, g.NKonsts, g.NTerms, g.FVS, g.K, g.P,
                                   g.MFGenerateFlag);
    }
    // An enumeration that ran to its end without a line (no multi-fit counts, or a range past the last
    // configuration) would otherwise leave an empty file without a word; a stop or a failed write has
    // cleared the flag and been reported.
    if (MFConfigLinesWritten() == 0 && g.MFGenerateFlag != 0) {
        char text[160];
        std::snprintf(text, sizeof text, rscfmtnoconfigsgenerated, MFConfigNumberFirst, MFConfigNumberLast);
        qvrErrorMsg(text);
        return false;
    }
    return true;
}

}  // namespace kx
