#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Which row the pixels handed over begin with: GL reads the bottom one
// first.
enum class RowOrder { topFirst, bottomFirst };

// Writes 8-bit RGB pixels as a PNG file, through core/output_file.h (a
// file replaced whole, a link followed, a FIFO or "-" written through);
// false with a one-line reason. Two implementations: libpng's
// (png_writer.cpp) and, where no PNG library is at hand (the Windows build),
// stored blocks (rgb_png_stored.cpp).
bool writeRgbPngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                     RowOrder order, std::string& error);
