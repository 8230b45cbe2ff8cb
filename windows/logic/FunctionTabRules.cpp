/*
 * Holds the function tab's rules without widgets: case-blind category matching, mapping weighting
 * modes and termination criteria to list indices and back, the point spinners' bounds, the enabled
 * state of the method and type controls, and accepting a chosen function. AcceptFunction runs the
 * set-up dialogue through FtnServices on a copy. It writes the transfer record only when the
 * dialogue succeeds and the data set is big enough.
 */
#include "windows/logic/FunctionTabRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/HostUi.h"
#include "core/NumberText.h"
#include "core/WideText.h"
#include "windows/logic/StateCopy.h"

namespace kx {

namespace {

constexpr int32_t WeightingCount = 5;
constexpr int32_t BuiltInWeightingIndex = 3;  // "1"
// One entry per decade from the smallest criterion 1E-15 to the largest 1E-1.
constexpr int32_t SmallestCriterionExponent = -15;
// -1 - (-15) + 1 = 15 entries, one for each exponent -15..-1.
constexpr int32_t TerminationCount = -1 - SmallestCriterionExponent + 1;
constexpr int32_t BuiltInTerminationIndex = 10;  // "1E-5"

std::vector<std::string> SplitEntries(std::string_view Text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = Text.find(';', start);
        // A missing ';' takes the rest of the text, so "a;;b" gives "a", "", "b" and empty text
        // gives one empty entry.
        out.emplace_back(Text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

std::u16string Folded(std::string_view Text)
{
    std::u16string s = Utf8ToUtf16(Text);
    for (char16_t& c : s) {
        const char32_t f = FoldCase(c);
        // A fold that needs more than one UTF-16 unit would not fit a char16_t, so that unit stays
        // unfolded.
        if (f <= 0xFFFF) c = static_cast<char16_t>(f);
    }
    return s;
}

TSpinBounds WholeSetIfEmpty(TSpinBounds B, int32_t NPts)
{
    // Bounds with Max below Min fall back to the whole set, 1..NPts, and never go below 1..1.
    if (B.Max < B.Min) return {1, std::max(NPts, 1)};
    return B;
}

}  // namespace

bool CategoryMatches(std::string_view Category, std::string_view FtnCategoryText)
{
    // Without this check, find of an empty string would match every function.
    if (Category.empty()) return false;
    // A substring match: "lin" matches the text "*ALL;Linear".
    return Folded(FtnCategoryText).find(Folded(Category)) != std::u16string::npos;
}

std::vector<int32_t> FunctionsOfCategory(const TqvrFtnNamesList* Names, std::string_view Category)
{
    std::vector<int32_t> out;
    if (Names == nullptr) return out;
    // Collects list positions, not function numbers; items without an object are skipped.
    for (int32_t i = 0; i < Names->Count(); ++i) {
        const TkxlFtnNamesItem* item = Names->Objects(i);
        if (item != nullptr && CategoryMatches(Category, item->FtnCategory)) out.push_back(i);
    }
    return out;
}

std::vector<std::string> WeightingEntries()
{
    return SplitEntries(rscweightingfactors);
}

std::vector<std::string> TerminationEntries()
{
    return SplitEntries(rscterminationcriteria);
}

int32_t WeightingIndex(int32_t Wmode)
{
    // Modes -3..1 map to indices 0..4, e.g. mode 0 gives 3. Adding in 64 bits stops Wmode near
    // INT32_MAX from overflowing.
    const int64_t i = int64_t{Wmode} + 3;
    return i >= 0 && i < WeightingCount ? static_cast<int32_t>(i) : BuiltInWeightingIndex;
}

int32_t TerminationIndex(Extended QLimit)
{
    const Extended magnitude = std::fabs(QLimit);
    if (!std::isfinite(magnitude) || magnitude == 0) return BuiltInTerminationIndex;
    // Rounds to the nearest decade: 1E-5 gives -5 + 15 = 10, and 3E-7 gives log10 -6.52, rounded
    // to -7, so index 8. The sign is ignored; zero, infinite, NaN and out-of-range values use
    // index 10.
    const Extended i = std::nearbyint(std::log10(magnitude)) - SmallestCriterionExponent;
    return i >= 0 && i < TerminationCount ? static_cast<int32_t>(i) : BuiltInTerminationIndex;
}

int32_t WeightingValue(int32_t Index)
{
    // The inverse of WeightingIndex; any out-of-range index yields mode 0.
    return (Index >= 0 && Index < WeightingCount ? Index : BuiltInWeightingIndex) - 3;
}

Extended TerminationValue(int32_t Index)
{
    const std::vector<std::string> entries = TerminationEntries();
    if (Index < 0 || Index >= static_cast<int32_t>(entries.size())) Index = BuiltInTerminationIndex;
    // The value is read from the entry's own text, not computed from the index.
    return Str2Float(entries[static_cast<std::size_t>(Index)]);
}

TSpinBounds FirstPtBounds(int32_t LastPt, int32_t NTerms, int32_t NPts)
{
    // Keeps at least NTerms + 2 points in the range: LastPt 10 with NTerms 3 allows FirstPt up to
    // 6, which is points 6..10. Working in 64 bits and clamping to INT32_MIN keeps the narrowing
    // exact.
    const int64_t max = std::min<int64_t>(int64_t{LastPt} - NTerms - 1, NPts);
    return WholeSetIfEmpty({1, static_cast<int32_t>(std::max<int64_t>(max, INT32_MIN))}, NPts);
}

TSpinBounds LastPtBounds(int32_t FirstPt, int32_t NTerms, int32_t NPts)
{
    // The mirror of FirstPtBounds: FirstPt 6 with NTerms 3 lets LastPt start at 10.
    const int64_t min = std::max<int64_t>(int64_t{FirstPt} + NTerms + 1, 1);
    return WholeSetIfEmpty({static_cast<int32_t>(std::min<int64_t>(min, INT32_MAX)), NPts}, NPts);
}

TFtnTabEnableState FtnTabEnableState(const TFtnTabEnableInput& In)
{
    TFtnTabEnableState s;
    s.Method = In.Method;
    s.Type = In.Type;
    s.LlsEnabled = In.Linear;
    s.NlsEnabled = s.NladEnabled = !In.Linear;
    // Method 2 is not offered for a nonlinear function, so the choice falls back to 0 and StoreTab
    // is set.
    if (!s.LlsEnabled && s.Method == 2) {
        s.Method = 0;
        s.StoreTab = true;
    }
    if (In.Linear) s.Method = 2;
    s.MultiFitEnabled = In.MultiFitPermitted;
    // Type 2 needs multi-fit; without it the type falls back to 0.
    if (!s.MultiFitEnabled && s.Type == 2) s.Type = 0;
    // After the steps above, this is true exactly when the function is linear.
    const bool linearMethod = s.LlsEnabled && (s.Method == 2 || s.Method == 3);
    s.NonlinearControlsEnabled = !linearMethod;
    s.LimitsChecked = !linearMethod && In.ConstrainParameters;
    return s;
}

std::string FtnTextOf(const std::string& EntryText)
{
    // Yields "Ftn  " with two spaces before the entry's text.
    return "Ftn " + std::string(" ") + EntryText;
}

TFtnChoice AcceptFunction(TTransferDataRec& Rec, int32_t FtnNum, const std::string& EntryText,
                          FtnServices& Services)
{
    TFtnSetup s = FtnSetupOf(Rec);
    // Constraints start off for each newly accepted function.
    s.ConstrainParameters = false;
    // A cancelled dialogue or invalid counts return NotRun and leave the record untouched.
    if (!Services.SelectFTN(FtnNum, Rec.NC, s) || !FtnSetupCountsValid(s)) return TFtnChoice::NotRun;

    // A fit needs more points than terms and NIV + 2 columns: NPts 3 with NTerms 3 is refused, and
    // the box names NTerms + 1 points.
    if (Rec.NPts <= s.NTerms || Rec.NC - 2 < s.NIV) {
        char text[160];
        std::snprintf(text, sizeof text, rscerrfmtnotenoughdatatofit, s.NTerms + 1, s.NIV + 2);
        qvrErrorMsg(text);
        return TFtnChoice::Refused;
    }
    // Asked before any field of the record changes, so nothing is written when the box refuses.
    const bool linear = Services.GetFtnIsLinear(FtnNum);

    Rec.FtnText = FtnTextOf(EntryText);
    Rec.FtnNum = FtnNum;
    CommitFtnSetup(Rec, s);
    Rec.MF_NFVS = s.MF_NFVS;
    Rec.MF_NKonsts = s.MF_NKonsts;
    Rec.MF_NTerms = s.MF_NTerms;
    Rec.MF_NIV = s.MF_NIV;
    Rec.FtnIsLinear = linear;
    return TFtnChoice::Accepted;
}

}  // namespace kx
