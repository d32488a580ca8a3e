// Compares the Windows build's decode of an MP3 (the PCM written by
// mp3_decode_report under Wine) with this machine's decoder.
//
//   pcm_alignment_check <file.mp3> <windows.pcm>
//
// The two decoders need not start at the same sample: one may keep the
// encoder's delay that the other removes. The offset is found by searching
// for the best match of a stretch of music, then every sample of the overlap
// must agree within a tolerance that allows for different rounding of the
// synthesis filter. Exit status 0 when they agree.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/mp3_decoder.h"
#include "core/regular_file.h"

namespace {

constexpr int kChannels = 2;
constexpr int kRate = 44100;
constexpr long kLargestLag = 2 * kRate;       // frames either way
constexpr long kProbeFrames = 8192;           // the stretch matched
constexpr long kProbeStart = 30 * kRate;      // well inside the music
constexpr int kTolerance = 2;                 // per sample, in 16-bit steps

std::vector<int16_t> samplesOf(const std::vector<uint8_t>& pcm) {
    std::vector<int16_t> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    return samples;
}

// Sum of absolute differences between reference frames [start, start+count)
// and candidate frames shifted by lag; -1 when the shifted stretch leaves the
// candidate.
long long mismatch(const std::vector<int16_t>& reference, const std::vector<int16_t>& candidate, long start,
                   long count, long lag) {
    const long candidateFrames = static_cast<long>(candidate.size()) / kChannels;
    if (start + lag < 0 || start + lag + count > candidateFrames) return -1;
    long long sum = 0;
    const int16_t* a = reference.data() + start * kChannels;
    const int16_t* b = candidate.data() + (start + lag) * kChannels;
    for (long i = 0; i < count * kChannels; ++i) sum += std::llabs(static_cast<long long>(a[i]) - b[i]);
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pcm_alignment_check <file.mp3> <windows.pcm>\n");
        return 2;
    }
    std::vector<uint8_t> mp3, windowsPcm;
    if (readRegularFile(argv[1], mp3) != RegularFileRead::read ||
        readRegularFile(argv[2], windowsPcm) != RegularFileRead::read) {
        std::fprintf(stderr, "cannot read the inputs\n");
        return 2;
    }
    double seconds = 0.0;
    if (!mp3Duration(mp3.data(), mp3.size(), seconds)) {
        std::fprintf(stderr, "this machine's decoder finds no duration\n");
        return 1;
    }
    std::vector<uint8_t> localPcm(static_cast<size_t>(176400.0 * seconds));
    size_t decoded = 0;
    if (!decodeMp3(mp3.data(), mp3.size(), localPcm.data(), localPcm.size(), decoded)) {
        std::fprintf(stderr, "this machine's decoder cannot open the file\n");
        return 1;
    }
    localPcm.resize(decoded);
    const std::vector<int16_t> reference = samplesOf(localPcm);
    const std::vector<int16_t> candidate = samplesOf(windowsPcm);
    const long referenceFrames = static_cast<long>(reference.size()) / kChannels;
    const long candidateFrames = static_cast<long>(candidate.size()) / kChannels;
    std::printf("frames: this machine %ld, Windows build %ld\n", referenceFrames, candidateFrames);
    if (referenceFrames < kProbeStart + kProbeFrames) {
        std::fprintf(stderr, "the track is too short to align\n");
        return 1;
    }

    long bestLag = 0;
    long long best = -1, runnerUp = -1;
    for (long lag = -kLargestLag; lag <= kLargestLag; ++lag) {
        const long long m = mismatch(reference, candidate, kProbeStart, kProbeFrames, lag);
        if (m < 0) continue;
        if (best < 0 || m < best) {
            runnerUp = best;
            best = m;
            bestLag = lag;
        } else if (runnerUp < 0 || m < runnerUp) {
            runnerUp = m;
        }
    }
    if (best < 0) {
        std::fprintf(stderr, "no overlap to compare\n");
        return 1;
    }
    std::printf("lag: the Windows build is %ld sample frames behind (probe mismatch %lld, next best %lld)\n",
                bestLag, best, runnerUp);

    // Every sample of the overlap.
    const long first = bestLag < 0 ? -bestLag : 0;
    const long last = referenceFrames < candidateFrames - bestLag ? referenceFrames : candidateFrames - bestLag;
    int largest = 0;
    long beyond = 0;
    for (long frame = first; frame < last; ++frame) {
        for (int c = 0; c < kChannels; ++c) {
            const int d = std::abs(reference[frame * kChannels + c] - candidate[(frame + bestLag) * kChannels + c]);
            if (d > largest) largest = d;
            if (d > kTolerance) ++beyond;
        }
    }
    std::printf("overlap: %ld frames (%.2f s), largest difference %d, samples beyond %d: %ld\n", last - first,
                static_cast<double>(last - first) / kRate, largest, kTolerance, beyond);
    const bool longEnough = last - first > referenceFrames - 3 * kRate;
    if (!longEnough) std::printf("the overlap misses more than 3 s of the track\n");
    return beyond == 0 && longEnough ? 0 : 1;
}
