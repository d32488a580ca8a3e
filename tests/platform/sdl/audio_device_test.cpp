// The SDL backend's audio device: every device the music player opens is
// closed again, whatever order play, decode and stop come in.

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
#include "platform/platform.h"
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

// Holding and seeking, as the studio's transport does: what the device
// plays (SDL's disk driver writes it to a file) is a stretch from the start
// at most, silence while held, then the buffer from the sample frame sought,
// without a gap or a repeat.
TEST(AudioPlayback, PlaysFromTheSampleFrameSoughtAfterAHold) {
    const std::string output = testing::TempDir() + "kalmerion-disk-audio.raw";
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "disk", 1), 0);
    ASSERT_EQ(setenv("SDL_DISKAUDIOFILE", output.c_str(), 1), 0);
    // Each stereo frame holds its own number (1 to 30000, then again), both channels.
    constexpr uint32_t kFrames = 44100 * 6;
    std::vector<int16_t> pcm(size_t(kFrames) * 2);
    auto valueOf = [](uint32_t frame) { return static_cast<int16_t>(1 + frame % 30000); };
    for (uint32_t i = 0; i < kFrames; ++i) pcm[2 * i] = pcm[2 * i + 1] = valueOf(i);

    constexpr uint32_t kSought = 100003;  // an odd frame: whole frames, never half of one
    platform::AudioPlayback* playback =
        platform::openAudioPlayback(reinterpret_cast<const uint8_t*>(pcm.data()), kFrames * 4);
    ASSERT_NE(playback, nullptr) << "the disk driver opens";
    platform::holdAudioPlayback(playback, true);
    platform::seekAudioPlayback(playback, kSought * 4 + 2);  // inside the frame: rounded down
    SDL_Delay(150);
    platform::holdAudioPlayback(playback, false);
    SDL_Delay(400);
    platform::closeAudioPlayback(playback);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(output, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(output.c_str());
    std::vector<int16_t> played(bytes.size() / 2);
    std::memcpy(played.data(), bytes.data(), played.size() * 2);
    ASSERT_GT(played.size(), 44100u / 2) << "the driver wrote too little to judge";

    size_t i = 0;
    uint32_t fromStart = 0;  // frames played before the hold took effect
    while (i + 1 < played.size() && played[i] == valueOf(fromStart) && played[i + 1] == valueOf(fromStart)) {
        i += 2;
        ++fromStart;
    }
    size_t silent = 0;
    while (i + 1 < played.size() && played[i] == 0 && played[i + 1] == 0) {
        i += 2;
        ++silent;
    }
    EXPECT_LT(fromStart, 44100u / 5) << "the hold came late";
    uint32_t after = 0;
    while (i + 1 < played.size() && played[i] == valueOf(kSought + after) && played[i + 1] == valueOf(kSought + after)) {
        i += 2;
        ++after;
    }
    EXPECT_GT(after, 44100u / 10) << "the sought frames did not follow (" << fromStart << " from the start, "
                                  << silent << " silent)";
    // Only silence may follow (the device closing between two buffers).
    for (; i < played.size(); ++i) ASSERT_EQ(played[i], 0) << "at sample " << i << " of " << played.size();
}

}  // namespace
