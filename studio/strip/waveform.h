#pragma once

// The soundtrack's loudness over the production, one value per frame of the
// 50 fps seek grid, for the timeline strip to draw under its ruler. Computed
// once after the music is decoded. GL-free.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/music_player.h"

// Decoded PCM as MusicPlayer holds it: 44100 sample frames a second, each a
// 16-bit little-endian sample for the left, then the right channel.
struct PcmView {
    const uint8_t* bytes = nullptr;
    size_t sampleFrames = 0;
};

// The soundtrack a loaded player holds (empty when it has none): the one
// place the studio reads the player's buffer.
PcmView soundtrackPcm(const MusicPlayer& music);

struct SoundtrackEnvelope {
    // Per seek frame, both 0 to 1 of full scale: the largest magnitude of a
    // sample of either channel, and the root mean square of both channels.
    // Frames past the music's end hold 0.
    std::vector<float> peak;
    std::vector<float> rms;
};

// The envelope over `seekFrames` grid frames: frame n covers the samples
// from n / 50 s up to (n + 1) / 50 s. Empty for empty PCM.
SoundtrackEnvelope envelopeOf(const PcmView& pcm, long seekFrames);
