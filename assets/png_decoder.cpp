// A self-contained PNG decoder: chunk structure, zlib and DEFLATE inflation,
// scanline unfiltering, Adam7 de-interlacing and conversion to RGBA. Chunk
// CRCs and the zlib Adler-32 are not verified. The result codes are the
// PngError values of png_decoder.h.
//
// Speed comes from three places. Huffman codes are decoded through lookup
// tables, read from a 64-bit bit buffer that is refilled a word at a time.
// The zlib stream is inflated a piece at a time into a window that holds
// what matches may reach and the scanline being produced, so the filtered
// image never exists in full; each scanline is unfiltered as soon as it is
// complete, with a filter loop for each pixel size, and converted to RGBA
// straight away, while it is still in the cache.
//
// Every refusal is reported exactly where a decoder that walks each Huffman
// code's binary tree one bit at a time would report it: the tables remember,
// for bits that start no code, after how many bits such a walk would leave
// the tree, and the code-length checks of that tree are made when a table is
// built.

#include "assets/png_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define KALMERION_PNG_SSE2 1
#endif

namespace {

using Error = PngError;

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// DEFLATE can expand at most about 1032 times (a 258-byte match in two
// bits): no more than that is reserved for the output ahead of inflating,
// whatever size the header announces.
constexpr uint64_t kMaxInflateRatio = 1032;

uint32_t readBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint64_t readLittleEndian64(const uint8_t* p) {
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

uint64_t saturatingMultiply(uint64_t a, uint64_t b) {
    if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
    return a * b;
}

uint64_t saturatingAdd(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

// ---------------------------------------------------------------------------
// Bits of the DEFLATE stream, least significant bit of each byte first. Up
// to 64 bits wait in a buffer, refilled eight bytes at a time while at least
// eight remain and byte by byte near the end, so that nothing past the data
// is read. Bits in the buffer above the count are either the true next bits
// of the data or, past its end, zeros.

class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : next_(data), end_(data + size) {}

    // Afterwards at least 56 bits are buffered, or all that is left of the data.
    void refill() {
        if (end_ - next_ >= 8) {
            buffer_ |= readLittleEndian64(next_) << count_;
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
    const uint8_t* next_;
    const uint8_t* end_;
    uint64_t buffer_ = 0;
    unsigned count_ = 0;
};

// ---------------------------------------------------------------------------
// Canonical Huffman codes as lookup tables.
//
// A table is indexed by the next kPrimaryBits bits of the stream, the first
// bit read being the lowest bit of the index; codes longer than that go on
// through a link to a second-level table indexed by the bits that follow.
// Each entry packs:
//   bits 0-3    the code's length in bits; for a gap (bits that start no
//               code), at which bit a one-bit-at-a-time walk would find out
//   bits 4-7    extra bits that follow the code (match lengths and
//               distances); for a link, the index bits of its table
//   bits 8-11   what the entry is (EntryKind)
//   bits 16-31  the literal byte, code-length symbol, base length or base
//               distance; for a link, where its table starts

enum EntryKind : uint32_t {
    kLiteral = 0,     // a literal byte, or a symbol of the code-length code
    kMatch = 1,       // a match length or distance: base value and extra bits
    kEndOfBlock = 2,  // literal/length symbol 256
    kReserved = 3,    // literal/length symbols 286 and 287, distance symbols 30 and 31
    kGap = 4,
    kLink = 5,
};

constexpr uint32_t makeEntry(uint32_t kind, uint32_t value, uint32_t extra = 0) {
    return (value << 16) | (kind << 8) | (extra << 4);
}
inline unsigned entryLength(uint32_t entry) { return entry & 15; }
inline unsigned entryExtra(uint32_t entry) { return (entry >> 4) & 15; }
inline uint32_t entryKind(uint32_t entry) { return (entry >> 8) & 15; }
inline unsigned entryValue(uint32_t entry) { return entry >> 16; }

constexpr unsigned kPrimaryBits = 10;
constexpr uint64_t kPrimaryMask = (1u << kPrimaryBits) - 1;
constexpr unsigned kMaxCodeLength = 15;
constexpr unsigned kCodeLengthCodeBits = 7;  // the longest code of the code-length code

// Room for the first level and a second level (at most 2^(15 - 10) entries)
// under each symbol that could need one.
constexpr size_t kLiteralTableSize = (size_t(1) << kPrimaryBits) + 288 * 32;
constexpr size_t kDistanceTableSize = (size_t(1) << kPrimaryBits) + 32 * 32;

constexpr unsigned kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr unsigned kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr unsigned kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr unsigned kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr unsigned kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// What each symbol of the three alphabets means, as table entries without
// their length.
struct SymbolMeanings {
    uint32_t literals[288];
    uint32_t distances[32];
    uint32_t codeLengths[19];
};

constexpr SymbolMeanings makeSymbolMeanings() {
    SymbolMeanings m{};
    for (unsigned s = 0; s < 288; ++s) {
        if (s < 256) {
            m.literals[s] = makeEntry(kLiteral, s);
        } else if (s == 256) {
            m.literals[s] = makeEntry(kEndOfBlock, 0);
        } else if (s <= 285) {
            m.literals[s] = makeEntry(kMatch, kLengthBase[s - 257], kLengthExtra[s - 257]);
        } else {
            m.literals[s] = makeEntry(kReserved, 0);
        }
    }
    for (unsigned s = 0; s < 32; ++s) {
        m.distances[s] = s < 30 ? makeEntry(kMatch, kDistanceBase[s], kDistanceExtra[s]) : makeEntry(kReserved, 0);
    }
    for (unsigned s = 0; s < 19; ++s) m.codeLengths[s] = makeEntry(kLiteral, s);
    return m;
}

constexpr SymbolMeanings kMeanings = makeSymbolMeanings();

unsigned reverseBits(unsigned value, unsigned count) {
    unsigned reversed = 0;
    for (unsigned i = 0; i < count; ++i) {
        reversed = (reversed << 1) | (value & 1);
        value >>= 1;
    }
    return reversed;
}

// Builds the table of the canonical code with these lengths (RFC 1951,
// 3.2.2: codes counted per length, assigned in symbol order).
//
// Two kinds of lengths are refused with CodeLengthsNotATree: over-subscribed
// ones, where codes would overlap; and incomplete ones whose binary tree
// needs more inner nodes than there are symbols less one (a complete code
// never does), a limit the decoder has always enforced.
//
// Code space is measured in units of 2^-15: a code of length l takes
// 2^(15 - l) of the 2^15 units. Canonical codes fill it from 0 upwards with
// no hole, shortest codes first, so the bits that start no code are exactly
// those from `used` on.
Error buildTable(const uint8_t* lengths, unsigned symbolCount, const uint32_t* meanings, unsigned primaryBits,
                 uint32_t* table) {
    unsigned counts[kMaxCodeLength + 1] = {};
    for (unsigned s = 0; s < symbolCount; ++s) ++counts[lengths[s]];
    counts[0] = 0;

    uint32_t used = 0;
    unsigned maxLength = 0;
    for (unsigned length = 1; length <= kMaxCodeLength; ++length) {
        used += counts[length] << (kMaxCodeLength - length);
        if (counts[length] != 0) maxLength = length;
    }
    if (used > (1u << kMaxCodeLength)) return Error::CodeLengthsNotATree;

    // Inner nodes of the tree: at depth d, one for each distinct d-bit
    // prefix of the codes longer than d. Those codes lie together at the top
    // of the used space, from `shorter` (all codes of d bits or fewer) to
    // `used`, and every block of 2^(15 - d) units they touch is one prefix.
    uint64_t innerNodes = 0;
    uint32_t shorter = 0;
    for (unsigned depth = 0; depth < maxLength; ++depth) {
        shorter += counts[depth] << (kMaxCodeLength - depth);
        const unsigned blockShift = kMaxCodeLength - depth;
        innerNodes += ((used - shorter) + (1u << blockShift) - 1) >> blockShift;
    }
    if (innerNodes + 1 > symbolCount) return Error::CodeLengthsNotATree;

    const unsigned primarySize = 1u << primaryBits;
    std::fill(table, table + primarySize, 0u);
    if (used == 0) {
        // No code at all: the first bit already leaves the (empty) tree.
        std::fill(table, table + primarySize, makeEntry(kGap, 0) | 1);
        return Error::None;
    }

    // Bits from `used` on start no code. Walking them bit by bit, the tree
    // is left one bit after their common prefix with the last code (the
    // longest one, closest to them), but never later than at that code's
    // own length.
    const uint32_t lastCode = used - (1u << (kMaxCodeLength - maxLength));
    auto gap = [&](uint32_t pattern) {
        unsigned common = 0;
        while (common + 1 < maxLength && ((pattern ^ lastCode) & (1u << (kMaxCodeLength - 1 - common))) == 0) {
            ++common;
        }
        return makeEntry(kGap, 0) | (common + 1);
    };
    const unsigned primaryShift = kMaxCodeLength - primaryBits;
    for (uint32_t prefix = (used + (1u << primaryShift) - 1) >> primaryShift; prefix < primarySize; ++prefix) {
        table[reverseBits(prefix, primaryBits)] = gap(prefix << primaryShift);
    }

    unsigned nextCode[kMaxCodeLength + 1] = {};
    unsigned code = 0;
    for (unsigned length = 1; length <= kMaxCodeLength; ++length) {
        code = (code + counts[length - 1]) << 1;
        nextCode[length] = code;
    }

    const unsigned subBits = maxLength > primaryBits ? maxLength - primaryBits : 0;
    const unsigned subSize = 1u << subBits;
    unsigned tableEnd = primarySize;
    for (unsigned s = 0; s < symbolCount; ++s) {
        const unsigned length = lengths[s];
        if (length == 0) continue;
        const unsigned symbolCode = nextCode[length]++;
        const uint32_t entry = meanings[s] | length;
        if (length <= primaryBits) {
            for (unsigned i = reverseBits(symbolCode, length); i < primarySize; i += 1u << length) table[i] = entry;
            continue;
        }
        const unsigned rest = length - primaryBits;
        const unsigned prefix = symbolCode >> rest;
        uint32_t& first = table[reverseBits(prefix, primaryBits)];
        if (entryKind(first) != kLink) {
            for (unsigned i = 0; i < subSize; ++i) {
                const uint32_t pattern =
                    (prefix << primaryShift) | (reverseBits(i, subBits) << (kMaxCodeLength - maxLength));
                table[tableEnd + i] = gap(pattern);
            }
            first = makeEntry(kLink, tableEnd, subBits);
            tableEnd += subSize;
        }
        uint32_t* second = table + entryValue(first);
        for (unsigned i = reverseBits(symbolCode & ((1u << rest) - 1), rest); i < subSize; i += 1u << rest) {
            second[i] = entry;
        }
    }
    return Error::None;
}

inline uint32_t lookUp(const uint32_t* table, uint64_t bits) {
    uint32_t entry = table[bits & kPrimaryMask];
    if (entryKind(entry) == kLink) {
        entry = table[entryValue(entry) + ((bits >> kPrimaryBits) & ((1u << entryExtra(entry)) - 1))];
    }
    return entry;
}

// Why a looked-up entry cannot be taken with `available` bits left: the
// data ends inside the code, or (with its bits all there) they start no code.
inline Error codeError(uint32_t entry, unsigned available) {
    if (entryLength(entry) > available) return Error::HuffmanDataEnded;
    if (entryKind(entry) == kGap) return Error::HuffmanCodeUnassigned;
    return Error::None;
}

// ---------------------------------------------------------------------------
// Inflating a zlib stream, a piece at a time, into a window buffer.

// Room kept free behind the output while decoding a Huffman block: a
// literal, the longest match and what the 16-byte match copies may write
// past its end, with a little to spare.
constexpr size_t kOutputSlack = 1 + 258 + 16 + 8;
// How far back a match may reach.
constexpr size_t kHistoryBytes = 32768;
// Output inflated between two moves of the window, besides the history.
constexpr size_t kStreamChunkBytes = 128 * 1024;

class Inflater {
public:
    Inflater(const uint8_t* data, size_t size)
        : data_(data), size_(size), in_(data + std::min<size_t>(size, 2), size - std::min<size_t>(size, 2)) {}

    // Checks the zlib header.
    Error start() const;
    // Inflates into window[position...] until the last block is done or no
    // more than kOutputSlack bytes of room are left; `position` moves on.
    // The window must hold the last kHistoryBytes bytes produced (or all of
    // them, if fewer) in front of `position`.
    Error run(uint8_t* window, size_t& position, size_t capacity);
    bool finished() const { return state_ == State::done; }

private:
    enum class State { blockHeader, stored, huffman, done };

    Error readBlockHeader();
    Error readDynamicCodes(BitReader& in);
    Error huffmanBlock(uint8_t* window, size_t& position, size_t capacity, bool& ended);

    const uint8_t* data_;
    size_t size_;
    BitReader in_;
    State state_ = State::blockHeader;
    bool finalBlock_ = false;
    size_t storedLeft_ = 0;
    const uint32_t* literals_ = nullptr;
    const uint32_t* distances_ = nullptr;
    std::vector<uint32_t> dynamicLiterals_, dynamicDistances_;
    std::vector<uint32_t> fixedLiterals_, fixedDistances_;  // built when first needed
};

Error Inflater::start() const {
    if (size_ < 2) return Error::ZlibDataTooShort;
    if ((data_[0] * 256u + data_[1]) % 31 != 0) return Error::ZlibCheckValue;
    if ((data_[0] & 15) != 8 || (data_[0] >> 4) > 7) return Error::ZlibMethodOrWindow;
    if ((data_[1] >> 5) & 1) return Error::ZlibPresetDictionary;
    return Error::None;
}

Error Inflater::run(uint8_t* window, size_t& position, size_t capacity) {
    for (;;) {
        switch (state_) {
            case State::done:
                return Error::None;
            case State::blockHeader: {
                const Error error = readBlockHeader();
                if (error != Error::None) return error;
                break;
            }
            case State::stored: {
                const size_t n = std::min(storedLeft_, capacity - position);
                std::memcpy(window + position, in_.bytePointer(), n);
                in_.skipBytes(n);
                position += n;
                storedLeft_ -= n;
                if (storedLeft_ > 0) return Error::None;
                state_ = finalBlock_ ? State::done : State::blockHeader;
                break;
            }
            case State::huffman: {
                bool ended = false;
                const Error error = huffmanBlock(window, position, capacity, ended);
                if (error != Error::None) return error;
                if (!ended) return Error::None;
                state_ = finalBlock_ ? State::done : State::blockHeader;
                break;
            }
        }
    }
}

Error Inflater::readBlockHeader() {
    if (!in_.has(3)) return Error::BlockHeaderPastData;
    finalBlock_ = in_.bits(1) != 0;
    const unsigned type = in_.bits(2);
    if (type == 3) return Error::BlockTypeReserved;
    if (type == 0) {
        in_.alignToByte();
        if (!in_.has(32)) return Error::BlockHeaderPastData;
        const uint8_t* header = in_.bytePointer();
        const unsigned length = header[0] | (header[1] << 8);
        const unsigned lengthComplement = header[2] | (header[3] << 8);
        in_.skipBytes(4);
        if (length + lengthComplement != 65535) return Error::StoredLengthMismatch;
        if (!in_.has(uint64_t(length) * 8)) return Error::StoredBlockPastData;
        storedLeft_ = length;
        state_ = State::stored;
        return Error::None;
    }
    if (type == 1) {
        if (fixedLiterals_.empty()) {
            uint8_t lengths[288];
            for (unsigned s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
            uint8_t distanceLengths[32];
            std::fill(distanceLengths, distanceLengths + 32, uint8_t(5));
            // No fixed code is longer than 9 bits: no second-level tables.
            fixedLiterals_.resize(size_t(1) << kPrimaryBits);
            fixedDistances_.resize(size_t(1) << kPrimaryBits);
            buildTable(lengths, 288, kMeanings.literals, kPrimaryBits, fixedLiterals_.data());
            buildTable(distanceLengths, 32, kMeanings.distances, kPrimaryBits, fixedDistances_.data());
        }
        literals_ = fixedLiterals_.data();
        distances_ = fixedDistances_.data();
    } else {
        const Error error = readDynamicCodes(in_);
        if (error != Error::None) return error;
        literals_ = dynamicLiterals_.data();
        distances_ = dynamicDistances_.data();
    }
    state_ = State::huffman;
    return Error::None;
}

Error Inflater::readDynamicCodes(BitReader& in) {
    if (!in.has(14)) return Error::DynamicHeaderPastData;
    const unsigned literalCount = in.bits(5) + 257;
    const unsigned distanceCount = in.bits(5) + 1;
    const unsigned codeLengthCount = in.bits(4) + 4;
    if (!in.has(uint64_t(codeLengthCount) * 3)) return Error::DynamicHeaderPastData;

    uint8_t codeLengthLengths[19] = {};
    for (unsigned i = 0; i < codeLengthCount; ++i) {
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(in.bits(3));
    }
    uint32_t codeLengthTable[1u << kCodeLengthCodeBits];
    const Error codeLengthError =
        buildTable(codeLengthLengths, 19, kMeanings.codeLengths, kCodeLengthCodeBits, codeLengthTable);
    if (codeLengthError != Error::None) return codeLengthError;

    uint8_t lengths[288 + 32] = {};
    const unsigned total = literalCount + distanceCount;
    unsigned i = 0;
    while (i < total) {
        in.refill();
        const uint32_t entry = codeLengthTable[in.peek() & ((1u << kCodeLengthCodeBits) - 1)];
        const Error error = codeError(entry, in.buffered());
        if (error != Error::None) return error;
        in.consume(entryLength(entry));
        const unsigned symbol = entryValue(entry);
        if (symbol <= 15) {
            lengths[i++] = static_cast<uint8_t>(symbol);
        } else if (symbol == 16) {
            if (i == 0) return Error::RepeatWithoutLength;
            if (!in.has(2)) return Error::CodeLengthExtraPastData;
            const unsigned repeat = 3 + in.bits(2);
            if (i + repeat > total) return Error::RepeatPastLengths;
            const uint8_t previous = lengths[i - 1];
            for (unsigned k = 0; k < repeat; ++k) lengths[i++] = previous;
        } else if (symbol == 17) {
            if (!in.has(3)) return Error::CodeLengthExtraPastData;
            const unsigned repeat = 3 + in.bits(3);
            if (i + repeat > total) return Error::ZeroRunPastLengths;
            i += repeat;  // the lengths are already zero
        } else if (symbol == 18) {
            if (!in.has(7)) return Error::CodeLengthExtraPastData;
            const unsigned repeat = 11 + in.bits(7);
            if (i + repeat > total) return Error::LongZeroRunPastLengths;
            i += repeat;
        } else {
            return Error::CodeLengthSymbolUnknown;
        }
    }
    if (lengths[256] == 0) return Error::EndOfBlockCodeMissing;

    uint8_t literalLengths[288] = {};
    uint8_t distanceLengths[32] = {};
    std::memcpy(literalLengths, lengths, literalCount);
    std::memcpy(distanceLengths, lengths + literalCount, distanceCount);
    dynamicLiterals_.resize(kLiteralTableSize);
    dynamicDistances_.resize(kDistanceTableSize);
    const Error literalError =
        buildTable(literalLengths, 288, kMeanings.literals, kPrimaryBits, dynamicLiterals_.data());
    if (literalError != Error::None) return literalError;
    return buildTable(distanceLengths, 32, kMeanings.distances, kPrimaryBits, dynamicDistances_.data());
}

// Copies a match of `length` bytes from `distance` bytes back. Overlapping
// matches repeat their pattern, as if copied byte by byte; up to 15 bytes
// past the match may be written.
inline void copyMatch(uint8_t* out, size_t distance, unsigned length) {
    const uint8_t* from = out - distance;
    uint8_t* const end = out + length;
    if (distance >= 16) {
        // Every 16 bytes read lie before the 16 being written.
        do {
            std::memcpy(out, from, 16);
            out += 16;
            from += 16;
        } while (out < end);
    } else if (distance >= 8) {
        do {
            std::memcpy(out, from, 8);
            out += 8;
            from += 8;
        } while (out < end);
    } else if (distance == 1) {
        std::memset(out, *from, length);
    } else {
        while (out < end) *out++ = *from++;
    }
}

// Decodes the symbols of the current Huffman block until its end, or until
// no more than kOutputSlack bytes of room are left (`ended` stays false).
// A literal/length code, its extra bits, a distance code and its extra bits
// take at most 15 + 5 + 15 + 13 = 48 bits, so after a refill the buffered
// count is either enough for all of them or exactly what is left of the
// data. Bits above the count are the data's own (or zeros past its end), so
// an entry looked up before a refill stays right when its code lies within
// the count; others are looked up again.
Error Inflater::huffmanBlock(uint8_t* window, size_t& position, size_t capacity, bool& ended) {
    BitReader in = in_;  // a local copy stays in registers
    uint8_t* out = window + position;
    uint8_t* const limit = window + capacity - kOutputSlack;
    const uint32_t* const literals = literals_;
    const uint32_t* const distances = distances_;
    Error error = Error::None;
    for (;;) {
        if (out > limit) break;
        in.refill();
        uint32_t entry = lookUp(literals, in.peek());
        if (entryKind(entry) == kLiteral && entryLength(entry) <= in.buffered()) {
            // Runs of literals are common: a second one is taken from the
            // same refill (two codes take at most 30 of the 56 bits).
            in.consume(entryLength(entry));
            *out++ = static_cast<uint8_t>(entryValue(entry));
            entry = lookUp(literals, in.peek());
            if (entryKind(entry) == kLiteral && entryLength(entry) <= in.buffered()) {
                in.consume(entryLength(entry));
                *out++ = static_cast<uint8_t>(entryValue(entry));
                continue;
            }
            in.refill();
            entry = lookUp(literals, in.peek());
        }
        if (entryLength(entry) > in.buffered() || entryKind(entry) == kGap) {
            error = codeError(entry, in.buffered());
            break;
        }
        in.consume(entryLength(entry));
        const uint32_t kind = entryKind(entry);
        if (kind == kLiteral) {
            *out++ = static_cast<uint8_t>(entryValue(entry));
            continue;
        }
        if (kind != kMatch) {
            if (kind == kEndOfBlock) {
                ended = true;
                break;
            }
            continue;  // symbols 286 and 287 carry nothing
        }

        unsigned extra = entryExtra(entry);
        if (extra > in.buffered()) {
            error = Error::MatchExtraPastData;
            break;
        }
        const unsigned length = entryValue(entry) + unsigned(in.peek() & ((1u << extra) - 1));
        in.consume(extra);

        const uint32_t distanceEntry = lookUp(distances, in.peek());
        error = codeError(distanceEntry, in.buffered());
        if (error != Error::None) break;
        in.consume(entryLength(distanceEntry));
        if (entryKind(distanceEntry) != kMatch) {
            error = Error::DistanceSymbolUnknown;
            break;
        }
        extra = entryExtra(distanceEntry);
        if (extra > in.buffered()) {
            error = Error::MatchExtraPastData;
            break;
        }
        const size_t distance = entryValue(distanceEntry) + size_t(in.peek() & ((1u << extra) - 1));
        in.consume(extra);
        // The window holds all that was produced or at least the last
        // kHistoryBytes, more than any distance: only a reference before
        // the start of the output falls outside it.
        if (distance > size_t(out - window)) {
            error = Error::DistanceBeforeStart;
            break;
        }
        copyMatch(out, distance, length);
        out += length;
    }
    in_ = in;
    position = size_t(out - window);
    return error;
}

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
// Scanline filters, undone from the filtered bytes `in` into `out`;
// `previous` is the reconstructed line above, or null for the first line of
// an image or pass (a line of zeros). One instance per pixel size lets the
// compiler keep a pixel's bytes in registers.

inline uint8_t paethPredictor(int a, int b, int c) {
    // p = a + b - c; |p - a| = |b - c|, |p - b| = |a - c|, |p - c| = |a + b - 2c|.
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

#ifdef KALMERION_PNG_SSE2
// The Paeth filter a pixel at a time, its bytes side by side in 16-bit
// lanes: the choice between left, above and upper left depends on the
// reconstructed pixel to the left, so pixels cannot go in parallel, but
// their bytes can. Equal to paethPredictor byte for byte: the left value is
// chosen where |p - a| is the smallest of the three, else the above value
// where |p - b| is, else the upper left.
// Pixels of up to four bytes, put together in a general register: a
// 64-bit load of bytes just stored one by one would stall.
template <size_t Bpp>
inline __m128i loadPixel(const uint8_t* p) {
    uint32_t value = 0;
    for (size_t k = 0; k < Bpp; ++k) value |= uint32_t(p[k]) << (8 * k);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(value)), _mm_setzero_si128());
}

template <size_t Bpp>
inline void storePixel(uint8_t* p, __m128i pixel) {
    const uint32_t value = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, pixel)));
    for (size_t k = 0; k < Bpp; ++k) p[k] = static_cast<uint8_t>(value >> (8 * k));
}

inline __m128i absolute16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

inline __m128i select16(__m128i mask, __m128i ifSet, __m128i ifClear) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

template <size_t Bpp>
void unpaethLine(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length) {
    const __m128i byteMask = _mm_set1_epi16(0xFF);
    __m128i left = _mm_setzero_si128(), upperLeft = left;
    for (size_t i = 0; i < length; i += Bpp) {
        const __m128i above = loadPixel<Bpp>(previous + i);
        const __m128i aboveMinusUpperLeft = _mm_sub_epi16(above, upperLeft);
        const __m128i leftMinusUpperLeft = _mm_sub_epi16(left, upperLeft);
        const __m128i pa = absolute16(aboveMinusUpperLeft);
        const __m128i pb = absolute16(leftMinusUpperLeft);
        const __m128i pc = absolute16(_mm_add_epi16(aboveMinusUpperLeft, leftMinusUpperLeft));
        const __m128i smallest = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
        const __m128i predicted = select16(_mm_cmpeq_epi16(pa, smallest), left,
                                           select16(_mm_cmpeq_epi16(pb, smallest), above, upperLeft));
        left = _mm_and_si128(_mm_add_epi16(loadPixel<Bpp>(in + i), predicted), byteMask);
        storePixel<Bpp>(out + i, left);
        upperLeft = above;
    }
}
#endif

template <size_t Bpp>
void unfilterLine(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length, unsigned type) {
    if (length == 0) return;
    if (type == 0 || (type == 2 && previous == nullptr)) {
        std::memcpy(out, in, length);
        return;
    }
    switch (type) {
        case 1:
            std::memcpy(out, in, Bpp);
            for (size_t i = Bpp; i < length; ++i) out[i] = static_cast<uint8_t>(in[i] + out[i - Bpp]);
            break;
        case 2:
            for (size_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>(in[i] + previous[i]);
            break;
        case 3:
            if (previous == nullptr) {
                std::memcpy(out, in, Bpp);
                for (size_t i = Bpp; i < length; ++i) out[i] = static_cast<uint8_t>(in[i] + (out[i - Bpp] >> 1));
                break;
            }
            for (size_t i = 0; i < Bpp; ++i) out[i] = static_cast<uint8_t>(in[i] + (previous[i] >> 1));
            for (size_t i = Bpp; i < length; ++i) {
                out[i] = static_cast<uint8_t>(in[i] + ((out[i - Bpp] + previous[i]) >> 1));
            }
            break;
        case 4:
            if (previous == nullptr) {  // the predictor of (left, 0, 0) is left
                std::memcpy(out, in, Bpp);
                for (size_t i = Bpp; i < length; ++i) out[i] = static_cast<uint8_t>(in[i] + out[i - Bpp]);
                break;
            }
#ifdef KALMERION_PNG_SSE2
            if (Bpp > 1 && Bpp <= 4) {
                unpaethLine<(Bpp <= 4 ? Bpp : 4)>(out, in, previous, length);
                break;
            }
#endif
            // The predictor of (0, above, 0) is above.
            for (size_t i = 0; i < Bpp; ++i) out[i] = static_cast<uint8_t>(in[i] + previous[i]);
            for (size_t i = Bpp; i < length; ++i) {
                out[i] = static_cast<uint8_t>(in[i] + paethPredictor(out[i - Bpp], previous[i], previous[i - Bpp]));
            }
            break;
        default:
            break;
    }
}

using UnfilterFunction = void (*)(uint8_t*, const uint8_t*, const uint8_t*, size_t, unsigned);

UnfilterFunction unfilterFor(size_t bytesPerPixel) {
    switch (bytesPerPixel) {
        case 2: return unfilterLine<2>;
        case 3: return unfilterLine<3>;
        case 4: return unfilterLine<4>;
        case 6: return unfilterLine<6>;
        case 8: return unfilterLine<8>;
        default: return unfilterLine<1>;
    }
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
    const Error headerError = inflater.start();
    if (headerError != Error::None) return headerError;

    std::vector<uint8_t> window(static_cast<size_t>(windowBytes) + 2 * kOutputSlack);
    size_t position = 0;   // end of the inflated bytes in the window
    size_t lineStart = 0;  // where the next scanline starts in the window
    size_t passIndex = 0;
    uint64_t row = 0;
    bool filtersKnown = true;
    for (;;) {
        const Error error = inflater.run(window.data(), position, window.size());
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
        size_t keepFrom = position > kHistoryBytes ? position - kHistoryBytes : 0;
        if (passIndex < passes.size()) keepFrom = std::min(keepFrom, lineStart);
        if (keepFrom >= window.size() / 4 && window.size() / 4 > kOutputSlack) {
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
    const UnfilterFunction unfilter = unfilterFor((bpp + 7) / 8);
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
    const UnfilterFunction unfilter = unfilterFor(bytesPerPixel);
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
    const uint64_t mostInflatable = saturatingAdd(saturatingMultiply(zlibSize, kMaxInflateRatio), 1024);
    const uint64_t streaming =
        saturatingAdd(kHistoryBytes + kStreamChunkBytes, saturatingMultiply(h.lineBytes(h.width) + 1, 4));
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
