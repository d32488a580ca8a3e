#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGB pixels as a PNG file, rows top first, or bottom first as
// GL reads them back. Two implementations: libpng's (png_writer.cpp) and,
// where no PNG library is at hand (the Windows build), stored blocks
// (rgb_png_stored.cpp).
bool writeRgbPngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                     bool bottomRowFirst = false);
