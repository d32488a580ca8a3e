// The SDL backend's audio device: every device the music player opens is
// closed again, whatever order play, decode and stop come in.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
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

}  // namespace
