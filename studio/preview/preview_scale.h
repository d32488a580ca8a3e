#pragma once

// The preview scale: while the studio plays, the demo's passes may run at a
// fraction of the window's width and height (1/2, 1/4 or 1/8) and be drawn
// up to the window, so that a slow renderer still shows a moving picture in
// step with the music. Paused, stepped or seeked, the studio draws every
// pixel again. GL-free: the setting, its text, and how "auto" chooses.

#include <string>
#include <vector>

// The divisors a preview may use, finest first.
constexpr int kPreviewDivisors[] = {1, 2, 4, 8};

// What the user asked for: a fixed divisor, or auto (the finest divisor that
// keeps playing at about ten pictures a second).
struct PreviewSetting {
    bool automatic = true;
    int divisor = 1;  // when not automatic: 1, 2, 4 or 8

    bool operator==(const PreviewSetting& other) const {
        return automatic == other.automatic && (automatic || divisor == other.divisor);
    }
    bool operator!=(const PreviewSetting& other) const { return !(*this == other); }
};

// "auto", "1", "2", "4" or "8"; false for anything else, `setting` then
// left as it was.
bool parsePreviewSetting(const std::string& text, PreviewSetting& setting);
std::string previewSettingText(const PreviewSetting& setting);
// The next setting in the order the key steps through: auto, 1, 2, 4, 8, auto.
PreviewSetting nextPreviewSetting(const PreviewSetting& setting);

// The Demo's smallest targets are a sixteenth of its width and an eighth of
// its height: a preview is never narrower or lower than these (unless the
// window is).
constexpr int kNarrowestPreview = 16;
constexpr int kLowestPreview = 8;

// One side of the picture at a divisor, never shorter than `shortest`.
int previewLength(int windowLength, int divisor, int shortest);

// The longest a played frame may take: ten pictures a second.
constexpr double kPreviewFrameBudgetMs = 100.0;
// Going finer needs the predicted time to stay under this share of the
// budget, so that auto does not swing between two divisors whose times lie
// on either side of it.
constexpr double kPreviewFinerHeadroom = 0.7;

// The divisor auto moves to from `current` after frames there took
// `frameMs`: a frame's time is taken to grow with its pixels, so divisor d
// is predicted at frameMs * (current / d)^2, and the finest divisor whose
// prediction fits is chosen (within the budget for `current` and coarser
// ones, within the headroom for finer ones); the coarsest when none fits.
int autoPreviewDivisor(int current, double frameMs);

// Auto's state while playing: the played frames' times at the divisor in
// use, and the divisor they call for.
class AutoPreview {
public:
    int divisor() const { return divisor_; }

    // A frame played at divisor() took `frameMs`. A change needs agreement:
    // coarser after two frames over the budget in a row (one slow frame, a
    // shader rebuilt, is no reason), finer after kFinerAfter frames whose
    // median allows it. True when divisor() changed; the times gathered so
    // far are then forgotten.
    bool frameTook(double frameMs);

    // Starts measuring afresh at `divisor` (the studio started playing, or
    // the window changed size).
    void restartAt(int divisor);

    static constexpr size_t kFinerAfter = 8;

private:
    int divisor_ = 1;
    std::vector<double> times_;  // at divisor_, oldest first
};
