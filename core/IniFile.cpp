/*
 * Reads an INI file into memory as a preamble of plain lines and a list of named sections, each an
 * ordered list of key lines and other text lines, then writes it back whole through UpdateFile.
 * Section and key names compare case-insensitively in ASCII, with a line break equal to a space,
 * and a repeated section header merges into the section's first occurrence while the split point
 * is remembered. Writes change only the in-memory copy; nothing reaches disk until UpdateFile,
 * which writes atomically. An object made by Unreadable stands for a file that could not be read:
 * its reads give the defaults and UpdateFile throws instead of overwriting the file.
 */
#include "core/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/FileError.h"
#include "core/NumberText.h"
#include "core/TextLineReader.h"

namespace kx {

std::unique_ptr<TqvrIniFile> IniFile;
std::string IniFileName;

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s)
{
    // Trimming CR too removes the CR of a CR LF line ending, since lines are split at the line
    // feed alone.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Lines end at a line feed alone (a CR before it is dropped): a CR inside a line is text.
bool IsLineBreak(char c) { return c == '\n'; }

// A line break compares as the space it is stored as (see OneLine).
char Lower(char c)
{
    if (IsLineBreak(c)) return ' ';
    // Only ASCII letters fold; any other byte, including each byte of a multi-byte UTF-8
    // character, must match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A section name, key or value the program writes is one line of the file: a line break in it (a file
// name may hold one) is stored as a space, so that it can neither cut its line nor start a section or key
// of its own when the file is read again.
std::string OneLine(std::string_view s)
{
    std::string line(s);
    std::replace_if(line.begin(), line.end(), IsLineBreak, ' ');
    return line;
}

bool SameName(std::string_view a, std::string_view b)
{
    // The length test comes first, so names of different lengths never match, and a line break
    // matches only a space at the same position.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The whole file; false when nothing exists under the name. Throws FileError when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file or a missing folder on the path counts as an empty file; every other open
        // failure throws.
        if (errno == ENOENT || errno == ENOTDIR) return false;
        throw FileError::CannotOpen(path, errno);
    }
    struct stat st {};
    // A directory can open read-only, so it is rejected here with EISDIR; if fstat itself fails,
    // reading is simply tried.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw FileError::CannotOpen(path, EISDIR);
    }
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A read interrupted by a signal is retried; any other read error closes the
            // descriptor before throwing.
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            throw FileError::CannotOpen(path, e);
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

TqvrIniFile::TqvrIniFile(std::string FileName) : FFileName(std::move(FileName))
{
    std::string text;
    // A missing file leaves an object with no preamble and no sections, which UpdateFile can still
    // create.
    if (!ReadWholeFile(FFileName, text)) return;
    std::string_view rest(text);
    if (rest.starts_with(Bom)) {
        // The mark is remembered so that UpdateFile writes it back.
        FBom = true;
        rest.remove_prefix(Bom.size());
    }
    Section* current = nullptr;
    while (!rest.empty()) {
        const size_t eol = rest.find('\n');
        std::string_view raw = rest.substr(0, eol);
        // A last piece without a line feed is still read as a line.
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        std::string decoded;
        // The test is per line, so a file that mixes UTF-8 lines with Windows-1252 lines still
        // reads as UTF-8 throughout.
        if (!IsValidUtf8(raw)) {
            decoded = Windows1252ToUtf8(raw);
            raw = decoded;
        }
        const std::string_view line = Trim(raw);
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            const std::string_view name = Trim(line.substr(1, line.size() - 2));
            current = Find(name);
            if (current == nullptr) {
                FSections.push_back(Section{std::string(name), {}});
                current = &FSections.back();
            } else if (current->RepeatAt == SIZE_MAX) {
                current->RepeatAt = current->Lines.size();
            }
            continue;
        }
        const size_t eq = line.find('=');
        Line entry;
        // A line starting with ';' stays a text line even when it holds '=', and so does any line
        // without '='.
        if (line.front() != ';' && eq != std::string_view::npos) {
            entry.IsKey = true;
            entry.Key = Trim(line.substr(0, eq));
            entry.Value = Trim(line.substr(eq + 1));
        } else {
            entry.Value = line;
        }
        // Lines before the first section header, keys included, are kept only as preamble text and
        // are never found by key.
        if (current != nullptr)
            current->Lines.push_back(std::move(entry));
        else
            FPreamble.push_back(std::string(line));
    }
}

std::unique_ptr<TqvrIniFile> TqvrIniFile::Unreadable(std::string FileName, std::string ReadError)
{
    // The private default constructor gives no sections and no preamble, so every Read gives its
    // default.
    std::unique_ptr<TqvrIniFile> ini(new TqvrIniFile());
    ini->FFileName = std::move(FileName);
    ini->FReadError = std::move(ReadError);
    return ini;
}

TqvrIniFile::Section* TqvrIniFile::Find(std::string_view Name)
{
    for (Section& s : FSections)
        if (SameName(s.Name, Name)) return &s;
    return nullptr;
}

const TqvrIniFile::Section* TqvrIniFile::Find(std::string_view Name) const
{
    // The cast is harmless because the non-const Find only searches and changes nothing.
    return const_cast<TqvrIniFile*>(this)->Find(Name);
}

const TqvrIniFile::Line* TqvrIniFile::FindKey(std::string_view SectionName, std::string_view Key) const
{
    const Section* s = Find(SectionName);
    if (s == nullptr) return nullptr;
    // The first matching key wins; later duplicates in the same section are kept but never read.
    for (const Line& l : s->Lines)
        if (l.IsKey && SameName(l.Key, Key)) return &l;
    return nullptr;
}

bool TqvrIniFile::SectionExists(std::string_view SectionName) const
{
    const Section* s = Find(SectionName);
    if (s == nullptr) return false;
    // A section holding only text lines, or nothing, counts as absent.
    for (const Line& l : s->Lines)
        if (l.IsKey) return true;
    return false;
}

void TqvrIniFile::EraseSection(std::string_view SectionName)
{
    // Removes every section of that name, should more than one exist.
    std::erase_if(FSections, [&](const Section& s) { return SameName(s.Name, SectionName); });
}

std::vector<std::string> TqvrIniFile::SectionNames() const
{
    std::vector<std::string> names;
    names.reserve(FSections.size());
    for (const Section& s : FSections) names.push_back(s.Name);
    return names;
}

bool TqvrIniFile::RemoveRepeatedSections()
{
    bool removed = false;
    for (Section& s : FSections) {
        if (s.RepeatAt == SIZE_MAX) continue;
        // Truncating to RepeatAt drops the lines that later headers of the same name added;
        // std::min keeps resize from ever growing the list.
        s.Lines.resize(std::min(s.RepeatAt, s.Lines.size()));
        s.RepeatAt = SIZE_MAX;
        removed = true;
    }
    return removed;
}

std::string TqvrIniFile::ReadString(std::string_view SectionName, std::string_view Key,
                                    const std::string& Default) const
{
    const Line* l = FindKey(SectionName, Key);
    return l != nullptr ? l->Value : Default;
}

int32_t TqvrIniFile::ReadInteger(std::string_view SectionName, std::string_view Key, int32_t Default) const
{
    const Line* l = FindKey(SectionName, Key);
    if (l == nullptr) return Default;
    std::string_view s = l->Value;
    // Example: "+7" gives 7, "+-7" the default; a value like "12x" or one outside int32_t gives
    // the default through the checks after from_chars.
    if (s.starts_with('+')) {  // from_chars takes '-' only
        s.remove_prefix(1);
        if (s.starts_with('-')) return Default;
    }
    if (s.empty()) return Default;
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (ec != std::errc() || end != s.data() + s.size()) return Default;
    return v;
}

bool TqvrIniFile::ReadBool(std::string_view SectionName, std::string_view Key, bool Default) const
{
    const Line* l = FindKey(SectionName, Key);
    if (l == nullptr) return Default;
    // Only "1" and "0" are read; "true" or " 1" give the default.
    if (l->Value == "1") return true;
    if (l->Value == "0") return false;
    return Default;
}

void TqvrIniFile::WriteString(std::string_view SectionName, std::string_view Key, std::string_view Value)
{
    Section* s = Find(SectionName);
    // A new section goes after all others, its name made single-line.
    if (s == nullptr) {
        FSections.push_back(Section{OneLine(SectionName), {}});
        s = &FSections.back();
    }
    for (Line& l : s->Lines) {
        // An existing key keeps its place and its stored spelling; only the value is replaced.
        if (l.IsKey && SameName(l.Key, Key)) {
            l.Value = OneLine(Value);
            return;
        }
    }
    s->Lines.push_back(Line{true, OneLine(Key), OneLine(Value)});
}

void TqvrIniFile::WriteInteger(std::string_view SectionName, std::string_view Key, int32_t Value)
{
    WriteString(SectionName, Key, std::to_string(Value));
}

void TqvrIniFile::WriteBool(std::string_view SectionName, std::string_view Key, bool Value)
{
    WriteString(SectionName, Key, Value ? "1" : "0");
}

void TqvrIniFile::UpdateFile()
{
    // An object that could not be read never writes, so the file on disk is not replaced by an
    // empty one.
    if (FReadError) throw FileError(*FReadError);
    std::string text;
    if (FBom)
        text += Bom;
    else if (!FPreamble.empty() && FPreamble.front().starts_with(Bom))
        // A line read after blanks or blank lines that begins with U+FEFF must not become the first bytes
        // of a file without a byte-order mark: the next read would take it for one. The tab before it is
        // trimmed off again on reading.
        text += '\t';
    // The preamble comes first, each line as it was stored after trimming.
    for (const std::string& l : FPreamble) text += l + '\n';
    // A blank line goes before every section except a first section with no preamble in front of
    // it.
    bool first = FPreamble.empty();
    for (const Section& s : FSections) {
        if (!first) text += '\n';
        first = false;
        text += '[' + s.Name + "]\n";
        // Text lines are written back as stored, so comments and lines without '=' survive a
        // rewrite.
        for (const Line& l : s.Lines) text += l.IsKey ? l.Key + '=' + l.Value + '\n' : l.Value + '\n';
    }
    WriteFileAtomically(FFileName, text);  // FileError names the path
}

// The file lives in the program's writable folder under a fixed name.
std::string DefaultIniFileName() { return JoinPath(WritableFilesFolder(), "kurvex.ini"); }

bool EnsureIniFile(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName)
{
    // A read failure leaves Ini null and propagates as the constructor's FileError, so the
    // function returns true whenever it returns.
    if (!Ini) Ini = std::make_unique<TqvrIniFile>(FileName);
    return Ini != nullptr;
}

std::exception_ptr EnsureIniFileKeepingUnreadable(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName)
{
    if (Ini) return nullptr;
    try {
        // An object already present is kept as it is, even one made by Unreadable.
        Ini = std::make_unique<TqvrIniFile>(FileName);
    } catch (const FileError& e) {
        Ini = TqvrIniFile::Unreadable(FileName, e.what());
        return std::current_exception();
    }
    return nullptr;
}

Extended IniReadFloat(const TqvrIniFile& Ini, std::string_view Section, std::string_view Key, Extended Default)
{
    const std::string text = Ini.ReadString(Section, Key, std::string());
    // An absent key and an empty value both give Default, as does text Str2Float rejects.
    if (text.empty()) return Default;
    try {
        return Str2Float(text);
    } catch (const ConversionError&) {
        return Default;
    }
}

void IniWriteFloat(TqvrIniFile& Ini, std::string_view Section, std::string_view Key, Extended Value)
{
    // Float2Str's text is what IniReadFloat parses back.
    Ini.WriteString(Section, Key, Float2Str(Value));
}

void IniEraseSection(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section)
{
    if (!EnsureIniFile(Ini, FileName)) return;
    // A section without key lines is left in place, since SectionExists reports it as absent.
    if (Ini->SectionExists(Section)) Ini->EraseSection(Section);
}

}  // namespace kx
