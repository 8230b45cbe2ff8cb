/*
 * Keeps the generate dialogs' record and moves it between the program state and the dialogs. Load
 * fills the record from the globals when a dialog opens, and the tabs then edit it:
 * AcceptGenFunction commits a function set-up, and the grid functions read and write cells in
 * place. CheckGenDataOk then checks OK, and Apply copies the record back. A function set-up runs
 * on a working copy and reaches the record only when it succeeds, so a refused or failing dialogue
 * leaves the record as it was. TheRec is shared by all three dialogs for the whole run.
 */
#include "windows/logic/GenData.h"

#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <span>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/Preferences.h"
#include "core/WideText.h"
#include "fitting/ExportWrappers.h"
#include "fitting/MultiFitFiles.h"
#include "windows/logic/FunctionTabRules.h"
#include "windows/logic/StateCopy.h"

namespace kx {

// Settings kept only while the program runs, read and written only through the record; these
// initial values hold until the first OK.
bool ResetRndNum = false;
bool SetANV = true;
Extended ANV = 0;

namespace {

// Fields that Load does not fill, and X ranges it skips without points, keep the last dialog's
// values.
TGenDataRec TheRec;

constexpr int32_t ProposedPoints = 51;

int32_t Count(int32_t N)
{
    // Keeps loops and grid row counts within the arrays even for a corrupt count; for example, -3
    // gives 0, so the grid shows only its header row.
    return std::clamp<int32_t>(N, 0, KXL_NVALS);
}

// The default names of a data set of NC columns: X or X1.., Y, SigmaY; none above NC.
void SetDefaultColumnNames(std::array<std::string, KXL_NNAMES>& Names, int32_t NC)
{
    // Slot i - 1 holds column i; for example, NC 3 names slots 0..2 and empties the rest.
    for (int32_t i = 1; i <= KXL_NNAMES; ++i)
        Names[static_cast<std::size_t>(i - 1)] = i <= NC ? DefaultColumnName(i, NC) : std::string();
}

// snprintf cuts longer text at 255 characters and still ends it with a NUL.
std::string FormatText(const char* Format, auto... Args)
{
    char text[256];
    std::snprintf(text, sizeof text, Format, Args...);
    return text;
}

}  // namespace

TGenDataRec& GenDataRec()
{
    return TheRec;
}

void ResetGenDataRec()
{
    TheRec = TGenDataRec{};
}

void LoadGenDataTransferRec(TGenDataRec& Rec, FtnServices& Services)
{
    const kxl_global_vars& g = GlobalVars;
    Rec.FtnNamesList = Services.FtnNames();
    Rec.FtnCategoriesList = Services.FtnCategories();
    Rec.FtnNum = g.FtnNum;
    CopyArray(Rec.FVS, g.FVS);
    Rec.NTerms = g.NTerms;
    Rec.NKonsts = g.NKonsts;
    Rec.NIV = g.NIV;
    // Without a data set there are no columns yet: the function's X columns, Y and SigmaY.
    Rec.NC = std::max({g.NC, Rec.NIV + 2, 3});
    CopyArray(Rec.K, g.K);
    CopyArray(Rec.P, g.P);
    CopyNames(Rec.PNames, g.PNames);
    CopyNames(Rec.KNames, g.KNames);
    CopyNames(Rec.ColNames, g.ColNames);
    // Zero or one point proposes 51 points.
    Rec.NPtsToGen = g.NPts > 1 ? g.NPts : ProposedPoints;
    // With one point, the start and end X are both taken from that point; with none, the previous
    // ranges stay.
    if (g.NPts >= 1) {
        GetXRow(1, std::span<Extended, KXL_NVALS>(Rec.XStart));
        GetXRow(g.NPts, std::span<Extended, KXL_NVALS>(Rec.XEnd));
    }
    Rec.SpaceLog = SpaceLog;
    Rec.SpaceAllLog = SpaceAllLog;
    Rec.GenerateDataSigmaY = GenerateDataSigmaY;
    Rec.GenerateErrors = GenerateErrors;
    Rec.ResetRndNum = ResetRndNum;
    Rec.NoiseSD = NoiseSD;
    Rec.SetANV = SetANV;
    Rec.ANV = ANV;
    Rec.AddNoiseKind = AddNoiseKind;
    Rec.LimitYValues = LimitYValues;
    Rec.MinYLimit = MinYLimit;
    Rec.MaxYLimit = MaxYLimit;
    Rec.MCDataPath = MonteCarlo_DataPathName;
    Rec.MCBaseFileName = MonteCarlo_BaseDataFileName;
    Rec.MCFirstNum = MonteCarlo_DataSetNum_First;
    Rec.MCLastNum = MonteCarlo_DataSetNum_Last;
    Rec.DataTitle = DataTitle;
    Rec.DataSubTitle = DataSubTitle;
    Rec.MFConfigsFileName = MultiFit_Configs_FileName;
    Rec.MFConfigsTitle = MultiFit_Configs_Title;
    Rec.MFConfigsSubTitle = MultiFit_Configs_SubTitle;
    Rec.MFConfigNumFirst = MFConfigNumberFirst;
    Rec.MFConfigNumLast = MFConfigNumberLast;
    Rec.MF_NFVS = g.MF_NFVS;
    Rec.MF_NKonsts = g.MF_NKonsts;
    Rec.MF_NTerms = g.MF_NTerms;
    Rec.MF_NIV = g.MF_NIV;
    Rec.FtnSetupAccepted = false;
}

void ApplyGenDataTransferRec(TGenDataRec& Rec, TGenDataDlg Dlg)
{
    kxl_global_vars& g = GlobalVars;
    // Asked first: a library error then leaves the program state as it was.
    TFtnTabEnableInput method;
    if (Rec.FtnSetupAccepted) {
        method.Linear = Services().GetFtnIsLinear(Rec.FtnNum);
        method.MultiFitPermitted = Services().FtnMultiFitPermitted(Rec.FtnNum);
        method.Method = AnalysisMethod;
        method.Type = AnalysisType;
    }
    g.FtnNum = Rec.FtnNum;
    CopyArray(g.FVS, Rec.FVS);
    g.NTerms = Rec.NTerms;
    g.NKonsts = Rec.NKonsts;
    g.NIV = Rec.NIV;
    g.NC = Rec.NC;
    CopyArray(g.K, Rec.K);
    CopyArray(g.P, Rec.P);
    CopyNames(g.PNames, Rec.PNames);
    CopyNames(g.KNames, Rec.KNames);
    if (Dlg != TGenDataDlg::MultiFit) {
        // Clamped into 0..MaxPts; FitRangeIntoData then keeps the analysis range inside the new
        // count.
        g.NPts = std::clamp(Rec.NPtsToGen, 0, g.MaxPts);
        FitRangeIntoData();
    }
    // Only columns 1..NC are given default names; names above NC are copied as they stand.
    for (int32_t i = 1; i <= KXL_NNAMES; ++i) {
        std::string& name = Rec.ColNames[static_cast<std::size_t>(i - 1)];
        if (name.empty() && i <= Rec.NC) name = DefaultColumnName(i, Rec.NC);
    }
    CopyNames(g.ColNames, Rec.ColNames);
    if (Rec.FtnSetupAccepted) {
        // The next fit is one of the new function: its set-up's options and limits, its linearity, and a
        // method and analysis type it allows (as the analysis set-up's Function tab would switch them).
        std::fill(std::begin(g.PDev), std::end(g.PDev), Extended{0});
        g.NFVS = Rec.NFVS;
        CopyArray(g.PLL, Rec.PLL);
        CopyArray(g.PUL, Rec.PUL);
        g.ConstrainParameters = Rec.ConstrainParameters ? 1 : 0;
        CurFtnIsLinear = method.Linear;
        // Built from the current method and type with ConstrainParameters false; for example, lls
        // checked with a nonlinear function gives nls.
        const TFtnTabEnableState allowed = FtnTabEnableState(method);
        AnalysisMethod = allowed.Method;
        AnalysisType = allowed.Type;
    }

    SpaceLog = Rec.SpaceLog;
    SpaceAllLog = Rec.SpaceAllLog;
    GenerateDataSigmaY = Rec.GenerateDataSigmaY;
    GenerateErrors = Rec.GenerateErrors;
    ResetRndNum = Rec.ResetRndNum;
    NoiseSD = Rec.NoiseSD;
    SetANV = Rec.SetANV;
    ANV = Rec.ANV;
    AddNoiseKind = Rec.AddNoiseKind;
    LimitYValues = Rec.LimitYValues;
    MinYLimit = Rec.MinYLimit;
    MaxYLimit = Rec.MaxYLimit;
    MonteCarlo_DataPathName = Rec.MCDataPath;
    MonteCarlo_BaseDataFileName = Rec.MCBaseFileName;
    MonteCarlo_DataSetNum_First = Rec.MCFirstNum;
    MonteCarlo_DataSetNum_Last = Rec.MCLastNum;
    DataTitle = Rec.DataTitle;
    DataSubTitle = Rec.DataSubTitle;
    MultiFit_Configs_FileName = Rec.MFConfigsFileName;
    MultiFit_Configs_Title = Rec.MFConfigsTitle;
    MultiFit_Configs_SubTitle = Rec.MFConfigsSubTitle;
    MFConfigNumberFirst = Rec.MFConfigNumFirst;
    MFConfigNumberLast = Rec.MFConfigNumLast;
    g.MF_NFVS = Rec.MF_NFVS;
    g.MF_NKonsts = Rec.MF_NKonsts;
    g.MF_NTerms = Rec.MF_NTerms;
    g.MF_NIV = Rec.MF_NIV;
    // The state now holds generated values rather than those of the named file.
    DataFileName.clear();
}

bool GenVariableLogSpaced(int32_t I, bool SpaceLog, bool SpaceAllLog)
{
    // SpaceAllLog spaces every variable in decades, SpaceLog only the first; for example, I 2 with
    // only SpaceLog gives false.
    return SpaceAllLog || (I == 1 && SpaceLog);
}

int32_t GenPointsMax(TGenDataDlg Dlg)
{
    const kxl_global_vars& g = GlobalVars;
    // Monte Carlo sets reuse the current X values, so they can have no more points than the data
    // set holds.
    return Dlg == TGenDataDlg::MonteCarlo ? std::min(g.NPts, g.MaxPts) : g.MaxPts;
}

TGenDataCheck CheckGenDataOk(const TGenDataRec& Rec, TGenDataDlg Dlg)
{
    const kxl_global_vars& g = GlobalVars;
    // The checks run in order and the first failure is returned. The Monte Carlo limit comes
    // before the general range check so that its message is shown.
    if (Dlg == TGenDataDlg::MonteCarlo && Rec.NPtsToGen > GenPointsMax(Dlg))
        return {TGenDataRefusal::Points,
                FormatText("Monte Carlo data sets take the X values of the current data set: at most its %d "
                           "points can be generated.",
                           GenPointsMax(Dlg))};
    // No message, since the spin edit shows the range; the multi-fit dialog has no point count to
    // check.
    if (Dlg != TGenDataDlg::MultiFit && (Rec.NPtsToGen < 2 || Rec.NPtsToGen > g.MaxPts))
        return {TGenDataRefusal::Points, {}};
    // Widened so that a huge NIV cannot overflow when 2 is added.
    if (int64_t{Rec.NIV} + 2 > g.MaxNC)
        return {TGenDataRefusal::Columns,
                FormatText("This function needs %d data columns; a data set holds at most %d.", Rec.NIV + 2,
                           g.MaxNC)};
    // For example, NC 3 and NIV 2 need 4 columns, so the check refuses; the message reports 2 X
    // columns needed and 1 present.
    if (Dlg == TGenDataDlg::MonteCarlo && int64_t{Rec.NIV} + 2 > g.NC)
        return {TGenDataRefusal::Columns,
                FormatText("This function needs %d X columns; the current data set, whose X values Monte Carlo "
                           "data sets take, has %d.",
                           Rec.NIV, std::max(g.NC - 2, 0))};
    // Only a new data set spaces X ranges, and a decade scale cannot reach 0. The first offending
    // variable is named, and an unnamed one is shown as X<i>.
    if (Dlg == TGenDataDlg::DataSet)
        for (int32_t i = 1; i <= Count(Rec.NIV); ++i) {
            const auto at = static_cast<std::size_t>(i - 1);
            if (!GenVariableLogSpaced(i, Rec.SpaceLog, Rec.SpaceAllLog)) continue;
            if (Rec.XStart[at] != 0 && Rec.XEnd[at] != 0) continue;
            const std::string& name = Rec.ColNames[at];
            return {TGenDataRefusal::LogZero,
                    FormatText("%s cannot be spaced logarithmically: its range begins or ends at 0.",
                               name.empty() ? FormatText("X%d", i).c_str() : name.c_str())};
        }
    if (Dlg == TGenDataDlg::MonteCarlo && Rec.MCDataPath.empty())
        return {TGenDataRefusal::MCFolder,
                "Data Directory: choose the folder that the Monte Carlo data sets are written to."};
    if (Dlg == TGenDataDlg::MonteCarlo && Rec.MCBaseFileName.empty())
        return {TGenDataRefusal::MCBaseName,
                "Base file name: enter the name that the files of the Monte Carlo data sets begin with."};
    return {};
}

int32_t MFConfigCount(int32_t N)
{
    if (N < 1) return 0;
    // 2^21 - 1 = 2097151 already exceeds 1048576; returning here also keeps the shift below the
    // width of int32_t.
    if (N >= 21) return MaxMFConfigNumber;  // 2^21 - 1 is already above the maximum
    // For example, N 3 gives 7 and N 20 gives 1048575.
    return std::min<int32_t>((int32_t{1} << N) - 1, MaxMFConfigNumber);
}

bool AcceptGenFunction(TGenDataRec& Rec, int32_t FtnNum, TGenFtnTab Tab, FtnServices& Services)
{
    // The record is written only after the dialogue and the count check have both passed.
    TFtnSetup s = FtnSetupOf(Rec);
    int32_t nc = Rec.NC;
    bool ok = false;
    if (Tab == TGenFtnTab::MultiFit) {
        // Multi-fit set-ups describe the current data set: NIV is its X column count, for example
        // NC 5 gives NIV 3, and constraints are off.
        nc = GlobalVars.NC;
        s.NIV = s.MF_NIV = nc - 2;
        s.ConstrainParameters = false;
        ok = Services.SelectFTN(FtnNum, nc, s);
    } else {
        // The set-up's bounds follow the data set being generated while the flag is set.
        struct Generating {
            // The destructor clears the flag also when SelectFTN throws.
            Generating() { GlobalVars.GeneratingDataSet = 1; }
            ~Generating() { GlobalVars.GeneratingDataSet = 0; }
        } generating;
        ok = Services.SelectFTN(FtnNum, nc, s);
    }
    // A cancelled set-up, or counts outside 0..126, return before any field is written.
    if (!ok || !FtnSetupCountsValid(s)) return false;

    Rec.FtnNum = FtnNum;
    CommitFtnSetup(Rec, s);
    if (Tab == TGenFtnTab::MultiFit) {
        // Only the Multi-fit tab replaces the multi-fit counts and takes NC from the data set.
        Rec.NC = nc;
        Rec.MF_NFVS = s.MF_NFVS;
        Rec.MF_NKonsts = s.MF_NKonsts;
        Rec.MF_NTerms = s.MF_NTerms;
        Rec.MF_NIV = s.MF_NIV;
    }
    // NC follows the function as its X columns plus Y and SigmaY; for example, NIV 2 gives 4. A
    // changed NC replaces every column name, including typed ones.
    const int32_t newNC = Rec.NIV + 2;
    if (newNC != Rec.NC) {
        Rec.NC = newNC;
        SetDefaultColumnNames(Rec.ColNames, newNC);
    }
    Rec.FtnSetupAccepted = true;
    return true;
}

// ---- The grids ----

namespace {

bool InGenGrid(const TGenDataRec& Rec, TGenGrid Grid, int32_t Col, int32_t Row)
{
    // Parameters are counted with their value column even for a linear function.
    return Row >= 0 && Row < GenGridRowCount(Rec, Grid) && Col >= 0 && Col < GenGridColCount(Grid, false);
}

Extended* GenValueOf(TGenDataRec& Rec, TGenGrid Grid, int32_t Col, int32_t Row)
{
    // Row 0 is the header, so data row r uses slot r - 1; callers check the cell with InGenGrid
    // first.
    const auto i = static_cast<std::size_t>(Row - 1);
    switch (Grid) {
        // Column 0 is the label and 1 the name; column 2 is the value, or the minimum for
        // Variables, and Variables' column 3 is the maximum.
        case TGenGrid::Constants: return Col == 2 ? &Rec.K[i] : nullptr;
        case TGenGrid::Parameters: return Col == 2 ? &Rec.P[i] : nullptr;
        case TGenGrid::Variables: return Col == 2 ? &Rec.XStart[i] : Col == 3 ? &Rec.XEnd[i] : nullptr;
    }
    return nullptr;
}

std::string& GenNameOf(TGenDataRec& Rec, TGenGrid Grid, int32_t Row)
{
    const auto i = static_cast<std::size_t>(Row - 1);
    switch (Grid) {
        case TGenGrid::Constants: return Rec.KNames[i];
        case TGenGrid::Parameters: return Rec.PNames[i];
        case TGenGrid::Variables: break;
    }
    // The variables' names are the first NIV column names.
    return Rec.ColNames[i];
}

}  // namespace

int32_t GenGridColCount(TGenGrid Grid, bool Linear)
{
    switch (Grid) {
        case TGenGrid::Constants: return 3;
        case TGenGrid::Parameters: return Linear ? 2 : 3;
        case TGenGrid::Variables: return 4;
    }
    // An enum value outside the three gives 3 columns.
    return 3;
}

int32_t GenGridRowCount(const TGenDataRec& Rec, TGenGrid Grid)
{
    switch (Grid) {
        case TGenGrid::Constants: return Count(Rec.NKonsts) + 1;
        case TGenGrid::Parameters: return Count(Rec.NTerms) + 1;
        case TGenGrid::Variables: return Count(Rec.NIV) + 1;
    }
    // An enum value outside the three gives only the header row.
    return 1;
}

std::string GenGridCellText(const TGenDataRec& Rec, TGenGrid Grid, int32_t Col, int32_t Row)
{
    if (!InGenGrid(Rec, Grid, Col, Row)) return {};
    if (Row == 0) {
        static const char* const constants[] = {"Constant", "Name", "Value"};
        static const char* const parameters[] = {"Parameter", "Name", "Value"};
        static const char* const variables[] = {"Variable", "Name", "Min. Value", "Max. Value"};
        switch (Grid) {
            case TGenGrid::Constants: return constants[Col];
            case TGenGrid::Parameters: return parameters[Col];
            case TGenGrid::Variables: return variables[Col];
        }
    }
    if (Col == 0) {
        // For example, row 2 of Parameters gives "P2".
        const char* prefix = Grid == TGenGrid::Constants ? "K" : Grid == TGenGrid::Parameters ? "P" : "X";
        return prefix + std::to_string(Row);
    }
    // Cast only to share the lookup helpers; nothing is written here.
    auto& rec = const_cast<TGenDataRec&>(Rec);
    if (Col == 1) return GenNameOf(rec, Grid, Row);
    // Every column that InGenGrid admits past the name column has a value, so the pointer is not
    // null here.
    return GridValueText(*GenValueOf(rec, Grid, Col, Row));
}

bool GenGridCellEditable(TGenGrid Grid, int32_t Col, int32_t Row)
{
    if (Row < 1 || Col < 1) return false;
    // Labels and headers are never editable, and neither are parameter names.
    return !(Grid == TGenGrid::Parameters && Col == 1);
}

TCellStore StoreGenGridCell(TGenDataRec& Rec, TGenGrid Grid, int32_t Col, int32_t Row, const std::string& Shown,
                            const std::string& Typed)
{
    // A cell whose text is unchanged is not parsed again, so its stored value stays exact instead
    // of taking the value of its shown text.
    if (!InGenGrid(Rec, Grid, Col, Row) || !GenGridCellEditable(Grid, Col, Row) || Typed == Shown)
        return TCellStore::Unchanged;
    if (Col == 1) {
        // Names are stored as typed, without a check.
        GenNameOf(Rec, Grid, Row) = Typed;
        return TCellStore::Stored;
    }
    Extended* value = GenValueOf(Rec, Grid, Col, Row);
    if (value == nullptr) return TCellStore::Unchanged;
    // Refused when the text does not parse as a value.
    return ParseGridValue(Typed, *value) ? TCellStore::Stored : TCellStore::Refused;
}

}  // namespace kx
