#pragma once

// The rules of the Monte Carlo and Multi-Fit tabs of the set-up dialog: how a chosen data file becomes a
// folder and a numbered file name, what the Monte Carlo tab stores, the split of a results title line, and
// the configuration-number range of a multi-fit configuration file.

#include <cstdint>
#include <string>

#include "windows/logic/TransferDataRec.h"

namespace kx {

inline constexpr const char* rscerrnotvalidmcfilename = "Not a valid Monte Carlo / Batch mode file name.";

// A chosen Monte Carlo data file: its folder (no trailing '/'; "/" for the root) and its file-name part.
// False when the base name does not end in a data-set number.
bool SplitMCDataFile(const std::string& Path, std::string& Folder, std::string& FileName);

// The Monte Carlo tab's controls as text.
struct TMCTabValues {
    std::string Folder;
    std::string FirstFile;
    std::string LastFile;
    bool UseAllData = false;
    std::string ResultsFile;
    std::string ResultsTitle;
    std::string ResultsSubTitle;
};
// Stores the tab into the record, only while the analysis type is Monte Carlo and the folder is not empty:
// the first file gives base name, file name and first number, the last file its name and number.
void StoreMonteCarloTab(TTransferDataRec& Rec, const TMCTabValues& Values);

// A title line split at "@SUBTITLE@": the title and the subtitle (empty without the separator).
struct TTitleParts {
    std::string Title;
    std::string SubTitle;
};
TTitleParts SplitTitleLine(const std::string& Line);
// The first line of a file (throws FileError when the file cannot be read); empty for an empty file.
std::string FirstLineOf(const std::string& FileName);
// The title line of a native data file: True when the file exists, its first line is a column count and
// a second line follows. Throws FileError when an existing file cannot be read.
bool NativeDataTitleLine(const std::string& FileName, std::string& Line);

// What "To" shows for a configuration file: max(1, the largest configuration number). Throws the reading
// routine's errors.
int32_t MFLastConfigShown(const std::string& FileName);
// "Reset": the smallest configuration number, and the largest counted from that smallest.
void MFConfigRange(const std::string& FileName, int32_t& First, int32_t& Last);
// Whether the configuration edit names an existing file.
bool MFConfigFileExists(const std::string& FileName);

}  // namespace kx
