/*
 * Tests how the information and about texts are built from plain values. InfoLines turns a
 * TInfoSnapshot into ordered label/value pairs, InfoLineCount predicts how many pairs a given
 * module count yields, and BuildAboutText joins its parts with CR LF. Sample fills every field, so
 * each test changes only the fields it checks.
 */
#include <gtest/gtest.h>

#include "windows/logic/InfoText.h"

namespace kx {
namespace {

// Every field is filled, so a change in any part of the output shows up in the fixed expected
// lists.
TInfoSnapshot Sample()
{
    TInfoSnapshot s;
    s.DataFileName = "/home/ann/data/run1.dta";
    s.DataSaved = true;
    s.DataTitle = "Title A";
    s.DataSubTitle = "Sub B";
    s.NPts = 11, s.MaxPts = 1024, s.NC = 3, s.MaxNC = 32;
    s.FtnName = "Line";
    s.NTerms = 2, s.NKonsts = 1, s.NIV = 1;
    s.ProgramVersion = "3.1.0.7";
    s.ProgramBitness = " [64 Bit]";
    s.OSText = "Debian GNU/Linux 12";
    s.KernelText = "6.1.0-18-amd64";
    s.OS64 = true;
    s.LibreOfficeVersion = "7.4";
    return s;
}

// Every label and value in order, one module.
TEST(InfoLines, EveryLineInOrderWithOneModule)
{
    TInfoSnapshot s = Sample();
    s.Modules = {{"KXL: Basic", "1.2.0.0", " [64 Bit]"}};
    // The file name is split into the directory, with its trailing slash, and the bare name. Saved
    // is written as True or False. The version and module texts append their bitness text. The OS
    // line puts the kernel in parentheses and takes its bitness from OS64.
    const std::vector<TInfoLine> expected = {
        {"Data", ""},
        {"  Directory:", "/home/ann/data/"},
        {"  File:", "run1.dta"},
        {"  Saved?:", "True"},
        {"  Title:", "Title A"},
        {"  Sub-Title:", "Sub B"},
        {"  Points:", "11"},
        {"  Max. Points:", "1024"},
        {"  Columns:", "3"},
        {"  Max. Columns:", "32"},
        {"", ""},
        {"Function:", ""},
        {"  Name:", "Line"},
        {"  Parameters:", "2"},
        {"  Constants:", "1"},
        {"  Variables:", "1"},
        {"", ""},
        {"  Version:", "3.1.0.7 [64 Bit]"},
        {"  Libraries:", "KXL: Basic  1.2.0.0 [64 Bit]"},
        {"OS version: ", "Debian GNU/Linux 12 (6.1.0-18-amd64) [64 Bit]"},
        {"MS Word Version:", ""},
        {"LibreOffice Version: ", "7.4"},
        {"", ""},
    };
    EXPECT_EQ(InfoLines(s), expected);
    // One module gives 23 lines: the 22 fixed ones plus one per module, as the 22 and 24 in the
    // next test confirm.
    EXPECT_EQ(InfoLineCount(1), 23);
}

TEST(InfoLines, ModuleLinesCarryTheLibrariesLabelOnTheFirstOnly)
{
    TInfoSnapshot s = Sample();
    EXPECT_EQ(InfoLines(s).size(), 22u);
    // Without modules no Libraries line is written, so the OS line moves up to index 18.
    EXPECT_EQ(InfoLines(s)[18].first, "OS version: ");

    s.Modules = {{"KXL: Basic", "1.2.0.0", " [64 Bit]"}, {"KXT", "", " [Unknown Bitness]"}};
    const std::vector<TInfoLine> lines = InfoLines(s);
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(static_cast<int32_t>(lines.size()), InfoLineCount(2));
    EXPECT_EQ(lines[18], TInfoLine("  Libraries:", "KXL: Basic  1.2.0.0 [64 Bit]"));
    // A module without a version block: two blanks, then the bitness text with its own blank.
    EXPECT_EQ(lines[19], TInfoLine("", "KXT   [Unknown Bitness]"));
    EXPECT_EQ(lines[20].first, "OS version: ");
    EXPECT_EQ(lines.back(), TInfoLine("", ""));
}

TEST(InfoLines, NewUnsavedDataSetHasNoDirectoryOrFile)
{
    TInfoSnapshot s = Sample();
    s.DataFileName.clear();
    s.DataSaved = false;
    const std::vector<TInfoLine> lines = InfoLines(s);
    EXPECT_EQ(lines[1], TInfoLine("  Directory:", ""));
    EXPECT_EQ(lines[2], TInfoLine("  File:", ""));
    EXPECT_EQ(lines[3], TInfoLine("  Saved?:", "False"));
}

TEST(InfoLines, SystemLines)
{
    struct Case {
        const char* Kernel;
        bool OS64;
        const char* Expected;
    };
    const Case cases[] = {
        {"6.1.0", true, "Debian GNU/Linux 12 (6.1.0) [64 Bit]"},
        {"", true, "Debian GNU/Linux 12 [64 Bit]"},
        {"", false, "Debian GNU/Linux 12 [32 Bit]"},
    };
    for (const Case& c : cases) {
        TInfoSnapshot s = Sample();
        s.KernelText = c.Kernel;
        s.OS64 = c.OS64;
        // An empty kernel drops the parentheses, and OS64 false reports 32 Bit.
        EXPECT_EQ(InfoLines(s)[18].second, c.Expected) << c.Kernel << c.OS64;
    }
    TInfoSnapshot s = Sample();
    s.WordVersion = "16.0";
    s.LibreOfficeVersion.clear();
    // Without modules, index 19 is the Word line, and an empty LibreOffice version still keeps its
    // label.
    EXPECT_EQ(InfoLines(s)[19].second, "16.0");
    EXPECT_EQ(InfoLines(s)[20], TInfoLine("LibreOffice Version: ", ""));
}

TEST(AboutText, ExactTextWithTwoBlanksBeforeTheBitness)
{
    EXPECT_EQ(BuildAboutText("Kurvex", "3.1.0.7", " [64 Bit]", "Copyright (C) 2026", "Line 1\r\nLine 2"),
              "Kurvex\u2122\r\n\r\nVersion: 3.1.0.7  [64 Bit]\r\n\r\nCopyright (C) 2026\r\n\r\nLine 1\r\nLine 2");
    EXPECT_NE(BuildAboutText("K", "1", " [32 Bit]", "", "").find("Version: 1  [32 Bit]"), std::string::npos);
}

}  // namespace
}  // namespace kx
