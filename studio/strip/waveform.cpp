/*
 * Turns the player's decoded stereo PCM into a loudness per seek frame. soundtrackPcm wraps the
 * player's buffer as a view. envelopeOf walks that view one grid frame at a time, finding each
 * frame's samples through firstSampleOf and reading them through sampleAt.
 */
#include "studio/strip/waveform.h"

#include <algorithm>
#include <cmath>

#include "timeline/production_clock.h"

namespace {

int16_t sampleAt(const uint8_t* bytes) {
    // The two bytes are joined as unsigned and then reinterpreted, so 0xFFFF reads as -1.
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

// The first sample frame of a grid frame.
size_t firstSampleOf(long seekFrame) {
    // Rounding the exact product keeps the frames contiguous, since each frame ends where the next
    // begins. At 44100 Hz, frame 3 starts at sample 2646.
    return static_cast<size_t>(
        std::llround(static_cast<double>(seekFrame) * static_cast<double>(musicSampleRate) / seekFramesPerSecond));
}

}  // namespace

PcmView soundtrackPcm(const MusicPlayer& music) {
    if (music.pcmBuffer == nullptr) return PcmView{};
    // A trailing partial sample frame is left out.
    return PcmView{music.pcmBuffer, music.pcmBytes / musicBytesPerSampleFrame};
}

SoundtrackEnvelope envelopeOf(const PcmView& pcm, long seekFrames) {
    SoundtrackEnvelope envelope;
    if (pcm.bytes == nullptr || pcm.sampleFrames == 0 || seekFrames <= 0) return envelope;
    envelope.peak.assign(static_cast<size_t>(seekFrames), 0.0f);
    envelope.rms.assign(static_cast<size_t>(seekFrames), 0.0f);
    constexpr double kFullScale = 32768.0;
    for (long frame = 0; frame < seekFrames; ++frame) {
        // Both ends are clamped to the PCM's length. A frame that starts at or past the end stops
        // the loop, and the remaining frames keep the zeros assigned above.
        const size_t first = std::min(firstSampleOf(frame), pcm.sampleFrames);
        const size_t last = std::min(firstSampleOf(frame + 1), pcm.sampleFrames);
        if (last <= first) break;
        int peak = 0;
        double squares = 0.0;
        for (size_t i = first; i < last; ++i) {
            const uint8_t* at = pcm.bytes + i * musicBytesPerSampleFrame;
            const int left = sampleAt(at), right = sampleAt(at + 2);
            peak = std::max({peak, std::abs(left), std::abs(right)});
            squares += static_cast<double>(left) * left + static_cast<double>(right) * right;
        }
        // Both channels count, and the count is never zero because last is greater than first
        // here.
        const double count = static_cast<double>(last - first) * 2.0;
        // Dividing by 32768 maps a magnitude of -32768 to exactly 1.
        envelope.peak[static_cast<size_t>(frame)] = static_cast<float>(peak / kFullScale);
        envelope.rms[static_cast<size_t>(frame)] = static_cast<float>(std::sqrt(squares / count) / kFullScale);
    }
    return envelope;
}
