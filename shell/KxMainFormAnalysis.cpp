// The Analyze command and its runs: one fit of the current data set, the Monte Carlo run over a numbered
// series of data-set files and the multi-fit run over the configurations of a file, each run writing one
// results row per successful fit and loading its results file at the end. Everything runs on the GUI
// thread: pending messages run between the steps, and the runs poll Cancel of their status dialog and their
// run flag, which Exit clears. Every way out of a run frees its status dialog, clears its flag, closes its
// files, clears the status line and brings the pages up to date.

#include <QFileInfo>
#include <QProgressBar>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/AnalysisState.h"
#include "core/DataFileCommands.h"
#include "core/DataStore.h"
#include "core/FileError.h"
#include "core/Preferences.h"
#include "core/WindowMessages.h"
#include "fitting/AnalysisRuns.h"
#include "fitting/ExportWrappers.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"
#include "fitting/ShellText.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxApplication.h"
#include "shell/KxMainForm.h"
#include "shell/MessageBoxes.h"
#include "shell/QvrDlgStatus.h"
#include "shell/QvrStatusLine.h"

namespace kx {

namespace {

inline constexpr const char* rscfittingmcdatasets = "Fitting Monte Carlo data sets...";
inline constexpr const char* rscfittingmfdataset = "Fitting Multi-Fit data set...";
inline constexpr const char* rscreading = "Reading...";
inline constexpr const char* rsccalculating = "Calculating...";
inline constexpr const char* rscsaving = "Saving: ";
inline constexpr const char* rscfmt_processingfile = "Processing file: %s";
inline constexpr const char* rscsearchingmfconfig = "Searching for multi-fit config.:";
inline constexpr const char* rscfmt_processingconfig = "Processing configuration: %d of %d";
inline constexpr const char* rscfmt_mfconfigfilenotexist = "The Multi-Fit configuration file %s does not exist.";
inline constexpr const char* rscfmt_overwriteresults = "Overwrite results file: %s?";
// The question names the file it would replace.
inline constexpr const char* rscfmt_resultscolumnsdiffer =
    "Number of data colums in the results file is different\r\nfrom the number of columns that will be in the "
    "results.\r\nOverwrite the results file: %s?";
inline constexpr const char* rscerrnomcresultsfile =
    "Results file: choose the file that the Monte Carlo results are written to (Analysis Set-Up, Monte Carlo "
    "tab).";
inline constexpr const char* rscerrnomfresultsfile =
    "Results file: choose the file that the Multi-Fit results are written to (Analysis Set-Up, Multi-Fit tab).";
inline constexpr int32_t QVRM_VIEWFIT = 2315;

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

QString WithName(const char* Format, const std::string& Name)
{
    return QString::fromUtf8(Format).replace(QStringLiteral("%s"), Q(Name));
}

// A results name that names no file: empty, a folder ("runs/", "runs/.", "runs/..") or an extension alone
// ("runs/.csv"). The run would write a hidden ".dta" or ".tdf" there.
bool NamesNoFile(const std::string& Name)
{
    const size_t slash = Name.find_last_of('/');
    const std::string_view file =
        slash == std::string::npos ? std::string_view(Name) : std::string_view(Name).substr(slash + 1);
    return file == ".." || ExtractFileBaseName(Name).empty();
}

bool FileExists(const std::string& Name)
{
    std::error_code ec;
    return std::filesystem::exists(Name, ec);
}

int32_t RunQuestion(const char* Caption, const QString& Text, TMsgDlgButtons Buttons, int32_t DefaultResult)
{
    return qvrMsgDlg(QString::fromUtf8(Caption), Text, TMsgDlgType::mtConfirmation, Buttons, DefaultResult, 0);
}

// What a run's reads have left in the data set. A Monte Carlo set is read without naming the data set
// after it, and the results file names it only once it has been read whole: a run that ends without its
// results must not leave the data set named after the file that was open before the run.
struct TRunDataSet {
    bool Replaced = false;  // a read of the run has replaced all or part of the data set
    std::string File;       // the file the data set then holds; empty when a read failed part-way
};

// One read of a run (Read, of FileName) that keeps RunData up to date; the read's result or exception is
// passed on. A read that fails without changing the data set leaves RunData as it was.
bool RunRead(TRunDataSet& RunData, const std::string& FileName, const std::function<bool()>& Read)
{
    LastReadChangedData = false;
    bool ok = false;
    try {
        ok = Read();
    } catch (...) {
        // How much of the file was read is not known.
        RunData = {true, std::string()};
        throw;
    }
    if (ok)
        RunData = {true, FileName};
    else if (LastReadChangedData)
        RunData = {true, std::string()};
    return ok;
}

// After a run that ended without loading its results: the data set is named after the file it was read
// from, or, when no file holds it, has no name and is unsaved.
void NameRunDataSet(const TRunDataSet& RunData)
{
    if (!RunData.Replaced) return;
    DataFileName = RunData.File;
    if (RunData.File.empty()) DataSaved = false;
}

void FreeRunStatusDlg()
{
    TqvrDlgStatus* dlg = RunStatusDlg;
    RunStatusDlg = nullptr;
    FreeStatusDlg(dlg);
}

void SetRunDlgLine(int32_t Line, const QString& Text)
{
    if (RunStatusDlg != nullptr) StatusDlgSetText(RunStatusDlg, Line, Text);
}

bool RunCancelled()
{
    return RunStatusDlg != nullptr && RunStatusDlg->Cancelled;
}

void GenerateReportNow()
{
    if (const auto& report = MainFormCommandHooks().GenerateReport) report();
}

QString ConfigLineError(const std::string& FileName, int32_t Line, const char* What)
{
    return QStringLiteral("Configuration file %1, line %2: %3").arg(Q(FileName)).arg(Line).arg(QString::fromUtf8(What));
}

}  // namespace

// ---- steps shared by the runs ----

void TKxMainForm::RunEstimates()
{
    kxl_global_vars& g = GlobalVars;
    if (g.ForceInitialEstimates == 0 || AnalysisMethod == 2 || !FHooks.FtnAutoEstimates) return;
    FHooks.FtnAutoEstimates(g.FtnNum, g.NC, TColNames(g.ColNames), TIntValues(g.FVS), g.NTerms, g.NKonsts, g.NIV,
                            TExtValues(g.K), g.FirstPt, g.LastPt, TVarExtValues(g.P));
}

void TKxMainForm::CallRunFit(bool ShowStatusDialog)
{
    kxl_global_vars& g = GlobalVars;
    // A request raised between fits (by the exception handler) ends nothing later.
    FitAbortRequested = false;
    if (!FHooks.RunFit) {
        FitSucceeded = false;
        return;
    }
    FitSucceeded = FHooks.RunFit(XDataArray(), YDataArray(), SigmaYDataArray(), TVarExtValues(g.P),
                                 TVarExtValues(g.PDev), g.ConstrainParameters != 0, TExtValues(g.PLL),
                                 TExtValues(g.PUL), ChiSquare, FitVariance, TerminationCriterion, FitIterations,
                                 TExtValues(g.K), g.NTerms, g.FirstPt, g.LastPt, g.NPts, WeightingMode, g.MaxIters,
                                 AnalysisMethod, ShowStatusDialog);
}

void TKxMainForm::ShowRunException(std::exception_ptr Exception)
{
    bool libraryError = false;
    try {
        std::rethrow_exception(Exception);
    } catch (const LibraryError&) {
        libraryError = true;
    } catch (...) {
    }
    const QString text = ExceptionText(Exception);
    if (!(libraryError && LibraryErrorShown(text)) && !text.isEmpty()) qvrErrorMsg(text);
    GlobalVars.LibError = 0;
}

bool TKxMainForm::LibraryErrorShown(const QString& Text)
{
    // The fit-error notice has shown it: the exception is its second way to the user.
    if (!FShownFitErrorNotice.isEmpty() && Text == FShownFitErrorNotice) {
        FShownFitErrorNotice.clear();
        return true;
    }
    // Shown now: the notice, when it comes (also inside the box), does not show it again.
    FShownLibraryError = Text;
    return false;
}

bool TKxMainForm::FitStep(const std::function<void()>& Step)
{
    // Errors shown before have nothing to do with this fit's.
    ShownFitError.clear();
    FShownLibraryError.clear();
    FShownFitErrorNotice.clear();
    try {
        Step();
        return true;
    } catch (...) {
        // The fit has failed, also when an earlier one succeeded, and has left no results. Its error is shown
        // once: not when the model call has shown it (EvalFTN shows a module's error before raising it), nor
        // when its fit-error notice has come, which the clean-up may deliver.
        const std::exception_ptr error = std::current_exception();
        FitCleanup();
        FitSucceeded = false;
        // The fit page then shows what it shows before any fit: the parameters as the fit left them, no
        // variance, iterations or deviations.
        ClearFitResults();
        if (ShownFitError.empty() || ExceptionText(error).toStdString() != ShownFitError)
            ShowRunException(error);
        GlobalVars.LibError = 0;
        return false;
    }
}

void TKxMainForm::GenerateRunReport()
{
    try {
        GenerateReportNow();
    } catch (...) {
        // A report that failed after the user cancelled the run (the word processor given up at that Cancel)
        // is shown, and the run ends as its Cancel ends it, with the results of its fits loaded.
        if (!RunCancelled()) throw;
        ShowRunException(std::current_exception());
    }
}

void TKxMainForm::SetRunStatus(const QString& Text, const QString& DialogLine2)
{
    if (!DialogLine2.isEmpty()) SetRunDlgLine(2, DialogLine2);
    StatusLine->SetCaption(Text);
}

void TKxMainForm::SetRunProgress(int32_t Position)
{
    if (RunStatusDlg != nullptr) {
        StatusDlgSetPosition(RunStatusDlg, 1, Position);
        RunStatusDlg->repaint();
    }
    SetBarPosition(*StatusLine->Bar(2), Position);
}

void TKxMainForm::ShowRunStatusDlg(const QString& Caption)
{
    if (RunStatusDlg != nullptr) return;
    RunStatusDlg = ShowStatusDlg(Caption);
    for (int32_t line = 1; line <= 3; ++line) StatusDlgSetText(RunStatusDlg, line, QString());
    StatusDlgSetMemoVisible(RunStatusDlg, 3, false);
    StatusDlgSetBarVisible(RunStatusDlg, 2, false);
    StatusDlgSetBarVisible(RunStatusDlg, 3, false);
    RunStatusDlg->repaint();
}

void TKxMainForm::EndRunDisplay(bool ShowDataPage)
{
    FreeRunStatusDlg();
    MarkPagesAndProcess(QVRM_SETCONTENTSPENDING);
    if (ShowDataPage) ViewCommand(QVRM_VIEWDATA);
    UpdateFormCaption();
    UpdateActiveChildForm();
    UpdateMenus();
    StatusLine->SetCaption(QString());
    SetBarPosition(*StatusLine->Bar(1), 0);
    SetBarPosition(*StatusLine->Bar(2), 0);
}

bool TKxMainForm::LoadRunResults(const std::string& FileName)
{
    if (!FHooks.OpenDataFile || !FHooks.OpenDataFile(Q(FileName))) return false;
    kxl_global_vars& g = GlobalVars;
    DataFileName = FileName;
    DataSaved = true;
    UpdateFormCaption();
    if (g.LastPt > g.NPts) g.LastPt = g.NPts;
    if (g.FirstPt >= g.LastPt) g.FirstPt = 1;
    dfsMRUFileList1->AddItem(Q(FileName));
    DataFolder = (QFileInfo(Q(FileName)).path() + QLatin1Char('/')).toStdString();
    ViewCommand(QVRM_VIEWDATA);
    return true;
}

// ---- the command ----

void TKxMainForm::actAnalyzeAnalyzeExecute()
{
    if (AnalyzeRunning) return;
    // The run fits the data as the user sees them: a value still being typed is stored first (the grid
    // takes no edit once the run has begun).
    if (!DataPageEditStored()) return;
    {
        TAnalyzeGuard guard;
        StatusLine->SetCaption(QString());
        HourglassCursor hourglass;
        try {
            switch (AnalysisType) {
                case 0:
                    if (FitStep([this] { RunEstimates(); }) && DoOneAnalysis()) {
                        MarkPagesAndProcess(QVRM_SETRECALCPENDING);
                        ViewCommand(QVRM_VIEWFIT);
                    }
                    break;
                case 1:
                    // The run opens its data sets without the unsaved-data question: it is asked once here,
                    // before the results file is written.
                    if (PrepareMCResultsFile(FHooks.ConfirmSaveCurrentData)) {
                        MonteCarloRunning = true;
                        MCDataSetNumber = MonteCarlo_DataSetNum_First - 1;
                        RunMonteCarloAnalysis();
                        MarkPagesAndProcess(QVRM_SETRECALCPENDING);
                        ViewCommand(QVRM_VIEWFIT);
                    }
                    break;
                case 2:
                    if (PrepareMFResultsFile()) {
                        MultiFitRunning = true;
                        MFConfigNumber = MFConfigNumberFirst - 1;
                        RunMultiFitAnalysis();
                    }
                    break;
                default: break;
            }
        } catch (...) {
            ShowRunException(std::current_exception());
        }
        MonteCarloRunning = false;
        MultiFitRunning = false;
        MarkPagesAndProcess(QVRM_SETRECALCPENDING);
        ViewCommand(QVRM_VIEWFIT);
    }
    // The menus locked while the command ran follow the program state again.
    UpdateMenus();
}

bool TKxMainForm::DoOneAnalysis()
{
    HourglassCursor hourglass;
    FitStep([this] { CallRunFit(StatusDlgDisplayFitting); });
    if (FitSucceeded && GenerateReportAfterFit) {
        MarkPagesAndProcess(QVRM_SETRECALCPENDING);
        UpdateActiveChildForm();
        UpdateMenus();
        GenerateReportNow();
    }
    return FitSucceeded;
}

// ---- Monte Carlo ----

bool TKxMainForm::PrepareMCResultsFile(const std::function<bool()>& BeforeWriting)
{
    const kxl_global_vars& g = GlobalVars;
    std::copy(std::begin(g.P), std::end(g.P), MCInitialP.begin());
    std::string& name = MonteCarlo_ResultsDataSet_FileName;
    // Without a file name the results would go to a hidden ".dta" of the current or the named folder.
    if (NamesNoFile(name)) {
        qvrErrorMsg(QString::fromUtf8(rscerrnomcresultsfile));
        return false;
    }
    // The results are always written under the ".dta" form of the name: that is the file to ask about, so
    // that another extension never replaces an existing .dta without a question.
    name = ChangeFileExt(name, ".dta");
    // The questions decide between appending and writing the file anew; it is written last of all.
    bool append = false;
    if (FileExists(name)) {
        const int32_t count = ReadMCResultsColumnCount(name);
        const int32_t expected = 2 * g.NTerms + 3 - (CurFtnIsLinear ? 1 : 0);
        if (count > 0 && count == expected) {
            switch (RunQuestion(rscverify, WithName(rscfmt_appendresults, name), mbYes | mbNo | mbCancel,
                                mrYes)) {
                case mrYes: append = true; break;
                case mrNo:
                    if (RunQuestion(rscerrconfirm, WithName(rscfmt_overwriteresults, name), mbYes | mbNo,
                                    mrNo) != mrYes)
                        return false;
                    break;
                default: return false;
            }
        } else if (RunQuestion(rscerrconfirm, WithName(rscfmt_resultscolumnsdiffer, name), mbYes | mbNo,
                               mrNo) != mrYes) {
            // A file that is not a results file of this run may be anything of the user's: replaced only on a
            // Yes.
            return false;
        }
    }
    if (BeforeWriting && !BeforeWriting()) return false;
    return append || CreateMCResultsFile(name);
}

bool TKxMainForm::RunMonteCarloAnalysis()
{
    kxl_global_vars& g = GlobalVars;
    bool loaded = false;
    bool ended = false;  // by an exception: no results are loaded
    TRunDataSet runData;
    int32_t opened = 0;
    std::string firstLookedFor;
    try {
        if (StatusDlgDisplayMCFitting) ShowRunStatusDlg(QString::fromUtf8(rscfittingmcdatasets));
        const QString reading = QString::fromUtf8(rscreading);
        const QString calculating = QString::fromUtf8(rsccalculating);
        while (MCDataSetNumber < MonteCarlo_DataSetNum_Last && !RunCancelled() && MonteCarloRunning) {
            const int32_t n = ++MCDataSetNumber;
            const std::string padded =
                MCDataFileName(MonteCarlo_DataPathName, MonteCarlo_BaseDataFileName, MCNumberDigits, n);
            const QString processing = WithName(rscfmt_processingfile, QFileInfo(Q(padded)).fileName().toStdString());
            SetRunDlgLine(1, processing);
            SetRunStatus(reading, reading);
            const std::string name =
                FindMCDataFile(MonteCarlo_DataPathName, MonteCarlo_BaseDataFileName, n, FileExists);
            if (firstLookedFor.empty()) firstLookedFor = padded;
            // A missing data set is passed over silently.
            if (!FHooks.OpenDataFile || !RunRead(runData, name, [&] { return FHooks.OpenDataFile(Q(name)); }))
                continue;
            ++opened;
            FitIterations = 0;
            ChiSquare = 0;
            FitVariance = 0;
            SetRunStatus(processing, calculating);
            SetRunStatus(calculating, QString());
            std::copy(MCInitialP.begin(), MCInitialP.end(), std::begin(g.P));
            if (UseAllDataInFit) {
                g.FirstPt = 1;
                g.LastPt = g.NPts;
            }
            if (!FitStep([this] {
                    RunEstimates();
                    CallRunFit(false);
                })) {
                ended = true;
                break;
            }
            shell::AppProcessMessages();
            SetRunProgress(RunProgress(n, MonteCarlo_DataSetNum_First, MonteCarlo_DataSetNum_Last));
            shell::AppProcessMessages();
            // A fit ended by the exception handler's request counts as failed.
            if (FitSucceeded && !FitAbortRequested) {
                const QString saving = QString::fromUtf8(rscsaving) + QStringLiteral("...");
                SetRunStatus(saving, saving);
                shell::AppProcessMessages();
                AppendMCResultsRow(MonteCarlo_ResultsDataSet_FileName);
                if (GenerateReportAfterFit) {
                    MarkPagesAndProcess(QVRM_SETCONTENTSPENDING);
                    UpdateActiveChildForm();
                    GenerateRunReport();
                }
            }
            FitAbortRequested = false;
        }
        if (!ended) {
            MonteCarloRunning = false;
            FreeRunStatusDlg();
            if (opened > 0) {
                const std::string& results = MonteCarlo_ResultsDataSet_FileName;
                loaded = RunRead(runData, results, [&] { return LoadRunResults(results); });
            } else if (!firstLookedFor.empty()) {
                // Not one set of the range exists: the data set stays, and the user learns why nothing ran.
                qvrErrorMsg(Q(FileError::CannotOpen(firstLookedFor, ENOENT).what()));
            }
        }
    } catch (...) {
        // Something besides the fit raised (a data set or the results file that cannot be read or written,
        // the estimates): shown once, and the run ends as after a fit exception.
        ShowRunException(std::current_exception());
        ended = true;
    }
    if (ended) {
        FitCleanup();
        MonteCarloRunning = false;
        loaded = false;
    }
    if (!loaded) NameRunDataSet(runData);
    EndRunDisplay(ended);
    return loaded;
}

// ---- multi-fit ----

bool TKxMainForm::PrepareMFResultsFile()
{
    kxl_global_vars& g = GlobalVars;
    const std::string& configs = MultiFit_Configs_FileName;
    if (!FileExists(configs)) {
        qvrErrorMsg(WithName(rscfmt_mfconfigfilenotexist, configs));
        return false;
    }
    TMFConfigHead head;
    try {
        head = ReadMFConfigHead(configs);
        int32_t bad = 0;
        if (const char* field = MFConfigCountOutOfRange(head, bad))
            throw MFConfigError(std::string(field) + ": " + std::to_string(bad) + " lies outside 0 to " +
                                std::to_string(KXL_NVALS));
    } catch (const MFConfigError& e) {
        qvrErrorMsg(ConfigLineError(configs, 1, e.what()));
        return false;
    }
    g.MF_NFVS = head.MF_NFVS;
    g.MF_NKonsts = head.MF_NKonsts;
    g.MF_NTerms = head.MF_NTerms;
    std::string& results = MultiFit_ResultsDataSet_FileName;
    const bool noFile = NamesNoFile(results);
    const std::string ext = LowerFileExt(results);
    if (!noFile && ext != ".tdf" && ext != ".sdf") results = ChangeFileExt(results, ".tdf");
    // The function of the configuration file decides the iterations column, as for the header and the rows.
    CurFtnIsLinear = GetFtnIsLinear(head.FtnNum);
    if (MFConfigNumberFirst == MFConfigNumberLast) return true;
    // Without a file name the results would go to a hidden ".tdf" of the current or the named folder.
    if (noFile) {
        qvrErrorMsg(QString::fromUtf8(rscerrnomfresultsfile));
        return false;
    }
    if (!FileExists(results)) return ReadMFConfig(results);
    const int32_t expected = g.MF_NFVS + 8 + g.MF_NKonsts + 2 * g.MF_NTerms + (CurFtnIsLinear ? 0 : 1);
    if (ReadMFResultsFieldCount(results) == expected) {
        if (RunQuestion(rscerrconfirm, WithName(rscfmt_appendresults, results), mbYes | mbNo, mrYes) == mrYes)
            return true;
        return RunQuestion(rscerrconfirm, WithName(rscfmt_overwriteresults, results), mbYes | mbNo, mrNo) == mrYes &&
               ReadMFConfig(results);
    }
    return RunQuestion(rscerrconfirm, WithName(rscfmt_resultscolumnsdiffer, results), mbYes | mbNo, mrNo) ==
               mrYes &&
           ReadMFConfig(results);
}

bool TKxMainForm::RunMultiFitAnalysis()
{
    kxl_global_vars& g = GlobalVars;
    int32_t& first = MFConfigNumberFirst;
    int32_t& last = MFConfigNumberLast;
    std::string& resultsName = MultiFit_ResultsDataSet_FileName;
    const std::string& configName = MultiFit_Configs_FileName;
    std::unique_ptr<TAppendedFile> results;
    bool loaded = false;
    bool ended = false;  // by a fault or a stop while skipping: no results are loaded
    TRunDataSet runData;
    try {
        // The function named on the configuration file's first line decides the iterations column of every
        // row, as it did for the results file's header (PrepareMFResultsFile took it from there).
        const bool linear = CurFtnIsLinear;
        if (last < first) last = first > INT32_MAX - 1000 ? INT32_MAX : first + 1000;
        if (StatusDlgDisplayMFFitting) ShowRunStatusDlg(QString::fromUtf8(rscfittingmfdataset));
        std::ifstream configs(configName, std::ios::binary);
        if (!configs) throw FileError::CannotOpen(configName, errno != 0 ? errno : ENOENT);
        if (first != last) {
            if (!FileExists(resultsName) && !ReadMFConfig(resultsName)) {
                qvrErrorMsg(QStringLiteral("Results file ") + Q(resultsName) + QStringLiteral(" couldn't be created!"));
                ended = true;
            } else {
                results = std::make_unique<TAppendedFile>(resultsName);
                const QString searching = QString::asprintf("%s %d", rscsearchingmfconfig, MFConfigNumber);
                SetRunDlgLine(1, searching);
                StatusLine->SetCaption(searching);
            }
        }
        const bool tabs = LowerFileExt(resultsName) == ".tdf";
        int32_t lineNumber = 0;
        std::string line;
        auto nextLine = [&] {
            if (!std::getline(configs, line)) return false;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            ++lineNumber;
            return true;
        };

        // Skip the configurations before the first one wanted.
        int32_t numberRead = 0;
        while (!ended && numberRead < MFConfigNumber) {
            if (!nextLine()) {
                MFConfigNumber = last < INT32_MAX ? last + 1 : last;
                break;
            }
            const auto fields = MFConfigFields(line, true);
            if (fields.empty()) continue;
            int32_t number = 0;
            // A line whose number does not read is passed over here; the fits read only the lines after it.
            if (ParseDecimalInt(fields.front(), number)) numberRead = number;
            SetRunProgress(RunProgress(numberRead, first, last));
            shell::AppProcessMessages();
            if (RunCancelled() || !MultiFitRunning) {
                shell::AppProcessMessages();
                ended = true;
                break;
            }
        }

        while (!ended && !RunCancelled() && MFConfigNumber < last && MultiFitRunning && nextLine()) {
            if (MFConfigFields(line, true).empty()) continue;
            TMFConfigLine config;
            try {
                config = ParseMFConfigLine(line, g.NC - 2);
            } catch (const MFConfigError& e) {
                // A later run resumes after this line when its number reads.
                const auto fields = MFConfigFields(line, true);
                int32_t number = 0;
                if (!fields.empty() && ParseDecimalInt(fields.front(), number)) MFConfigNumber = number;
                qvrErrorMsg(ConfigLineError(configName, lineNumber, e.what()));
                ended = true;
                break;
            }
            LoadMFConfigLine(config);

            const QString processing = QString::asprintf(rscfmt_processingconfig, MFConfigNumber, last);
            SetRunDlgLine(1, processing);
            SetRunDlgLine(2, QString::fromUtf8(rscreading));
            if (RunStatusDlg != nullptr) RunStatusDlg->repaint();
            shell::AppProcessMessages();
            // A configuration beyond the last one wanted is read, not fitted.
            if (MFConfigNumber > last) continue;
            FitIterations = 0;
            ChiSquare = 0;
            FitVariance = 0;
            SetRunDlgLine(2, QString::fromUtf8(rsccalculating));
            shell::AppProcessMessages();
            StatusLine->SetCaption(processing);
            if (!FitStep([this] {
                    RunEstimates();
                    CallRunFit(false);
                })) {
                ended = true;
                break;
            }
            SetRunProgress(RunProgress(MFConfigNumber, first, last));
            shell::AppProcessMessages();
            // A fit ended by the exception handler's request counts as failed.
            if (FitSucceeded && !FitAbortRequested) {
                shell::AppProcessMessages();
                if (results) {
                    const QString saving = QString::fromUtf8(rscsaving) + QStringLiteral("...");
                    SetRunStatus(saving, saving);
                    results->Append(MFResultsRow(tabs, linear));
                }
                if (GenerateReportAfterFit) {
                    shell::AppProcessMessages();
                    UpdateMenus();
                    GenerateRunReport();
                }
            }
            FitAbortRequested = false;
        }
    } catch (...) {
        // A configuration or results file that cannot be opened, read or written, the estimates: shown once.
        ShowRunException(std::current_exception());
        ended = true;
    }
    MultiFitRunning = false;
    FreeRunStatusDlg();
    // A later run continues after the last configuration read.
    if (MFConfigNumber < last) first = MFConfigNumber + 1;
    results.reset();
    if (ended) {
        FitCleanup();
    } else {
        try {
            loaded = RunRead(runData, resultsName, [&] { return LoadRunResults(resultsName); });
        } catch (...) {
            ShowRunException(std::current_exception());
        }
    }
    if (!loaded) NameRunDataSet(runData);
    EndRunDisplay(false);
    return loaded;
}

}  // namespace kx
