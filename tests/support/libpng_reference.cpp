/*
 * Runs libpng on in-memory PNG data as a reference. readFromMemory feeds it from a MemoryReader
 * and appendToMemory collects its output. Every libpng error longjmps back to the setjmp in the
 * calling function, which frees the structures and returns failure; warnings are dropped by
 * quietWarning.
 */
#include "support/libpng_reference.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

struct MemoryReader {
    const Bytes* data;
    size_t position;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Reading past the end raises a libpng error instead of copying, so a truncated file fails
    // through the setjmp path.
    if (reader->position + length > reader->data->size()) png_error(png, "read past the end of the file");
    std::memcpy(out, reader->data->data() + reader->position, length);
    reader->position += length;
}

void quietWarning(png_structp, png_const_charp) {}

// libpng requires an error function not to return; the message goes into the string given as the
// error pointer.
void recordError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

}  // namespace

bool decodeWithLibpng(const Bytes& file, Bytes& pixels, unsigned& width, unsigned& height, std::string& error) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, recordError, quietWarning);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{&file, 0};
    std::vector<png_bytep> rows;
    // Any libpng error after this point, including one raised while reading, resumes here with a
    // nonzero result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    // Bad chunk CRCs are neither errors nor warnings; the data is used as it stands.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_set_benign_errors(png, 1);
    png_read_info(png, info);

    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    png_set_expand(png);  // palette to RGB, small grey to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // After expansion every image is 8-bit RGB or RGBA; the filler adds an opaque alpha byte only
    // to pixels without one, so each pixel is four bytes.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Makes png_read_image run every Adam7 pass, so interlaced files also come out as full rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    pixels.assign(size_t(width) * height * 4, 0);
    rows.resize(height);
    // Rows point into pixels top row first, width * 4 bytes apart.
    for (unsigned y = 0; y < height; ++y) rows[y] = pixels.data() + size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool libpngFindsIndexOutsidePalette(const Bytes& file, bool& outside, int& bitDepth) {
    std::string error;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, recordError, quietWarning);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{&file, 0};
    Bytes indices;
    std::vector<png_bytep> rows;
    outside = false;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_set_benign_errors(png, 1);
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    bitDepth = png_get_bit_depth(png, info);
    png_colorp palette = nullptr;
    int entries = 0;
    // Without a PLTE, entries stays 0 and every index counts as outside.
    if (png_get_PLTE(png, info, &palette, &entries) == 0) entries = 0;
    // Depths 1, 2 and 4 would otherwise pack several indices into one byte.
    png_set_packing(png);  // one index per byte, whatever the depth
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    indices.assign(size_t(width) * height, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = indices.data() + size_t(y) * width;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    for (uint8_t index : indices) {
        // An index equal to entries is already one past the palette's end.
        if (index >= entries) outside = true;
    }
    return true;
}

namespace {

void appendToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

}  // namespace

Bytes encodeWithLibpng(const Bytes& pixels, unsigned width, unsigned height, int colourType, const Bytes& palette) {
    Bytes out;
    // With no error functions given, libpng's default handler longjmps to the setjmp below, and
    // the encoder returns an empty vector.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToMemory, flushNothing);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    // Palette bytes are read as RGB triples; one or two bytes left over are ignored.
    for (size_t i = 0; i + 2 < palette.size(); i += 3) colours.push_back({palette[i], palette[i + 1], palette[i + 2]});
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_write_info(png, info);
    // Rows are tightly packed at 8 bits: three bytes a pixel for RGB, one otherwise, read top row
    // first.
    const size_t rowBytes = size_t(width) * (colourType == PNG_COLOR_TYPE_RGB ? 3 : 1);
    for (unsigned y = 0; y < height; ++y) png_write_row(png, pixels.data() + y * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
