#include "fitting/FtnHelp.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>
#include <system_error>

#include "core/HostUi.h"

namespace kx {

std::string HelpFolder;
std::string FtnHelpConfigFile;
std::vector<std::string> HelpMap;
std::vector<std::string> UDFHelpFiles;

namespace {

namespace fs = std::filesystem;

constexpr int32_t FirstUDFNumber = 4901;
constexpr int32_t LastUDFNumber = 6000;
constexpr std::string_view UDFTag = "kxhelpudf-";
const char* const DocumentExtensions[] = {".rtf", ".doc", ".docx", ".pdf", ".odt", ".txt"};

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

// Case-insensitive order; names that differ only in case keep a fixed order between them.
bool LessNoCase(const std::string& a, const std::string& b)
{
    const std::string la = Lower(a);
    const std::string lb = Lower(b);
    if (la != lb) return la < lb;
    return a < b;
}

// The names of the regular files (symbolic links to them included) of the help folder that do not start
// with '.'; empty when the folder is missing or unreadable.
std::vector<std::string> HelpFolderFiles()
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(HelpFolder, ec);
    if (ec) return names;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || fileEc) continue;
        names.push_back(name);
    }
    return names;
}

// A text of the file as an error message shows it: a NUL byte would end the message there (the file and
// line after it would be lost), so it shows as U+FFFD.
std::string Shown(std::string_view text)
{
    std::string out;
    for (const char c : text) out += c == '\0' ? std::string_view("\xEF\xBF\xBD") : std::string_view(&c, 1);
    return out;
}

// The value of a kxh.cfg line as a 32-bit integer: optional blanks, an optional sign, decimal digits.
int32_t HelpContextOf(const std::string& line, std::size_t eq)
{
    std::string_view v(line);
    v.remove_prefix(eq + 1);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    bool negative = false;
    std::string_view digits = v;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    bool ok = !digits.empty() && digits.size() <= 10;
    int64_t n = 0;
    for (std::size_t i = 0; ok && i < digits.size(); ++i) {  // at most ten digits: no overflow
        const char c = digits[i];
        if (c < '0' || c > '9') {
            ok = false;
            break;
        }
        n = n * 10 + (c - '0');
    }
    if (negative) n = -n;
    if (!ok || n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        throw FtnHelpConfigError("\"" + Shown(v) + "\" is not a valid integer value (help file " + FtnHelpConfigFile
                                 + ", line \"" + Shown(line) + "\")");
    return static_cast<int32_t>(n);
}

}  // namespace

void LoadFtnHelpConfig()
{
    try {
        std::ifstream in(FtnHelpConfigFile, std::ios::binary);
        if (!in) return;
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
            lines.push_back(line);
        }
        if (in.bad()) return;
        HelpMap = std::move(lines);
    } catch (...) {
        // A file that cannot be read leaves the map as it was.
    }
}

void ListUDFHelpFiles()
{
    UDFHelpFiles.clear();
    for (std::string& name : HelpFolderFiles())
        if (Lower(name).find(UDFTag) != std::string::npos) UDFHelpFiles.push_back(std::move(name));
    std::sort(UDFHelpFiles.begin(), UDFHelpFiles.end(), LessNoCase);
}

void StartupFtnHelp(const std::string& ProgramFolder)
{
    std::string folder = ProgramFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    HelpFolder = folder + "Help/";
    FtnHelpConfigFile = folder + "kxh.cfg";
    HelpMap.clear();
    LoadFtnHelpConfig();
    ListUDFHelpFiles();
}

void ShutdownFtnHelp()
{
    HelpMap.clear();
    UDFHelpFiles.clear();
}

std::string FtnHelpNum(int32_t FtnNum)
{
    const int64_t magnitude = FtnNum < 0 ? -static_cast<int64_t>(FtnNum) : FtnNum;
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return FtnNum < 0 ? "-" + digits : digits;
}

void ShowFtnHelp(int32_t FtnNum)
{
    const std::string num = FtnHelpNum(FtnNum);
    if (FtnNum >= FirstUDFNumber && FtnNum <= LastUDFNumber) {
        const std::vector<std::string> files = HelpFolderFiles();
        for (const char* ext : DocumentExtensions) {
            // The pattern "*kxHelpUDF-<Num>*<ext>": any text may come before the tag and between the
            // number and the extension.
            const std::string tag = std::string(UDFTag) + num;
            const std::string_view extension(ext);
            std::vector<std::string> found;
            for (const std::string& name : files) {
                const std::string lower = Lower(name);
                if (!lower.ends_with(extension)) continue;
                const std::size_t at = lower.find(tag);
                if (at != std::string::npos && at + tag.size() <= lower.size() - extension.size())
                    found.push_back(name);
            }
            if (found.empty()) continue;
            OpenUDFHelpFile(*std::min_element(found.begin(), found.end(), LessNoCase));
            return;
        }
    }
    for (const std::string& line : HelpMap) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || line.compare(0, eq, num) != 0) continue;
        Ui().ShowHelpContext(HelpContextOf(line, eq));
        return;
    }
}

void OpenUDFHelpFile(const std::string& FileName) { Ui().OpenDocument(FileUrlFromPath(HelpFolder + FileName)); }

std::string FileUrlFromPath(const std::string& Path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (char ch : Path) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                           || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += ch;
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0xF];
        }
    }
    return url;
}

}  // namespace kx
