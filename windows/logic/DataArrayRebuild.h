#pragma once

// The preferences' change of the data-array sizes, without widgets: the second save question, the memory
// check, the re-creation with its fallback and two error boxes, the emptying of the data set and the reload
// of the most recent data file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kx {

inline constexpr const char* rscerroutofmemorydataarraysrevert =
    "Out of Memory! Data array allocations will revert to previous values.";

// Bounds of the General tab's spin edits.
inline constexpr int32_t MaxDataColsLimit = 128;
inline constexpr int32_t MruMaxItemsLimit = 50;
// The least point maximum offered at creation: the loaded points fit, but below the largest allowed.
int32_t MaxDataPtsMinimum(int32_t NPts, int32_t PtsLimit);
// The least column maximum: the loaded columns fit.
int32_t MaxDataColsMinimum(int32_t NC);

// What the rebuild takes from outside, replaceable by tests.
struct TDataArrayRebuildHooks {
    // Bytes the kernel can still hand out; nothing when unknown (then no check).
    std::function<std::optional<uint64_t>()> MemAvailable;
    // The unsaved-data question (ConfirmSaveCurrentData): False keeps everything.
    std::function<bool()> ConfirmSaveCurrentData;
    // Reads a data file (OpenDataFile).
    std::function<bool(const std::string& FileName)> OpenDataFile;
};
TDataArrayRebuildHooks DefaultDataArrayRebuildHooks();

enum class TDataArrayRebuildOutcome {
    Unchanged,  // the sizes were the current ones: nothing happened
    Declined,   // the second save question was answered Cancel: nothing happened
    Resized,    // the tables have the new sizes
    Reverted,   // the new sizes could not be had; the old ones came back (first box)
    Missing,    // not even the old sizes could be had: the tables are missing (both boxes)
};

struct TDataArrayRebuildResult {
    TDataArrayRebuildOutcome Outcome = TDataArrayRebuildOutcome::Unchanged;
    // The most recent data file was read again.
    bool Reloaded = false;
};

// Gives the data tables NewMaxPts points and NewMaxNC columns when either differs from the current
// maxima. FirstSaveAccepted is the answer of the save question asked before the dialog: when it was
// Cancel and the data are still unsaved, the question is asked again, and Cancel then keeps sizes, tables
// and data. A request larger than the available memory counts as a failed allocation. Whatever the
// allocation's outcome the data set is emptied (no points, titles or file name) and FirstRecentFile, when
// not empty and the tables exist, is read again under its own name.
TDataArrayRebuildResult RebuildDataArrays(int32_t NewMaxPts, int32_t NewMaxNC, bool FirstSaveAccepted,
                                          const std::string& FirstRecentFile,
                                          const TDataArrayRebuildHooks& Hooks = DefaultDataArrayRebuildHooks());

}  // namespace kx
