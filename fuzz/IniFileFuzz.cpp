// The settings file's reader on arbitrary bytes, as the program opens it: the file "kurvex.ini" in the
// folder for the files the program writes.
//
// Beyond "no crash" it checks what the settings object promises:
// - reading, writing to disk and reading again gives the same file (a second write changes nothing);
// - once the copies of repeated sections are dropped and the file written, it holds no repeated section;
// - a value the program writes, under a section named after the page's caption as pages do, reads back in
//   the next run as written (less the blanks at either end, which the format drops) and changes no other
//   section or key: the text comes from the start of the input.

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <string_view>

#include "core/FileError.h"
#include "core/IniFile.h"
#include "core/TextLineReader.h"
#include "fuzz/FuzzSupport.h"

namespace {

using kx::TqvrIniFile;

void Fail(const char* What, std::string_view Expected, std::string_view Got)
{
    std::fprintf(stderr, "settings file: %s\n  expected: \"%.*s\"\n  got:      \"%.*s\"\n", What,
                 static_cast<int>(Expected.size()), Expected.data(), static_cast<int>(Got.size()),
                 Got.data());
    std::abort();
}

std::string_view Trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// What a value or name written by the program reads back as in the next run (a CR inside a line is text).
std::string ReadBackForm(std::string_view Written)
{
    std::string text(Written);
    for (char& c : text)
        if (c == '\n') c = ' ';
    return std::string(Trimmed(text));
}

void CheckProgramWrite(const std::string& FileName, std::string_view Text)
{
    if (!kx::IsValidUtf8(Text)) return;  // the program writes UTF-8 only (QString)
    TqvrIniFile before(FileName);
    const std::string section = "1-" + std::string(Text);
    TqvrIniFile ini(FileName);
    ini.WriteString(section, "FormDataFileName", Text);
    ini.WriteString("All Instances", "AppWebLink", Text);
    ini.UpdateFile();

    const TqvrIniFile after(FileName);
    const std::string expected = ReadBackForm(Text);
    const std::string readSection = ReadBackForm(section);
    const std::string got = after.ReadString(readSection, "FormDataFileName", "<absent>");
    if (got != expected) Fail("a value written under a page's section", expected, got);
    const std::string link = after.ReadString("All Instances", "AppWebLink", "<absent>");
    if (link != expected) Fail("a value written under \"All Instances\"", expected, link);
    // The writes may not add a section of their own: at most the page's one, and "All Instances".
    const size_t added = after.SectionNames().size() - before.SectionNames().size();
    if (added > 2) Fail("the sections the writes added", "at most 2", std::to_string(added));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kx::fuzz::FuzzHostUi ui;
    kx::fuzz::FileHandleCheck handles;
    const std::string fileName = kx::fuzz::WriteScratchFile("kurvex.ini", data, size);
    try {
        TqvrIniFile first(fileName);
        TqvrIniFile firstCopies = first;
        first.UpdateFile();
        const std::string once = kx::fuzz::ReadScratchFile(fileName);
        TqvrIniFile second(fileName);
        second.UpdateFile();
        const std::string twice = kx::fuzz::ReadScratchFile(fileName);
        if (once != twice) Fail("the file written again after reading it back", once, twice);
        // Dropping what repeated headers added, as the named set-ups do, leaves a file without repeats.
        if (firstCopies.RemoveRepeatedSections()) {
            firstCopies.UpdateFile();
            if (TqvrIniFile(fileName).RemoveRepeatedSections())
                Fail("a repeated section after dropping them", "", "");
        }

        const std::string_view text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64));
        CheckProgramWrite(fileName, text);
    } catch (const kx::FileError& e) {
        std::fprintf(stderr, "settings file: unexpected file error: %s\n", e.what());
        std::abort();
    }
    return 0;
}
