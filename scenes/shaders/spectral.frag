#version 330 core
// Barrel distortion split into eight spectral colours, zoomed so that the
// strongest bend stays inside the screen.
//
// The build also makes ZOOM_ONLY, for frames with post-processing off: the
// zoom alone, what this program gives with `disable` below 1. A software
// rasteriser runs both sides of every branch, so this program pays for the
// seven spectral reads even where it outputs the first read alone.
uniform float time;
uniform float disable;  // < 1.0: the zoom alone
uniform vec2 resolution;
uniform sampler2D fboTexture;
out vec4 colourOut;

#include "common/hash.glsl"

vec2 barrel(vec2 q, float k)
{
    vec2 p = 2.0 * q - 1.0;
    float r2 = dot(p, p);
    p *= 1.0 + 0.1 * k * r2 - 0.025 * k * r2 * r2;
    return p / 2.0 + 0.5;
}

// Red through green to blue as x runs from 0 to 1, in display gamma.
// Below the middle the colour mixes red and green, above it green and blue,
// so one of red and blue is always 0 and one power serves the other.
vec3 spectrum(float x)
{
    float c = x <= 0.5 ? 1.0 : 0.0;
    float l = clamp((x - 1.0 / 6.0) / (5.0 / 6.0 - 1.0 / 6.0), 0.0, 1.0);
    float r = clamp(1.0 - abs(2.0 * l - 1.0), 0.0, 1.0);
    float outer = pow(1.0 - r, 1.0 / 2.2);
    return vec3(c * outer, pow(r, 1.0 / 2.2), (1.0 - c) * outer);
}

// The pixel at uv's place in the zoomed image, which keeps the strongest
// bend inside the screen (range: 20 pixels in texture units). The bend
// starts from it; with the bend off, it is where the image is read.
vec2 zoomed(vec2 uv, vec2 range)
{
    vec2 a = barrel(vec2(1.0), 75.0 * range.x);
    return clamp((uv - (1.0 - a)) / (a - (1.0 - a)), 0.0, 1.0);
}

#ifdef ZOOM_ONLY
void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;
    colourOut = texture(fboTexture, zoomed(uv, vec2(20.0) / resolution));
}
#else
void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;
    vec2 range = vec2(20.0) / resolution;  // 20 pixels
    vec2 halfRange = range / 2.0;
    vec2 e = zoomed(uv, range);

    // Eight taps at x = (j + dither) / 7, dither in 0..1. The first always
    // falls below 1/6 (pure red) and the last two above 5/6 (pure blue), so
    // only the five between need the spectrum. With the bend switched off,
    // the first tap reads the zoomed image straight instead.
    float dither = hash(e + fract(time));
    bool bend = disable >= 1.0;
    vec4 first = texture(fboTexture, bend ? barrel(e, 75.0 * mix(halfRange.x, range.x, dither / 7.0)) : e);
    vec3 total = vec3(1.0, 0.0, 0.0);
    vec3 colour = vec3(first.r, 0.0, 0.0);
    for (int j = 1; j < 8; j++) {
        float x = (float(j) + dither) / 7.0;
        vec3 w = j < 6 ? spectrum(x) : vec3(0.0, 0.0, 1.0);
        total += w;
        colour += w * texture(fboTexture, barrel(e, 75.0 * mix(halfRange.x, range.x, x))).rgb;
    }
    colourOut = bend ? vec4(colour / total, 1.0) : first;
}
#endif
