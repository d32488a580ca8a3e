/*
 * Reads the size, level count and compression kind from a DDS header. It maps the FourCC to a GL
 * compressed format and its block size, and computes the byte size of one mip level.
 */
#include "assets/dds_header.h"

#include <cstring>

namespace {

constexpr uint32_t kDxt1 = 0x83F1;  // GL_COMPRESSED_RGBA_S3TC_DXT1_EXT: one-bit alpha, never the RGB variant
constexpr uint32_t kDxt3 = 0x83F2;
constexpr uint32_t kDxt5 = 0x83F3;

uint32_t readLittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

bool readDdsHeader(const uint8_t* bytes, size_t byteCount, DdsHeader& header) {
    if (bytes == nullptr || byteCount < ddsHeaderBytes) return false;
    header.height = readLittleEndian32(bytes + ddsLayout::height);
    header.width = readLittleEndian32(bytes + ddsLayout::width);
    header.mipMapCount = readLittleEndian32(bytes + ddsLayout::mipMapCount);
    const uint8_t* fourCC = bytes + ddsLayout::fourCC;
    if (std::memcmp(fourCC, "DXT1", 4) == 0) {
        header.glFormat = kDxt1;
        header.blockBytes = 8;
    } else if (std::memcmp(fourCC, "DXT3", 4) == 0) {
        header.glFormat = kDxt3;
        header.blockBytes = 16;
    } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
        header.glFormat = kDxt5;
        header.blockBytes = 16;
    } else {
        return false;
    }
    return true;
}

uint32_t ddsLevelSize(uint32_t width, uint32_t height, uint32_t blockBytes) {
    // Each side is rounded up to whole 4 x 4 blocks: a 5 x 3 DXT1 level is 2 x 1 blocks, or 16
    // bytes, and a 1 x 1 level still takes one full block.
    return ((width + 3) >> 2) * ((height + 3) >> 2) * blockBytes;
}
