#pragma once

#include <cstddef>
#include <cstdint>

// What the DDS reader needs from the 128-byte header of a block-compressed
// image: size, level count and the compressed format.
struct DdsHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipMapCount = 0;    // 0 means one level
    uint32_t glFormat = 0;       // GL_COMPRESSED_RGBA_S3TC_DXT1/3/5_EXT
    uint32_t blockBytes = 0;     // 8 for DXT1, 16 for DXT3 and DXT5
};

constexpr size_t ddsHeaderBytes = 128;

// Reads the header fields; false for an input shorter than the header or a
// FourCC other than "DXT1", "DXT3" or "DXT5" (in file order).
bool readDdsHeader(const uint8_t* bytes, size_t byteCount, DdsHeader& header);

// Bytes of one level: whole 4 x 4 blocks in each direction, in unsigned
// 32-bit arithmetic.
uint32_t ddsLevelSize(uint32_t width, uint32_t height, uint32_t blockBytes);
