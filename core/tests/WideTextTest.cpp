/*
 * Checks UTF-8 and UTF-16 conversion and owned wide strings, path joining and the program and
 * writable folders, and reading the OS pretty name and the kernel release.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/AppPaths.h"
#include "core/SystemInfo.h"
#include "core/WideText.h"

namespace kx {
namespace {

TEST(WideText, RoundTripsAndReplacesMalformedInput)
{
    for (const std::string text : {"", "SigmaY", "Temperatur \xC2\xB0" "C", "\xF0\x9F\x98\x80 plot", "x\xE2\x82\x81"}) {
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
        kxl_wstr w = WstrFromUtf8(text);
        // Of these inputs, only the empty text gives a null wide string.
        EXPECT_EQ(w == nullptr, text.empty());
        EXPECT_EQ(WstrToUtf8(w), text);
        kxl_wstr_free(w);
    }
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80").size(), 2u);  // a surrogate pair
    struct Row {
        std::string in;
        std::u16string out;
    };
    // Each malformed sequence becomes one U+FFFD; in the third row the byte that cuts the sequence
    // short is read again as a character of its own.
    const std::vector<Row> malformed = {
        {"a\xFF" "b", u"a\uFFFDb"},      // not a lead byte
        {"\xC3", u"\uFFFD"},             // truncated
        {"\xE2\x28\xA1", u"\uFFFD(\uFFFD"},
        {"\xC0\xAF", u"\uFFFD"},         // overlong
        {"\xED\xA0\x80", u"\uFFFD"},     // an encoded surrogate
    };
    for (const Row& r : malformed) EXPECT_EQ(Utf8ToUtf16(r.in), r.out) << r.in;
    // A lone surrogate becomes the UTF-8 encoding of U+FFFD.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");

    kxl_wstr field = WstrFromUtf8("old");
    SetWstr(field, "new");
    EXPECT_EQ(WstrToUtf8(field), "new");
    SetWstr(field, "");
    // Empty text leaves the field null, matching WstrFromUtf8.
    EXPECT_EQ(field, nullptr);
}

TEST(AppPaths, FoldersAndJoining)
{
    // Between folder and name the slash is neither doubled nor left out.
    EXPECT_EQ(JoinPath("/a/b/", "/c.cfg"), "/a/b/c.cfg");
    EXPECT_EQ(JoinPath("/a/b", "c.cfg"), "/a/b/c.cfg");
    const std::string program = ProgramFolder();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.back(), '/');
    EXPECT_EQ(program.front(), '/');

    const std::string dir = ::testing::TempDir() + "kx-writable-test";
    // The variable overrides the writable folder, which comes back with a trailing slash; it is
    // unset afterwards so other tests see the default.
    setenv("KURVEX_CONFIG_DIR", dir.c_str(), 1);
    EXPECT_EQ(WritableFilesFolder(), dir + "/");
    unsetenv("KURVEX_CONFIG_DIR");
}

TEST(SystemInfo, PrettyNameFromOsRelease)
{
    const std::string path = ::testing::TempDir() + "kx-os-release";
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", f);
        std::fclose(f);
    }
    EXPECT_EQ(OsPrettyName(path), "Debian GNU/Linux 12 (bookworm)");
    // A missing file falls back to the plain name Linux.
    EXPECT_EQ(OsPrettyName(path + ".missing"), "Linux");
    std::remove(path.c_str());
    EXPECT_FALSE(KernelRelease().empty());
}

}  // namespace
}  // namespace kx
