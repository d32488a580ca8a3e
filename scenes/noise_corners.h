#pragma once

#include <cstdint>
#include <vector>

#include "gl/gl_functions.h"

// The tubes' value noise reads the 256 x 256 noise texture with bilinear
// filtering, two reads at every step of its march. On a software renderer
// such a read gathers four texels one pixel at a time, which is most of the
// scene's cost. The corner texture holds, at each texel, the red and green
// bytes of that texel and of its right, upper and upper-right neighbours
// (wrapping): the four texels of a bilinear read in one fetch. Each 16-bit
// channel is one corner, red in its low byte, green in its high byte:
// (x, y) in R, (x + 1, y) in G, (x, y + 1) in B, (x + 1, y + 1) in A.
constexpr int noiseCornersSize = 256;

// Packs the corners of an RGBA8 image of noiseCornersSize squared texels,
// rows as GL reads them back (rows of 256 texels, no padding), into `corners` (four values a texel).
void packNoiseCorners(const std::vector<uint8_t>& rgba, std::vector<uint16_t>& corners);

// Reads the noise texture back, packs it and uploads it into `corners` as an
// RGBA16UI texture read with texelFetch (made on the first call, filled
// again on the next: the noise texture is drawn again after a resize or a
// new noise program).
void updateNoiseCorners(GLuint noiseTexture, GLuint& corners);
