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

// Byte offsets of the fields in the file (the "DDS " magic, then the 124-byte
// header with its 32-byte pixel format), all little-endian 32-bit values
// except the magic and the FourCC. The reader, the image generator and the
// tests' file builder all write and read through these.
namespace ddsLayout {
constexpr size_t magic = 0;             // "DDS "
constexpr size_t headerSize = 4;        // 124
constexpr size_t flags = 8;
constexpr size_t height = 12;
constexpr size_t width = 16;
constexpr size_t pitchOrLinearSize = 20;
constexpr size_t mipMapCount = 28;
constexpr size_t pixelFormatSize = 76;  // 32
constexpr size_t pixelFormatFlags = 80;
constexpr size_t fourCC = 84;           // "DXT1", "DXT3" or "DXT5"
constexpr size_t caps = 108;
constexpr uint32_t headerSizeValue = 124;
constexpr uint32_t pixelFormatSizeValue = 32;
}  // namespace ddsLayout

// Reads the header fields; false for an input shorter than the header or a
// FourCC other than "DXT1", "DXT3" or "DXT5" (in file order).
bool readDdsHeader(const uint8_t* bytes, size_t byteCount, DdsHeader& header);

// Bytes of one level: whole 4 x 4 blocks in each direction, in unsigned
// 32-bit arithmetic.
uint32_t ddsLevelSize(uint32_t width, uint32_t height, uint32_t blockBytes);
