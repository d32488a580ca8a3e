/*
 * Measures the integrated loudness of a stereo signal. Each channel goes through the two biquad
 * stages of the K-weighting filter and is squared. The squares are summed in 100 ms quarters, and
 * every run of four consecutive quarters forms one 400 ms block. The block means pass an absolute
 * gate and then a relative gate, and the mean of the blocks that survive is turned into LUFS.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    // Transposed direct form II with a0 normalised to 1: z1 and z2 carry the past between calls,
    // so one Biquad serves one channel, fed in order.
    double process(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting filter, designed for the sample rate
// from their analogue prototypes: a high shelf of about +4 dB above 1.5 kHz
// (the head's effect) and a high-pass near 38 Hz.
Biquad highShelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // Bilinear-transform design: the prewarped k puts the filter's corner at f0 whatever the
    // sample rate.
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// K-weighted squares of one channel.
std::vector<double> weightedSquares(const std::vector<float>& channel, int rate) {
    Biquad shelf = highShelf(rate), pass = highPass(rate);
    std::vector<double> squares(channel.size());
    for (size_t i = 0; i < channel.size(); ++i) {
        const double y = pass.process(shelf.process(channel[i]));
        squares[i] = y * y;
    }
    return squares;
}

// LUFS from a mean square: 1.0 gives -0.691 and 0.1 gives -10.691; callers keep zero away from
// log10.
double loudnessOf(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

}  // namespace

double integratedLoudness(const std::vector<float>& left, const std::vector<float>& right, int sampleRate) {
    const std::vector<double> l = weightedSquares(left, sampleRate), r = weightedSquares(right, sampleRate);
    const size_t length = std::min(l.size(), r.size());
    // At 44100 Hz a block is 17640 samples and a quarter is 4410. Samples after the last whole
    // quarter are ignored, and a signal shorter than 400 ms yields no block, so the function
    // returns -70.
    const size_t block = size_t(sampleRate) * 4 / 10, step = block / 4;

    // Sum of both channels' squares over each 100 ms quarter, then blocks of
    // four quarters.
    std::vector<double> quarters;
    for (size_t start = 0; start + step <= length; start += step) {
        double sum = 0;
        for (size_t i = start; i < start + step; ++i) sum += l[i] + r[i];
        quarters.push_back(sum);
    }
    std::vector<double> blocks;
    for (size_t q = 0; q + 4 <= quarters.size(); ++q) {
        // Each block is the mean per sample of both channels' squares added together.
        blocks.push_back((quarters[q] + quarters[q + 1] + quarters[q + 2] + quarters[q + 3]) / double(4 * step));
    }

    const auto gatedMean = [&](double threshold, double& mean) {
        double sum = 0;
        size_t count = 0;
        for (double b : blocks) {
            // Silent blocks are skipped before log10 is taken.
            if (b > 0 && loudnessOf(b) > threshold) {
                sum += b;
                ++count;
            }
        }
        if (count == 0) return false;
        mean = sum / double(count);
        return true;
    };
    double mean = 0;
    if (!gatedMean(-70.0, mean)) return -70.0;
    // The second pass uses the first pass's mean to set a relative gate: a mean at -20 LUFS sets
    // the gate at -30 LUFS, and only blocks louder than that are averaged.
    const double relativeGate = loudnessOf(mean) - 10.0;
    if (!gatedMean(relativeGate, mean)) return -70.0;
    return loudnessOf(mean);
}
