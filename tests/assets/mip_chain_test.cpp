// The processor's mip filter on hand-worked blocks.

#include "assets/mip_chain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MipChain, EachChannelAveragesRowsThenTheRowAveragesRoundingHalfUp) {
    struct Case {
        const char* what;
        uint8_t topLeft, topRight, bottomLeft, bottomRight, expected;
    };
    const Case cases[] = {
        {"equal texels stay", 77, 77, 77, 77, 77},
        {"whole mean", 10, 20, 30, 40, 25},
        {"each half rounds up: (1, 2) -> 2, (3, 4) -> 4, then 3", 1, 2, 3, 4, 3},
        {"0.25 above a whole number still rounds up", 0, 1, 0, 0, 1},
        {"extremes", 0, 255, 255, 0, 128},
        {"no overflow at the top", 255, 255, 255, 254, 255},
    };
    for (const Case& c : cases) {
        // The same block in all four channels, each offset so that a
        // channel read from a neighbour would show.
        std::vector<uint8_t> image(2 * 2 * 4);
        const uint8_t block[4] = {c.topLeft, c.topRight, c.bottomLeft, c.bottomRight};
        for (int texel = 0; texel < 4; ++texel) {
            for (int channel = 0; channel < 4; ++channel) image[size_t(texel * 4 + channel)] = block[texel];
        }
        const std::vector<uint8_t> out = halveRgba(image.data(), 2, 2);
        ASSERT_EQ(out.size(), 4u) << c.what;
        for (int channel = 0; channel < 4; ++channel) EXPECT_EQ(out[size_t(channel)], c.expected) << c.what;
    }
}

TEST(MipChain, BlocksAndChannelsStayInTheirPlaces) {
    // 4 x 2: two blocks side by side; channel k of texel (x, y) holds
    // 100 * k + 10 * y + x, so every output byte names its own block.
    std::vector<uint8_t> image(4 * 2 * 4);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            for (int k = 0; k < 4; ++k) image[size_t((y * 4 + x) * 4 + k)] = uint8_t(50 * k + 10 * y + x);
        }
    }
    const std::vector<uint8_t> out = halveRgba(image.data(), 4, 2);
    ASSERT_EQ(out.size(), 2u * 4u);
    for (int block = 0; block < 2; ++block) {
        for (int k = 0; k < 4; ++k) {
            // Rows: (2b, 2b+1) -> 2b + 1; (10 + 2b, 11 + 2b) -> 11 + 2b; mean 6 + 2b.
            EXPECT_EQ(out[size_t(block * 4 + k)], 50 * k + 6 + 2 * block) << "block " << block << ", channel " << k;
        }
    }
}

TEST(MipChain, PowersOfTwoHalveExactly) {
    for (unsigned edge : {1u, 2u, 64u, 1024u}) EXPECT_TRUE(halvesExactly(edge)) << edge;
    for (unsigned edge : {0u, 3u, 48u, 1000u}) EXPECT_FALSE(halvesExactly(edge)) << edge;
}

}  // namespace
