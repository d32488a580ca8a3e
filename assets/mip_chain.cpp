// The box filter of a mip chain, computed on the processor: GL's own
// generation of the chain of a large cube map takes several times longer on
// a software renderer.

#include "assets/mip_chain.h"

#include <cstddef>

namespace {

inline unsigned halfUp(unsigned a, unsigned b) { return (a + b + 1) >> 1; }

}  // namespace

std::vector<uint8_t> halveRgba(const uint8_t* rgba, unsigned width, unsigned height) {
    const unsigned w = width / 2, h = height / 2;
    std::vector<uint8_t> out(size_t(w) * h * 4);
    const size_t stride = size_t(width) * 4;
    for (unsigned y = 0; y < h; ++y) {
        const uint8_t* top = rgba + size_t(2 * y) * stride;
        const uint8_t* bottom = top + stride;
        uint8_t* row = &out[size_t(y) * w * 4];
        for (size_t i = 0; i < size_t(w) * 4; ++i) {
            // Byte i of the output row covers bytes at 2i - i % 4 and four
            // further on in each of the two input rows.
            const size_t left = 2 * i - i % 4;
            const unsigned upper = halfUp(top[left], top[left + 4]);
            const unsigned lower = halfUp(bottom[left], bottom[left + 4]);
            row[i] = uint8_t(halfUp(upper, lower));
        }
    }
    return out;
}
