// The self-similar zoom pattern and the film and lens overlays.

#include "patterns_and_film.h"

#include <algorithm>
#include <cmath>

namespace {

// ---------------------------------------------------------------------------
// The zoom pattern: a folding fractal, intricate at every scale.

Colour zoomColour(float u, float v) {
    // Centres the texel coordinates and widens them to about -1.1..1.1.
    float px = (u - 0.5f) * 2.2f, py = (v - 0.5f) * 2.2f;
    float trap = 10.0f, accumulated = 0.0f, previous = 0.0f;
    // Each step folds the point into the first quadrant, inverts it through the unit circle (the
    // 1e-4 keeps the origin from dividing by zero) and shifts it; `accumulated` gains nearly 1
    // whenever the length barely changes between steps, and `trap` keeps the smallest |px * py|
    // seen.
    for (int i = 0; i < 14; ++i) {
        px = std::fabs(px);
        py = std::fabs(py);
        const float m = px * px + py * py + 1e-4f;
        px = px / m - 0.57f;
        py = py / m - 0.79f;
        const float l = std::sqrt(px * px + py * py);
        accumulated += std::exp(-std::fabs(l - previous) * 3.0f);
        previous = l;
        trap = std::min(trap, std::fabs(px * py));
    }
    // Of 14 steps about 9 matching lengths saturate `a`; for `t`, a trap of 0.04 gives sqrt 0.2
    // times 2.5 = 0.5, and any trap of 0.16 or more gives 1.
    const float a = clamp01(accumulated / 9.0f), t = clamp01(std::sqrt(trap) * 2.5f);
    const Colour gold{1.0f, 0.72f, 0.25f}, teal{0.05f, 0.45f, 0.55f}, deep{0.05f, 0.03f, 0.12f}, rose{0.85f, 0.25f, 0.45f};
    Colour c = mix(deep, teal, a);
    c = mix(c, rose, smoothstep(0.55f, 0.9f, a) * 0.6f);
    // Gold is strongest where the orbit passed near an axis: t = 0 blends in 0.8 gold, t = 1 none.
    c = mix(c, gold, (1.0f - t) * (1.0f - t) * 0.8f);
    return c;
}

// ---------------------------------------------------------------------------
// Film and lens.

Colour filmColour(float u, float v, uint32_t seed, float scratchAmount, float leakAmount) {
    float g = 0.5f;
    // Grain: one hash per cell of a 1024 grid, moving the grey by up to 0.05 either way.
    g += (hash2(int(u * 1024.0f), int(v * 1024.0f), seed) - 0.5f) * 0.10f;  // grain
    // Period 64 matches the 64 frequency, so this layer repeats seamlessly across the texture.
    g += fbm2(u * 64.0f, v * 64.0f, 2, seed + 1, 64) * 0.04f;
    // Vertical scratches, flickering along their length.
    for (int s = 0; s < 14; ++s) {
        // Each scratch's position, width and sign come from hash2 at (s, 0), (s, 1) and (s, 2)
        // under one seed, so a seed fixes all fourteen scratches.
        const float x = hash2(s, 0, seed + 2);
        const float width = 0.0006f + 0.0012f * hash2(s, 1, seed + 2);
        // Gaussian profile across the scratch: one width from its centre it has fallen to exp(-1),
        // about 0.37.
        const float across = std::exp(-std::pow((u - x) / width, 2.0f));
        const float along = smoothstep(0.3f, 0.7f, fbm2(v * 6.0f + s * 3.1f, float(s), 3, seed + 3, 0) + 0.5f);
        // Most scratches brighten by 0.35, the rest darken by 0.3, both scaled by scratchAmount.
        g += across * along * (hash2(s, 2, seed + 2) > 0.4f ? 0.35f : -0.3f) * scratchAmount;
    }
    // Dust flecks.
    const float fleck = hash2(int(u * 300.0f), int(v * 300.0f), seed + 4);
    // Dust is placed on a 300-cell grid; only cells whose hash clears 0.9975 darken.
    if (fleck > 0.9975f) g -= 0.3f * scratchAmount;
    // Soft warm light leaks from the edges.
    const float leak = std::exp(-std::pow((u - 0.05f) * 4.0f, 2.0f)) * (0.5f + 0.5f * fbm2(v * 3.0f, 0.5f, 3, seed + 5, 0));
    const float leak2 = std::exp(-std::pow((v - 0.92f) * 5.0f, 2.0f)) * std::exp(-std::pow((u - 0.7f) * 3.0f, 2.0f));
    const float l = (leak + leak2) * leakAmount;
    // The leak adds most to red and least to blue, giving the warm tint.
    return Colour{g + l * 0.22f, g + l * 0.12f, g + l * 0.02f};
}

Colour dirtColour(float u, float v) {
    float d = 0.0f;
    // Period 5 matches the 5 frequency, so the smudges tile.
    const float smudge = smoothstep(0.05f, 0.5f, fbm2(u * 5.0f, v * 5.0f, 6, 501, 5));
    d += smudge * 0.22f;
    // Feeding v * 6 into the first coordinate slants the streaks.
    const float streak = smoothstep(0.3f, 0.6f, fbm2(u * 2.0f + v * 6.0f, v * 2.0f, 4, 502, 0));
    d += streak * 0.08f;
    // Specks: round, soft, of varied size.
    for (int cell = 0; cell < 3; ++cell) {
        const float scale = 18.0f + cell * 23.0f;
        const int cx = int(std::floor(u * scale)), cy = int(std::floor(v * scale));
        // The eight neighbouring cells are tested as well, since a speck centred in one of them
        // can reach this texel: the largest radius, 0.0165, is well under the 1/18 cell.
        for (int oy = -1; oy <= 1; ++oy) {
            for (int ox = -1; ox <= 1; ++ox) {
                const int gx = cx + ox, gy = cy + oy;
                // Cells whose hash is below 0.72 hold no speck.
                if (hash2(gx, gy, 503 + cell) < 0.72f) continue;
                const float sx = (gx + hash2(gx, gy, 504 + cell)) / scale, sy = (gy + hash2(gx, gy, 505 + cell)) / scale;
                const float radius = (0.0015f + 0.004f * hash2(gx, gy, 506 + cell)) * (3.0f - cell);
                const float r = std::sqrt((u - sx) * (u - sx) + (v - sy) * (v - sy));
                // Reversed edges: full strength within 0.3 of the radius, fading to nothing at the
                // radius.
                d += smoothstep(radius, radius * 0.3f, r) * (0.35f + 0.65f * hash2(gx, gy, 507 + cell));
            }
        }
    }
    // Green and blue slightly lower, so the dirt reads as faintly warm.
    return Colour{d, d * 0.97f, d * 0.92f};
}

}  // namespace

Canvas zoomPattern() { return paint(1024, zoomColour); }

// The two films differ in seed (801 and 811) and in how scratches and leaks are weighted.
Canvas scratchedFilm() {
    return paint(1024, [](float u, float v) { return filmColour(u, v, 801, 1.0f, 0.4f); });
}

Canvas leakingFilm() {
    return paint(1024, [](float u, float v) { return filmColour(u, v, 811, 0.5f, 1.0f); });
}

Canvas lensDirt() { return paint(1024, dirtColour); }
