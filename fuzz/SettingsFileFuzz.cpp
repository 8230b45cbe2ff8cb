// The settings groups of the program read from an arbitrary settings file, in the order of a start-up: the
// general settings and the instance keys of "All Instances", then the main window's groups of its instance
// section "1" (grid look, font, recent files, preferences with the window's bounds), then the column layout
// of a page's grid in "1-Data".
//
// Beyond "no crash":
// - every count that sizes or indexes something stays inside its range (the record's 126 entries, the
//   recent-files list's 255, the grid's 1024 columns);
// - what was read, written back and read again writes the same file: a value the program keeps from a
//   damaged file must be one it can store, and reading its own file must show no error box.

#include <QApplication>
#include <QWidget>
#include <QtGlobal>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/FileError.h"
#include "core/IniFile.h"
#include "core/Preferences.h"
#include "core/WideText.h"
#include "fuzz/FuzzSupport.h"
#include "shell/AppGlobals.h"
#include "shell/GeneralSettings.h"
#include "shell/GridColumnSettings.h"
#include "shell/KGrid.h"
#include "shell/KxFont.h"
#include "shell/KxMainFormState.h"
#include "shell/MRUFileList.h"
#include "shell/PreferencesSettings.h"
#include "shell/Responders.h"
#include "shell/SingleInstance.h"
#include "shell/WindowLookSettings.h"

namespace {

using namespace kx;

constexpr const char* InstanceSection = "1";
const QString PageSection = QStringLiteral("1-Data");

int ErrorBoxes = 0;
constexpr int32_t MaxFuzzedGridColCount = 64;

[[noreturn]] void Fail(const std::string& What)
{
    std::fprintf(stderr, "settings groups: %s\n", What.c_str());
    std::abort();
}

// The objects the main window and a page read their groups into. Made once (a grid costs more to make
// than all the reading) and returned to their first state before every pass.
struct TSettingsTargets {
    static constexpr int32_t FirstColCount = 3;

    TKxFont Font;
    TdfsMRUFileList List;
    QWidget Window;
    TKGrid Grid;
    std::vector<TKGridCol> FirstCols;
    std::vector<int32_t> FirstWidths;

    TSettingsTargets()
    {
        Grid.setObjectName(QStringLiteral("KGrid1"));
        Grid.SetColCount(FirstColCount);
        for (int32_t c = 0; c < FirstColCount; ++c) {
            FirstCols.push_back(Grid.Cols(c));
            FirstWidths.push_back(Grid.ColWidths(c));
        }
    }

    void Reset()
    {
        Font = DefaultFont;
        List.ClearItems();
        List.SetMaximum(10);
        List.SetUseSubmenu(true);
        List.SetDisplayMRU(true);
        List.SetInsertSeparator(false);
        List.SetInsertSeparatorBelow(false);
        Window.setGeometry(100, 100, 640, 480);
        Grid.SetColCount(0);
        Grid.SetColCount(FirstColCount);
        for (int32_t c = 0; c < FirstColCount; ++c) {
            Grid.Cols(c) = FirstCols[static_cast<size_t>(c)];
            Grid.SetColWidths(c, FirstWidths[static_cast<size_t>(c)]);
        }
    }
};

TSettingsTargets* FirstPass = nullptr;
TSettingsTargets* SecondPass = nullptr;

// The analysis record as start-up leaves it, with its parameter and constant names empty; taken once,
// since StartupAnalysisState also builds the data tables, which would cost more than all the reading.
kxl_global_vars StartupRecord;

void TakeStartupRecord()
{
    StartupAnalysisState();
    for (int i = 0; i < KXL_NNAMES; ++i) {
        FreeWstr(GlobalVars.PNames[i]);
        FreeWstr(GlobalVars.KNames[i]);
    }
    std::memcpy(static_cast<void*>(&StartupRecord), &GlobalVars, sizeof GlobalVars);
}

// The readers change plain fields and the names only: the record's other strings and tables stay the
// ones the copy points to.
void RestoreStartupRecord()
{
    for (int i = 0; i < KXL_NNAMES; ++i) {
        FreeWstr(GlobalVars.PNames[i]);
        FreeWstr(GlobalVars.KNames[i]);
    }
    std::memcpy(static_cast<void*>(&GlobalVars), &StartupRecord, sizeof GlobalVars);
    AnalysisMethod = AnalysisType = WeightingMode = 0;
    TerminationCriterion = 1e-05L;
    StatusDlgDisplayFitting = true;
}

// The program's variables as a new run starts with them.
void ResetVariables()
{
    ResetGeneralSettings();
    RestoreStartupRecord();
    ResetPreferenceVariables();
    RptKind = 0;
    TabsMultiLine = false;
    TabsAtTop = TabImagesShow = true;
    GridLinesClr = 0xC0C0C0;
    GridLinesHorizontalShow = GridLinesVerticalShow = true;
    AlternateRowClrs = false;
    AlternateRowClr1 = clWindow;
    AlternateRowClr2 = cl3DLight;
    GridAtoZStartsEditing = RtnAppendsRow = RtnMovesToNextField = true;
    SaveChangesOnClose = SaveChangesOnTabChanging = true;
    AppFormDataPath = AppFolder;
    MruMax = 10;
    MruFileOpenOnStart = true;
}

void ReadAll(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, TSettingsTargets& T)
{
    ReadGeneralSettings(Ini, FileName, AllInstancesSection);
    ReadAppFirstInstanceHandle(Ini, FileName, AllInstancesSection);
    ReadInstanceCount(Ini, FileName, AllInstancesSection);
    ReadInstanceNbrMax(Ini, FileName, AllInstancesSection);
    ReadGridLookSettings(Ini, FileName, InstanceSection);
    ReadFontSettings(Ini, FileName, InstanceSection, "Font", &T.Font);
    T.Font.ToQFont();  // the main window takes the font it read
    ReadMRUSettings(Ini, FileName, InstanceSection, &T.List);
    ReadPreferences(Ini, FileName, InstanceSection, &T.Window);
    // Up to 1024 columns are a grid the user may have: each costs six keys read here and written by the
    // check below, which makes such an input slower than a thousand others. Counts outside the range
    // (refused with a message) and small ones are read.
    const int32_t columns = Ini->ReadInteger(PageSection.toStdString(), "KGrid1-ColCount", 3);
    if (columns <= MaxFuzzedGridColCount || columns > MaxStoredGridColCount)
        ReadGridColumnSettings(Ini, FileName, PageSection, &T.Grid);
}

// Writes every group read above into a new file and answers its text.
std::string WriteAll(const std::string& Name, const TSettingsTargets& T)
{
    const std::string fileName = fuzz::ScratchFolder() + Name;
    std::remove(fileName.c_str());
    std::unique_ptr<TqvrIniFile> ini;
    WriteGeneralSettings(ini, fileName, AllInstancesSection);
    WriteGridLookSettings(ini, fileName, InstanceSection, false);
    WriteFontSettings(ini, fileName, InstanceSection, "Font", &T.Font, false);
    WriteMRUSettings(ini, fileName, InstanceSection, &T.List, false);
    WritePreferences(ini, fileName, InstanceSection, false, const_cast<QWidget*>(&T.Window));
    WriteGridColumnSettings(ini, fileName, PageSection, &T.Grid, false);
    ini->UpdateFile();
    return fuzz::ReadScratchFile(fileName);
}

void CheckCount(const char* Name, int32_t Value, int32_t Max)
{
    if (Value < 0 || Value > Max)
        Fail(std::string(Name) + " = " + std::to_string(Value) + " after reading, outside 0.." +
             std::to_string(Max));
}

void CheckRanges(const TSettingsTargets& T)
{
    const kxl_global_vars& g = GlobalVars;
    CheckCount("NIV", g.NIV, KXL_NVALS);
    CheckCount("NKonsts", g.NKonsts, KXL_NVALS);
    CheckCount("MF_NKonsts", g.MF_NKonsts, KXL_NVALS);
    CheckCount("NTerms", g.NTerms, KXL_NVALS);
    CheckCount("MF_NTerms", g.MF_NTerms, KXL_NVALS);
    CheckCount("NFVS", g.NFVS, KXL_NVALS);
    CheckCount("MF_NFVS", g.MF_NFVS, KXL_NVALS);
    CheckCount("MruMax", MruMax, TdfsMRUFileList::MaximumLimit);
    CheckCount("the recent-files list's count", T.List.Count(), T.List.Maximum());
    CheckCount("the grid's column count", T.Grid.ColCount(), MaxStoredGridColCount);
}

void Silent(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

// Fontconfig keeps what it loaded for the process and gives part of it back at exit only through Qt's font
// database, which a process never frees before it ends: the leak check at exit would take that for ours.
// No code of the program calls fontconfig.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("KURVEX_CONFIG_DIR", fuzz::ScratchFolder().c_str(), 1);
    // Qt's warnings about odd window sizes are no findings; they would only slow the run down.
    qInstallMessageHandler(Silent);
    // Never destroyed: Qt's caches stay reachable, so the leak check at exit sees none of them.
    new QApplication(*argc, *argv);
    std::setlocale(LC_NUMERIC, "C");
    InitAppGlobals();
    TakeStartupRecord();
    IniFileName = DefaultIniFileName();
    // The stored working folder must not become this process's current folder.
    SetPreferencesSetCurrentFolder([](const QString&) { return true; });
    FirstPass = new TSettingsTargets;
    SecondPass = new TSettingsTargets;
    Responders().MsgBox = [](const MsgBoxRequest&) {
        ++ErrorBoxes;
        return int32_t{mrOk};
    };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzHostUi ui;
    fuzz::FileHandleCheck handles;
    try {
        ResetVariables();
        IniFile.reset();
        fuzz::WriteScratchFile("kurvex.ini", data, size);
        FirstPass->Reset();
        ReadAll(IniFile, IniFileName, *FirstPass);
        CheckRanges(*FirstPass);
        const std::string once = WriteAll("once.ini", *FirstPass);
        ResetVariables();
        ErrorBoxes = 0;
        SecondPass->Reset();
        std::unique_ptr<TqvrIniFile> own;
        ReadAll(own, fuzz::ScratchFolder() + "once.ini", *SecondPass);
        if (ErrorBoxes != 0)
            Fail("reading the program's own file showed " + std::to_string(ErrorBoxes) + " error box(es)");
        const std::string twice = WriteAll("twice.ini", *SecondPass);
        if (once != twice)
            Fail("read, written and read again, the settings write differently:\n--- once\n" + once +
                 "--- twice\n" + twice);
    } catch (const FileError& e) {
        Fail(std::string("unexpected file error: ") + e.what());
    }
    IniFile.reset();
    return 0;
}
