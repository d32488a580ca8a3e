#pragma once

// Building blocks of the image generator: a float RGBA canvas, seeded noise,
// lettering with FreeType, and writers for the exact file formats the demo
// embeds (DXT1 DDS with mip chains, palette / grey / RGB PNG).

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr float kPi = 3.14159265f;

struct Vec {
    float x, y, z;
};

inline Vec normalised(Vec v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

inline Colour operator+(Colour x, Colour y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
inline Colour operator*(Colour x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
inline Colour mix(Colour x, Colour y, float t) { return x * (1.0f - t) + y * t; }

struct Canvas {
    int width = 0, height = 0;
    std::vector<Colour> pixels;  // top row first

    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * h) {}
    Colour& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    const Colour& at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// A coverage mask, 0..1 a pixel, top row first: the lettering and the shapes
// before they become white-palette PNGs.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> alpha;
};

// Runs fill(x, y) for every pixel on all cores.
template <class Fill>
void fillCanvas(Canvas& canvas, Fill fill);

// A size x size canvas of colour(u, v), u and v at the texel centres in 0..1.
Canvas paint(int size, const std::function<Colour(float, float)>& colour);

// Deterministic noise from integer hashing; every function takes a seed.
float hash2(int x, int y, uint32_t seed);
float hash3(int x, int y, int z, uint32_t seed);
// Smooth value noise in about -1..1; with period > 0 it tiles with that period.
float valueNoise2(float x, float y, uint32_t seed, int period = 0);
float valueNoise3(float x, float y, float z, uint32_t seed);
// Fractal sums of octaves (each octave twice the frequency, half the amplitude).
float fbm2(float x, float y, int octaves, uint32_t seed, int period = 0);
float fbm3(float x, float y, float z, int octaves, uint32_t seed);

float clamp01(float v);
float smoothstep(float e0, float e1, float x);

// Grey coverage (0..1) of text set in a TrueType face, `pixelHeight` pixels
// per em, on a canvas of the given size, centred.
std::vector<float> renderText(const std::string& fontPath, const std::string& text, int pixelHeight, int width,
                              int height, float letterSpacing = 0.0f);
// One glyph's coverage stretched to exactly width x height.
std::vector<float> renderGlyph(const std::string& fontPath, char letter, int width, int height);

// Box-filter blur of a coverage mask (for glows), radius in pixels.
std::vector<float> blurMask(const std::vector<float>& mask, int width, int height, int radius);

// Writers, through core/output_file.h: false with a one-line reason in
// `error`. The DDS holds DXT1 blocks for `levels` levels (1 writes mip
// count 0).
bool writeDxt1Dds(const std::string& path, const Canvas& canvas, int levels, std::string& error);
bool writeRgbPng(const std::string& path, const Canvas& canvas, std::string& error);
bool writeGreyAlphaPng(const std::string& path, const Canvas& canvas, std::string& error);
// A palette PNG of `bitDepth` bits whose entries are all white; entry i has
// alpha i * 255 / (entries - 1) for all but the last, which stays opaque
// (the tRNS chunk is one shorter than the palette). Alpha is quantised to the
// nearest entry.
bool writeWhitePalettePng(const std::string& path, const std::vector<float>& alpha, int width, int height,
                          int bitDepth, std::string& error);

#include "image_tools_fill.h"

// The 1 x 1 palette PNG with one opaque white entry and no transparency.
bool writeSingleWhitePng(const std::string& path, std::string& error);
