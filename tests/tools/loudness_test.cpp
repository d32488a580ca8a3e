// The soundtrack's loudness meter against the calibration the loudness
// standard gives (a 997 Hz sine of known level), and its two gates.

#include "tools/music_gen/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 44100;

// Seconds of a 997 Hz sine of the given peak level (dB below full scale) on
// the chosen channels, appended to `left` and `right`; a level below -200
// appends silence.
void appendTone(std::vector<float>& left, std::vector<float>& right, double seconds, double levelDb, bool inLeft,
                bool inRight) {
    const double amplitude = levelDb < -200 ? 0.0 : std::pow(10.0, levelDb / 20.0);
    const size_t n = size_t(seconds * kRate);
    for (size_t i = 0; i < n; ++i) {
        const float v = float(amplitude * std::sin(2.0 * 3.14159265358979323846 * 997.0 * double(i) / kRate));
        left.push_back(inLeft ? v : 0.0f);
        right.push_back(inRight ? v : 0.0f);
    }
}

struct Segment {
    double seconds, levelDb;
};

struct Case {
    const char* what;
    std::vector<Segment> segments;
    bool bothChannels;
    double expected, tolerance;
};

TEST(Loudness, SinesOfKnownLevelAndTheGates) {
    const Case cases[] = {
        // A sine's mean square is half its peak's square: -3.01 dB per
        // channel, and the K-weighting is 0 dB at 997 Hz by design.
        {"-20 dBFS sine in both channels", {{20, -20}}, true, -20.0, 0.05},
        {"-20 dBFS sine in one channel", {{20, -20}}, false, -23.01, 0.05},
        {"full-scale sine in one channel", {{20, 0}}, false, -3.01, 0.05},
        // Silence is below the absolute gate and does not pull the figure down.
        {"tone, then as long a silence", {{10, -20}, {10, -999}}, true, -20.0, 0.1},
        // A passage 20 dB down is below the relative gate (10 LU under the
        // ungated loudness) and is left out; without the gate it would read -23.
        {"tone, then as long a passage 20 dB down", {{10, -20}, {10, -40}}, true, -20.05, 0.1},
        // Nothing above the absolute gate at all.
        {"a -90 dBFS sine", {{10, -90}}, true, -70.0, 0.0},
    };
    for (const Case& c : cases) {
        std::vector<float> left, right;
        for (const Segment& s : c.segments) appendTone(left, right, s.seconds, s.levelDb, true, c.bothChannels);
        const double measured = integratedLoudness(left, right, kRate);
        if (c.tolerance == 0.0) {
            EXPECT_LE(measured, c.expected) << c.what;
        } else {
            EXPECT_NEAR(measured, c.expected, c.tolerance) << c.what;
        }
    }
}

// The K-weighting: low frequencies count less, high ones more. The figures,
// relative to 997 Hz, are what ffmpeg's ebur128 meter reads for the same
// sines (-14.0 dB at 20 Hz, -1.8 dB at 100 Hz, +3.3 dB at 10 kHz).
TEST(Loudness, KWeightingAcrossFrequencies) {
    struct Tone {
        double frequency, relativeDb, tolerance;
    };
    const Tone tones[] = {{20.0, -14.0, 0.2}, {100.0, -1.8, 0.2}, {10000.0, 3.3, 0.2}};
    for (const Tone& tone : tones) {
        std::vector<float> left, right;
        for (int i = 0; i < 10 * kRate; ++i) {
            const float v = float(0.1 * std::sin(2.0 * 3.14159265358979323846 * tone.frequency * i / kRate));
            left.push_back(v);
            right.push_back(v);
        }
        EXPECT_NEAR(integratedLoudness(left, right, kRate), -20.0 + tone.relativeDb, tone.tolerance)
            << tone.frequency << " Hz";
    }
}

}  // namespace
