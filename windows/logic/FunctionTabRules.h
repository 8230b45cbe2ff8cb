#pragma once

// The rules of the set-up dialog's Function tab, without widgets: which functions a category lists, the
// weighting and termination lists and their maps to the record, the bounds of the analysis range, which
// controls a function and method leave enabled, and the acceptance of a chosen function.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Extended.h"
#include "fitting/FtnLists.h"
#include "windows/logic/FtnServices.h"
#include "windows/logic/TransferDataRec.h"

namespace kx {

inline constexpr const char* rscweightingfactors = "1/(0.01*FSS)^2;1/(0.01*Y)^2;1/Y;1;1/SigmaY^2";
inline constexpr const char* rscterminationcriteria =
    "1E-15;1E-14;1E-13;1E-12;1E-11;1E-10;1E-9;1E-8;1E-7;1E-6;1E-5;1E-4;1E-3;1E-2;1E-1";
inline constexpr const char* rscerrfmtnotenoughdatatofit =
    "Not enough data to fit this function.\r\nAt least %d points and %d columns needed.";
inline constexpr const char* rscfmtanalysisrangepts = "Analysis Range ( %d pts.)";

// Whether a function of that category text belongs to Category: Category occurs in it, without regard to
// letter case. An empty Category lists nothing.
bool CategoryMatches(std::string_view Category, std::string_view FtnCategoryText);
// Indices into Names of the functions of Category, in list order; none without a list.
std::vector<int32_t> FunctionsOfCategory(const TqvrFtnNamesList* Names, std::string_view Category);

// The weighting list (position i stands for Wmode i - 3) and the termination list (position i for 10^(i-15)).
std::vector<std::string> WeightingEntries();
std::vector<std::string> TerminationEntries();
// The entry of a record value; a value outside the list (a corrupt setting) gives the built-in entry
// (weighting 1, criterion 1E-5).
int32_t WeightingIndex(int32_t Wmode);
int32_t TerminationIndex(Extended QLimit);
// The record value of an entry: Wmode = Index - 3; QLimit = the entry's text read as a number, so that
// "1E-5" is the built-in 0.00001 to the last bit. An index outside the list gives the built-in value.
int32_t WeightingValue(int32_t Index);
Extended TerminationValue(int32_t Index);

// The bounds of one range spin edit.
struct TSpinBounds {
    int32_t Min = 1;
    int32_t Max = 1;
    bool operator==(const TSpinBounds&) const = default;
};
// First point: 1 .. min(LastPt - NTerms - 1, NPts). Last point: max(FirstPt + NTerms + 1, 1) .. NPts. Both keep
// NTerms + 2 points in the range; when that is impossible (a maximum below the minimum) the edit takes the
// whole data set, 1 .. NPts.
TSpinBounds FirstPtBounds(int32_t LastPt, int32_t NTerms, int32_t NPts);
TSpinBounds LastPtBounds(int32_t FirstPt, int32_t NTerms, int32_t NPts);

// What the tab's enabling sees, and what it sets. Method is the checked method button (0 nls, 1 nlad,
// 2 lls, 3 lad), Type the checked type button (0 normal, 1 Monte Carlo, 2 multi-fit).
struct TFtnTabEnableInput {
    bool Linear = false;
    bool MultiFitPermitted = false;
    int32_t Method = 0;
    int32_t Type = 0;
    bool ConstrainParameters = false;
};
struct TFtnTabEnableState {
    bool NlsEnabled = false;
    bool NladEnabled = false;
    bool LlsEnabled = false;
    int32_t Method = 0;
    // The checked lls was disabled: nls was checked and the tab must be stored into the record.
    bool StoreTab = false;
    bool MultiFitEnabled = false;
    int32_t Type = 0;
    // The limits, estimates, derivatives, iteration and termination controls (off for a linear method).
    bool NonlinearControlsEnabled = false;
    // The limits box shows this while the nonlinear controls are enabled.
    bool LimitsChecked = false;
    bool operator==(const TFtnTabEnableState&) const = default;
};
TFtnTabEnableState FtnTabEnableState(const TFtnTabEnableInput& In);

enum class TFtnChoice {
    NotRun,    // the set-up dialogue reported no success or counts outside 0..126; nothing changed
    Refused,   // too few points or columns; the error box was shown, nothing changed
    Accepted,  // the record holds the function and its set-up
};
// A function chosen in the list (number FtnNum, list text EntryText): its set-up dialogue on working copies
// of the record's set-up (limits off to start), the data check, then the commit: FtnNum, every returned
// value, FtnIsLinear and FtnText ("Ftn " + " " + EntryText). P stays. A library error leaves the record as it
// was.
TFtnChoice AcceptFunction(TTransferDataRec& Rec, int32_t FtnNum, const std::string& EntryText,
                          FtnServices& Services);
// "Ftn " + " " + the entry's text.
std::string FtnTextOf(const std::string& EntryText);

}  // namespace kx
