/*
 * Defines the globals declared in the header and fills them in InitAppGlobals from the
 * version-text getters, the program's file and folder, the primary screen and system queries.
 * FinalizeAppGlobals empties the fonts and number formats and writes and frees the settings
 * object. The main window and its font live in file-local state: a QPointer that clears itself
 * when the widget is destroyed, and an unowned font pointer that MainFormFont follows only while
 * that widget exists.
 */
#include "shell/AppGlobals.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "core/AppPaths.h"
#include "core/IniFile.h"
#include "shell/VersionInfo.h"

namespace kx {

TColor AlternateRowClr1 = clWindow;
TColor AlternateRowClr2 = cl3DLight;

QString VerFileDescription;
QString VerInternalName;
QString VerComments;
QString VerCompanyName;
QString VerFileVersion;
QString VerLegalCopyright;
QString VerLegalTrademarks;
QString VerOriginalFilename;
QString VerProductName;
QString VerProductVersion;

QString AppTitle;
QString AppExeName;
QString AppVersion;
QString AppFolder;
QString AppFormDataPath;
QString AppHelpFolder;
bool OnWindows64 = false;
TKxFont DefaultFont;
TKxFont AppFont;
QStringList NumberFormats;
uint64_t TotalRAM = 0;
int32_t CPUMHz = 0;

namespace {

// QPointer becomes null when the widget is destroyed, so MainFormWidget returns nullptr afterwards
// even without a call to SetMainFormWidget(nullptr).
QPointer<QWidget> TheMainFormWidget;
// Not owned. It is read only while TheMainFormWidget is non-null.
const TKxFont* TheMainFormFont = nullptr;

// Calls one of the version-text getters with an empty argument and converts its std::string result
// from UTF-8.
QString ProgramString(std::string (*Get)(const std::string&)) { return QString::fromStdString(Get("")); }

// The settings file: the program file's name with the extension ".ini", in the folder for the files the
// program writes.
std::string ProgramIniFileName(const std::string& ExeName)
{
    // filename() drops the folder, and replace_extension swaps the last extension or adds one:
    // "/opt/kx/kx.bin" gives "kx.ini", and "kx" gives "kx.ini" too.
    std::filesystem::path name = std::filesystem::path(ExeName).filename();
    name.replace_extension(".ini");
    return JoinPath(WritableFilesFolder(), name.string());
}

}  // namespace

int32_t FontHeightForSize(int32_t Size, int32_t PixelsPerInch)
{
    // A size read from the settings file may be any integer: the height saturates instead of overflowing.
    const double height = -std::nearbyint(static_cast<double>(Size) * PixelsPerInch / 72.0);
    return static_cast<int32_t>(std::clamp(height, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

int32_t ScreenPixelsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 96;
    return static_cast<int32_t>(std::nearbyint(screen->logicalDotsPerInch()));
}

void InitAppGlobals()
{
    // Set again here, so after InitAppGlobals the grids' colours are the built-in ones whatever
    // was assigned before.
    AlternateRowClr1 = clWindow;
    AlternateRowClr2 = cl3DLight;

    VerFileDescription = ProgramString(GetFileDescriptionString);
    VerInternalName = ProgramString(GetInternalNameString);
    VerComments = ProgramString(GetCommentsString);
    VerCompanyName = ProgramString(GetCompanyNameString);
    VerFileVersion = ProgramString(GetFileVersionString);
    VerLegalCopyright = ProgramString(GetLegalCopyrightString);
    VerLegalTrademarks = ProgramString(GetLegalTrademarksString);
    VerOriginalFilename = ProgramString(GetOriginalFilenameString);
    VerProductName = ProgramString(GetProductNameString);
    VerProductVersion = ProgramString(GetProductVersionString);

    AppTitle = VerProductName;
    // The application's name only: a display name would be appended to every window's title.
    QCoreApplication::setApplicationName(AppTitle);
    const std::string exeName = ProgramFileName();
    AppExeName = QString::fromStdString(exeName);
    AppVersion = VerFileVersion;
    AppFolder = QString::fromStdString(ProgramFolder());
    // Guarantees the trailing slash that the concatenations below rely on: "/opt/kx" becomes
    // "/opt/kx/", so the help folder is "/opt/kx/Help/".
    if (!AppFolder.endsWith(u'/')) AppFolder += u'/';
    AppFormDataPath = AppFolder;
    // Built from the same program file name as AppExeName, so a renamed program file uses a
    // settings file of the new name.
    IniFileName = ProgramIniFileName(exeName);
    AppHelpFolder = AppFolder + QStringLiteral("Help/");
    OnWindows64 = IsWindows64();

    // The height depends on the primary screen's pixels per inch, which is why this needs the
    // QApplication. The finished font is copied into both DefaultFont and AppFont.
    TKxFont font;
    font.CharSet = 0;
    font.Color = clBlack;
    font.Name = QStringLiteral("Arial");
    font.Orientation = 0;
    font.Pitch = TFontPitch::fpVariable;
    font.Quality = TFontQuality::fqDefault;
    font.Size = 11;
    font.PixelsPerInch = ScreenPixelsPerInch();
    font.Height = FontHeightForSize(font.Size, font.PixelsPerInch);
    font.Style = 0;
    DefaultFont = font;
    AppFont = DefaultFont;

    // There is no trailing ';', so the split yields exactly the formats, with no empty last
    // element.
    NumberFormats = QStringLiteral(
                        "0;0.0;0.00;0.000;0.0000;0E+0;0E+00;0E+000;0E+0000;0.0E+0;0.0E+00;0.0E+000;0.0E+0000;"
                        "0.00E+0;0.00E+00;0.00E+000;0.00E+0000;0.000E+0;0.000E+00;0.000E+000;0.000E+0000;"
                        "0.0000E+0;0.0000E+00;0.0000E+000;0.0000E+0000")
                        .split(u';');
    TotalRAM = GetTotalRAM();
    CPUMHz = GetCPUMHz();
}

void FinalizeAppGlobals()
{
    AppFont = TKxFont();
    DefaultFont = TKxFont();
    NumberFormats.clear();
    // After the move IniFile is empty, so a second FinalizeAppGlobals skips this block.
    if (IniFile) {
        // The object goes also when the write fails.
        const std::unique_ptr<TqvrIniFile> ini = std::move(IniFile);
        ini->UpdateFile();
    }
}

QWidget* MainFormWidget() { return TheMainFormWidget.data(); }

void SetMainFormWidget(QWidget* Widget) { TheMainFormWidget = Widget; }

// The font pointer is followed only while the window lives. Once the QPointer has cleared, AppFont
// is returned even if SetMainFormFont was never reset.
const TKxFont& MainFormFont() { return TheMainFormWidget && TheMainFormFont != nullptr ? *TheMainFormFont : AppFont; }

// Stores the address only, so later changes to that font show through MainFormFont.
void SetMainFormFont(const TKxFont* Font) { TheMainFormFont = Font; }

}  // namespace kx
