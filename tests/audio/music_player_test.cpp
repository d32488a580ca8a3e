// Decoding MP3 files made here with lame from known signals, bad files, and
// the soundtrack itself.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "audio/music_player.h"
#include "support/mp3_fixture.h"
#include "support/not_regular_files.h"

namespace {

int16_t sampleAt(const MusicPlayer& music, size_t frame, int channel) {
    int16_t v;
    std::memcpy(&v, music.pcmBuffer + frame * 4 + size_t(channel) * 2, 2);
    return v;
}

// Correlation of the decoded left channel with a sine of the frequency,
// delayed by `lag` samples.
double correlationWithSine(const MusicPlayer& music, double frequency, int lag = 0) {
    const size_t frames = music.pcmBytes / 4;
    double cross = 0, a = 0, b = 0;
    for (size_t i = 2000; i + 2000 < frames; ++i) {
        const double x = sampleAt(music, i, 0), y = std::sin(2.0 * M_PI * frequency * (double(i) - lag) / 44100.0);
        cross += x * y;
        a += x * x;
        b += y * y;
    }
    return cross / std::sqrt(a * b);
}

TEST(MusicPlayer, DecodesAToneAtItsExactLength) {
    const std::string mp3 = encodeMp3("tone", tone(2.0, 44100, true, 440.0), 44100, true);
    MusicPlayer music;
    ASSERT_EQ(music.load(mp3.c_str()), musicLoaded);
    std::remove(mp3.c_str());
    // The encoder's delay and padding are honoured: exactly two seconds.
    EXPECT_NEAR(music.durationSeconds, 2.0, 1e-9);
    EXPECT_EQ(music.pcmBytes, uint32_t(176400.0 * music.durationSeconds));
    EXPECT_GT(correlationWithSine(music, 440.0), 0.95) << "the tone, in step from the first sample";
    EXPECT_EQ(sampleAt(music, 10000, 0), sampleAt(music, 10000, 1));
}

TEST(MusicPlayer, HalfRateMonoBecomesFullRateStereo) {
    const std::string mp3 = encodeMp3("mono", tone(1.5, 22050, false, 330.0), 22050, false);
    MusicPlayer music;
    ASSERT_EQ(music.load(mp3.c_str()), musicLoaded);
    std::remove(mp3.c_str());
    EXPECT_NEAR(music.durationSeconds, 1.5, 0.01);
    EXPECT_EQ(music.pcmBytes, uint32_t(176400.0 * music.durationSeconds));
    for (size_t i = 1000; i < 60000; i += 997) EXPECT_EQ(sampleAt(music, i, 0), sampleAt(music, i, 1));
    EXPECT_GT(correlationWithSine(music, 330.0), 0.8);
}

TEST(MusicPlayer, TruncatedFileDecodesWhatIsThere) {
    const std::string mp3 = encodeMp3("cut", tone(3.0, 44100, true, 220.0), 44100, true);
    std::ifstream in(mp3, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(mp3.c_str());
    MusicPlayer music;
    const int result = music.decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() / 2);
    EXPECT_EQ(result, musicLoaded);
    EXPECT_GT(music.durationSeconds, 1.0);
    EXPECT_LT(music.durationSeconds, 3.0);
    EXPECT_EQ(music.pcmBytes, uint32_t(176400.0 * music.durationSeconds));
    // Cut short, the file's gapless information no longer holds and the
    // encoder's delay stays in: the tone is there, a little late.
    double best = 0;
    for (int lag = 0; lag <= 1200; lag += 4) best = std::max(best, correlationWithSine(music, 220.0, lag));
    EXPECT_GT(best, 0.9);
}

TEST(MusicPlayer, BadFilesLeaveASilentRun) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int expected;
    };
    std::vector<uint8_t> garbage(50000);
    uint32_t state = 9;
    for (uint8_t& b : garbage) {
        state = state * 1664525u + 1013904223u;
        b = uint8_t(state >> 24);
    }
    const Case cases[] = {
        {"empty", {}, musicUnreadable},
        {"garbage", garbage, musicUndecodable},
        {"text", std::vector<uint8_t>(4000, 'x'), musicUndecodable},
    };
    for (const Case& c : cases) {
        const std::string path = temporaryPath("bad");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                    std::streamsize(c.bytes.size()));
        MusicPlayer music;
        EXPECT_EQ(music.load(path.c_str()), c.expected) << c.what;
        EXPECT_EQ(music.pcmBytes, 0u) << c.what;
        EXPECT_EQ(music.pcmBuffer, nullptr) << c.what;
        music.play();  // no sound, no crash
        music.stop();
        std::remove(path.c_str());
    }
    MusicPlayer missing;
    EXPECT_EQ(missing.load("/nonexistent/music/Meridian.mp3"), musicUnreadable);
}

// The demo's one input must never hold it up: whatever is not a regular
// file is unreadable music, answered at once. A FIFO without a writer would
// block the open (and the demo before its clock) forever; a directory opens
// on Linux and reads nothing.
TEST(MusicPlayer, OnlyARegularFileIsReadAsMusic) {
    for (const NotRegularFile& c : notRegularFiles) {
        SCOPED_TRACE(c.what);
        const std::string path = temporaryPath("not-a-file");
        ASSERT_EQ(c.make(path.c_str()), 0);

        MusicPlayer music;
        bool readable = true;
        int loaded = musicLoaded;
        EXPECT_TRUE(endsWithoutAWriter(path.c_str(), [&] {
            readable = musicFileReadable(path.c_str());
            loaded = startMusicLoad(music, path.c_str(), MusicLoadOptions{}).get();
        })) << "waited on the path";
        EXPECT_FALSE(readable);
        EXPECT_EQ(loaded, musicUnreadable);
        EXPECT_EQ(music.pcmBuffer, nullptr);
        rmdir(path.c_str());
        std::remove(path.c_str());
    }
    const std::string file = encodeMp3("regular", tone(0.5, 44100, true, 440.0), 44100, true);
    EXPECT_TRUE(musicFileReadable(file.c_str()));
    EXPECT_FALSE(musicFileReadable("/nonexistent/music/Meridian.mp3"));
    std::remove(file.c_str());
}

TEST(MusicPlayer, SampleFrameOfATime) {
    struct Case {
        double seconds;
        uint32_t expected;
    };
    const Case cases[] = {
        {0.0, 0},
        {-1.0, 0},
        {std::nan(""), 0},
        {1.0, 44100},
        {2.5 / 44100.0, 2},  // whole sample frames, rounded down
        {99.84, 4402944},
        {1e12, UINT32_MAX},  // beyond any track: past its end, not wrapped round
    };
    for (const Case& c : cases) EXPECT_EQ(musicSampleFrameAt(c.seconds), c.expected) << c.seconds << " s";
}

TEST(MusicPlayer, LoadStartedAheadEndsAsALoadOnThisThread) {
    // Decoding on a worker, or deferred to the result, leaves the player as
    // a plain load does: the same code, duration and samples, and the same
    // empty buffer for a file that is missing or does not decode.
    const std::string tonePath = encodeMp3("ahead", tone(1.0, 44100, true, 440.0), 44100, true);
    const std::string garbagePath = temporaryPath("ahead-garbage");
    std::ofstream(garbagePath, std::ios::binary) << std::string(4000, 'x');
    for (const std::string& path : {tonePath, garbagePath, std::string("/nonexistent/music/Meridian.mp3")}) {
        MusicPlayer direct;
        const int expected = direct.load(path.c_str());
        for (const bool onWorker : {true, false}) {
            SCOPED_TRACE(path + (onWorker ? " on a worker" : " deferred"));
            MusicPlayer music;
            MusicLoadOptions options;
            options.onWorker = onWorker;
            std::future<int> load = startMusicLoad(music, path.c_str(), options);
            EXPECT_EQ(load.get(), expected);
            EXPECT_EQ(music.durationSeconds, direct.durationSeconds);
            ASSERT_EQ(music.pcmBytes, direct.pcmBytes);
            ASSERT_EQ(music.pcmBuffer == nullptr, direct.pcmBuffer == nullptr);
            if (music.pcmBuffer != nullptr) {
                EXPECT_EQ(std::memcmp(music.pcmBuffer, direct.pcmBuffer, music.pcmBytes), 0);
            }
        }
    }
    EXPECT_NE(MusicPlayer().load(tonePath.c_str()), MusicPlayer().load(garbagePath.c_str()));
    std::remove(tonePath.c_str());
    std::remove(garbagePath.c_str());
}

TEST(Soundtrack, LongEnoughUnclippedAndOnTheBeat) {
    MusicPlayer music;
    ASSERT_EQ(music.load(MUSIC_PATH), musicLoaded);
    EXPECT_GE(music.durationSeconds, 188.0);
    const size_t frames = music.pcmBytes / 4;
    size_t clipped = 0;
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            const int16_t v = sampleAt(music, i, c);
            clipped += v == 32767 || v == -32768;
        }
    }
    EXPECT_EQ(clipped, 0u);

    // Kick onsets in the intro's second half (beats 32 to 64, where no bass
    // plays): low-frequency energy in 1 ms frames, an onset where it jumps.
    const int beat = 21168;
    std::vector<double> energy;
    double low1 = 0, low2 = 0;
    const double a = 1.0 - std::exp(-2.0 * M_PI * 100.0 / 44100.0);
    double frame = 0;
    for (size_t i = size_t(31) * beat; i < size_t(64) * beat; ++i) {
        const double x = (sampleAt(music, i, 0) + sampleAt(music, i, 1)) / 65536.0;
        low1 += a * (x - low1);
        low2 += a * (low1 - low2);
        frame += low2 * low2;
        if ((i - size_t(31) * beat + 1) % 44 == 0) {
            energy.push_back(frame);
            frame = 0;
        }
    }
    double peak = 0;
    for (double e : energy) peak = std::max(peak, e);
    std::vector<double> onsets;  // seconds
    size_t last = 0;
    for (size_t n = 30; n < energy.size(); ++n) {
        double before = 0;
        for (size_t k = n - 30; k < n - 10; ++k) before += energy[k] / 20.0;
        if (energy[n] > 0.05 * peak && energy[n] > 4.0 * before && (onsets.empty() || n - last > 150)) {
            onsets.push_back(31 * 0.48 + double(n) * 44.0 / 44100.0);
            last = n;
        }
    }
    ASSERT_GE(onsets.size(), 28u);
    int onGrid = 0;
    for (double t : onsets) {
        const double offset = t - std::round(t / 0.48) * 0.48;
        onGrid += std::fabs(offset) < 0.006;
    }
    EXPECT_GE(onGrid, int(onsets.size()) - 1) << onsets.size() << " onsets";
}

}  // namespace
