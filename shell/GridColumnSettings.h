#pragma once

// The column layout of one grid in a page's settings section: "<grid>-ColCount", then for each column c
// the keys "<grid>-Column<c>-InitialPos", "-Width", "-FmtStr4Fmt", "-FmtStr4FmtCurr", "-FmtStr4FmtDT" and
// "-FmtStr4FmtFlt", <grid> being the grid's object name.

#include <memory>
#include <string>

#include <QString>

#include "core/IniFile.h"

namespace kx {

class TKGrid;

// The largest column count the reader accepts from the file.
inline constexpr int32_t MaxStoredGridColCount = 1024;

// Does nothing without a grid; erases the section first when EraseFirst.
void WriteGridColumnSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                             const QString& Section, const TKGrid* Grid, bool EraseFirst);
// Does nothing without a grid. The stored count (default the current one) sizes the grid (new columns take
// the grid's defaults), then each column reads its keys with its current values as defaults. A stored count outside 0 .. MaxStoredGridColCount keeps the grid's count and shows
// one "Error" box naming the section and the key.
void ReadGridColumnSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                            const QString& Section, TKGrid* Grid);

}  // namespace kx
