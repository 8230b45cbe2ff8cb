#pragma once

// The settings file: an in-memory ini file that reaches the disk only through UpdateFile.
//
// Dialect: UTF-8 text (a line that is not valid UTF-8 is read as Windows-1252; a byte-order mark is kept
// and written back); LF and CR LF line ends are read, LF is written. Lines are trimmed; "[Name]" opens a
// section; "key=value" splits at the first '=' with both sides trimmed; comment lines (';') and other
// lines without '=' stay where they are. Section and key names compare without regard to ASCII letter
// case. A line break in a section name, key or value that the program writes is stored as a space (and
// compares as one). Order is kept: a new key goes to the end of its section, a new section to the end of
// the file. UpdateFile writes each section as "[Name]" and its lines, with one blank line between sections.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Extended.h"

namespace kx {

class TqvrIniFile {
public:
    // Reads the whole file; a missing file gives an empty object. A file that exists but cannot be read
    // (a directory in its place, no permission) throws FileError.
    explicit TqvrIniFile(std::string FileName);
    // An empty object for a file that exists but could not be read; ReadError is the text of that failure.
    // UpdateFile never writes such a file: it would replace what the file holds with the built-in settings.
    static std::unique_ptr<TqvrIniFile> Unreadable(std::string FileName, std::string ReadError);

    const std::string& FileName() const { return FFileName; }

    // True only when the section holds at least one key.
    bool SectionExists(std::string_view Section) const;
    void EraseSection(std::string_view Section);
    // The names of the sections in file order, repeated names included.
    std::vector<std::string> SectionNames() const;
    // A header that repeats an earlier section's name (ASCII case ignored) continues that section when the
    // file is read, and reads find the first copy's keys first. This drops what the file held after each
    // section's first repeated header, so only the first copy stays. Answers whether anything was dropped.
    bool RemoveRepeatedSections();

    std::string ReadString(std::string_view Section, std::string_view Key, const std::string& Default) const;
    // A decimal integer with an optional sign that fits 32 bits; anything else gives Default.
    int32_t ReadInteger(std::string_view Section, std::string_view Key, int32_t Default) const;
    // "1" is True, "0" is False, anything else gives Default.
    bool ReadBool(std::string_view Section, std::string_view Key, bool Default) const;

    void WriteString(std::string_view Section, std::string_view Key, std::string_view Value);
    void WriteInteger(std::string_view Section, std::string_view Key, int32_t Value);
    void WriteBool(std::string_view Section, std::string_view Key, bool Value);

    // Writes the whole file (to a temporary file in the same folder, renamed over the target). A failure
    // throws FileError naming the path and the system's reason; the in-memory copy stays as it was. An
    // object of a file that could not be read writes nothing and throws FileError with the read's failure.
    void UpdateFile();

private:
    TqvrIniFile() = default;

    struct Line {
        bool IsKey = false;
        std::string Key;    // key lines
        std::string Value;  // key lines: the value; other lines: the line as read
    };
    struct Section {
        std::string Name;
        std::vector<Line> Lines;
        size_t RepeatAt = SIZE_MAX;  // index of the first line read after a repeated header
    };

    Section* Find(std::string_view Name);
    const Section* Find(std::string_view Name) const;
    const Line* FindKey(std::string_view Section, std::string_view Key) const;

    std::string FFileName;
    std::optional<std::string> FReadError;  // set: the file could not be read and is never written
    bool FBom = false;
    std::vector<std::string> FPreamble;  // lines before the first section header
    std::vector<Section> FSections;
};

// The process's settings object (none until the first settings operation opens it) and its file name (set
// by the application's start-up).
extern std::unique_ptr<TqvrIniFile> IniFile;
extern std::string IniFileName;

// The settings file of the program: "kurvex.ini" in the folder for the files the program writes.
std::string DefaultIniFileName();

// When Ini holds no object, creates one on FileName; answers whether Ini holds an object.
bool EnsureIniFile(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName);
// EnsureIniFile for the program's start: a file that exists but cannot be read gives an empty object that
// never writes it (TqvrIniFile::Unreadable), so that the program runs on its built-in settings and the
// file stays as it is. Answers that read's FileError, for the caller to show; nullptr when there was none.
std::exception_ptr EnsureIniFileKeepingUnreadable(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName);
// The key's text read by Str2Float; an empty or missing text, or one that Str2Float refuses, gives Default.
Extended IniReadFloat(const TqvrIniFile& Ini, std::string_view Section, std::string_view Key, Extended Default);
// Writes Float2Str(Value), always with '.' as the decimal point.
void IniWriteFloat(TqvrIniFile& Ini, std::string_view Section, std::string_view Key, Extended Value);
// EnsureIniFile, then erases the section when it exists.
void IniEraseSection(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section);

}  // namespace kx
