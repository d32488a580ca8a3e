#pragma once

// Progress of a long capture on standard error: on a terminal one line
// rewritten in place, otherwise (a log file, a pipe) a line every few
// percent, so that a log stays short.

#include <string>

// "frame 282 of 5640 (5.0 %), 1.03 fps, 1:26:40 left"; the rate and the time
// left come from the frames done so far and the time they took.
std::string formatProgress(long done, long total, double elapsedSeconds);

// Whole seconds as "M:SS", or "H:MM:SS" from an hour on.
std::string formatDuration(double seconds);

enum class ProgressStyle {
    terminal,  // one line, redrawn at most a few times a second
    log,       // a new line each time another step of percent is reached
    quiet,     // nothing
};

class CaptureProgress {
public:
    CaptureProgress(int fd, ProgressStyle style, long total);

    // After each frame written. False when the output is a pipe whose reader
    // has gone (the caller then stops, as it would on Ctrl+C).
    bool update(long done, double elapsedSeconds);

    // Ends the in-place line, so that what follows starts on a line of its own.
    void finish();

    static constexpr int percentStep = 5;

private:
    bool emit(const std::string& text);

    int fd_;
    ProgressStyle style_;
    long total_;
    long lastStep_ = 0;
    double lastDrawn_ = -1.0;
    bool lineOpen_ = false;
};
