// The cost of a Monte Carlo run's bookkeeping and message processing: the run of the main window over 200
// data sets of 100 points (function 1 of the Basic library, the run's status dialog shown) against a plain
// loop of OpenDataFile, RunFit and AppendMCResultsRow over the same files, in the same run on the offscreen
// platform. The ratio of the two times is the figure of interest.

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/AnalysisState.h"
#include "core/DataFileCommands.h"
#include "core/Preferences.h"
#include "fitting/ExportWrappers.h"
#include "fitting/FitDriver.h"
#include "fitting/ModuleHost.h"
#include "fitting/MonteCarloFiles.h"
#include "shell/KxMainForm.h"
#include "shell/KxMainFormState.h"
#include "shell/QtHostUi.h"

namespace {

constexpr int32_t DataSets = 200;
constexpr int32_t Points = 100;

// The analysis state, the library, the data-set files and a main window, shared by both benchmarks.
struct RunSetup {
    RunSetup()
    {
        kx::StartupAnalysisState();
        kx::SetHostUi(&Host);
        kx::StartupModuleHost();
        kx::ModuleFolder = std::string(KX_BENCH_MODULE_FOLDER) + "/";
        kx::LoadFtnModules();
        Folder = Dir.path().toStdString();
        for (int32_t n = 1; n <= DataSets; ++n) {
            std::string text = "3\r\nT\r\nX\r\nY\r\nSigmaY\r\n";
            for (int32_t i = 0; i < Points; ++i) {
                const double x = i * 0.1;
                const double y = 10 * std::exp(-0.5 * x) + 1 + 0.01 * std::sin(i * (n + 1.0));
                text += std::to_string(x) + " " + std::to_string(y) + " 1\r\n";
            }
            std::ofstream(kx::MCDataFileName(Folder, "base", kx::MCNumberDigits, n), std::ios::binary) << text;
        }
        kxl_global_vars& g = kx::GlobalVars;
        g.FtnNum = 1;
        g.NFVS = 2;
        g.FVS[0] = 1;
        g.NKonsts = 1;
        g.K[0] = 1;
        g.NTerms = 3;
        g.NIV = 1;
        g.MaxIters = 200;
        InitialP = {11, 0.55L, 1.1L};
        kx::CurFtnIsLinear = false;
        kx::UseAllDataInFit = true;
        kx::StatusDlgDisplayMCFitting = true;
        kx::MonteCarlo_DataPathName = Folder;
        kx::MonteCarlo_BaseDataFileName = "base";
        kx::MonteCarlo_DataSetNum_First = 1;
        kx::MonteCarlo_DataSetNum_Last = DataSets;
        Results = Folder + "/results.dta";
        Form = std::make_unique<kx::TKxMainForm>();
        Form->show();
    }
    void StartResults()
    {
        std::copy(InitialP.begin(), InitialP.end(), std::begin(kx::GlobalVars.P));
        std::filesystem::remove(Results);
        kx::MonteCarlo_ResultsDataSet_FileName = Results;
        kx::CreateMCResultsFile(kx::MonteCarlo_ResultsDataSet_FileName);
    }

    kx::QtHostUi Host;
    QTemporaryDir Dir;
    std::string Folder;
    std::string Results;
    std::array<kx::Extended, 3> InitialP{};
    std::unique_ptr<kx::TKxMainForm> Form;
};

// Made once and kept to the end: the window must not outlive the application object.
RunSetup& Setup()
{
    static RunSetup* setup = new RunSetup;
    return *setup;
}

void BM_MonteCarloRun(benchmark::State& state)
{
    RunSetup& s = Setup();
    for (auto _ : state) {
        s.StartResults();
        std::copy(std::begin(kx::GlobalVars.P), std::end(kx::GlobalVars.P), kx::MCInitialP.begin());
        kx::MonteCarloRunning = true;
        kx::MCDataSetNumber = 0;
        if (!s.Form->RunMonteCarloAnalysis()) state.SkipWithError("the results were not loaded");
    }
}

void BM_PlainLoop(benchmark::State& state)
{
    RunSetup& s = Setup();
    kxl_global_vars& g = kx::GlobalVars;
    for (auto _ : state) {
        s.StartResults();
        std::array<kx::Extended, KXL_NVALS> initial{};
        std::copy(std::begin(g.P), std::end(g.P), initial.begin());
        kx::MonteCarloRunning = true;
        for (int32_t n = 1; n <= DataSets; ++n) {
            kx::MCDataSetNumber = n;
            if (!kx::OpenDataFile(kx::MCDataFileName(s.Folder, "base", kx::MCNumberDigits, n))) continue;
            std::copy(initial.begin(), initial.end(), std::begin(g.P));
            g.FirstPt = 1;
            g.LastPt = g.NPts;
            if (kx::RunFit(kx::XDataArray(), kx::YDataArray(), kx::SigmaYDataArray(), kx::TVarExtValues(g.P),
                           kx::TVarExtValues(g.PDev), false, kx::TExtValues(g.PLL), kx::TExtValues(g.PUL),
                           kx::ChiSquare, kx::FitVariance, kx::TerminationCriterion, kx::FitIterations,
                           kx::TExtValues(g.K), g.NTerms, g.FirstPt, g.LastPt, g.NPts, kx::WeightingMode,
                           g.MaxIters, kx::AnalysisMethod, false))
                kx::AppendMCResultsRow(kx::MonteCarlo_ResultsDataSet_FileName);
        }
        kx::MonteCarloRunning = false;
    }
}

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(2);
BENCHMARK(BM_MonteCarloRun)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(2);

}  // namespace
