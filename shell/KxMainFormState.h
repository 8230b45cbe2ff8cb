#pragma once

// Program-wide state that the main window reads and the commands, runs and settings groups of other areas
// write: the run flags kept outside the analysis record, the analysis runs' status dialog, the window-look
// settings and the report back-end choice.

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

#include "core/Extended.h"
#include "shell/KxFont.h"
#include "shell/QvrDlgStatus.h"

namespace kx {


// Run flags besides those of the analysis record (GeneratingDataSet, GeneratingMCDataSets,
// GeneratingMFConfigs) and of the analysis state (MonteCarloRunning, MultiFitRunning).
extern bool DataSortRunning;
extern bool ReportRunning;
// The status dialog of the running analysis or generation, or nullptr.
extern QPointer<TqvrDlgStatus> RunStatusDlg;

// Set while the Analyze command is under way, from its first step to its last (estimates, fit, runs, the
// page refresh after them, the report), so that no second Analyze starts inside it. Not a run flag: Exit
// neither looks at it nor clears it.
extern bool AnalyzeRunning;
// Sets AnalyzeRunning for its lifetime and clears it on every way out.
class TAnalyzeGuard {
public:
    TAnalyzeGuard() { AnalyzeRunning = true; }
    ~TAnalyzeGuard() { AnalyzeRunning = false; }
    TAnalyzeGuard(const TAnalyzeGuard&) = delete;
    TAnalyzeGuard& operator=(const TAnalyzeGuard&) = delete;
};
// The parameter values saved before a Monte Carlo run; every data set's fit starts from them.
extern std::array<Extended, 126> MCInitialP;

// True while any of the seven run flags is set.
bool AnyRunFlagSet();
// Clears all seven run flags.
void ClearRunFlags();
// True while the commands are locked to Exit and the view commands: a run flag is set, a fit runs or the
// Analyze command is under way (neither is one of the run flags that Exit clears, but nothing may open a
// file or start an analysis inside them).
bool CommandsLocked();

// The commands follow the lock whichever way a run ends (its end, a refusal, a stop, a lost office, an
// exception), without an update on each of its ways out. Wherever the commands' state is set, it is noted
// whether the lock held then (NoteCommandsState; All when every command's state was set). The end of each
// event's handling on the GUI thread calls CommandsFollowLock: once a state set under the lock meets a lock
// that has ended, the event loop runs the update given to SetCommandsUpdate, once, from a zero timer.
void NoteCommandsState(bool All);
void CommandsFollowLock();
// Owner: the object the update belongs to (the main window); the update is never run once Owner is gone.
void SetCommandsUpdate(QObject* Owner, std::function<void()> Update);

// Window look (grid-look settings group).
extern bool TabsMultiLine;  // every tab in sight at once (one row, captions shortened)
extern bool TabsAtTop;
extern bool TabImagesShow;
extern bool DisplayStatusLine;
// Grid look (grid-look settings group); the alternate row colours are in shell/AppGlobals.h.
extern TColor GridLinesClr;            // silver
extern bool GridLinesHorizontalShow;   // True
extern bool GridLinesVerticalShow;     // True
extern bool AlternateRowClrs;          // False
// Read back and written again; nothing else uses them.
extern bool GridAtoZStartsEditing;     // True
extern bool RtnAppendsRow;             // True
extern bool RtnMovesToNextField;       // True
extern bool SaveChangesOnClose;        // True
extern bool SaveChangesOnTabChanging;  // True
// The status text kept by message 2239.
extern QString KeptStatusText;

// Recent files (recent-files settings group).
extern int32_t MruMax;
extern bool MruFileOpenOnStart;
// The list's display properties while the preferences dialog edits them.
extern bool MruDisplay;         // True
extern bool MruSeparator;       // False
extern bool MruSeparatorBelow;  // False

// The chosen word processor of the reports: 0 none yet, 1 Word, 2 LibreOffice Writer.
extern int32_t RptKind;

}  // namespace kx
