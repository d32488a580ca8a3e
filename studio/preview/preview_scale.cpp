/*
 * Parses, prints and steps the preview setting, sizes one side of a preview, and runs auto's
 * choice. autoPreviewDivisor predicts a frame's time from its pixel count. AutoPreview::frameTook
 * feeds it recent times and changes divisor only after agreement.
 */
#include "studio/preview/preview_scale.h"

#include <algorithm>

bool parsePreviewSetting(const std::string& text, PreviewSetting& setting) {
    if (text == "auto") {
        setting = PreviewSetting{};
        return true;
    }
    for (int divisor : kPreviewDivisors) {
        if (text == std::to_string(divisor)) {
            setting = PreviewSetting{false, divisor};
            return true;
        }
    }
    return false;
}

std::string previewSettingText(const PreviewSetting& setting) {
    return setting.automatic ? "auto" : std::to_string(setting.divisor);
}

PreviewSetting nextPreviewSetting(const PreviewSetting& setting) {
    if (setting.automatic) return PreviewSetting{false, kPreviewDivisors[0]};
    const int* last = std::end(kPreviewDivisors) - 1;
    const int* at = std::find(std::begin(kPreviewDivisors), std::end(kPreviewDivisors), setting.divisor);
    if (at >= last) return PreviewSetting{};
    return PreviewSetting{false, *(at + 1)};
}

// For example, 1280 at divisor 8 gives 160. A 12 px side at divisor 8 with shortest 16 stays 12,
// the window's own length. A divisor below 1 counts as 1.
int previewLength(int windowLength, int divisor, int shortest) {
    return std::max(std::min(windowLength, shortest), windowLength / std::max(1, divisor));
}

// For example, current 2 and 60 ms: divisor 1 predicts 240 ms against 70 allowed, so it fails;
// divisor 2 predicts 60 ms against 100, so it gives 2.
int autoPreviewDivisor(int current, double frameMs) {
    for (int divisor : kPreviewDivisors) {
        const double ratio = static_cast<double>(current) / divisor;
        const double predicted = frameMs * ratio * ratio;
        const double allowed =
            divisor < current ? kPreviewFrameBudgetMs * kPreviewFinerHeadroom : kPreviewFrameBudgetMs;
        if (predicted <= allowed) return divisor;
    }
    return *(std::end(kPreviewDivisors) - 1);
}

bool AutoPreview::frameTook(double frameMs) {
    times_.push_back(frameMs);
    int wanted = divisor_;
    const size_t n = times_.size();
    // Only two over-budget frames in a row can make it coarser, and max keeps this branch from
    // going finer.
    if (n >= 2 && times_[n - 1] > kPreviewFrameBudgetMs && times_[n - 2] > kPreviewFrameBudgetMs) {
        // The faster of the two is the one to go by: it errs on the side of
        // keeping pixels.
        wanted = std::max(divisor_, autoPreviewDivisor(divisor_, std::min(times_[n - 1], times_[n - 2])));
    } else if (n >= kFinerAfter) {
        // The median of the last kFinerAfter times; min keeps this branch from going coarser.
        std::vector<double> last(times_.end() - kFinerAfter, times_.end());
        std::nth_element(last.begin(), last.begin() + kFinerAfter / 2, last.end());
        wanted = std::min(divisor_, autoPreviewDivisor(divisor_, last[kFinerAfter / 2]));
    }
    // Keeps at most kFinerAfter times, dropping the oldest.
    if (n > kFinerAfter) times_.erase(times_.begin());
    if (wanted == divisor_) return false;
    restartAt(wanted);
    return true;
}

void AutoPreview::restartAt(int divisor) {
    divisor_ = divisor;
    times_.clear();
}
