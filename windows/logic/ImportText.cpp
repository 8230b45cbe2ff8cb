#include "windows/logic/ImportText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/AnalysisState.h"
#include "core/DataFileCommands.h"
#include "core/DataStore.h"
#include "core/DelimitedDataFile.h"
#include "core/FileError.h"
#include "core/TextLineReader.h"

namespace kx {

std::string ImportFileName;
bool ImportHasTitle = false;
bool ImportHasColHeadings = false;
char ImportQuoteChar = '\0';
char ImportSepChar = '\t';
char ImportDecChar = '.';

std::string ImportTextFilter()
{
    std::string filter;
    for (std::string_view mask : {rscfilefiltermask_all, rscfilefiltermask_csv, rscfilefiltermask_tdf,
                                  rscfilefiltermask_tsv, rscfilefiltermask_sdf, rscfilefiltermask_txt}) {
        if (!filter.empty()) filter += rscfilefilterseparator;
        filter += mask;
    }
    return filter;
}

std::string ImportPreviewText(std::string_view Line)
{
    std::string text;
    text.reserve(Line.size());
    for (char c : Line) {
        if (c == ' ')
            text += "\u2022";
        else if (c == '\t')
            text += "\u00BB";
        else
            text += c;
    }
    return text;
}

namespace {

// One raw line as the data-file readers hand it out. A line cut at the cap may end inside a UTF-8
// sequence: the cut sequence is dropped rather than the whole line taken as Windows-1252.
std::string DecodePreviewLine(std::string Raw, bool Cut)
{
    if (IsValidUtf8(Raw)) return Raw;
    if (Cut) {
        for (std::size_t drop = 1; drop <= 3 && drop < Raw.size(); ++drop) {
            const std::string_view head(Raw.data(), Raw.size() - drop);
            if (IsValidUtf8(head)) return std::string(head);
        }
    }
    return Windows1252ToUtf8(Raw);
}

class FileCloser {
public:
    explicit FileCloser(int Fd) : FFd(Fd) {}
    ~FileCloser() { ::close(FFd); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    int FFd;
};

}  // namespace

std::vector<std::string> ReadImportPreview(const std::string& FileName)
{
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError::CannotOpen(FileName, errno);
    FileCloser closer(fd);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) throw FileError::CannotOpen(FileName, EISDIR);

    std::vector<std::string> lines;
    std::string line;
    bool inLine = false;  // bytes of a line not yet handed out were read
    bool afterCr = false;  // the last line ended at a CR: an LF right after it belongs to that line end
    bool cut = false;
    bool first = true;
    std::size_t total = 0;
    const auto finish = [&] {
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        first = false;
        lines.push_back(ImportPreviewText(DecodePreviewLine(std::move(line), cut)));
        line.clear();
        inLine = cut = false;
    };
    std::array<char, 64 * 1024> buffer{};
    while (total < ImportPreviewReadBudget) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw TextReadError("Cannot read file \"" + FileName + "\": " + std::strerror(errno));
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
        std::string_view rest(buffer.data(), static_cast<std::size_t>(n));
        // Lines end at LF, CR LF and a CR alone, as the data-file readers take them.
        while (!rest.empty()) {
            if (std::exchange(afterCr, false) && rest.front() == '\n') {
                rest.remove_prefix(1);
                continue;
            }
            const std::size_t end = rest.find_first_of("\r\n");
            const std::string_view part = rest.substr(0, end);
            const std::size_t room = ImportPreviewLineCap - line.size();
            if (part.size() > room) cut = true;
            line.append(part.substr(0, room));
            inLine = true;
            if (end == std::string_view::npos) break;
            finish();
            if (static_cast<int32_t>(lines.size()) == ImportPreviewMaxLines) return lines;
            afterCr = rest[end] == '\r';
            rest.remove_prefix(end + 1);
        }
    }
    if (inLine && !line.empty()) finish();
    return lines;
}

char ImportGroupChar(TImportGroup Group, int32_t Item, char Current)
{
    static constexpr std::string_view Quotes("\0\"'", 3);
    static constexpr std::string_view Separators(":,; \t");
    static constexpr std::string_view Decimals(",.");
    const std::string_view items = Group == TImportGroup::Quote       ? Quotes
                                   : Group == TImportGroup::Separator ? Separators
                                                                      : Decimals;
    if (Item < 0 || static_cast<std::size_t>(Item) >= items.size()) return Current;
    return items[static_cast<std::size_t>(Item)];
}

bool ImportTextOk(const TImportChoices& Choices)
{
    // A file that vanished or turned unreadable since it was chosen is reported before anything changes;
    // the probe throws the readers' FileError naming it.
    static_cast<void>(TextLineReader(ImportFileName));
    ImportHasTitle = Choices.HasTitle;
    ImportHasColHeadings = Choices.HasColHeadings;
    ImportQuoteChar = ImportGroupChar(TImportGroup::Quote, Choices.QuoteItem, ImportQuoteChar);
    ImportSepChar = ImportGroupChar(TImportGroup::Separator, Choices.SepItem, ImportSepChar);
    ImportDecChar = ImportGroupChar(TImportGroup::Decimal, Choices.DecItem, ImportDecChar);
    if (!ConfirmSaveCurrentData()) return false;
    bool changed = false;
    // The importer names the data set after the file only when it read the whole file.
    ImportTextDataFile(ImportFileName, ImportSepChar, ImportQuoteChar, ImportDecChar, &changed);
    if (!changed) return false;
    DataSaved = false;
    // An analysis never reads points that the data set does not hold, also after a partial import.
    FitRangeIntoData();
    return true;
}

}  // namespace kx
