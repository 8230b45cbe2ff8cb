/*
 * Defines the program-wide run flags and settings with their defaults, and the mechanism that
 * brings the commands back once a run's lock ends. NoteCommandsState marks that a command's state
 * was set while CommandsLocked held; CommandsFollowLock, once that mark meets an ended lock,
 * queues the update registered by SetCommandsUpdate on a zero timer owned by its owner, at most
 * one at a time. Until SetCommandsUpdate has named an owner, nothing is ever queued.
 */
#include "shell/KxMainFormState.h"

#include <QTimer>

#include <utility>

#include "core/AnalysisState.h"
#include "shell/QvrDlgStatus.h"

namespace kx {

bool DataSortRunning = false;
bool ReportRunning = false;
QPointer<TqvrDlgStatus> RunStatusDlg;
bool AnalyzeRunning = false;
std::array<Extended, 126> MCInitialP{};

bool TabsMultiLine = false;
bool TabsAtTop = true;
bool TabImagesShow = true;
bool DisplayStatusLine = true;
TColor GridLinesClr = 0xC0C0C0;
bool GridLinesHorizontalShow = true;
bool GridLinesVerticalShow = true;
bool AlternateRowClrs = false;
bool GridAtoZStartsEditing = true;
bool RtnAppendsRow = true;
bool RtnMovesToNextField = true;
bool SaveChangesOnClose = true;
bool SaveChangesOnTabChanging = true;
QString KeptStatusText;

int32_t MruMax = 10;
bool MruFileOpenOnStart = true;
bool MruDisplay = true;
bool MruSeparator = false;
bool MruSeparatorBelow = false;

int32_t RptKind = 0;

bool AnyRunFlagSet()
{
    // The three GlobalVars flags are integers, so any nonzero value counts as set.
    const kxl_global_vars& g = GlobalVars;
    return g.GeneratingDataSet || g.GeneratingMCDataSets || MonteCarloRunning || g.GeneratingMFConfigs ||
           MultiFitRunning || DataSortRunning || ReportRunning;
}

// FitRunning and AnalyzeRunning lock the commands, but ClearRunFlags leaves both untouched.
bool CommandsLocked() { return AnyRunFlagSet() || FitRunning || AnalyzeRunning; }

namespace {

// Some command's state was last set under the lock.
bool commandsShownLocked = false;
bool commandsUpdateAsked = false;
QPointer<QObject> commandsUpdateOwner;

std::function<void()>& CommandsUpdate()
{
    static std::function<void()> update;
    return update;
}

}  // namespace

void NoteCommandsState(bool All)
{
    // Outside the lock, only a full update removes the mark: after a partial one, commands not
    // updated may still show the locked state.
    if (CommandsLocked())
        commandsShownLocked = true;
    else if (All)
        commandsShownLocked = false;
}

void CommandsFollowLock()
{
    // Returns when nothing was set under the lock, an update is already queued, the owner is gone
    // (the QPointer reads nullptr) or the lock still holds.
    if (!commandsShownLocked || commandsUpdateAsked || commandsUpdateOwner == nullptr || CommandsLocked())
        return;
    commandsUpdateAsked = true;
    // With the owner as the timer's context, Qt drops the call if the owner is deleted before it
    // fires.
    QTimer::singleShot(0, commandsUpdateOwner.data(), [] {
        // Cleared first, so a later CommandsFollowLock can queue again.
        commandsUpdateAsked = false;
        // A run that started meanwhile is followed to its own end.
        if (commandsShownLocked && !CommandsLocked() && CommandsUpdate()) CommandsUpdate()();
    });
}

void SetCommandsUpdate(QObject* Owner, std::function<void()> Update)
{
    commandsUpdateOwner = Owner;
    CommandsUpdate() = std::move(Update);
    // Resets both marks, so the new update starts with nothing noted or queued.
    commandsShownLocked = false;
    commandsUpdateAsked = false;
}

void ClearRunFlags()
{
    kxl_global_vars& g = GlobalVars;
    g.GeneratingDataSet = 0;
    g.GeneratingMCDataSets = 0;
    MonteCarloRunning = false;
    g.GeneratingMFConfigs = 0;
    MultiFitRunning = false;
    DataSortRunning = false;
    ReportRunning = false;
}

}  // namespace kx
