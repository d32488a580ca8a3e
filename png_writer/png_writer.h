#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "png_writer/rgb_png_file.h"

// The one PNG writer of the tools (libpng): the image generator's catalogue
// images and the developer tools' pictures.

// Rows of already packed bytes (rowBytes each, top row first) under the given
// header; a palette and its alphas for palette images. compressionLevel is
// zlib's 0 to 9, or -1 for libpng's default.
struct PngImage {
    int width = 0;
    int height = 0;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    const std::vector<uint8_t>* rows = nullptr;
    size_t rowBytes = 0;
    std::vector<png_color> palette;
    std::vector<uint8_t> alphas;
    int compressionLevel = -1;
};

// Written through core/output_file.h; false with a one-line reason.
bool writePngFile(const std::string& path, const PngImage& image, std::string& error);
