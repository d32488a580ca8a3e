#version 330 core
// Depth of field from a thin-lens circle of confusion, three rings of taps,
// highlights boosted so that bright points bloom into discs.
uniform vec2 resolution;
uniform sampler2D fboTexture;
uniform sampler2D depthBuffer;
uniform float focalDepth;  // metres
uniform float fstop;
out vec4 colourOut;

#include "common/hash.glsl"
#include "common/depth.glsl"

const float focalLength = 35.0;  // mm
const float circleOfConfusion = 0.03;
const float maximumBlur = 1.5;
const float highlightThreshold = 0.8;
const float highlightGain = 3.0;
const float noiseAmount = 0.0001;

void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;
    float depth = texture(depthBuffer, uv).r;
    float dist = viewDistanceOfDepth(depth);

    float f = focalLength;
    float p = focalDepth * 1000.0;
    float e = dist * 1000.0;
    float a = e * f / (e - f);
    float b = p * f / (p - f);
    float c = (p - f) / (p * fstop * circleOfConfusion);
    float blur = clamp(abs(a - b) * c, 0.0, 1.0);

    vec2 texel = vec2(1.0 / resolution.x, 1.0 / resolution.y);
    vec2 noise = hashPair(uv) * noiseAmount * blur;
    float stepX = texel.x * blur * maximumBlur + noise.x;
    float stepY = texel.y * blur * maximumBlur + noise.y;

    vec3 colour = texture(fboTexture, uv).rgb;
    if (blur > 0.1) {
        float weightSum = 1.0;
        for (int ring = 1; ring <= 3; ring++) {
            int samples = 3 * ring;
            for (int j = 0; j < samples; j++) {
                float angle = float(j) * 6.28319 / float(samples);
                vec2 offset = vec2(cos(angle) * float(ring) * stepX, sin(angle) * float(ring) * stepY);
                vec3 x = texture(fboTexture, uv + offset).rgb;
                float boost = max((dot(x, lumaWeights) - highlightThreshold) * highlightGain, 0.0);
                x += x * boost * blur;
                colour += x;
                weightSum += 1.0;
            }
        }
        colour /= weightSum;
    }
    colourOut = vec4(colour, blur);
}
