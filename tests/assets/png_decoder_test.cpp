/*
 * Feeds hand-built PNG files to decodePng and checks the result code, the reported size and the
 * pixels. Most files come from PngBuilder, whose chunk, imageData and end calls append chunks
 * before bytes() returns the whole file. Broken files change one byte of a good 2 x 2 RGBA file,
 * cut it short, or pair a header with a bad chunk or zlib stream. Pixel tests trace small bit
 * depths, palettes, tRNS keys, 16-bit samples, every filter type and Adam7 by hand. The last test
 * ties each file in the regression folder to one row of expected results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/png_decoder.h"
#include "support/png_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Code 0 is success; every pixel test asserts that before it compares pixels.
struct Decoded {
    unsigned code = 0;
    unsigned width = 0, height = 0;
    Bytes pixels;
};

// rgba true asks for RGBA output; false returns the unfiltered samples as stored, still packed
// below 8 bits and with both bytes of a 16-bit sample kept.
Decoded decode(const Bytes& file, bool rgba = true) {
    Decoded d;
    d.code = decodePng(d.pixels, d.width, d.height, file.data(), file.size(), rgba);
    return d;
}

// A 2 x 2 8-bit RGBA image with plain scanlines.
PngBuilder rgbaImage() {
    PngBuilder png;
    png.width = 2;
    png.height = 2;
    // Two scanlines of a filter byte plus 2 x 4 bytes, 18 bytes in all; the second line uses
    // filter type 1.
    png.imageData({0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 9, 10, 11, 12, 13, 14, 15, 16}).end();
    return png;
}

// Leaves the IDAT payload to the caller, so tests can place any zlib bytes in a grey image.
PngBuilder greyImageWithIdat(const Bytes& idat, uint32_t width = 6, uint32_t height = 1) {
    PngBuilder png;
    png.width = width;
    png.height = height;
    png.colourType = 0;
    png.chunk("IDAT", idat).end();
    return png;
}

Bytes withZlibHeader(uint8_t cmf, uint8_t flags) {
    // Make the check value a multiple of 31 unless asked not to.
    const unsigned check = (cmf * 256u + flags) % 31;
    // Raises the flags byte so that cmf * 256 + flags is a multiple of 31. For 0x78, 0x20: 0x7820
    // = 30752 = 31 * 992, so check is 0 and the flags stay 0x20. That value sets the
    // preset-dictionary bit.
    const uint8_t fixedFlags = static_cast<uint8_t>(flags + (check ? 31 - check : 0));
    Bytes stream = {cmf, fixedFlags};
    const Bytes deflate = storedDeflate({0, 1});
    stream.insert(stream.end(), deflate.begin(), deflate.end());
    return stream;
}

TEST(PngDecoder, ResultCodesOfBrokenFiles) {
    const Bytes good = rgbaImage().bytes();
    // Copies the good file and overwrites a single byte.
    auto changed = [&](size_t offset, uint8_t value) {
        Bytes b = good;
        b[offset] = value;
        return b;
    };
    // end() adds no image data, so these cases expect the header check to report before the
    // missing-data code 53.
    auto header = [](uint8_t colourType, uint8_t depth) {
        PngBuilder p;
        p.colourType = colourType;
        p.bitDepth = depth;
        return p;
    };

    struct Case {
        const char* what;
        Bytes file;
        unsigned code;
    };
    // Offsets follow the PNG layout: an 8-byte signature, then the IHDR length at 8 and its type
    // at 12. Depth, colour type, compression, filter and interlace sit at 24 to 28, the CRC at 29
    // to 32, and the next chunk's length at 33. So 28 bytes stop inside IHDR, and 33 bytes end
    // right after it. 771 bytes of PLTE make 257 entries.
    std::vector<Case> cases = {
        {"28 bytes", Bytes(good.begin(), good.begin() + 28), 27},
        {"signature", changed(1, 'Q'), 28},
        {"first chunk", changed(12, 'J'), 29},
        {"colour type 5", header(5, 8).end().bytes(), 31},
        {"compression", changed(26, 1), 32},
        {"filter method", changed(27, 1), 33},
        {"interlace 2", changed(28, 2), 34},
        {"RGB at 4 bits", header(2, 4).end().bytes(), 37},
        {"palette at 16 bits", header(3, 16).end().bytes(), 37},
        {"nothing after IHDR", Bytes(good.begin(), good.begin() + 33), 30},
        {"chunk data past the end", Bytes(good.begin(), good.end() - 20), 35},
        {"unknown critical chunk", PngBuilder().chunk("ABCD", {1, 2}).end().bytes(), 69},
        {"palette of 257", PngBuilder(header(3, 8)).chunk("PLTE", Bytes(771, 9)).end().bytes(), 38},
        {"tRNS before PLTE", PngBuilder(header(3, 8)).chunk("tRNS", {1}).end().bytes(), 39},
        {"tRNS longer than palette",
         PngBuilder(header(3, 8)).chunk("PLTE", Bytes(6, 1)).chunk("tRNS", {1, 2, 3}).end().bytes(), 39},
        {"grey tRNS of 3", PngBuilder(header(0, 8)).chunk("tRNS", {0, 1, 2}).end().bytes(), 40},
        {"RGB tRNS of 2", PngBuilder(header(2, 8)).chunk("tRNS", {0, 1}).end().bytes(), 41},
        {"tRNS with alpha", PngBuilder(header(4, 8)).chunk("tRNS", {0, 1}).end().bytes(), 42},
        {"no image data", PngBuilder().end().bytes(), 53},
    };

    // A chunk length of 2^31.
    {
        Bytes b = good;
        // A top byte of 0x80 makes the length at least 2^31, above what the format allows.
        b[33] = 0x80;
        cases.push_back({"chunk length 2^31", b, 63});
    }
    // Scanlines and pixels.
    {
        PngBuilder p = greyImageWithIdat({}, 2, 1);
        p.body.clear();
        // A 2-pixel 8-bit grey line is 2 bytes, so {5, 1, 2} is one full scanline with filter type
        // 5.
        p.imageData({5, 1, 2}).end();
        cases.push_back({"filter type 5", p.bytes(), 36});
    }
    {
        PngBuilder p = header(3, 8);
        // Six PLTE bytes give entries 0 and 1, so index 2 is one past the end.
        p.chunk("PLTE", {1, 2, 3, 4, 5, 6}).imageData({0, 2}).end();
        cases.push_back({"8-bit index outside the palette", p.bytes(), 46});
    }
    {
        PngBuilder p = header(3, 2);
        // Three PLTE bytes give one entry; the high bits 01 of 0x40 make the first pixel index 1.
        p.chunk("PLTE", {1, 2, 3}).imageData({0, 0x40}).end();
        cases.push_back({"2-bit index outside the palette", p.bytes(), 47});
    }
    {
        PngBuilder p = rgbaImage();
        p.body.clear();
        // Each scanline of the 2 x 2 RGBA image is 9 bytes, so this holds only the first.
        p.imageData({0, 1, 2, 3, 4, 5, 6, 7, 8}).end();  // one of two scanlines
        cases.push_back({"too few scanlines", p.bytes(), pngInflatedTooShort});
    }

    for (const Case& c : cases) {
        const Decoded d = decode(c.file);
        EXPECT_EQ(d.code, c.code) << c.what;
    }

    unsigned w = 7, h = 7;
    Bytes pixels;
    // A null pointer or a zero size both give 48, and the width passed in as 7 comes back 0.
    EXPECT_EQ(decodePng(pixels, w, h, nullptr, 100, true), 48u);
    EXPECT_EQ(decodePng(pixels, w, h, good.data(), 0, true), 48u);
    EXPECT_EQ(w, 0u);
}

TEST(PngDecoder, ZlibCodesComeBeforeTheShortDataCheck) {
    // 100 x 100 RGB announces 30100 bytes of scanlines, far more than these
    // few bytes could ever inflate to; what is wrong with the stream itself
    // must still be what is reported.
    auto rgb100 = [](const Bytes* idat) {
        PngBuilder p;
        p.width = 100;
        p.height = 100;
        p.colourType = 2;
        if (idat != nullptr) p.chunk("IDAT", *idat);
        return p.end().bytes();
    };
    // Each writer starts with a final-block bit, then the 2-bit block type: 3 is reserved, 0
    // stored, 2 dynamic.
    DeflateWriter reserved;
    reserved.bits(1, 1);
    reserved.bits(3, 2);
    DeflateWriter stored;
    stored.bits(1, 1);
    stored.bits(0, 2);
    // LEN 7 and NLEN 7: NLEN must be the ones' complement of LEN.
    stored.bytes({7, 0, 7, 0});
    DeflateWriter dynamic;
    dynamic.bits(1, 1);
    dynamic.bits(2, 2);
    // 0x7802 = 30722 leaves 1 after division by 31, so the header check fails.
    const Bytes checkValue = {0x78, 0x02, 0, 0};
    const Bytes dictionary = withZlibHeader(0x78, 0x20);
    const Bytes blockType3 = zlibWithoutTrailer(reserved);
    const Bytes lengthMismatch = zlibWithoutTrailer(stored);
    const Bytes dynamicHeader = zlibWithoutTrailer(dynamic);
    // 0x7801 = 30721 = 31 * 991 is a valid header with no block after it.
    const Bytes headerOnly = {0x78, 0x01};
    // One RGB scanline of 100 pixels is 1 + 300 = 301 bytes: a sound stream holding one row of the
    // 100.
    const Bytes shortOfData = zlibWrap(storedDeflate(Bytes(301, 0)), Bytes(301, 0));

    const struct {
        const char* what;
        const Bytes* idat;
        unsigned code;
    } cases[] = {
        {"no IDAT", nullptr, 53},
        {"check value", &checkValue, 24},
        {"preset dictionary", &dictionary, 26},
        {"block type 3", &blockType3, 20},
        {"LEN and NLEN", &lengthMismatch, 21},
        {"dynamic header past the data", &dynamicHeader, 49},
        {"no block header", &headerOnly, 52},
        {"a sound stream that is too short", &shortOfData, pngInflatedTooShort},
    };
    // Each payload goes into the same 100 x 100 RGB file.
    for (const auto& c : cases) EXPECT_EQ(decode(rgb100(c.idat)).code, c.code) << c.what;
}

TEST(PngDecoder, HeaderSizeIsReportedEvenWhenDecodingFails) {
    PngBuilder p = rgbaImage();
    p.width = 300;
    p.height = 200;
    // The 18 bytes of data are far short of what 300 x 200 needs, yet the header's size still
    // comes back.
    const Decoded d = decode(p.bytes());
    EXPECT_EQ(d.code, pngInflatedTooShort);
    EXPECT_EQ(d.width, 300u);
    EXPECT_EQ(d.height, 200u);
}

TEST(PngDecoder, AHugeHeaderWithTinyDataFailsWithoutAllocating) {
    // 100000 x 100000 RGBA would need 40 GB; the data holds 18 bytes.
    PngBuilder p = rgbaImage();
    p.width = 100000;
    p.height = 100000;
    EXPECT_EQ(decode(p.bytes()).code, pngInflatedTooShort);
    // With the largest 32-bit edges and Adam7, the expected result is still the short-data code.
    p.width = 0xFFFFFFFFu;
    p.height = 0xFFFFFFFFu;
    p.interlace = 1;
    EXPECT_EQ(decode(p.bytes()).code, pngInflatedTooShort);
}

TEST(PngDecoder, WhitePixelOfEightyTwoBytes) {
    PngBuilder p;
    p.colourType = 3;
    p.bitDepth = 1;
    const Bytes scanline = {0, 0};
    // A 1 x 1 image at 1 bit: filter byte 0, then a byte whose top bit is index 0, the white
    // entry. With no tRNS, alpha is 255.
    p.chunk("PLTE", {255, 255, 255}).chunk("IDAT", zlibWrap(fixedHuffmanDeflate(scanline), scanline)).end();
    const Bytes file = p.bytes();
    EXPECT_EQ(file.size(), 82u);
    const Decoded d = decode(file);
    ASSERT_EQ(d.code, 0u);
    EXPECT_EQ(d.pixels, (Bytes{255, 255, 255, 255}));
}

TEST(PngDecoder, SmallGreyAndPaletteSamples) {
    {
        PngBuilder p;
        p.width = 4;
        p.colourType = 0;
        p.bitDepth = 2;
        p.imageData({0, 0x1B}).end();  // samples 0, 1, 2, 3
        const Decoded d = decode(p.bytes());
        ASSERT_EQ(d.code, 0u);
        // At 2 bits each sample is scaled by 255 / 3 = 85.
        EXPECT_EQ(d.pixels, (Bytes{0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}));
    }
    {
        // tRNS shorter than the palette: the last entry stays opaque.
        PngBuilder p;
        p.width = 3;
        p.colourType = 3;
        p.bitDepth = 4;
        p.chunk("PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90}).chunk("tRNS", {0, 128});
        // Nibbles 0, 1, 2 and a padding nibble. tRNS gives entry 0 alpha 0 and entry 1 alpha 128.
        p.imageData({0, 0x01, 0x20}).end();
        const Decoded d = decode(p.bytes());
        ASSERT_EQ(d.code, 0u);
        EXPECT_EQ(d.pixels, (Bytes{10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255}));
    }
    {
        // Grey key on a 4-bit image compares the raw sample.
        PngBuilder p;
        p.width = 2;
        p.colourType = 0;
        p.bitDepth = 4;
        // 0x5F holds samples 5 and 15. The key 5 matches the first, which shows as 5 * 17 = 85
        // with alpha 0; 15 becomes 255, opaque.
        p.chunk("tRNS", {0, 5}).imageData({0, 0x5F}).end();
        const Decoded d = decode(p.bytes());
        ASSERT_EQ(d.code, 0u);
        EXPECT_EQ(d.pixels, (Bytes{85, 85, 85, 0, 255, 255, 255, 255}));
    }
}

TEST(PngDecoder, SixteenBitSamplesKeepTheHighByte) {
    PngBuilder p;
    p.width = 2;
    p.colourType = 2;
    p.bitDepth = 16;
    // The second pixel equals the key in all three full samples.
    p.chunk("tRNS", {0x12, 0x34, 0x00, 0x01, 0xAB, 0xCD});
    p.imageData({0, 0x12, 0xFF, 0x80, 0x80, 0x00, 0x01, 0x12, 0x34, 0x00, 0x01, 0xAB, 0xCD}).end();
    const Decoded d = decode(p.bytes());
    ASSERT_EQ(d.code, 0u);
    // Pixel one (0x12FF, 0x8080, 0x0001) misses the key and keeps alpha 255. Pixel two equals the
    // key in all 16 bits and gets alpha 0.
    EXPECT_EQ(d.pixels, (Bytes{0x12, 0x80, 0x00, 255, 0x12, 0x00, 0xAB, 0}));
}

TEST(PngDecoder, WrongChecksumsStillDecode) {
    PngBuilder p;
    p.width = 2;
    const Bytes scanline = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Per the test's name, the trailing true arguments give the IDAT and tEXt chunks and the zlib
    // stream wrong checksums.
    p.chunk("IDAT", zlibWrap(storedDeflate(scanline), scanline, true), true).chunk("tEXt", {'h', 'i'}, true).end();
    const Decoded d = decode(p.bytes());
    ASSERT_EQ(d.code, 0u);
    EXPECT_EQ(d.pixels, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

uint8_t paethPredictor(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // Ties go to a first, then b, the order the PNG Paeth predictor uses.
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Applies a scanline filter as an encoder would.
Bytes filterImage(const Bytes& raw, size_t lineBytes, size_t bpp, uint8_t type) {
    Bytes out;
    for (size_t y = 0; y * lineBytes < raw.size(); ++y) {
        out.push_back(type);
        for (size_t i = 0; i < lineBytes; ++i) {
            const int x = raw[y * lineBytes + i];
            const int a = i >= bpp ? raw[y * lineBytes + i - bpp] : 0;
            const int b = y > 0 ? raw[(y - 1) * lineBytes + i] : 0;
            const int c = (y > 0 && i >= bpp) ? raw[(y - 1) * lineBytes + i - bpp] : 0;
            const int predicted = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : type == 4 ? paethPredictor(a, b, c) : 0;
            out.push_back(static_cast<uint8_t>(x - predicted));
        }
    }
    return out;
}

TEST(PngDecoder, EveryFilterTypeRoundTrips) {
    struct Format {
        uint8_t colourType, depth;
        size_t bytesPerPixel;
    };
    // Bytes per pixel: grey 8-bit 1, RGB 8-bit 3, RGBA 16-bit 8.
    const Format formats[] = {{0, 8, 1}, {2, 8, 3}, {6, 16, 8}};
    for (const Format& f : formats) {
        const uint32_t w = 5, h = 4;
        Bytes raw(w * h * f.bytesPerPixel);
        // A fixed seed keeps the random samples the same on every run.
        std::srand(3);
        for (uint8_t& v : raw) v = static_cast<uint8_t>(std::rand());
        for (uint8_t type = 0; type <= 4; ++type) {
            PngBuilder p;
            p.width = w;
            p.height = h;
            p.colourType = f.colourType;
            p.bitDepth = f.depth;
            p.imageData(filterImage(raw, w * f.bytesPerPixel, f.bytesPerPixel, type)).end();
            const Decoded d = decode(p.bytes(), false);
            ASSERT_EQ(d.code, 0u);
            EXPECT_EQ(d.pixels, raw) << "filter " << int(type) << " colour type " << int(f.colourType);
        }
    }
}

TEST(PngDecoder, Adam7OfWidthOneSkipsEmptyPasses) {
    // Passes 1, 3 and 5 have width 0 and take no bytes at all.
    PngBuilder p;
    p.width = 1;
    p.height = 5;
    p.colourType = 0;
    p.interlace = 1;
    // The five scanlines hold rows 0, 4, 2, then 1 and 3, which reorders to 10, 20, 30, 40, 50.
    p.imageData({0, 10, 0, 50, 0, 30, 0, 20, 0, 40}).end();
    const Decoded d = decode(p.bytes(), false);
    ASSERT_EQ(d.code, 0u);
    EXPECT_EQ(d.pixels, (Bytes{10, 20, 30, 40, 50}));
}

TEST(PngDecoder, SmallSamplesFormOneContinuousBitStream) {
    // 3 x 2 at 2 bits: rows of 6 bits, not padded in the unfiltered image.
    PngBuilder p;
    p.width = 3;
    p.height = 2;
    p.colourType = 0;
    p.bitDepth = 2;
    // Row samples are 01 10 11 and 11 10 01, each first byte ending in 2 padding bits. Joined, the
    // 12 bits are 011011 111001, then 4 zero bits.
    p.imageData({0, 0b01101100, 0, 0b11100100}).end();
    const Decoded d = decode(p.bytes(), false);
    ASSERT_EQ(d.code, 0u);
    EXPECT_EQ(d.pixels, (Bytes{0b01101111, 0b10010000}));
}

// The fuzzer's finds, each with what it must give: every file in the folder
// needs a row here, so a new find comes with its expected result. All three
// announce images without a single pixel; the two interlaced ones have
// only empty passes and a sound stream, so they decode to nothing, while the
// non-interlaced one has a scanline whose filter type is above 4.
TEST(PngDecoder, InputsThatOnceCrashedGiveTheirExpectedResult) {
    const struct {
        const char* file;
        unsigned code;
        unsigned width, height;
    } expected[] = {
        {"adam7-wide-zero-height.png", 0, 587202592, 0},
        {"adam7-zero-width-tall.png", 0, 0, 4194240072u},
        {"zero-width-image.png", unsigned(PngError::FilterTypeUnknown), 0, 32},
    };
    std::vector<std::string> found;
    // The folder listing is sorted and must equal the table's file names, so the table must stay
    // in that order. A file without a row fails, and so does a row without a file.
    for (const auto& entry : std::filesystem::directory_iterator(PNG_REGRESSION_DIR)) {
        found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> listed;
    for (const auto& e : expected) listed.push_back(e.file);
    EXPECT_EQ(found, listed) << "each file of " << PNG_REGRESSION_DIR << " needs its expected result here";

    for (const auto& e : expected) {
        std::ifstream in(std::string(PNG_REGRESSION_DIR) + "/" + e.file, std::ios::binary);
        ASSERT_TRUE(in) << e.file;
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Both output modes must give the same code and size, and no pixels.
        for (const bool rgba : {true, false}) {
            SCOPED_TRACE(std::string(e.file) + (rgba ? ", to RGBA" : ", as stored"));
            const Decoded d = decode(file, rgba);
            EXPECT_EQ(d.code, e.code);
            EXPECT_EQ(d.width, e.width);
            EXPECT_EQ(d.height, e.height);
            EXPECT_TRUE(d.pixels.empty());
        }
    }
}

}  // namespace
