#pragma once

// The generate-data record: the private copy of the program state that the three generate dialogs ("Generate
// a new data set", "Generate Monte Carlo Data Sets", "Generate Multi-Fit Configurations") edit on their tabs.
// It is filled from the program state whenever one of them opens and applied to it only on OK. There is one
// record for the whole run; between dialogs it keeps the last values (the X ranges in particular).
//
// Also here: the rules of its tabs without widgets (the OK check, a function choice on the Function and
// Multi-fit tabs, the grids of constants, parameters and variables, the configuration count of Reset).

#include <array>
#include <cstdint>
#include <string>

#include "core/Extended.h"
#include "fitting/FtnLists.h"
#include "modules/kxl_abi.h"
#include "windows/logic/FtnServices.h"
#include "windows/logic/RecordGrids.h"

namespace kx {

// Generation settings kept only while the program runs.
extern bool ResetRndNum;  // False
extern bool SetANV;       // True
extern Extended ANV;      // 0

inline constexpr const char* rscgendatacaption = "Generate a new data set";
inline constexpr const char* rscgendatamccaption = "Generate Monte Carlo Data Sets";
inline constexpr const char* rscgendatamfcaption = "Generate Multi-Fit Configurations";
// The category of the multi-fit functions, the only one the Multi-fit tab offers.
inline constexpr const char* rscmultifitcategory = "Multi-Fit";
// The highest configuration number the Multi-fit tab offers.
inline constexpr int32_t MaxMFConfigNumber = 1048576;

struct TGenDataRec {
    const TqvrFtnNamesList* FtnNamesList = nullptr;
    const TqvrCategoriesList* FtnCategoriesList = nullptr;
    int32_t FtnNum = 0;
    int32_t NC = 0;
    int32_t NFVS = 0;  // only a function choice sets it
    std::array<int32_t, KXL_NVALS> FVS{};
    int32_t NTerms = 0;
    int32_t NKonsts = 0;
    int32_t NIV = 0;
    std::array<Extended, KXL_NVALS> XStart{};
    std::array<Extended, KXL_NVALS> XEnd{};
    std::array<Extended, KXL_NVALS> K{};
    std::array<Extended, KXL_NVALS> P{};
    std::array<std::string, KXL_NNAMES> PNames;  // UTF-8
    std::array<std::string, KXL_NNAMES> KNames;
    std::array<std::string, KXL_NNAMES> ColNames;
    std::array<Extended, KXL_NVALS> PLL{};  // only a function choice sets them
    std::array<Extended, KXL_NVALS> PUL{};
    int32_t NPtsToGen = 0;
    bool SpaceLog = false;
    bool SpaceAllLog = false;
    bool GenerateDataSigmaY = false;
    bool GenerateErrors = false;
    bool ResetRndNum = false;  // stored, read by no generation
    Extended NoiseSD = 0;
    bool SetANV = false;
    Extended ANV = 0;
    int32_t AddNoiseKind = 0;  // 0 "N", 1 "N * 0.01 * Y", 2 "N * 0.01 * YFS Setting"
    bool LimitYValues = false;  // stored, read by no generation
    Extended MinYLimit = 0;
    Extended MaxYLimit = 0;
    std::string MCDataPath;
    std::string MCBaseFileName;
    int32_t MCFirstNum = 0;
    int32_t MCLastNum = 0;
    std::string DataTitle;
    std::string DataSubTitle;
    std::string MFConfigsFileName;
    std::string MFConfigsTitle;
    std::string MFConfigsSubTitle;
    int32_t MFConfigNumFirst = 0;
    int32_t MFConfigNumLast = 0;
    int32_t MF_NFVS = 0;
    int32_t MF_NKonsts = 0;
    int32_t MF_NTerms = 0;
    int32_t MF_NIV = 0;
    bool ConstrainParameters = false;  // only a function choice sets it
    // A function set-up was accepted since the record was filled: OK clears the last fit's deviations.
    bool FtnSetupAccepted = false;

    bool operator==(const TGenDataRec&) const = default;
};

// The one record of the run, and its return to a fresh record (tests).
TGenDataRec& GenDataRec();
void ResetGenDataRec();

enum class TGenDataDlg { DataSet, MonteCarlo, MultiFit };

// Fills Rec from the program state: the function and its set-up, the proposed point count (NPts, or 51 for
// fewer than 2 points), the X ranges from the first and last point (kept without a point), the generation
// settings, titles and the Monte Carlo and multi-fit names and numbers. NFVS, PLL, PUL and
// ConstrainParameters are not filled.
void LoadGenDataTransferRec(TGenDataRec& Rec, FtnServices& Services);
// Copies Rec into the program state after OK of dialog Dlg (CheckGenDataOk passed): the function, its set-up
// and names (an empty column name 1..NC gets its default name first), the generation settings, titles and
// names; DataFileName emptied. NPts := NPtsToGen taken to at most MaxPts, except after the multi-fit dialog,
// which shows no point count. When a function set-up was accepted in the dialog, the last fit's deviations
// are cleared and NFVS, PLL, PUL and ConstrainParameters of that set-up are applied, CurFtnIsLinear follows
// the function, and AnalysisMethod and AnalysisType are switched as the analysis set-up's Function tab
// switches them for it (nls for a nonlinear function, lls for a linear one, no multi-fit where it is not
// permitted). A library error raised before anything is applied passes with the state unchanged.
void ApplyGenDataTransferRec(TGenDataRec& Rec, TGenDataDlg Dlg);

enum class TGenDataRefusal {
    None,
    // The point count lies outside 2..MaxPts (the spin edit shows it; no message), or, for Monte Carlo sets,
    // above the current data set's NPts (with a message).
    Points,
    // NIV + 2 columns exceed MaxNC, or, for Monte Carlo sets, the current data set's NC.
    Columns,
    LogZero,  // a log-spaced variable's range begins or ends at 0
    // Monte Carlo sets without a folder ("Data Directory") or without a base file name: no set is written.
    MCFolder,
    MCBaseName,
};
struct TGenDataCheck {
    TGenDataRefusal Refusal = TGenDataRefusal::None;
    std::string Message;  // the text of the error box; empty for None and Points
};
// Whether OK of dialog Dlg may apply Rec.
TGenDataCheck CheckGenDataOk(const TGenDataRec& Rec, TGenDataDlg Dlg);
// The most points dialog Dlg generates: MaxPts; for Monte Carlo sets, which take the current data set's X
// values, its NPts.
int32_t GenPointsMax(TGenDataDlg Dlg);

// Whether independent variable I (1-based) is spaced in decades.
bool GenVariableLogSpaced(int32_t I, bool SpaceLog, bool SpaceAllLog);

// The number of multi-fit configurations of a function with N parameters: 2^N - 1, saturated at
// MaxMFConfigNumber; 0 for N < 1.
int32_t MFConfigCount(int32_t N);

enum class TGenFtnTab { Function, MultiFit };
// A function chosen on the Function or Multi-fit tab: its set-up dialogue on working copies of the record's
// set-up (the Function tab's with GeneratingDataSet set for the call, so that bounds follow the data set
// being generated; the Multi-fit tab's for the current data set), committed when it went through. A changed
// NC gives the columns their default names. P stays. False (record unchanged) when the set-up did not go
// through; a library error passes with the record unchanged.
bool AcceptGenFunction(TGenDataRec& Rec, int32_t FtnNum, TGenFtnTab Tab, FtnServices& Services);

// The grids of the Constants, Parameters and Variables tabs, read from and written into the record in place
// with the record grids' value text and editing rules (windows/logic/RecordGrids.h).
enum class TGenGrid { Constants, Parameters, Variables };
// Constants 3; Parameters 2 for a linear function (no value column), else 3; Variables 4.
int32_t GenGridColCount(TGenGrid Grid, bool Linear);
// One header row and one row per constant, parameter or variable (the count taken into 0..126).
int32_t GenGridRowCount(const TGenDataRec& Rec, TGenGrid Grid);
std::string GenGridCellText(const TGenDataRec& Rec, TGenGrid Grid, int32_t Col, int32_t Row);
// Names of constants and variables and every value; parameter names are not edited here.
bool GenGridCellEditable(TGenGrid Grid, int32_t Col, int32_t Row);
TCellStore StoreGenGridCell(TGenDataRec& Rec, TGenGrid Grid, int32_t Col, int32_t Row, const std::string& Shown,
                            const std::string& Typed);

}  // namespace kx
