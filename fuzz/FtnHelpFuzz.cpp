// kxh.cfg, the function-help map of the program folder ("<Num>=<help context>" lines), as the help
// start-up loads it and the function-help command looks a function up in it. Every function number the
// file names is looked up: a value that is not an integer must be reported naming its line, nothing else.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fitting/FtnHelp.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kx::fuzz::FuzzHostUi ui;
    const std::string folder = kx::fuzz::ScratchFolder();
    kx::fuzz::WriteScratchFile("kxh.cfg", data, size);

    kx::fuzz::FileHandleCheck handles;
    kx::StartupFtnHelp(folder);

    // The numbers the file names (each with the four digits or more the lookup writes), and one it may not.
    std::vector<int32_t> numbers{1};
    for (const std::string& line : kx::HelpMap) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 || eq > 11 || numbers.size() >= 16) continue;
        try {
            size_t used = 0;
            const long long n = std::stoll(line.substr(0, eq), &used);
            if (used == eq && n >= INT32_MIN && n <= INT32_MAX && kx::FtnHelpNum(static_cast<int32_t>(n)) ==
                                                                      line.substr(0, eq))
                numbers.push_back(static_cast<int32_t>(n));
        } catch (const std::exception&) {
        }
    }
    for (const int32_t number : numbers) {
        try {
            kx::ShowFtnHelp(number);
        } catch (const kx::FtnHelpConfigError& e) {
            if (std::string(e.what()).find("kxh.cfg, line \"") == std::string::npos) {
                std::fprintf(stderr, "ShowFtnHelp: an error that names no line: %s\n", e.what());
                std::abort();
            }
        }
    }
    kx::ShutdownFtnHelp();
    return 0;
}
