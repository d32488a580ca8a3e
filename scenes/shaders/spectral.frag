#version 330 core
// Barrel distortion split into eight spectral colours, zoomed so that the
// strongest bend stays inside the screen.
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
vec3 spectrum(float x)
{
    float c = x <= 0.5 ? 1.0 : 0.0;
    float l = clamp((x - 1.0 / 6.0) / (5.0 / 6.0 - 1.0 / 6.0), 0.0, 1.0);
    float r = clamp(1.0 - abs(2.0 * l - 1.0), 0.0, 1.0);
    return pow(vec3(c * (1.0 - r), r, (1.0 - c) * (1.0 - r)), vec3(1.0 / 2.2));
}

void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;
    vec2 range = vec2(20.0) / resolution;  // 20 pixels
    vec2 halfRange = range / 2.0;

    vec2 a = barrel(vec2(1.0), 75.0 * range.x);
    vec2 e = clamp((uv - (1.0 - a)) / (a - (1.0 - a)), 0.0, 1.0);

    if (disable < 1.0) {
        colourOut = texture(fboTexture, e);
        return;
    }

    float dither = hash(e + fract(time));
    vec3 total = vec3(0.0);
    vec3 colour = vec3(0.0);
    for (int j = 0; j < 8; j++) {
        float x = (float(j) + dither) / 7.0;
        vec3 w = spectrum(x);
        total += w;
        colour += w * texture(fboTexture, barrel(e, 75.0 * mix(halfRange.x, range.x, x))).rgb;
    }
    colourOut = vec4(colour / total, 1.0);
}
