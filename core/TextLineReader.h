#pragma once

// Line-by-line reading of the program's text files and the splitting of their lines into fields.
//
// Files are read in binary mode; a line ends at LF, at CR LF or at a CR alone, so that no line holds a CR. A
// UTF-8 byte-order mark at the start of the file is dropped. A line that is not valid UTF-8 is taken as
// Windows-1252 and converted, so every line handed out is UTF-8.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// A line whose first character is this one ends the data of a file.
inline constexpr char EndOfFileMark = '\x1A';

// An input/output error while reading an open file.
class TextReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when something exists under the name (a directory too, so that opening it reports why it fails);
// False when there is nothing, also when a part of the path is not a folder.
bool FileExistsForReading(const std::string& FileName);

class TextLineReader {
public:
    // Opens the file; throws FileError when it cannot be opened (a directory in its place included).
    explicit TextLineReader(const std::string& FileName);
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    // The next line without its line end; False at the end of the file. The view stays valid until the
    // next call on the reader. Throws TextReadError.
    bool ReadLine(std::string_view& Line);
    // The next line, empty at the end of the file.
    std::string ReadLine();

    // The next data line: empty lines and lines of spaces and tabs are passed over; False at the end of
    // the file or at a line that starts with EndOfFileMark.
    bool ReadDataLine(std::string_view& Line);
    // True when no data line follows: only empty or blank lines remain before the end of the file or an
    // EndOfFileMark line. Reads ahead; the next ReadLine or ReadDataLine still returns the line after the
    // blank ones.
    bool AtDataEnd();

    // The number of the line last handed out (1 for the first line of the file, 0 before it).
    int64_t LineNumber() const { return lineNumber_; }
    // The number of the line a read that failed was reading: the one after every line taken from the file.
    int64_t FailedLineNumber() const { return linesTaken_ + 1; }

private:
    bool ReadRawLine(std::string_view& Line);
    bool Fill();

    std::string fileName_;
    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;  // not cleared: only the bytes read are looked at
    size_t capacity_ = 0;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
    bool first_ = true;
    bool pending_ = false;
    std::string_view pendingLine_;
    int64_t pendingNumber_ = 0;
    int64_t lineNumber_ = 0;
    int64_t linesTaken_ = 0;
    std::string decoded_;
};

// True for an empty line and for one of spaces and tabs only.
bool IsBlankLine(std::string_view Line);

// The words of a line separated by runs of spaces and tabs; blanks at either end are ignored. Fields
// receives views into Line.
void SplitBlankFields(std::string_view Line, std::vector<std::string_view>& Fields);
// The words of a line separated by runs of the character Sep (one separator for several; none at either
// end counts). Fields receives views into Line.
void SplitSeparatedFields(std::string_view Line, char Sep, std::vector<std::string_view>& Fields);

// The quote character, the text with every quote character doubled, the quote character. Quote 0: none,
// the text is returned as it is.
std::string QuoteText(std::string_view Text, char Quote);
// A text of at least two characters that starts and ends with Quote loses both; inside it a doubled
// quote character becomes one and a single one is dropped. Any other text, and every text when Quote is
// 0, stays as it is.
std::string UnquoteText(std::string_view Text, char Quote);

// The beginning of a text as an error message quotes it: at most MessageExcerptLength characters, followed
// by "..." when the text is longer; control characters are shown as '?', so that the quote stays on its
// line of the message. A text of any length gives a short message quickly.
inline constexpr size_t MessageExcerptLength = 40;
std::string MessageExcerpt(std::string_view Text);

// UTF-8 checks and the Windows-1252 fallback, exposed for the tests.
bool IsValidUtf8(std::string_view Text);
std::string Windows1252ToUtf8(std::string_view Text);

}  // namespace kx
