// A self-contained PNG decoder: chunk structure, zlib and DEFLATE inflation,
// scanline unfiltering, Adam7 de-interlacing and conversion to RGBA.
// Written for size and clarity: Huffman codes are decoded one bit at a time
// through a small node-pair tree. Chunk CRCs and the zlib Adler-32 are not
// verified.
//
// Result codes:
//   10 end of data inside a Huffman symbol        11 Huffman decoding left the tree
//   13/14/15 code-length repeat (16) / zero run (17) / long zero run (18) overrun
//   16 code-length symbol above 18                18 distance symbol 30 or 31
//   20 block type 3                               21 stored LEN and NLEN disagree
//   23 stored block runs past the data            24 zlib check value not a multiple of 31
//   25 zlib method not 8 or window above 32 KiB   26 zlib preset dictionary
//   27 file of 28 bytes or fewer                  28 wrong signature
//   29 first chunk not IHDR                       30 chunk header past the end of the file
//   31 colour type not 0, 2, 3, 4 or 6            32 compression method not 0
//   33 filter method not 0                        34 interlace method above 1
//   35 chunk data past the end of the file        36 scanline filter type above 4
//   37 bit depth not allowed for the colour type  38 palette of more than 256 entries
//   39 more tRNS alphas than palette entries      40 grey tRNS not 2 bytes
//   41 RGB tRNS not 6 bytes                       42 tRNS with an alpha channel
//   46 8-bit palette index outside the palette    47 small palette index outside the palette
//   48 no input                                   49 dynamic block header past the data
//   50 code-length extra bits past the data       51 length or distance extra bits past the data
//   52 block header past the data                 53 zlib data shorter than 2 bytes
//   55 code lengths do not form a Huffman tree    63 chunk length of 2^31 or more
//   64 no end-of-block code                       69 unknown critical chunk
//   91 inflated data shorter than the scanlines   92 back-reference before the output's start
//   93 code-length repeat with nothing to repeat

#include "assets/png_decoder.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// DEFLATE can expand at most about 1032 times (a 258-byte match in two bits);
// a header announcing more than that of its IDAT data cannot be satisfied.
constexpr uint64_t kMaxInflateRatio = 1032;

uint32_t readBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint64_t saturatingMultiply(uint64_t a, uint64_t b) {
    if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
    return a * b;
}

uint64_t saturatingAdd(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

// ---------------------------------------------------------------------------
// Bits of the DEFLATE stream, least significant bit of each byte first.

class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), bitCount_(uint64_t(size) * 8) {}

    bool has(uint64_t bits) const { return bits <= bitCount_ - position_; }
    unsigned bit() {
        const unsigned value = (data_[position_ >> 3] >> (position_ & 7)) & 1u;
        ++position_;
        return value;
    }
    // n bits, the first read being the least significant. Check has(n) first.
    unsigned bits(unsigned n) {
        unsigned value = 0;
        for (unsigned i = 0; i < n; ++i) value |= bit() << i;
        return value;
    }
    void alignToByte() { position_ = (position_ + 7) & ~uint64_t(7); }
    const uint8_t* bytePointer() const { return data_ + (position_ >> 3); }
    void skipBytes(uint64_t n) { position_ += n * 8; }

private:
    const uint8_t* data_;
    uint64_t bitCount_;
    uint64_t position_ = 0;
};

// ---------------------------------------------------------------------------
// Canonical Huffman codes as a tree of node pairs: entry 2p + bit of pair p
// holds a symbol (below the symbol count), or the symbol count plus the index
// of the next pair, or kEmpty.

constexpr uint16_t kEmpty = 32767;

class HuffmanTree {
public:
    unsigned build(const unsigned* lengths, unsigned symbolCount, unsigned maxBits) {
        symbols_ = symbolCount;
        unsigned counts[16] = {};
        for (unsigned s = 0; s < symbolCount; ++s) {
            if (lengths[s] > maxBits) return 55;
            ++counts[lengths[s]];
        }
        counts[0] = 0;
        unsigned nextCode[16] = {};
        unsigned code = 0;
        for (unsigned bits = 1; bits <= maxBits; ++bits) {
            code = (code + counts[bits - 1]) << 1;
            nextCode[bits] = code;
        }

        pairs_.assign(size_t(symbolCount) * 2, kEmpty);
        unsigned nodes = 0;
        for (unsigned s = 0; s < symbolCount; ++s) {
            const unsigned length = lengths[s];
            if (length == 0) continue;
            const unsigned symbolCode = nextCode[length]++;
            unsigned pair = 0;
            for (unsigned i = 0; i < length; ++i) {
                if (pair + 2 > symbolCount) return 55;  // more nodes than the tree can have
                const unsigned bit = (symbolCode >> (length - 1 - i)) & 1u;
                uint16_t& slot = pairs_[size_t(pair) * 2 + bit];
                if (i + 1 == length) {
                    if (slot != kEmpty) return 55;  // the code is already taken
                    slot = static_cast<uint16_t>(s);
                } else if (slot == kEmpty) {
                    ++nodes;
                    slot = static_cast<uint16_t>(nodes + symbolCount);
                    pair = nodes;
                } else if (slot < symbolCount) {
                    return 55;  // a shorter code is a prefix of this one
                } else {
                    pair = slot - symbolCount;
                }
            }
        }
        return 0;
    }

    unsigned decode(BitReader& in, unsigned& symbol) const {
        unsigned pair = 0;
        for (;;) {
            if (!in.has(1)) return 10;
            const unsigned entry = pairs_[size_t(pair) * 2 + in.bit()];
            if (entry < symbols_) {
                symbol = entry;
                return 0;
            }
            pair = entry - symbols_;
            if (pair + 1 >= symbols_) return 11;  // an empty slot: the code does not exist
        }
    }

private:
    std::vector<uint16_t> pairs_;
    unsigned symbols_ = 0;
};

constexpr unsigned kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr unsigned kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr unsigned kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr unsigned kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr unsigned kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

unsigned buildFixedTrees(HuffmanTree& literals, HuffmanTree& distances) {
    unsigned lengths[288];
    for (unsigned s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    unsigned distanceLengths[32];
    for (unsigned& length : distanceLengths) length = 5;
    const unsigned code = literals.build(lengths, 288, 15);
    return code != 0 ? code : distances.build(distanceLengths, 32, 15);
}

unsigned readDynamicTrees(BitReader& in, HuffmanTree& literals, HuffmanTree& distances) {
    if (!in.has(14)) return 49;
    const unsigned literalCount = in.bits(5) + 257;
    const unsigned distanceCount = in.bits(5) + 1;
    const unsigned codeLengthCount = in.bits(4) + 4;
    if (!in.has(uint64_t(codeLengthCount) * 3)) return 49;

    unsigned codeLengthLengths[19] = {};
    for (unsigned i = 0; i < codeLengthCount; ++i) codeLengthLengths[kCodeLengthOrder[i]] = in.bits(3);
    HuffmanTree codeLengths;
    if (const unsigned code = codeLengths.build(codeLengthLengths, 19, 7)) return code;

    unsigned lengths[288 + 32] = {};
    const unsigned total = literalCount + distanceCount;
    unsigned i = 0;
    while (i < total) {
        unsigned symbol = 0;
        if (const unsigned code = codeLengths.decode(in, symbol)) return code;
        if (symbol <= 15) {
            lengths[i++] = symbol;
        } else if (symbol == 16) {
            if (i == 0) return pngRepeatWithoutLength;
            if (!in.has(2)) return 50;
            const unsigned repeat = 3 + in.bits(2);
            if (i + repeat > total) return 13;
            const unsigned previous = lengths[i - 1];
            for (unsigned k = 0; k < repeat; ++k) lengths[i++] = previous;
        } else if (symbol == 17) {
            if (!in.has(3)) return 50;
            const unsigned repeat = 3 + in.bits(3);
            if (i + repeat > total) return 14;
            i += repeat;  // the lengths are already zero
        } else if (symbol == 18) {
            if (!in.has(7)) return 50;
            const unsigned repeat = 11 + in.bits(7);
            if (i + repeat > total) return 15;
            i += repeat;
        } else {
            return 16;
        }
    }
    if (lengths[256] == 0) return 64;

    unsigned literalLengths[288] = {};
    unsigned distanceLengths[32] = {};
    std::memcpy(literalLengths, lengths, literalCount * sizeof(unsigned));
    std::memcpy(distanceLengths, lengths + literalCount, distanceCount * sizeof(unsigned));
    if (const unsigned code = literals.build(literalLengths, 288, 15)) return code;
    return distances.build(distanceLengths, 32, 15);
}

unsigned inflateHuffmanBlock(BitReader& in, std::vector<uint8_t>& out, const HuffmanTree& literals,
                             const HuffmanTree& distances) {
    for (;;) {
        unsigned symbol = 0;
        if (const unsigned code = literals.decode(in, symbol)) return code;
        if (symbol < 256) {
            out.push_back(static_cast<uint8_t>(symbol));
        } else if (symbol == 256) {
            return 0;
        } else if (symbol <= 285) {
            const unsigned index = symbol - 257;
            if (!in.has(kLengthExtra[index])) return 51;
            const unsigned length = kLengthBase[index] + in.bits(kLengthExtra[index]);

            unsigned distanceSymbol = 0;
            if (const unsigned code = distances.decode(in, distanceSymbol)) return code;
            if (distanceSymbol > 29) return 18;
            if (!in.has(kDistanceExtra[distanceSymbol])) return 51;
            const size_t distance = kDistanceBase[distanceSymbol] + in.bits(kDistanceExtra[distanceSymbol]);
            if (distance > out.size()) return pngDistanceBeforeStart;

            // Byte by byte, so that an overlapping match repeats its pattern.
            size_t from = out.size() - distance;
            for (unsigned k = 0; k < length; ++k) out.push_back(out[from++]);
        }
        // Symbols 286 and 287 carry nothing; decoding goes on.
    }
}

unsigned inflateStoredBlock(BitReader& in, std::vector<uint8_t>& out) {
    in.alignToByte();
    if (!in.has(32)) return 52;
    const unsigned length = in.bits(16);
    const unsigned lengthComplement = in.bits(16);
    if (length + lengthComplement != 65535) return 21;
    if (!in.has(uint64_t(length) * 8)) return 23;
    const uint8_t* data = in.bytePointer();
    out.insert(out.end(), data, data + length);
    in.skipBytes(length);
    return 0;
}

unsigned inflateZlib(const std::vector<uint8_t>& zlib, std::vector<uint8_t>& out) {
    if (zlib.size() < 2) return 53;
    if ((zlib[0] * 256u + zlib[1]) % 31 != 0) return 24;
    if ((zlib[0] & 15) != 8 || (zlib[0] >> 4) > 7) return 25;
    if ((zlib[1] >> 5) & 1) return 26;

    BitReader in(zlib.data() + 2, zlib.size() - 2);
    bool final = false;
    while (!final) {
        if (!in.has(3)) return 52;
        final = in.bit() != 0;
        const unsigned type = in.bits(2);
        unsigned code = 0;
        if (type == 3) return 20;
        if (type == 0) {
            code = inflateStoredBlock(in, out);
        } else {
            HuffmanTree literals, distances;
            code = type == 1 ? buildFixedTrees(literals, distances) : readDynamicTrees(in, literals, distances);
            if (code == 0) code = inflateHuffmanBlock(in, out, literals, distances);
        }
        if (code != 0) return code;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Scanlines.

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    if (pb <= pc) return static_cast<uint8_t>(b);
    return static_cast<uint8_t>(c);
}

// Undoes one scanline's filter into recon. previous is null for the first
// line of an image or pass (a line of zeros).
unsigned unfilterScanline(uint8_t* recon, const uint8_t* line, const uint8_t* previous, size_t bytesPerPixel,
                          uint8_t type, size_t length) {
    if (type > 4) return 36;
    if (length == 0) return 0;  // a zero-width image: nothing to copy
    switch (type) {
        case 0:
            std::memcpy(recon, line, length);
            return 0;
        case 1:
            for (size_t i = 0; i < length; ++i) {
                recon[i] = static_cast<uint8_t>(line[i] + (i >= bytesPerPixel ? recon[i - bytesPerPixel] : 0));
            }
            return 0;
        case 2:
            for (size_t i = 0; i < length; ++i) recon[i] = static_cast<uint8_t>(line[i] + (previous ? previous[i] : 0));
            return 0;
        case 3:
            for (size_t i = 0; i < length; ++i) {
                const unsigned left = i >= bytesPerPixel ? recon[i - bytesPerPixel] : 0;
                const unsigned up = previous ? previous[i] : 0;
                recon[i] = static_cast<uint8_t>(line[i] + ((left + up) >> 1));
            }
            return 0;
        case 4:
            for (size_t i = 0; i < length; ++i) {
                const int left = i >= bytesPerPixel ? recon[i - bytesPerPixel] : 0;
                const int up = previous ? previous[i] : 0;
                const int upLeft = (previous && i >= bytesPerPixel) ? previous[i - bytesPerPixel] : 0;
                recon[i] = static_cast<uint8_t>(line[i] + paeth(left, up, upLeft));
            }
            return 0;
        default:
            return 36;
    }
}

bool readBit(const uint8_t* stream, uint64_t position) { return (stream[position >> 3] >> (7 - (position & 7))) & 1; }

void setBit(uint8_t* stream, uint64_t position, bool value) {
    if (value) stream[position >> 3] |= static_cast<uint8_t>(1u << (7 - (position & 7)));
}

// Unfilters `lines` scanlines of `lineBytes` bytes each (filter bytes come
// first on every line in `data`) into `out`, rows of lineBytes back to back.
unsigned unfilterImage(uint8_t* out, const uint8_t* data, uint64_t lines, uint64_t lineBytes, size_t bytesPerPixel) {
    const uint8_t* previous = nullptr;
    for (uint64_t y = 0; y < lines; ++y) {
        const uint8_t* line = data + y * (lineBytes + 1);
        uint8_t* recon = out + y * lineBytes;
        if (const unsigned code = unfilterScanline(recon, line + 1, previous, bytesPerPixel, line[0], lineBytes)) {
            return code;
        }
        previous = recon;
    }
    return 0;
}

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

// The unfiltered image: whole-byte rows for 8 or more bits per pixel, one
// continuous bit stream otherwise.
unsigned reconstruct(const ImageHeader& h, const std::vector<uint8_t>& inflated, std::vector<uint8_t>& image) {
    const unsigned bpp = h.bitsPerPixel();
    const size_t bytesPerPixel = (bpp + 7) / 8;
    const uint64_t w = h.width, ht = h.height;
    image.assign((w * ht * bpp + 7) / 8, 0);

    if (h.interlace == 0) {
        const uint64_t lineBytes = h.lineBytes(w);
        if (bpp >= 8) return unfilterImage(image.data(), inflated.data(), ht, lineBytes, bytesPerPixel);
        std::vector<uint8_t> lines(lineBytes * ht);
        if (const unsigned code = unfilterImage(lines.data(), inflated.data(), ht, lineBytes, bytesPerPixel)) {
            return code;
        }
        const uint64_t rowBits = w * bpp;
        for (uint64_t y = 0; y < ht; ++y) {
            for (uint64_t b = 0; b < rowBits; ++b) {
                setBit(image.data(), y * rowBits + b, readBit(lines.data() + y * lineBytes, b));
            }
        }
        return 0;
    }

    uint64_t offset = 0;
    for (unsigned pass = 0; pass < 7; ++pass) {
        uint64_t pw = 0, ph = 0;
        adam7PassSize(pass, w, ht, pw, ph);
        if (pw == 0 || ph == 0) continue;
        const uint64_t lineBytes = h.lineBytes(pw);
        std::vector<uint8_t> passImage(lineBytes * ph);
        if (const unsigned code =
                unfilterImage(passImage.data(), inflated.data() + offset, ph, lineBytes, bytesPerPixel)) {
            return code;
        }
        offset += ph * (lineBytes + 1);

        const Adam7Pass& p = kAdam7[pass];
        for (uint64_t y = 0; y < ph; ++y) {
            for (uint64_t x = 0; x < pw; ++x) {
                const uint64_t column = p.startX + x * p.stepX;
                const uint64_t row = p.startY + y * p.stepY;
                if (bpp >= 8) {
                    std::memcpy(&image[(row * w + column) * bytesPerPixel], &passImage[y * lineBytes + x * bytesPerPixel],
                                bytesPerPixel);
                } else {
                    for (unsigned b = 0; b < bpp; ++b) {
                        setBit(image.data(), bpp * (w * row + column) + b,
                               readBit(passImage.data(), y * lineBytes * 8 + x * bpp + b));
                    }
                }
            }
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Conversion to RGBA.

struct ColourInfo {
    uint8_t palette[256][4] = {};
    unsigned paletteSize = 0;
    bool keyDefined = false;
    unsigned keyRed = 0, keyGreen = 0, keyBlue = 0;
};

unsigned sampleBits(const uint8_t* stream, uint64_t position, unsigned count) {
    unsigned value = 0;
    for (unsigned i = 0; i < count; ++i) value = (value << 1) | (readBit(stream, position + i) ? 1u : 0u);
    return value;
}

unsigned toRgba(const ImageHeader& h, const ColourInfo& info, const std::vector<uint8_t>& image,
                       std::vector<uint8_t>& out) {
    const uint64_t count = uint64_t(h.width) * h.height;
    out.assign(count * 4, 0);
    const unsigned depth = h.bitDepth;
    const uint8_t* in = image.data();

    for (uint64_t i = 0; i < count; ++i) {
        uint8_t* px = &out[i * 4];
        switch (h.colourType) {
            case 0:
                if (depth == 8) {
                    px[0] = px[1] = px[2] = in[i];
                    px[3] = (info.keyDefined && info.keyRed == in[i]) ? 0 : 255;
                } else if (depth == 16) {
                    const unsigned sample = in[i * 2] * 256u + in[i * 2 + 1];
                    px[0] = px[1] = px[2] = in[i * 2];
                    px[3] = (info.keyDefined && info.keyRed == sample) ? 0 : 255;
                } else {
                    const unsigned value = sampleBits(in, i * depth, depth);
                    px[0] = px[1] = px[2] = static_cast<uint8_t>(value * 255 / ((1u << depth) - 1));
                    px[3] = (info.keyDefined && info.keyRed == value) ? 0 : 255;
                }
                break;
            case 2:
                if (depth == 8) {
                    const uint8_t* s = &in[i * 3];
                    px[0] = s[0];
                    px[1] = s[1];
                    px[2] = s[2];
                    const bool keyed = info.keyDefined && info.keyRed == s[0] && info.keyGreen == s[1] &&
                                       info.keyBlue == s[2];
                    px[3] = keyed ? 0 : 255;
                } else {
                    const uint8_t* s = &in[i * 6];
                    px[0] = s[0];
                    px[1] = s[2];
                    px[2] = s[4];
                    const bool keyed = info.keyDefined && info.keyRed == s[0] * 256u + s[1] &&
                                       info.keyGreen == s[2] * 256u + s[3] && info.keyBlue == s[4] * 256u + s[5];
                    px[3] = keyed ? 0 : 255;
                }
                break;
            case 3: {
                const unsigned index = depth == 8 ? in[i] : sampleBits(in, i * depth, depth);
                if (index >= info.paletteSize) return depth == 8 ? 46 : 47;
                std::memcpy(px, info.palette[index], 4);
                break;
            }
            case 4:
                if (depth == 8) {
                    px[0] = px[1] = px[2] = in[i * 2];
                    px[3] = in[i * 2 + 1];
                } else {
                    px[0] = px[1] = px[2] = in[i * 4];
                    px[3] = in[i * 4 + 2];
                }
                break;
            case 6:
                if (depth == 8) {
                    std::memcpy(px, &in[i * 4], 4);
                } else {
                    px[0] = in[i * 8];
                    px[1] = in[i * 8 + 2];
                    px[2] = in[i * 8 + 4];
                    px[3] = in[i * 8 + 6];
                }
                break;
            default:
                break;
        }
    }
    return 0;
}

// Reads the chunks after IHDR: image data, palette and transparency.
unsigned readChunks(const uint8_t* bytes, size_t byteCount, const ImageHeader& h, ColourInfo& info,
                    std::vector<uint8_t>& idat) {
    size_t position = 33;
    for (;;) {
        if (position + 8 >= byteCount) return 30;
        const uint32_t length = readBigEndian32(bytes + position);
        if (length >= 0x80000000u) return 63;
        // The chunk's data must lie inside the file (its CRC may be cut off).
        if (uint64_t(position) + 8 + length > byteCount) return 35;
        const uint8_t* type = bytes + position + 4;
        const uint8_t* data = bytes + position + 8;

        bool end = false;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            idat.insert(idat.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            end = true;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            info.paletteSize = length / 3;
            if (info.paletteSize > 256) return 38;
            for (unsigned e = 0; e < info.paletteSize; ++e) {
                info.palette[e][0] = data[e * 3];
                info.palette[e][1] = data[e * 3 + 1];
                info.palette[e][2] = data[e * 3 + 2];
                info.palette[e][3] = 255;
            }
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            if (h.colourType == 3) {
                if (length > info.paletteSize) return 39;
                for (uint32_t e = 0; e < length; ++e) info.palette[e][3] = data[e];
            } else if (h.colourType == 0) {
                if (length != 2) return 40;
                info.keyDefined = true;
                info.keyRed = info.keyGreen = info.keyBlue = data[0] * 256u + data[1];
            } else if (h.colourType == 2) {
                if (length != 6) return 41;
                info.keyDefined = true;
                info.keyRed = data[0] * 256u + data[1];
                info.keyGreen = data[2] * 256u + data[3];
                info.keyBlue = data[4] * 256u + data[5];
            } else {
                return 42;
            }
        } else if ((type[0] & 32) == 0) {
            return 69;  // a critical chunk we do not know
        }

        position += 12 + size_t(length);  // length, type, data, CRC (not checked)
        if (end) return 0;
    }
}

}  // namespace

unsigned decodePng(std::vector<uint8_t>& pixels, unsigned& width, unsigned& height, const uint8_t* bytes,
                   size_t byteCount, bool convertToRgba) {
    pixels.clear();
    width = 0;
    height = 0;
    if (bytes == nullptr || byteCount == 0) return 48;
    if (byteCount <= 28) return 27;
    if (std::memcmp(bytes, kSignature, 8) != 0) return 28;
    if (std::memcmp(bytes + 12, "IHDR", 4) != 0) return 29;

    ImageHeader h;
    h.width = readBigEndian32(bytes + 16);
    h.height = readBigEndian32(bytes + 20);
    width = h.width;
    height = h.height;
    h.bitDepth = bytes[24];
    h.colourType = bytes[25];
    h.interlace = bytes[28];
    if (bytes[26] != 0) return 32;
    if (bytes[27] != 0) return 33;
    if (h.interlace > 1) return 34;
    if (h.colourType != 0 && h.colourType != 2 && h.colourType != 3 && h.colourType != 4 && h.colourType != 6) {
        return 31;
    }
    if (!depthAllowed(h.colourType, h.bitDepth)) return 37;

    ColourInfo info;
    std::vector<uint8_t> idat;
    if (const unsigned code = readChunks(bytes, byteCount, h, info, idat)) return code;

    // Refuse before inflating what the data could never hold, so that a
    // header announcing a huge image costs neither time nor memory.
    const uint64_t needed = announcedScanlineBytes(h);
    const uint64_t mostInflatable = saturatingAdd(saturatingMultiply(idat.size(), kMaxInflateRatio), 1024);
    if (needed > mostInflatable) return pngInflatedTooShort;

    std::vector<uint8_t> inflated;
    inflated.reserve(static_cast<size_t>(needed));
    if (const unsigned code = inflateZlib(idat, inflated)) return code;
    if (inflated.size() < needed) return pngInflatedTooShort;

    std::vector<uint8_t> image;
    if (const unsigned code = reconstruct(h, inflated, image)) return code;
    inflated.clear();
    inflated.shrink_to_fit();

    if (!convertToRgba || (h.colourType == 6 && h.bitDepth == 8)) {
        pixels.swap(image);
        return 0;
    }
    return toRgba(h, info, image, pixels);
}
