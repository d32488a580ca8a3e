#pragma once

// What every part of the soundtrack's generator shares: the sample rate, the
// beat in samples, the length of the piece, and the stereo buffer the
// instruments write into.

#include <cmath>
#include <cstdint>
#include <vector>

#include "timeline/production_clock.h"

constexpr int kRate = 44100;
// Samples per beat: the picture's beat, to the nearest sample (21168).
constexpr int kBeat = static_cast<int>(static_cast<double>(productionBeatLength) * kRate + 0.5);
constexpr int kBeats = 392;
constexpr int kLength = kBeats * kBeat + 2 * kRate;  // a reverb tail after the last beat
constexpr double kPi = 3.14159265358979323846;

struct Stereo {
    std::vector<float> left, right;
    Stereo() : left(kLength, 0.0f), right(kLength, 0.0f) {}
    void add(int i, float l, float r) {
        if (i < 0 || i >= kLength) return;
        left[size_t(i)] += l;
        right[size_t(i)] += r;
    }
};

inline int beatSample(double beat) { return int(std::lround(beat * kBeat)); }
