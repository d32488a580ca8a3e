/*
 * Writes DEFLATE, zlib and PNG bytes by hand. DeflateWriter packs bits into out_ from each byte's
 * lowest bit and starts a fresh byte whenever bitPosition_ wraps to 0. storedDeflate and
 * fixedHuffmanDeflate build streams with it, and zlibWrap and zlibWithoutTrailer frame them.
 * PngBuilder appends chunks to body, which bytes() places after the signature and an IHDR built
 * from the fields at that moment.
 */
#include "png_builder.h"

void DeflateWriter::bits(unsigned value, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        // For example, bits(1, 1) then bits(1, 2) leave the byte 0x03: bits 0 and 1 set, bit 2
        // clear.
        if (bitPosition_ == 0) out_.push_back(0);
        if ((value >> i) & 1u) out_.back() |= static_cast<uint8_t>(1u << bitPosition_);
        bitPosition_ = (bitPosition_ + 1) & 7;
    }
}

void DeflateWriter::huffman(unsigned code, unsigned length) {
    // The code's highest bit goes first, as DEFLATE stores Huffman codes.
    for (unsigned i = 0; i < length; ++i) bits((code >> (length - 1 - i)) & 1u, 1);
}

void DeflateWriter::fixedLiteral(unsigned symbol) {
    // These are the four ranges of the fixed literal/length code, each an offset into a run of
    // codes of one length.
    if (symbol < 144) {
        huffman(0x30 + symbol, 8);
    } else if (symbol < 256) {
        huffman(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
        huffman(symbol - 256, 7);
    } else {
        huffman(0xC0 + symbol - 280, 8);
    }
}

// A partly filled byte is kept as it is; the next bit starts a new byte.
void DeflateWriter::alignToByte() { bitPosition_ = 0; }

void DeflateWriter::bytes(const std::vector<uint8_t>& data) {
    alignToByte();
    out_.insert(out_.end(), data.begin(), data.end());
}

std::vector<uint8_t> DeflateWriter::finish() { return out_; }

std::vector<uint8_t> storedDeflate(const std::vector<uint8_t>& data) {
    DeflateWriter w;
    w.bits(1, 1);  // final
    w.bits(0, 2);  // stored
    const unsigned length = static_cast<unsigned>(data.size());
    // LEN, then its one's complement NLEN, each two bytes low first, after the block header is
    // padded to a byte.
    w.bytes({static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8),
             static_cast<uint8_t>(~length & 0xFF), static_cast<uint8_t>((~length >> 8) & 0xFF)});
    w.bytes(data);
    return w.finish();
}

std::vector<uint8_t> fixedHuffmanDeflate(const std::vector<uint8_t>& data) {
    DeflateWriter w;
    w.bits(1, 1);
    // BTYPE 1 is fixed Huffman; symbol 256 below ends the block.
    w.bits(1, 2);
    for (uint8_t byte : data) w.fixedLiteral(byte);
    w.fixedLiteral(256);
    return w.finish();
}

std::vector<uint8_t> zlibWithoutTrailer(DeflateWriter& w) {
    std::vector<uint8_t> out = {0x78, 0x01};
    const std::vector<uint8_t> deflate = w.finish();
    out.insert(out.end(), deflate.begin(), deflate.end());
    return out;
}

std::vector<uint8_t> zlibWrap(const std::vector<uint8_t>& deflate, const std::vector<uint8_t>& original,
                              bool wrongAdler) {
    std::vector<uint8_t> out = {0x78, 0x01};
    out.insert(out.end(), deflate.begin(), deflate.end());
    // This is the Adler-32 of the uncompressed data, stored big-endian; an empty original gives
    // 0x00000001.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : original) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    uint32_t adler = (b << 16) | a;
    if (wrongAdler) adler ^= 0x12345678;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
    return out;
}

uint32_t crc32Of(const std::string& type, const std::vector<uint8_t>& data) {
    uint32_t crc = 0xFFFFFFFFu;
    auto feed = [&](uint8_t byte) {
        crc ^= byte;
        // 0u - (crc & 1u) is all ones when the low bit is set, which applies the reflected
        // polynomial without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    };
    // A chunk's CRC covers its type and data, not its length.
    for (char c : type) feed(static_cast<uint8_t>(c));
    for (uint8_t byte : data) feed(byte);
    return ~crc;
}

namespace {

void putBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

PngBuilder& PngBuilder::chunk(const std::string& type, const std::vector<uint8_t>& data, bool wrongCrc) {
    putBigEndian32(body, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    putBigEndian32(body, crc32Of(type, data) ^ (wrongCrc ? 1u : 0u));
    return *this;
}

PngBuilder& PngBuilder::imageData(const std::vector<uint8_t>& scanlines) {
    return chunk("IDAT", zlibWrap(storedDeflate(scanlines), scanlines));
}

std::vector<uint8_t> PngBuilder::bytes() const {
    std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> ihdr;
    putBigEndian32(ihdr, width);
    putBigEndian32(ihdr, height);
    // IHDR is rebuilt from the fields at each call, so it always comes first and can hold any
    // values, valid or not.
    ihdr.insert(ihdr.end(), {bitDepth, colourType, compression, filter, interlace});
    putBigEndian32(out, 13);
    out.insert(out.end(), {'I', 'H', 'D', 'R'});
    out.insert(out.end(), ihdr.begin(), ihdr.end());
    putBigEndian32(out, crc32Of("IHDR", ihdr));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
