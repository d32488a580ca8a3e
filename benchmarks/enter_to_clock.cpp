// How long a viewer waits between pressing Enter in the setup dialog and the
// demo's clock starting, measured from outside: the real executable on the
// X server, Enter sent with xdotool, and the start taken as the moment the
// music begins, which the clock follows at once. The sound goes to SDL's
// disk driver, which creates its output file when the demo opens the sound
// device to play; the file is watched every 2 ms. (The window title's clock
// is no use for this: the title is set after a frame is drawn, so it comes
// a whole, and on a software renderer long, frame late.)
//
//   enter_to_clock RUNS EXECUTABLE [EXECUTABLE...]
//
// Each run starts every executable once, in turn, in its own folder (where
// its soundtrack lies), so that two builds compared side by side share the
// machine's changing load. Needs an X server and xdotool. Prints every run
// and the median per executable.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/median.h"
#include "support/x11_screen.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void sleepMilliseconds(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool isKnown(const std::vector<unsigned long>& ids, unsigned long id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::vector<unsigned long> windowIds() {
    std::vector<unsigned long> ids;
    for (const TopWindow& w : topWindows()) ids.push_back(w.id);
    return ids;
}

pid_t startDemo(const std::string& executable, const std::string& soundFile) {
    const size_t slash = executable.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : executable.substr(0, slash);
    std::fflush(stdout);  // or the child would print what is buffered again
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", soundFile.c_str(), 1);
    if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr) {
        _exit(127);
    }
    execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

void stopDemo(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// One run: milliseconds from Enter to the clock's start, or a negative value
// when the dialog or the clock did not come.
double measureOnce(const std::string& executable) {
    const std::vector<unsigned long> before = windowIds();
    char soundFile[] = "/tmp/enter_to_clock_XXXXXX";
    const int descriptor = mkstemp(soundFile);
    if (descriptor < 0) return -1.0;
    close(descriptor);
    unlink(soundFile);  // its name is free again; the demo's sound device makes it
    const pid_t pid = startDemo(executable, soundFile);
    if (pid < 0) return -1.0;

    unsigned long dialog = 0;
    for (const Clock::time_point start = Clock::now(); dialog == 0 && secondsSince(start) < 30.0;) {
        for (const TopWindow& w : topWindows()) {
            if (w.viewable && !isKnown(before, w.id) && w.className == "kalmerion" && w.name.empty()) dialog = w.id;
        }
        if (dialog == 0) sleepMilliseconds(50);
    }
    if (dialog == 0) {
        stopDemo(pid);
        return -1.0;
    }
    sleepMilliseconds(500);  // let the dialog settle into waiting for keys

    // Focus first, then the key alone, timed from just before it is sent.
    const std::string focus = "xdotool windowfocus --sync " + std::to_string(dialog) + " 2>/dev/null";
    const int focused = std::system(focus.c_str());
    (void)focused;  // the key below goes to the focused window either way
    const Clock::time_point enter = Clock::now();
    if (std::system("xdotool key Return") != 0) {
        stopDemo(pid);
        return -1.0;
    }

    double result = -1.0;
    struct stat status {};
    while (result < 0.0 && secondsSince(enter) < 60.0) {
        if (stat(soundFile, &status) == 0) {
            result = secondsSince(enter) * 1000.0;
        } else {
            sleepMilliseconds(2);
        }
    }
    stopDemo(pid);
    unlink(soundFile);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: %s RUNS EXECUTABLE [EXECUTABLE...]\n", argv[0]);
        return 2;
    }
    int width = 0, height = 0;
    if (!rootSize(width, height)) {
        std::fprintf(stderr, "%s: needs an X server (DISPLAY)\n", argv[0]);
        return 1;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<std::string> executables;
    for (int i = 2; i < argc; ++i) {
        // Absolute, since each starts in its own folder.
        char* absolute = realpath(argv[i], nullptr);
        if (absolute == nullptr) {
            std::fprintf(stderr, "%s: no executable %s\n", argv[0], argv[i]);
            return 2;
        }
        executables.emplace_back(absolute);
        std::free(absolute);
    }
    std::vector<std::vector<double>> results(executables.size());

    std::printf("Enter -> clock start, ms\n%-5s", "run");
    for (size_t e = 0; e < executables.size(); ++e) std::printf(" %12s", ("build " + std::to_string(e + 1)).c_str());
    std::printf("\n");
    for (int run = 1; run <= runs; ++run) {
        std::printf("%-5d", run);
        for (size_t e = 0; e < executables.size(); ++e) {
            const double ms = measureOnce(executables[e]);
            if (ms >= 0.0) results[e].push_back(ms);
            if (ms >= 0.0) {
                std::printf(" %12.0f", ms);
            } else {
                std::printf(" %12s", "failed");
            }
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    std::printf("%-5s", "median");
    for (const std::vector<double>& r : results) std::printf(" %12.0f", median(r));
    std::printf("\n");
    for (size_t e = 0; e < executables.size(); ++e) std::printf("build %zu: %s\n", e + 1, executables[e].c_str());
    if (executables.size() >= 2 && !results[0].empty()) {
        for (size_t e = 1; e < executables.size(); ++e) {
            std::printf("build %zu / build 1: %.2f\n", e + 1, median(results[e]) / median(results[0]));
        }
    }
    return 0;
}
