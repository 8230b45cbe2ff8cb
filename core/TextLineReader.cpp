#include "core/TextLineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/FileError.h"

namespace kx {

namespace {

// Large enough that a big file takes few reads, small enough to come from the allocator's pooled sizes: a
// reader is opened for every file, most of them small. A longer line makes the buffer grow.
constexpr size_t InitialBufferSize = 1 << 16;

// Windows-1252 0x80..0x9F; the five unassigned codes map to the C1 controls of the same number, as the
// Windows conversion does.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The position of the first CR or LF in base[from, to), or `to`. Searched in short steps, so that in a file
// whose lines end at CR alone the search for an LF does not run through the whole buffer for every line.
size_t LineEndAt(const char* base, size_t from, size_t to)
{
    constexpr size_t Step = 256;
    for (size_t at = from; at < to; at += Step) {
        const size_t stop = std::min(to, at + Step);
        const void* nl = std::memchr(base + at, '\n', stop - at);
        const size_t lf = nl != nullptr ? static_cast<size_t>(static_cast<const char*>(nl) - base) : stop;
        const void* cr = std::memchr(base + at, '\r', lf - at);
        if (cr != nullptr) return static_cast<size_t>(static_cast<const char*>(cr) - base);
        if (nl != nullptr) return lf;
    }
    return to;
}

}  // namespace

bool FileExistsForReading(const std::string& FileName)
{
    struct stat st {};
    if (::stat(FileName.c_str(), &st) == 0) return true;
    return errno != ENOENT && errno != ENOTDIR;
}

TextLineReader::TextLineReader(const std::string& FileName) : fileName_(FileName)
{
    fd_ = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw FileError::CannotOpen(FileName, errno);
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw FileError::CannotOpen(FileName, EISDIR);
    }
    buffer_.reset(new char[InitialBufferSize]);
    capacity_ = InitialBufferSize;
}

TextLineReader::~TextLineReader()
{
    if (fd_ >= 0) ::close(fd_);
}

bool TextLineReader::Fill()
{
    if (pos_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (end_ == capacity_) {
        std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
        std::memcpy(larger.get(), buffer_.get(), end_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw TextReadError("Cannot read file \"" + fileName_ + "\": " + std::strerror(errno));
        }
        if (n == 0) eof_ = true;
        end_ += static_cast<size_t>(n);
        return n > 0;
    }
}

bool TextLineReader::ReadRawLine(std::string_view& Line)
{
    if (pending_) {
        pending_ = false;
        Line = pendingLine_;
        lineNumber_ = pendingNumber_;
        return true;
    }
    if (first_) {
        first_ = false;
        while (!eof_ && end_ - pos_ < 3) Fill();
        if (end_ - pos_ >= 3 && std::memcmp(buffer_.get() + pos_, "\xEF\xBB\xBF", 3) == 0) pos_ += 3;
    }
    // A line ends at LF, at CR LF and at a CR alone (files from old Macintosh programs).
    size_t scanned = pos_;
    for (;;) {
        const char* base = buffer_.get();
        const size_t at = LineEndAt(base, scanned, end_);
        if (at != end_) {
            if (base[at] == '\r' && at + 1 == end_ && !eof_) {
                // An LF may follow in the next block: the CR is looked at again after it.
                const size_t lineSoFar = at - pos_;
                Fill();
                scanned = pos_ + lineSoFar;
                continue;
            }
            Line = std::string_view(base + pos_, at - pos_);
            pos_ = at + 1;
            if (base[at] == '\r' && pos_ < end_ && base[pos_] == '\n') ++pos_;
            break;
        }
        if (eof_) {
            if (pos_ == end_) return false;
            Line = std::string_view(base + pos_, end_ - pos_);
            pos_ = end_;
            break;
        }
        const size_t lineSoFar = end_ - pos_;
        Fill();
        scanned = pos_ + lineSoFar;
    }
    lineNumber_ = ++linesTaken_;
    if (!IsValidUtf8(Line)) {
        decoded_ = Windows1252ToUtf8(Line);
        Line = decoded_;
    }
    return true;
}

bool TextLineReader::ReadLine(std::string_view& Line) { return ReadRawLine(Line); }

std::string TextLineReader::ReadLine()
{
    std::string_view line;
    return ReadRawLine(line) ? std::string(line) : std::string();
}

bool TextLineReader::ReadDataLine(std::string_view& Line)
{
    for (;;) {
        if (!ReadRawLine(Line)) return false;
        if (IsBlankLine(Line)) continue;
        if (Line.front() == EndOfFileMark) {
            // Keep the mark for AtDataEnd.
            pending_ = true;
            pendingLine_ = Line;
            pendingNumber_ = lineNumber_;
            return false;
        }
        return true;
    }
}

bool TextLineReader::AtDataEnd()
{
    // Reading ahead leaves the number of the line last handed out as it was.
    const int64_t handedOut = lineNumber_;
    std::string_view line;
    for (;;) {
        if (!ReadRawLine(line)) {
            lineNumber_ = handedOut;
            return true;
        }
        if (IsBlankLine(line)) continue;
        pending_ = true;
        pendingLine_ = line;
        pendingNumber_ = lineNumber_;
        lineNumber_ = handedOut;
        return line.front() == EndOfFileMark;
    }
}

bool IsBlankLine(std::string_view Line)
{
    for (const char c : Line)
        if (!IsBlank(c)) return false;
    return true;
}

void SplitBlankFields(std::string_view Line, std::vector<std::string_view>& Fields)
{
    Fields.clear();
    const char* p = Line.data();
    const char* const e = p + Line.size();
    for (;;) {
        while (p != e && IsBlank(*p)) ++p;
        if (p == e) return;
        const char* start = p;
        while (p != e && !IsBlank(*p)) ++p;
        Fields.emplace_back(start, static_cast<size_t>(p - start));
    }
}

void SplitSeparatedFields(std::string_view Line, char Sep, std::vector<std::string_view>& Fields)
{
    Fields.clear();
    const char* p = Line.data();
    const char* const e = p + Line.size();
    for (;;) {
        while (p != e && *p == Sep) ++p;
        if (p == e) return;
        const char* start = p;
        const void* next = std::memchr(p, Sep, static_cast<size_t>(e - p));
        p = next != nullptr ? static_cast<const char*>(next) : e;
        Fields.emplace_back(start, static_cast<size_t>(p - start));
    }
}

std::string QuoteText(std::string_view Text, char Quote)
{
    if (Quote == '\0') return std::string(Text);
    std::string out;
    out.reserve(Text.size() + 2);
    out += Quote;
    for (const char c : Text) {
        out += c;
        if (c == Quote) out += c;
    }
    out += Quote;
    return out;
}

std::string UnquoteText(std::string_view Text, char Quote)
{
    if (Quote == '\0' || Text.size() < 2 || Text.front() != Quote || Text.back() != Quote)
        return std::string(Text);
    const std::string_view inner = Text.substr(1, Text.size() - 2);
    std::string out;
    out.reserve(inner.size());
    for (size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] != Quote) {
            out += inner[i];
        } else if (i + 1 < inner.size() && inner[i + 1] == Quote) {
            out += Quote;
            ++i;
        }
    }
    return out;
}

std::string MessageExcerpt(std::string_view Text)
{
    std::string out;
    size_t characters = 0;
    size_t i = 0;
    for (; i < Text.size(); ++i) {
        const auto c = static_cast<unsigned char>(Text[i]);
        // A character of several bytes is counted at its first byte and never cut.
        if ((c & 0xC0) != 0x80 && characters++ == MessageExcerptLength) break;
        out += c < 0x20 || c == 0x7F ? '?' : Text[i];
    }
    if (i < Text.size()) out += "...";
    return out;
}

bool IsValidUtf8(std::string_view Text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(Text.data());
    const unsigned char* const e = p + Text.size();
    while (p != e) {
        // Plain ASCII eight bytes at a time.
        while (e - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            if ((w & 0x8080808080808080ULL) != 0) break;
            p += 8;
        }
        if (p == e) break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) lo = 0xA0;       // no overlong forms
            if (c == 0xED) hi = 0x9F;       // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) lo = 0x90;       // no overlong forms
            if (c == 0xF4) hi = 0x8F;       // nothing above U+10FFFF
        } else {
            return false;
        }
        if (e - p <= more) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int k = 2; k <= more; ++k)
            if ((p[k] & 0xC0) != 0x80) return false;
        p += more + 1;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view Text)
{
    std::string out;
    out.reserve(Text.size() + Text.size() / 2);
    for (const char ch : Text) {
        const auto c = static_cast<unsigned char>(ch);
        const char32_t u = c < 0x80 ? c : (c < 0xA0 ? Cp1252High[c - 0x80] : c);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

}  // namespace kx
