/*
 * Checks the program-wide globals that InitAppGlobals fills and FinalizeAppGlobals clears: version
 * texts, folders, the settings file name, system figures, the default font and the number formats,
 * plus the conversions between TColor or TKxFont and Qt colours and fonts. For each test, the
 * fixture points KURVEX_CONFIG_DIR at a fresh temporary folder. Afterwards it restores that
 * variable, IniFile and IniFileName, so a test that calls InitAppGlobals leaves no trace in the
 * environment. The plain TEST cases use no fixture and touch no settings.
 */
#include "shell/AppGlobals.h"

#include <QApplication>
#include <QPalette>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/AppPaths.h"
#include "core/FileError.h"
#include "core/IniFile.h"
#include "shell/KxVersion.h"
#include "shell/VersionInfo.h"

namespace kx {
namespace {

// Settings go to a private folder, never to the developer's settings file.
class AppGlobalsTest : public ::testing::Test {
protected:
    // Runs before each test body; the settings folder variable is redirected here so that the
    // settings file name the tests expect lands inside Dir, and the old value is kept for
    // TearDown.
    void SetUp() override
    {
        // Without a usable temporary folder the settings would go to an unknown place, so the test
        // stops here.
        ASSERT_TRUE(Dir.isValid());
        // std::getenv returns null when the variable is unset; OldConfigDir then stays empty, so
        // TearDown unsets the variable rather than setting it to an empty value.
        if (const char* old = std::getenv("KURVEX_CONFIG_DIR")) OldConfigDir = old;
        // The final argument 1 makes setenv overwrite any value already present.
        setenv("KURVEX_CONFIG_DIR", Dir.path().toLocal8Bit().constData(), 1);
        // IniFileName is a global that the init overwrites; keeping the old value lets TearDown
        // put it back.
        OldIniFileName = IniFileName;
    }
    void TearDown() override
    {
        // Drops any settings object a test left open before Dir, the folder it may point into, is
        // destroyed with the fixture.
        IniFile.reset();
        IniFileName = OldIniFileName;
        if (OldConfigDir)
            setenv("KURVEX_CONFIG_DIR", OldConfigDir->c_str(), 1);
        else
            unsetenv("KURVEX_CONFIG_DIR");
    }

    // Deleted together with its contents when the fixture is destroyed, which happens after
    // TearDown.
    QTemporaryDir Dir;
    std::optional<std::string> OldConfigDir;
    std::string OldIniFileName;
};

// Reads the machine's total memory independently of the code under test: the MemTotal line of
// /proc/meminfo is given in KiB, so "MemTotal: 16318480 kB" yields 16318480 * 1024 bytes. Returns
// 0 if the file cannot be read or has no such line, which the TotalRAM > 0 check then reports.
uint64_t MemTotalBytes()
{
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        uint64_t kib = 0;
        // The trailing "kB" unit is left unread; a line whose second field is not a number fails
        // the extraction and is skipped.
        if (fields >> key >> kib && key == "MemTotal:") return kib * 1024;
    }
    return 0;
}

// A single call to InitAppGlobals has to fill every global checked below.
TEST_F(AppGlobalsTest, InitSetsVersionTextsFoldersSettingsFileAndSystemFigures)
{
    InitAppGlobals();
    EXPECT_EQ(VerProductName, "Kurvex");
    EXPECT_EQ(AppTitle, VerProductName);
    EXPECT_EQ(QCoreApplication::applicationName(), "Kurvex");
    EXPECT_EQ(VerFileVersion.toStdString(), ProgramVersionStrings.FileVersion);
    EXPECT_EQ(AppVersion, VerFileVersion);
    EXPECT_EQ(VerOriginalFilename, "kurvex");
    EXPECT_EQ(VerLegalTrademarks, "") << "an empty string";

    EXPECT_EQ(AppExeName.toStdString(), ProgramFileName());
    EXPECT_EQ(AppFolder.toStdString(), ProgramFolder());
    // Folder globals end in a separator, so names can be appended directly, as AppHelpFolder does
    // with "Help/".
    EXPECT_TRUE(AppFolder.endsWith('/'));
    EXPECT_EQ(AppFormDataPath, AppFolder);
    EXPECT_EQ(AppHelpFolder, AppFolder + "Help/");
    EXPECT_TRUE(AppHelpFolder.endsWith('/'));
    // The program file's base name with ".ini", in the folder for the files the program writes.
    EXPECT_EQ(IniFileName, JoinPath(Dir.path().toStdString(), "shell_version_tests.ini"));

    // The alternate row colours are expected to hold the system colour codes themselves, not RGB
    // values resolved from them.
    EXPECT_EQ(AlternateRowClr1, clWindow);
    EXPECT_EQ(AlternateRowClr2, cl3DLight);
    EXPECT_TRUE(OnWindows64);
    // Compared with the separate /proc/meminfo reading above, not with a second call into the code
    // under test.
    EXPECT_EQ(TotalRAM, MemTotalBytes());
    EXPECT_GT(TotalRAM, 0u);
    EXPECT_EQ(CPUMHz, GetCPUMHz());
}

TEST_F(AppGlobalsTest, DefaultFontIsArialElevenAtTheScreensResolutionAndAppFontItsCopy)
{
    InitAppGlobals();
    // Every field is set by hand, so a change to any TKxFont default still shows up as a
    // difference.
    TKxFont expected;
    expected.Name = "Arial";
    expected.Size = 11;
    // The resolution comes from the screen at run time, so the expected height is derived the same
    // way instead of being hard-coded.
    expected.PixelsPerInch = ScreenPixelsPerInch();
    expected.Height = FontHeightForSize(11, expected.PixelsPerInch);
    expected.Style = 0;
    expected.Pitch = TFontPitch::fpVariable;
    expected.Quality = TFontQuality::fqDefault;
    expected.CharSet = 0;
    expected.Orientation = 0;
    expected.Color = clBlack;
    EXPECT_EQ(DefaultFont, expected);
    EXPECT_EQ(AppFont, DefaultFont);
    // MainFormFont must hand back the AppFont global itself, so changes made through it reach
    // AppFont.
    EXPECT_EQ(&MainFormFont(), &AppFont);
}

// The height is minus size * ppi / 72, with ties rounded to the even integer: 9 pt at 100 PPI is
// 900 / 72 = 12.5, which gives -12, not -13. Sizes at the int32 limits saturate instead of
// overflowing.
TEST(AppGlobalsFontHeight, MinusTheSizeInPixelsRoundedHalfToEven)
{
    struct Case {
        int32_t Size, Ppi, Height;
    };
    const Case cases[] = {
        {11, 96, -15},   // 14.67
        {11, 120, -18},  // 18.33
        {11, 144, -22},
        {9, 100, -12},   // 12.5: to even, not -13
        {15, 60, -12},   // 12.5
        {7, 108, -10},   // 10.5: to even, not -11
        {10, 72, -10},
        {0, 96, 0},
        {INT32_MIN, 96, INT32_MAX},  // a size read from a damaged settings file saturates
        {INT32_MAX, 96, INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontHeightForSize(c.Size, c.Ppi), c.Height) << c.Size << " pt at " << c.Ppi << " PPI";
}

TEST_F(AppGlobalsTest, NumberFormatsAreTheTwentyFiveInOrder)
{
    InitAppGlobals();
    const QStringList expected = {
        "0",         "0.0",        "0.00",        "0.000",        "0.0000",      "0E+0",       "0E+00",
        "0E+000",    "0E+0000",    "0.0E+0",      "0.0E+00",      "0.0E+000",    "0.0E+0000",  "0.00E+0",
        "0.00E+00",  "0.00E+000",  "0.00E+0000",  "0.000E+0",     "0.000E+00",   "0.000E+000", "0.000E+0000",
        "0.0000E+0", "0.0000E+00", "0.0000E+000", "0.0000E+0000",
    };
    // Stops the test if the expected table itself gains or loses an entry.
    ASSERT_EQ(expected.size(), 25);
    EXPECT_EQ(NumberFormats, expected);
}

// FinalizeAppGlobals runs three times: with an open settings object, with none, and with one whose
// folder does not exist.
TEST_F(AppGlobalsTest, FinalizeWritesAnOpenSettingsObjectAndFreesIt)
{
    InitAppGlobals();
    const std::string path = JoinPath(Dir.path().toStdString(), "settings.ini");
    // IniFile is the global settings object that FinalizeAppGlobals is expected to write out and
    // free.
    IniFile = std::make_unique<TqvrIniFile>(path);
    IniFile->WriteInteger("All Instances", "InstanceCount", 2);
    FinalizeAppGlobals();
    EXPECT_EQ(IniFile, nullptr);
    // A new TqvrIniFile on the same path reads the value back, which shows it reached the file and
    // not only the freed object.
    EXPECT_EQ(TqvrIniFile(path).ReadInteger("All Instances", "InstanceCount", 0), 2);
    // Finalizing also empties the number formats and resets AppFont to a default-constructed font.
    EXPECT_TRUE(NumberFormats.isEmpty());
    EXPECT_EQ(AppFont, TKxFont());

    // Without a settings object nothing is written.
    std::remove(path.c_str());
    FinalizeAppGlobals();
    EXPECT_FALSE(std::ifstream(path).good());

    // A failed write still frees the object; the error goes to the caller.
    IniFile = std::make_unique<TqvrIniFile>(JoinPath(Dir.path().toStdString(), "no-such-folder/x.ini"));
    // The write into a missing folder throws FileError, and IniFile must still be reset
    // afterwards.
    EXPECT_THROW(FinalizeAppGlobals(), FileError);
    EXPECT_EQ(IniFile, nullptr);
}

// Runs without the fixture and expects no main window to be registered at the start.
TEST(AppGlobalsMainForm, TheMainWindowIsForgottenWhenItGoes)
{
    EXPECT_EQ(MainFormWidget(), nullptr);
    auto window = std::make_unique<QWidget>();
    SetMainFormWidget(window.get());
    EXPECT_EQ(MainFormWidget(), window.get());
    // Destroying the widget must clear the stored pointer by itself, without any call to
    // SetMainFormWidget(nullptr).
    window.reset();
    EXPECT_EQ(MainFormWidget(), nullptr);
}

TEST(KxFontColors, PlainColoursAreBgrAndSystemColoursComeFromThePalette)
{
    // TColor keeps red in the low byte (0x00BBGGRR), so 0xFF8040 is red 0x40, green 0x80 and blue
    // 0xFF.
    EXPECT_EQ(TColorToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(TColorToQColor(0xFF8040), QColor(0x40, 0x80, 0xFF));
    EXPECT_EQ(QColorToTColor(QColor(0x40, 0x80, 0xFF)), 0xFF8040);
    EXPECT_EQ(QColorToTColor(QColor(Qt::white)), clWhite);
    // A palette whose every role has a colour of its own shows which role each system colour takes.
    const QPalette saved = QApplication::palette();
    // Every role in each of the three groups gets its own red component 1, 2, 3 and so on, so
    // colours taken from two different roles never compare equal.
    QPalette palette;
    int shade = 1;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setColor(group, static_cast<QPalette::ColorRole>(role), QColor(shade++, 0, 0));
    // The expectations below read this application palette; the saved palette is restored at the
    // end.
    QApplication::setPalette(palette);
    // Each system colour with the palette group and role it should resolve to. clScrollBar shares
    // the Button role with clBtnFace, clGrayText takes the Disabled text colour, and
    // clInactiveCaption takes the Inactive highlight.
    const struct {
        TColor Color;
        QPalette::ColorGroup Group;
        QPalette::ColorRole Role;
    } cases[] = {
        {clWindow, QPalette::Active, QPalette::Base},
        {clBtnHighlight, QPalette::Active, QPalette::Light},
        {cl3DLight, QPalette::Active, QPalette::Midlight},
        {clBtnFace, QPalette::Active, QPalette::Button},
        {clScrollBar, QPalette::Active, QPalette::Button},
        {clHighlight, QPalette::Active, QPalette::Highlight},
        {clHighlightText, QPalette::Active, QPalette::HighlightedText},
        {clWindowText, QPalette::Active, QPalette::Text},
        {clBtnShadow, QPalette::Active, QPalette::Dark},
        {cl3DDkShadow, QPalette::Active, QPalette::Shadow},
        {clGrayText, QPalette::Disabled, QPalette::Text},
        {clInactiveCaption, QPalette::Inactive, QPalette::Highlight},
        {clInfoBk, QPalette::Active, QPalette::ToolTipBase},
        {clMenuBar, QPalette::Active, QPalette::Window},
        // An index beyond the table.
        {static_cast<TColor>(0x80000040u), QPalette::Active, QPalette::Window},
    };
    for (const auto& c : cases) {
        // Adds the colour code to any failure reported inside the loop.
        SCOPED_TRACE(c.Color);
        EXPECT_EQ(TColorToQColor(c.Color), palette.color(c.Group, c.Role));
    }
    // A title bar's gradient ends in a lighter shade of its caption colour.
    for (const auto& [caption, gradient] : {std::pair{clActiveCaption, clGradientActiveCaption},
                                            std::pair{clInactiveCaption, clGradientInactiveCaption}}) {
        SCOPED_TRACE(gradient);
        EXPECT_GT(TColorToQColor(gradient).value(), TColorToQColor(caption).value());
        EXPECT_EQ(TColorToQColor(gradient).hue(), TColorToQColor(caption).hue());
    }
    // Puts back the application's own palette so later tests see their usual colours.
    QApplication::setPalette(saved);
}

// ToQFont carries the family, point size, style bits and pitch over to QFont. AssignQFont takes
// those values back from a QFont and leaves colour, character set and orientation as they were.
TEST(KxFontConversion, ToQFontAndBackKeepWhatQFontCannotHold)
{
    TKxFont font;
    font.Name = "DejaVu Sans";
    font.Size = 14;
    font.Style = fsBold | fsItalic | fsUnderline;
    const QFont q = font.ToQFont();
    EXPECT_EQ(q.family(), "DejaVu Sans");
    EXPECT_EQ(q.pointSize(), 14);
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.italic());
    EXPECT_TRUE(q.underline());
    EXPECT_FALSE(q.strikeOut());
    TKxFont fixed;
    fixed.Pitch = TFontPitch::fpFixed;
    // A default TKxFont whose only change is a fixed pitch must give a fixed-pitch QFont.
    EXPECT_TRUE(fixed.ToQFont().fixedPitch());

    TKxFont target;
    target.Color = clRed;
    target.CharSet = 2;
    target.Orientation = 900;
    // A fixed resolution makes the height that AssignQFont derives from the size predictable.
    target.PixelsPerInch = 96;
    QFont chosen("Liberation Mono", 20);
    chosen.setBold(true);
    chosen.setStrikeOut(true);
    // Name, size, height and style are overwritten from the chosen font; the fields set above must
    // come through unchanged.
    target.AssignQFont(chosen);
    EXPECT_EQ(target.Name, "Liberation Mono");
    EXPECT_EQ(target.Size, 20);
    EXPECT_EQ(target.Height, -27) << "the height follows the size: 20 * 96 / 72 = 26.7";
    EXPECT_EQ(target.Style, fsBold | fsStrikeOut);
    EXPECT_EQ(target.Color, clRed);
    EXPECT_EQ(target.CharSet, 2);
    EXPECT_EQ(target.Orientation, 900);

    QFont pixels("DejaVu Sans");
    // A font sized in pixels reports no point size, so the size is converted back with the stored
    // 96 PPI: 16 * 72 / 96 = 12 pt. The height becomes minus the pixel size.
    pixels.setPixelSize(16);
    target.AssignQFont(pixels);
    EXPECT_EQ(target.Size, 12) << "16 px at 96 PPI";
    EXPECT_EQ(target.Height, -16);
    // Bold and strike-out from the previous font are gone, because the style is taken from the new
    // font alone.
    EXPECT_EQ(target.Style, 0);
}

}  // namespace
}  // namespace kx
