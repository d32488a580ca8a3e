#pragma once

// Audio: one buffer of PCM in the program's one format (core/pcm_format.h)
// played on the default output device.

#include <cstdint>

namespace platform {

struct AudioPlayback;

// How a playback begins.
struct AudioPlaybackStart {
    // Opened held: silent until holdAudioPlayback lets it go, so that a seek
    // comes before the first sample is heard (the studio starting mid-track).
    bool held = false;
};

// Starts playing `bytes` of PCM at once (held: once let go) on the default
// output device, from the start, exactly once; silence after the end. The
// buffer is read from the audio thread and must stay untouched until
// closeAudioPlayback returned. Null when no device can be opened (the caller
// then runs silently).
AudioPlayback* openAudioPlayback(const uint8_t* pcm, uint32_t bytes, const AudioPlaybackStart& start = {});

// Stops playback at once and closes the device. Accepts null.
void closeAudioPlayback(AudioPlayback* playback);

// Interactive use (the studio): holds playback (silence while held, the
// position kept) or lets it go on from there, and moves the next sample
// played to `byteOffset` of the buffer (rounded down to a whole sample
// frame; past the end is silence), held or not. Both accept null.
void holdAudioPlayback(AudioPlayback* playback, bool held);
void seekAudioPlayback(AudioPlayback* playback, uint32_t byteOffset);

}  // namespace platform
