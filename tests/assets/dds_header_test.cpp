/*
 * Checks the DDS helpers. ddsLevelSize gives a level's byte size in whole 4 x 4 blocks.
 * readDdsHeader reads width, height, mip count and a format from a 128-byte header, accepting only
 * three fourCCs. Files are built with makeDds.
 */
#include <gtest/gtest.h>

#include "assets/dds_header.h"
#include "support/dds_builder.h"

namespace {

TEST(DdsHeader, LevelSizesInWholeBlocks) {
    // 1024 x 1024 DXT1, 11 levels: the last three take one 8-byte block each.
    const uint32_t expected[11] = {524288, 131072, 32768, 8192, 2048, 512, 128, 32, 8, 8, 8};
    // Size halves after each level, 1024 down to 1, and each level costs ceil(w/4) * ceil(h/4) *
    // blockBytes.
    uint32_t size = 1024, total = 0;
    for (uint32_t level = 0; level < 11; ++level, size /= 2) {
        EXPECT_EQ(ddsLevelSize(size, size, 8), expected[level]) << level;
        total += ddsLevelSize(size, size, 8);
    }
    // The eleven sizes above add up to 699064 bytes.
    EXPECT_EQ(total, 699064u);
    // 1920 x 1080 is 480 x 270 blocks, times 8 bytes.
    EXPECT_EQ(ddsLevelSize(1920, 1080, 8), 1036800u);
    EXPECT_EQ(ddsLevelSize(4, 4, 16), 16u);
    // A 1 x 1 level still takes one whole 16-byte block.
    EXPECT_EQ(ddsLevelSize(1, 1, 16), 16u);
    // 5 x 3 rounds up to 2 x 1 blocks, 16 bytes.
    EXPECT_EQ(ddsLevelSize(5, 3, 8), 16u);
}

TEST(DdsHeader, FieldsAndFormats) {
    struct Case {
        const char* fourCC;
        bool accepted;
        uint32_t format, blockBytes;
    };
    // The fourCC match is exact: DXT2, DXT4, a reversed code and lowercase are all refused.
    const Case cases[] = {
        {"DXT1", true, 0x83F1, 8}, {"DXT3", true, 0x83F2, 16}, {"DXT5", true, 0x83F3, 16},
        {"DXT2", false, 0, 0},     {"DXT4", false, 0, 0},      {"1TXD", false, 0, 0},
        {"dxt1", false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = makeDds(1920, 1080, 7, c.fourCC, 0);
        DdsHeader header;
        EXPECT_EQ(readDdsHeader(file.data(), file.size(), header), c.accepted) << c.fourCC;
        // The fields of a refused header are not checked.
        if (!c.accepted) continue;
        EXPECT_EQ(header.width, 1920u);
        EXPECT_EQ(header.height, 1080u);
        EXPECT_EQ(header.mipMapCount, 7u);
        EXPECT_EQ(header.glFormat, c.format);
        EXPECT_EQ(header.blockBytes, c.blockBytes);
    }
}

TEST(DdsHeader, ShorterThanItsHeaderIsRefused) {
    const std::vector<uint8_t> file = makeDds(4, 4, 1, "DXT1", 8);
    DdsHeader header;
    // One byte short of the 128-byte header is refused, as is a null pointer whatever the size;
    // exactly 128 bytes is enough.
    EXPECT_FALSE(readDdsHeader(file.data(), 127, header));
    EXPECT_FALSE(readDdsHeader(nullptr, 1000, header));
    EXPECT_TRUE(readDdsHeader(file.data(), 128, header));
}

}  // namespace
