/*
 * Reads a scratch file whole, byte for byte, for the settings targets, and ends the run when the
 * file cannot be read.
 */
#include "fuzz/SettingsFuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kx::fuzz {

std::string ReadScratchFile(const std::string& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed without its end reached, so it
    // aborts rather than answering an empty text.
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "kx fuzz: cannot read %s\n", FileName.c_str());
        std::abort();
    }
    return text;
}

}  // namespace kx::fuzz
