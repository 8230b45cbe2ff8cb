#pragma once

// Delimited text files: one separator character between fields, an optional quote character around texts.
//
//   line 1   the title line (title, "@SUBTITLE@" and subtitle), quoted as a whole when there is a quote
//   line 2   the column names joined by the separator, each quoted when there is a quote
//   then     one line per point, the Float2Str numbers joined by the separator, never quoted
//
// Readers split a line at runs of the separator (an empty field between two separators does not exist),
// take a first non-empty line of exactly one word as the title line and a line whose first word is not a
// number as the heading; point words are not unquoted, and a missing word counts as 0. A quote character
// of code 0 means none.

#include <string>
#include <string_view>

namespace kx {

inline constexpr std::string_view rscerrfmtdatafiletoomanycolumnsimportfirstxcols =
    "Too many columns of data in file! Import the first %d columns?";

// Writes the whole data set; failures as WriteNativeDataFile.
bool WriteDelimitedDataFile(const std::string& FileName, char Sep, char Quote);

// Replaces the data set with the file's contents. More columns than MaxNC: the user is asked whether to
// take the first MaxNC (No: False, nothing changed). Failures otherwise as ReadNativeDataFile, except that
// a short line gives 0 for its missing words. DataChanged (optional) tells whether the data set was
// touched.
bool ReadDelimitedDataFile(const std::string& FileName, char Sep, char Quote, bool* DataChanged = nullptr);

// ReadDelimitedDataFile with a chosen decimal character (replaced by '.' in every word before it is
// converted and in the heading line before the names are taken) and a first line of separators only taken
// as an empty title. On success DataFileName becomes FileName; DataSaved is left as it was. A failure after
// the data set was touched clears DataFileName and sets DataSaved False, as a failed open does, so that
// the partial data are never saved over the previous file. DataChanged (optional) tells whether the data set
// was touched, also when the import failed part-way.
bool ImportTextDataFile(const std::string& FileName, char Sep, char Quote, char DecimalChar,
                        bool* DataChanged = nullptr);

}  // namespace kx
