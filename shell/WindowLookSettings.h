#pragma once

// Three settings groups of the main window's instance section: a font under a key prefix, the look of the
// grids and tab sheets, and the recent-files list of the File menu. The writers never reach the disk; the
// settings object is opened with EnsureIniFile first.

#include <memory>
#include <string>
#include <string_view>

#include "core/IniFile.h"

namespace kx {

struct TKxFont;
class TdfsMRUFileList;

// Keys "<Prefix>-CharSet", "-Color", "-Name", "-Orientation", "-Pitch", "-Quality", "-Size", "-Style" (the
// style as its bit mask). Never "PPI" or "Height": a font read back takes the screen's resolution. Does
// nothing without a font; erases the section first when EraseFirst.
void WriteFontSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                       std::string_view Prefix, const TKxFont* Font, bool EraseFirst);
// Reads the ten properties, each defaulting to DefaultFont's (not Font's) value; "PPI" defaults to the
// screen's pixels per inch and "Height" to the height of the size just read at the resolution just read.
// An ordinal out of its range gives the default. Does nothing without a font.
void ReadFontSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                      std::string_view Prefix, TKxFont* Font);

// The grid and tab look variables (colours as signed decimals), then "StatusLineVisible" False and
// "GridTabAppendsRow" True, which nothing reads.
void WriteGridLookSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                           std::string_view Section, bool EraseFirst);
// Each variable from its key with its current value as default ("AppFormDataPath": AppFolder).
void ReadGridLookSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                          std::string_view Section);

// "MruFileOpenOnStart" always; with a list its display flags, its maximum and its entries as "MRU1" (the
// newest) to "MRU<count>".
void WriteMRUSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                      const TdfsMRUFileList* List, bool EraseFirst);
// "MruFileOpenOnStart"; with a list its flags, "MruMax" (clamped into 1..255) into MruMax and the list's
// maximum, then the entries from that maximum down to 1, empty ones skipped, so that MRU1 ends on top.
void ReadMRUSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                     TdfsMRUFileList* List);

}  // namespace kx
