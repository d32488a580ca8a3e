// The tiling surfaces: weathered rock and machined panels, each with the
// normal map of its height field.

#include "surfaces.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Central differences one texel either side give the slope; sampling past 0 or 1 is fine because
// both height functions wrap their input, so the seams match.
Canvas normalMapFrom(const std::function<float(float, float)>& height, int size, float strength) {
    Canvas canvas(size, size);
    const float step = 1.0f / size;
    fillCanvas(canvas, [&](int x, int y) {
        const float u = (x + 0.5f) * step, v = (y + 0.5f) * step;
        const float dx = (height(u + step, v) - height(u - step, v)) * strength;
        const float dy = (height(u, v + step) - height(u, v - step)) * strength;
        // Flat ground gives (0, 0, 1), stored as the colour (0.5, 0.5, 1).
        const Vec n = normalised({-dx, -dy, 1.0f});
        return Colour{n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f};
    });
    return canvas;
}

// Keeps the fractional part, so -0.001 becomes 0.999 and 1.0 becomes 0.
float wrapUnit(float v) { return v - std::floor(v); }

float rockHeight(float u, float v) {
    u = wrapUnit(u);
    v = wrapUnit(v);
    // Each fbm period equals its frequency (6, 48, 10), so every layer repeats once across the
    // unit square; 1 - |noise| peaks into ridges where the noise crosses zero.
    const float ridges = 1.0f - std::fabs(fbm2(u * 6.0f, v * 6.0f, 6, 301, 6));
    const float grain = fbm2(u * 48.0f, v * 48.0f, 3, 302, 48);
    // Cracks open where the noise is within 0.02 of zero, deepest at zero.
    const float cracks = smoothstep(0.02f, 0.0f, std::fabs(fbm2(u * 10.0f, v * 10.0f, 4, 303, 10)));
    return ridges * ridges * 0.8f + grain * 0.12f - cracks * 0.35f;
}

Colour rock(float u, float v) {
    const float h = rockHeight(u, v);
    const float tone = fbm2(u * 4.0f, v * 4.0f, 4, 310, 4);
    Colour base = mix(Colour{0.30f, 0.27f, 0.24f}, Colour{0.55f, 0.50f, 0.44f}, clamp01(h * 0.9f + 0.2f));
    base = mix(base, Colour{0.45f, 0.33f, 0.22f}, clamp01(tone * 1.5f + 0.2f) * 0.5f);  // iron stains
    const float lichen = smoothstep(0.25f, 0.45f, fbm2(u * 14.0f, v * 14.0f, 4, 311, 14));
    base = mix(base, Colour{0.42f, 0.45f, 0.30f}, lichen * 0.35f);
    // Since u = (x + 0.5) / 1024, int(u * 1024) is the texel index, giving one speck value a
    // texel.
    const float speck = hash2(int(u * 1024.0f), int(v * 1024.0f), 312);
    base = base * (0.9f + 0.2f * speck);
    return base;
}

// Machined panels: a 4 x 4 grid with bevelled seams, brushed streaks, rivets.
float panelHeight(float u, float v) {
    // Scales to a 4 x 4 grid; fu and fv are the position within the current panel.
    u = wrapUnit(u) * 4.0f;
    v = wrapUnit(v) * 4.0f;
    const float fu = u - std::floor(u), fv = v - std::floor(v);
    // Distance to the nearest panel border, 0 at a seam and 0.5 at the centre.
    const float edge = std::min(std::min(fu, 1.0f - fu), std::min(fv, 1.0f - fv));
    // Height is 0 within 0.01 of a seam and 1 beyond 0.035, bevelled between.
    float h = smoothstep(0.01f, 0.035f, edge);
    // Rivets near each corner.
    for (float cx : {0.07f, 0.93f}) {
        for (float cy : {0.07f, 0.93f}) {
            const float r = std::sqrt((fu - cx) * (fu - cx) + (fv - cy) * (fv - cy));
            // Each rivet adds up to 0.6 at its centre, fading to nothing at 0.022.
            h += 0.6f * smoothstep(0.022f, 0.0f, r);
        }
    }
    // A shallow recessed plate on some panels.
    const int cell = int(std::floor(u)) + 4 * int(std::floor(v));
    // Fixed seed 401, so the same panels get plates on every call.
    if (hash2(cell, 0, 401) > 0.55f) {
        // Positive inside the 0.2..0.8 square of the panel, where the plate sinks by 0.25.
        const float inner = std::min(std::min(fu - 0.2f, 0.8f - fu), std::min(fv - 0.2f, 0.8f - fv));
        h -= 0.25f * smoothstep(-0.01f, 0.01f, inner);
    }
    return h;
}

Colour panel(float u, float v) {
    // Same panel index as panelHeight, so each tint follows the panel's geometry.
    const int cell = int(std::floor(wrapUnit(u) * 4.0f)) + 4 * int(std::floor(wrapUnit(v) * 4.0f));
    const float tint = hash2(cell, 1, 402);
    Colour metal = mix(Colour{0.50f, 0.53f, 0.58f}, Colour{0.66f, 0.66f, 0.64f}, tint);
    // Brushed streaks run along each panel.
    const bool across = hash2(cell, 2, 403) > 0.5f;
    // Noise stretched 100 times harder along one axis (400 against 4) gives thin streaks; a
    // per-panel hash picks their direction.
    const float su = across ? u * 4.0f : v * 4.0f, sv = across ? v * 400.0f : u * 400.0f;
    const float brushed = fbm2(su, sv, 3, 404, 0) * 0.08f;
    metal = metal * (1.0f + brushed);
    const float h = panelHeight(u, v);
    // A seam (h = 0) keeps 0.55 of the brightness; rivets above 1 are clamped to full.
    metal = metal * (0.55f + 0.45f * clamp01(h));  // dark seams
    const float grime = smoothstep(0.2f, 0.6f, fbm2(u * 8.0f, v * 8.0f, 5, 405, 8));
    return mix(metal, Colour{0.22f, 0.2f, 0.18f}, grime * 0.35f);
}

TilingSurface tilingSurface(const std::function<Colour(float, float)>& colour,
                            const std::function<float(float, float)>& height, float strength) {
    // Colour and normal map share one size, so their texels line up.
    const int size = 1024;
    return {paint(size, colour), normalMapFrom(height, size, strength)};
}

}  // namespace

// Strength scales the height slope before normalising, so panels at 10 come out steeper than rock
// at 6.
TilingSurface weatheredRock() { return tilingSurface(rock, rockHeight, 6.0f); }

TilingSurface machinedPanels() { return tilingSurface(panel, panelHeight, 10.0f); }
