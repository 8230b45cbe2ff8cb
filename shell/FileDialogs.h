#pragma once

// The common dialogs: open, save as, select folder, font and colour.
//
// Each file and font dialog shows the hourglass while it runs (the real dialog itself keeps the arrow, so
// that it stays usable) and processes pending messages once it has closed. Cancel answers False and leaves
// the caller's file name, folder, font or colour unchanged. Every dialog goes through its responder of
// shell/Responders.h when one is set.
//
// Filters are written as the program writes them, "description|mask|description|mask" with masks joined
// by ';'; the Qt dialogs get them as name filters.

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>

#include "shell/KxFont.h"

namespace kx {

// "Text (*.txt)|*.txt|Data|*.dat;*.csv" -> {"Text (*.txt) (*.txt)", "Data (*.dat *.csv)"}; the mask "*.*"
// becomes "*". A description without a mask, or with only empty masks, is dropped.
QStringList PascalFilterToNameFilters(const QString& Filter);

// The open dialog's filter when the caller gives none.
inline constexpr const char* AllFilesFilter = "All files(*.*)|*.*";

// The folder a file dialog starts in: Folder; when empty, the folder of FileName; when that is empty too,
// the current folder.
QString InitialDialogFolder(const QString& Folder, const QString& FileName);

// Name with ".DefaultExtension" appended when its file-name part has no extension (DefaultExtension may
// be given with or without its dot; empty adds nothing).
QString AddDefaultExtension(const QString& Name, const QString& DefaultExtension);

// Open: only an existing file can be chosen; an empty Filter offers all files. The dialog starts with the
// name part of FileName. True: FileName holds the chosen full name.
bool OpenFileDlg(const QString& Title, const QString& Filter, const QString& Folder,
                 const QString& DefaultExtension, QString& FileName);
// Save as: an empty Filter offers no filter. The chosen name gets the default extension when it has none;
// when that file exists, the "Confirm" box asks whether to overwrite it and any answer but Yes gives
// False. True: FileName holds the full name to write; False leaves FileName unchanged.
bool SaveAsFileDlg(const QString& Title, const QString& Filter, const QString& Folder,
                   const QString& DefaultExtension, QString& FileName);
// Save without a question: as SaveAsFileDlg, but an existing file is taken as chosen (the caller appends to
// or replaces it as its own rules say).
bool SaveFileDlg(const QString& Title, const QString& Filter, const QString& Folder, const QString& DefaultExtension,
                 QString& FileName);
// True: Folder holds the chosen folder. An empty Folder starts the dialog without a preset folder.
bool SelectFolderDlg(const QString& Title, QString& Folder);
// Folder becomes DefaultFolder, then the chosen folder when one is chosen (the dialog starts without a
// preset folder). True when a folder was chosen.
bool SelectFolder(const QString& DefaultFolder, QString& Folder);
// The dialog starts with a copy of Font in black; True: Font takes every property of the chosen font
// (its colour black, since the dialog offers none).
bool FontDlg(const QString& Title, TKxFont& Font);

// The colour dialog's custom colours ColorA .. ColorT (0x00BBGGRR). QColorDialog holds 16 custom colours,
// so it shows the first 16 of them.
inline constexpr std::array<TColor, 20> ColorDlgCustomColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF,
    0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};

// The colour dialog, starting at Color. True: Color holds the chosen colour.
bool ColorDlg(QColor& Color);
// The same for a program colour value (a system colour starts at its palette colour; the choice is a
// plain colour).
bool ColorDlg(TColor& Color);

}  // namespace kx
