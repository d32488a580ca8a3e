#pragma once

#include <cstdint>
#include <vector>

// The level below an RGBA image of even width and height (four bytes a
// texel, rows top first). Each channel of a texel averages the 2 x 2 block
// it covers as a half-way linear blend does in 8 bits: the two texels of
// each row averaged rounding half up, then the two row averages likewise.
// That is the chain Mesa generates on the software renderers this demo is
// tested on, so textures whose chain is made here look as they did when GL
// made it. (A correctly rounded mean of the four would differ by up to 4 at
// the deepest levels of a 1024 x 1024 image.)
std::vector<uint8_t> halveRgba(const uint8_t* rgba, unsigned width, unsigned height);

// Whether every level of a square of this edge, down to 1 x 1, halves
// exactly: a power of two.
constexpr bool halvesExactly(unsigned edge) { return edge != 0 && (edge & (edge - 1)) == 0; }
