#include "shell/KxMainFormState.h"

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
    const kxl_global_vars& g = GlobalVars;
    return g.GeneratingDataSet || g.GeneratingMCDataSets || MonteCarloRunning || g.GeneratingMFConfigs ||
           MultiFitRunning || DataSortRunning || ReportRunning;
}

bool CommandsLocked() { return AnyRunFlagSet() || FitRunning || AnalyzeRunning; }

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
