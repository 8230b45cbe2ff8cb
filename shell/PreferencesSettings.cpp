/*
 * Stores and restores the program's preferences and fit setup in one ini section. WritePreferences
 * writes the window bounds in 96-dpi units, the working folder, the global flags and values, each
 * count followed by its indexed names and values, the function categories and the report elements;
 * ReadPreferences reads the same keys, mostly with the current value as the default, so a missing
 * key changes nothing. TWriter and TReader bind the ini object and the section for the length of
 * one call. Counts that index fixed arrays are range-checked when read, and two replaceable
 * functions stand in for the screen's pixels per inch and for changing the current folder.
 */
#include "shell/PreferencesSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/Preferences.h"
#include "core/ReportElements.h"
#include "core/WideText.h"
#include "fitting/ExportWrappers.h"
#include "fitting/FtnLists.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"
#include "shell/AppGlobals.h"
#include "shell/KxMainFormState.h"
#include "shell/MessageBoxes.h"

namespace kx {

namespace {

// Both are empty until SetPreferencesPixelsPerInch or SetPreferencesSetCurrentFolder installs a
// function; while empty, the screen's value and QDir::setCurrent are used.
std::function<int32_t()> PixelsPerInchSeam;
std::function<bool(const QString&)> SetCurrentSeam;

// Writing and restoring the bounds both go through this, so they convert with the same resolution.
int32_t PixelsPerInch()
{
    return PixelsPerInchSeam ? PixelsPerInchSeam() : ScreenPixelsPerInch();
}

bool SetCurrentFolder(const QString& Folder)
{
    return SetCurrentSeam ? SetCurrentSeam(Folder) : QDir::setCurrent(Folder);
}

// Value * Num / Den rounded to the nearest integer, halves away from zero.
int32_t MulDiv(int32_t Value, int32_t Num, int32_t Den)
{
    // A zero divisor returns Value unchanged instead of dividing.
    if (Den == 0) return Value;
    // For example MulDiv(5, 1, 2) is lround(2.5) = 3, and MulDiv(-5, 1, 2) is -3.
    return static_cast<int32_t>(std::lround(static_cast<double>(Value) * Num / Den));
}

std::string Key(const char* Format, int32_t I)
{
    // Format holds one %d; Key("KName%d", 3) gives "KName3", and text longer than the buffer is
    // cut short by snprintf.
    char text[48];
    std::snprintf(text, sizeof text, Format, I);
    return text;
}

// The record's arrays hold this many constants, parameters and options.
constexpr int32_t MaxCount = KXL_NVALS;

// Holds a reference to the ini object and a view of the section name, so both must outlive the
// writer; WritePreferences keeps them alive for its whole run.
class TWriter {
public:
    TWriter(TqvrIniFile& Ini, std::string_view Section) : FIni(Ini), FSection(Section) {}
    void Int(std::string_view K, int32_t V) { FIni.WriteInteger(FSection, K, V); }
    void Bool(std::string_view K, bool V) { FIni.WriteBool(FSection, K, V); }
    void Str(std::string_view K, std::string_view V) { FIni.WriteString(FSection, K, V); }
    void StrIfAny(std::string_view K, const std::string& V)
    {
        // An empty value writes nothing, so unless the section was erased first, a key stored
        // earlier keeps its old text.
        if (!V.empty()) Str(K, V);
    }
    void Real(std::string_view K, Extended V) { IniWriteFloat(FIni, FSection, K, V); }

private:
    TqvrIniFile& FIni;
    std::string_view FSection;
};

// Each method passes the variable's current value as the default, so a missing key leaves the
// variable as it is.
class TReader {
public:
    TReader(const TqvrIniFile& Ini, std::string_view Section) : FIni(Ini), FSection(Section) {}
    void Int(std::string_view K, int32_t& V) { V = FIni.ReadInteger(FSection, K, V); }
    void Bool(std::string_view K, bool& V) { V = FIni.ReadBool(FSection, K, V); }
    // Any nonzero kxl_bool counts as True for the default, and the result is stored back as 1 or
    // 0.
    void Flag(std::string_view K, kxl_bool& V) { V = FIni.ReadBool(FSection, K, V != 0) ? 1 : 0; }
    void Str(std::string_view K, std::string& V) { V = FIni.ReadString(FSection, K, V); }
    void Real(std::string_view K, Extended& V) { V = IniReadFloat(FIni, FSection, K, V); }
    void Name(std::string_view K, kxl_wstr& V)
    {
        // A null V reads with an empty default.
        const std::string current = V != nullptr ? WstrToUtf8(V) : std::string();
        const std::string text = FIni.ReadString(FSection, K, current);
        // V is rewritten only when the text differs or V is still null, so an unchanged name keeps
        // its existing storage.
        if (text != current || V == nullptr) SetWstr(V, text);
    }
    bool Has(std::string_view K) const
    {
        static const std::string absent = "\x01";
        // The key counts as present whenever its stored text differs from this sentinel default.
        return FIni.ReadString(FSection, K, absent) != absent;
    }
    // A count that indexes the record's arrays: a stored value outside 0..126 is shown once and kept out.
    void Count(std::string_view K, int32_t& V)
    {
        const int32_t stored = FIni.ReadInteger(FSection, K, V);
        // Only a value in 0..MaxCount is taken, which keeps the loops that use it inside the
        // arrays; anything else leaves V and shows an error.
        if (stored >= 0 && stored <= MaxCount) {
            V = stored;
            return;
        }
        qvrErrorMsg(QStringLiteral("Section \"%1\": \"%2\" holds %3, outside 0..%4; the value is kept.")
                        .arg(QString::fromUtf8(FSection.data(), static_cast<qsizetype>(FSection.size())),
                             QString::fromUtf8(K.data(), static_cast<qsizetype>(K.size())))
                        .arg(stored)
                        .arg(MaxCount));
    }
    // A number that must not be negative: a negative stored value keeps V.
    void NonNegative(std::string_view K, int32_t& V)
    {
        const int32_t stored = FIni.ReadInteger(FSection, K, V);
        // A negative stored value is ignored silently, with no message.
        if (stored >= 0) V = stored;
    }
    const TqvrIniFile& Ini() const { return FIni; }
    std::string_view Section() const { return FSection; }

private:
    const TqvrIniFile& FIni;
    std::string_view FSection;
};

// The keys follow the indexes of Bound: 0 height, 1 left, 2 top, 3 width.
const char* const BoundKeys[4] = {"Height", "Left", "Top", "Width"};

int32_t Bound(const QRect& R, int I)
{
    switch (I) {
    case 0: return R.height();
    case 1: return R.left();
    case 2: return R.top();
    default: return R.width();
    }
}

std::string WorkingFolder()
{
    // Without a data file the working folder is the executable's folder.
    const QString file = DataFileName.empty() ? AppExeName : QString::fromStdString(DataFileName);
    QString folder = QFileInfo(file).absolutePath();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder.toStdString();
}

void MakeWorkingFolderCurrent(const std::string& Stored)
{
    const QString stored = QString::fromStdString(Stored);
    // A stored folder is used only if it exists as a directory and becomes current.
    if (!stored.isEmpty() && QFileInfo(stored).isDir() && SetCurrentFolder(stored)) return;
    // The program folder, else the folder stays as it is: start-up must go on.
    if (!AppFolder.isEmpty()) SetCurrentFolder(AppFolder);
}

void RestoreBounds(TReader& R, QWidget& Window)
{
    const int32_t ppi = PixelsPerInch();
    const QRect current = Window.geometry();
    int64_t bounds[4];
    for (int i = 0; i < 4; ++i) {
        // The default is the current geometry in 96-dpi units, so a missing key restores the same
        // value; at 144 pixels per inch a width of 1200 gives a default of 800, which scales back
        // to 1200.
        const int32_t stored = R.Ini().ReadInteger(R.Section(), BoundKeys[i], MulDiv(Bound(current, i), 96, ppi));
        // Scaling is done in 64 bits, so a damaged, very large stored value is caught by the
        // checks below instead of overflowing.
        bounds[i] = std::llround(static_cast<double>(stored) * ppi / 96);
    }
    // Bounds whose rectangle no integer coordinates hold (a damaged file) leave the window as it is.
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min(), highest = std::numeric_limits<int32_t>::max();
    for (const int64_t b : bounds)
        if (b < lowest || b > highest) return;
    // The right and bottom edges, left + width - 1 and top + height - 1, must fit in an int too.
    if (bounds[1] + bounds[3] - 1 > highest || bounds[2] + bounds[0] - 1 > highest) return;
    if (bounds[1] + bounds[3] - 1 < lowest || bounds[2] + bounds[0] - 1 < lowest) return;
    const QRect wanted(static_cast<int>(bounds[1]), static_cast<int>(bounds[2]), static_cast<int>(bounds[3]),
                       static_cast<int>(bounds[0]));
    // An unchanged rectangle does not call setGeometry at all.
    if (wanted == current) return;
    Window.setGeometry(wanted);
    // A title bar on no screen could never be grabbed again: bring the window onto the primary screen.
    if (QGuiApplication::screenAt(wanted.topLeft()) == nullptr && QGuiApplication::primaryScreen() != nullptr) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The window keeps its size and moves to the top-left of the primary screen's available
        // area.
        Window.setGeometry(QRect(screen.topLeft(), wanted.size()));
    }
}

}  // namespace

void SetPreferencesPixelsPerInch(std::function<int32_t()> Seam)
{
    PixelsPerInchSeam = std::move(Seam);
}

void SetPreferencesSetCurrentFolder(std::function<bool(const QString&)> Seam)
{
    SetCurrentSeam = std::move(Seam);
}

void WritePreferences(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                      bool EraseFirst, QWidget* Window)
{
    EnsureIniFile(Ini, FileName);
    // With EraseFirst the section is erased only if it already exists.
    if (EraseFirst && Ini->SectionExists(Section)) Ini->EraseSection(Section);
    TWriter w(*Ini, Section);
    kxl_global_vars& g = GlobalVars;

    if (Window != nullptr) {
        const int32_t ppi = PixelsPerInch();
        const QRect r = Window->geometry();
        // Stored in 96-dpi units: at 120 pixels per inch a width of 1000 is written as
        // MulDiv(1000, 96, 120) = 800.
        for (int i = 0; i < 4; ++i) w.Int(BoundKeys[i], MulDiv(Bound(r, i), 96, ppi));
    }
    w.Str("DataDir", WorkingFolder());
    w.Int("FtnNum", g.FtnNum);
    w.Bool("FtnIsLinear", CurFtnIsLinear);
    w.Int("NIV", g.NIV);
    w.Int("FirstPt", g.FirstPt);
    w.Int("LastPt", g.LastPt);
    w.Int("AutoAdjRowCount", AutoAdjRowCount);
    w.Bool("ApplyGraphPropsImmediately", ApplyGraphPropsImmediately);
    w.Bool("AlwaysRedrawGraphs", AlwaysRedrawGraphs);
    w.Bool("ForceInitialEstimates", g.ForceInitialEstimates != 0);
    w.Bool("CheckSortedBeforeInitialEstimates", CheckSortedBeforeInitialEstimates);
    w.Bool("CopyDataAsDisplayed", CopyDataAsDisplayed);
    w.Int("CopyGraphsAsType", CopyGraphsAsType);
    w.Bool("ReturnAppendsRow", ReturnAppendsRow);
    w.Bool("DeleteSelectedRowsOnPaste", DeleteSelectedRowsOnPaste);
    w.Bool("AllowOnePtDelete", AllowOnePtDelete);
    w.Bool("ConstrainParameters", g.ConstrainParameters != 0);
    w.Bool("AnalyticalPartials", g.AnalyticalPartials != 0);
    w.Bool("Generate Report After Fit", GenerateReportAfterFit);
    w.Int("Wmode", WeightingMode);
    w.Real("QLimit", TerminationCriterion);
    w.Int("MaxIters", g.MaxIters);
    w.Int("MaxCircIters", g.MaxCircIters);
    w.Bool("StatusDlgDisplaySorting", StatusDlgDisplaySorting);
    w.Bool("StatusDlgDisplayFitting", StatusDlgDisplayFitting);
    w.Bool("StatusDlgDisplayMCGenerating", StatusDlgDisplayMCGenerating);
    w.Bool("StatusDlgDisplayMCFitting", StatusDlgDisplayMCFitting);
    w.Bool("StatusDlgDisplayMFGenerating", StatusDlgDisplayMFGenerating);
    w.Bool("StatusDlgDisplayReporting", StatusDlgDisplayReporting);
    w.Bool("StatusDlgDisplayMFFitting", StatusDlgDisplayMFFitting);
    w.Int("Analysis Method", AnalysisMethod);
    w.Int("Analysis Type", AnalysisType);
    w.Bool("GenerateErrors", GenerateErrors);
    w.Int("AddNoiseKind", AddNoiseKind);
    w.Real("NoiseSD", NoiseSD);
    w.Bool("LimitYValues", LimitYValues);
    w.Real("MinYLimit", MinYLimit);
    w.Real("MaxYLimit", MaxYLimit);
    w.Bool("SpaceLog", SpaceLog);
    w.Bool("SpaceAllLog", SpaceAllLog);
    w.StrIfAny("MonteCarlo_DataPathName", MonteCarlo_DataPathName);
    w.StrIfAny("MonteCarlo_BaseDataFileName", MonteCarlo_BaseDataFileName);
    // The file name and its data-set number are written as a pair, and only when the name is not
    // empty.
    if (!MonteCarlo_DataFileName_First.empty()) {
        w.Str("MonteCarlo_DataFileName_First", MonteCarlo_DataFileName_First);
        w.Int("MonteCarlo_DataSetNum_First", MonteCarlo_DataSetNum_First);
    }
    if (!MonteCarlo_DataFileName_Last.empty()) {
        w.Str("MonteCarlo_DataFileName_Last", MonteCarlo_DataFileName_Last);
        w.Int("MonteCarlo_DataSetNum_Last", MonteCarlo_DataSetNum_Last);
    }
    w.Bool("UseAllDataInFit", UseAllDataInFit);
    w.Bool("GenerateDataSigmaY", GenerateDataSigmaY);
    w.Bool("IncludeRSDInFitWindow", IncludeRSDInFitWindow);
    w.StrIfAny("MonteCarlo_ResultsDataSet_FileName", MonteCarlo_ResultsDataSet_FileName);
    w.StrIfAny("MonteCarlo_ResultsDataSet_Title", MonteCarlo_ResultsDataSet_Title);
    w.StrIfAny("MonteCarlo_ResultsDataSet_SubTitle", MonteCarlo_ResultsDataSet_SubTitle);
    w.StrIfAny("MultiFit_Configs_FileName", MultiFit_Configs_FileName);
    w.StrIfAny("MultiFit_ResultsDataSet_FileName", MultiFit_ResultsDataSet_FileName);
    w.StrIfAny("MultiFit_ResultsDataSet_Title", MultiFit_ResultsDataSet_Title);
    w.StrIfAny("MultiFit_ResultsDataSet_SubTitle", MultiFit_ResultsDataSet_SubTitle);
    w.StrIfAny("MultiFit_Configs_Title", MultiFit_Configs_Title);
    w.StrIfAny("MultiFit_Configs_SubTitle", MultiFit_Configs_SubTitle);
    w.Str("DfltNbrFmt", DfltNbrFmt);

    w.Int("MF_NKonsts", g.MF_NKonsts);
    w.Int("NKonsts", g.NKonsts);
    // The in-memory count is not range-checked, so the loop is capped at the arrays' size; the
    // indexes start at 1.
    for (int32_t i = 1; i <= std::min(g.NKonsts, MaxCount); ++i) {
        w.Str(Key("KName%d", i), WstrToUtf8(at1(g.KNames, i)));
        w.Real(Key("K%d", i), at1(g.K, i));
    }
    w.Int("MF_NTerms", g.MF_NTerms);
    w.Int("NTerms", g.NTerms);
    for (int32_t i = 1; i <= std::min(g.NTerms, MaxCount); ++i) {
        w.Str(Key("PName%d", i), WstrToUtf8(at1(g.PNames, i)));
        w.Real(Key("P%d", i), at1(g.P, i));
        w.Real(Key("PLL%d", i), at1(g.PLL, i));
        w.Real(Key("PUL%d", i), at1(g.PUL, i));
    }
    w.Int("MF_NFVS", g.MF_NFVS);
    w.Int("NFVS", g.NFVS);
    // Only nonzero options are written; the reader relies on the presence of "NFVS" to read every
    // absent one as zero.
    for (int32_t i = 1; i <= MaxCount; ++i)
        if (at1(g.FVS, i) != 0) w.Int(Key("FVS%d", i), at1(g.FVS, i));
    w.Int("MaxPts", g.MaxPts);
    w.Int("MaxNC", g.MaxNC);
    w.Bool("DisplayStatusLine", DisplayStatusLine);
    w.Bool("DisplayAllDataInFitGraphs", DisplayAllDataInFitGraphs);
    // Keys use the item's FtnNumber, not its position in the list, so reordering the list does not
    // mix up categories.
    if (FtnNames)
        for (int32_t i = 0; i < FtnNames->Count(); ++i)
            if (const TkxlFtnNamesItem* item = FtnNames->Objects(i))
                w.Str(Key("Ftn%dCat", item->FtnNumber), item->FtnCategory);
    w.Str("LastFtnSetUp", LastFtnSetUp);
    w.Bool("RptAppendToExistingDoc", RptAppendToExistingDoc);
    w.Int("RptKind", RptKind);
    w.Int("RptHeadingStyleLevel", RptHeadingStyleLevel);
    // Report element keys are numbered from 0, unlike the constants and parameters.
    for (int32_t i = 0; i < RptElementCount; ++i) {
        w.Str(Key("RptENames%d", i), RptElements.Names[static_cast<std::size_t>(i)]);
        w.Bool(Key("RptEChecked%d", i), RptElements.Checked[static_cast<std::size_t>(i)]);
    }
}

void ReadPreferences(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                     QWidget* Window)
{
    EnsureIniFile(Ini, FileName);
    TReader r(*Ini, Section);
    kxl_global_vars& g = GlobalVars;

    // Bounds are restored before anything else, using the same resolution lookup as when they were
    // written.
    if (Window != nullptr) RestoreBounds(r, *Window);
    // An empty or missing DataDir falls through to the program folder.
    MakeWorkingFolderCurrent(Ini->ReadString(Section, "DataDir", std::string()));
    r.NonNegative("FtnNum", g.FtnNum);
    r.Bool("FtnIsLinear", CurFtnIsLinear);
    // NIV is range-checked like the array counts.
    r.Count("NIV", g.NIV);
    r.NonNegative("FirstPt", g.FirstPt);
    r.NonNegative("LastPt", g.LastPt);
    r.Int("AutoAdjRowCount", AutoAdjRowCount);
    r.Bool("ApplyGraphPropsImmediately", ApplyGraphPropsImmediately);
    r.Bool("AlwaysRedrawGraphs", AlwaysRedrawGraphs);
    r.Flag("ForceInitialEstimates", g.ForceInitialEstimates);
    r.Bool("CheckSortedBeforeInitialEstimates", CheckSortedBeforeInitialEstimates);
    r.Bool("CopyDataAsDisplayed", CopyDataAsDisplayed);
    // This key defaults to 0, not to the current value.
    CopyGraphsAsType = Ini->ReadInteger(Section, "CopyGraphsAsType", 0);
    r.Bool("ReturnAppendsRow", ReturnAppendsRow);
    r.Bool("DeleteSelectedRowsOnPaste", DeleteSelectedRowsOnPaste);
    r.Bool("AllowOnePtDelete", AllowOnePtDelete);
    r.Flag("ConstrainParameters", g.ConstrainParameters);
    r.Flag("AnalyticalPartials", g.AnalyticalPartials);
    r.Bool("Generate Report After Fit", GenerateReportAfterFit);
    r.Int("Wmode", WeightingMode);
    r.Real("QLimit", TerminationCriterion);
    r.Int("MaxIters", g.MaxIters);
    r.Int("MaxCircIters", g.MaxCircIters);
    r.Bool("StatusDlgDisplaySorting", StatusDlgDisplaySorting);
    r.Bool("StatusDlgDisplayFitting", StatusDlgDisplayFitting);
    r.Bool("StatusDlgDisplayMCGenerating", StatusDlgDisplayMCGenerating);
    r.Bool("StatusDlgDisplayMCFitting", StatusDlgDisplayMCFitting);
    r.Bool("StatusDlgDisplayMFGenerating", StatusDlgDisplayMFGenerating);
    r.Bool("StatusDlgDisplayReporting", StatusDlgDisplayReporting);
    r.Bool("StatusDlgDisplayMFFitting", StatusDlgDisplayMFFitting);
    // Uses CurFtnIsLinear as read a few lines earlier, so that read must stay before this one; a
    // missing key starts from 0 here as well.
    AnalysisMethod = RunnableAnalysisMethod(Ini->ReadInteger(Section, "Analysis Method", 0), CurFtnIsLinear);
    AnalysisType = RunnableAnalysisType(Ini->ReadInteger(Section, "Analysis Type", 0));
    r.Bool("GenerateErrors", GenerateErrors);
    r.Int("AddNoiseKind", AddNoiseKind);
    r.Real("NoiseSD", NoiseSD);
    r.Bool("LimitYValues", LimitYValues);
    r.Real("MinYLimit", MinYLimit);
    r.Real("MaxYLimit", MaxYLimit);
    r.Bool("SpaceLog", SpaceLog);
    r.Bool("SpaceAllLog", SpaceAllLog);
    r.Str("MonteCarlo_DataPathName", MonteCarlo_DataPathName);
    r.Str("MonteCarlo_BaseDataFileName", MonteCarlo_BaseDataFileName);
    // Both keys of each pair are read even when the writer skipped them; absent keys keep the
    // current values.
    r.Str("MonteCarlo_DataFileName_First", MonteCarlo_DataFileName_First);
    r.Int("MonteCarlo_DataSetNum_First", MonteCarlo_DataSetNum_First);
    r.Str("MonteCarlo_DataFileName_Last", MonteCarlo_DataFileName_Last);
    r.Int("MonteCarlo_DataSetNum_Last", MonteCarlo_DataSetNum_Last);
    r.Bool("UseAllDataInFit", UseAllDataInFit);
    r.Bool("GenerateDataSigmaY", GenerateDataSigmaY);
    r.Bool("IncludeRSDInFitWindow", IncludeRSDInFitWindow);
    r.Str("MonteCarlo_ResultsDataSet_FileName", MonteCarlo_ResultsDataSet_FileName);
    r.Str("MonteCarlo_ResultsDataSet_Title", MonteCarlo_ResultsDataSet_Title);
    r.Str("MonteCarlo_ResultsDataSet_SubTitle", MonteCarlo_ResultsDataSet_SubTitle);
    r.Str("MultiFit_Configs_FileName", MultiFit_Configs_FileName);
    r.Str("MultiFit_ResultsDataSet_FileName", MultiFit_ResultsDataSet_FileName);
    r.Str("MultiFit_ResultsDataSet_Title", MultiFit_ResultsDataSet_Title);
    r.Str("MultiFit_ResultsDataSet_SubTitle", MultiFit_ResultsDataSet_SubTitle);
    r.Str("MultiFit_Configs_Title", MultiFit_Configs_Title);
    r.Str("MultiFit_Configs_SubTitle", MultiFit_Configs_SubTitle);
    r.Str("DfltNbrFmt", DfltNbrFmt);

    r.Count("MF_NKonsts", g.MF_NKonsts);
    // Each count is checked before its loop, so the loop bound never passes the arrays' size.
    r.Count("NKonsts", g.NKonsts);
    for (int32_t i = 1; i <= g.NKonsts; ++i) {
        r.Name(Key("KName%d", i), at1(g.KNames, i));
        r.Real(Key("K%d", i), at1(g.K, i));
    }
    r.Count("MF_NTerms", g.MF_NTerms);
    r.Count("NTerms", g.NTerms);
    for (int32_t i = 1; i <= g.NTerms; ++i) {
        r.Name(Key("PName%d", i), at1(g.PNames, i));
        r.Real(Key("P%d", i), at1(g.P, i));
        r.Real(Key("PLL%d", i), at1(g.PLL, i));
        r.Real(Key("PUL%d", i), at1(g.PUL, i));
    }
    r.Count("MF_NFVS", g.MF_NFVS);
    // Zero options are not written: once the group was written, an absent option is a zero.
    const bool optionsWritten = r.Has("NFVS");
    r.Count("NFVS", g.NFVS);
    for (int32_t i = 1; i <= MaxCount; ++i)
        at1(g.FVS, i) = Ini->ReadInteger(Section, Key("FVS%d", i), optionsWritten ? 0 : at1(g.FVS, i));
    r.Int("MaxPts", g.MaxPts);
    r.Int("MaxNC", g.MaxNC);
    r.Bool("DisplayStatusLine", DisplayStatusLine);
    r.Bool("DisplayAllDataInFitGraphs", DisplayAllDataInFitGraphs);
    if (FtnNames)
        for (int32_t i = 0; i < FtnNames->Count(); ++i)
            if (TkxlFtnNamesItem* item = FtnNames->Objects(i)) {
                const std::string text = Ini->ReadString(Section, Key("Ftn%dCat", item->FtnNumber), std::string());
                // An empty or missing category keeps the item's current one.
                if (!text.empty()) item->FtnCategory = text;
            }
    r.Str("LastFtnSetUp", LastFtnSetUp);
    r.Bool("RptAppendToExistingDoc", RptAppendToExistingDoc);
    r.Int("RptKind", RptKind);
    // Reports go to text documents only here: the word-processor kind reads as the first kind.
    if (RptKind == 1) RptKind = 0;
    r.Int("RptHeadingStyleLevel", RptHeadingStyleLevel);
    // Names and check states are read by position, for the same RptElementCount entries that the
    // writer wrote.
    for (int32_t i = 0; i < RptElementCount; ++i) {
        r.Str(Key("RptENames%d", i), RptElements.Names[static_cast<std::size_t>(i)]);
        r.Bool(Key("RptEChecked%d", i), RptElements.Checked[static_cast<std::size_t>(i)]);
    }
}

}  // namespace kx
