#pragma once

// ffmpeg as a child process that reads raw frames from a pipe. It is started
// from an argument vector (never through a shell) in a process group of its
// own, so that Ctrl+C on the terminal reaches only the capture, which then
// closes the pipe and lets ffmpeg finish the file properly.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The full path of an executable found in the directories of $PATH, as the
// shell would find it; empty when there is none.
std::string findOnPath(const std::string& program);

class FfmpegPipe {
public:
    FfmpegPipe() = default;
    FfmpegPipe(const FfmpegPipe&) = delete;
    FfmpegPipe& operator=(const FfmpegPipe&) = delete;
    ~FfmpegPipe();

    // Starts `executable` with `arguments` (arguments[0] is its name) and
    // its standard input on a new pipe. False with the reason in `error`.
    bool start(const std::string& executable, const std::vector<std::string>& arguments, std::string& error);

    enum class WriteResult {
        written,
        closed,  // the reader has gone: ffmpeg stopped
        failed,
    };

    // Writes all of `size` bytes, resuming after interrupted system calls, so
    // that a frame is never cut in half.
    WriteResult write(const uint8_t* data, size_t size);

    // Closes the pipe (the end of the input for ffmpeg) and waits for the
    // process. Its exit status, or 128 + the signal that ended it.
    int finish();

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};
