#pragma once

// Data generation from a model function: a new data set (X spaced evenly or in decades, Y from the function,
// noise, SigmaY), a numbered series of Monte Carlo data-set files over the current X values, and the
// multi-fit configurations of a function written to the configuration file.
//
// Each run takes the dialog that collects its choices as a callable, so that the runs can be driven without
// widgets. Progress, status text, status dialog, cursor and message processing go through HostUi; a progress
// bar is posted only when its position changes.

#include <functional>
#include <memory>

#include "core/HostUi.h"

namespace kx {

inline constexpr const char* rscgeneratingmcdatasets = "Generating MonteCarlo Data Sets...";
inline constexpr const char* rscgeneratingmfconfigs = "Generating Multi-Fit configurations";
inline constexpr const char* rsccalculating = "Calculating...";
inline constexpr const char* rscfmtsavingfile = "Saving file: %s";
inline constexpr const char* rscfmtnoconfigsgenerated =
    "No multi-fit configuration was generated for the numbers %d to %d.";

// The dialog of a run: True when it was closed with OK (and applied the generate-data record).
using TGenDataDialog = std::function<bool()>;

// Generates the data set the dialog applied: X of every point from the record's ranges (a log-spaced
// variable's range widened to whole decades in the record), then ComputeGeneratedData. False when the dialog
// was cancelled. GeneratingDataSet is set from OK to the end; errors pass after GenerationProgressReset.
bool GenerateDataSet(const TGenDataDialog& ShowDlg);
// Y, noise and SigmaY of points 1..NPts of the current data set at their X values. A library error of the
// model passes to the caller without a box of its own: the caller's handler shows it, once.
void ComputeGeneratedData();
// GeneratingDataSet cleared, status-line bars 1 and 2 at 0.
void GenerationProgressReset();

// Told the status dialog of a Monte Carlo run once it is made, and nullptr before it goes (the main window
// makes it the run's status dialog, which its exception handler and Exit cancel).
using TStatusDlgNotice = std::function<void(StatusDialog*)>;
// Computes and saves the sets MonteCarlo_DataSetNum_First..Last over the current X values, each named by
// MCDataFileName into DataFileName. True when every set was saved (also for an empty range); False when
// the dialog was cancelled, the status dialog's Cancel or a cleared GeneratingMCDataSets stopped the run,
// or a save failed. Errors pass after the clean-up. Once the dialog was closed with OK, DataSaved tells
// whether the data set in memory is the one DataFileName's file holds; a set computed and not saved (a stop,
// a failed save, an error) leaves DataFileName empty.
bool GenerateMonteCarloDataSets(const TGenDataDialog& ShowDlg, const TStatusDlgNotice& Notice = {});
// Status-line bars 1..3 at 0, status text cleared, GeneratingMCDataSets cleared.
void MCGenerationCleanup();

// Opens the configuration file and has the function's library write configurations
// MFConfigNumberFirst..MFConfigNumberLast into it. False when the dialog was cancelled or the user declined
// both appending and overwriting (the library is then not called). The status dialog's Cancel and a cleared
// GeneratingMFConfigs (Exit) stop the enumeration. NTerms, NKonsts and K, which the enumeration leaves at
// its last configuration, are restored. Errors pass after the clean-up. An enumeration that ends without
// writing a line (and was neither stopped nor failed) shows an error box and answers False.
bool GenerateMultiFitConfigs(const TGenDataDialog& ShowDlg);
// The configuration file closed, status-line bars 1 and 2 at 0, status text cleared, GeneratingMFConfigs
// cleared, pending messages processed. MFGenerateFlag stays as the library left it.
void MFGenerationCleanup();

}  // namespace kx
