/*
 * Finds executables on the PATH and runs one as a child joined to this process by a single pipe,
 * which either feeds the child's standard input or carries its standard output. start spawns the
 * child with posix_spawn. write and read loop until every byte has moved or the pipe ends. finish
 * closes our end and reaps the child, and the destructor calls finish, so a started child is
 * waited for when the object goes away.
 */
#include "tools/capture/ffmpeg_pipe.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

std::string findOnPath(const std::string& program) {
    // A name containing a slash is not searched: it comes back as given if it is executable,
    // otherwise empty.
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to a fixed list of standard folders.
    std::string directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The test is `<=` so that a trailing colon yields a last empty entry: with "/usr/bin:" the
    // loop tries /usr/bin, then "./program", and start becomes size()+1, which ends the loop.
    while (start <= directories.size()) {
        size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        std::string directory = directories.substr(start, end - start);
        if (directory.empty()) directory = ".";  // an empty entry means the working folder
        const std::string candidate = directory + "/" + program;
        struct stat info;
        // S_ISREG excludes directories, which access(X_OK) alone would accept because they are
        // searchable.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}

FfmpegPipe::~FfmpegPipe() { finish(); }

bool FfmpegPipe::start(const std::string& executable, const std::vector<std::string>& arguments,
                       std::string& error, Stream stream) {
    int ends[2];
    // O_CLOEXEC keeps both ends out of this child and any other child, except where dup2 below
    // puts one on a standard stream.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    std::vector<char*> argv;
    // posix_spawn wants non-const strings; they live in `arguments` until the spawn returns, and
    // the list ends with the null it requires.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's end of the pipe; dup2 clears its close-on-exec.
    const int childEnd = stream == Stream::input ? ends[0] : ends[1];
    // For input, the child reads ends[0] and we write ends[1]; for output it is the reverse.
    const int ourEnd = stream == Stream::input ? ends[1] : ends[0];
    posix_spawn_file_actions_adddup2(&actions, childEnd, stream == Stream::input ? STDIN_FILENO : STDOUT_FILENO);

    // A process group of its own, away from the terminal's Ctrl+C, with the
    // default actions of the signals this process ignores or catches.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &noneBlocked);
    // Group 0 gives the child a process group whose id is its own pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // posix_spawn returns an error number instead of setting errno, hence strerror(spawned) below.
    const int spawned = posix_spawn(&pid_, executable.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Our copy of the child's end is closed in every case; kept open, read would never see the end
    // of a decoder's output.
    close(childEnd);
    if (spawned != 0) {
        pid_ = -1;
        close(ourEnd);
        error = "cannot start " + executable + ": " + std::strerror(spawned);
        return false;
    }
    // fd_ is set only on success, so a failed start leaves write, read and finish seeing -1.
    fd_ = ourEnd;
    return true;
}

FfmpegPipe::WriteResult FfmpegPipe::write(const uint8_t* data, size_t size) {
    if (fd_ < 0) return WriteResult::closed;
    size_t written = 0;
    while (written < size) {
        // A short write is resumed from where it stopped, so the whole buffer goes out or an error
        // is returned.
        const ssize_t n = ::write(fd_, data + written, size - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            // EPIPE arrives as an error only while SIGPIPE is ignored, as runVideoCapture
            // arranges; it reports that the child has stopped reading.
            return errno == EPIPE ? WriteResult::closed : WriteResult::failed;
        }
        written += static_cast<size_t>(n);
    }
    return WriteResult::written;
}

long FfmpegPipe::read(uint8_t* data, size_t size) {
    if (fd_ < 0) return -1;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd_, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // Zero means the child closed its output; the short count tells the caller the stream has
        // ended.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

int FfmpegPipe::finish() {
    if (fd_ >= 0) {
        // Closing first ends ffmpeg's input; waiting with the pipe still open would leave ffmpeg
        // waiting for more frames.
        close(fd_);
        fd_ = -1;
    }
    // There is no child, or it was already reaped, so a second call, as from the destructor, does
    // nothing but return -1.
    if (pid_ <= 0) return -1;
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid_, &status, 0);
    } while (done < 0 && errno == EINTR);
    pid_ = -1;
    if (done < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child killed by SIGKILL (9) gives 137, as a shell would report it.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}
