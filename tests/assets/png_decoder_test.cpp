#include <gtest/gtest.h>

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

struct Decoded {
    unsigned code = 0;
    unsigned width = 0, height = 0;
    Bytes pixels;
};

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
    png.imageData({0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 9, 10, 11, 12, 13, 14, 15, 16}).end();
    return png;
}

// An IDAT of a raw zlib stream: header bytes then DEFLATE bits, no trailer,
// so the data ends exactly where the bits do.
Bytes rawZlib(DeflateWriter& w) {
    Bytes out = {0x78, 0x01};
    const Bytes deflate = w.finish();
    out.insert(out.end(), deflate.begin(), deflate.end());
    return out;
}

PngBuilder greyImageWithIdat(const Bytes& idat, uint32_t width = 6, uint32_t height = 1) {
    PngBuilder png;
    png.width = width;
    png.height = height;
    png.colourType = 0;
    png.chunk("IDAT", idat).end();
    return png;
}

// The start of a dynamic block with 257 literal lengths and one distance
// length to follow. Its code-length code is complete over 15 symbols of
// 4 bits each: 0, 2..12, 16, 17 and 18 (HCLEN 17 leaves 1, 13, 14 and 15
// without a code).
void dynamicHeader(DeflateWriter& w) {
    w.bits(1, 1);
    w.bits(2, 2);
    w.bits(0, 5);   // HLIT 257
    w.bits(0, 5);   // HDIST 1
    w.bits(13, 4);  // HCLEN 17
    // In transmission order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14.
    for (unsigned length : {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 4, 0}) w.bits(length, 3);
}

// Writes one code-length symbol with the code of dynamicHeader.
void codeLength(DeflateWriter& w, unsigned symbol) {
    const unsigned code = symbol == 0 ? 0 : symbol <= 12 ? symbol - 1 : symbol - 4;  // 16 -> 12, 17 -> 13, 18 -> 14
    w.huffman(code, 4);
}

Bytes withZlibHeader(uint8_t cmf, uint8_t flags) {
    // Make the check value a multiple of 31 unless asked not to.
    const unsigned check = (cmf * 256u + flags) % 31;
    const uint8_t fixedFlags = static_cast<uint8_t>(flags + (check ? 31 - check : 0));
    Bytes stream = {cmf, fixedFlags};
    const Bytes deflate = storedDeflate({0, 1});
    stream.insert(stream.end(), deflate.begin(), deflate.end());
    return stream;
}

TEST(PngDecoder, ResultCodesOfBrokenFiles) {
    const Bytes good = rgbaImage().bytes();
    auto changed = [&](size_t offset, uint8_t value) {
        Bytes b = good;
        b[offset] = value;
        return b;
    };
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
        {"zlib check value", greyImageWithIdat({0x78, 0x02, 0, 0}).bytes(), 24},
        {"zlib method 7", greyImageWithIdat(withZlibHeader(0x77, 0)).bytes(), 25},
        {"zlib window 64 KiB", greyImageWithIdat(withZlibHeader(0x88, 0)).bytes(), 25},
        {"zlib dictionary", greyImageWithIdat(withZlibHeader(0x78, 0x20)).bytes(), 26},
        {"no block header", greyImageWithIdat({0x78, 0x01}).bytes(), 52},
    };

    // A chunk length of 2^31.
    {
        Bytes b = good;
        b[33] = 0x80;
        cases.push_back({"chunk length 2^31", b, 63});
    }
    // DEFLATE streams, bit by bit.
    {
        DeflateWriter w;
        w.bits(1, 1);
        w.bits(3, 2);
        cases.push_back({"block type 3", greyImageWithIdat(rawZlib(w)).bytes(), 20});
    }
    {
        DeflateWriter w;
        w.bits(1, 1);
        w.bits(0, 2);
        w.bytes({7, 0, 7, 0});
        cases.push_back({"LEN and NLEN", greyImageWithIdat(rawZlib(w)).bytes(), 21});
    }
    {
        DeflateWriter w;
        w.bits(1, 1);
        w.bits(0, 2);
        w.bytes({200, 0, 55, 255, 1, 2});
        cases.push_back({"stored block past the data", greyImageWithIdat(rawZlib(w)).bytes(), 23});
    }
    {
        DeflateWriter w;
        w.bits(1, 1);
        w.bits(0, 2);
        cases.push_back({"stored header past the data", greyImageWithIdat(rawZlib(w)).bytes(), 52});
    }
    {
        // Five 9-bit literals end on a byte boundary; the next symbol has no bits.
        DeflateWriter w;
        w.bits(1, 1);
        w.bits(1, 2);
        for (int i = 0; i < 5; ++i) w.fixedLiteral(200);
        cases.push_back({"end of data inside a symbol", greyImageWithIdat(rawZlib(w)).bytes(), 10});
    }
    {
        // Six 9-bit literals and length symbol 265 end on a byte boundary;
        // its extra bit is missing.
        DeflateWriter w;
        w.bits(1, 1);
        w.bits(1, 2);
        for (int i = 0; i < 6; ++i) w.fixedLiteral(200);
        w.fixedLiteral(265);
        cases.push_back({"length extra bits", greyImageWithIdat(rawZlib(w)).bytes(), 51});
    }
    {
        DeflateWriter w;
        w.bits(1, 1);
        w.bits(1, 2);
        w.fixedLiteral(0);
        w.fixedLiteral(257);
        w.fixedDistance(30);
        cases.push_back({"distance symbol 30", greyImageWithIdat(zlibWrap(w.finish(), {})).bytes(), 18});
    }
    {
        DeflateWriter w;
        w.bits(1, 1);
        w.bits(1, 2);
        w.fixedLiteral(0);
        w.fixedLiteral(257);
        w.fixedDistance(1);  // distance 2, but one byte was produced
        cases.push_back({"distance before the start", greyImageWithIdat(zlibWrap(w.finish(), {})).bytes(),
                         pngDistanceBeforeStart});
    }
    {
        DeflateWriter w;
        w.bits(1, 1);
        w.bits(2, 2);
        cases.push_back({"dynamic header past the data", greyImageWithIdat(rawZlib(w)).bytes(), 49});
    }
    {
        DeflateWriter w;
        dynamicHeader(w);
        codeLength(w, 16);
        w.bits(0, 2);
        cases.push_back({"repeat with nothing to repeat", greyImageWithIdat(zlibWrap(w.finish(), {})).bytes(),
                         pngRepeatWithoutLength});
    }
    {
        DeflateWriter w;
        dynamicHeader(w);
        for (int i = 0; i < 256; ++i) codeLength(w, 8);
        codeLength(w, 16);
        w.bits(3, 2);  // six more, but only two lengths are left
        cases.push_back({"repeat overrun", greyImageWithIdat(zlibWrap(w.finish(), {})).bytes(), 13});
    }
    {
        DeflateWriter w;
        dynamicHeader(w);
        for (int i = 0; i < 256; ++i) codeLength(w, 8);
        codeLength(w, 17);
        w.bits(0, 3);
        cases.push_back({"zero run overrun", greyImageWithIdat(zlibWrap(w.finish(), {})).bytes(), 14});
    }
    {
        DeflateWriter w;
        dynamicHeader(w);
        codeLength(w, 18);
        w.bits(127, 7);  // 138 zeros
        codeLength(w, 18);
        w.bits(127, 7);  // 138 more: past 258
        cases.push_back({"long zero run overrun", greyImageWithIdat(zlibWrap(w.finish(), {})).bytes(), 15});
    }
    {
        // 68 bits of block and tree header, two lengths and the repeat
        // symbol end on a byte boundary: its two extra bits are missing.
        DeflateWriter w;
        dynamicHeader(w);
        for (int i = 0; i < 2; ++i) codeLength(w, 8);
        codeLength(w, 16);
        Bytes idat = rawZlib(w);
        cases.push_back({"code-length extra bits", greyImageWithIdat(idat).bytes(), 50});
    }
    {
        // Lengths only for literal 65: no end-of-block code.
        DeflateWriter w;
        dynamicHeader(w);
        codeLength(w, 18);
        w.bits(65 - 11, 7);
        codeLength(w, 2);
        codeLength(w, 18);
        w.bits(127, 7);
        codeLength(w, 18);
        w.bits(258 - 66 - 138 - 11, 7);
        cases.push_back({"no end-of-block code", greyImageWithIdat(zlibWrap(w.finish(), {})).bytes(), 64});
    }
    {
        // Five literal codes of length 2 cannot form a tree.
        DeflateWriter w;
        dynamicHeader(w);
        for (int i = 0; i < 4; ++i) codeLength(w, 2);
        codeLength(w, 18);
        w.bits(138 - 11, 7);
        codeLength(w, 18);
        w.bits(114 - 11, 7);
        codeLength(w, 2);  // symbol 256
        codeLength(w, 0);  // the one distance length
        cases.push_back({"over-subscribed code", greyImageWithIdat(zlibWrap(w.finish(), {})).bytes(), 55});
    }
    {
        // Literal 0 and end-of-block have 2-bit codes 00 and 01; a 1 bit
        // walks out of the tree.
        DeflateWriter w;
        dynamicHeader(w);
        codeLength(w, 2);
        codeLength(w, 18);
        w.bits(138 - 11, 7);
        codeLength(w, 18);
        w.bits(117 - 11, 7);
        codeLength(w, 2);  // symbol 256
        codeLength(w, 0);
        w.huffman(1, 1);
        w.huffman(1, 1);
        cases.push_back({"code outside the tree", greyImageWithIdat(zlibWrap(w.finish(), {})).bytes(), 11});
    }

    // Scanlines and pixels.
    {
        PngBuilder p = greyImageWithIdat({}, 2, 1);
        p.body.clear();
        p.imageData({5, 1, 2}).end();
        cases.push_back({"filter type 5", p.bytes(), 36});
    }
    {
        PngBuilder p = header(3, 8);
        p.chunk("PLTE", {1, 2, 3, 4, 5, 6}).imageData({0, 2}).end();
        cases.push_back({"8-bit index outside the palette", p.bytes(), 46});
    }
    {
        PngBuilder p = header(3, 2);
        p.chunk("PLTE", {1, 2, 3}).imageData({0, 0x40}).end();
        cases.push_back({"2-bit index outside the palette", p.bytes(), 47});
    }
    {
        PngBuilder p = rgbaImage();
        p.body.clear();
        p.imageData({0, 1, 2, 3, 4, 5, 6, 7, 8}).end();  // one of two scanlines
        cases.push_back({"too few scanlines", p.bytes(), pngInflatedTooShort});
    }

    for (const Case& c : cases) {
        const Decoded d = decode(c.file);
        EXPECT_EQ(d.code, c.code) << c.what;
    }

    unsigned w = 7, h = 7;
    Bytes pixels;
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
    DeflateWriter reserved;
    reserved.bits(1, 1);
    reserved.bits(3, 2);
    DeflateWriter stored;
    stored.bits(1, 1);
    stored.bits(0, 2);
    stored.bytes({7, 0, 7, 0});
    DeflateWriter dynamic;
    dynamic.bits(1, 1);
    dynamic.bits(2, 2);
    const Bytes checkValue = {0x78, 0x02, 0, 0};
    const Bytes dictionary = withZlibHeader(0x78, 0x20);
    const Bytes blockType3 = rawZlib(reserved);
    const Bytes lengthMismatch = rawZlib(stored);
    const Bytes dynamicHeader = rawZlib(dynamic);
    const Bytes headerOnly = {0x78, 0x01};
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
    for (const auto& c : cases) EXPECT_EQ(decode(rgb100(c.idat)).code, c.code) << c.what;
}

// The start of a dynamic block for `literalCount` literal/length symbols
// and one distance symbol, sent with a code-length code in which 0, 1, 15
// and 18 have the 2-bit codes 00, 01, 10 and 11. 74 bits.
void dynamicHeaderWithLongCodes(DeflateWriter& w, unsigned literalCount) {
    w.bits(1, 1);
    w.bits(2, 2);
    w.bits(literalCount - 257, 5);
    w.bits(0, 5);   // HDIST 1
    w.bits(15, 4);  // HCLEN 19
    // In transmission order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15.
    for (unsigned length : {0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2}) w.bits(length, 3);
}

// Literal 0 gets the 1-bit code 0, end-of-block the 15-bit code
// 100000000000000 and, with 258 literal/length symbols, length symbol 257
// the 15-bit code 100000000000001. The distance has no code. 100 bits.
void literalZeroAndLongCodes(DeflateWriter& w, unsigned literalCount) {
    dynamicHeaderWithLongCodes(w, literalCount);
    w.huffman(1, 2);  // literal 0: length 1
    w.huffman(3, 2);  // 18: 138 zeros
    w.bits(127, 7);
    w.huffman(3, 2);  // 18: 117 zeros, up to symbol 255
    w.bits(106, 7);
    for (unsigned i = 256; i < literalCount; ++i) w.huffman(2, 2);  // length 15
    w.huffman(0, 2);  // the one distance: length 0
}

TEST(PngDecoder, IncompleteCodesDecodeUntilTheirBitsLeaveTheCode) {
    struct Case {
        const char* what;
        Bytes idat;
        unsigned code;
    };
    // Each stream starts with the codes above and the scanline of a 6 x 1
    // grey image, seven zero literals.
    auto start = [](unsigned literalCount) {
        DeflateWriter w;
        literalZeroAndLongCodes(w, literalCount);
        for (int i = 0; i < 7; ++i) w.huffman(0, 1);
        return w;
    };
    std::vector<Case> cases;
    {
        DeflateWriter w = start(257);
        w.huffman(0x4000, 15);
        cases.push_back({"the long end-of-block code", rawZlib(w), 0});
    }
    {
        // 1, twelve zeros and a 1: no code starts so; walking the code's tree
        // bit by bit finds out at the 14th bit, and 14 bits are there.
        DeflateWriter w = start(257);
        w.huffman(0x2001, 14);
        w.bits(0, 16);
        cases.push_back({"14 bits that start no code", rawZlib(w), 11});
    }
    {
        // 1 and four zeros fill the last byte: the data ends inside the code.
        DeflateWriter w = start(257);
        w.huffman(1, 1);
        Bytes idat = rawZlib(w);
        EXPECT_EQ(idat.size(), 2u + 14);
        cases.push_back({"the data ends inside the long code", idat, 10});
    }
    {
        DeflateWriter w = start(257);
        w.huffman(3, 2);
        w.bits(0, 16);
        cases.push_back({"two bits that start no code", rawZlib(w), 11});
    }
    {
        // 100 + 5 + 15 bits end on a byte boundary: no bit for the distance.
        DeflateWriter w;
        literalZeroAndLongCodes(w, 258);
        for (int i = 0; i < 5; ++i) w.huffman(0, 1);
        w.huffman(0x4001, 15);  // length 3
        Bytes idat = rawZlib(w);
        EXPECT_EQ(idat.size(), 2u + 15);
        cases.push_back({"a match at the end of the data", idat, 10});
        w.bits(0, 8);
        cases.push_back({"a match without a distance code", rawZlib(w), 11});
    }
    for (const Case& c : cases) {
        const Decoded d = decode(greyImageWithIdat(c.idat).bytes(), false);
        EXPECT_EQ(d.code, c.code) << c.what;
        if (c.code == 0) {
            EXPECT_EQ(d.pixels, Bytes(6, 0)) << c.what;
        }
    }
}

TEST(PngDecoder, CodeLengthsThatFormNoTreeAreRefused) {
    // A code-length code of n codes of 7 bits leaves most of its space
    // unused. Up to 16 such codes the tree has at most 18 inner nodes, no
    // more than the 19 symbols allow; 17 need 22 and are refused.
    auto sevenBitCodeLengthCode = [](unsigned codes) {
        DeflateWriter w;
        w.bits(1, 1);
        w.bits(2, 2);
        w.bits(0, 5);   // HLIT 257
        w.bits(0, 5);   // HDIST 1
        w.bits(15, 4);  // HCLEN 19
        for (unsigned i = 0; i < 19; ++i) w.bits(i < codes ? 7 : 0, 3);
        return w;
    };
    // In transmission order the first 16 code-length symbols are 16, 17, 18,
    // 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2; their codes go in symbol
    // order: 0 -> 0, 2 -> 1, 3 -> 2, ..., 13 -> 12, 16 -> 13, 17 -> 14, 18 -> 15.
    auto sevenBit = [](DeflateWriter& w, unsigned symbol) {
        const unsigned code = symbol == 0 ? 0 : symbol <= 13 ? symbol - 1 : symbol - 3;
        w.huffman(code, 7);
    };
    {
        // 16 codes: decodes. Literals 0, 1, 2 and end-of-block get 2 bits.
        DeflateWriter w = sevenBitCodeLengthCode(16);
        for (int i = 0; i < 3; ++i) sevenBit(w, 2);
        sevenBit(w, 18);
        w.bits(127, 7);  // 138 zeros
        sevenBit(w, 18);
        w.bits(104, 7);  // 115 zeros, up to symbol 255
        sevenBit(w, 2);  // end of block
        sevenBit(w, 0);  // the distance
        for (unsigned literal : {0, 1, 2, 1, 0, 2, 2}) w.huffman(literal, 2);
        w.huffman(3, 2);
        const Decoded d = decode(greyImageWithIdat(rawZlib(w)).bytes(), false);
        ASSERT_EQ(d.code, 0u);
        EXPECT_EQ(d.pixels, (Bytes{1, 2, 1, 0, 2, 2}));
    }
    {
        DeflateWriter w = sevenBitCodeLengthCode(17);
        w.bits(0, 32);
        EXPECT_EQ(decode(greyImageWithIdat(rawZlib(w)).bytes()).code, 55u) << "17 seven-bit codes";
    }
    {
        // Three code-length codes of 1 bit are over-subscribed.
        DeflateWriter w;
        w.bits(1, 1);
        w.bits(2, 2);
        w.bits(0, 5);
        w.bits(0, 5);
        w.bits(0, 4);  // HCLEN 4: 16, 17, 18, 0
        for (unsigned length : {1, 1, 1, 0}) w.bits(length, 3);
        w.bits(0, 32);
        EXPECT_EQ(decode(greyImageWithIdat(rawZlib(w)).bytes()).code, 55u) << "over-subscribed code-length code";
    }
}

TEST(PngDecoder, HeaderSizeIsReportedEvenWhenDecodingFails) {
    PngBuilder p = rgbaImage();
    p.width = 300;
    p.height = 200;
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
        EXPECT_EQ(d.pixels, (Bytes{0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}));
    }
    {
        // tRNS shorter than the palette: the last entry stays opaque.
        PngBuilder p;
        p.width = 3;
        p.colourType = 3;
        p.bitDepth = 4;
        p.chunk("PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90}).chunk("tRNS", {0, 128});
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
    EXPECT_EQ(d.pixels, (Bytes{0x12, 0x80, 0x00, 255, 0x12, 0x00, 0xAB, 0}));
}

TEST(PngDecoder, WrongChecksumsStillDecode) {
    PngBuilder p;
    p.width = 2;
    const Bytes scanline = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    p.chunk("IDAT", zlibWrap(storedDeflate(scanline), scanline, true), true).chunk("tEXt", {'h', 'i'}, true).end();
    const Decoded d = decode(p.bytes());
    ASSERT_EQ(d.code, 0u);
    EXPECT_EQ(d.pixels, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(PngDecoder, OverlappingMatchRepeatsThePattern) {
    DeflateWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixedLiteral(0);  // filter byte
    w.fixedLiteral('a');
    w.fixedLiteral('b');
    w.fixedLiteral(258);  // length 4
    w.fixedDistance(1);   // distance 2
    w.fixedLiteral(256);
    const Decoded d = decode(greyImageWithIdat(zlibWrap(w.finish(), {}), 6, 1).bytes(), false);
    ASSERT_EQ(d.code, 0u);
    EXPECT_EQ(d.pixels, (Bytes{'a', 'b', 'a', 'b', 'a', 'b'}));
}

uint8_t paethPredictor(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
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
    const Format formats[] = {{0, 8, 1}, {2, 8, 3}, {6, 16, 8}};
    for (const Format& f : formats) {
        const uint32_t w = 5, h = 4;
        Bytes raw(w * h * f.bytesPerPixel);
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
    p.imageData({0, 0b01101100, 0, 0b11100100}).end();
    const Decoded d = decode(p.bytes(), false);
    ASSERT_EQ(d.code, 0u);
    EXPECT_EQ(d.pixels, (Bytes{0b01101111, 0b10010000}));
}

TEST(PngDecoder, InputsThatOnceCrashedAreRefusedCleanly) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PNG_REGRESSION_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const bool rgba : {true, false}) {
            const Decoded d = decode(file, rgba);
            if (d.code == 0 && rgba) {
                EXPECT_EQ(d.pixels.size(), size_t(d.width) * d.height * 4);
            }
        }
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
