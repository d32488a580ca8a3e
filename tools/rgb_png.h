#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGB pixels as a PNG file, rows top first, or bottom first as
// GL reads them back.
bool writeRgbPngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                     bool bottomRowFirst = false);
