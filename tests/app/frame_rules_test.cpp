/*
 * Pins down values that frames depend on: the particle generator's first draws and its [0, 1)
 * range, the tunnel, lattice and zoom-caption timing helpers at chosen times, and the exact shape
 * of the greetings and title texts. The timing helpers all take the time and the beat length kBeat
 * and return plain values, so each check is a single call with no shared state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>

#include "effects/particle_system.h"
#include "timeline/scene_clocks.h"
#include "demo/greetings.h"

namespace {

// The time one beat lasts, passed to every timing helper below; all expected values hold only for
// this length.
constexpr float kBeat = 0.48f;

TEST(ParticleRandom, FirstValuesAndFirstParticle) {
    ParticleSystem particles(nullptr);
    // A fresh system starts from the same state each time, so the first draw and the state after
    // it are fixed.
    EXPECT_FLOAT_EQ(particles.nextRandom(), 0.2499392f);
    EXPECT_EQ(particles.randomState, 0xCED7FB8Du);

    // The first particle is accepted on its first draw.
    ParticleSystem fresh(nullptr);
    // Each coordinate maps a draw from [0, 1) to [-1, 1) as 2v - 1: the first draw, 0.2499392,
    // gives 2 × 0.2499392 - 1 = -0.5001216.
    const float x = 2.0f * fresh.nextRandom() - 1.0f, y = 2.0f * fresh.nextRandom() - 1.0f;
    const float z = 2.0f * fresh.nextRandom() - 1.0f;
    EXPECT_FLOAT_EQ(x, -0.5001216f);
    EXPECT_FLOAT_EQ(y, -0.5360610f);
    EXPECT_FLOAT_EQ(z, -0.6488118f);
    EXPECT_NEAR(10.0f * fresh.nextRandom(), 3.39971f, 1e-4f);
    EXPECT_NEAR(10.0f * fresh.nextRandom(), 5.64502f, 1e-4f);
    EXPECT_NEAR(10.0f * fresh.nextRandom(), 1.15976f, 1e-4f);

    // Always in [0, 1).
    for (int i = 0; i < 100000; ++i) {
        // ASSERT stops at the first value out of range, so a broken bound reports once rather than
        // thousands of times.
        const float v = fresh.nextRandom();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

TEST(FrameRules, TunnelTilesLatticeClockAndCaptionPairs) {
    int image = -1;
    float tiles = -1.0f;
    // Results come back through the two reference arguments; starting them at -1 shows whether the
    // call wrote both.
    tunnelTile(140.5f, kBeat, image, tiles);
    EXPECT_EQ(image, 0);  // floor(138.5) mod 6
    EXPECT_EQ(tiles, 1.0f);  // floor(23.08) mod 2
    tunnelTile(147.0f, kBeat, image, tiles);
    EXPECT_EQ(image, 1);
    EXPECT_EQ(tiles, 0.0f);
    tunnelTile(158.0f, kBeat, image, tiles);  // after 328 beats the tiles stay on
    EXPECT_EQ(tiles, 1.0f);

    // The results do not grow with the time: 120 gives 234 but 125 gives 162.5, so neighbouring
    // times fall under different mappings.
    EXPECT_FLOAT_EQ(latticeClock(120.0f, kBeat), 234.0f);
    EXPECT_FLOAT_EQ(latticeClock(125.0f, kBeat), 162.5f);
    EXPECT_FLOAT_EQ(latticeClock(135.0f, kBeat), 254.5f);
    EXPECT_FLOAT_EQ(latticeClock(100.0f, kBeat), 95.0f);

    // Each boundary is checked from both sides: exactly 351 beats is still pair 0, and the next
    // float above it is pair 1; likewise 363 beats divides pairs 1 and 2.
    EXPECT_EQ(zoomCaptionPair(351.0f * kBeat, kBeat), 0);
    EXPECT_EQ(zoomCaptionPair(std::nextafter(351.0f * kBeat, 1e9f), kBeat), 1);
    EXPECT_EQ(zoomCaptionPair(363.0f * kBeat, kBeat), 1);
    EXPECT_EQ(zoomCaptionPair(std::nextafter(363.0f * kBeat, 1e9f), kBeat), 2);
}

TEST(Greetings, TwentySevenInventedNamesInTheirShape) {
    // Built from the pointer and greetingsLength, so the size checked is the stored length and the
    // text needs no terminator.
    const std::string text(greetingsText, greetingsLength);
    EXPECT_EQ(text.size(), 230u);
    EXPECT_NE(text.back(), '\n');
    std::istringstream lines(text);
    int count = 0;
    size_t longest = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        longest = std::max(longest, line.size());
        EXPECT_FALSE(line.empty());
        // The cast to unsigned char keeps isupper and isdigit defined for every byte; the streamed
        // line names the offending entry.
        for (char c : line) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == ' ') << line;
    }
    EXPECT_EQ(count, 27);
    EXPECT_EQ(longest, 14u);
    EXPECT_EQ(std::string(titleText, titleLength), "KALMERION   CELEBRATING TWENTY YEARS");
}

}  // namespace
