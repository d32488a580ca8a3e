#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "assets/inflate.h"

// Why decodePng refused a file. decodePng returns these numbers as plain
// unsigned values (0 for success); the names say what was wrong. Problems of
// the zlib stream have the inflater's numbers (inflate.h).
enum class PngError : unsigned {
    None = 0,
    HuffmanDataEnded = unsigned(InflateError::HuffmanDataEnded),
    HuffmanCodeUnassigned = unsigned(InflateError::HuffmanCodeUnassigned),
    RepeatPastLengths = unsigned(InflateError::RepeatPastLengths),
    ZeroRunPastLengths = unsigned(InflateError::ZeroRunPastLengths),
    LongZeroRunPastLengths = unsigned(InflateError::LongZeroRunPastLengths),
    CodeLengthSymbolUnknown = unsigned(InflateError::CodeLengthSymbolUnknown),
    DistanceSymbolUnknown = unsigned(InflateError::DistanceSymbolUnknown),
    BlockTypeReserved = unsigned(InflateError::BlockTypeReserved),
    StoredLengthMismatch = unsigned(InflateError::StoredLengthMismatch),
    StoredBlockPastData = unsigned(InflateError::StoredBlockPastData),
    ZlibCheckValue = unsigned(InflateError::ZlibCheckValue),
    ZlibMethodOrWindow = unsigned(InflateError::ZlibMethodOrWindow),
    ZlibPresetDictionary = unsigned(InflateError::ZlibPresetDictionary),
    FileTooShort = 27,                // file of 28 bytes or fewer
    SignatureWrong = 28,              // not the PNG signature
    FirstChunkNotHeader = 29,         // the first chunk is not IHDR
    ChunkHeaderPastFile = 30,         // chunk header runs past the end of the file
    ColourTypeUnknown = 31,           // colour type not 0, 2, 3, 4 or 6
    CompressionMethodUnknown = 32,    // compression method not 0
    FilterMethodUnknown = 33,         // filter method not 0
    InterlaceMethodUnknown = 34,      // interlace method above 1
    ChunkDataPastFile = 35,           // chunk data runs past the end of the file
    FilterTypeUnknown = 36,           // scanline filter type above 4
    BitDepthNotAllowed = 37,          // bit depth not allowed for the colour type
    PaletteTooLarge = 38,             // palette of more than 256 entries
    TransparencyPastPalette = 39,     // tRNS with more alphas than palette entries
    GreyTransparencySize = 40,        // tRNS for greyscale not 2 bytes long
    RgbTransparencySize = 41,         // tRNS for RGB not 6 bytes long
    TransparencyWithAlpha = 42,       // tRNS for a colour type with an alpha channel
    PaletteIndexOutside = 46,         // 8-bit palette index outside the palette
    SmallPaletteIndexOutside = 47,    // palette index of fewer than 8 bits outside the palette
    NoInput = 48,                     // no bytes at all
    DynamicHeaderPastData = unsigned(InflateError::DynamicHeaderPastData),
    CodeLengthExtraPastData = unsigned(InflateError::CodeLengthExtraPastData),
    MatchExtraPastData = unsigned(InflateError::MatchExtraPastData),
    BlockHeaderPastData = unsigned(InflateError::BlockHeaderPastData),
    ZlibDataTooShort = unsigned(InflateError::ZlibDataTooShort),
    CodeLengthsNotATree = unsigned(InflateError::CodeLengthsNotATree),
    ChunkLengthTooLarge = 63,         // chunk length of 2^31 or more
    EndOfBlockCodeMissing = unsigned(InflateError::EndOfBlockCodeMissing),
    CriticalChunkUnknown = 69,        // critical chunk of a type we do not know
    InflatedTooShort = 91,            // fewer inflated bytes than the scanlines need
    DistanceBeforeStart = unsigned(InflateError::DistanceBeforeStart),
    RepeatWithoutLength = unsigned(InflateError::RepeatWithoutLength),
};

// The three codes of our own, as the numbers decodePng returns.
constexpr unsigned pngInflatedTooShort = unsigned(PngError::InflatedTooShort);
constexpr unsigned pngDistanceBeforeStart = unsigned(PngError::DistanceBeforeStart);
constexpr unsigned pngRepeatWithoutLength = unsigned(PngError::RepeatWithoutLength);

// Decodes a complete PNG file held in memory. Returns 0 on success, or the
// PngError value of the first problem found.
//
// With convertToRgba the pixels are 8-bit RGBA, rows from the top down;
// without it (and for 8-bit RGBA files either way) they are the unfiltered
// image: rows of whole bytes for 8 or more bits per pixel, otherwise one
// continuous bit stream. width and height are reported as soon as the header
// was read, also when a later step fails; on failure the pixels must not be
// used. Whatever the bytes, nothing outside the input or the decoder's own
// buffers is read, and memory use stays proportional to what the data can
// really hold.
unsigned decodePng(std::vector<uint8_t>& pixels, unsigned& width, unsigned& height, const uint8_t* bytes,
                   size_t byteCount, bool convertToRgba);

// A PNG decoded to 8-bit RGBA, rows from the top down, with decodePng's
// result: 0 when the pixels may be used.
struct RgbaImage {
    std::vector<uint8_t> pixels;
    unsigned width = 0, height = 0;
    unsigned result = unsigned(PngError::NoInput);

    bool decoded() const { return result == 0; }
};

RgbaImage decodePngToRgba(const uint8_t* bytes, size_t byteCount);
