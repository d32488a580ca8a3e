/*
 * Keeps the music device in step with the transport. follow opens the device on the first play,
 * and on a jump or a change between playing and paused it holds the device, seeks to the
 * position's byte offset, then releases it only when playing.
 */
#include "studio/music_follower.h"

#include <cmath>

#include "platform/platform.h"

namespace {

constexpr double kSampleRate = 44100.0;
constexpr uint32_t kBytesPerSampleFrame = 4;

}  // namespace

// Counts whole 44.1 kHz frames of 4 bytes, capped at the last whole frame: 1.5 s gives 66150
// frames, 264600 bytes. Zero, negative or NaN seconds give 0.
uint32_t pcmOffsetAt(double seconds, uint32_t bytes) {
    if (!(seconds > 0.0)) return 0;
    const double frame = std::floor(seconds * kSampleRate);
    const double offset = frame * kBytesPerSampleFrame;
    const uint32_t whole = bytes & ~(kBytesPerSampleFrame - 1);
    return offset >= static_cast<double>(whole) ? whole : static_cast<uint32_t>(offset);
}

void MusicFollower::follow(double position, bool playing, bool jumped) {
    if (music_.pcmBuffer == nullptr || music_.pcmBytes == 0) return;  // silent run
    if (music_.waveOutHandle == nullptr) {
        if (!playing) return;
        music_.play();  // opens the device, playing from 0 at once
        if (music_.waveOutHandle == nullptr) return;
        jumped = true;
        wasPlaying_ = false;
    }
    if (jumped || playing != wasPlaying_) {
        platform::holdAudioPlayback(music_.waveOutHandle, true);
        platform::seekAudioPlayback(music_.waveOutHandle, pcmOffsetAt(position, music_.pcmBytes));
        platform::holdAudioPlayback(music_.waveOutHandle, !playing);
    }
    wasPlaying_ = playing;
}
