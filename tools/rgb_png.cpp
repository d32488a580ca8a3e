/*
 * Writes an 8-bit RGB buffer of width × height × 3 bytes as a PNG through libpng, one row at a
 * time, optionally taking the rows in reverse order.
 */
#include "tools/rgb_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

bool writeRgbPngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                     bool bottomRowFirst) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any later error; the structures and the file are released and
    // false is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row) {
        // With bottomRowFirst, the buffer's last row becomes the image's top: for height 4, rows
        // 3, 2, 1, 0 are written in that order.
        const int y = bottomRowFirst ? height - 1 - row : row;
        png_write_row(png, rgb.data() + size_t(y) * width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose's result is returned, because buffered bytes may still fail to be written.
    return std::fclose(file) == 0;
}
