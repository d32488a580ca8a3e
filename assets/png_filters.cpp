// The five scanline filters undone, with one instance of each loop per pixel
// size so that the compiler keeps a pixel's bytes in registers (and Paeth in
// SSE2 where the processor has it).

#include "assets/png_filters.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define KALMERION_PNG_SSE2 1
#endif

namespace {

inline uint8_t paethPredictor(int a, int b, int c) {
    // p = a + b - c; |p - a| = |b - c|, |p - b| = |a - c|, |p - c| = |a + b - 2c|.
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

#ifdef KALMERION_PNG_SSE2
// The Paeth filter a pixel at a time, its bytes side by side in 16-bit
// lanes: the choice between left, above and upper left depends on the
// reconstructed pixel to the left, so pixels cannot go in parallel, but
// their bytes can. Equal to paethPredictor byte for byte: the left value is
// chosen where |p - a| is the smallest of the three, else the above value
// where |p - b| is, else the upper left.
// Pixels of up to four bytes, put together in a general register: a
// 64-bit load of bytes just stored one by one would stall.
template <size_t Bpp>
inline __m128i loadPixel(const uint8_t* p) {
    uint32_t value = 0;
    for (size_t k = 0; k < Bpp; ++k) value |= uint32_t(p[k]) << (8 * k);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(value)), _mm_setzero_si128());
}

template <size_t Bpp>
inline void storePixel(uint8_t* p, __m128i pixel) {
    const uint32_t value = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, pixel)));
    for (size_t k = 0; k < Bpp; ++k) p[k] = static_cast<uint8_t>(value >> (8 * k));
}

inline __m128i absolute16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

inline __m128i select16(__m128i mask, __m128i ifSet, __m128i ifClear) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

template <size_t Bpp>
void unpaethLine(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length) {
    const __m128i byteMask = _mm_set1_epi16(0xFF);
    __m128i left = _mm_setzero_si128(), upperLeft = left;
    for (size_t i = 0; i < length; i += Bpp) {
        const __m128i above = loadPixel<Bpp>(previous + i);
        const __m128i aboveMinusUpperLeft = _mm_sub_epi16(above, upperLeft);
        const __m128i leftMinusUpperLeft = _mm_sub_epi16(left, upperLeft);
        const __m128i pa = absolute16(aboveMinusUpperLeft);
        const __m128i pb = absolute16(leftMinusUpperLeft);
        const __m128i pc = absolute16(_mm_add_epi16(aboveMinusUpperLeft, leftMinusUpperLeft));
        const __m128i smallest = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
        const __m128i predicted = select16(_mm_cmpeq_epi16(pa, smallest), left,
                                           select16(_mm_cmpeq_epi16(pb, smallest), above, upperLeft));
        left = _mm_and_si128(_mm_add_epi16(loadPixel<Bpp>(in + i), predicted), byteMask);
        storePixel<Bpp>(out + i, left);
        upperLeft = above;
    }
}
#endif

template <size_t Bpp>
void unfilterLine(uint8_t* out, const uint8_t* in, const uint8_t* previous, size_t length, unsigned type) {
    if (length == 0) return;
    if (type == 0 || (type == 2 && previous == nullptr)) {
        std::memcpy(out, in, length);
        return;
    }
    switch (type) {
        case 1:
            std::memcpy(out, in, Bpp);
            for (size_t i = Bpp; i < length; ++i) out[i] = static_cast<uint8_t>(in[i] + out[i - Bpp]);
            break;
        case 2:
            for (size_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>(in[i] + previous[i]);
            break;
        case 3:
            if (previous == nullptr) {
                std::memcpy(out, in, Bpp);
                for (size_t i = Bpp; i < length; ++i) out[i] = static_cast<uint8_t>(in[i] + (out[i - Bpp] >> 1));
                break;
            }
            for (size_t i = 0; i < Bpp; ++i) out[i] = static_cast<uint8_t>(in[i] + (previous[i] >> 1));
            for (size_t i = Bpp; i < length; ++i) {
                out[i] = static_cast<uint8_t>(in[i] + ((out[i - Bpp] + previous[i]) >> 1));
            }
            break;
        case 4:
            if (previous == nullptr) {  // the predictor of (left, 0, 0) is left
                std::memcpy(out, in, Bpp);
                for (size_t i = Bpp; i < length; ++i) out[i] = static_cast<uint8_t>(in[i] + out[i - Bpp]);
                break;
            }
#ifdef KALMERION_PNG_SSE2
            if (Bpp > 1 && Bpp <= 4) {
                unpaethLine<(Bpp <= 4 ? Bpp : 4)>(out, in, previous, length);
                break;
            }
#endif
            // The predictor of (0, above, 0) is above.
            for (size_t i = 0; i < Bpp; ++i) out[i] = static_cast<uint8_t>(in[i] + previous[i]);
            for (size_t i = Bpp; i < length; ++i) {
                out[i] = static_cast<uint8_t>(in[i] + paethPredictor(out[i - Bpp], previous[i], previous[i - Bpp]));
            }
            break;
        default:
            break;
    }
}

}  // namespace

PngUnfilterFunction pngUnfilterFor(size_t bytesPerPixel) {
    switch (bytesPerPixel) {
        case 2: return unfilterLine<2>;
        case 3: return unfilterLine<3>;
        case 4: return unfilterLine<4>;
        case 6: return unfilterLine<6>;
        case 8: return unfilterLine<8>;
        default: return unfilterLine<1>;
    }
}
