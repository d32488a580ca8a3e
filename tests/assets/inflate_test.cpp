#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "assets/inflate.h"
#include "support/png_builder.h"

// The inflater on bare zlib streams: streams written bit by bit from the
// DEFLATE and zlib formats, and streams made by zlib's compressor for the
// round trips.

namespace {

using Bytes = std::vector<uint8_t>;

struct Inflated {
    InflateError error = InflateError::None;
    Bytes bytes;
};

Inflated inflateAll(const Bytes& stream) {
    Inflated r;
    r.error = inflateZlib(stream.data(), stream.size(), r.bytes);
    return r;
}

// Drives Inflater::run through a window of `room` bytes beyond the history,
// as a streaming caller does: whatever a call produced is taken out and
// only the last 32 KiB stay in front of the next output. Each call can
// write little, so blocks, matches and stored runs end up split across calls.
Inflated inflateInPieces(const Bytes& stream, size_t room) {
    Inflated r;
    Inflater inflater(stream.data(), stream.size());
    r.error = inflater.start();
    if (r.error != InflateError::None) return r;
    Bytes window(inflateHistoryBytes + room + inflateOutputSlack);
    size_t position = 0;
    for (int calls = 0; calls < 1000000; ++calls) {
        const size_t before = position;
        r.error = inflater.run(window.data(), position, window.size());
        r.bytes.insert(r.bytes.end(), window.begin() + before, window.begin() + position);
        if (r.error != InflateError::None || inflater.finished()) return r;
        if (position > inflateHistoryBytes) {
            std::copy(window.begin() + (position - inflateHistoryBytes), window.begin() + position, window.begin());
            position = inflateHistoryBytes;
        }
    }
    ADD_FAILURE() << "the inflater made no progress";
    return r;
}

void blockHeader(DeflateWriter& w, bool final, unsigned type) {
    w.bits(final ? 1 : 0, 1);
    w.bits(type, 2);
}

void storedBlock(DeflateWriter& w, bool final, const Bytes& data) {
    blockHeader(w, final, 0);
    const unsigned n = static_cast<unsigned>(data.size());
    w.bytes({uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
    w.bytes(data);
}

// A match in a fixed-Huffman block: length 3..258 and distance 1..32768,
// each as its symbol and extra bits.
void fixedMatch(DeflateWriter& w, unsigned length, unsigned distance) {
    static const unsigned lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const unsigned lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    unsigned l = 28;
    while (lengthBase[l] > length) --l;
    w.fixedLiteral(257 + l);
    w.bits(length - lengthBase[l], lengthExtra[l]);
    // Distance codes: two per extra-bit count from 2 on.
    unsigned d = 0, base = 1, extra = 0;
    while (base + (1u << extra) <= distance) {
        base += 1u << extra;
        ++d;
        if (d >= 4 && d % 2 == 0) ++extra;
    }
    w.fixedDistance(d);
    w.bits(distance - base, extra);
}

Bytes randomBytes(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out(n);
    for (uint8_t& b : out) b = static_cast<uint8_t>(random());
    return out;
}

Bytes repeat(const Bytes& pattern, size_t n) {
    Bytes out;
    while (out.size() < n) out.push_back(pattern[out.size() % pattern.size()]);
    return out;
}

Bytes join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Inflate, EachBlockKindGivesItsBytesInOneCallAndInPieces) {
    struct Case {
        const char* what;
        Bytes stream;
        Bytes expected;
    };
    std::vector<Case> cases;
    const Bytes text = {'D', 'E', 'F', 'L', 'A', 'T', 'E', ' ', 0, 255, 143, 144};
    cases.push_back({"one stored block", zlibWrap(storedDeflate(text), text), text});
    cases.push_back({"an empty stored block", zlibWrap(storedDeflate({}), {}), {}});
    {
        // Stored blocks end on byte boundaries; the second header follows the
        // first block's bytes, not its bits.
        DeflateWriter w;
        storedBlock(w, false, {1, 2, 3});
        storedBlock(w, true, {4, 5});
        cases.push_back({"two stored blocks", zlibWithoutTrailer(w), {1, 2, 3, 4, 5}});
    }
    cases.push_back({"fixed-Huffman literals of every code length",
                     zlibWrap(fixedHuffmanDeflate(text), text), text});
    {
        DeflateWriter w;
        blockHeader(w, true, 1);
        w.fixedLiteral('a');
        fixedMatch(w, 10, 1);  // a run of the last byte
        w.fixedLiteral(256);
        cases.push_back({"a run at distance 1", zlibWithoutTrailer(w), Bytes(11, 'a')});
    }
    {
        DeflateWriter w;
        blockHeader(w, true, 1);
        for (uint8_t c : {'a', 'b', 'c'}) w.fixedLiteral(c);
        fixedMatch(w, 258, 3);  // overlaps itself: repeats the pattern
        w.fixedLiteral(256);
        cases.push_back({"the longest match, overlapping", zlibWithoutTrailer(w), repeat({'a', 'b', 'c'}, 261)});
    }
    {
        const Bytes start = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170};
        DeflateWriter w;
        blockHeader(w, true, 1);
        for (uint8_t c : start) w.fixedLiteral(c);
        // Lengths and distances with extra bits, each shorter and longer
        // than its distance (so overlapping), on both sides of 8 and 16.
        const unsigned matches[][2] = {{12, 6}, {100, 9}, {30, 8}, {20, 7}, {9, 2}, {7, 15}, {258, 16}, {40, 17}, {19, 33}};
        Bytes expected = start;
        for (const auto& m : matches) {
            fixedMatch(w, m[0], m[1]);
            // What a match means: byte by byte from `distance` back.
            for (unsigned i = 0; i < m[0]; ++i) expected.push_back(expected[expected.size() - m[1]]);
        }
        w.fixedLiteral(256);
        cases.push_back({"matches with extra bits, overlapping or not", zlibWithoutTrailer(w), expected});
    }
    {
        // A match reaches back into an earlier block, 32768 bytes: the
        // farthest a distance goes.
        const Bytes far = randomBytes(32768, 7);
        DeflateWriter w;
        storedBlock(w, false, far);
        blockHeader(w, true, 1);
        fixedMatch(w, 258, 32768);
        fixedMatch(w, 5, 1);
        w.fixedLiteral(256);
        Bytes expected = join(far, Bytes(far.begin(), far.begin() + 258));
        expected.resize(expected.size() + 5, expected.back());
        cases.push_back({"a match 32768 bytes back, across blocks", zlibWithoutTrailer(w), expected});
    }
    {
        // Literal/length symbols 0, 1, 2 and end-of-block have 2-bit codes 00,
        // 01, 10, 11, sent through a code-length code of 4-bit codes; the one
        // distance code has length 0.
        DeflateWriter w;
        blockHeader(w, true, 2);
        w.bits(0, 5);   // HLIT 257
        w.bits(0, 5);   // HDIST 1
        w.bits(15, 4);  // HCLEN 19
        // In transmission order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12,
        // 3, 13, 2, 14, 1, 15: 0, 2 and 18 get codes 00, 01 and 10.
        for (unsigned length : {0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}) w.bits(length, 3);
        for (int i = 0; i < 3; ++i) w.huffman(1, 2);  // symbols 0, 1, 2: length 2
        w.huffman(2, 2);
        w.bits(127, 7);  // 138 zeros
        w.huffman(2, 2);
        w.bits(115 - 11, 7);  // 115 zeros, up to symbol 255
        w.huffman(1, 2);  // end of block: length 2
        w.huffman(0, 2);  // the distance: length 0
        for (unsigned symbol : {2, 0, 1, 1, 2}) w.huffman(symbol, 2);
        w.huffman(3, 2);
        cases.push_back({"a dynamic block", zlibWithoutTrailer(w), {2, 0, 1, 1, 2}});
    }
    {
        // A stored block and two fixed-Huffman ones, the later ones copying
        // from the earlier.
        DeflateWriter w;
        storedBlock(w, false, text);
        blockHeader(w, false, 1);
        fixedMatch(w, 8, 12);
        w.fixedLiteral(256);
        blockHeader(w, true, 1);
        fixedMatch(w, 20, 20);
        w.fixedLiteral(256);
        const Bytes first = join(text, Bytes(text.begin(), text.begin() + 8));
        cases.push_back({"blocks of two kinds referring back", zlibWithoutTrailer(w), join(first, first)});
    }

    for (const Case& c : cases) {
        const Inflated whole = inflateAll(c.stream);
        EXPECT_EQ(whole.error, InflateError::None) << c.what;
        EXPECT_EQ(whole.bytes, c.expected) << c.what;
        const Inflated pieces = inflateInPieces(c.stream, 7);
        EXPECT_EQ(pieces.error, InflateError::None) << c.what;
        EXPECT_EQ(pieces.bytes, c.expected) << c.what;
    }
}

// zlib's compressor with each of its strategies. The data has text-like
// repeats near and far, runs and incompressible stretches, and is longer
// than a stored block (65535 bytes) and than the window.
TEST(Inflate, WhatZlibCompressesComesBackWhole) {
    Bytes data;
    std::mt19937 random(2026);
    const std::string words[] = {"lattice ", "tunnel ", "meridian ", "beat ", "sphere ", "nebula "};
    while (data.size() < 300000) {
        switch (random() % 4) {
            case 0:
                for (int i = 0; i < 40; ++i) {
                    const std::string& word = words[random() % 6];
                    data.insert(data.end(), word.begin(), word.end());
                }
                break;
            case 1: data.resize(data.size() + random() % 700, static_cast<uint8_t>(random())); break;
            case 2: {
                const Bytes noise = randomBytes(random() % 3000, static_cast<uint32_t>(random()));
                data.insert(data.end(), noise.begin(), noise.end());
                break;
            }
            default:  // a copy of something up to 40000 bytes back
                if (data.size() > 40000) {
                    const size_t from = data.size() - 1000 - random() % 39000;
                    const Bytes copy(data.begin() + from, data.begin() + from + 900);
                    data.insert(data.end(), copy.begin(), copy.end());
                }
                break;
        }
    }

    const struct {
        const char* what;
        int level, strategy, windowBits;
    } settings[] = {
        {"stored (level 0)", 0, Z_DEFAULT_STRATEGY, 15},
        {"dynamic (level 9)", 9, Z_DEFAULT_STRATEGY, 15},
        {"fixed codes only", 6, Z_FIXED, 15},
        {"Huffman only", 6, Z_HUFFMAN_ONLY, 15},
        {"runs only", 6, Z_RLE, 15},
        {"a 512-byte window", 6, Z_DEFAULT_STRATEGY, 9},
    };
    for (const auto& s : settings) {
        z_stream z{};
        ASSERT_EQ(deflateInit2(&z, s.level, Z_DEFLATED, s.windowBits, 9, s.strategy), Z_OK);
        Bytes stream(deflateBound(&z, data.size()));
        z.next_in = data.data();
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = stream.data();
        z.avail_out = static_cast<uInt>(stream.size());
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END) << s.what;
        stream.resize(z.total_out);
        deflateEnd(&z);

        const Inflated whole = inflateAll(stream);
        EXPECT_EQ(whole.error, InflateError::None) << s.what;
        EXPECT_TRUE(whole.bytes == data) << s.what << ": " << whole.bytes.size() << " bytes of " << data.size();
        for (size_t room : {size_t(300), size_t(70000)}) {
            const Inflated pieces = inflateInPieces(stream, room);
            EXPECT_EQ(pieces.error, InflateError::None) << s.what << ", room " << room;
            EXPECT_TRUE(pieces.bytes == data) << s.what << ", room " << room;
        }
    }
}

// A zlib header with its check value made right.
Bytes zlibHeader(uint8_t cmf, uint8_t flags) {
    const unsigned check = (cmf * 256u + flags) % 31;
    return {cmf, static_cast<uint8_t>(flags + (check ? 31 - check : 0))};
}

// The start of a dynamic block with 257 literal lengths and one distance
// length to follow. Its code-length code is complete over 15 symbols of
// 4 bits each: 0, 2..12, 16, 17 and 18 (HCLEN 17 leaves 1, 13, 14 and 15
// without a code).
void dynamicHeader(DeflateWriter& w) {
    blockHeader(w, true, 2);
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

TEST(Inflate, BrokenStreamsStopWithTheirCode) {
    struct Case {
        const char* what;
        Bytes stream;
        InflateError error;
    };
    const Bytes twoBytes = storedDeflate({0, 1});
    std::vector<Case> cases = {
        {"no bytes", {}, InflateError::ZlibDataTooShort},
        {"one byte", {0x78}, InflateError::ZlibDataTooShort},
        {"check value", {0x78, 0x02, 0, 0}, InflateError::ZlibCheckValue},
        {"method 7", join(zlibHeader(0x77, 0), twoBytes), InflateError::ZlibMethodOrWindow},
        {"window of 64 KiB", join(zlibHeader(0x88, 0), twoBytes), InflateError::ZlibMethodOrWindow},
        {"preset dictionary", join(zlibHeader(0x78, 0x20), twoBytes), InflateError::ZlibPresetDictionary},
        {"no block header", {0x78, 0x01}, InflateError::BlockHeaderPastData},
    };
    {
        DeflateWriter w;
        blockHeader(w, true, 3);
        cases.push_back({"block type 3", zlibWithoutTrailer(w), InflateError::BlockTypeReserved});
    }
    {
        DeflateWriter w;
        blockHeader(w, true, 0);
        w.bytes({7, 0, 7, 0});
        cases.push_back({"LEN and NLEN", zlibWithoutTrailer(w), InflateError::StoredLengthMismatch});
    }
    {
        DeflateWriter w;
        blockHeader(w, true, 0);
        w.bytes({200, 0, 55, 255, 1, 2});
        cases.push_back({"stored block past the data", zlibWithoutTrailer(w), InflateError::StoredBlockPastData});
    }
    {
        DeflateWriter w;
        blockHeader(w, true, 0);
        w.bytes({7, 0});
        cases.push_back({"stored header past the data", zlibWithoutTrailer(w), InflateError::BlockHeaderPastData});
    }
    {
        // A block that is not the last, then nothing.
        DeflateWriter w;
        storedBlock(w, false, {1, 2});
        cases.push_back({"no final block", zlibWithoutTrailer(w), InflateError::BlockHeaderPastData});
    }
    {
        // Five 9-bit literals end on a byte boundary; the next symbol has no bits.
        DeflateWriter w;
        blockHeader(w, true, 1);
        for (int i = 0; i < 5; ++i) w.fixedLiteral(200);
        cases.push_back({"end of data inside a symbol", zlibWithoutTrailer(w), InflateError::HuffmanDataEnded});
    }
    {
        // Six 9-bit literals and length symbol 265 end on a byte boundary;
        // its extra bit is missing.
        DeflateWriter w;
        blockHeader(w, true, 1);
        for (int i = 0; i < 6; ++i) w.fixedLiteral(200);
        w.fixedLiteral(265);
        cases.push_back({"length extra bits", zlibWithoutTrailer(w), InflateError::MatchExtraPastData});
    }
    {
        // Distance symbol 28 carries 13 extra bits; only 5 are there.
        DeflateWriter w;
        blockHeader(w, true, 1);
        for (int i = 0; i < 5; ++i) w.fixedLiteral(200);
        w.fixedLiteral(257);
        w.fixedDistance(28);
        w.bits(0, 5);
        cases.push_back({"distance extra bits", zlibWithoutTrailer(w), InflateError::MatchExtraPastData});
    }
    for (unsigned symbol : {30u, 31u}) {
        DeflateWriter w;
        blockHeader(w, true, 1);
        w.fixedLiteral(0);
        w.fixedLiteral(257);
        w.fixedDistance(symbol);
        w.fixedLiteral(256);
        cases.push_back({symbol == 30 ? "distance symbol 30" : "distance symbol 31", zlibWithoutTrailer(w),
                         InflateError::DistanceSymbolUnknown});
    }
    {
        DeflateWriter w;
        blockHeader(w, true, 1);
        w.fixedLiteral(0);
        fixedMatch(w, 3, 2);  // one byte was produced
        w.fixedLiteral(256);
        cases.push_back({"distance before the start", zlibWithoutTrailer(w), InflateError::DistanceBeforeStart});
    }
    {
        DeflateWriter w;
        blockHeader(w, true, 2);
        cases.push_back({"dynamic header past the data", zlibWithoutTrailer(w), InflateError::DynamicHeaderPastData});
    }
    {
        DeflateWriter w;
        dynamicHeader(w);
        codeLength(w, 16);
        w.bits(0, 2);
        cases.push_back({"repeat with nothing to repeat", zlibWithoutTrailer(w), InflateError::RepeatWithoutLength});
    }
    {
        DeflateWriter w;
        dynamicHeader(w);
        for (int i = 0; i < 256; ++i) codeLength(w, 8);
        codeLength(w, 16);
        w.bits(3, 2);  // six more, but only two lengths are left
        cases.push_back({"repeat overrun", zlibWithoutTrailer(w), InflateError::RepeatPastLengths});
    }
    {
        DeflateWriter w;
        dynamicHeader(w);
        for (int i = 0; i < 256; ++i) codeLength(w, 8);
        codeLength(w, 17);
        w.bits(0, 3);
        cases.push_back({"zero run overrun", zlibWithoutTrailer(w), InflateError::ZeroRunPastLengths});
    }
    {
        DeflateWriter w;
        dynamicHeader(w);
        codeLength(w, 18);
        w.bits(127, 7);  // 138 zeros
        codeLength(w, 18);
        w.bits(127, 7);  // 138 more: past 258
        cases.push_back({"long zero run overrun", zlibWithoutTrailer(w), InflateError::LongZeroRunPastLengths});
    }
    {
        // 68 bits of block and tree header, two lengths and the repeat
        // symbol end on a byte boundary: its two extra bits are missing.
        DeflateWriter w;
        dynamicHeader(w);
        for (int i = 0; i < 2; ++i) codeLength(w, 8);
        codeLength(w, 16);
        cases.push_back({"code-length extra bits", zlibWithoutTrailer(w), InflateError::CodeLengthExtraPastData});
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
        cases.push_back({"no end-of-block code", zlibWithoutTrailer(w), InflateError::EndOfBlockCodeMissing});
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
        cases.push_back({"over-subscribed code", zlibWithoutTrailer(w), InflateError::CodeLengthsNotATree});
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
        cases.push_back({"code outside the tree", zlibWithoutTrailer(w), InflateError::HuffmanCodeUnassigned});
    }

    for (const Case& c : cases) {
        EXPECT_EQ(inflateAll(c.stream).error, c.error) << c.what;
        EXPECT_EQ(inflateInPieces(c.stream, 1).error, c.error) << c.what << ", in pieces";
    }
}

// The start of a dynamic block for `literalCount` literal/length symbols
// and one distance symbol, sent with a code-length code in which 0, 1, 15
// and 18 have the 2-bit codes 00, 01, 10 and 11. 74 bits.
void dynamicHeaderWithLongCodes(DeflateWriter& w, unsigned literalCount) {
    blockHeader(w, true, 2);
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

TEST(Inflate, IncompleteCodesDecodeUntilTheirBitsLeaveTheCode) {
    struct Case {
        const char* what;
        Bytes stream;
        InflateError error;
    };
    // Each stream starts with the codes above and seven zero literals.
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
        cases.push_back({"the long end-of-block code", zlibWithoutTrailer(w), InflateError::None});
    }
    {
        // 1, twelve zeros and a 1: no code starts so; walking the code's tree
        // bit by bit finds out at the 14th bit, and 14 bits are there.
        DeflateWriter w = start(257);
        w.huffman(0x2001, 14);
        w.bits(0, 16);
        cases.push_back({"14 bits that start no code", zlibWithoutTrailer(w), InflateError::HuffmanCodeUnassigned});
    }
    {
        // 1 and four zeros fill the last byte: the data ends inside the code.
        DeflateWriter w = start(257);
        w.huffman(1, 1);
        Bytes stream = zlibWithoutTrailer(w);
        EXPECT_EQ(stream.size(), 2u + 14);
        cases.push_back({"the data ends inside the long code", stream, InflateError::HuffmanDataEnded});
    }
    {
        DeflateWriter w = start(257);
        w.huffman(3, 2);
        w.bits(0, 16);
        cases.push_back({"two bits that start no code", zlibWithoutTrailer(w), InflateError::HuffmanCodeUnassigned});
    }
    {
        // 100 + 5 + 15 bits end on a byte boundary: no bit for the distance.
        DeflateWriter w;
        literalZeroAndLongCodes(w, 258);
        for (int i = 0; i < 5; ++i) w.huffman(0, 1);
        w.huffman(0x4001, 15);  // length 3
        Bytes stream = zlibWithoutTrailer(w);
        EXPECT_EQ(stream.size(), 2u + 15);
        cases.push_back({"a match at the end of the data", stream, InflateError::HuffmanDataEnded});
        w.bits(0, 8);
        cases.push_back({"a match without a distance code", zlibWithoutTrailer(w), InflateError::HuffmanCodeUnassigned});
    }
    for (const Case& c : cases) {
        const Inflated r = inflateAll(c.stream);
        EXPECT_EQ(r.error, c.error) << c.what;
        if (c.error == InflateError::None) {
            EXPECT_EQ(r.bytes, Bytes(7, 0)) << c.what;
        }
    }
}

TEST(Inflate, CodeLengthsThatFormNoTreeAreRefused) {
    // A code-length code of n codes of 7 bits leaves most of its space
    // unused. Up to 16 such codes the tree has at most 18 inner nodes, no
    // more than the 19 symbols allow; 17 need 22 and are refused.
    auto sevenBitCodeLengthCode = [](unsigned codes) {
        DeflateWriter w;
        blockHeader(w, true, 2);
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
        const Inflated r = inflateAll(zlibWithoutTrailer(w));
        ASSERT_EQ(r.error, InflateError::None);
        EXPECT_EQ(r.bytes, (Bytes{0, 1, 2, 1, 0, 2, 2}));
    }
    {
        DeflateWriter w = sevenBitCodeLengthCode(17);
        w.bits(0, 32);
        EXPECT_EQ(inflateAll(zlibWithoutTrailer(w)).error, InflateError::CodeLengthsNotATree) << "17 seven-bit codes";
    }
    {
        // Three code-length codes of 1 bit are over-subscribed.
        DeflateWriter w;
        blockHeader(w, true, 2);
        w.bits(0, 5);
        w.bits(0, 5);
        w.bits(0, 4);  // HCLEN 4: 16, 17, 18, 0
        for (unsigned length : {1, 1, 1, 0}) w.bits(length, 3);
        w.bits(0, 32);
        EXPECT_EQ(inflateAll(zlibWithoutTrailer(w)).error, InflateError::CodeLengthsNotATree)
            << "over-subscribed code-length code";
    }
}

}  // namespace
