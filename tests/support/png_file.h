#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/png_decoder.h"

// Reads the PNG file at `path` and decodes it with our decoder to 8-bit
// RGBA, rows from the top down. False for a missing or empty file and for
// one the decoder refuses.
inline bool readPngFile(const std::string& path, std::vector<uint8_t>& rgba, unsigned& width, unsigned& height) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !file.empty() && decodePng(rgba, width, height, file.data(), file.size(), true) == 0;
}
