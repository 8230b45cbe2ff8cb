// The preferences and the last analysis set-up as the main window reads them at its creation: the bytes are
// the settings file, read into the instance section "1" with the main window's bounds (a hidden widget on
// the offscreen platform, 120 pixels per inch). Making the stored working folder current is recorded, not
// done, so that one input cannot move the next one's files.
//
// Beyond "no crash": every count of the record stays in 0..126, and what was read, written and read again
// writes the same file a second time.

#include <QApplication>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <cstring>
#include <optional>
#include <filesystem>
#include <memory>
#include <string>

#include "core/AnalysisState.h"
#include "core/IniFile.h"
#include "core/Preferences.h"
#include "core/ReportElements.h"
#include "core/WideText.h"
#include "fitting/ExportWrappers.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SettingsReadersFuzz.h"
#include "shell/KxMainFormState.h"
#include "shell/PreferencesSettings.h"
#include "shell/Responders.h"

namespace {

using namespace kx;

constexpr const char* Section = "1";
const QRect StartBounds(40, 30, 800, 600);

QWidget* Window = nullptr;

// The program variables ReadPreferences sets beyond the analysis record and the preference variables that
// ResetPreferenceVariables returns; each input starts from their values at start-up.
struct OtherVariables {
    bool curFtnIsLinear = CurFtnIsLinear;
    int32_t autoAdjRowCount = AutoAdjRowCount;
    bool checkSorted = CheckSortedBeforeInitialEstimates;
    bool copyDataAsDisplayed = CopyDataAsDisplayed;
    int32_t weightingMode = WeightingMode;
    Extended terminationCriterion = TerminationCriterion;
    bool statusDlgDisplayFitting = StatusDlgDisplayFitting;
    int32_t analysisMethod = AnalysisMethod;
    int32_t analysisType = AnalysisType;
    bool includeRSD = IncludeRSDInFitWindow;
    std::string mcTitle = MonteCarlo_ResultsDataSet_Title;
    std::string mcSubTitle = MonteCarlo_ResultsDataSet_SubTitle;
    std::string mfConfigs = MultiFit_Configs_FileName;
    std::string mfResults = MultiFit_ResultsDataSet_FileName;
    std::string mfTitle = MultiFit_ResultsDataSet_Title;
    std::string mfSubTitle = MultiFit_ResultsDataSet_SubTitle;
    bool displayStatusLine = DisplayStatusLine;
    bool displayAllData = DisplayAllDataInFitGraphs;
    int32_t rptKind = RptKind;

    void Restore() const
    {
        CurFtnIsLinear = curFtnIsLinear;
        AutoAdjRowCount = autoAdjRowCount;
        CheckSortedBeforeInitialEstimates = checkSorted;
        CopyDataAsDisplayed = copyDataAsDisplayed;
        WeightingMode = weightingMode;
        TerminationCriterion = terminationCriterion;
        StatusDlgDisplayFitting = statusDlgDisplayFitting;
        AnalysisMethod = analysisMethod;
        AnalysisType = analysisType;
        IncludeRSDInFitWindow = includeRSD;
        MonteCarlo_ResultsDataSet_Title = mcTitle;
        MonteCarlo_ResultsDataSet_SubTitle = mcSubTitle;
        MultiFit_Configs_FileName = mfConfigs;
        MultiFit_ResultsDataSet_FileName = mfResults;
        MultiFit_ResultsDataSet_Title = mfTitle;
        MultiFit_ResultsDataSet_SubTitle = mfSubTitle;
        DisplayStatusLine = displayStatusLine;
        DisplayAllDataInFitGraphs = displayAllData;
        RptKind = rptKind;
    }
};

const OtherVariables* StartValues = nullptr;

// The analysis record at start-up. StartupAnalysisState would give it back too, but it makes the data
// tables anew, which costs more than the whole reading: the record is copied back instead, with the names
// (the only strings the reader replaces) set again as texts in the strings the record now owns.
struct StartRecord {
    using NameTexts = std::array<std::optional<std::string>, KXL_NNAMES>;
    kxl_global_vars vars = GlobalVars;
    NameTexts kNames, pNames;
    TRptElements reportElements = RptElements;

    StartRecord()
    {
        for (size_t i = 0; i < KXL_NNAMES; ++i) {
            if (vars.KNames[i] != nullptr) kNames[i] = WstrToUtf8(vars.KNames[i]);
            if (vars.PNames[i] != nullptr) pNames[i] = WstrToUtf8(vars.PNames[i]);
        }
    }
    static void RestoreNames(kxl_wstr (&Names)[KXL_NNAMES], const NameTexts& Texts)
    {
        for (size_t i = 0; i < KXL_NNAMES; ++i) {
            if (!Texts[i]) FreeWstr(Names[i]);
            else if (Names[i] == nullptr || WstrToUtf8(Names[i]) != *Texts[i]) SetWstr(Names[i], *Texts[i]);
        }
    }
    void Restore() const
    {
        kxl_global_vars& g = GlobalVars;
        kxl_wstr kOwned[KXL_NNAMES], pOwned[KXL_NNAMES];
        std::memcpy(kOwned, g.KNames, sizeof kOwned);
        std::memcpy(pOwned, g.PNames, sizeof pOwned);
        std::memcpy(static_cast<void*>(&g), &vars, sizeof g);
        std::memcpy(g.KNames, kOwned, sizeof kOwned);
        std::memcpy(g.PNames, pOwned, sizeof pOwned);
        RestoreNames(g.KNames, kNames);
        RestoreNames(g.PNames, pNames);
        RptElements = reportElements;
    }
};

const StartRecord* StartState = nullptr;

void ResetState()
{
    StartState->Restore();
    ResetPreferenceVariables();
    StartValues->Restore();
    Window->setGeometry(StartBounds);
}

[[noreturn]] void Fail(const std::string& What)
{
    kx::fuzz::Fail("preferences", What);
}

// Reads FileName as the main window does, then writes the group to Out as the main window does on close.
std::string ReadAndWrite(const std::string& FileName, const std::string& Out)
{
    std::unique_ptr<TqvrIniFile> in;
    ReadPreferences(in, FileName, Section, Window);
    const kxl_global_vars& g = GlobalVars;
    for (const int32_t count : {g.NIV, g.NKonsts, g.NTerms, g.NFVS, g.MF_NKonsts, g.MF_NTerms, g.MF_NFVS})
        if (count < 0 || count > KXL_NVALS) Fail("a count of the record is " + std::to_string(count));
    std::filesystem::remove(Out);
    std::unique_ptr<TqvrIniFile> out;
    WritePreferences(out, Out, Section, true, Window);
    out->UpdateFile();
    return kx::fuzz::ReadScratchFile(Out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("KURVEX_CONFIG_DIR", kx::fuzz::ScratchFolder().c_str(), 1);
    new QApplication(*argc, *argv);  // lives as long as the process
    Window = new QWidget;
    StartupAnalysisState();
    StartValues = new OtherVariables;
    StartState = new StartRecord;
    SetPreferencesPixelsPerInch([] { return 120; });
    SetPreferencesSetCurrentFolder([](const QString&) { return true; });
    // Boxes (a count out of range) are answered at once.
    Responders().MsgBox = [](const MsgBoxRequest&) { return static_cast<int32_t>(mrOk); };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kx::fuzz::FuzzHostUi ui;
    kx::fuzz::FileHandleCheck handles;
    ResetState();
    const std::string file = kx::fuzz::WriteScratchFile("kurvex.ini", data, size);
    const std::string first = ReadAndWrite(file, kx::fuzz::ScratchFolder() + "first.ini");
    ResetState();
    const std::string second = ReadAndWrite(kx::fuzz::ScratchFolder() + "first.ini",
                                            kx::fuzz::ScratchFolder() + "second.ini");
    if (first != second) Fail("the written group reads back differently:\n" + first + "----\n" + second);
    return 0;
}
