// libFuzzer target for the PNG decoder: any bytes must decode or be refused
// without reading or writing out of bounds, leaking, or running away.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "assets/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const bool rgba : {true, false}) {
        std::vector<uint8_t> pixels;
        unsigned width = 0, height = 0;
        const unsigned code = decodePng(pixels, width, height, data, size, rgba);
        // A decoded RGBA image holds exactly four bytes a pixel.
        if (code == 0 && rgba && pixels.size() != size_t(width) * height * 4) std::abort();
    }
    return 0;
}
