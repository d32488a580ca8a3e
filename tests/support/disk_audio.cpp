/*
 * Makes a music track whose every sample frame encodes its own index, points SDL's disk audio
 * driver at a file of its own, and decodes that file back into stretches of track, silence and
 * noise. giveNumberedTrack writes frame f as left 1 + f % 30000 and right 1 + f / 30000; stretches
 * inverts that, so each stretch of the track knows where in the track it began. waitForFrames
 * measures the file's growth across calls through waited_. trackRuns and longestGapInTheTrack then
 * sum the stretches up.
 */
#include "support/disk_audio.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "audio/music_player.h"

namespace {

// Left values run 1 to 30000, inside int16_t and never zero, so no track frame reads as silence.
constexpr uint32_t kNumbersPerChannel = 30000;

}  // namespace

void giveNumberedTrack(MusicPlayer& music, uint32_t frames) {
    music.stop();
    const uint32_t bytes = frames * musicBytesPerSampleFrame + 2;
    auto* pcm = static_cast<uint8_t*>(std::malloc(bytes));
    for (uint32_t frame = 0; frame < frames; ++frame) {
        // For example frame 65000 gives left 1 + 5000 = 5001 and right 1 + 2 = 3.
        const int16_t sample[2] = {int16_t(1 + frame % kNumbersPerChannel), int16_t(1 + frame / kNumbersPerChannel)};
        std::memcpy(pcm + size_t(frame) * musicBytesPerSampleFrame, sample, sizeof sample);
    }
    const int16_t half = -1;
    // The two extra bytes hold a sample of -1, a value no numbered frame carries.
    std::memcpy(pcm + bytes - 2, &half, 2);
    music.pcmBuffer = pcm;
    music.pcmBytes = bytes;
    // The duration counts whole frames only, not the trailing half frame.
    music.durationSeconds = double(frames) / musicSampleRate;
}

// The process id and the object's address keep apart the files of concurrent test processes and
// objects.
DiskAudio::DiskAudio()
    : path_("/tmp/kalmerion-disk-audio-" + std::to_string(getpid()) + "-" +
            std::to_string(reinterpret_cast<uintptr_t>(this)) + ".raw") {
    // A leftover file is removed so that counting starts from zero.
    std::remove(path_.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
}

DiskAudio::~DiskAudio() {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::remove(path_.c_str());
}

uint64_t DiskAudio::writtenFrames() const {
    struct stat info;
    // Whole frames only: a partly written frame at the end is not counted.
    return stat(path_.c_str(), &info) == 0 ? uint64_t(info.st_size) / musicBytesPerSampleFrame : 0;
}

bool DiskAudio::waitForFrames(uint32_t frames) {
    // Counted from waited_, which is then set to what the file holds, possibly more than wanted,
    // so the next wait counts from the real size.
    const uint64_t wanted = waited_ + frames;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (writtenFrames() < wanted) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    waited_ = writtenFrames();
    return true;
}

std::vector<PlayedStretch> DiskAudio::stretches() const {
    std::ifstream in(path_, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<PlayedStretch> out;
    for (size_t at = 0; at + musicBytesPerSampleFrame <= bytes.size(); at += musicBytesPerSampleFrame) {
        int16_t sample[2];
        std::memcpy(sample, bytes.data() + at, sizeof sample);
        PlayedStretch frame;
        frame.frames = 1;
        if (sample[0] == 0 && sample[1] == 0) {
            frame.kind = PlayedStretch::silence;
        } else if (sample[0] >= 1 && sample[0] <= int(kNumbersPerChannel) && sample[1] >= 1) {
            frame.kind = PlayedStretch::track;
            // Left 5001 and right 3 give (3 - 1) * 30000 + (5001 - 1) = 65000, the frame encoded
            // above.
            frame.firstFrame = uint32_t(sample[1] - 1) * kNumbersPerChannel + uint32_t(sample[0] - 1);
        } else {
            frame.kind = PlayedStretch::noise;
        }
        PlayedStretch* last = out.empty() ? nullptr : &out.back();
        // A track frame joins the last stretch only when it is the very next frame, so a jump in
        // the track starts a new stretch even with no silence between; silence and noise frames
        // join any stretch of their own kind.
        const bool goesOn = last != nullptr && last->kind == frame.kind &&
                            (frame.kind != PlayedStretch::track || last->firstFrame + last->frames == frame.firstFrame);
        if (goesOn) {
            ++last->frames;
        } else {
            out.push_back(frame);
        }
    }
    return out;
}

std::vector<PlayedStretch> trackRuns(const std::vector<PlayedStretch>& played) {
    std::vector<PlayedStretch> runs;
    for (const PlayedStretch& s : played) {
        if (s.kind != PlayedStretch::track) continue;
        // Non-track stretches are skipped, so track frames 0 to 99, silence, then 100 to 199 give
        // one run of 200 frames from frame 0.
        if (!runs.empty() && runs.back().firstFrame + runs.back().frames == s.firstFrame) {
            runs.back().frames += s.frames;
        } else {
            runs.push_back(s);
        }
    }
    return runs;
}

uint32_t longestGapInTheTrack(const std::vector<PlayedStretch>& played) {
    uint32_t longest = 0;
    bool trackBefore = false;
    for (size_t i = 0; i < played.size(); ++i) {
        const PlayedStretch& s = played[i];
        if (s.kind == PlayedStretch::track) trackBefore = true;
        // Only silences with track both before and after are counted, so silence at the start or
        // end of playback is never a gap.
        if (s.kind != PlayedStretch::silence || !trackBefore) continue;
        bool trackAfter = false;
        for (size_t j = i + 1; j < played.size(); ++j) trackAfter = trackAfter || played[j].kind == PlayedStretch::track;
        if (trackAfter && s.frames > longest) longest = s.frames;
    }
    return longest;
}
