#version 330 core
// Screen-space ambient occlusion from the depth buffer alone: a spiral of
// 17 taps compares neighbouring depths with the centre's.
uniform vec2 resolution;
uniform sampler2D fboTexture;  // declared for the caller's sake, not read
uniform sampler2D depthBuffer;
out vec4 colourOut;

#include "common/hash.glsl"
#include "common/depth.glsl"

const float radius = 3.0;
const float minimumDepthClamp = 0.25;
const float displacementThreshold = 0.4;
const float pi = 3.14159265;

// The depth at q on the scale the taps compare (see occlusionDepth).
float linearDepth(vec2 q)
{
    return occlusionDepth(texture(depthBuffer, q).r);
}

float compareDepths(float d1, float d2, inout bool behind)
{
    float diff = (d1 - d2) * 100.0;
    float width = 2.0;
    if (diff < displacementThreshold) {
        width = 0.3;
    } else {
        behind = true;
    }
    float spread = diff - displacementThreshold;
    return pow(2.7182, -2.0 * spread * spread / (width * width));
}

float tap(vec2 uv, float dw, float dh, float depth)
{
    float reach = (1.0 - depth) * radius;
    vec2 a = uv + vec2(dw, dh) * reach;
    vec2 b = uv - vec2(dw, dh) * reach;
    bool behind = false;
    float t = compareDepths(depth, linearDepth(a), behind);
    if (behind) t += (1.0 - t) * compareDepths(linearDepth(b), depth, behind);
    return t;
}

void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;
    vec2 jitter = 0.0003 * hashPair(uv);
    float depth = linearDepth(uv);
    float clamped = clamp(depth, minimumDepthClamp, 1.0);
    float sx = 1.0 / resolution.x / clamped + jitter.x * (1.0 - jitter.x);
    float sy = 1.0 / resolution.y / clamped + jitter.y * (1.0 - jitter.y);

    float ao = 0.0;
    if (depth < 0.9) {
        float angleStep = pi * (3.0 - sqrt(5.0));
        float angle = 0.0;
        float height = 1.0 - 1.0 / 32.0;
        for (int i = 0; i <= 16; i++) {
            float l = sqrt(1.0 - height);
            ao += tap(uv, cos(angle) * l * sx, sin(angle) * l * sy, depth);
            angle += angleStep;
            height -= 1.0 / 16.0;
        }
    }
    ao /= 16.0;
    float grey = 1.0 - ao;

    // Fade to white with the view distance, white at the far plane.
    float viewDistance = viewDistanceOfDepth(texture(depthBuffer, uv).r);
    grey = mix(grey, 1.0, clamp(viewDistance / farPlane, 0.0, 1.0));
    colourOut = vec4(vec3(grey), 1.0);
}
