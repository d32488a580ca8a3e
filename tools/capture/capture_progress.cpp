#include "tools/capture/capture_progress.h"

#include <errno.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace {

// A terminal line is redrawn no more often than this: at hundreds of frames
// a second on a GPU, every frame would only flicker.
constexpr double redrawSeconds = 0.2;

}  // namespace

std::string formatDuration(double seconds) {
    const long whole = seconds > 0.0 ? std::lround(seconds) : 0;
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    }
    return text;
}

std::string formatProgress(long done, long total, double elapsedSeconds) {
    const double percent = total > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0;
    char text[160];
    if (done > 0 && elapsedSeconds > 0.0) {
        const double rate = static_cast<double>(done) / elapsedSeconds;
        std::snprintf(text, sizeof text, "frame %ld of %ld (%.1f %%), %.2f fps, %s left", done, total, percent, rate,
                      formatDuration(static_cast<double>(total - done) / rate).c_str());
    } else {
        std::snprintf(text, sizeof text, "frame %ld of %ld (%.1f %%)", done, total, percent);
    }
    return text;
}

CaptureProgress::CaptureProgress(int fd, ProgressStyle style, long total) : fd_(fd), style_(style), total_(total) {}

bool CaptureProgress::update(long done, double elapsedSeconds) {
    switch (style_) {
        case ProgressStyle::quiet: return true;
        case ProgressStyle::terminal: {
            if (done < total_ && lastDrawn_ >= 0.0 && elapsedSeconds - lastDrawn_ < redrawSeconds) return true;
            lastDrawn_ = elapsedSeconds;
            lineOpen_ = true;
            // Back to the line's start, the new text, then clear what a longer
            // previous text left behind.
            return emit("\r" + formatProgress(done, total_, elapsedSeconds) + "\033[K");
        }
        case ProgressStyle::log: {
            const long step = total_ > 0 ? done * (100 / percentStep) / total_ : 0;
            if (step <= lastStep_) return true;
            lastStep_ = step;
            return emit("capture: " + formatProgress(done, total_, elapsedSeconds) + "\n");
        }
    }
    return true;
}

void CaptureProgress::finish() {
    if (lineOpen_) emit("\n");
    lineOpen_ = false;
}

bool CaptureProgress::emit(const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno != EPIPE;  // any other failure is not worth stopping a capture for
        written += static_cast<size_t>(n);
    }
    return true;
}
