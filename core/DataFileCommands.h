#pragma once

// The File menu's data commands: the unsaved-data question, open, join, save and save as. They choose the
// reader or writer by the file's extension and keep DataFileName and DataSaved up to date. File names keep
// their case.

#include <string>
#include <string_view>

namespace kx {

// Filter entries, "description|mask".
inline constexpr std::string_view rscfilefiltermask_dta = "Kurvex (*.dta)|*.dta";
inline constexpr std::string_view rscfilefiltermask_csv = "Comma Separated Values (*.csv)|*.csv";
inline constexpr std::string_view rscfilefiltermask_tdf = "Tab delimited (*.tdf)|*.tdf";
inline constexpr std::string_view rscfilefiltermask_tsv = "Tab Separated Values (*.tsv)|*.tsv";
inline constexpr std::string_view rscfilefiltermask_sdf = "Space delimited (*.sdf)|*.sdf";
inline constexpr std::string_view rscfilefiltermask_txt = "Text (*.txt)|*.txt";
inline constexpr std::string_view rscfilefiltermask_all = "All files(*.*)|*.*";
inline constexpr std::string_view rscfilefilterseparator = "|";

inline constexpr std::string_view rscfileopen = "File Open";
inline constexpr std::string_view rscfilejoin = "File Join";
inline constexpr std::string_view rscfileext_dta = ".dta";
inline constexpr std::string_view rscerrcurrentdatanotsaved = "Current data not saved!\r\nSave it?";
// The question before an existing file is replaced; "%s" is the file's name.
inline constexpr const char* rscfmtfileexistsoverwrite = "File %s exists.\r\nOverwrite it?";
inline constexpr std::string_view rscerrfmtdatafilewrongtypewrongnumberofcolumns =
    "%s is of the wrong type! It has the wrong number of data columns!";

// The dialogs' filters: open dta, csv, tdf, tsv, sdf, txt, all; save as dta, csv, sdf, tdf, tsv, txt, all;
// join dta.
std::string OpenDataFileFilter();
std::string SaveDataFileFilter();
std::string JoinDataFileFilter();

// The extension of the file-name part with its dot ("" when there is none).
std::string DataFileExtension(const std::string& FileName);
// True when the lower-cased extension of FileName occurs anywhere in the lower-cased filter text; an
// empty extension matches nothing.
bool ExtensionMatchesFilter(const std::string& FileName, std::string_view Filter);

// A name the program made up for the data set (an imported file's name with ".dta"): while DataFileName
// is this name, a save under it first asks before it replaces an existing file. Empty when there is none.
extern std::string UnconfirmedDataFileName;

// True when the last OpenDataFile or JoinDataFileDialog changed the data set, also when it failed.
extern bool LastReadChangedData;

// Asks "Current data not saved!" when there are unsaved points: Yes saves as SaveCurrentData does and
// answers the save's result, No answers True, Cancel False.
bool ConfirmSaveCurrentData();

// File Save: under DataFileName, or through Save As when there is none. A name the user has not confirmed
// (UnconfirmedDataFileName) is not written over an existing file unless the user answers Yes to "File %s
// exists."; any other answer writes nothing and leaves the data unsaved.
bool SaveCurrentData();

// The File Open dialog, then OpenDataFile; on success DataFileName becomes the chosen name.
bool OpenDataFileDialog();

// Reads a data file by its extension (.dta native; .csv comma and double quotes; .sdf space; .tdf, .tsv
// and .txt tab; anything else native) after the unsaved-data question (not during Monte Carlo and
// multi-fit runs). DataSaved becomes the reader's result; a read that fails after changing the data set
// also clears DataFileName, so that partial data are never saved over the previous file. During a Monte
// Carlo run a missing file answers False with DataSaved unchanged. DataFileName is otherwise left to the
// caller. The whole read, from the busy cursor on, runs within a DataFileReadScope.
bool OpenDataFile(const std::string& FileName);

// File Join: appends the points of a native file with the same column count, keeping the data set's
// title and names. A first line that is not an integer throws IntegerConversionError. A number that does
// not convert or a read error ends the join with False and one error box naming the file, the line and the
// text; the points before that line stay appended, and the data set then loses DataFileName and counts as
// unsaved (also when an exception ends a join that appended points). A join that appended points brings
// the analysis range into the data. After the dialog the join runs within a DataFileReadScope.
bool JoinDataFileDialog();

// The Save As dialog (asking before an existing file is replaced), then SaveDataFile; on success
// DataFileName becomes the name written.
bool SaveDataFileAsDialog();

// Writes the data set by the extension (".dta" is appended to a name without one); DataSaved becomes the
// writer's result.
bool SaveDataFile(std::string& FileName);

}  // namespace kx
