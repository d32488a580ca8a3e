#pragma once

#include <cstddef>
#include <cstdint>
#include <future>

#include "core/pcm_format.h"

namespace platform {
struct AudioPlayback;
}

// Result codes of loading music.
constexpr int musicLoaded = 0;
constexpr int musicUnreadable = 1;   // the file cannot be read, is empty or too large
constexpr int musicUndecodable = 2;  // no MP3 stream, or no length to size a buffer from

// Whether `path` can be read as the music file: an existing regular file.
// The demo reports the music as missing when not.
bool musicFileReadable(const char* path);

// The decoded track is in the program's one PCM format.
constexpr uint32_t musicSampleRate = pcmSampleRate;
constexpr uint32_t musicBytesPerSampleFrame = pcmBytesPerSampleFrame;

// The sample frame that plays `seconds` into the track: whole frames,
// rounded down; 0 at or before the start.
uint32_t musicSampleFrameAt(double seconds);

// The whole soundtrack, decoded before the clock starts and played as one
// buffer of PCM.
struct MusicPlayer {
    platform::AudioPlayback* waveOutHandle = nullptr;
    uint32_t pcmBytes = 0;
    double durationSeconds = 0.0;
    uint8_t* pcmBuffer = nullptr;

    MusicPlayer() = default;
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;
    ~MusicPlayer();

    // Reads the file and decodes it; on failure the buffer is empty or
    // silent and the demo runs on without sound.
    int load(const char* path);

    // Sizes the buffer as pcmBytesPerSecond of the decoder's exact
    // duration, decodes from the start, keeps what fits, leaves the rest zero.
    // Any playback is stopped first: the old buffer goes.
    int decode(const uint8_t* bytes, size_t length);

    // Starts playback of the whole buffer; returns at once. While it plays,
    // a second call does nothing.
    void play();

    // Stops playback at once, closes the device, then releases the buffer.
    void stop();

    // Interactive use (the studio, whose transport pauses and seeks; the
    // demo itself plays the track once through).

    // Silence, the place in the track kept. Nothing when no device is open.
    void hold();

    // Goes on from where hold() left it. Nothing when no device is open.
    void resume();

    // Plays on from `sampleFrame` (past the end: silence), held or not
    // before, opening the device first when none is open: nothing of what
    // stood before is heard. Without a decoded track nothing opens.
    void playFrom(uint32_t sampleFrame);
};

// Where startMusicLoad runs MusicPlayer::load.
struct MusicLoadOptions {
    bool onWorker = true;  // false: on the thread that asks for the result, then
};

// MusicPlayer::load of `path` into `player`, started now on a worker thread
// (or deferred to the result's get() when the options say so, or when no
// thread can be started): the decoding runs while the caller loads the rest.
// Nothing may touch `player` until get() returned its result; the future
// waits for the worker when it is destroyed, so the thread is joined on
// every path.
std::future<int> startMusicLoad(MusicPlayer& player, const char* path, const MusicLoadOptions& options);

// The longest track accepted: a damaged header must not ask for gigabytes.
constexpr double longestTrackSeconds = 20.0 * 60.0;
