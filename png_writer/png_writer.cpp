/*
 * Encodes an image into a PNG held in memory with libpng, then hands the finished bytes to
 * writeFileAtomically, so nothing reaches the path unless encoding got to the end. writeRgbPngFile
 * describes packed 8-bit RGB rows as a PngImage, first copying them in reversed row order when
 * they arrive bottom row first, and passes it to writePngFile.
 */
#include "png_writer/png_writer.h"

#include <algorithm>
#include <csetjmp>

#include "core/output_file.h"

namespace {

// The output sink for libpng: png_get_io_ptr returns the pointer given to png_set_write_fn, so
// each encoded piece is appended to `bytes`; flush has nothing to do because nothing leaves memory
// before the end.
struct MemoryPng {
    std::vector<uint8_t> bytes;
    static void append(png_structp png, png_bytep data, png_size_t length) {
        auto* self = static_cast<MemoryPng*>(png_get_io_ptr(png));
        self->bytes.insert(self->bytes.end(), data, data + length);
    }
    static void flush(png_structp) {}
};

}  // namespace

bool writePngFile(const std::string& path, const PngImage& image, std::string& error) {
    if (image.rows == nullptr) {
        error = "cannot write " + path + ": no pixels";
        return false;
    }
    MemoryPng memory;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here when a later call fails; the structs are destroyed and a one-line
    // reason is set instead of returning through the remaining steps.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "cannot write " + path + ": libpng refused the image";
        return false;
    }
    png_set_write_fn(png, &memory, MemoryPng::append, MemoryPng::flush);
    // A negative level leaves libpng's own default in place.
    if (image.compressionLevel >= 0) png_set_compression_level(png, image.compressionLevel);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!image.palette.empty()) png_set_PLTE(png, info, image.palette.data(), int(image.palette.size()));
    if (!image.alphas.empty()) png_set_tRNS(png, info, image.alphas.data(), int(image.alphas.size()), nullptr);
    png_write_info(png, info);
    // Row y starts y * rowBytes into the buffer: at width 100 in RGB, rowBytes is 300 and row 2
    // begins at byte 600.
    for (int y = 0; y < image.height; ++y) png_write_row(png, image.rows->data() + size_t(y) * image.rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The buffer is complete only after png_write_end, so the file is written in one step from it.
    return writeFileAtomically(path, memory.bytes, error);
}

bool writeRgbPngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                     RowOrder order, std::string& error) {
    const bool bottomRowFirst = order == RowOrder::bottomFirst;
    const size_t rowBytes = size_t(width) * 3;
    std::vector<uint8_t> flipped;
    // Output row y takes source row height - 1 - y: with height 4, row 0 comes from row 3 and row
    // 3 from row 0.
    if (bottomRowFirst) {
        flipped.resize(rgb.size());
        for (int y = 0; y < height; ++y) {
            const uint8_t* source = rgb.data() + size_t(height - 1 - y) * rowBytes;
            std::copy(source, source + rowBytes, flipped.begin() + std::ptrdiff_t(size_t(y) * rowBytes));
        }
    }
    PngImage image;
    image.width = width;
    image.height = height;
    // Top-first pixels are used where they are, without a copy.
    image.rows = bottomRowFirst ? &flipped : &rgb;
    image.rowBytes = rowBytes;
    return writePngFile(path, image, error);
}
