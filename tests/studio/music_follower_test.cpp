// The music follows the transport: heard through SDL's disk audio driver,
// a start plays from the transport's place, a pause holds, a jump (paused
// or playing) moves, and frames that change nothing leave the music alone.

#include "studio/transport/music_follower.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/music_player.h"
#include "support/disk_audio.h"

namespace {

TEST(MusicFollower, PlaysFromTheTransportsPlaceAndHoldsWhilePaused) {
    struct Frame {
        double position;
        bool playing;
        bool jumped;
        uint32_t heard;  // sample frames written before the next one
    };
    const Frame frames[] = {
        {2.0, false, false, 0},    // paused at the start: nothing opens
        {2.0, true, false, 4410},  // played: from 2 s
        {2.1, true, false, 4410},  // playing on: no seek
        {2.2, false, false, 8820}, // paused: silence
        {1.0, false, true, 4410},  // a jump while paused: silence still
        {1.0, true, false, 4410},  // played: from the new place
        {3.0, true, true, 4410},   // a jump while playing
        {3.1, true, false, 4410},
    };
    DiskAudio disk;
    MusicPlayer music;
    giveNumberedTrack(music, 44100 * 5);
    MusicFollower follower(music);
    for (const Frame& f : frames) {
        follower.follow(f.position, f.playing, f.jumped);
        ASSERT_TRUE(disk.waitForFrames(f.heard)) << "at " << f.position << " s";
        if (f.heard == 0) {
            EXPECT_EQ(music.waveOutHandle, nullptr) << "opened before anything played";
        }
    }
    music.stop();

    const std::vector<PlayedStretch> played = disk.stretches();
    const std::vector<PlayedStretch> runs = trackRuns(played);
    const uint32_t starts[] = {88200, 44100, 132300};
    ASSERT_EQ(runs.size(), 3u);
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].firstFrame, starts[i]) << "run " << i;
    // The pause is heard as silence, at least one whole buffer of the device.
    EXPECT_GE(longestGapInTheTrack(played), 2048u);
    for (const PlayedStretch& s : played) EXPECT_NE(s.kind, PlayedStretch::noise);
}

}  // namespace
