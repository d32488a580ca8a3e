#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "assets/png_filters.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The predictor as the PNG format defines it: p = a + b - c, and the nearest
// of a, b, c to p, ties going to a, then b.
int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Filters `raw` (rows of `lineBytes`) as an encoder would: bytes left of the
// first pixel and above the first row count as 0.
Bytes filterLines(const Bytes& raw, size_t lineBytes, size_t bpp, unsigned type) {
    Bytes out(raw.size());
    for (size_t y = 0; y * lineBytes < raw.size(); ++y) {
        for (size_t i = 0; i < lineBytes; ++i) {
            const size_t at = y * lineBytes + i;
            const int a = i >= bpp ? raw[at - bpp] : 0;
            const int b = y > 0 ? raw[at - lineBytes] : 0;
            const int c = (y > 0 && i >= bpp) ? raw[at - lineBytes - bpp] : 0;
            const int predicted = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : type == 4 ? paeth(a, b, c) : 0;
            out[at] = static_cast<uint8_t>(raw[at] - predicted);
        }
    }
    return out;
}

// Every filter type for every pixel size, through the loop the decoder picks
// for it (including the vector Paeth loop of 2 to 4 bytes), from the first
// line of an image, which has none above, on. The rows mix random bytes with
// runs of equal and extreme values, where Paeth's ties and the wrap-around
// of the sums show.
TEST(PngFilters, EveryTypeAndPixelSizeUndoesTheEncoder) {
    std::mt19937 random(11);
    for (size_t bpp : {1, 2, 3, 4, 6, 8}) {
        const size_t lineBytes = bpp * 9;
        Bytes raw(lineBytes * 5);
        for (size_t i = 0; i < raw.size(); ++i) {
            const unsigned kind = (i / 7) % 3;
            raw[i] = kind == 0 ? static_cast<uint8_t>(random()) : kind == 1 ? 255 : static_cast<uint8_t>(i / 5 * 40);
        }
        const PngUnfilterFunction unfilter = pngUnfilterFor(bpp);
        for (unsigned type = 0; type <= 4; ++type) {
            SCOPED_TRACE(testing::Message() << bpp << " bytes per pixel, filter type " << type);
            const Bytes filtered = filterLines(raw, lineBytes, bpp, type);
            Bytes out(raw.size(), 0xAA);
            for (size_t y = 0; y * lineBytes < raw.size(); ++y) {
                const uint8_t* previous = y == 0 ? nullptr : out.data() + (y - 1) * lineBytes;
                unfilter(out.data() + y * lineBytes, filtered.data() + y * lineBytes, previous, lineBytes, type);
            }
            EXPECT_EQ(out, raw);
        }
    }
}

}  // namespace
