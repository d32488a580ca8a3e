/*
 * Checks the integer geometry loadingScreenLayout returns for a window size and step: text
 * position, bar frame and fill edge. Each value is a product with the width or height shifted
 * right by 8, so odd sizes floor.
 */
#include <gtest/gtest.h>

#include "app/loading_screen.h"

namespace {

TEST(LoadingScreenLayout, At1280x720) {
    const LoadingScreenLayout first = loadingScreenLayout(1280, 720, 0);
    EXPECT_EQ(first.textX, 505);
    EXPECT_EQ(first.textY, 341);
    EXPECT_EQ(first.barLeft, 240);
    EXPECT_EQ(first.barTop, 388);
    EXPECT_EQ(first.frameRight, 1040);
    EXPECT_EQ(first.barBottom, 421);
    EXPECT_EQ(first.fillRight, 240);  // step 0: an empty fill

    // At 1280 wide the fill grows 15 pixels a step from barLeft: step 20 gives 240 + 300 = 540.
    for (int step : {1, 20, 51}) EXPECT_EQ(loadingScreenLayout(1280, 720, step).fillRight, 240 + 15 * step);
    // The last step never fills the frame.
    EXPECT_LT(loadingScreenLayout(1280, 720, 51).fillRight, first.frameRight);
}

TEST(LoadingScreenLayout, FloorsOddSizes) {
    const LoadingScreenLayout layout = loadingScreenLayout(1365, 767, 51);
    // 65520 is 48 × 1365, so barLeft is floor(48 × width / 256).
    EXPECT_EQ(layout.barLeft, 255);              // 65520 >> 8
    EXPECT_EQ(layout.frameRight, 1109);          // 283920 >> 8
    EXPECT_EQ(layout.fillRight, (201 * 1365) >> 8);
    EXPECT_EQ(layout.barBottom, 449);            // 115050 >> 8
    EXPECT_EQ(layout.barTop, 449 - 35);          // 9204 >> 8
    EXPECT_EQ(layout.textX, 547);
    EXPECT_EQ(layout.textY, 364);
    // A window narrower than the text puts it at a negative position.
    EXPECT_EQ(loadingScreenLayout(100, 30, 0).textX, -85);
    EXPECT_EQ(loadingScreenLayout(100, 30, 0).textY, -4);
}

}  // namespace
