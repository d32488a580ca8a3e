#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "app/loading_screen.h"

// Checks a picture of the loading screen (read back from GL or grabbed from
// the screen) against the layout for a window of width x height at a step.
// pixel(x, y) returns the colour at window pixel (x, y), top row 0, as
// 0xRRGGBB.
inline void expectLoadingPicture(const std::function<uint32_t(int, int)>& pixel, int width, int height, int step) {
    const LoadingScreenLayout l = loadingScreenLayout(width, height, step);
    const int midY = (l.barTop + l.barBottom) / 2;
    const uint32_t black = 0x000000, dark = 0x282828, light = 0xC8C8C8;

    EXPECT_EQ(pixel(2, 2), black);
    EXPECT_EQ(pixel(width - 3, height - 3), black);
    EXPECT_EQ(pixel(l.barLeft + 4, l.barTop - 1), black) << "above the bar";
    EXPECT_EQ(pixel(l.barLeft + 4, l.barBottom), black) << "below the bar";

    // The one-pixel black outline of the frame, then its dark inside.
    EXPECT_EQ(pixel(l.barLeft, midY), black);
    EXPECT_EQ(pixel(l.frameRight - 1, midY), black);
    EXPECT_EQ(pixel(l.frameRight - 3, l.barTop), black);
    EXPECT_EQ(pixel(l.frameRight - 3, l.barBottom - 1), black);
    EXPECT_EQ(pixel(l.frameRight - 3, midY), dark);
    EXPECT_EQ(pixel(l.frameRight - 3, l.barTop + 1), dark);

    if (l.fillRight - l.barLeft > 2) {
        EXPECT_EQ(pixel(l.barLeft + 1, midY), light);
        EXPECT_EQ(pixel(l.fillRight - 2, midY), light);
        EXPECT_EQ(pixel(l.fillRight - 1, midY), black) << "the fill's own outline";
        EXPECT_EQ(pixel(l.fillRight, midY), dark);
    } else {
        EXPECT_EQ(pixel(l.barLeft + 1, midY), dark) << "nothing filled yet";
    }

    // The lettering: grey pixels inside its box, full grey in the strokes.
    int lit = 0, full = 0;
    for (int y = l.textY; y < l.textY + 30; ++y) {
        for (int x = l.textX; x < l.textX + 270; ++x) {
            const uint32_t c = pixel(x, y);
            const uint32_t r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
            EXPECT_TRUE(r == g && g == b && r <= 200) << "text pixel " << x << "," << y;
            lit += r > 0;
            full += r == 200;
        }
    }
    EXPECT_GT(lit, 400);
    EXPECT_GT(full, 100);
}
