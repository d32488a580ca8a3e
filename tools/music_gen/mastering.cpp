#include "mastering.h"

#include <algorithm>
#include <cmath>

#include "loudness.h"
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

MasteringResult master(Stereo& mix) {
    // Fade out, and round off the loudest peaks with a gentle limiter.
    float peak = 0.0f;
    for (int i = 0; i < kLength; ++i) {
        const float fade = masterFade(double(i) / kBeat);
        mix.left[size_t(i)] = std::tanh(mix.left[size_t(i)] * fade * 0.8f);
        mix.right[size_t(i)] = std::tanh(mix.right[size_t(i)] * fade * 0.8f);
        peak = std::max(peak, std::max(std::fabs(mix.left[size_t(i)]), std::fabs(mix.right[size_t(i)])));
    }

    // Then the level: the loudness target, unless that would bring a sample
    // above the ceiling.
    MasteringResult result;
    const double loudness = integratedLoudness(mix.left, mix.right, kRate);
    double gain = std::pow(10.0, (kTargetLoudness - loudness) / 20.0);
    const double ceiling = std::pow(10.0, kSampleCeilingDb / 20.0);
    if (peak > 0.0f) gain = std::min(gain, ceiling / peak);
    result.loudness = loudness + 20.0 * std::log10(gain);
    result.samplePeakDb = 20.0 * std::log10(std::max(1e-9, peak * gain));

    result.samples.resize(size_t(kLength) * 2);
    const float g = float(gain);
    for (int i = 0; i < kLength; ++i) {
        result.samples[size_t(i) * 2] = int16_t(std::lround(mix.left[size_t(i)] * g * 32767.0f));
        result.samples[size_t(i) * 2 + 1] = int16_t(std::lround(mix.right[size_t(i)] * g * 32767.0f));
    }
    return result;
}
