#pragma once

#include <cstdint>
#include <string>
#include <vector>

// libpng as a reference decoder, set to the rules of our own: palette and
// grey expanded to RGBA, tRNS to alpha, 16-bit samples stripped to the high
// byte, no gamma, chunk CRCs and the zlib Adler-32 not verified, benign
// errors as warnings. False when libpng rejects the file; `error` then holds
// its message.
bool decodeWithLibpng(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels, unsigned& width,
                      unsigned& height, std::string& error);

// Reads a palette image with libpng, palette not expanded, and compares every
// pixel's index with the number of PLTE entries: `outside` tells whether any
// index lies at or past the end. `bitDepth` is the image's index depth. False
// when libpng rejects the file or it is not a palette image.
bool libpngFindsIndexOutsidePalette(const std::vector<uint8_t>& file, bool& outside, int& bitDepth);

// Encodes 8-bit pixels with libpng (for fixtures and benchmarks): colour type
// 2 (RGB) or 3 (palette, with `palette` RGB triples), rows top first.
std::vector<uint8_t> encodeWithLibpng(const std::vector<uint8_t>& pixels, unsigned width, unsigned height,
                                      int colourType, const std::vector<uint8_t>& palette = {});
