#pragma once

// What the music plays, as SDL's disk audio driver writes it to a file, for
// the tests of holding, resuming and playing from a sample: a track whose
// every sample frame holds its own number, and what was heard split into
// stretches of that track and of silence.

#include <cstdint>
#include <string>
#include <vector>

struct MusicPlayer;

// Gives `music` a track of `frames` numbered sample frames (the left sample
// 1 + frame % 30000, the right 1 + frame / 30000: never silence), and half a
// frame after them, as a decoder's length can leave; it is never played.
void giveNumberedTrack(MusicPlayer& music, uint32_t frames);

struct PlayedStretch {
    enum Kind { silence, track, noise } kind = silence;
    uint32_t firstFrame = 0;  // of the track, for a stretch of it
    uint32_t frames = 0;
};

// While it lives, the audio devices this process opens write what they play
// to a file of its own instead of sounding.
class DiskAudio {
public:
    DiskAudio();
    ~DiskAudio();
    DiskAudio(const DiskAudio&) = delete;
    DiskAudio& operator=(const DiskAudio&) = delete;

    // Waits until `frames` more sample frames were written than at the last
    // wait; false after ten seconds without them.
    bool waitForFrames(uint32_t frames);

    // What was written, in stretches; complete once the device is closed.
    std::vector<PlayedStretch> stretches() const;

private:
    uint64_t writtenFrames() const;

    std::string path_;
    uint64_t waited_ = 0;
};

// The stretches of the track, each joined to the one before it when it goes
// on from where that one ended (a hold between them): where the track was
// started each time, and for how long it then played.
std::vector<PlayedStretch> trackRuns(const std::vector<PlayedStretch>& played);

// The longest silence between two stretches of the track, in frames.
uint32_t longestGapInTheTrack(const std::vector<PlayedStretch>& played);
