// Generates every built-in image of the demo, deterministically from fixed
// seeds, in exactly the formats the texture catalogue expects.
//
//   image_gen OUTPUT_DIR FONT_REGULAR.ttf FONT_BOLD.ttf
//
// The pixels are ours: a neon dusk and two deep-space environments, weathered
// rock, machined panels, a self-similar zoom pattern, film overlays, lens
// dirt, the title picture, captions, banner, tile glyphs, a smoke puff and
// the bitmap font's atlas.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "image_files.h"  // generated: the file names of the image list's rows
#include "text/glyph_table.h"
#include "image_tools.h"

namespace {

std::string outputDir, fontRegular, fontBold;

const float kPi = 3.14159265f;

struct Vec {
    float x, y, z;
};

Vec normalised(Vec v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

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

void check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "image_gen: cannot write %s\n", what.c_str());
        std::exit(1);
    }
}

// The name of image `index` of the image-list row whose file is `stem`, as
// the build forms it (image_files.h): its cube faces in the order of
// cubeDirection, its six images numbered from 0.
std::string listedFile(const char* stem, int index = 0) {
    for (const ImageFileNames& row : imageFileNames) {
        if (std::strcmp(row.stem, stem) == 0 && index >= 0 && index < row.count) return row.names[index];
    }
    std::fprintf(stderr, "image_gen: image %d of %s is not in the image list\n", index, stem);
    std::exit(1);
}

std::string path(const std::string& name) { return outputDir + "/" + name; }

// Point stars: a few texels of a fine direction grid light up.
float stars(Vec d, float density, uint32_t seed) {
    const float scale = 420.0f;
    const int cx = int(std::floor(d.x * scale)), cy = int(std::floor(d.y * scale)), cz = int(std::floor(d.z * scale));
    const float h = hash3(cx, cy, cz, seed);
    if (h < 1.0f - density) return 0.0f;
    const float brightness = (h - (1.0f - density)) / density;
    return brightness * brightness * 1.2f + 0.15f;
}

// ---------------------------------------------------------------------------
// Environments.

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

void cubeMap(const std::string& name, std::function<Colour(Vec)> environment, bool asPng) {
    const int size = 1024;
    for (int face = 0; face < 6; ++face) {
        Canvas canvas(size, size);
        fillCanvas(canvas, [&](int x, int y) { return environment(cubeDirection(face, x, y, size)); });
        const std::string file = listedFile(name.c_str(), face);
        check(asPng ? writeRgbPng(path(file), canvas) : writeDxt1Dds(path(file), canvas, 11), file);
    }
}

// ---------------------------------------------------------------------------
// Tiling surfaces, with matching normal maps from their height fields.

Canvas normalMapFrom(const std::function<float(float, float)>& height, int size, float strength) {
    Canvas canvas(size, size);
    const float step = 1.0f / size;
    fillCanvas(canvas, [&](int x, int y) {
        const float u = (x + 0.5f) * step, v = (y + 0.5f) * step;
        const float dx = (height(u + step, v) - height(u - step, v)) * strength;
        const float dy = (height(u, v + step) - height(u, v - step)) * strength;
        const Vec n = normalised({-dx, -dy, 1.0f});
        return Colour{n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f};
    });
    return canvas;
}

float wrapUnit(float v) { return v - std::floor(v); }

float rockHeight(float u, float v) {
    u = wrapUnit(u);
    v = wrapUnit(v);
    const float ridges = 1.0f - std::fabs(fbm2(u * 6.0f, v * 6.0f, 6, 301, 6));
    const float grain = fbm2(u * 48.0f, v * 48.0f, 3, 302, 48);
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
    const float speck = hash2(int(u * 1024.0f), int(v * 1024.0f), 312);
    base = base * (0.9f + 0.2f * speck);
    return base;
}

// Machined panels: a 4 x 4 grid with bevelled seams, brushed streaks, rivets.
float panelHeight(float u, float v) {
    u = wrapUnit(u) * 4.0f;
    v = wrapUnit(v) * 4.0f;
    const float fu = u - std::floor(u), fv = v - std::floor(v);
    const float edge = std::min(std::min(fu, 1.0f - fu), std::min(fv, 1.0f - fv));
    float h = smoothstep(0.01f, 0.035f, edge);
    // Rivets near each corner.
    for (float cx : {0.07f, 0.93f}) {
        for (float cy : {0.07f, 0.93f}) {
            const float r = std::sqrt((fu - cx) * (fu - cx) + (fv - cy) * (fv - cy));
            h += 0.6f * smoothstep(0.022f, 0.0f, r);
        }
    }
    // A shallow recessed plate on some panels.
    const int cell = int(std::floor(u)) + 4 * int(std::floor(v));
    if (hash2(cell, 0, 401) > 0.55f) {
        const float inner = std::min(std::min(fu - 0.2f, 0.8f - fu), std::min(fv - 0.2f, 0.8f - fv));
        h -= 0.25f * smoothstep(-0.01f, 0.01f, inner);
    }
    return h;
}

Colour panel(float u, float v) {
    const int cell = int(std::floor(wrapUnit(u) * 4.0f)) + 4 * int(std::floor(wrapUnit(v) * 4.0f));
    const float tint = hash2(cell, 1, 402);
    Colour metal = mix(Colour{0.50f, 0.53f, 0.58f}, Colour{0.66f, 0.66f, 0.64f}, tint);
    // Brushed streaks run along each panel.
    const bool across = hash2(cell, 2, 403) > 0.5f;
    const float su = across ? u * 4.0f : v * 4.0f, sv = across ? v * 400.0f : u * 400.0f;
    const float brushed = fbm2(su, sv, 3, 404, 0) * 0.08f;
    metal = metal * (1.0f + brushed);
    const float h = panelHeight(u, v);
    metal = metal * (0.55f + 0.45f * clamp01(h));  // dark seams
    const float grime = smoothstep(0.2f, 0.6f, fbm2(u * 8.0f, v * 8.0f, 5, 405, 8));
    return mix(metal, Colour{0.22f, 0.2f, 0.18f}, grime * 0.35f);
}

void tilingPair(const std::string& albedo, const std::string& normal, std::function<Colour(float, float)> colour,
                std::function<float(float, float)> height, float strength) {
    const int size = 1024;
    Canvas canvas(size, size);
    fillCanvas(canvas, [&](int x, int y) { return colour((x + 0.5f) / size, (y + 0.5f) / size); });
    check(writeDxt1Dds(path(albedo), canvas, 11), albedo);
    check(writeDxt1Dds(path(normal), normalMapFrom(height, size, strength), 11), normal);
}

// ---------------------------------------------------------------------------
// The zoom pattern: a folding fractal, intricate at every scale.

Colour zoomPattern(float u, float v) {
    float px = (u - 0.5f) * 2.2f, py = (v - 0.5f) * 2.2f;
    float trap = 10.0f, accumulated = 0.0f, previous = 0.0f;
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
    const float a = clamp01(accumulated / 9.0f), t = clamp01(std::sqrt(trap) * 2.5f);
    const Colour gold{1.0f, 0.72f, 0.25f}, teal{0.05f, 0.45f, 0.55f}, deep{0.05f, 0.03f, 0.12f}, rose{0.85f, 0.25f, 0.45f};
    Colour c = mix(deep, teal, a);
    c = mix(c, rose, smoothstep(0.55f, 0.9f, a) * 0.6f);
    c = mix(c, gold, (1.0f - t) * (1.0f - t) * 0.8f);
    return c;
}

// ---------------------------------------------------------------------------
// Film and lens.

Colour filmOverlay(float u, float v, uint32_t seed, float scratchAmount, float leakAmount) {
    float g = 0.5f;
    g += (hash2(int(u * 1024.0f), int(v * 1024.0f), seed) - 0.5f) * 0.10f;  // grain
    g += fbm2(u * 64.0f, v * 64.0f, 2, seed + 1, 64) * 0.04f;
    // Vertical scratches, flickering along their length.
    for (int s = 0; s < 14; ++s) {
        const float x = hash2(s, 0, seed + 2);
        const float width = 0.0006f + 0.0012f * hash2(s, 1, seed + 2);
        const float across = std::exp(-std::pow((u - x) / width, 2.0f));
        const float along = smoothstep(0.3f, 0.7f, fbm2(v * 6.0f + s * 3.1f, float(s), 3, seed + 3, 0) + 0.5f);
        g += across * along * (hash2(s, 2, seed + 2) > 0.4f ? 0.35f : -0.3f) * scratchAmount;
    }
    // Dust flecks.
    const float fleck = hash2(int(u * 300.0f), int(v * 300.0f), seed + 4);
    if (fleck > 0.9975f) g -= 0.3f * scratchAmount;
    // Soft warm light leaks from the edges.
    const float leak = std::exp(-std::pow((u - 0.05f) * 4.0f, 2.0f)) * (0.5f + 0.5f * fbm2(v * 3.0f, 0.5f, 3, seed + 5, 0));
    const float leak2 = std::exp(-std::pow((v - 0.92f) * 5.0f, 2.0f)) * std::exp(-std::pow((u - 0.7f) * 3.0f, 2.0f));
    const float l = (leak + leak2) * leakAmount;
    return Colour{g + l * 0.22f, g + l * 0.12f, g + l * 0.02f};
}

Colour lensDirt(float u, float v) {
    float d = 0.0f;
    const float smudge = smoothstep(0.05f, 0.5f, fbm2(u * 5.0f, v * 5.0f, 6, 501, 5));
    d += smudge * 0.22f;
    const float streak = smoothstep(0.3f, 0.6f, fbm2(u * 2.0f + v * 6.0f, v * 2.0f, 4, 502, 0));
    d += streak * 0.08f;
    // Specks: round, soft, of varied size.
    for (int cell = 0; cell < 3; ++cell) {
        const float scale = 18.0f + cell * 23.0f;
        const int cx = int(std::floor(u * scale)), cy = int(std::floor(v * scale));
        for (int oy = -1; oy <= 1; ++oy) {
            for (int ox = -1; ox <= 1; ++ox) {
                const int gx = cx + ox, gy = cy + oy;
                if (hash2(gx, gy, 503 + cell) < 0.72f) continue;
                const float sx = (gx + hash2(gx, gy, 504 + cell)) / scale, sy = (gy + hash2(gx, gy, 505 + cell)) / scale;
                const float radius = (0.0015f + 0.004f * hash2(gx, gy, 506 + cell)) * (3.0f - cell);
                const float r = std::sqrt((u - sx) * (u - sx) + (v - sy) * (v - sy));
                d += smoothstep(radius, radius * 0.3f, r) * (0.35f + 0.65f * hash2(gx, gy, 507 + cell));
            }
        }
    }
    return Colour{d, d * 0.97f, d * 0.92f};
}

// ---------------------------------------------------------------------------
// Lettering images.

void whiteLettering(const std::string& name, const std::string& text, int width, int height, int pixelHeight,
                    float spacing) {
    std::vector<float> mask = renderText(fontBold, text, pixelHeight, width, height, spacing);
    check(writeWhitePalettePng(path(name), mask, width, height, 8), name);
}

void titlePicture() {
    const int w = 1920, h = 1080;
    std::vector<float> logo = renderText(fontBold, "KALMERION", 230, w, h, 28.0f);
    // Shift the logo a little above the centre.
    std::vector<float> shifted(logo.size(), 0.0f);
    for (int y = 0; y + 60 < h; ++y) {
        for (int x = 0; x < w; ++x) shifted[size_t(y) * w + x] = logo[size_t(y + 60) * w + x];
    }
    logo.swap(shifted);
    const std::vector<float> glow = blurMask(logo, w, h, 24);
    const std::vector<float> wideGlow = blurMask(glow, w, h, 60);
    const std::vector<float> tagline = renderText(fontRegular, "SEVEN SCENES  -  ONE PULSE", 44, w, 200, 12.0f);

    Canvas canvas(w, h);
    fillCanvas(canvas, [&](int x, int y) {
        const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
        // Night sky: deep blue above, violet haze toward a glowing horizon.
        Colour c = mix(Colour{0.01f, 0.015f, 0.05f}, Colour{0.16f, 0.05f, 0.2f}, v * v);
        const float n = fbm2(u * 3.0f + 2.0f, v * 2.0f, 6, 601);
        const float warp = fbm2(u * 6.0f + n * 2.0f, v * 4.0f, 5, 602);
        const float cloud = smoothstep(-0.1f, 0.6f, n + warp * 0.5f) * (0.4f + 0.6f * v);
        c = c + mix(Colour{0.05f, 0.25f, 0.35f}, Colour{0.55f, 0.18f, 0.4f}, clamp01(warp + 0.5f)) * (cloud * 0.45f);
        const float star = hash2(x, y, 603);
        if (star > 0.9992f) c = c + Colour{1, 1, 1, 0} * ((star - 0.9992f) / 0.0008f) * (1.0f - v);
        // A planet's rim rising from below.
        const float dx = (u - 0.5f) * 1.78f, dy = v - 2.35f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float body = smoothstep(1.42f, 1.415f, r);
        const float rim = std::exp(-std::pow((r - 1.42f) * 60.0f, 2.0f)) + std::exp(-std::fabs(r - 1.42f) * 14.0f) * 0.35f;
        c = mix(c, Colour{0.02f, 0.02f, 0.03f}, body);
        c = c + Colour{1.0f, 0.6f, 0.3f, 0} * (rim * (1.0f - body * 0.7f));
        // The logotype: glowing halo, then a cool-to-warm fill.
        const size_t i = size_t(y) * w + x;
        c = c + Colour{0.2f, 0.45f, 0.8f, 0} * (wideGlow[i] * 0.9f) + Colour{0.6f, 0.8f, 1.0f, 0} * (glow[i] * 0.6f);
        const Colour fill = mix(Colour{1.0f, 1.0f, 1.0f}, Colour{1.0f, 0.82f, 0.55f}, clamp01((v - 0.36f) * 5.0f));
        c = mix(c, fill, logo[i]);
        // Tagline under a thin rule.
        const int ty = y - (h / 2 + 60);
        if (ty >= 0 && ty < 200) c = mix(c, Colour{0.75f, 0.8f, 0.9f}, tagline[size_t(ty) * w + x] * 0.85f);
        if (std::abs(y - (h / 2 + 95)) <= 1 && std::fabs(u - 0.5f) < 0.18f) {
            c = mix(c, Colour{0.8f, 0.85f, 1.0f}, 0.6f * (1.0f - std::fabs(u - 0.5f) / 0.18f));
        }
        return c;
    });
    // Stored top row first: the picture pass lays it out from the bottom of
    // the scene target, and the copy into the layer turns it upright again.
    check(writeDxt1Dds(path(listedFile("stillImage")), canvas, 1), listedFile("stillImage"));
}

// Coverage of a shape given by a signed distance (negative inside), with
// 4 x 4 supersampling.
std::vector<float> shapeMask(int size, const std::function<float(float, float)>& distance) {
    std::vector<float> mask(size_t(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float covered = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const float u = (x + (sx + 0.5f) / 4.0f) / size * 2.0f - 1.0f;
                    const float v = (y + (sy + 0.5f) / 4.0f) / size * 2.0f - 1.0f;
                    covered += distance(u, v) < 0.0f ? 1.0f : 0.0f;
                }
            }
            mask[size_t(y) * size + x] = covered / 16.0f;
        }
    }
    return mask;
}

void tileGlyphs() {
    const std::function<float(float, float)> shapes[6] = {
        // A thick ring.
        [](float u, float v) { return std::fabs(std::sqrt(u * u + v * v) - 0.6f) - 0.16f; },
        // A bold plus.
        [](float u, float v) {
            const float a = std::max(std::fabs(u) - 0.75f, std::fabs(v) - 0.17f);
            const float b = std::max(std::fabs(u) - 0.17f, std::fabs(v) - 0.75f);
            return std::min(a, b);
        },
        // A triangle outline.
        [](float u, float v) {
            const float k = std::sqrt(3.0f);
            const float outer = std::max(std::fabs(u) * k * 0.5f + v * 0.5f, -v) - 0.55f;
            const float inner = std::max(std::fabs(u) * k * 0.5f + (v - 0.1f) * 0.5f, -(v - 0.1f)) - 0.22f;
            return std::max(outer, -inner);
        },
        // A filled diamond with a hole.
        [](float u, float v) { return std::max(std::fabs(u) + std::fabs(v) - 0.85f, 0.2f - (std::fabs(u) + std::fabs(v))); },
        // Concentric squares.
        [](float u, float v) {
            const float r = std::max(std::fabs(u), std::fabs(v));
            return std::min(std::fabs(r - 0.75f) - 0.09f, std::max(r - 0.3f, -1.0f));
        },
        // A six-pointed asterisk.
        [](float u, float v) {
            float d = 1e9f;
            for (int k = 0; k < 3; ++k) {
                const float a = k * kPi / 3.0f;
                const float along = u * std::cos(a) + v * std::sin(a), across = -u * std::sin(a) + v * std::cos(a);
                d = std::min(d, std::max(std::fabs(along) - 0.8f, std::fabs(across) - 0.12f));
            }
            return d;
        },
    };
    for (int i = 0; i < 6; ++i) {
        const std::string name = listedFile("tile", i);
        check(writeWhitePalettePng(path(name), shapeMask(256, shapes[i]), 256, 256, 4), name);
    }
}

void smokePuff() {
    const int size = 512;
    Canvas canvas(size, size);
    fillCanvas(canvas, [&](int x, int y) {
        const float u = (x + 0.5f) / size * 2.0f - 1.0f, v = (y + 0.5f) / size * 2.0f - 1.0f;
        const float r = std::sqrt(u * u + v * v);
        const float n = fbm2(u * 3.0f + 5.0f, v * 3.0f, 6, 701);
        const float billow = fbm2(u * 7.0f, v * 7.0f + n, 4, 702);
        const float edge = smoothstep(1.0f, 0.25f, r + n * 0.35f);
        const float alpha = clamp01(edge * (0.65f + 0.5f * billow) * smoothstep(1.0f, 0.92f, r));
        const float grey = 0.78f + 0.22f * clamp01(billow + 0.5f);
        return Colour{grey, grey, grey, alpha};
    });
    check(writeGreyAlphaPng(path(listedFile("particleSprite")), canvas), listedFile("particleSprite"));
}

// The atlas of the text renderer's font: each letter stretched to fill its
// rectangle of the renderer's glyph table, with its coverage as alpha. The
// greetings draw it at about half its size, filtered but without mipmaps, so
// an edge of one-bit alpha would step and flicker; graded edges keep the
// letters smooth.
void fontAtlas() {
    std::vector<float> atlas(256 * 256, 0.0f);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const Glyph& box = glyphTable[letter - 'A' + 1];
        const std::vector<float> glyph = renderGlyph(fontBold, letter, box.width, box.height);
        for (int y = 0; y < box.height; ++y) {
            for (int x = 0; x < box.width; ++x) {
                atlas[size_t(box.y + y) * 256 + box.x + x] = glyph[size_t(y) * box.width + x];
            }
        }
    }
    check(writeWhitePalettePng(path(listedFile("font")), atlas, 256, 256, 8), listedFile("font"));
}

void timed(const char* what, const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("  %-22s %6.2f s\n", what, seconds);
}

Canvas paint(int size, const std::function<Colour(float, float)>& colour) {
    Canvas canvas(size, size);
    fillCanvas(canvas, [&](int x, int y) { return colour((x + 0.5f) / size, (y + 0.5f) / size); });
    return canvas;
}

// Every file the image list names (assets/catalogue_texture.h) must now exist:
// the build embeds exactly that list, so a generator that forgot one fails here
// and not at link time.
void checkEveryListedImage() {
    for (const ImageFileNames& row : imageFileNames) {
        for (int i = 0; i < row.count; ++i) {
            const std::string file = row.names[i];
            FILE* written = std::fopen(path(file).c_str(), "rb");
            check(written != nullptr, file + " (named by the image list, never written)");
            if (written != nullptr) std::fclose(written);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR FONT_REGULAR.ttf FONT_BOLD.ttf\n", argv[0]);
        return 2;
    }
    outputDir = argv[1];
    fontRegular = argv[2];
    fontBold = argv[3];
    const auto start = std::chrono::steady_clock::now();

    timed("neon dusk environment", [] { cubeMap("environmentCubeA", neonDusk, false); });
    timed("deep-space environment", [] { cubeMap("environmentCubeB", deepSpace, false); });
    timed("nebula environment", [] { cubeMap("environmentCubeC", nebula, true); });
    timed("title picture", titlePicture);
    timed("rock", [] { tilingPair(listedFile("rock"), listedFile("rockNormal"), rock, rockHeight, 6.0f); });
    timed("panels", [] { tilingPair(listedFile("surface"), listedFile("surfaceNormal"), panel, panelHeight, 10.0f); });
    timed("zoom pattern", [] { check(writeDxt1Dds(path(listedFile("zoom")), paint(1024, zoomPattern), 11), listedFile("zoom")); });
    timed("film overlays", [] {
        check(writeDxt1Dds(path(listedFile("overlayA")), paint(1024, [](float u, float v) { return filmOverlay(u, v, 801, 1.0f, 0.4f); }), 11),
              listedFile("overlayA"));
        check(writeDxt1Dds(path(listedFile("overlayB")), paint(1024, [](float u, float v) { return filmOverlay(u, v, 811, 0.5f, 1.0f); }), 1),
              listedFile("overlayB"));
    });
    timed("lens dirt", [] { check(writeDxt1Dds(path(listedFile("dirt")), paint(1024, lensDirt), 1), listedFile("dirt")); });
    timed("flat white", [] { check(writeSingleWhitePng(path(listedFile("white"))), listedFile("white")); });
    timed("tile glyphs", tileGlyphs);
    timed("captions and banner", [] {
        const char* roles[3] = {"CODE", "SOUND", "VISUALS"};
        const char* handles[3] = {"QUORVEX", "ZYLANTHE", "MIRRADOX"};
        for (int i = 0; i < 3; ++i) {
            whiteLettering(listedFile("caption", 2 * i), roles[i], 768, 128, 96, 10.0f);
            whiteLettering(listedFile("caption", 2 * i + 1), handles[i], 1024, 400, 170, 6.0f);
        }
        whiteLettering(listedFile("banner"), "KALMERION", 1280, 128, 110, 30.0f);
    });
    timed("smoke puff", smokePuff);
    timed("font atlas", fontAtlas);
    checkEveryListedImage();

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("image_gen: all images in %.1f s\n", seconds);
    return 0;
}
