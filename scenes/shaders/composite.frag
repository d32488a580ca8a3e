#version 330 core
// The composite: scene (with depth of field and occlusion), the overlay
// layer, bloom, lens flare ghosts and halo, lens dirt, vignette, the filmic
// tone curve and an overlay-blend film texture. Alpha carries sqrt(luma) for
// the anti-aliasing pass.
//
// The build also makes variants for switch settings that hold for whole
// frames, since a software rasteriser pays for both sides of every branch:
// FILM_FRAME (depth of field off) leaves its code out, FOCUS_FRAME (film
// distortion off) leaves that out, PLAIN_FRAME (both off) leaves out both,
// FLAT_FRAME is PLAIN_FRAME for a scene that left the far depth everywhere
// (its occlusion image is white, so every tap of the occlusion cross reads
// what its centre reads), and LAYER_ONLY (post-processing off) is the
// overlay layer alone. Each gives what this program gives for those
// settings.
//
// The sun buffer (SunTexture) is black in every frame: every scene, sprite
// and quad program writes zero there, which a whole-frame test holds them
// to. Its eight filtered reads a pixel (about a third of this pass's cost on
// a software renderer) would each add zero to the flare, so they are left
// out: the sun ghosts, flare += SunTexture at b times (0.2, 0.1, 0.7) for
// each k, and the sun halo, flare += chromaticSample(SunTexture, 1 - e,
// haloOffset) times haloWeight. A program that starts to draw into the
// buffer brings them back.
uniform float time;
uniform float distort;     // > 0: the overlay layer is read through the film distortion
uniform float DOFdisable;  // exactly 1.0 blends the depth of field in
uniform float disable;     // < 1.0: output the overlay layer alone
uniform float overlay;     // strength of the overlay blend
uniform vec2 resolution;
uniform sampler2D fboTexture;
uniform sampler2D DirtTexture;
uniform sampler2D SunTexture;  // black: not read, see above
uniform sampler2D BloomTexture1;
uniform sampler2D BloomTexture2;
uniform sampler2D BloomTexture3;
uniform sampler2D PostTexture;
uniform sampler2D SSAOTexture;
uniform sampler2D DoFTexture;
uniform sampler2D OverlayTexture;
out vec4 colourOut;

#include "common/hash.glsl"

#if defined(PLAIN_FRAME) || defined(FOCUS_FRAME) || defined(FLAT_FRAME)
#define STRAIGHT_LAYER  // no film distortion: the layer is read at the pixel
#endif
#if defined(PLAIN_FRAME) || defined(FILM_FRAME) || defined(FLAT_FRAME)
#define SHARP_SCENE  // no depth of field
#endif

const float halfDiagonal = 0.70710678;  // |(0.5, 0.5)|

vec3 palette(float x)
{
    return 0.5 + 0.5 * cos(6.28318 * (sin(3.0 * x) + vec3(0.0, 0.1, 0.2)));
}

// Red, green and blue read at slightly different distances along o.
vec3 chromaticSample(sampler2D t, vec2 q, vec2 o)
{
    return vec3(texture(t, q + o).r, texture(t, q + o * 0.95).g, texture(t, q + o * 0.9).b);
}

float flicker(float a, float b, float threshold)
{
    return sin(time + a * cos(time * b)) >= threshold ? 1.0 : 0.0;
}

// The overlay layer as a damaged film: a rolling band that shifts rows
// sideways, vertical jumps, grain and moving dark bands. Gives where the
// layer's red is read (green and blue are read halfway between that point
// and uv) and, in `shade`, the grain and bands that darken it.
vec2 distortedLayer(vec2 uv, out float shade)
{
    // Squared by multiplication: pow() of a negative base is undefined.
    float bandOffset = uv.y - mod(time / 4.0, 1.0);
    float band = 1.0 / (1.0 + 40.0 * bandOffset * bandOffset);
    vec2 q;
    q.x = uv.x + sin(20.0 * uv.y + time) / 50.0 * flicker(4.0, 4.0, 0.3) * (1.0 + cos(80.0 * time)) * band;
    float jump = 0.05 * flicker(2.0, 3.0, 0.9) *
                 (sin(time) * sin(20.0 * time) + (0.5 + 0.1 * sin(200.0 * time) * cos(time)));
    q.y = mod(uv.y + jump, 1.0);
    shade = hashReduced(uv + time);
    shade *= clamp(sin(25.3 * uv.y + 1.9 * time) + sin(17.9 * uv.y + 1.7 * time) + 1.0, 0.1, 1.0);
    return q;
}

// A separable Gaussian cross over the occlusion image. The cross adds the
// whole vertical arm once per horizontal tap, and that arm is the same every
// time: it is gathered once and counted five times (nine reads, not thirty).
float occlusion(vec2 uv)
{
    const float offsets[5] = float[](-3.23077, -1.38462, 0.0, 1.38462, 3.23077);
    const float weights[5] = float[](0.0702703, 0.316216, 0.227027, 0.316216, 0.0702703);
    vec2 texel = vec2(2.0 / resolution.x, 2.0 / resolution.y);
    float centre = texture(SSAOTexture, uv).r;
    float horizontal = 0.0;
    float vertical = 0.0;
    for (int k = 0; k < 5; k++) {
        if (k == 2) {
            horizontal += centre * weights[k];
            vertical += centre * weights[k];
        } else {
#ifdef FLAT_FRAME
            float across = centre, along = centre;  // a white image reads the same everywhere
#else
            float across = texture(SSAOTexture, uv + vec2(texel.x * offsets[k], 0.0)).r;
            float along = texture(SSAOTexture, uv + vec2(0.0, texel.y * offsets[k])).r;
#endif
            horizontal += across * weights[k];
            vertical += along * weights[k];
        }
    }
    return (horizontal + 5.0 * vertical) / 6.0;
}

vec3 filmicCurve(vec3 i)
{
    vec3 s = max(vec3(0.0), i - 0.004);
    return s * (6.2 * s + 0.5) / (s * (6.2 * s + 1.7) + 0.06);
}

vec3 overlayBlend(vec3 o, vec3 y)
{
    vec3 low = 2.0 * o * y;
    vec3 high = 1.0 - 2.0 * (1.0 - o) * (1.0 - y);
    return mix(high, low, vec3(lessThan(o, vec3(0.5))));
}

#ifdef LAYER_ONLY
void main()
{
    colourOut = texture(PostTexture, gl_FragCoord.xy / resolution);
}
#else
void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;
    float aspect = resolution.x / resolution.y;
    vec2 e = vec2(0.5 + (uv.x - 0.5) * aspect, uv.y);

    // Ghosts of the bloom, mirrored through the centre (the sun's are left
    // out, see above).
    vec2 g = 1.0 - uv;
    vec2 ghostStep = (0.5 - g) * 0.3;
    vec3 flare = vec3(0.0);
    for (int k = 0; k < 5; k++) {
        vec2 b = fract(g + ghostStep * float(k));
        float weight = max(0.0, 1.0 - length(0.5 - b) / halfDiagonal);
        weight *= weight;  // to the 16th power by squaring
        weight *= weight;
        weight *= weight;
        weight *= weight;
        flare += texture(BloomTexture1, b).rgb * weight * 0.3;
    }
    flare *= palette(length(0.5 - g) / halfDiagonal);

    // Halo. The exact centre (both sizes odd) has no direction of its own:
    // it takes a fixed one rather than normalising a zero vector.
    vec2 haloDirection = dot(ghostStep, ghostStep) > 0.0 ? normalize(ghostStep) : vec2(1.0, 0.0);
    vec2 aspectStep = ghostStep / vec2(1.0, aspect);
    vec2 haloAspectDirection = dot(aspectStep, aspectStep) > 0.0 ? normalize(aspectStep) : vec2(1.0, 0.0);
    float haloWeight = pow(max(0.0, 1.0 - length(0.5 - fract(g + haloDirection * 0.6)) / halfDiagonal), 2.0);
    vec2 haloOffset = haloAspectDirection * 0.6;
    vec3 bloomHalo = chromaticSample(BloomTexture1, 1.0 - e, haloOffset) * haloWeight * 0.02;

    // Scene, with depth of field where it blurs. The scene and the layer
    // have this target's size, so a pixel's own texel is read unfiltered
    // (cheaper, and what filtering at a texel centre returns).
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec3 s = texelFetch(fboTexture, pixel, 0).rgb;
#ifndef SHARP_SCENE
    if (DOFdisable == 1.0) {
        vec4 dof = texture(DoFTexture, uv);
        s = mix(s, dof.rgb, smoothstep(0.0, 0.1, dof.a));
    }
#endif

    // The overlay layer, read at most twice: straight at uv, with both reads
    // landing on uv, or through the film distortion. The second read also
    // serves the switched-off output below.
#ifdef STRAIGHT_LAYER
    vec4 layerGreenBlue = texelFetch(PostTexture, pixel, 0);
    vec3 layer = layerGreenBlue.rgb;
#else
    float shade = 1.0;
    vec2 q = distort > 0.0 ? distortedLayer(uv, shade) : uv;
    vec4 layerRed = texture(PostTexture, q);
    vec4 layerGreenBlue = texture(PostTexture, disable < 1.0 ? uv : (uv + q) / 2.0);
    vec3 layer = vec3(layerRed.r, layerGreenBlue.gb) * shade;
#endif

    // The occlusion image may dip a little below zero where every tap
    // occludes; pow() of a negative base is undefined.
    s *= pow(max(occlusion(uv), 0.0), 2.5);

    vec3 bloom = (texture(BloomTexture1, uv).rgb + texture(BloomTexture2, uv).rgb) * vec3(0.6, 0.5, 0.8);
    vec3 coarseBloom = texture(BloomTexture3, uv).rgb;

    // Lens dirt only shows where the coarse bloom and the flare light it.
    vec3 image = layer + s + bloom + bloomHalo + (coarseBloom + flare) * texture(DirtTexture, uv).rgb * 1.0;

    // Vignette: 1 within 0.25 of the centre, 0 beyond 0.8.
    image *= 1.0 - smoothstep(0.25, 0.8, length(uv - 0.5));

    vec3 o = filmicCurve(image);
    o = mix(o, overlayBlend(o, texture(OverlayTexture, uv).rgb), overlay);
    colourOut = vec4(o, sqrt(dot(o, lumaWeights)));

    if (disable < 1.0) colourOut = layerGreenBlue;
}
#endif
