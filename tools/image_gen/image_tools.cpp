/*
 * Shared machinery of the image generator: canvases painted over pixel centres, deterministic
 * noise built from integer hashes, FreeType lettering into float masks, and the DDS and PNG
 * writers. The noise is layered: mixBits scrambles coordinates for hash2 and hash3, value noise
 * interpolates those lattice hashes, and fbm2 and fbm3 sum octaves of it, so the same arguments
 * and seed always give the same value. Lettering opens the font afresh on each call and returns
 * coverage from 0 to 1. Every writer turns float channels into bytes by clamping and rounding, and
 * every PNG passes through writeCataloguePng.
 */
#include "image_tools.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "assets/dds_header.h"
#include "core/output_file.h"
#include "png_writer/png_writer.h"

// Calls colour at each pixel's centre in the unit square: for size 4 the coordinates are 0.125,
// 0.375, 0.625 and 0.875.
Canvas paint(int size, const std::function<Colour(float, float)>& colour) {
    Canvas canvas(size, size);
    fillCanvas(canvas, [&](int x, int y) { return colour((x + 0.5f) / size, (y + 0.5f) / size); });
    return canvas;
}

// ---------------------------------------------------------------------------
// Noise.

namespace {

// Xor-shifts and multiplies so that neighbouring inputs give unrelated 32-bit outputs.
uint32_t mixBits(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// 3t^2 - 2t^3 has zero slope at 0 and 1, so the interpolated noise shows no creases along lattice
// lines.
float fade(float t) { return t * t * (3.0f - 2.0f * t); }

// A non-positive period leaves v as is; otherwise the modulo is kept non-negative: wrap(-1, 4) is
// 3, where % alone gives -1.
int wrap(int v, int period) {
    if (period <= 0) return v;
    v %= period;
    return v < 0 ? v + period : v;
}

}  // namespace

float hash2(int x, int y, uint32_t seed) {
    const uint32_t h = mixBits(uint32_t(x) * 0x8da6b343U ^ uint32_t(y) * 0xd8163841U ^ seed * 0xcb1ab31fU);
    // The top 24 bits over 2^24 give a value in [0, 1) that a float holds exactly.
    return float(h >> 8) / 16777216.0f;
}

float hash3(int x, int y, int z, uint32_t seed) {
    const uint32_t h =
        mixBits(uint32_t(x) * 0x8da6b343U ^ uint32_t(y) * 0xd8163841U ^ uint32_t(z) * 0xcb1ab31fU ^ seed * 0x165667b1U);
    return float(h >> 8) / 16777216.0f;
}

// A bilinear blend of the four surrounding lattice hashes, rescaled from [0, 1) to [-1, 1). With a
// positive period the lattice indices wrap, so the noise repeats every period units in x and y and
// textures built from it tile.
float valueNoise2(float x, float y, uint32_t seed, int period) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const float tx = fade(x - fx), ty = fade(y - fy);
    const float a = hash2(wrap(ix, period), wrap(iy, period), seed);
    const float b = hash2(wrap(ix + 1, period), wrap(iy, period), seed);
    const float c = hash2(wrap(ix, period), wrap(iy + 1, period), seed);
    const float d = hash2(wrap(ix + 1, period), wrap(iy + 1, period), seed);
    return ((a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty) * 2.0f - 1.0f;
}

// The same in three dimensions, without a period: two bilinear layers at iz and iz + 1, blended by
// tz.
float valueNoise3(float x, float y, float z, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int ix = int(fx), iy = int(fy), iz = int(fz);
    const float tx = fade(x - fx), ty = fade(y - fy), tz = fade(z - fz);
    float layers[2];
    for (int k = 0; k < 2; ++k) {
        const float a = hash3(ix, iy, iz + k, seed), b = hash3(ix + 1, iy, iz + k, seed);
        const float c = hash3(ix, iy + 1, iz + k, seed), d = hash3(ix + 1, iy + 1, iz + k, seed);
        layers[k] = (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
    }
    return (layers[0] + (layers[1] - layers[0]) * tz) * 2.0f - 1.0f;
}

// Octave weights 0.5, 0.25 and so on keep the sum inside (-1, 1). Frequency and period double
// together: with period 4, octave 1 repeats every 8 of its doubled units, still every 4 input
// units, so tiling survives. Octave o uses seed + 101 * o.
float fbm2(float x, float y, int octaves, uint32_t seed, int period) {
    float sum = 0, amplitude = 0.5f;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise2(x, y, seed + uint32_t(o) * 101u, period) * amplitude;
        x *= 2.0f;
        y *= 2.0f;
        if (period > 0) period *= 2;
        amplitude *= 0.5f;
    }
    return sum;
}

float fbm3(float x, float y, float z, int octaves, uint32_t seed) {
    float sum = 0, amplitude = 0.5f;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise3(x, y, z, seed + uint32_t(o) * 101u) * amplitude;
        // A slight rotation between octaves hides the lattice.
        const float nx = 1.6f * x + 1.2f * z, nz = -1.2f * x + 1.6f * z;
        // The matrix scales by 2 (1.6^2 + 1.2^2 = 4), so x and z grow 2.5 times an octave while y
        // only doubles.
        x = nx * 1.25f;
        y = y * 2.0f;
        z = nz * 1.25f;
        amplitude *= 0.5f;
    }
    return sum;
}

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// With e0 above e1 it gives a falling edge, as the environments use for the rims of their shapes;
// equal edges would divide by zero.
float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// ---------------------------------------------------------------------------
// Lettering.

namespace {

// Owns a FreeType library and one face and releases both at scope end; a font that will not open
// ends the process with status 1.
struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    explicit Face(const std::string& path) {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            std::fprintf(stderr, "image_gen: cannot open font %s\n", path.c_str());
            std::exit(1);
        }
    }
    ~Face() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

}  // namespace

std::vector<float> renderText(const std::string& fontPath, const std::string& text, int pixelHeight, int width,
                              int height, float letterSpacing) {
    Face font(fontPath);
    FT_Set_Pixel_Sizes(font.face, 0, pixelHeight);
    // Measure, then draw centred on the cap height.
    float advance = 0;
    // Advances are in 26.6 fixed point, hence the division by 64; spacing follows every letter,
    // and the one after the last is taken off below.
    for (char c : text) {
        FT_Load_Char(font.face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT);
        advance += font.face->glyph->advance.x / 64.0f + letterSpacing;
    }
    advance -= letterSpacing;
    FT_Load_Char(font.face, 'H', FT_LOAD_DEFAULT);
    const float capHeight = font.face->glyph->metrics.height / 64.0f;

    std::vector<float> mask(size_t(width) * height, 0.0f);
    float pen = (width - advance) / 2.0f;
    // Centres the capital height: with height 100 and cap height 40 the baseline is at 70, so an H
    // covers rows 30 to 69.
    const int baseline = int(std::lround((height + capHeight) / 2.0f));
    for (char c : text) {
        FT_Load_Char(font.face, static_cast<unsigned char>(c), FT_LOAD_RENDER);
        const FT_GlyphSlot g = font.face->glyph;
        const int left = int(std::lround(pen)) + g->bitmap_left, top = baseline - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = left + int(col), y = top + int(row);
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                float& dst = mask[size_t(y) * width + x];
                // Overlapping glyphs keep the larger coverage, so the mask never exceeds 1; pixels
                // past the mask's edges are dropped.
                dst = std::max(dst, g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f);
            }
        }
        pen += g->advance.x / 64.0f + letterSpacing;
    }
    return mask;
}

// Renders the letter 256 pixels high and stretches its bitmap over the whole rectangle, so the
// glyph's own proportions are not kept. A blank glyph such as a space gives an all-zero mask.
std::vector<float> renderGlyph(const std::string& fontPath, char letter, int width, int height) {
    Face font(fontPath);
    FT_Set_Pixel_Sizes(font.face, 0, 256);
    FT_Load_Char(font.face, static_cast<unsigned char>(letter), FT_LOAD_RENDER);
    const FT_GlyphSlot g = font.face->glyph;
    std::vector<float> mask(size_t(width) * height, 0.0f);
    const int sw = int(g->bitmap.width), sh = int(g->bitmap.rows);
    if (sw == 0 || sh == 0) return mask;
    // Area-average the large rendering into the rectangle.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each target pixel averages a span at least one source pixel wide: from a 150-wide
            // bitmap into 64, x = 0 takes columns 0 and 1, and x = 1 columns 2 and 3.
            const int x0 = x * sw / width, x1 = std::max(x0 + 1, (x + 1) * sw / width);
            const int y0 = y * sh / height, y1 = std::max(y0 + 1, (y + 1) * sh / height);
            float sum = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) sum += g->bitmap.buffer[sy * g->bitmap.pitch + sx];
            }
            mask[size_t(y) * width + x] = sum / (255.0f * float((x1 - x0) * (y1 - y0)));
        }
    }
    return mask;
}

// A separable box blur of width 2 * radius + 1, across then down, repeating edge pixels beyond the
// borders so a uniform mask stays uniform; radius 0 returns a copy.
std::vector<float> blurMask(const std::vector<float>& mask, int width, int height, int radius) {
    std::vector<float> horizontal(mask.size()), out(mask.size());
    const float norm = 1.0f / float(2 * radius + 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += mask[size_t(y) * width + std::clamp(x + k, 0, width - 1)];
            horizontal[size_t(y) * width + x] = sum * norm;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += horizontal[size_t(std::clamp(y + k, 0, height - 1)) * width + x];
            out[size_t(y) * width + x] = sum * norm;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Writers.

namespace {

// Clamps, then rounds to nearest: 0.5 becomes 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

void putLittleEndian32(std::vector<uint8_t>& out, size_t offset, uint32_t value) {
    // Least significant byte first, whatever the host's order; the offset must lie inside the
    // presized header.
    for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Halves a canvas with a box filter (odd sizes keep their last row or column).
Canvas halve(const Canvas& in) {
    // Each output pixel averages the 2 by 2 block at twice its position; the clamp repeats a
    // source row or column only when that side is 1 long, as when a 1 by 4 canvas halves to 1 by
    // 2.
    Canvas out(std::max(1, in.width / 2), std::max(1, in.height / 2));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            Colour sum;
            sum.a = 0;
            int count = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = std::min(in.width - 1, x * 2 + dx), sy = std::min(in.height - 1, y * 2 + dy);
                    sum = sum + in.at(sx, sy);
                    ++count;
                }
            }
            out.at(x, y) = sum * (1.0f / float(count));
        }
    }
    return out;
}

// Every catalogue PNG is written at zlib's best compression: the images are
// embedded in the program.
bool writeCataloguePng(const std::string& path, PngImage image, std::string& error) {
    // The image arrives by value, so only the copy gets the level; its rows pointer still refers
    // to the caller's vector.
    image.compressionLevel = 9;
    return writePngFile(path, image, error);
}

// The header of an 8-bit image of `channels` bytes a pixel over `rows`.
PngImage eightBitImage(int width, int height, int colourType, int channels, const std::vector<uint8_t>& rows) {
    PngImage image;
    image.width = width;
    image.height = height;
    image.bitDepth = 8;
    image.colourType = colourType;
    // Points at the caller's rows, so that vector must outlive the write.
    image.rows = &rows;
    image.rowBytes = size_t(width) * size_t(channels);
    return image;
}

}  // namespace

bool writeDxt1Dds(const std::string& path, const Canvas& canvas, int levels, std::string& error) {
    using namespace ddsLayout;
    std::vector<uint8_t> file(ddsHeaderBytes, 0);
    std::memcpy(file.data() + magic, "DDS ", 4);
    putLittleEndian32(file, headerSize, headerSizeValue);
    // The mipmap bits here and in caps, and a non-zero mipMapCount, are written only when more
    // than one level follows.
    putLittleEndian32(file, flags, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000 | (levels > 1 ? 0x20000 : 0));
    putLittleEndian32(file, height, uint32_t(canvas.height));
    putLittleEndian32(file, width, uint32_t(canvas.width));
    putLittleEndian32(file, pitchOrLinearSize, uint32_t(squish::GetStorageRequirements(canvas.width, canvas.height, squish::kDxt1)));
    putLittleEndian32(file, mipMapCount, levels > 1 ? uint32_t(levels) : 0);
    putLittleEndian32(file, pixelFormatSize, pixelFormatSizeValue);
    putLittleEndian32(file, pixelFormatFlags, 0x4);  // FourCC present
    std::memcpy(file.data() + fourCC, "DXT1", 4);
    putLittleEndian32(file, caps, 0x1000 | (levels > 1 ? 0x400008 : 0));

    Canvas level = canvas;
    for (int l = 0; l < levels; ++l) {
        std::vector<uint8_t> rgba(size_t(level.width) * level.height * 4);
        for (size_t i = 0; i < level.pixels.size(); ++i) {
            rgba[i * 4] = toByte(level.pixels[i].r);
            rgba[i * 4 + 1] = toByte(level.pixels[i].g);
            rgba[i * 4 + 2] = toByte(level.pixels[i].b);
            // Alpha is written opaque, so the canvas's alpha never reaches the file.
            rgba[i * 4 + 3] = 255;
        }
        // Levels follow the header largest first: a 1024-square level takes 256 * 256 blocks of 8
        // bytes, 524288 bytes, each level down a quarter of that, down to one block.
        const int size = squish::GetStorageRequirements(level.width, level.height, squish::kDxt1);
        const size_t offset = file.size();
        file.resize(offset + size_t(size));
        squish::CompressImage(rgba.data(), level.width, level.height, file.data() + offset,
                              squish::kDxt1 | squish::kColourClusterFit);
        // Halves only between levels, so levels = 1 writes the canvas alone.
        if (l + 1 < levels) level = halve(level);
    }
    return writeFileAtomically(path, file, error);
}

bool writeRgbPng(const std::string& path, const Canvas& canvas, std::string& error) {
    std::vector<uint8_t> rows(size_t(canvas.width) * canvas.height * 3);
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        rows[i * 3] = toByte(canvas.pixels[i].r);
        rows[i * 3 + 1] = toByte(canvas.pixels[i].g);
        rows[i * 3 + 2] = toByte(canvas.pixels[i].b);
    }
    return writeCataloguePng(path, eightBitImage(canvas.width, canvas.height, PNG_COLOR_TYPE_RGB, 3, rows), error);
}

bool writeGreyAlphaPng(const std::string& path, const Canvas& canvas, std::string& error) {
    std::vector<uint8_t> rows(size_t(canvas.width) * canvas.height * 2);
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        rows[i * 2] = toByte(canvas.pixels[i].r);
        // The red channel stands for grey; green and blue are ignored.
        rows[i * 2 + 1] = toByte(canvas.pixels[i].a);
    }
    return writeCataloguePng(path, eightBitImage(canvas.width, canvas.height, PNG_COLOR_TYPE_GRAY_ALPHA, 2, rows),
                             error);
}

bool writeWhitePalettePng(const std::string& path, const std::vector<float>& alpha, int width, int height,
                          int bitDepth, std::string& error) {
    // An all-white palette whose transparency ramps with the index: at depth 4, 16 entries with
    // alphas 0, 17, ..., 238. The last index has no alpha entry and so is opaque, as PNG reads
    // missing entries.
    const int entries = 1 << bitDepth;
    std::vector<png_color> palette(size_t(entries), png_color{255, 255, 255});
    std::vector<uint8_t> alphas(size_t(entries - 1));
    for (int i = 0; i < entries - 1; ++i) alphas[size_t(i)] = static_cast<uint8_t>(i * 255 / (entries - 1));
    const size_t rowBytes = (size_t(width) * bitDepth + 7) / 8;
    std::vector<uint8_t> rows(rowBytes * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int index = int(std::lround(clamp01(alpha[size_t(y) * width + x]) * (entries - 1)));
            const size_t bit = size_t(x) * bitDepth;
            // Packs indices from the high bits down: at depth 4 pixel 0 takes the upper half of
            // byte 0 and pixel 1 the lower; rows round up, so width 5 needs 3 bytes. Coverage 0.5
            // at depth 4 rounds 7.5 up to index 8.
            rows[size_t(y) * rowBytes + bit / 8] |= static_cast<uint8_t>(index << (8 - bitDepth - bit % 8));
        }
    }
    PngImage image;
    image.width = width;
    image.height = height;
    image.bitDepth = bitDepth;
    image.colourType = PNG_COLOR_TYPE_PALETTE;
    image.rows = &rows;
    image.rowBytes = rowBytes;
    image.palette = palette;
    image.alphas = alphas;
    return writeCataloguePng(path, image, error);
}

// One pixel of one-bit index 0 into a one-entry white palette with no transparency entries, so it
// reads as opaque white.
bool writeSingleWhitePng(const std::string& path, std::string& error) {
    const std::vector<uint8_t> row = {0};
    PngImage image;
    image.width = 1;
    image.height = 1;
    image.bitDepth = 1;
    image.colourType = PNG_COLOR_TYPE_PALETTE;
    image.rows = &row;
    image.rowBytes = 1;
    image.palette = {png_color{255, 255, 255}};
    return writeCataloguePng(path, image, error);
}
