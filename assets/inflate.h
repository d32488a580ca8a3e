#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Inflating a zlib stream (a two-byte header, then DEFLATE blocks), a piece
// at a time into a window the caller owns. The Adler-32 after the last block
// is not verified. Used by the PNG decoder, which inflates its image data
// straight into scanlines.

// Why an inflation stopped. The numbers are the PNG decoder's result codes
// for the same problems (png_decoder.h's PngError takes them from here).
enum class InflateError : unsigned {
    None = 0,
    HuffmanDataEnded = 10,         // the data ended inside a Huffman code
    HuffmanCodeUnassigned = 11,    // the bits read form no code of the block's Huffman code
    RepeatPastLengths = 13,        // code-length repeat (16) runs past the number of lengths
    ZeroRunPastLengths = 14,       // zero run of 3-10 (17) runs past the number of lengths
    LongZeroRunPastLengths = 15,   // zero run of 11-138 (18) runs past the number of lengths
    CodeLengthSymbolUnknown = 16,  // code-length symbol above 18
    DistanceSymbolUnknown = 18,    // distance symbol 30 or 31
    BlockTypeReserved = 20,        // DEFLATE block type 3
    StoredLengthMismatch = 21,     // stored block: LEN and NLEN do not match
    StoredBlockPastData = 23,      // stored block runs past the data
    ZlibCheckValue = 24,           // zlib header check value not a multiple of 31
    ZlibMethodOrWindow = 25,       // zlib method not 8, or window above 32 KiB
    ZlibPresetDictionary = 26,     // zlib preset dictionary requested
    DynamicHeaderPastData = 49,    // dynamic block header runs past the data
    CodeLengthExtraPastData = 50,  // code-length extra bits run past the data
    MatchExtraPastData = 51,       // length or distance extra bits run past the data
    BlockHeaderPastData = 52,      // block header or stored-block header runs past the data
    ZlibDataTooShort = 53,         // zlib data shorter than 2 bytes
    CodeLengthsNotATree = 55,      // code lengths do not form a valid Huffman code
    EndOfBlockCodeMissing = 64,    // dynamic block without an end-of-block code
    DistanceBeforeStart = 92,      // a back-reference before the start of the output
    RepeatWithoutLength = 93,      // code-length repeat (16) with no previous length
};

// How far back a match may reach.
constexpr size_t inflateHistoryBytes = 32768;
// Room Inflater::run keeps free at the end of the window: a literal, the
// longest match and what the 16-byte match copies may write past its end,
// with a little to spare.
constexpr size_t inflateOutputSlack = 1 + 258 + 16 + 8;
// DEFLATE expands at most about 1032 times (a 258-byte match in two bits):
// a bound on what a stream of n bytes can inflate to, for sizing buffers.
constexpr uint64_t inflateMaxRatio = 1032;

// Bits of the DEFLATE stream, least significant bit of each byte first. Up
// to 64 bits wait in a buffer, refilled eight bytes at a time while at least
// eight remain and byte by byte near the end, so that nothing past the data
// is read. Bits in the buffer above the count are either the true next bits
// of the data or, past its end, zeros.
class InflateBitReader {
public:
    InflateBitReader(const uint8_t* data, size_t size) : next_(data), end_(data + size) {}

    // Afterwards at least 56 bits are buffered, or all that is left of the data.
    void refill() {
        if (end_ - next_ >= 8) {
            buffer_ |= littleEndian64(next_) << count_;
            next_ += (63 - count_) >> 3;
            count_ |= 56;
        } else {
            while (count_ <= 56 && next_ < end_) {
                buffer_ |= uint64_t(*next_++) << count_;
                count_ += 8;
            }
        }
    }
    uint64_t peek() const { return buffer_; }
    unsigned buffered() const { return count_; }
    void consume(unsigned n) {
        buffer_ >>= n;
        count_ -= n;
    }

    uint64_t remaining() const { return count_ + uint64_t(end_ - next_) * 8; }
    bool has(uint64_t bits) const { return bits <= remaining(); }
    // n bits (at most 32), the first read being the least significant. Check has(n) first.
    unsigned bits(unsigned n) {
        if (count_ < n) refill();
        const unsigned value = static_cast<unsigned>(buffer_ & ((uint64_t(1) << n) - 1));
        consume(n);
        return value;
    }

    // Drops the bits up to the next byte boundary and gives the buffered
    // whole bytes back, so that bytePointer() is the next unread byte.
    void alignToByte() {
        next_ -= count_ >> 3;
        buffer_ = 0;
        count_ = 0;
    }
    const uint8_t* bytePointer() const { return next_; }
    void skipBytes(size_t n) { next_ += n; }

private:
    static uint64_t littleEndian64(const uint8_t* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        uint64_t value = 0;
        for (int i = 7; i >= 0; --i) value = (value << 8) | p[i];
        return value;
#else
        uint64_t value;
        std::memcpy(&value, p, sizeof value);
        return value;
#endif
    }

    const uint8_t* next_;
    const uint8_t* end_;
    uint64_t buffer_ = 0;
    unsigned count_ = 0;
};

// One zlib stream held in memory, inflated in as many calls as the caller's
// window needs. Every refusal is reported exactly where a decoder that walks
// each Huffman code's binary tree one bit at a time would report it.
class Inflater {
public:
    // The stream must stay in place while it is inflated.
    Inflater(const uint8_t* data, size_t size);

    // Checks the zlib header. Call once, before run.
    InflateError start() const;
    // Inflates into window[position...] until the last block is done or no
    // more than inflateOutputSlack bytes of room are left; `position` moves
    // on. The window must hold the last inflateHistoryBytes bytes produced
    // (or all of them, if fewer) in front of `position`, and its capacity
    // must exceed position + inflateOutputSlack for anything to be written.
    InflateError run(uint8_t* window, size_t& position, size_t capacity);
    bool finished() const { return state_ == State::done; }

private:
    enum class State { blockHeader, stored, huffman, done };

    InflateError readBlockHeader();
    InflateError readDynamicCodes();
    InflateError huffmanBlock(uint8_t* window, size_t& position, size_t capacity, bool& ended);

    const uint8_t* data_;
    size_t size_;
    InflateBitReader in_;
    State state_ = State::blockHeader;
    bool finalBlock_ = false;
    size_t storedLeft_ = 0;
    const uint32_t* literals_ = nullptr;
    const uint32_t* distances_ = nullptr;
    std::vector<uint32_t> dynamicLiterals_, dynamicDistances_;
    std::vector<uint32_t> fixedLiterals_, fixedDistances_;  // built when first needed
};

// The whole stream at once: `out` is replaced by everything it inflates to,
// growing as needed. On failure `out` holds what was inflated before the
// problem.
InflateError inflateZlib(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
