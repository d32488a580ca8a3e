// The PNG decoder's driver: chunk structure, image header, Adam7
// de-interlacing and conversion to RGBA, around the inflater (inflate.h)
// and the scanline filters (png_filters.h). Chunk CRCs and the zlib Adler-32
// are not verified. The result codes are the PngError values of
// png_decoder.h.
//
// The zlib stream is inflated a piece at a time into a window that holds
// what matches may reach and the scanline being produced, so the filtered
// image never exists in full; each scanline is unfiltered as soon as it is
// complete and converted to RGBA straight away, while it is still in the
// cache.

#include "assets/png_decoder.h"

#include <algorithm>
#include <cstring>

#include "assets/inflate.h"
#include "assets/png_filters.h"

namespace {

using Error = PngError;

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Output inflated between two moves of the window, besides the history.
constexpr size_t kStreamChunkBytes = 128 * 1024;

uint32_t readBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The inflater's codes are the decoder's own numbers.
Error fromInflate(InflateError error) { return static_cast<Error>(static_cast<unsigned>(error)); }

uint64_t saturatingMultiply(uint64_t a, uint64_t b) {
    if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
    return a * b;
}

uint64_t saturatingAdd(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

// ---------------------------------------------------------------------------
// Image header and colour information.

struct ImageHeader {
    uint32_t width = 0, height = 0;
    unsigned bitDepth = 0, colourType = 0, interlace = 0;

    unsigned channels() const {
        switch (colourType) {
            case 2: return 3;
            case 4: return 2;
            case 6: return 4;
            default: return 1;
        }
    }
    unsigned bitsPerPixel() const { return channels() * bitDepth; }
    uint64_t lineBytes(uint64_t pixels) const { return (pixels * bitsPerPixel() + 7) / 8; }
};

bool depthAllowed(unsigned colourType, unsigned depth) {
    switch (colourType) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6: return depth == 8 || depth == 16;
        default: return false;
    }
}

struct ColourInfo {
    uint8_t palette[256][4] = {};
    unsigned paletteSize = 0;
    bool keyDefined = false;
    unsigned keyRed = 0, keyGreen = 0, keyBlue = 0;
};

struct Adam7Pass {
    unsigned startX, startY, stepX, stepY;
};
constexpr Adam7Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

void adam7PassSize(unsigned pass, uint64_t w, uint64_t h, uint64_t& passWidth, uint64_t& passHeight) {
    const Adam7Pass& p = kAdam7[pass];
    passWidth = (w + p.stepX - 1 - p.startX) / p.stepX;
    passHeight = (h + p.stepY - 1 - p.startY) / p.stepY;
}

// Bytes of filtered scanlines the header announces (saturating).
uint64_t announcedScanlineBytes(const ImageHeader& h) {
    if (h.interlace == 0) return saturatingMultiply(h.height, saturatingAdd(h.lineBytes(h.width), 1));
    uint64_t total = 0;
    for (unsigned pass = 0; pass < 7; ++pass) {
        uint64_t pw = 0, ph = 0;
        adam7PassSize(pass, h.width, h.height, pw, ph);
        if (pw == 0 || ph == 0) continue;
        total = saturatingAdd(total, saturatingMultiply(ph, h.lineBytes(pw) + 1));
    }
    return total;
}

// ---------------------------------------------------------------------------
// Conversion to RGBA, one row at a time.

// Sample x of a row of samples smaller than a byte, most significant bit
// first, the row starting `bitOffset` bits into `row`.
inline unsigned smallSample(const uint8_t* row, uint64_t bitOffset, uint64_t x, unsigned depth) {
    const uint64_t position = bitOffset + x * depth;
    return (row[position >> 3] >> (8 - depth - (position & 7))) & ((1u << depth) - 1);
}

// Converts `width` pixels of the unfiltered image to RGBA. False if a
// palette index lies outside the palette.
bool convertRow(const ImageHeader& h, const ColourInfo& info, const uint8_t* row, uint64_t bitOffset, uint64_t width,
                uint8_t* rgba) {
    const unsigned depth = h.bitDepth;
    const bool key = info.keyDefined;
    bool inside = true;
    switch (h.colourType) {
        case 0:
            if (depth == 8) {
                for (uint64_t x = 0; x < width; ++x, rgba += 4) {
                    const uint8_t v = row[x];
                    rgba[0] = rgba[1] = rgba[2] = v;
                    rgba[3] = (key && info.keyRed == v) ? 0 : 255;
                }
            } else if (depth == 16) {
                for (uint64_t x = 0; x < width; ++x, rgba += 4) {
                    const unsigned sample = row[x * 2] * 256u + row[x * 2 + 1];
                    rgba[0] = rgba[1] = rgba[2] = row[x * 2];
                    rgba[3] = (key && info.keyRed == sample) ? 0 : 255;
                }
            } else {
                const unsigned scale = 255 / ((1u << depth) - 1);  // exact: 255, 85 or 17
                for (uint64_t x = 0; x < width; ++x, rgba += 4) {
                    const unsigned value = smallSample(row, bitOffset, x, depth);
                    rgba[0] = rgba[1] = rgba[2] = static_cast<uint8_t>(value * scale);
                    rgba[3] = (key && info.keyRed == value) ? 0 : 255;
                }
            }
            break;
        case 2:
            if (depth == 8 && !key) {
                for (uint64_t x = 0; x < width; ++x, rgba += 4, row += 3) {
                    rgba[0] = row[0];
                    rgba[1] = row[1];
                    rgba[2] = row[2];
                    rgba[3] = 255;
                }
            } else if (depth == 8) {
                for (uint64_t x = 0; x < width; ++x, rgba += 4, row += 3) {
                    rgba[0] = row[0];
                    rgba[1] = row[1];
                    rgba[2] = row[2];
                    const bool keyed = info.keyRed == row[0] && info.keyGreen == row[1] && info.keyBlue == row[2];
                    rgba[3] = keyed ? 0 : 255;
                }
            } else {
                for (uint64_t x = 0; x < width; ++x, rgba += 4, row += 6) {
                    rgba[0] = row[0];
                    rgba[1] = row[2];
                    rgba[2] = row[4];
                    const bool keyed = key && info.keyRed == row[0] * 256u + row[1] &&
                                       info.keyGreen == row[2] * 256u + row[3] &&
                                       info.keyBlue == row[4] * 256u + row[5];
                    rgba[3] = keyed ? 0 : 255;
                }
            }
            break;
        case 3:
            // Entries past the palette's size are never copied into a result:
            // the index check fails the whole image.
            for (uint64_t x = 0; x < width; ++x, rgba += 4) {
                const unsigned index = depth == 8 ? row[x] : smallSample(row, bitOffset, x, depth);
                inside &= index < info.paletteSize;
                std::memcpy(rgba, info.palette[index], 4);
            }
            break;
        case 4:
            if (depth == 8) {
                for (uint64_t x = 0; x < width; ++x, rgba += 4, row += 2) {
                    rgba[0] = rgba[1] = rgba[2] = row[0];
                    rgba[3] = row[1];
                }
            } else {
                for (uint64_t x = 0; x < width; ++x, rgba += 4, row += 4) {
                    rgba[0] = rgba[1] = rgba[2] = row[0];
                    rgba[3] = row[2];
                }
            }
            break;
        case 6:
            if (depth == 8) {
                if (width > 0) std::memcpy(rgba, row, static_cast<size_t>(width * 4));
            } else {
                for (uint64_t x = 0; x < width; ++x, rgba += 4, row += 8) {
                    rgba[0] = row[0];
                    rgba[1] = row[2];
                    rgba[2] = row[4];
                    rgba[3] = row[6];
                }
            }
            break;
        default:
            break;
    }
    return inside;
}

// ---------------------------------------------------------------------------
// From the zlib stream to the result.

struct ScanlinePass {
    unsigned pass;  // Adam7 pass, 0 for a non-interlaced image
    uint64_t width, height;
    size_t lineBytes;
};

// The scanline groups of the inflated data in order: the image, or its
// Adam7 passes without the empty ones (which take no bytes).
std::vector<ScanlinePass> scanlinePasses(const ImageHeader& h) {
    std::vector<ScanlinePass> passes;
    if (h.interlace == 0) {
        if (h.height > 0) passes.push_back({0, h.width, h.height, static_cast<size_t>(h.lineBytes(h.width))});
        return passes;
    }
    for (unsigned pass = 0; pass < 7; ++pass) {
        uint64_t pw = 0, ph = 0;
        adam7PassSize(pass, h.width, h.height, pw, ph);
        if (pw != 0 && ph != 0) passes.push_back({pass, pw, ph, static_cast<size_t>(h.lineBytes(pw))});
    }
    return passes;
}

// Inflates the scanlines through a window that keeps the history matches
// may reach and the scanline being produced, and hands each complete one,
// filter byte first, to onScanline(pass, row, line). Once onScanline
// returns false (a filter type above 4) no more lines are handed over, but
// the stream is still inflated to its end. The result ranks the problems as
// a decoder that inflates everything first would find them: the stream's
// own, then too few scanlines, then the filter type.
template <typename OnScanline>
Error inflateScanlines(const uint8_t* zlib, size_t zlibSize, const std::vector<ScanlinePass>& passes,
                       uint64_t windowBytes, OnScanline&& onScanline) {
    Inflater inflater(zlib, zlibSize);
    const Error headerError = fromInflate(inflater.start());
    if (headerError != Error::None) return headerError;

    std::vector<uint8_t> window(static_cast<size_t>(windowBytes) + 2 * inflateOutputSlack);
    size_t position = 0;   // end of the inflated bytes in the window
    size_t lineStart = 0;  // where the next scanline starts in the window
    size_t passIndex = 0;
    uint64_t row = 0;
    bool filtersKnown = true;
    for (;;) {
        const Error error = fromInflate(inflater.run(window.data(), position, window.size()));
        if (error != Error::None) return error;
        while (passIndex < passes.size() && position - lineStart >= passes[passIndex].lineBytes + 1) {
            const ScanlinePass& p = passes[passIndex];
            if (filtersKnown) filtersKnown = onScanline(p, row, window.data() + lineStart);
            lineStart += p.lineBytes + 1;
            if (++row == p.height) {
                row = 0;
                ++passIndex;
            }
        }
        if (inflater.finished()) break;

        // Make room: drop what neither a match nor the next scanline needs,
        // or grow when that would free too little.
        size_t keepFrom = position > inflateHistoryBytes ? position - inflateHistoryBytes : 0;
        if (passIndex < passes.size()) keepFrom = std::min(keepFrom, lineStart);
        if (keepFrom >= window.size() / 4 && window.size() / 4 > inflateOutputSlack) {
            std::memmove(window.data(), window.data() + keepFrom, position - keepFrom);
            position -= keepFrom;
            if (passIndex < passes.size()) lineStart -= keepFrom;
        } else {
            window.resize(window.size() * 2);
        }
    }
    if (passIndex < passes.size()) return Error::InflatedTooShort;
    return filtersKnown ? Error::None : Error::FilterTypeUnknown;
}

Error paletteIndexError(const ImageHeader& h) {
    return h.bitDepth == 8 ? Error::PaletteIndexOutside : Error::SmallPaletteIndexOutside;
}

bool readBit(const uint8_t* stream, uint64_t position) { return (stream[position >> 3] >> (7 - (position & 7))) & 1; }

void setBit(uint8_t* stream, uint64_t position, bool value) {
    if (value) stream[position >> 3] |= static_cast<uint8_t>(1u << (7 - (position & 7)));
}

// The zlib stream and the sizes that bound what is allocated for it.
struct ZlibStream {
    const uint8_t* data;
    size_t size;
    uint64_t windowBytes;     // the first size of the inflating window
    uint64_t mostInflatable;  // more than the stream can inflate to
};

// Non-interlaced images: each scanline is unfiltered into one of two line
// buffers (the other holds the line above) and appended to the result,
// converted or as it is. A palette index outside the palette only marks the
// image: a bad filter type further down is reported first. Buffers sized by
// the header are made only as large as the data could fill.
Error decodeRows(const ImageHeader& h, const ColourInfo& info, bool convert, const ZlibStream& zlib,
                 std::vector<uint8_t>& pixels) {
    const unsigned bpp = h.bitsPerPixel();
    const uint64_t w = h.width, ht = h.height;
    const size_t lineBytes = static_cast<size_t>(h.lineBytes(w));
    const PngUnfilterFunction unfilter = pngUnfilterFor((bpp + 7) / 8);
    const uint64_t rowBits = w * bpp;
    // Rows of small samples not ending on a byte boundary are joined bit by bit.
    const bool bitwise = !convert && bpp < 8 && rowBits % 8 != 0;
    // Reserved ahead: the rows the stream could hold, and never more than
    // it could inflate to (beyond that the result grows as rows arrive).
    const uint64_t rowsPossible = std::min<uint64_t>(ht, zlib.mostInflatable / (lineBytes + 1));
    const uint64_t reserved = std::min(rowsPossible * (convert ? w * 4 : lineBytes), zlib.mostInflatable);
    if (!bitwise) pixels.reserve(static_cast<size_t>(reserved));

    std::vector<uint8_t> lines, rgba;  // made when the first scanline is there
    bool inside = true;
    const Error error = inflateScanlines(zlib.data, zlib.size, scanlinePasses(h), zlib.windowBytes,
                                         [&](const ScanlinePass&, uint64_t y, const uint8_t* line) {
        if (line[0] > 4) return false;
        if (y == 0) {
            lines.resize(lineBytes * 2);
            rgba.resize(convert ? static_cast<size_t>(w * 4) : 0);
        }
        uint8_t* out = lines.data() + (y & 1) * lineBytes;
        const uint8_t* previous = y == 0 ? nullptr : lines.data() + ((y + 1) & 1) * lineBytes;
        unfilter(out, line + 1, previous, lineBytes, line[0]);
        if (convert) {
            inside &= convertRow(h, info, out, 0, w, rgba.data());
            pixels.insert(pixels.end(), rgba.begin(), rgba.end());
        } else if (!bitwise) {
            pixels.insert(pixels.end(), out, out + lineBytes);
        } else {
            pixels.resize(static_cast<size_t>(((y + 1) * rowBits + 7) / 8), 0);
            for (uint64_t b = 0; b < rowBits; ++b) setBit(pixels.data(), y * rowBits + b, readBit(out, b));
        }
        return true;
    });
    if (error != Error::None) return error;
    return inside ? Error::None : paletteIndexError(h);
}

// Adam7 images: the scanlines of all passes are gathered first; then each
// pass is unfiltered and its pixels put where they belong in the unfiltered
// image, which is then converted.
Error decodeInterlaced(const ImageHeader& h, const ColourInfo& info, bool convert, const ZlibStream& zlib,
                       std::vector<uint8_t>& pixels) {
    const std::vector<ScanlinePass> passes = scanlinePasses(h);
    std::vector<uint8_t> scanlines;
    const Error error = inflateScanlines(zlib.data, zlib.size, passes, zlib.windowBytes,
                                         [&](const ScanlinePass& p, uint64_t, const uint8_t* line) {
        if (line[0] > 4) return false;
        scanlines.insert(scanlines.end(), line, line + p.lineBytes + 1);
        return true;
    });
    if (error != Error::None) return error;

    const unsigned bpp = h.bitsPerPixel();
    const size_t bytesPerPixel = (bpp + 7) / 8;
    const uint64_t w = h.width, ht = h.height;
    const PngUnfilterFunction unfilter = pngUnfilterFor(bytesPerPixel);
    std::vector<uint8_t> image(static_cast<size_t>((w * ht * bpp + 7) / 8), 0);
    // Line buffers for the widest pass there is: its scanlines were all in
    // the data (the full width, with a height of 0 or 1, need not be).
    size_t widestLine = 0;
    for (const ScanlinePass& p : passes) widestLine = std::max(widestLine, p.lineBytes);
    std::vector<uint8_t> lines(widestLine * 2);
    const uint8_t* line = scanlines.data();
    for (const ScanlinePass& p : passes) {
        const Adam7Pass& a = kAdam7[p.pass];
        for (uint64_t y = 0; y < p.height; ++y, line += p.lineBytes + 1) {
            uint8_t* out = lines.data() + (y & 1) * p.lineBytes;
            const uint8_t* previous = y == 0 ? nullptr : lines.data() + ((y + 1) & 1) * p.lineBytes;
            unfilter(out, line + 1, previous, p.lineBytes, line[0]);
            const uint64_t row = a.startY + y * a.stepY;
            for (uint64_t x = 0; x < p.width; ++x) {
                const uint64_t column = a.startX + x * a.stepX;
                if (bpp >= 8) {
                    std::memcpy(&image[(row * w + column) * bytesPerPixel], out + x * bytesPerPixel, bytesPerPixel);
                } else {
                    for (unsigned b = 0; b < bpp; ++b) {
                        setBit(image.data(), bpp * (w * row + column) + b, readBit(out, x * bpp + b));
                    }
                }
            }
        }
    }

    if (!convert) {
        pixels.swap(image);
        return Error::None;
    }
    pixels.assign(static_cast<size_t>(w * ht * 4), 0);
    bool inside = true;
    // (An image of width 0 may still announce billions of empty rows.)
    for (uint64_t y = 0; w > 0 && y < ht; ++y) {
        uint8_t* rgba = pixels.data() + y * w * 4;
        if (bpp >= 8) {
            inside &= convertRow(h, info, image.data() + y * w * bytesPerPixel, 0, w, rgba);
        } else {
            inside &= convertRow(h, info, image.data(), y * w * bpp, w, rgba);
        }
    }
    return inside ? Error::None : paletteIndexError(h);
}

// ---------------------------------------------------------------------------
// Chunks.

// Where the data of an IDAT chunk lies in the file.
struct DataSpan {
    size_t offset, length;
};

// Reads the chunks after IHDR: image data, palette and transparency.
Error readChunks(const uint8_t* bytes, size_t byteCount, const ImageHeader& h, ColourInfo& info,
                 std::vector<DataSpan>& idat) {
    size_t position = 33;
    for (;;) {
        if (position + 8 >= byteCount) return Error::ChunkHeaderPastFile;
        const uint32_t length = readBigEndian32(bytes + position);
        if (length >= 0x80000000u) return Error::ChunkLengthTooLarge;
        // The chunk's data must lie inside the file (its CRC may be cut off).
        if (uint64_t(position) + 8 + length > byteCount) return Error::ChunkDataPastFile;
        const uint8_t* type = bytes + position + 4;
        const uint8_t* data = bytes + position + 8;

        bool end = false;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            idat.push_back({position + 8, length});
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            end = true;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            info.paletteSize = length / 3;
            if (info.paletteSize > 256) return Error::PaletteTooLarge;
            for (unsigned e = 0; e < info.paletteSize; ++e) {
                info.palette[e][0] = data[e * 3];
                info.palette[e][1] = data[e * 3 + 1];
                info.palette[e][2] = data[e * 3 + 2];
                info.palette[e][3] = 255;
            }
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            if (h.colourType == 3) {
                if (length > info.paletteSize) return Error::TransparencyPastPalette;
                for (uint32_t e = 0; e < length; ++e) info.palette[e][3] = data[e];
            } else if (h.colourType == 0) {
                if (length != 2) return Error::GreyTransparencySize;
                info.keyDefined = true;
                info.keyRed = info.keyGreen = info.keyBlue = data[0] * 256u + data[1];
            } else if (h.colourType == 2) {
                if (length != 6) return Error::RgbTransparencySize;
                info.keyDefined = true;
                info.keyRed = data[0] * 256u + data[1];
                info.keyGreen = data[2] * 256u + data[3];
                info.keyBlue = data[4] * 256u + data[5];
            } else {
                return Error::TransparencyWithAlpha;
            }
        } else if ((type[0] & 32) == 0) {
            return Error::CriticalChunkUnknown;
        }

        position += 12 + size_t(length);  // length, type, data, CRC (not checked)
        if (end) return Error::None;
    }
}

Error decode(std::vector<uint8_t>& pixels, unsigned& width, unsigned& height, const uint8_t* bytes, size_t byteCount,
             bool convertToRgba) {
    if (bytes == nullptr || byteCount == 0) return Error::NoInput;
    if (byteCount <= 28) return Error::FileTooShort;
    if (std::memcmp(bytes, kSignature, 8) != 0) return Error::SignatureWrong;
    if (std::memcmp(bytes + 12, "IHDR", 4) != 0) return Error::FirstChunkNotHeader;

    ImageHeader h;
    h.width = readBigEndian32(bytes + 16);
    h.height = readBigEndian32(bytes + 20);
    width = h.width;
    height = h.height;
    h.bitDepth = bytes[24];
    h.colourType = bytes[25];
    h.interlace = bytes[28];
    if (bytes[26] != 0) return Error::CompressionMethodUnknown;
    if (bytes[27] != 0) return Error::FilterMethodUnknown;
    if (h.interlace > 1) return Error::InterlaceMethodUnknown;
    if (h.colourType != 0 && h.colourType != 2 && h.colourType != 3 && h.colourType != 4 && h.colourType != 6) {
        return Error::ColourTypeUnknown;
    }
    if (!depthAllowed(h.colourType, h.bitDepth)) return Error::BitDepthNotAllowed;

    ColourInfo info;
    std::vector<DataSpan> idatChunks;
    const Error chunkError = readChunks(bytes, byteCount, h, info, idatChunks);
    if (chunkError != Error::None) return chunkError;

    // The zlib stream: the one IDAT chunk's data where it lies, or the
    // data of all of them joined.
    std::vector<uint8_t> joined;
    static const uint8_t kNoData = 0;
    const uint8_t* zlib = &kNoData;
    size_t zlibSize = 0;
    if (idatChunks.size() == 1) {
        zlib = bytes + idatChunks[0].offset;
        zlibSize = idatChunks[0].length;
    } else {
        for (const DataSpan& chunk : idatChunks) zlibSize += chunk.length;
        joined.reserve(zlibSize);
        for (const DataSpan& chunk : idatChunks) {
            joined.insert(joined.end(), bytes + chunk.offset, bytes + chunk.offset + chunk.length);
        }
        if (zlibSize > 0) zlib = joined.data();
    }

    // The window for inflating holds the history matches may reach, room
    // for a few scanlines and a good stretch of output between moves; never
    // more than all the scanlines, nor more than the stream could inflate to
    // (so a header announcing a huge image costs no memory up front). It
    // grows only for a scanline longer than that, once the data delivers it.
    const uint64_t needed = announcedScanlineBytes(h);
    const uint64_t mostInflatable = saturatingAdd(saturatingMultiply(zlibSize, inflateMaxRatio), 1024);
    const uint64_t streaming =
        saturatingAdd(inflateHistoryBytes + kStreamChunkBytes, saturatingMultiply(h.lineBytes(h.width) + 1, 4));
    const ZlibStream stream{zlib, zlibSize, std::min(std::min(needed, mostInflatable), streaming), mostInflatable};

    const bool convert = convertToRgba && !(h.colourType == 6 && h.bitDepth == 8);
    if (h.interlace == 0) return decodeRows(h, info, convert, stream, pixels);
    return decodeInterlaced(h, info, convert, stream, pixels);
}

}  // namespace

unsigned decodePng(std::vector<uint8_t>& pixels, unsigned& width, unsigned& height, const uint8_t* bytes,
                   size_t byteCount, bool convertToRgba) {
    pixels.clear();
    width = 0;
    height = 0;
    return static_cast<unsigned>(decode(pixels, width, height, bytes, byteCount, convertToRgba));
}

RgbaImage decodePngToRgba(const uint8_t* bytes, size_t byteCount) {
    RgbaImage image;
    image.result = decodePng(image.pixels, image.width, image.height, bytes, byteCount, true);
    return image;
}
