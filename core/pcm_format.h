#pragma once

// The one PCM format of the program: what the MP3 decoders produce, what the
// music player holds and what the platform plays. Interleaved sample frames
// of 16-bit little-endian signed samples, left channel first.

#include <cstdint>

constexpr uint32_t pcmSampleRate = 44100;  // sample frames a second
constexpr uint32_t pcmChannels = 2;
constexpr uint32_t pcmBitsPerSample = 16;

constexpr uint32_t pcmBytesPerSampleFrame = pcmChannels * pcmBitsPerSample / 8;
constexpr uint32_t pcmBytesPerSecond = pcmSampleRate * pcmBytesPerSampleFrame;
