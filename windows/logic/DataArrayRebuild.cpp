#include "windows/logic/DataArrayRebuild.h"

#include <algorithm>

#include "core/AnalysisState.h"
#include "core/DataFileCommands.h"
#include "core/DataStore.h"
#include "core/HostUi.h"
#include "core/SystemInfo.h"

namespace kx {

int32_t MaxDataPtsMinimum(int32_t NPts, int32_t PtsLimit)
{
    return std::min(std::max(9, NPts), PtsLimit - 1);
}

int32_t MaxDataColsMinimum(int32_t NC)
{
    return std::max(3, NC);
}

TDataArrayRebuildHooks DefaultDataArrayRebuildHooks()
{
    TDataArrayRebuildHooks hooks;
    hooks.MemAvailable = [] { return MemAvailableBytes(); };
    hooks.ConfirmSaveCurrentData = [] { return ConfirmSaveCurrentData(); };
    hooks.OpenDataFile = [](const std::string& FileName) { return OpenDataFile(FileName); };
    return hooks;
}

TDataArrayRebuildResult RebuildDataArrays(int32_t NewMaxPts, int32_t NewMaxNC, bool FirstSaveAccepted,
                                          const std::string& FirstRecentFile, const TDataArrayRebuildHooks& Hooks)
{
    kxl_global_vars& g = GlobalVars;
    TDataArrayRebuildResult result;
    if (NewMaxPts == g.MaxPts && NewMaxNC == g.MaxNC) return result;
    // Emptying the data set must not lose unsaved data the user meant to keep.
    if (!FirstSaveAccepted && !DataSaved && g.NPts > 0 && !Hooks.ConfirmSaveCurrentData()) {
        result.Outcome = TDataArrayRebuildOutcome::Declined;
        return result;
    }

    // With overcommit a request beyond the free memory may be granted and the program killed once the
    // zeroed pages are touched: such a request fails here, before anything is freed.
    const uint64_t bytes = static_cast<uint64_t>(NewMaxPts) * static_cast<uint64_t>(NewMaxNC) * 16u;
    const std::optional<uint64_t> available = Hooks.MemAvailable ? Hooks.MemAvailable() : std::nullopt;
    bool fallbackFailed = false;
    const bool created = (!available || bytes <= *available) &&
                         RecreateDataTables(NewMaxPts, NewMaxNC, &fallbackFailed);
    const bool missing = g.XData == nullptr || g.YData == nullptr || g.SigmaYData == nullptr;
    if (created) {
        result.Outcome = TDataArrayRebuildOutcome::Resized;
    } else {
        Ui().ErrorMsgFont(rscerroutofmemorydataarraysrevert, nullptr);
        result.Outcome = missing ? TDataArrayRebuildOutcome::Missing : TDataArrayRebuildOutcome::Reverted;
    }
    if (missing) Ui().ErrorMsgFont(NotEnoughMemoryDataArraysText(g.MaxPts, g.MaxNIV), nullptr);

    g.NPts = 0;
    DataTitle.clear();
    DataSubTitle.clear();
    DataFileName.clear();
    // Without the tables there is nowhere to read into: the data set stays empty.
    if (!missing && !FirstRecentFile.empty() && Hooks.OpenDataFile(FirstRecentFile)) {
        DataFileName = FirstRecentFile;
        FitRangeIntoData();
        result.Reloaded = true;
    }
    return result;
}

}  // namespace kx
