#include <gtest/gtest.h>

#include <string>

#include "text/text_layout.h"

namespace {

TEST(TextLayout, TwoLettersAdvanceThePen) {
    const TextQuads q = layoutText("AB", 2, 0.0f, 0.0f, 0.01f, 0.01f);
    ASSERT_EQ(q.positions.size(), 16u);
    // A: x 0 to 0.51, y 0.19 to 0.67; vertices left-lower, right-lower, right-upper, left-upper.
    EXPECT_FLOAT_EQ(q.positions[0], 0.0f);
    EXPECT_FLOAT_EQ(q.positions[1], 0.19f);
    EXPECT_FLOAT_EQ(q.positions[2], 0.51f);
    EXPECT_FLOAT_EQ(q.positions[5], 0.67f);
    // B starts at the pen 0.51 plus its offset 0.07 and spans 0.38.
    EXPECT_FLOAT_EQ(q.positions[8], 0.58f);
    EXPECT_FLOAT_EQ(q.positions[10], 0.96f);
    // The atlas rectangle of A: (126, 51) 51 x 48, the image's top at t = 0.
    EXPECT_FLOAT_EQ(q.texCoords[0], 126.0f / 256.0f);
    EXPECT_FLOAT_EQ(q.texCoords[1], (48.0f + 51.0f) / 256.0f);
    EXPECT_FLOAT_EQ(q.texCoords[5], 51.0f / 256.0f);
}

TEST(TextLayout, LineFeedsAndBlanks) {
    const TextQuads q = layoutText("A\nB", 3, 0.2f, 0.5f, 0.001f, 0.002f);
    // The line feed's slot collapses to a point.
    EXPECT_EQ(q.positions[8], q.positions[10]);
    EXPECT_EQ(q.positions[9], q.positions[13]);
    // B begins again at the line start, 60 texels lower.
    EXPECT_FLOAT_EQ(q.positions[16], 0.2f + 7.0f * 0.001f);
    EXPECT_FLOAT_EQ(q.positions[17], 0.5f - 60.0f * 0.002f + 19.0f * 0.002f);

    // Space, digit, lower case and a high code all draw the blank and advance 19.
    for (const char c : std::string(" 7q\xE9")) {
        const std::string s = std::string(1, c) + "A";
        const TextQuads blank = layoutText(s.c_str(), 2, 0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(blank.positions[8], 19.0f) << int(c);
        EXPECT_FLOAT_EQ(blank.texCoords[0], 243.0f / 256.0f) << int(c);
    }
    // Two line feeds leave an empty line.
    const TextQuads twice = layoutText("A\n\nB", 4, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(twice.positions[25], -120.0f + 19.0f);

    EXPECT_TRUE(layoutText("AB", 0, 0.0f, 0.0f, 1.0f, 1.0f).positions.empty());
}

}  // namespace
