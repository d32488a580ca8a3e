#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Result codes of decodePng beyond the documented ones, for the three
// rejections that otherwise have no code of their own.
constexpr unsigned pngInflatedTooShort = 91;      // fewer inflated bytes than the scanlines need
constexpr unsigned pngDistanceBeforeStart = 92;   // a back-reference before the start of the output
constexpr unsigned pngRepeatWithoutLength = 93;   // code-length repeat (16) with no previous length

// Decodes a complete PNG file held in memory. Returns 0 on success, or the
// code of the first problem found (see png_decoder.cpp for the list).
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
