/*
 * Runs helper programs for tests and collects what they print. `start` forks and execs the program
 * with an edited copy of this process's environment. Standard input comes from a memory file or
 * `/dev/null`, and output and errors are either inherited, discarded, written to
 * `stdout.txt`/`stderr.txt` in the work folder, piped back, or sent to the child's standard
 * output. `readPipes` drains the pipes into `outputText_` and `errorText_`, and `running` reaps
 * the child and records `exitStatus_`. `waitForExit` repeats both until the child has ended and
 * its pipes are closed. `runProgram` and `runCommand` wrap one whole run.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The fractional seconds are cast to the clock's own tick, so 0.5 becomes half a second rather
// than zero.
Clock::time_point deadlineIn(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Setting -1 marks the descriptor as gone, so later `>= 0` checks skip it and a second call closes
// nothing twice.
void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// This process's environment with the changes made: NAME=value replaces or
// adds NAME, a bare NAME removes it.
std::vector<std::string> changedEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) result.push_back(*entry);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        for (auto it = result.begin(); it != result.end();) {
            // Matching on "NAME=" rather than "NAME" keeps look-alikes: the change "PATH" removes
            // "PATH=/bin" but leaves "PATHS=x". `erase` returns the next element, so no entry is
            // skipped.
            it = it->compare(0, name.size() + 1, name + "=") == 0 ? result.erase(it) : it + 1;
        }
        if (change.find('=') != std::string::npos) result.push_back(change);
    }
    return result;
}

// The pointers point into `texts`' own buffers, so `texts` must outlive them and stay unchanged
// until exec. The trailing null ends the list as exec requires.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    return pointers;
}

// A file holding `input` from its start, for the child's standard input.
int inputFile(const std::string& input) {
    // Writes can be partial, so the loop continues until everything is written. The rewind lets
    // the child read from the first byte. Close-on-exec drops this descriptor in the child, which
    // keeps only its copy on stream 0.
    const int fd = memfd_create("child-input", MFD_CLOEXEC);
    if (fd < 0) return -1;
    size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = write(fd, input.data() + written, input.size() - written);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        written += size_t(n);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// In the child, between fork and exec (only calls that are safe there):
// makes `fd` the standard stream `target` as `how` says.
bool connect(ChildStream how, int target, int pipeEnd, const char* fileName) {
    int fd = -1;
    switch (how) {
        case ChildStream::inherited:
            return true;
        case ChildStream::discarded:
            fd = open("/dev/null", O_WRONLY);
            break;
        case ChildStream::file:
            fd = open(fileName, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            break;
        case ChildStream::pipe:
            return dup2(pipeEnd, target) == target;
        case ChildStream::toOutput:
            // Copies whatever stream 1 is at that moment, so output must be connected before
            // errors for errors to follow the child's output.
            return dup2(1, target) == target;
    }
    return fd >= 0 && dup2(fd, target) == target;
}

}  // namespace

ChildOptions inOwnFolder(const std::string& workDir, const std::vector<std::string>& environment) {
    ChildOptions options;
    options.workDir = workDir;
    options.environment = environment;
    options.output = ChildStream::file;
    options.errors = ChildStream::file;
    return options;
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                         const ChildOptions& options) {
    // A child still being tracked blocks a second start.
    if (pid_ > 0) return false;
    closeIfOpen(outputPipe_);
    closeIfOpen(errorPipe_);
    std::vector<std::string> argumentTexts = {program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = changedEnvironment(options.environment);
    std::vector<char*> argv = pointersTo(argumentTexts), envp = pointersTo(environmentTexts);

    // "." keeps the `stdout.txt`/`stderr.txt` paths valid for a child left in the current folder.
    workDir_ = options.workDir.empty() ? "." : options.workDir;
    output_ = options.output;
    errors_ = options.errors;
    exitStatus_ = -1;
    outputText_.clear();
    errorText_.clear();

    int outputEnds[2] = {-1, -1}, errorEnds[2] = {-1, -1};
    // Empty input still gets `/dev/null`, so the child never reads the test's own standard input.
    const int input = options.input.empty() ? open("/dev/null", O_RDONLY | O_CLOEXEC) : inputFile(options.input);
    // The checks short-circuit: no pipe is made once the input has failed. The pipes are
    // close-on-exec, so only the child's copies on streams 1 and 2 survive the exec.
    const bool piped = input >= 0 && (output_ != ChildStream::pipe || pipe2(outputEnds, O_CLOEXEC) == 0) &&
                       (errors_ != ChildStream::pipe || pipe2(errorEnds, O_CLOEXEC) == 0);
    if (piped) pid_ = fork();
    if (piped && pid_ == 0) {
        // `chdir` comes first so the output files are created inside the work folder.
        const bool ready = (options.workDir.empty() || chdir(options.workDir.c_str()) == 0) && dup2(input, 0) == 0 &&
                           connect(output_, 1, outputEnds[1], "stdout.txt") &&
                           connect(errors_, 2, errorEnds[1], "stderr.txt");
        if (ready) execvpe(program.c_str(), argv.data(), envp.data());
        // Reached only if the setup or the exec fails; the parent then sees exit status 127.
        _exit(127);
    }
    if (input >= 0) close(input);
    // The parent drops its write ends; otherwise reading would never hit end-of-file after the
    // child exits.
    closeIfOpen(outputEnds[1]);
    closeIfOpen(errorEnds[1]);
    outputPipe_ = outputEnds[0];
    errorPipe_ = errorEnds[0];
    if (!piped || pid_ < 0) {
        pid_ = -1;
        closeIfOpen(outputPipe_);
        closeIfOpen(errorPipe_);
        return false;
    }
    return true;
}

// Returns whether any pipe is still open. Each call reads at most one 64 KiB chunk per ready pipe.
// A read that returns zero or fails closes that pipe.
bool ChildProcess::readPipes(int milliseconds) {
    pollfd ready[2];
    std::string* texts[2];
    int* fds[2];
    nfds_t count = 0;
    for (auto pipe : {std::make_pair(&outputPipe_, &outputText_), std::make_pair(&errorPipe_, &errorText_)}) {
        if (*pipe.first < 0) continue;
        ready[count] = pollfd{*pipe.first, POLLIN, 0};
        fds[count] = pipe.first;
        texts[count++] = pipe.second;
    }
    if (count == 0) return false;
    // A timeout or a poll error reads nothing but still reports the pipes as open.
    if (poll(ready, count, milliseconds) <= 0) return true;
    for (nfds_t i = 0; i < count; ++i) {
        if (ready[i].revents == 0) continue;
        char buffer[65536];
        const ssize_t n = read(*fds[i], buffer, sizeof buffer);
        if (n > 0) {
            texts[i]->append(buffer, size_t(n));
        } else {
            closeIfOpen(*fds[i]);
        }
    }
    return outputPipe_ >= 0 || errorPipe_ >= 0;
}

std::string ChildProcess::standardOutput() {
    // File mode rereads the whole file on each call.
    if (output_ == ChildStream::file) return fileText(workDir_ + "/stdout.txt");
    readPipes(0);
    return outputText_;
}

std::string ChildProcess::standardError() {
    if (errors_ == ChildStream::file) return fileText(workDir_ + "/stderr.txt");
    readPipes(0);
    return errorText_;
}

bool ChildProcess::waitForError(const std::string& piece, double seconds) {
    const auto deadline = deadlineIn(seconds);
    for (;;) {
        if (standardError().find(piece) != std::string::npos) return true;
        if (Clock::now() > deadline) return false;
        // Piped errors stop growing once the pipe closes. File errors can grow while the child
        // runs, so they are rechecked every 100 ms, and once more after the exit.
        if (errors_ == ChildStream::pipe) {
            if (errorPipe_ < 0) return false;
            readPipes(100);
        } else {
            if (!running()) return standardError().find(piece) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

std::string ChildProcess::waitForErrorLine(const std::string& piece, double seconds) {
    if (!waitForError(piece, seconds)) return std::string();
    const std::string errors = standardError();
    const size_t at = errors.find(piece);
    // With errors "a\nxx piece yy\nb", the line start is after the first newline and the slice
    // ends before the next, giving "xx piece yy". With no newline after it, the slice runs to the
    // end.
    const size_t lineStart = errors.rfind('\n', at);
    const size_t begin = lineStart == std::string::npos ? 0 : lineStart + 1;
    return errors.substr(begin, errors.find('\n', at) - begin);
}

void ChildProcess::stopReadingErrors() { closeIfOpen(errorPipe_); }

void ChildProcess::signal(int number) {
    if (pid_ > 0) kill(pid_, number);
}

void ChildProcess::reaped(int status) {
    pid_ = -1;
    // A normal exit keeps its code, death by signal gives 128 plus the signal (SIGKILL gives 137),
    // and anything else gives -1.
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

bool ChildProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // `WNOHANG` returns at once. A result that is neither 0 nor the pid leaves `exitStatus_` as it
    // was and only forgets the child.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == 0) return true;
    if (done == pid_) {
        reaped(status);
    } else {
        pid_ = -1;
    }
    return false;
}

int ChildProcess::waitForExit(double seconds) {
    const auto deadline = deadlineIn(seconds);
    for (;;) {
        // The 20 ms poll doubles as the wait between checks. Success needs both the exit and
        // closed pipes, so no late output is lost.
        const bool reading = readPipes(20);
        const bool ended = !running();
        if (ended && !reading) return exitStatus_;
        if (Clock::now() > deadline) {
            // Still running, or ended while something it started holds its
            // pipes open: either way nothing more is waited for.
            if (!ended) {
                kill(pid_, SIGKILL);
                // The blocking reap after the kill leaves no zombie behind.
                waitpid(pid_, nullptr, 0);
                pid_ = -1;
                exitStatus_ = -1;
            }
            readPipes(0);
            closeIfOpen(outputPipe_);
            closeIfOpen(errorPipe_);
            return exitStatus_;
        }
        // Sleeps only when there are no pipes to poll, so the loop never spins.
        if (!reading) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ChildProcess::~ChildProcess() {
    closeIfOpen(outputPipe_);
    closeIfOpen(errorPipe_);
    if (pid_ > 0) {
        // A child still running when its owner goes away is killed and reaped.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

Finished runProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const ChildOptions& options, double seconds) {
    Finished finished;
    ChildProcess child;
    // A failed start returns the `Finished` untouched.
    if (!child.start(program, arguments, options)) return finished;
    finished.status = child.waitForExit(seconds);
    finished.output = child.standardOutput();
    finished.errors = child.standardError();
    return finished;
}

std::string runCommand(const std::string& command) {
    ChildOptions options;
    // Errors stay inherited, so they show in the test's own log, and only the output is captured.
    options.errors = ChildStream::inherited;
    // As long as it takes: the test's own time limit stops one that hangs.
    const double noLimit = 24 * 3600.0;
    std::string output = runProgram("/bin/sh", {"-c", command}, options, noLimit).output;
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}
