// The system files the support e-mail's system information reads: the memory total of /proc/meminfo
// ("MemTotal: <n> kB") and the clock of /proc/cpuinfo ("cpu MHz : <x>"), from a file of any contents. The
// clock is never negative (0 stands for unknown).

#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "shell/VersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = kx::fuzz::WriteScratchFile("proc-info", data, size);
    kx::fuzz::FileHandleCheck handles;
    (void)kx::GetTotalRAM(file);
    if (kx::GetCPUMHz(file) < 0) std::abort();
    return 0;
}
