// The lettering: the title picture, the credits' captions and banner, and
// the text renderer's font atlas.

#include "lettering.h"

#include <cmath>
#include <cstdlib>

#include "text/glyph_table.h"

namespace {

// White text on transparent, in the bold face.
Mask whiteLettering(const LetteringFonts& fonts, const std::string& text, int width, int height, int pixelHeight,
                    float spacing) {
    return {width, height, renderText(fonts.bold, text, pixelHeight, width, height, spacing)};
}

}  // namespace

Canvas titlePicture(const LetteringFonts& fonts) {
    const int w = 1920, h = 1080;
    std::vector<float> logo = renderText(fonts.bold, "KALMERION", 230, w, h, 28.0f);
    // Shift the logo a little above the centre.
    std::vector<float> shifted(logo.size(), 0.0f);
    for (int y = 0; y + 60 < h; ++y) {
        for (int x = 0; x < w; ++x) shifted[size_t(y) * w + x] = logo[size_t(y + 60) * w + x];
    }
    logo.swap(shifted);
    const std::vector<float> glow = blurMask(logo, w, h, 24);
    const std::vector<float> wideGlow = blurMask(glow, w, h, 60);
    const std::vector<float> tagline = renderText(fonts.regular, "SEVEN SCENES  -  ONE PULSE", 44, w, 200, 12.0f);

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
    return canvas;
}

std::vector<Mask> captions(const LetteringFonts& fonts) {
    const char* roles[3] = {"CODE", "SOUND", "VISUALS"};
    const char* handles[3] = {"QUORVEX", "ZYLANTHE", "MIRRADOX"};
    std::vector<Mask> lettering;
    for (int i = 0; i < 3; ++i) {
        lettering.push_back(whiteLettering(fonts, roles[i], 768, 128, 96, 10.0f));
        lettering.push_back(whiteLettering(fonts, handles[i], 1024, 400, 170, 6.0f));
    }
    return lettering;
}

Mask banner(const LetteringFonts& fonts) { return whiteLettering(fonts, "KALMERION", 1280, 128, 110, 30.0f); }

// The atlas of the text renderer's font: each letter stretched to fill its
// rectangle of the renderer's glyph table, with its coverage as alpha. The
// greetings draw it at about half its size, filtered but without mipmaps, so
// an edge of one-bit alpha would step and flicker; graded edges keep the
// letters smooth.
Mask fontAtlas(const LetteringFonts& fonts) {
    std::vector<float> atlas(256 * 256, 0.0f);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const Glyph& box = glyphTable[letter - 'A' + 1];
        const std::vector<float> glyph = renderGlyph(fonts.bold, letter, box.width, box.height);
        for (int y = 0; y < box.height; ++y) {
            for (int x = 0; x < box.width; ++x) {
                atlas[size_t(box.y + y) * 256 + box.x + x] = glyph[size_t(y) * box.width + x];
            }
        }
    }
    return {256, 256, atlas};
}
