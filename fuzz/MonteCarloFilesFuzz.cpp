// The Monte Carlo files as the program reads them. The first byte chooses what the rest is:
//   bit 0 clear  the name of a data-set file the user chose: split into base name and trailing number
//                (bits 1-4: the longest number looked for), and the data set of that number searched for
//                by name the way the analysis loop does;
//   bit 0 set    an existing results file: its column count read and, when it matches the current
//                function's (bits 1-2: NTerms 0 to 3, bit 3: linear), one row appended, else the file
//                created anew, as the run's preparation does.
//
// Oracles: the base name is the name without its trailing number; a number is found exactly when one is
// there; a plain-digit number names the same file again; an appended row is one whole line of as many
// values as the file has columns, after the lines that were there; a created file reads its own column count.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/AnalysisState.h"
#include "core/FileError.h"
#include "fitting/AnalysisRuns.h"
#include "fitting/ExportWrappers.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"
#include "fitting/ShellText.h"
#include "fuzz/FuzzSupport.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view name, const std::string& detail)
{
    std::fprintf(stderr, "mc_files: %s of \"%.*s\": %s\n", what, static_cast<int>(name.size()), name.data(),
                 detail.c_str());
    std::abort();
}

bool AllDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void CheckName(std::string_view name, int32_t maxCount)
{
    const std::string base = kx::ExtractFileBaseName(name);
    const auto length = static_cast<int32_t>(base.size());
    const int32_t c = kx::TrailingNumberPos(name, maxCount);
    if (c < 0 || c > maxCount || (c > 0 && c >= length))
        Fail("TrailingNumberPos", name, std::to_string(c) + " characters of " + std::to_string(length));
    const std::string front = kx::FileNameBase(name, maxCount);
    const std::string tail = base.substr(static_cast<size_t>(length - c));
    if (front + tail != base) Fail("FileNameBase", name, "\"" + front + "\" + \"" + tail + "\"");
    const int32_t number = kx::TrailingNumber(name, maxCount);
    if ((c == 0) != (number == -1) || number < -1) Fail("TrailingNumber", name, std::to_string(number));

    // What the Monte Carlo page takes from the file the user chose.
    const int32_t digits = kx::TrailingNumberPos(name, kx::MCNumberDigits);
    const int32_t n = kx::TrailingNumber(name, kx::MCNumberDigits);
    if (kx::HasTrailingNumber(name) != (n >= 1)) Fail("HasTrailingNumber", name, std::to_string(n));
    if (n < 1 || kx::ExtractFileExt(name) != ".dta") return;
    const std::string number7 = base.substr(base.size() - static_cast<size_t>(digits));
    const size_t slash = name.find_last_of('/');
    if (!AllDigits(number7) || slash == std::string_view::npos || (slash > 0 && name[slash - 1] == '/')) return;
    // The loop looks for data set n under the base name and finds the file chosen.
    // A file in the root lies in the folder "/"; an empty folder names no folder at all.
    const std::string_view folder = slash == 0 ? name.substr(0, 1) : name.substr(0, slash);
    const std::string found = kx::FindMCDataFile(folder, kx::FileNameBase(name, kx::MCNumberDigits), n,
                                                 [&](const std::string& f) { return f == name; });
    if (found != name) Fail("FindMCDataFile", name, "found \"" + found + "\"");
}

void CheckResultsFile(std::string_view bytes, int options)
{
    kxl_global_vars& g = kx::GlobalVars;
    g.NTerms = (options >> 1) & 3;
    kx::CurFtnIsLinear = (options & 8) != 0;
    for (int32_t i = 0; i < g.NTerms; ++i) {
        g.P[i] = 1.5L + i;
        g.PDev[i] = 0.25L;
    }
    kx::FitVariance = 4;
    kx::FitIterations = 12;
    kx::MCDataSetNumber = 3;
    kx::MonteCarloRunning = true;
    kx::MonteCarlo_ResultsDataSet_Title = "T";
    kx::MonteCarlo_ResultsDataSet_SubTitle = "";

    std::string name = kx::fuzz::WriteScratchFile("results.dta", bytes);
    const std::vector<std::string> before = kx::ReadTextLines(name);
    const int32_t count = kx::ReadMCResultsColumnCount(name);
    const int32_t expected = 2 * g.NTerms + 3 - (kx::CurFtnIsLinear ? 1 : 0);
    if (count > 0 && count == expected) {
        if (!kx::AppendMCResultsRow(name)) {
            if (g.NTerms >= 1) Fail("AppendMCResultsRow", name, "refused");
            return;
        }
        const std::vector<std::string> after = kx::ReadTextLines(name);
        if (after.size() != before.size() + 1 || !std::equal(before.begin(), before.end(), after.begin()))
            Fail("AppendMCResultsRow", bytes, "the row is not a line of its own after the lines that were there");
        const std::string& row = after.back();
        const auto values = kx::MFConfigFields(row, true);
        if (static_cast<int32_t>(values.size()) != count)
            Fail("AppendMCResultsRow", bytes, "\"" + row + "\" for " + std::to_string(count) + " columns");
        return;
    }
    kx::CreateMCResultsFile(name);
    const int32_t written = kx::ReadMCResultsColumnCount(name);
    const std::vector<std::string> lines = kx::ReadTextLines(name);
    if (written != expected || static_cast<int32_t>(lines.size()) != expected + 2)
        Fail("CreateMCResultsFile", bytes, std::to_string(written) + " columns, " + std::to_string(lines.size()) +
                                               " lines");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kx::StartupAnalysisState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const int options = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    kx::fuzz::FuzzHostUi ui;
    kx::fuzz::FileHandleCheck handles;
    if ((options & 1) == 0)
        CheckName(rest, (options >> 1) & 15);
    else
        CheckResultsFile(rest, options);
    return 0;
}
