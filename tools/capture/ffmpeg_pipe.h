#pragma once

// ffmpeg (or ffprobe) as a child process that reads raw frames from a pipe,
// or writes them (or a report) into one. It is started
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

    // Which of the child's standard streams is the pipe.
    enum class Stream {
        input,   // we write, the child reads (an encoder)
        output,  // the child writes, we read (a decoder, a probe)
    };

    // Starts `executable` with `arguments` (arguments[0] is its name) and
    // `stream` on a new pipe. False with the reason in `error`.
    bool start(const std::string& executable, const std::vector<std::string>& arguments, std::string& error,
               Stream stream = Stream::input);

    enum class WriteResult {
        written,
        closed,  // the reader has gone: ffmpeg stopped
        failed,
    };

    // Writes all of `size` bytes, resuming after interrupted system calls, so
    // that a frame is never cut in half.
    WriteResult write(const uint8_t* data, size_t size);

    // Reads until `size` bytes have come or the child's output ends,
    // resuming after interrupted system calls: the count read, which is
    // short only at the end; -1 on an error.
    long read(uint8_t* data, size_t size);

    // Closes the pipe (the end of the input for ffmpeg) and waits for the
    // process. Its exit status, or 128 + the signal that ended it.
    int finish();

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};
