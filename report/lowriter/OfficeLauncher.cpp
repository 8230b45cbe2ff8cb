#include "report/lowriter/OfficeLauncher.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::lowriter {

long StartOffice(const std::string& program, const std::vector<std::string>& args)
{
    // Everything the children need is prepared before fork: after it, in a threaded program, only
    // async-signal-safe calls are allowed until exec.
    if (access(program.c_str(), X_OK) != 0) return -1;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    const pid_t middle = fork();
    if (middle < 0) {
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (middle == 0) {
        // The middle child leaves at once, so the office is nobody's child here; the office leads a new
        // session and process group of its own.
        const pid_t office = fork();
        if (office == 0) {
            setsid();
            // An ignored signal stays ignored across exec; the office starts with SIGPIPE as usual.
            signal(SIGPIPE, SIG_DFL);
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        const long pid = office;
        (void)!write(report[1], &pid, sizeof pid);
        _exit(0);
    }
    close(report[1]);
    long pid = -1;
    ssize_t got;
    do {
        got = read(report[0], &pid, sizeof pid);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    return got == static_cast<ssize_t>(sizeof pid) ? pid : -1;
}

}  // namespace kx::lowriter
