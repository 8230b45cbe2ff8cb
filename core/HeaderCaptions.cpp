/*
 * Supplies the label and value texts of the header rows from global program state: data headers
 * have 4 rows, fit headers 10, each asked for by kind and row. Values come from the globals
 * DataFileName, DataTitle, DataSubTitle, GlobalVars and the fit results; the function name comes
 * from a provider installed through SetFtnNameProvider. Method and weighting names are picked from
 * semicolon-separated lists by ExtractDelimitedWord, and fit numbers are formatted by
 * HeaderNumber.
 */
#include "core/HeaderCaptions.h"

#include <utility>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/NumberText.h"

namespace kx {

namespace {

// Empty until SetFtnNameProvider installs one, and row 4 of the fit value column is then empty.
std::function<std::string(int32_t)> FtnNameProvider;

const char* const AnalysisMethodStringsLong =
    "Nonlinear Least Squares (nls);Nonlinear Least Absolute Deviations (nlad);Linear Least Squares (lls);"
    "Linear Least Absolute Deviations (llad";
const char* const WModeStrings = "1/(0.01*FSS)^2;1/(0.01*Y)^2;1/Y;1;1/SigmaY^2";

// Every label ends in a colon, e.g. "File" becomes "File:".
std::string Label(const char* text) { return std::string(text) + ":"; }

std::string AnalysisRange()
{
    const kxl_global_vars& g = GlobalVars;
    // Example: FirstPt 3, LastPt 40 and NPts 50 give "3 to 40 of 50".
    return std::to_string(g.FirstPt) + " to " + std::to_string(g.LastPt) + " of " + std::to_string(g.NPts);
}

// The program's general format for header values: 15 significant digits, the user's decimal separator.
std::string HeaderNumber(Extended x) { return FormatGeneralFloat(x, 15, DecimalSeparator()); }

}  // namespace

void SetFtnNameProvider(std::function<std::string(int32_t)> provider) { FtnNameProvider = std::move(provider); }

std::string ExtractDelimitedWord(int32_t N, const std::string& Text, char Delim)
{
    // Word counter; a word is a maximal run of non-delimiter characters.
    int32_t word = 0;
    size_t i = 0;
    while (i < Text.size()) {
        while (i < Text.size() && Text[i] == Delim) ++i;
        if (i >= Text.size()) break;
        const size_t start = i;
        while (i < Text.size() && Text[i] != Delim) ++i;
        // Example: N 2 in ";x;;y" skips the first ';', counts "x" as word 1, skips ";;" and
        // returns "y"; N below 1 never matches and gives the empty string.
        if (++word == N) return Text.substr(start, i - start);
    }
    return {};
}

std::string GetDataHeaderText(int32_t Kind, int32_t Row)
{
    if (Kind == 0) {
        switch (Row) {
        case 1: return Label("File");
        case 2: return Label("Title");
        case 3: return Label("Sub-Title");
        case 4: return Label("Analysis Range");
        default: return {};
        }
    }
    if (Kind == 1) {
        switch (Row) {
        case 1: return DataFileName;
        case 2: return DataTitle;
        case 3: return DataSubTitle;
        case 4: return AnalysisRange();
        default: return {};
        }
    }
    return {};
}

std::string GetFitHeaderText(int32_t Kind, int32_t Row)
{
    if (Kind == 1) {
        switch (Row) {
        case 1: return Label("File");
        case 2: return Label("Title");
        case 3: return Label("Sub-Title");
        case 4: return Label("Function");
        case 5: return Label("Analysis Method");
        case 6: return Label("Analysis Range");
        case 7: return Label("Weighted as");
        // The label switches with the method so that it names the quantity row 8 of the value
        // column shows.
        case 8: return Label(AnalysisMethod == 1 ? "Ave. Abs. Deviation" : "Variance");
        case 9: return Label("Std. Dev. of Fit");
        case 10: return Label("Iterations");
        default: return {};
        }
    }
    if (Kind == 2) {
        switch (Row) {
        case 1: return DataFileName;
        case 2: return DataTitle;
        case 3: return DataSubTitle;
        // The provider receives the current function number from GlobalVars; without one the row
        // stays empty.
        case 4: return FtnNameProvider ? FtnNameProvider(GlobalVars.FtnNum) : std::string();
        // AnalysisMethod counts from 0 while words count from 1, so method 0 picks the first name
        // in the list.
        case 5: return ExtractDelimitedWord(AnalysisMethod + 1, AnalysisMethodStringsLong, ';');
        case 6: return AnalysisRange();
        // The mode is shifted by 4 before it picks a word of WModeStrings; a result outside 1..5
        // gives an empty text.
        case 7: return ExtractDelimitedWord(WeightingMode + 4, WModeStrings, ';');
        // Under nlad the average absolute deviation its label names: the objective over the mean weight
        // (FitVariance is always the squared form).
        case 8:
            // The MeanWeight > 0 test keeps a zero or negative mean weight from dividing and falls
            // back to FitVariance.
            return HeaderNumber(AnalysisMethod == 1 && MeanWeight > 0 ? ChiSquare / MeanWeight : FitVariance);
        // The standard deviation shown is the square root of FitVariance, whatever the method.
        case 9: return HeaderNumber(ExtSqrt(FitVariance));
        case 10: return std::to_string(FitIterations);
        default: return {};
        }
    }
    return {};
}

}  // namespace kx
