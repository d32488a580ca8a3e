#pragma once

#include <cstddef>
#include <cstdint>

// Undoes a PNG scanline filter: `in` holds the `length` filtered bytes of a
// line (its filter-type byte already taken off), `out` receives the
// reconstructed ones, `previous` is the reconstructed line above, or null
// for the first line of an image or Adam7 pass (which reads as zeros).
// `type` is the filter type, 0 to 4; other types leave `out` untouched (the
// caller refuses them). `out` and `in` must not overlap; `out` and
// `previous` must not either.
using PngUnfilterFunction = void (*)(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length,
                                     unsigned type);

// The unfilter loop for pixels of this many bytes (rounded up for samples
// smaller than a byte): 1, 2, 3, 4, 6 or 8. Any other size gets the one-byte
// loop.
PngUnfilterFunction pngUnfilterFor(size_t bytesPerPixel);
