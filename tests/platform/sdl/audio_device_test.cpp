// The SDL backend's audio device under the music player: every device it
// opens is closed again, whatever order play, decode and stop come in, and
// what the studio's holds and seeks make it play.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/music_player.h"
#include "platform/audio.h"
#include "support/disk_audio.h"
#include "support/mp3_fixture.h"

namespace {

// Every audio device opened is closed again: SDL counts the audio subsystem's
// users, and the count is back to nothing only when each device went.
TEST(MusicPlayer, PlayingTwiceOrDecodingAgainLeavesNoDeviceBehind) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    const std::string mp3 = encodeMp3("replay", tone(1.0, 44100, true, 440.0), 44100, true);
    std::ifstream in(mp3, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(mp3.c_str());
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    {
        SCOPED_TRACE("play twice");
        MusicPlayer music;
        ASSERT_EQ(music.decode(bytes, file.size()), musicLoaded);
        music.play();
        ASSERT_NE(music.waveOutHandle, nullptr) << "the dummy driver opens";
        platform::AudioPlayback* const first = music.waveOutHandle;
        music.play();
        EXPECT_EQ(music.waveOutHandle, first) << "the playing device is kept";
        music.stop();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a device is still open";
    }
    {
        SCOPED_TRACE("decode while playing");
        MusicPlayer music;
        ASSERT_EQ(music.decode(bytes, file.size()), musicLoaded);
        music.play();
        ASSERT_NE(music.waveOutHandle, nullptr);
        ASSERT_EQ(music.decode(bytes, file.size()), musicLoaded);
        // Playback stopped before the buffer it read was freed.
        EXPECT_EQ(music.waveOutHandle, nullptr);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        music.play();  // and the new buffer plays
        EXPECT_NE(music.waveOutHandle, nullptr);
        music.stop();
    }
    unsetenv("SDL_AUDIODRIVER");
}

// Holding, resuming and playing from a sample frame, as the studio's
// transport does, heard through SDL's disk driver: each start in the track
// where it was asked for, whole frames only, nothing of the track before a
// start from a closed player, silence while held, and a hold going on
// where it stood.
TEST(MusicPlayer, HoldsResumesAndPlaysFromASampleFrame) {
    constexpr uint32_t kFrames = 44100 * 6;
    constexpr uint32_t kSought = 100003;  // an odd frame: whole frames, never half of one
    constexpr uint32_t kWhile = 4410;     // frames heard between two steps
    enum class Action { play, hold, resume, playFrom };
    struct Step {
        Action action;
        uint32_t frame;  // for playFrom
        uint32_t heard;  // frames written before the next step
    };
    struct Run {
        uint32_t firstFrame;
        uint32_t frames;  // 0: as long as it lasted
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<Run> runs;  // the track's runs (trackRuns) heard, in order
        bool heldBetween;       // a silence between two runs of the track
    };
    const Case cases[] = {
        {"from a closed player", {{Action::playFrom, kSought, kWhile}}, {{kSought, 0}}, false},
        {"while playing", {{Action::play, 0, kWhile}, {Action::playFrom, kSought, kWhile}}, {{0, 0}, {kSought, 0}}, false},
        {"while held",
         {{Action::play, 0, kWhile}, {Action::hold, 0, 2 * kWhile}, {Action::playFrom, kSought, kWhile}},
         {{0, 0}, {kSought, 0}},
         true},
        {"held, then resumed", {{Action::play, 0, kWhile}, {Action::hold, 0, 2 * kWhile}, {Action::resume, 0, kWhile}},
         {{0, 0}},
         true},
        {"to the end, then silence", {{Action::playFrom, kFrames - kWhile, 3 * kWhile}}, {{kFrames - kWhile, kWhile}}, false},
        {"from past the end", {{Action::playFrom, kFrames + 10, kWhile}}, {}, false},
        {"held or resumed with no device open", {{Action::hold, 0, 0}, {Action::resume, 0, 0}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiskAudio disk;
        MusicPlayer music;
        giveNumberedTrack(music, kFrames);
        for (const Step& step : c.steps) {
            switch (step.action) {
                case Action::play: music.play(); break;
                case Action::hold: music.hold(); break;
                case Action::resume: music.resume(); break;
                case Action::playFrom: music.playFrom(step.frame); break;
            }
            ASSERT_TRUE(disk.waitForFrames(step.heard)) << "the device wrote nothing more";
        }
        if (c.runs.empty() && c.steps.back().heard == 0) {
            EXPECT_EQ(music.waveOutHandle, nullptr) << "a device opened";
        }
        music.stop();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

        const std::vector<PlayedStretch> played = disk.stretches();
        for (const PlayedStretch& s : played) EXPECT_NE(s.kind, PlayedStretch::noise) << "at " << s.firstFrame;
        const std::vector<PlayedStretch> runs = trackRuns(played);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].firstFrame, c.runs[i].firstFrame) << "run " << i;
            if (c.runs[i].frames != 0) {
                EXPECT_EQ(runs[i].frames, c.runs[i].frames) << "run " << i;
            }
        }
        // The device writes in buffers of 2048 frames; a hold silences at
        // least one of them.
        if (c.heldBetween) {
            EXPECT_GE(longestGapInTheTrack(played), 2048u);
        }
    }
}

}  // namespace
