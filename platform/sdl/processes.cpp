// Child processes on Linux: posix_spawn with one pipe for both output
// streams.

#include "platform/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

// This process's environment with `added` over it: an added NAME=VALUE
// replaces the entry of that NAME.
std::vector<std::string> environmentWith(const std::vector<std::string>& added) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& a : added) replaced = replaced || a.compare(0, name.size(), name) == 0;
        if (!replaced) entries.push_back(text);
    }
    entries.insert(entries.end(), added.begin(), added.end());
    return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

int runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               std::string& output, int timeLimitMilliseconds, bool& timedOut) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    timedOut = false;
    output.clear();
    if (arguments.empty()) return -1;
    int pipeEnds[2];
    // Close-on-exec, so that a program started at the same time by another
    // thread does not hold the write end open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = environmentWith(environment);
    std::vector<char*> argv = pointersTo(argumentTexts);
    std::vector<char*> envp = pointersTo(environmentTexts);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        output = arguments[0] + ": " + std::strerror(spawned);
        return -1;
    }

    char buffer[4096];
    for (;;) {
        if (timeLimitMilliseconds >= 0) {
            const long long left =
                timeLimitMilliseconds -
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            pollfd readable{pipeEnds[0], POLLIN, 0};
            const int ready = left > 0 ? poll(&readable, 1, static_cast<int>(left)) : 0;
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) {
                // Out of time: the program goes, and whatever it started
                // that still holds the pipe is not waited for.
                kill(child, SIGKILL);
                timedOut = true;
                break;
            }
        }
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (timedOut) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string programFolder() {
    // The kernel's own link to the executable, whatever folder the program
    // was started from or through.
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    std::string folder(path, static_cast<size_t>(length));
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    folder.resize(slash == 0 ? 1 : slash);
    return folder;
}

}  // namespace platform
