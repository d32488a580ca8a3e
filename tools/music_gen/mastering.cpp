#include "mastering.h"

#include <algorithm>
#include <cmath>

#include "timeline/sections.h"

namespace {

// The music falls silent at the end of the production, over the last
// twelve beats.
constexpr double kFadeBeats = 12.0;

float masterFade(double beat) {
    const double end = productionEndBeat;
    if (beat < end - kFadeBeats) return 1.0f;
    if (beat >= end) return 0.0f;
    const double x = (end - beat) / kFadeBeats;
    return float(x * x);
}

}  // namespace

std::vector<int16_t> master(Stereo& mix) {
    // Fade out, then normalise below full scale with a gentle limiter so
    // that no sample clips.
    float peak = 0.0f;
    for (int i = 0; i < kLength; ++i) {
        const float fade = masterFade(double(i) / kBeat);
        mix.left[size_t(i)] = std::tanh(mix.left[size_t(i)] * fade * 0.8f);
        mix.right[size_t(i)] = std::tanh(mix.right[size_t(i)] * fade * 0.8f);
        peak = std::max(peak, std::max(std::fabs(mix.left[size_t(i)]), std::fabs(mix.right[size_t(i)])));
    }
    const float gain = peak > 0.0f ? 0.89f / peak : 1.0f;

    std::vector<int16_t> samples(size_t(kLength) * 2);
    for (int i = 0; i < kLength; ++i) {
        samples[size_t(i) * 2] = int16_t(std::lround(mix.left[size_t(i)] * gain * 32767.0f));
        samples[size_t(i) * 2 + 1] = int16_t(std::lround(mix.right[size_t(i)] * gain * 32767.0f));
    }
    return samples;
}
