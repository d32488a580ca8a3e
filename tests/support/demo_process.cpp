/*
 * Starts the demo with fork and execv in its own working folder, standard input read from
 * /dev/null and standard output and error written to stdout.txt and stderr.txt there, and follows
 * it with non-blocking waitpid polls. running and waitForExit share pid_ and exitStatus_:
 * whichever reaps the child first sets pid_ to -1 and keeps the status, so the other answers from
 * exitStatus_ without waiting. The free functions drive the demo's windows by polling topWindows
 * and running xdotool through the shell, and makeWorkDir gives each run a fresh folder under /tmp.
 */
#include "support/demo_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

bool DemoProcess::start(const std::string& executable, const std::string& workDir,
                        const std::vector<std::string>& environment, const std::vector<std::string>& arguments) {
    // execv takes a null-terminated array whose first entry is the program itself; the pointers
    // stay valid while executable and arguments live, which covers the child up to execv.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    workDir_ = workDir;
    // Reset so that a second start never reports the previous run's status.
    exitStatus_ = -1;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // In the child, any failure before execv ends it with 127, which the parent then sees
        // through waitForExit or running.
        if (chdir(workDir.c_str()) != 0) _exit(127);
        for (const std::string& setting : environment) {
            if (setting.find('=') == std::string::npos) {
                unsetenv(setting.c_str());
            } else {
                // putenv keeps the pointer itself, not a copy; the string outlives the child's use
                // of it up to execv.
                putenv(const_cast<char*>(setting.c_str()));
            }
        }
        // Relative to the new working folder; O_TRUNC empties the files of an earlier run there,
        // which standardOutput and standardError read back through workDir_.
        const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // execv does not search PATH, so executable must be a path.
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    return true;
}

// The exit status kept when the process is reaped, -1 for a signal.
static int exitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

int DemoProcess::waitForExit(double seconds) {
    // pid_ is not positive before start, after a failed fork and after reaping, so this answers at
    // once with the kept status.
    if (pid_ <= 0) return exitStatus_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        // Polled with WNOHANG every 20 ms so that the deadline is checked between polls.
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            exitStatus_ = exitStatusOf(status);
            return exitStatus_;
        }
        // Past the deadline the child is killed and reaped with a blocking wait, so no zombie is
        // left; exitStatus_ keeps the -1 set by start.
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool DemoProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    // 0 means it still runs; -1, a waitpid error, is recorded as status -1.
    if (done == 0) return true;
    // Reaped here: waitForExit still reports how it ended.
    pid_ = -1;
    // For example exit(3) gives 3, while a child ended by SIGTERM gives -1.
    exitStatus_ = done == -1 ? -1 : exitStatusOf(status);
    return false;
}

std::string DemoProcess::standardError() const {
    // Read afresh on each call, so it holds what the child wrote so far even while it runs; a
    // missing file gives an empty string.
    std::ifstream file(workDir_ + "/stderr.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string DemoProcess::standardOutput() const {
    std::ifstream file(workDir_ + "/stdout.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

DemoProcess::~DemoProcess() {
    // Killed and reaped so that a test which fails mid-run leaves no demo running.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

std::string runCommand(const std::string& command) {
    std::string output;
    // popen runs the command with sh -c and reads only its standard output.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[1024];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

std::vector<TopWindow> visibleWindowsOfClass(const std::string& className) {
    std::vector<TopWindow> found;
    for (const TopWindow& w : topWindows()) {
        if (w.viewable && w.className == className) found.push_back(w);
    }
    return found;
}

std::vector<unsigned long> windowsBeforeRunOf(const std::string& className, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Waits while any visible window of the class remains; when the deadline passes, the list is
    // taken anyway.
    while (!visibleWindowsOfClass(className).empty() && std::chrono::steady_clock::now() < deadline) {
        sleepSeconds(0.1);
    }
    std::vector<unsigned long> ids;
    // Windows of className are left out, so no window of that class is ignored later by
    // waitForWindowNamed, even one with an id seen now.
    for (const TopWindow& w : topWindows()) {
        if (w.className != className) ids.push_back(w.id);
    }
    return ids;
}

TopWindow waitForWindowNamed(const std::string& pattern, double seconds, const std::vector<unsigned long>& ignored) {
    const std::regex name(pattern);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // do-while: the windows are scanned at least once, even when seconds is zero or less.
    do {
        for (const TopWindow& w : topWindows()) {
            const bool old = std::find(ignored.begin(), ignored.end(), w.id) != ignored.end();
            // regex_match needs the whole name to match, not just a part of it.
            if (w.viewable && !old && std::regex_match(w.name, name)) return w;
        }
        sleepSeconds(0.1);
    } while (std::chrono::steady_clock::now() < deadline);
    return TopWindow{};
}

TopWindow findWindow(unsigned long id) {
    for (const TopWindow& w : topWindows()) {
        if (w.id == id) return w;
    }
    return TopWindow{};
}

void pressKey(unsigned long id, const std::string& key) {
    const std::string window = std::to_string(id);
    // Joined with a semicolon, so the key is sent even when focusing fails, its error discarded.
    runCommand("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key " + key);
}

void clickAt(unsigned long id, int x, int y) {
    runCommand("xdotool mousemove --window " + std::to_string(id) + " " + std::to_string(x) + " " +
               std::to_string(y) + " 2>/dev/null");
    sleepSeconds(0.2);
    runCommand("xdotool click 1");
    sleepSeconds(0.3);
}

void sleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::string makeWorkDir(const std::string& musicSource) {
    // mkdtemp replaces XXXXXX in place and creates the folder, so the pattern must be a writable
    // array.
    char pattern[] = "/tmp/kalmerion-e2e-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) return "";
    const std::string path = dir;
    if (!musicSource.empty()) {
        mkdir((path + "/music").c_str(), 0755);
        std::ifstream in(musicSource, std::ios::binary);
        std::ofstream out(path + "/music/Meridian.mp3", std::ios::binary);
        out << in.rdbuf();
    }
    return path;
}
