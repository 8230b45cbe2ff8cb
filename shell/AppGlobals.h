#pragma once

// The application globals: version texts, folders, the settings-file name, the default fonts and the number
// formats, set once by InitAppGlobals after the QApplication exists and released by FinalizeAppGlobals at
// the end of main(), never by static destructors.

#include <QString>
#include <QStringList>

#include <cstdint>

#include "shell/KxFont.h"

class QWidget;

namespace kx {

// The built-in alternate row colours of the grids.
extern TColor AlternateRowClr1;  // clWindow
extern TColor AlternateRowClr2;  // cl3DLight

extern QString VerFileDescription;
extern QString VerInternalName;
extern QString VerComments;
extern QString VerCompanyName;
extern QString VerFileVersion;
extern QString VerLegalCopyright;
extern QString VerLegalTrademarks;
extern QString VerOriginalFilename;
extern QString VerProductName;
extern QString VerProductVersion;

extern QString AppTitle;
extern QString AppExeName;       // full name of the program file
extern QString AppVersion;
extern QString AppFolder;        // ends in '/'
extern QString AppFormDataPath;  // folder offered by the pages' save-as dialogs
extern QString AppHelpFolder;    // AppFolder + "Help/"
// The settings file's name is core's kx::IniFileName (core/IniFile.h), set by InitAppGlobals.
extern bool OnWindows64;
extern TKxFont DefaultFont;
extern TKxFont AppFont;
extern QStringList NumberFormats;  // the 25 number formats, in order
extern uint64_t TotalRAM;
extern int32_t CPUMHz;

// Sets the globals in the order above; needs the QApplication (for the screen) and gives it its name.
void InitAppGlobals();
// Clears the fonts and the number formats; when the settings object is open, writes it to disk and frees
// it (freed also when the write throws; the FileError goes on to the caller).
void FinalizeAppGlobals();

// A font's height in pixels for a size in points: -round(Size * PixelsPerInch / 72), ties to even
// (11 points at 96 pixels per inch: -15).
int32_t FontHeightForSize(int32_t Size, int32_t PixelsPerInch);
// The logical pixels per inch of the primary screen; 96 while there is none.
int32_t ScreenPixelsPerInch();

// The main window while it exists (boxes are centred on it and take its font); nullptr before and after.
QWidget* MainFormWidget();
void SetMainFormWidget(QWidget* Widget);
// The main window's font (the font the font commands last gave it) while the window exists and has given
// its font with SetMainFormFont; AppFont otherwise.
const TKxFont& MainFormFont();
void SetMainFormFont(const TKxFont* Font);

}  // namespace kx
