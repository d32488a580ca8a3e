// The environments, colours by direction: the neon dusk the chrome metaballs
// reflect, a dim deep space and a colourful nebula.

#include "environments.h"

#include <algorithm>
#include <cmath>

namespace {

// The direction of texel (x, y) of cube face `face` (+X, -X, +Y, -Y, +Z, -Z),
// the image's top row first, as GL samples cube maps.
Vec cubeDirection(int face, int x, int y, int size) {
    const float s = 2.0f * (x + 0.5f) / size - 1.0f, t = 2.0f * (y + 0.5f) / size - 1.0f;
    switch (face) {
        case 0: return normalised({1.0f, -t, -s});
        case 1: return normalised({-1.0f, -t, s});
        case 2: return normalised({s, 1.0f, t});
        case 3: return normalised({s, -1.0f, -t});
        case 4: return normalised({s, -t, 1.0f});
        default: return normalised({-s, -t, -1.0f});
    }
}

// Point stars: a few texels of a fine direction grid light up.
float stars(Vec d, float density, uint32_t seed) {
    const float scale = 420.0f;
    const int cx = int(std::floor(d.x * scale)), cy = int(std::floor(d.y * scale)), cz = int(std::floor(d.z * scale));
    const float h = hash3(cx, cy, cz, seed);
    if (h < 1.0f - density) return 0.0f;
    const float brightness = (h - (1.0f - density)) / density;
    return brightness * brightness * 1.2f + 0.15f;
}

}  // namespace

// A neon dusk for the chrome metaballs. Their reflection shows a texel of
// value v as about 2 v^6.6 and their backdrop as 0.5 v^1.5, so every area
// keeps at least one channel high (0.8 to 0.96): the shapes are told apart by
// which channels are high, not by grey levels, and only the lines meant to
// read as contrast (the stripes of the sun, the ground between the grid
// lines, the frames of the panels) drop low.
Colour neonDusk(Vec d) {
    const float elevation = std::asin(std::max(-1.0f, std::min(1.0f, d.y)));
    const float azimuth = std::atan2(d.z, d.x);

    // Sky: an orange band at the horizon through rose and violet to a deep
    // blue overhead.
    const float h = std::sqrt(std::max(0.0f, d.y));
    const Colour horizonBand{0.97f, 0.70f, 0.40f}, rose{0.94f, 0.50f, 0.66f}, violet{0.66f, 0.42f, 0.86f},
        zenith{0.30f, 0.36f, 0.82f};
    Colour sky = mix(horizonBand, rose, smoothstep(0.0f, 0.3f, h));
    sky = mix(sky, violet, smoothstep(0.25f, 0.5f, h));
    sky = mix(sky, zenith, smoothstep(0.45f, 0.9f, h));
    // Long thin clouds lit from below, low in the sky.
    const float streak = fbm3(d.x * 1.8f, d.y * 16.0f, d.z * 1.8f, 5, 131);
    const float cloud = smoothstep(0.05f, 0.35f, streak) * smoothstep(0.02f, 0.08f, d.y) * (1.0f - smoothstep(0.25f, 0.5f, d.y));
    sky = mix(sky, Colour{0.97f, 0.66f, 0.72f}, cloud * 0.85f);

    // The sun, low over the horizon, cut by widening stripes below its middle.
    const float sunAzimuth = -kPi * 0.5f, sunElevation = 0.16f, sunRadius = 0.2f;
    const float da = std::remainder(azimuth - sunAzimuth, 2.0f * kPi) * std::cos(elevation);
    const float de = elevation - sunElevation;
    const float r = std::sqrt(da * da + de * de);
    float sun = smoothstep(sunRadius + 0.004f, sunRadius - 0.004f, r);
    if (de < 0.0f) {
        const float band = -de / sunRadius;                       // 0 at the middle, 1 at the bottom
        const float phase = band * 5.0f - std::floor(band * 5.0f);  // five stripes
        const float gap = 0.1f + 0.45f * band;
        sun *= smoothstep(gap - 0.04f, gap + 0.04f, phase);
    }
    const Colour sunTop{0.98f, 0.94f, 0.62f}, sunBottom{0.97f, 0.60f, 0.66f};
    const Colour sunColour = mix(sunTop, sunBottom, clamp01(0.5f - de / (2.0f * sunRadius)));
    // A wide warm glow around it.
    const float glow = std::exp(-r * 5.0f) * (d.y > 0.0f ? 1.0f : 0.0f);
    sky = mix(sky, Colour{0.97f, 0.82f, 0.62f}, glow * 0.7f);
    sky = mix(sky, sunColour, sun);

    // Tall light panels standing on the horizon, each in its own colour, with
    // a dark frame.
    struct Panel {
        float azimuth, width, height;
        Colour colour;
    };
    const Panel panels[5] = {
        {0.35f, 0.16f, 0.55f, {0.52f, 0.94f, 0.90f}},
        {1.25f, 0.10f, 0.80f, {0.95f, 0.58f, 0.90f}},
        {1.95f, 0.22f, 0.40f, {0.96f, 0.88f, 0.52f}},
        {2.75f, 0.12f, 0.65f, {0.55f, 0.80f, 0.96f}},
        {-2.55f, 0.18f, 0.50f, {0.94f, 0.62f, 0.55f}},
    };
    Colour c = sky;
    // Light panels hung high overhead, on a ceiling one unit above: long
    // strips and a square, each with a thin dark frame.
    if (d.y > 0.35f) {
        const float u = d.x / d.y, v = d.z / d.y;
        struct Ceiling {
            float u, v, halfU, halfV;
            Colour colour;
        };
        const Ceiling lights[4] = {
            {0.35f, -0.1f, 0.12f, 0.95f, {0.96f, 0.64f, 0.88f}},
            {-0.45f, 0.35f, 0.85f, 0.10f, {0.55f, 0.93f, 0.92f}},
            {-0.55f, -0.65f, 0.22f, 0.22f, {0.95f, 0.91f, 0.80f}},
            {0.95f, 0.75f, 0.30f, 0.08f, {0.94f, 0.84f, 0.52f}},
        };
        const float edge = 0.006f / (d.y * d.y);  // about a texel, on the ceiling
        for (const Ceiling& light : lights) {
            const float du = std::fabs(u - light.u) - light.halfU, dv = std::fabs(v - light.v) - light.halfV;
            const float outside = std::max(du, dv);
            const float inside = smoothstep(edge, -edge, outside);
            const float frame = smoothstep(0.05f + edge, 0.05f - edge, outside);
            c = mix(c, Colour{0.22f, 0.16f, 0.40f}, frame * (1.0f - inside));
            c = mix(c, light.colour, inside);
        }
    }
    for (const Panel& panel : panels) {
        const float across = std::fabs(std::remainder(azimuth - panel.azimuth, 2.0f * kPi));
        const float inside = smoothstep(panel.width + 0.004f, panel.width - 0.004f, across) *
                             smoothstep(panel.height + 0.004f, panel.height - 0.004f, elevation);
        const float frame = smoothstep(panel.width + 0.03f, panel.width + 0.022f, across) *
                            smoothstep(panel.height + 0.03f, panel.height + 0.022f, elevation);
        if (elevation < -0.01f) continue;
        c = mix(c, Colour{0.45f, 0.36f, 0.62f}, frame * (1.0f - inside));
        c = mix(c, panel.colour, inside);
    }
    if (d.y >= 0.0f) {
        // The bright line of the horizon itself.
        return mix(c, Colour{0.97f, 0.92f, 0.84f}, std::exp(-std::pow(d.y / 0.008f, 2.0f)));
    }

    // Ground: a dark violet plain with a glowing grid that fades into a haze
    // towards the horizon.
    const float below = -d.y;
    const Colour ground{0.20f, 0.10f, 0.28f}, haze{0.92f, 0.50f, 0.82f}, line{0.40f, 0.88f, 0.95f};
    Colour g = mix(ground, haze, std::exp(-below * 12.0f));
    const float px = d.x / below, pz = d.z / below;
    // The grid's lines, box-filtered over about one texel's footprint.
    const float cells = 2.0f;  // grid lines a floor unit apart, the floor one unit down
    const float footprint = cells * 0.004f / (below * below);
    const float lineHalfWidth = 0.025f;
    auto coverage = [&](float p) {
        const float distance = std::fabs(p - std::floor(p + 0.5f));
        return clamp01((lineHalfWidth + footprint * 0.5f - distance) / footprint);
    };
    const float grid = std::max(coverage(px * cells), coverage(pz * cells)) * smoothstep(0.03f, 0.15f, below);
    g = mix(g, line, grid);
    return mix(g, Colour{0.97f, 0.92f, 0.84f}, std::exp(-std::pow(d.y / 0.008f, 2.0f)));
}

// Deep space with dim, large structures.
Colour deepSpace(Vec d) {
    const float cloud = fbm3(d.x * 1.6f, d.y * 1.6f, d.z * 1.6f, 5, 77);
    const float veil = smoothstep(0.0f, 0.6f, cloud + 0.15f);
    const float filament = std::pow(1.0f - std::fabs(fbm3(d.x * 3.0f + 4.0f, d.y * 3.0f, d.z * 3.0f, 5, 91)), 6.0f);
    Colour c{0.006f, 0.008f, 0.02f};
    c = c + Colour{0.05f, 0.08f, 0.16f, 0} * veil;
    c = c + Colour{0.12f, 0.06f, 0.14f, 0} * (filament * veil);
    const float s = stars(d, 0.0025f, 5);
    return c + Colour{s, s, s * 1.1f, 0};
}

// A colourful nebula with dense stars: backdrop of the spheres and the
// planet's surface.
Colour nebula(Vec d) {
    // Domain warping gives the clouds their folded, filamentary look.
    const float wx = fbm3(d.x * 2.0f, d.y * 2.0f, d.z * 2.0f, 4, 11);
    const float wy = fbm3(d.x * 2.0f + 7.3f, d.y * 2.0f, d.z * 2.0f, 4, 12);
    const float n = fbm3(d.x * 2.2f + wx * 1.5f, d.y * 2.2f + wy * 1.5f, d.z * 2.2f, 6, 13);
    const float density = smoothstep(-0.25f, 0.55f, n);
    const float hue = fbm3(d.x * 0.9f, d.y * 0.9f, d.z * 0.9f, 3, 14) * 0.5f + 0.5f;

    const Colour magenta{0.55f, 0.12f, 0.45f}, orange{0.95f, 0.5f, 0.18f}, teal{0.1f, 0.55f, 0.6f};
    Colour tint = hue < 0.5f ? mix(teal, magenta, hue * 2.0f) : mix(magenta, orange, (hue - 0.5f) * 2.0f);
    Colour c{0.01f, 0.012f, 0.03f};
    c = c + tint * (density * 0.75f);
    // Bright cores.
    const float core = std::pow(density, 4.0f);
    c = c + Colour{1.0f, 0.85f, 0.7f, 0} * (core * 0.35f);
    // Dark dust lanes.
    const float dust = smoothstep(0.1f, 0.5f, fbm3(d.x * 4.5f, d.y * 4.5f + 3.0f, d.z * 4.5f, 5, 15));
    c = c * (1.0f - 0.6f * dust);
    const float s = stars(d, 0.006f, 16);
    return c + Colour{s, s * 0.95f, s * 0.9f, 0};
}

Canvas cubeFace(Colour (*environment)(Vec), int face) {
    const int size = 1024;
    Canvas canvas(size, size);
    fillCanvas(canvas, [&](int x, int y) { return environment(cubeDirection(face, x, y, size)); });
    return canvas;
}
