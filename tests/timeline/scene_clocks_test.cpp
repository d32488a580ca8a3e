/*
 * Checks the frame rules derived from the production clock: the tunnel's image and tiles flag, the
 * lattice clock, and which pair of zoom captions is shown.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "timeline/production_clock.h"
#include "timeline/scene_clocks.h"

namespace {


TEST(FrameRules, TunnelTilesLatticeClockAndCaptionPairs) {
    // Both start at -1, so the checks below also prove that tunnelTile writes both outputs.
    int image = -1;
    float tiles = -1.0f;
    tunnelTile(140.5f, productionBeatLength, image, tiles);
    EXPECT_EQ(image, 0);  // floor(138.5) mod 6
    EXPECT_EQ(tiles, 1.0f);  // floor(23.08) mod 2
    tunnelTile(147.0f, productionBeatLength, image, tiles);
    EXPECT_EQ(image, 1);
    EXPECT_EQ(tiles, 0.0f);
    tunnelTile(158.0f, productionBeatLength, image, tiles);  // after 328 beats the tiles stay on
    EXPECT_EQ(tiles, 1.0f);

    EXPECT_FLOAT_EQ(latticeClock(120.0f, productionBeatLength), 234.0f);
    EXPECT_FLOAT_EQ(latticeClock(125.0f, productionBeatLength), 162.5f);
    EXPECT_FLOAT_EQ(latticeClock(135.0f, productionBeatLength), 254.5f);
    EXPECT_FLOAT_EQ(latticeClock(100.0f, productionBeatLength), 95.0f);

    // Exactly 351 or 363 beats still belongs to the earlier pair; the next float above moves to
    // the next pair.
    EXPECT_EQ(zoomCaptionPair(351.0f * productionBeatLength, productionBeatLength), 0);
    EXPECT_EQ(zoomCaptionPair(std::nextafter(351.0f * productionBeatLength, 1e9f), productionBeatLength), 1);
    EXPECT_EQ(zoomCaptionPair(363.0f * productionBeatLength, productionBeatLength), 1);
    EXPECT_EQ(zoomCaptionPair(std::nextafter(363.0f * productionBeatLength, 1e9f), productionBeatLength), 2);
}

}  // namespace
