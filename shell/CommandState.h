#pragma once

// The state of the main window's commands as a function of the program state: which commands are enabled
// and visible, and the Analyze command's caption. No Qt: the main window applies the answer to its actions.

#include <cstdint>
#include <optional>
#include <vector>

namespace kx {

// What the command state depends on.
struct TCommandStateInput {
    int32_t NPts = 0;
    int32_t FirstPt = 0;
    int32_t LastPt = 0;
    int32_t NTerms = 0;
    int32_t FtnNum = 0;
    int32_t AnalysisType = 0;  // 0 normal, 1 Monte Carlo, 2 multi-fit
    bool DataSaved = true;
    bool WordInstalled = false;
    bool LibreOfficeInstalled = false;
    bool UDFHelpFilesPresent = false;
    int32_t PageCount = 0;
    // The current function permits multi-fit configurations (asked only with a function and two points).
    bool MultiFitPermitted = false;
    // A run or a fit is under way: only Exit and the view commands stay enabled.
    bool RunActive = false;
};

// One command's state; an Enabled without value is left as it is.
struct TCommandStateRow {
    int32_t Id;
    std::optional<bool> Enabled;
    bool Visible;
};

struct TCommandState {
    // An empty data set never counts as unsaved.
    bool DataSaved = true;
    // The Analyze command's caption, or nullptr to leave it.
    const char* AnalyzeCaption = nullptr;
    std::vector<TCommandStateRow> Rows;
    // The row of a command id, or nullptr.
    const TCommandStateRow* Find(int32_t Id) const;
};

// True for the commands that stay enabled during a run: Exit and the view commands (Info included).
bool CommandRunsDuringRun(int32_t Id);

TCommandState ComputeCommandState(const TCommandStateInput& In);

}  // namespace kx
