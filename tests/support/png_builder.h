#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds PNG files byte by byte for decoder tests: any header values, any
// chunks in any order, and DEFLATE streams written bit by bit, so that every
// field can be made wrong on purpose.

// Bits in DEFLATE order: values least significant bit first, Huffman codes
// most significant bit first.
class DeflateWriter {
public:
    void bits(unsigned value, unsigned count);
    void huffman(unsigned code, unsigned length);
    // A fixed-Huffman literal/length symbol (0..287) or distance symbol.
    void fixedLiteral(unsigned symbol);
    void fixedDistance(unsigned symbol) { huffman(symbol, 5); }
    void alignToByte();
    void bytes(const std::vector<uint8_t>& data);
    std::vector<uint8_t> finish();

private:
    std::vector<uint8_t> out_;
    unsigned bitPosition_ = 0;
};

// DEFLATE helpers: the data in one final stored block, or in fixed-Huffman
// literals.
std::vector<uint8_t> storedDeflate(const std::vector<uint8_t>& data);
std::vector<uint8_t> fixedHuffmanDeflate(const std::vector<uint8_t>& data);

// A zlib stream: header 0x78 0x01, the DEFLATE data, then the Adler-32 of
// `original` (or a wrong one on request).
std::vector<uint8_t> zlibWrap(const std::vector<uint8_t>& deflate, const std::vector<uint8_t>& original,
                              bool wrongAdler = false);

// A zlib header and the bits written to `w`, with no Adler-32 trailer: the
// data ends exactly where the bits do.
std::vector<uint8_t> zlibWithoutTrailer(DeflateWriter& w);

uint32_t crc32Of(const std::string& type, const std::vector<uint8_t>& data);

struct PngBuilder {
    uint32_t width = 1, height = 1;
    uint8_t bitDepth = 8, colourType = 6, compression = 0, filter = 0, interlace = 0;
    std::vector<uint8_t> body;  // everything after IHDR

    PngBuilder& chunk(const std::string& type, const std::vector<uint8_t>& data, bool wrongCrc = false);
    // One IDAT holding the zlib stream of `scanlines` (filter bytes included) in a stored block.
    PngBuilder& imageData(const std::vector<uint8_t>& scanlines);
    PngBuilder& end() { return chunk("IEND", {}); }
    std::vector<uint8_t> bytes() const;
};
