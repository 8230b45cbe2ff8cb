// The Serial tab's look at a data file it is given: the title line of a native data file (its first line a
// column count, a second line follows) split at "@SUBTITLE@", and the first line of any other file. A
// title is taken only when the first line, without blanks, tabs and CR, is a non-empty run of digits.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/FileError.h"
#include "fuzz/FuzzSupport.h"
#include "windows/logic/SerialTabRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = kx::fuzz::WriteScratchFile("serial.dta", data, size);
    kx::fuzz::FileHandleCheck handles;
    std::string line = "kept";
    if (kx::NativeDataTitleLine(file, line)) {
        const kx::TTitleParts parts = kx::SplitTitleLine(line);
        (void)parts;
        std::string count = kx::FirstLineOf(file);
        const size_t first = count.find_first_not_of(" \t\r");
        const size_t last = count.find_last_not_of(" \t\r");
        count = first == std::string::npos ? std::string() : count.substr(first, last - first + 1);
        if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos) {
            std::fprintf(stderr, "NativeDataTitleLine: took a title after the count line \"%s\"\n", count.c_str());
            std::abort();
        }
    } else if (line != "kept") {
        std::abort();  // a file without a title must leave the line as it was
    }
    return 0;
}
