// The sprites: the six tile glyphs and the smoke puff of the particles.

#include "sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Coverage of a shape given by a signed distance (negative inside), with
// 4 x 4 supersampling.
std::vector<float> shapeMask(int size, const std::function<float(float, float)>& distance) {
    std::vector<float> mask(size_t(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float covered = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Maps each of the 16 subsample positions to -1..1 across the image; for size
                    // 256 the first lands at (0 + 0.125) / 256 * 2 - 1, about -0.999.
                    const float u = (x + (sx + 0.5f) / 4.0f) / size * 2.0f - 1.0f;
                    const float v = (y + (sy + 0.5f) / 4.0f) / size * 2.0f - 1.0f;
                    covered += distance(u, v) < 0.0f ? 1.0f : 0.0f;
                }
            }
            // Coverage is the fraction of the 16 subsamples inside, so it moves in steps of 1/16.
            mask[size_t(y) * size + x] = covered / 16.0f;
        }
    }
    return mask;
}

}  // namespace

std::vector<Mask> tileGlyphs() {
    // Each entry is a signed distance in -1..1 coordinates, negative inside; shapeMask samples it.
    const std::function<float(float, float)> shapes[6] = {
        // A thick ring.
        [](float u, float v) { return std::fabs(std::sqrt(u * u + v * v) - 0.6f) - 0.16f; },
        // A bold plus.
        [](float u, float v) {
            // Two boxes, 0.75 by 0.17 half-extents and the same turned 90 degrees; min takes their
            // union.
            const float a = std::max(std::fabs(u) - 0.75f, std::fabs(v) - 0.17f);
            const float b = std::max(std::fabs(u) - 0.17f, std::fabs(v) - 0.75f);
            return std::min(a, b);
        },
        // A triangle outline.
        [](float u, float v) {
            const float k = std::sqrt(3.0f);
            // Each triangle is the max of its sloped-side term and its flat-side term, inside
            // where both fall below the offset; max(outer, -inner) cuts the smaller inner
            // triangle, lowered by 0.1, out of the outer one.
            const float outer = std::max(std::fabs(u) * k * 0.5f + v * 0.5f, -v) - 0.55f;
            const float inner = std::max(std::fabs(u) * k * 0.5f + (v - 0.1f) * 0.5f, -(v - 0.1f)) - 0.22f;
            return std::max(outer, -inner);
        },
        // A filled diamond with a hole.
        [](float u, float v) { return std::max(std::fabs(u) + std::fabs(v) - 0.85f, 0.2f - (std::fabs(u) + std::fabs(v))); },
        // Concentric squares.
        [](float u, float v) {
            // Chebyshev distance, so every level set is a square.
            const float r = std::max(std::fabs(u), std::fabs(v));
            // Union of a band 0.09 either side of r = 0.75 and the solid square r < 0.3; the max
            // with -1 only limits how deep that second term goes.
            return std::min(std::fabs(r - 0.75f) - 0.09f, std::max(r - 0.3f, -1.0f));
        },
        // A six-pointed asterisk.
        [](float u, float v) {
            // Starts far outside so the first bar always replaces it.
            float d = 1e9f;
            for (int k = 0; k < 3; ++k) {
                // Bars at 0, 60 and 120 degrees; each passes through the centre, so three bars
                // give six arms.
                const float a = k * kPi / 3.0f;
                const float along = u * std::cos(a) + v * std::sin(a), across = -u * std::sin(a) + v * std::cos(a);
                d = std::min(d, std::max(std::fabs(along) - 0.8f, std::fabs(across) - 0.12f));
            }
            return d;
        },
    };
    std::vector<Mask> glyphs;
    for (const std::function<float(float, float)>& shape : shapes) glyphs.push_back({256, 256, shapeMask(256, shape)});
    return glyphs;
}

Canvas smokePuff() {
    const int size = 512;
    Canvas canvas(size, size);
    fillCanvas(canvas, [&](int x, int y) {
        // Maps the texel centre to -1..1 so r = 1 touches the middle of each edge.
        const float u = (x + 0.5f) / size * 2.0f - 1.0f, v = (y + 0.5f) / size * 2.0f - 1.0f;
        const float r = std::sqrt(u * u + v * v);
        const float n = fbm2(u * 3.0f + 5.0f, v * 3.0f, 6, 701);
        const float billow = fbm2(u * 7.0f, v * 7.0f + n, 4, 702);
        // Noise added to r makes the outline wobble: alpha falls from 1 at r + n * 0.35 = 0.25 to
        // 0 at 1.
        const float edge = smoothstep(1.0f, 0.25f, r + n * 0.35f);
        // The second factor forces alpha to zero from r = 1 outward, whatever the noise, so the
        // puff never reaches the edges; clamp01 holds the billow-scaled value in 0..1.
        const float alpha = clamp01(edge * (0.65f + 0.5f * billow) * smoothstep(1.0f, 0.92f, r));
        // Grey stays in 0.78..1, lighter where billow is high.
        const float grey = 0.78f + 0.22f * clamp01(billow + 0.5f);
        return Colour{grey, grey, grey, alpha};
    });
    return canvas;
}
