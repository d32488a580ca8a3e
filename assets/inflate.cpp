// The inflater: canonical Huffman codes decoded through lookup tables (a
// first level indexed by the next 10 bits, a second level for longer codes),
// read from a 64-bit bit buffer refilled a word at a time, with the checks a
// one-bit-at-a-time walk down each code's tree would make done while the
// tables are built.

#include "assets/inflate.h"

#include <algorithm>

namespace {

using Error = InflateError;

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

}  // namespace

Inflater::Inflater(const uint8_t* data, size_t size)
    : data_(data), size_(size), in_(data + std::min<size_t>(size, 2), size - std::min<size_t>(size, 2)) {}

InflateError Inflater::start() const {
    if (size_ < 2) return Error::ZlibDataTooShort;
    if ((data_[0] * 256u + data_[1]) % 31 != 0) return Error::ZlibCheckValue;
    if ((data_[0] & 15) != 8 || (data_[0] >> 4) > 7) return Error::ZlibMethodOrWindow;
    if ((data_[1] >> 5) & 1) return Error::ZlibPresetDictionary;
    return Error::None;
}

InflateError Inflater::run(uint8_t* window, size_t& position, size_t capacity) {
    for (;;) {
        switch (state_) {
            case State::done:
                return Error::None;
            case State::blockHeader: {
                const InflateError error = readBlockHeader();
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
                const InflateError error = huffmanBlock(window, position, capacity, ended);
                if (error != Error::None) return error;
                if (!ended) return Error::None;
                state_ = finalBlock_ ? State::done : State::blockHeader;
                break;
            }
        }
    }
}

InflateError Inflater::readBlockHeader() {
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
        const InflateError error = readDynamicCodes();
        if (error != Error::None) return error;
        literals_ = dynamicLiterals_.data();
        distances_ = dynamicDistances_.data();
    }
    state_ = State::huffman;
    return Error::None;
}

InflateError Inflater::readDynamicCodes() {
    InflateBitReader& in = in_;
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
    const InflateError codeLengthError =
        buildTable(codeLengthLengths, 19, kMeanings.codeLengths, kCodeLengthCodeBits, codeLengthTable);
    if (codeLengthError != Error::None) return codeLengthError;

    uint8_t lengths[288 + 32] = {};
    const unsigned total = literalCount + distanceCount;
    unsigned i = 0;
    while (i < total) {
        in.refill();
        const uint32_t entry = codeLengthTable[in.peek() & ((1u << kCodeLengthCodeBits) - 1)];
        const InflateError error = codeError(entry, in.buffered());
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
    const InflateError literalError =
        buildTable(literalLengths, 288, kMeanings.literals, kPrimaryBits, dynamicLiterals_.data());
    if (literalError != Error::None) return literalError;
    return buildTable(distanceLengths, 32, kMeanings.distances, kPrimaryBits, dynamicDistances_.data());
}

// Decodes the symbols of the current Huffman block until its end, or until
// no more than inflateOutputSlack bytes of room are left (`ended` stays false).
// A literal/length code, its extra bits, a distance code and its extra bits
// take at most 15 + 5 + 15 + 13 = 48 bits, so after a refill the buffered
// count is either enough for all of them or exactly what is left of the
// data. Bits above the count are the data's own (or zeros past its end), so
// an entry looked up before a refill stays right when its code lies within
// the count; others are looked up again.
InflateError Inflater::huffmanBlock(uint8_t* window, size_t& position, size_t capacity, bool& ended) {
    InflateBitReader in = in_;  // a local copy stays in registers
    uint8_t* out = window + position;
    uint8_t* const limit = window + capacity - inflateOutputSlack;
    const uint32_t* const literals = literals_;
    const uint32_t* const distances = distances_;
    InflateError error = Error::None;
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
        // inflateHistoryBytes, more than any distance: only a reference before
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

InflateError inflateZlib(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    Inflater inflater(data, size);
    out.clear();
    const InflateError headerError = inflater.start();
    if (headerError != InflateError::None) return headerError;
    // The whole output stays in the window, so every match finds its history.
    out.resize(std::max<size_t>(4096, size * 4));
    size_t position = 0;
    for (;;) {
        const InflateError error = inflater.run(out.data(), position, out.size());
        if (error != InflateError::None || inflater.finished()) {
            out.resize(position);
            return error;
        }
        out.resize(out.size() * 2);
    }
}
