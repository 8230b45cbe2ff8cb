/*
 * Turns the Monte Carlo and Multi-Fit tab controls into record fields and file facts. Path
 * splitting feeds StoreMonteCarloTab, title lines are read from files and split at the subtitle
 * separator, and configuration-number ranges come from the multi-fit file readers. Paths are split
 * on '/' only.
 */
#include "windows/logic/SerialTabRules.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "core/DataStore.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"

namespace kx {

namespace {

std::string NamePart(const std::string& Path)
{
    // With no '/', find_last_of yields npos, and npos + 1 wraps to 0, so the whole path is
    // returned. For example, "/data/set007.dat" gives "set007.dat" and "x.dat" gives "x.dat".
    return Path.substr(Path.find_last_of('/') + 1);
}

}  // namespace

bool SplitMCDataFile(const std::string& Path, std::string& Folder, std::string& FileName)
{
    const std::string name = NamePart(Path);
    if (!HasTrailingNumber(name)) return false;
    const size_t slash = Path.find_last_of('/');
    // No slash gives an empty folder, a slash at index 0 gives "/", and otherwise the folder is
    // everything before the last slash: "/a/b.dat" gives "/a" and "/b.dat" gives "/".
    Folder = slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : Path.substr(0, slash);
    FileName = name;
    return true;
}

void StoreMonteCarloTab(TTransferDataRec& Rec, const TMCTabValues& Values)
{
    // An empty first or last file keeps that file's earlier name and number in the record.
    // UseAllData and the results fields are stored whenever this guard passes.
    if (Rec.AnalysisType != 1 || Values.Folder.empty()) return;
    Rec.MCDataPath = Values.Folder;
    if (!Values.FirstFile.empty()) {
        const std::string name = NamePart(Values.FirstFile);
        Rec.MCBaseName = FileNameBase(name, MCNumberDigits);
        Rec.MCFirstFile = name;
        Rec.MCFirstNum = TrailingNumber(name, MCNumberDigits);
    }
    if (!Values.LastFile.empty()) {
        const std::string name = NamePart(Values.LastFile);
        Rec.MCLastNum = TrailingNumber(name, MCNumberDigits);
        Rec.MCLastFile = name;
    }
    Rec.UseAllDataInFit = Values.UseAllData;
    Rec.MCResultsFile = Values.ResultsFile;
    Rec.MCResultsTitle = Values.ResultsTitle;
    Rec.MCResultsSubTitle = Values.ResultsSubTitle;
}

TTitleParts SplitTitleLine(const std::string& Line)
{
    return {TextBeforeSeparator(Line, SubTitleSeparator), TextAfterSeparator(Line, SubTitleSeparator)};
}

std::string FirstLineOf(const std::string& FileName)
{
    const std::vector<std::string> lines = ReadTextLines(FileName, 1);
    return lines.empty() ? std::string() : lines.front();
}

bool NativeDataTitleLine(const std::string& FileName, std::string& Line)
{
    std::error_code ec;
    // A filesystem error is held in ec and reads as no file, so the function returns false before
    // any reading.
    if (!std::filesystem::is_regular_file(FileName, ec)) return false;
    const std::vector<std::string> lines = ReadTextLines(FileName, 2);
    if (lines.size() < 2) return false;
    const std::string& head = lines.front();
    const size_t first = head.find_first_not_of(" \t\r");
    const size_t last = head.find_last_not_of(" \t\r");
    if (first == std::string::npos) return false;  // no count at all, also in a line of CR characters
    // Only spaces, tabs and CRs at the ends are cut. " 12\r" gives "12" and passes, while "3 4"
    // fails on its inner space.
    const std::string count = head.substr(first, last - first + 1);
    if (!std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    Line = lines[1];
    return true;
}

int32_t MFLastConfigShown(const std::string& FileName)
{
    int32_t last = 1;
    MFConfigLastNumber(FileName, last);
    // last starts at 1, and the max keeps any result below 1 at 1.
    return std::max(1, last);
}

void MFConfigRange(const std::string& FileName, int32_t& First, int32_t& Last)
{
    int32_t first = INT32_MAX;
    MFConfigFirstNumber(FileName, first);
    // first keeps INT32_MAX only if the reader set nothing, and that case is taken as
    // configuration 1. last then starts equal to first, so if the reader leaves it unchanged the
    // range is that single number.
    if (first == INT32_MAX) first = 1;
    int32_t last = first;
    MFConfigLastNumber(FileName, last);
    First = first;
    Last = last;
}

bool MFConfigFileExists(const std::string& FileName)
{
    std::error_code ec;
    // The empty check comes first, so an empty edit never reaches the filesystem.
    return !FileName.empty() && std::filesystem::is_regular_file(FileName, ec);
}

}  // namespace kx
