/*
 * Builds and parses the numbered data set names of a Monte Carlo analysis and writes its results
 * file. The name helpers share TrailingNumberPos, which finds how many final characters of a base
 * name form a number; MCDataFileName composes a name the other way. CreateMCResultsFile writes the
 * header from the current parameter names. AppendMCResultsRow then adds one row per fit, in the
 * same column order, from the shared fit record and MCDataSetNumber.
 */
#include "fitting/MonteCarloFiles.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/AnalysisState.h"
#include "core/AtomicFile.h"
#include "core/HostUi.h"
#include "core/NumberText.h"
#include "core/WideText.h"
#include "fitting/AnalysisRuns.h"
#include "fitting/ExportWrappers.h"
#include "fitting/ShellText.h"

namespace kx {

int32_t MCDataSetNumber = 0;
std::string MonteCarlo_ResultsDataSet_Title;
std::string MonteCarlo_ResultsDataSet_SubTitle;

namespace {

constexpr const char* CrLf = "\r\n";

int32_t CurrentNTerms()
{
    const int32_t n = GlobalVars.NTerms;
    // P, PDev and PNames hold at most KXL_NVALS entries, so a larger count would index past them.
    if (n > KXL_NVALS) throw std::out_of_range("Invalid number of parameters: " + std::to_string(n));
    return n;
}

}  // namespace

int32_t TrailingNumberPos(std::string_view Name, int32_t MaxCount)
{
    // A trailing number is plain ASCII, so counting bytes finds the same tails as counting characters.
    const std::string base = ExtractFileBaseName(Name);
    const auto length = static_cast<int64_t>(base.size());
    int64_t n = MaxCount;
    // The whole base name never counts as its number: "run0042" with MaxCount 7 starts at 6
    // characters, rejects "un0042" and "n0042", and answers 4 for "0042".
    if (length <= n) n = length - 1;
    for (int64_t c = n; c >= 1; --c) {
        int32_t value = 0;
        if (StrToIntChecked(std::string_view(base).substr(static_cast<size_t>(length - c)), value, 0, INT32_MAX,
                            false))
            return static_cast<int32_t>(c);
    }
    return 0;
}

bool HasTrailingNumber(std::string_view Name)
{
    const int32_t c = TrailingNumberPos(Name, MCNumberDigits);
    if (c < 1) return false;
    const std::string base = ExtractFileBaseName(Name);
    int32_t value = 0;
    // The tail found above may read 0; requiring at least 1 rejects names such as "run0000".
    return StrToIntChecked(std::string_view(base).substr(base.size() - static_cast<size_t>(c)), value, 1,
                           INT32_MAX, false);
}

std::string FileNameBase(std::string_view Name, int32_t MaxCount)
{
    const int32_t c = TrailingNumberPos(Name, MaxCount);
    std::string base = ExtractFileBaseName(Name);
    base.resize(base.size() - static_cast<size_t>(c));
    return base;
}

int32_t TrailingNumber(std::string_view Name, int32_t MaxCount)
{
    const int32_t c = TrailingNumberPos(Name, MaxCount);
    if (c < 1) return -1;
    const std::string base = ExtractFileBaseName(Name);
    int32_t value = 0;
    ParseDecimalInt(std::string_view(base).substr(base.size() - static_cast<size_t>(c)), value);
    return value;
}

std::string MCDataFileName(std::string_view Folder, std::string_view Base, int32_t Digits, int32_t Number)
{
    char number[64];
    // %.*d pads with zeros to Digits: Digits 7 and Number 42 give "0000042", so Folder "/data" and
    // Base "run" give "/data/run0000042.dta".
    std::snprintf(number, sizeof number, "%.*d", Digits, Number);
    const std::string file = std::string(Base) + number + ".dta";
    // Without a folder the name would lie in the file-system root: no data set is read or written there.
    if (Folder.empty())
        throw std::invalid_argument("No folder is given for the Monte Carlo data set \"" + file + "\".");
    std::string name(Folder);
    // A folder given with its separator gets no second one.
    if (!name.ends_with('/')) name += '/';
    return name + file;
}

bool CreateMCResultsFile(std::string& FileName)
{
    FileName = ChangeFileExt(FileName, ".dta");
    const int32_t nTerms = CurrentNTerms();
    if (nTerms < 0) throw std::out_of_range("Invalid number of parameters: " + std::to_string(nTerms));
    const bool linear = CurFtnIsLinear;
    // The columns are File#, a value and its error for each parameter, SD_Fit, and Iterations
    // unless the function is linear: 3 parameters of a nonlinear function give 9.
    const int32_t nc = 2 * nTerms + (linear ? 2 : 3);

    std::string text = std::to_string(nc) + CrLf + MonteCarlo_ResultsDataSet_Title;
    if (!MonteCarlo_ResultsDataSet_SubTitle.empty()) text += "@SUBTITLE@" + MonteCarlo_ResultsDataSet_SubTitle;
    text += CrLf;
    text += std::string("File#") + CrLf;
    for (int32_t i = 1; i <= nTerms; ++i) {
        const std::string name = WstrToUtf8(GlobalVars.PNames[i - 1]);
        text += name + CrLf + "EE_" + name + CrLf;
    }
    text += std::string("SD_Fit") + CrLf;
    if (!linear) text += std::string("Iterations") + CrLf;

    WriteFileAtomically(FileName, text);  // FileError names the path
    return true;
}

bool AppendMCResultsRow(const std::string& FileName)
{
    BusyCursor busy;
    const int32_t nTerms = CurrentNTerms();
    if (nTerms < 1) {
        if (!MonteCarloRunning) qvrErrorMsg(rscerrnoresultstosave);
        return false;
    }
    std::string row = std::to_string(MCDataSetNumber);
    for (int32_t i = 0; i < nTerms; ++i)
        row += " " + Float2Str(GlobalVars.P[i]) + " " + Float2Str(GlobalVars.PDev[i]);
    // SD_Fit is the square root of the variance's magnitude, so a slightly negative variance does
    // not give NaN.
    row += " " + Float2Str(std::sqrt(std::fabs(FitVariance)));
    if (!CurFtnIsLinear) row += " " + std::to_string(FitIterations);
    row += CrLf;

    // The row is appended in place: the file already holds the rows of the earlier fits.
    TAppendedFile(FileName).Append(row);
    return true;
}

}  // namespace kx
