// The line reader under the data readers, on arbitrary file contents. Every answer is compared with a
// plain model of the file's lines: the byte-order mark dropped, LF, CR LF and a CR alone each end a line, a
// line that is not UTF-8 is taken as Windows-1252.
//
// The first byte chooses the order of ReadLine, ReadDataLine and AtDataEnd calls (the data readers mix
// them). A first byte of 0xFF puts a line of padding before the rest, as long as the reader's buffer less
// the second byte, so that the rest crosses the buffer's end (a CR LF may be cut there, and a line without
// end makes the buffer grow).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/TextLineReader.h"
#include "fuzz/FuzzSupport.h"

namespace {

[[noreturn]] void Fail(const char* what, size_t index)
{
    std::fprintf(stderr, "TextLineReader: %s (model line %zu)\n", what, index);
    std::abort();
}

std::vector<std::string> ModelLines(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const size_t end = bytes.find_first_of("\r\n");
        const std::string_view line = bytes.substr(0, end);
        size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end != std::string_view::npos && bytes.substr(end, 2) == "\r\n") ++next;
        bytes.remove_prefix(next);
        lines.push_back(kx::IsValidUtf8(line) ? std::string(line) : kx::Windows1252ToUtf8(line));
    }
    return lines;
}

void CheckLine(std::string_view got, const std::vector<std::string>& model, size_t i, int64_t lineNumber)
{
    if (i >= model.size()) Fail("a line after the end", i);
    if (got != model[i]) Fail("line text differs", i);
    if (lineNumber != static_cast<int64_t>(i) + 1) Fail("wrong line number", i);
    if (!kx::IsValidUtf8(got)) Fail("line handed out is not UTF-8", i);
    if (got.size() < 4096 && kx::UnquoteText(kx::QuoteText(got, '"'), '"') != got)
        Fail("quoting does not round-trip", i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    std::string bytes;
    if (mode == 0xFF && size > 1) {
        bytes.assign((size_t{1} << 16) - data[1] - 1, 'p');
        bytes += '\n';
        bytes.append(reinterpret_cast<const char*>(data + 2), size - 2);
    } else {
        bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    const std::vector<std::string> model = ModelLines(bytes);
    const std::string file = kx::fuzz::WriteScratchFile("lines.txt", bytes);

    kx::fuzz::FileHandleCheck handles;
    kx::TextLineReader reader(file);
    uint32_t ops = mode * 2654435761u;  // a fixed mix of calls per first byte
    size_t next = 0;                      // the model line the next raw read hands out
    for (int step = 0; step < 4 * static_cast<int>(model.size()) + 8; ++step) {
        const int op = static_cast<int>(ops % 4);
        ops = ops * 1103515245u + 12345u;
        std::string_view line;
        if (op == 0) {
            const bool got = reader.ReadLine(line);
            if (got != (next < model.size())) Fail("ReadLine end differs", next);
            if (got) CheckLine(line, model, next++, reader.LineNumber());
        } else if (op == 1) {
            const std::string text = reader.ReadLine();  // empty at the end
            if (next < model.size()) {
                CheckLine(text, model, next++, reader.LineNumber());
            } else if (!text.empty()) {
                Fail("text after the end", next);
            }
        } else if (op == 2) {
            size_t j = next;
            while (j < model.size() && kx::IsBlankLine(model[j])) ++j;
            const bool expected = j < model.size() && model[j].front() != kx::EndOfFileMark;
            if (reader.ReadDataLine(line) != expected) Fail("ReadDataLine answer differs", j);
            if (expected) {
                CheckLine(line, model, j, reader.LineNumber());
                next = j + 1;
            } else {
                next = j;  // the mark stays to be read again
            }
        } else {
            const int64_t before = reader.LineNumber();
            size_t j = next;
            while (j < model.size() && kx::IsBlankLine(model[j])) ++j;
            const bool expected = j == model.size() || model[j].front() == kx::EndOfFileMark;
            if (reader.AtDataEnd() != expected) Fail("AtDataEnd answer differs", j);
            if (reader.LineNumber() != before) Fail("AtDataEnd changed the line number", j);
            next = j;
        }
    }
    return 0;
}
