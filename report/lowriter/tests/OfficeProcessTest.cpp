// Finding the office's process by its pipe and reading its CPU time, over a /proc of the test's own making
// and over this process's real one.
#include "report/lowriter/OfficeProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace kx::lowriter {
namespace {

namespace fs = std::filesystem;

TEST(OfficeProcess, CpuTicksAreUserAndSystemTimeAfterTheName)
{
    const struct {
        const char* Stat;
        long long Ticks;
    } cases[] = {
        {"4711 (soffice.bin) S 1 4711 4711 0 -1 4194560 90512 0 12 0 1523 377 0 0 20 0 9 0 5123 "
         "1186000000 75000 18446744073709551615\n",
         1900},
        // A name with blanks and brackets of its own.
        {"12 (a) b (c)) R 1 12 12 0 -1 0 0 0 0 0 5 7 0 0 20 0 1 0 1 0 0", 12},
        {"12 (x) R 1 12 12 0 -1 0 0 0 0 0 5", -1},  // cut short
        {"12 x R 1 12 12 0 -1 0 0 0 0 0 5 7", -1},  // no name
        {"12 (x) R 1 12 12 0 -1 0 0 0 0 0 five 7", -1},
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(CpuTicksOfStat(c.Stat), c.Ticks) << c.Stat;
}

TEST(OfficeProcess, ThePipesOwnerIsTheOtherProcessThatHoldsItsSocket)
{
    const fs::path root = fs::path(::testing::TempDir()) / ("kx_proc_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "net");
    const std::vector<std::string> paths = OfficePipeSocketPaths("kurvex_1000", 1000);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], "/tmp/OSL_PIPE_1000_kurvex_1000");
    std::ofstream(root / "net" / "unix")
        << "Num       RefCount Protocol Flags    Type St Inode Path\n"
           "0000000000000000: 00000002 00000000 00010000 0001 01 31001 /tmp/OSL_PIPE_1000_kurvex_1000x\n"
           "0000000000000000: 00000002 00000000 00010000 0001 01 31002 /tmp/OSL_PIPE_1000_kurvex_1000\n"
           "0000000000000000: 00000003 00000000 00000000 0001 03 31003\n"
           "0000000000000000: 00000003 00000000 00000000 0001 03 31004 /tmp/OSL_PIPE_1000_kurvex_1000\n"
           // Pipe names with blanks, one the start of another's.
           "0000000000000000: 00000002 00000000 00010000 0001 01 31005 /tmp/OSL_PIPE_1000_my pipe\n"
           "0000000000000000: 00000002 00000000 00010000 0001 01 31006 /tmp/OSL_PIPE_1000_my pipe 2\n"
           "0000000000000000: 00000002 00000000 00010000 0001 01 31007 /tmp/OSL_PIPE_1000_my\n";
    const auto holds = [&](const std::string& pid, const std::string& fd, const std::string& target) {
        fs::create_directories(root / pid / "fd");
        fs::create_symlink(target, root / pid / "fd" / fd);
    };
    holds("self", "3", "socket:[31002]");  // not a process
    holds("17", "0", "/dev/null");
    holds("17", "4", "socket:[31001]");  // another pipe whose name starts alike
    holds("23", "5", "socket:[31003]");
    holds(std::to_string(getpid()), "6", "socket:[31002]");  // this process is never the office
    EXPECT_EQ(SocketOwnerProcess(paths, root.string()), 0);
    holds("29", "9", "socket:[31004]");  // an accepted connection of the office
    EXPECT_EQ(SocketOwnerProcess(paths, root.string()), 29);
    EXPECT_EQ(SocketOwnerProcess(OfficePipeSocketPaths("other", 1000), root.string()), 0);
    EXPECT_EQ(SocketOwnerProcess(paths, (root / "missing").string()), 0);
    holds("31", "3", "socket:[31005]");
    holds("37", "3", "socket:[31006]");
    holds("41", "3", "socket:[31007]");
    EXPECT_EQ(SocketOwnerProcess(OfficePipeSocketPaths("my pipe", 1000), root.string()), 31);
    EXPECT_EQ(SocketOwnerProcess(OfficePipeSocketPaths("my pipe 2", 1000), root.string()), 37);
    EXPECT_EQ(SocketOwnerProcess(OfficePipeSocketPaths("my", 1000), root.string()), 41);
    fs::remove_all(root);
}

TEST(OfficeProcess, CpuTimeOfARealProcessRisesWhileItWorks)
{
    EXPECT_EQ(ProcessCpuMilliseconds(0), -1);
    EXPECT_EQ(ProcessCpuMilliseconds(-1), -1);
    const long long before = ProcessCpuMilliseconds(getpid());
    ASSERT_GE(before, 0);
    // Work until the clock ticks over, or give up far beyond any tick.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    volatile unsigned long sink = 0;
    long long now = before;
    while (now == before && std::chrono::steady_clock::now() < limit) {
        for (int i = 0; i < 1000000; ++i) sink = sink + i;
        now = ProcessCpuMilliseconds(getpid());
    }
    EXPECT_GT(now, before);
}

}  // namespace
}  // namespace kx::lowriter
