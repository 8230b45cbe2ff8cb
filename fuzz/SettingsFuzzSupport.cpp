#include "fuzz/SettingsFuzzSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kx::fuzz {

void UseMemoryScratchFolder()
{
    struct stat st {};
    if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0)
        ::setenv("TMPDIR", "/dev/shm", 1);
}

std::string ReadScratchFile(const std::string& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "kx fuzz: cannot read %s\n", FileName.c_str());
        std::abort();
    }
    return text;
}

}  // namespace kx::fuzz
