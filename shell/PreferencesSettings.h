#pragma once

// The preferences and the last analysis set-up: one group of keys in the main window's instance section
// of the settings file, written on close and read when the main window is created.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/IniFile.h"

class QWidget;

namespace kx {

// Writes the group into Section of the settings object (opened with EnsureIniFile first): the window
// bounds of Window at 96 pixels per inch (none when Window is nullptr), the working folder, the set-up of
// the record, the preference variables, the function categories and the report elements. EraseFirst
// erases an existing section before. Nothing reaches the disk.
void WritePreferences(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                      bool EraseFirst, QWidget* Window);
// Reads the group back, each key with the current value as its default (except "Analysis Method",
// "Analysis Type" and "CopyGraphsAsType", which default to 0), restores the bounds of Window (unless no
// rectangle of integer coordinates holds them) and makes the stored working folder, else the program
// folder, current. A stored count outside 0..126 shows one error box and keeps its value; never throws
// for a folder that cannot be made current.
void ReadPreferences(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                     QWidget* Window);

// Test seams: the pixels per inch the bounds are converted with (ScreenPixelsPerInch when empty), and
// the call that makes a folder current (QDir::setCurrent when empty; answers success).
void SetPreferencesPixelsPerInch(std::function<int32_t()> PixelsPerInch);
void SetPreferencesSetCurrentFolder(std::function<bool(const QString& Folder)> SetCurrent);

}  // namespace kx
