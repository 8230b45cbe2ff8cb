// The main window's File commands on the data set as a whole: New, Open, Import text data, Join, Save,
// Save as and the recent-file click. The data-file services do the reading and writing and ask their own
// questions; the commands keep the flags, the stage of the pages, the caption, the recent-files list and
// the data folder up to date. File names keep their case.

#include <QFileInfo>

#include <cerrno>
#include <functional>

#include "core/AnalysisState.h"
#include "core/DataFileCommands.h"
#include "core/DataStore.h"
#include "core/FileError.h"
#include "core/TextLineReader.h"
#include "core/WindowMessages.h"
#include "fitting/ShellText.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMainForm.h"
#include "shell/MessageBoxes.h"

namespace kx {

namespace {

// The folder of a file name with its trailing separator; empty for an empty name.
std::string FolderOf(const std::string& FileName)
{
    if (FileName.empty()) return {};
    const QString path = QFileInfo(QString::fromStdString(FileName)).path();
    return (path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/')).toStdString();
}

}  // namespace

void TKxMainForm::MarkPagesAndProcess(int32_t StageMsg)
{
    SendToAllChildren(StageMsg, 0, 1);
    shell::AppProcessMessages();
}

void TKxMainForm::UpdateMenus()
{
    UpdateMenu();
    if (GetActiveChildForm() != nullptr) UpdateActiveChildMenu();
}

void TKxMainForm::actFileNewExecute()
{
    if (!FHooks.ConfirmSaveCurrentData()) return;
    const auto& titles = MainFormCommandHooks().ShowDataTitlesDlg;
    if (!titles || !titles(QStringLiteral("New Data"), true)) return;
    DataSaved = false;
    ClearDataValues();
    GlobalVars.NPts = 1;
    if (NewSigmaYIsOne) SetSigmaY(1, 1.0L);
    DataFileName.clear();
    MarkPagesAndProcess(QVRM_SETINITIALIZEPENDING);
    UpdateFormCaption();
    ViewCommand(QVRM_VIEWDATA);
    UpdateActiveChildForm();
}

bool TKxMainForm::RunFileRead(const std::function<bool()>& Read)
{
    LastReadChangedData = false;
    bool ok = false;
    try {
        HourglassCursor hourglass;
        ok = Read();
    } catch (...) {
        ShowDataOfFailedRead();
        UpdateMenus();
        throw;
    }
    if (!ok) ShowDataOfFailedRead();
    return ok;
}

void TKxMainForm::ShowDataOfFailedRead()
{
    if (!LastReadChangedData) return;
    // The data set holds what the read took in before it stopped: it is shown as the new data set it is.
    DataSaved = false;
    UpdateFormCaption();
    MarkPagesAndProcess(QVRM_SETINITIALIZEPENDING);
    ViewCommand(QVRM_VIEWDATA);
}

void TKxMainForm::actFileOpenExecute()
{
    const bool ok = RunFileRead([] {
        shell::AppProcessMessages();
        return OpenDataFileDialog();
    });
    if (ok) {
        HourglassCursor hourglass;
        DataSaved = true;
        UpdateFormCaption();
        dfsMRUFileList1->AddItem(QString::fromStdString(DataFileName));
        DataFolder = FolderOf(DataFileName);
        MarkPagesAndProcess(QVRM_SETINITIALIZEPENDING);
        ViewCommand(QVRM_VIEWDATA);
    }
    UpdateMenus();
}

void TKxMainForm::actFileImportTextDataExecute()
{
    const auto& import = MainFormCommandHooks().ShowImportTextDlg;
    if (!import || import() != 1) return;
    DataSaved = false;
    // A partly read file leaves the data set without a name; a whole one names it after the file, and the
    // first save under that made-up name asks before it replaces a file.
    if (!DataFileName.empty()) {
        DataFileName = ChangeFileExt(DataFileName, rscfileext_dta);
        UnconfirmedDataFileName = DataFileName;
    }
    MarkPagesAndProcess(QVRM_SETCONTENTSPENDING);
    ViewCommand(QVRM_VIEWDATA);
    UpdateFormCaption();
    UpdateActiveChildForm();
}

void TKxMainForm::actFileJoinExecute()
{
    if (RunFileRead([] { return JoinDataFileDialog(); })) {
        HourglassCursor hourglass;
        DataSaved = false;
        DataFolder = FolderOf(DataFileName);
        UpdateFormCaption();
        MarkPagesAndProcess(QVRM_SETINITIALIZEPENDING);
        ViewCommand(QVRM_VIEWDATA);
    }
    UpdateMenus();
}

void TKxMainForm::actFileSaveExecute()
{
    if (GetActiveChildForm() == nullptr) return;
    const std::string before = DataFileName;
    SendToActiveChild(QVRM_FILESAVE, 0, 0);
    shell::AppProcessMessages();
    // A data set without a name is saved through Save as: once written under the chosen name, the caption and
    // the recent-files list follow as after Save as.
    if (DataSaved && !DataFileName.empty() && DataFileName != before) {
        dfsMRUFileList1->AddItem(QString::fromStdString(DataFileName));
        UpdateFormCaption();
    }
    UpdateMenus();
}

void TKxMainForm::actFileSaveAsExecute()
{
    SendToActiveChild(QVRM_FILESAVEAS, 0, 0);
    shell::AppProcessMessages();
    dfsMRUFileList1->AddItem(QString::fromStdString(DataFileName));
    UpdateFormCaption();
}

void TKxMainForm::RecentFileClick(const QString& FileName)
{
    // The entries are no commands of the table: the run lock and the rule for work under way are checked
    // here, as ExecuteCommand checks them.
    if (CommandsLocked() || CommandWorkRunning() || !FHooks.OpenDataFile) return;
    const TCommandScope command(*this);
    // The open may save the data set first (the unsaved-data question): a value still being typed is stored.
    static_cast<void>(DataPageEditStored());
    if (!FileExistsForReading(FileName.toStdString())) {
        // A file gone since it entered the list is said so once; the list then drops it.
        qvrErrorMsg(QString::fromStdString(FileError::CannotOpen(FileName.toStdString(), ENOENT).what()));
        UpdateMenus();
        return;
    }
    if (!RunFileRead([&] { return FHooks.OpenDataFile(FileName); })) {
        UpdateMenus();
        return;
    }
    DataFileName = FileName.toStdString();
    DataSaved = true;
    dfsMRUFileList1->AddItem(FileName);
    MarkPagesAndProcess(QVRM_SETINITIALIZEPENDING);
    ViewCommand(QVRM_VIEWDATA);
    UpdateFormCaption();
    UpdateActiveChildForm();
}

}  // namespace kx
