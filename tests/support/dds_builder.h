#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "assets/dds_header.h"

// A DDS file for tests: the header fields the reader looks at, and level data
// of deterministic bytes (any bytes are valid DXT blocks).
inline std::vector<uint8_t> makeDds(uint32_t width, uint32_t height, uint32_t mipMapCount, const char* fourCC,
                                    size_t dataBytes, uint32_t seed = 1) {
    std::vector<uint8_t> file(ddsHeaderBytes + dataBytes, 0);
    std::memcpy(file.data() + ddsLayout::magic, "DDS ", 4);
    auto put = [&](size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(ddsLayout::headerSize, ddsLayout::headerSizeValue);
    put(ddsLayout::height, height);
    put(ddsLayout::width, width);
    put(ddsLayout::pitchOrLinearSize, 0xDEADBEEF);  // pitch or linear size: must not matter
    put(ddsLayout::mipMapCount, mipMapCount);
    std::memcpy(file.data() + ddsLayout::fourCC, fourCC, 4);
    uint32_t state = seed;
    for (size_t i = ddsHeaderBytes; i < file.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        file[i] = static_cast<uint8_t>(state >> 24);
    }
    return file;
}

// The bytes a full chain of `levels` levels needs.
inline size_t ddsChainBytes(uint32_t width, uint32_t height, uint32_t levels, uint32_t blockBytes) {
    size_t total = 0;
    for (uint32_t level = 0; level < levels; ++level) {
        total += ddsLevelSize(width, height, blockBytes);
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return total;
}
