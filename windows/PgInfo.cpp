/*
 * The Info page's grid gets its rows from Lines(), which joins a snapshot taken in the contents
 * stage (the function name, program and module versions and bitness, system texts and word
 * processor versions) with data-set values read from the program state on every call. FormCreate
 * marks the contents pending before calling UpdateForm. FormUpdateFormContents, hooked as
 * OnUpdateFormContents, rebuilds the snapshot and the row count. Grid2GetTextData answers each
 * cell from a freshly built line list, so painting reads state but never calls a library.
 */
#include "windows/PgInfo.h"

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/WindowMessages.h"
#include "fitting/ModuleHost.h"
#include "shell/AppGlobals.h"
#include "shell/HandlerGuard.h"
#include "shell/InterfaceUtils.h"
#include "shell/VersionInfo.h"
#include "windows/logic/FtnServices.h"

namespace kx {

// The grid has two columns and no fixed rows or columns. Cells wrap their words and the last
// column stretches. Text is supplied per cell through OnGetTextData rather than stored in the
// grid.
TPgInfo::TPgInfo(TFormSheet* Sheet, void* TransferRec) : TPg1Grid(Sheet, TransferRec)
{
    setWindowTitle(QStringLiteral("Info"));
    HelpContext = 30270;
    Grid2->SetOptions(goHorzLine | goVertLine);
    Grid2->SetFixedRows(0);
    Grid2->SetFixedCols(0);
    Grid2->SetColCount(2);
    // The grid stays empty until the contents stage sets the row count from the number of info
    // lines.
    Grid2->SetRowCount(0);
    Grid2->SetDfltTextAttributes(taWordBreak);
    Grid2->SetStretchLastCol(true);
    Grid2->OnGetTextData = [this](int32_t C, int32_t R, QString& T, bool D) { Grid2GetTextData(C, R, T, D); };
    OnUpdateFormContents = [this] { FormUpdateFormContents(); };
}

void TPgInfo::FormCreate()
{
    TPg1Grid::FormCreate();
    ContentsPending = true;
    UpdateForm();
}

void TPgInfo::FormUpdateFormContents()
{
    TInfoSnapshot fixed;
    const kxl_global_vars& g = GlobalVars;
    // A failing name is shown once: the page does not ask for that function again (the page opens and
    // refreshes through several contents stages).
    if (g.FtnNum > 0 && g.FtnNum != FNameFailedFor) {
        // RunGuarded's result picks the value: on success the mark is cleared to 0, and on failure
        // the function number is kept. For example, if function 12 fails, later stages with FtnNum
        // 12 skip the call and leave the name empty, while a change to 13 asks again.
        FNameFailedFor = RunGuarded([&] { fixed.FtnName = Services().GetFtnName(g.FtnNum); }) ? 0 : g.FtnNum;
    }
    // This name is used only to read the program's bitness.
    const std::string program = AppExeName.isEmpty() ? ProgramFileName() : AppExeName.toStdString();
    fixed.ProgramVersion = AppVersion.toStdString();
    fixed.ProgramBitness = GetBitnessText(program);
    for (int32_t i = 0; i < FtnModules.Count(); ++i) {
        const TkxlFtnModulesItem& module = FtnModules[i];
        fixed.Modules.push_back(
            {module.LibDescription, GetFileVersionString(module.FileName), GetBitnessText(module.FileName)});
    }
    fixed.OSText = GetWindowsVersionText();
    fixed.KernelText = GetServicePackText();
    fixed.OS64 = IsWindows64();
    fixed.WordVersion = WordVersion;
    fixed.LibreOfficeVersion = LibreOfficeVersion;
    // The whole snapshot is replaced, so modules that are no longer loaded leave no stale lines.
    FFixed = std::move(fixed);
    // The row count depends on the module count, so it is set after the module lines are known.
    Grid2->SetRowCount(InfoLineCount(FFixed.Modules.size()));
    Grid2->viewport()->update();
}

std::vector<TInfoLine> TPgInfo::Lines() const
{
    // This starts from a copy of the snapshot, then overlays the data-set fields from the globals,
    // so every repaint shows their current values.
    TInfoSnapshot info = FFixed;
    const kxl_global_vars& g = GlobalVars;
    info.DataFileName = DataFileName;
    info.DataSaved = DataSaved;
    info.DataTitle = DataTitle;
    info.DataSubTitle = DataSubTitle;
    info.NPts = g.NPts;
    info.MaxPts = g.MaxPts;
    info.NC = g.NC;
    info.MaxNC = g.MaxNC;
    info.NTerms = g.NTerms;
    info.NKonsts = g.NKonsts;
    info.NIV = g.NIV;
    return InfoLines(info);
}

void TPgInfo::Grid2GetTextData(int32_t ACol, int32_t ARow, QString& AText, bool) const
{
    // A column outside 0..1, a negative row or a row past the last line leaves AText as it came.
    if (ACol < 0 || ACol > 1 || ARow < 0) return;
    const std::vector<TInfoLine> lines = Lines();
    if (ARow >= static_cast<int32_t>(lines.size())) return;
    const TInfoLine& line = lines[static_cast<std::size_t>(ARow)];
    AText = QString::fromStdString(ACol == 0 ? line.first : line.second);
}

void TPgInfo::FormUpdateMenu()
{
    // The page is read-only, so the editing commands are turned off; printing to the clipboard
    // stays available.
    TPg1Grid::FormUpdateMenu();
    for (const int32_t id : {QVRM_EDITCOPY, QVRM_EDITCUT, QVRM_EDITPASTE, QVRM_EDITPROPERTIES, QVRM_EDITSELECTALL,
                             QVRM_EDITUNSELECTALL})
        EnableMainCommand(id, false);
    EnableMainCommand(QVRM_FILEPRINTTOCLPBRD, true);
    shell::AppProcessMessages();
}

}  // namespace kx
