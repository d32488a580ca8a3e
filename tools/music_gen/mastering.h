#pragma once

// Mastering: the fade at the end, a gentle limiter, and the level of the
// final 16-bit samples, set by their loudness.

#include <cstdint>
#include <vector>

#include "song.h"

// Integrated loudness the piece is mastered to, in LUFS: what streaming
// services play music at, so that no player turns it down or up.
constexpr double kTargetLoudness = -14.0;
// No sample goes above this level, in dB below full scale: the room that
// the peaks between samples and the MP3 encoder's own overshoot need to stay
// below -1 dB true peak.
constexpr double kSampleCeilingDb = -2.0;

struct MasteringResult {
    std::vector<int16_t> samples;  // interleaved stereo
    double loudness = 0;           // LUFS, as mastered
    double samplePeakDb = 0;       // the largest sample, dB below full scale
};

// The finished piece. Changes `mix`.
MasteringResult master(Stereo& mix);
