#pragma once

// The numbered data sets of a Monte Carlo analysis (a folder, a base name and a zero-padded number before
// ".dta") and the results data set, a native data file with one row per fit.

#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

// Width of the number in generated names and the longest trailing number that is recognised.
inline constexpr int32_t MCNumberDigits = 7;
// The number of the data set being fitted; the results row starts with it.
extern int32_t MCDataSetNumber;
// Title and subtitle of the results data set (settings MonteCarlo_ResultsDataSet_Title and _SubTitle).
extern std::string MonteCarlo_ResultsDataSet_Title;
extern std::string MonteCarlo_ResultsDataSet_SubTitle;

inline constexpr const char* rscerrnoresultstosave = "No results to save!";

// Characters at the end of Name's base name that form its trailing number (at most MaxCount, never the
// whole base name); 0 when there is none.
int32_t TrailingNumberPos(std::string_view Name, int32_t MaxCount);
// Whether the base name ends in a number of at most MCNumberDigits characters with a value of at least 1.
bool HasTrailingNumber(std::string_view Name);
// The base name without its trailing number.
std::string FileNameBase(std::string_view Name, int32_t MaxCount);
// The value of the trailing number; -1 when there is none.
int32_t TrailingNumber(std::string_view Name, int32_t MaxCount);
// Folder/Base, Number with at least Digits digits, ".dta"; no second "/" after a folder that ends with one.
// Throws std::invalid_argument naming the file when Folder is empty.
std::string MCDataFileName(std::string_view Folder, std::string_view Base, int32_t Digits, int32_t Number);

// Gives FileName the extension ".dta" and writes the results file's column count, title and column names
// for the current parameters (replacing any file of that name). Throws FileError naming the path when the
// file cannot be written; answers True otherwise.
bool CreateMCResultsFile(std::string& FileName);
// Appends the row of the last fit to the results file. Without parameters: "No results to save!" (silent
// while a Monte Carlo run loops) and False. Throws FileError naming the path when the file cannot be
// opened or written.
bool AppendMCResultsRow(const std::string& FileName);

}  // namespace kx
