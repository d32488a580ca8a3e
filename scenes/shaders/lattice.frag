#version 330 core
// Scene 6: an endless kaleidoscopic lattice of chamfered beams, carved by
// three layers of box cells, turning about the vertical axis, with soft
// shadows from a far light and a black-body tint.
#include "common/scene_common.glsl"
#include "common/sphere_tracer.glsl"
#include "common/surface.glsl"
#include "common/colour.glsl"

uniform float rotSpeed;   // the lattice's turn about the vertical axis
uniform float setColour;  // 0 warm, 1 cold tint
uniform sampler2D texture1;
uniform sampler2D texture1N;

const float twoPi = 6.28318530718;

// Folds the angle of (u, v) into one of n sectors.
vec2 polarRepeat(vec2 uv, float n)
{
    float a = atan(uv.y, uv.x);
    float sector = twoPi / n;
    a = mod(a + sector / 2.0, sector) - sector / 2.0;
    return vec2(cos(a), sin(a)) * length(uv);
}

float beam(float u, float v)
{
    return max(abs(u) - 2.0, abs(v) - 2.0);
}

float chamferedUnion(float a, float b)
{
    return min(min(a, b), (a - 1.5 + b) * sqrt(0.5));
}

// The same for every pixel of a frame: set once at the start of main rather
// than at every sample of the field (a uniform read inside the march costs
// more than a value already in hand).
float turnCos, turnSin;  // of rotSpeed
float rollSectors;       // 3 + 0.1 sin(0.1 time)

void readFrameValues()
{
    turnCos = cos(rotSpeed);
    turnSin = sin(rotSpeed);
    rollSectors = 3.0 + 0.1 * sin(0.1 * time);
}

vec3 turned(vec3 p)
{
    return vec3(p.x * turnCos - p.z * turnSin, p.y, p.x * turnSin + p.z * turnCos);
}

float lattice(vec3 p)
{
    p.xz = polarRepeat(p.xz, 15.0);
    p.yz = polarRepeat(p.yz, rollSectors);
    p = mod(p + 7.5, 15.0) - 7.5;
    float t = chamferedUnion(chamferedUnion(beam(p.x, p.y), beam(p.y, p.z)), beam(p.x, p.z));
    for (int g = 0; g < 3; g++) {
        float layer = float(g);
        vec3 cell = (1.0 + layer * layer / 5.0 * (1.0 + 2.0 * sin(vec3(6.5, 7.3, 8.3) * layer))) * 0.3;
        vec3 q = (fract(p * cell) - 0.5) / cell;
        t = min(t + 0.14, max(t, max(abs(q.x), max(abs(q.y), abs(q.z))) - 0.7));
    }
    return t;
}

vec2 map(vec3 p)
{
    return vec2(lattice(turned(p)), 4.0);
}

// The textures turn with the lattice; the blend weights use the unturned normal.
vec3 latticeTriplanar(sampler2D tex, vec3 q, vec3 n)
{
    return triplanar(tex, turned(q), n);
}

vec3 blackBody(float v)
{
    vec3 wavelength = mix(vec3(7.4, 5.6, 3.4), vec3(4.4, 5.6, 7.4), setColour);  // tenths of a micrometre
    float temperature = 1400.0 + 1300.0 * v;
    vec3 f = pow(wavelength, vec3(5.0)) * (exp(143877.0 / (temperature * wavelength)) - 1.0);
    return 1.0 - exp(-5e8 / f);
}

float softShadow(vec3 p, vec3 l)
{
    float f = 1.0;
    float e = 0.1;
    for (int i = 0; i < 16; i++) {
        float m = map(p + l * e).x;
#ifdef STEP_COUNT
        countShadowStep();
#endif
        f = min(f, m / e);
        e += clamp(m, 0.02, 0.1);
        if (m < 0.001 || e > 1.0) break;
    }
    return clamp(f, 0.0, 1.0);
}

void main()
{
    gl_FragDepth = 1.0;
    readFrameValues();
    vec3 d = normalize(dir);
    vec3 lightPosition = eye + vec3(100.0, -500.0, -200.0);

    float sky = pow(max(dot(d, normalize(lightPosition - eye)), 0.0) * 0.5 + 0.5, 4.0);
    vec3 background = mix(vec3(0.0, 0.0, 0.05), vec3(1.0), sky);
    vec3 colour = background;

    float field;
    float t = sphereTraceWithField(eye, d, field).x;
    float distanceFade = min(1.0 / (0.02 * t + 0.001 * t * t), 1.0);
    if (t < farNear.x) {
        vec3 p = eye + t * d;
        vec3 n = surfaceNormalAround(p, field);
        vec3 V = normalize(eye);
        float rim = pow(clamp(1.0 + dot(n, d), 0.0, 1.0), 4.0);
        colour = vec3(1.0) * 0.02 * rim;
        // Towards the light position vector itself: a light far away.
        float shadow = softShadow(p, normalize(lightPosition));
        vec3 albedo = pow(latticeTriplanar(texture1, 0.125 * p, n), vec3(2.2));
        n = applyNormalMap(latticeTriplanar(texture1N, 0.125 * p, n), n, vec3(1.0));
        float roughness = (albedo.r + albedo.g + albedo.b) / 2.0;
        albedo *= 0.5;
        colour += shadow * (0.01 * vec3(0.1, 0.4, 0.6) * albedo + lighting(lightPosition, p, V, n, albedo, vec3(1.0), roughness));
        gl_FragDepth = depthOfHit(t, d);
    }

    colour = toneLitColour(colour);
    colour = mix(background, colour, distanceFade);
    vec3 tint = blackBody(luminance(colour));
    float nearness = min(1.0 / (1.0 + t), 1.0);
    colour = mix(colour, tint, 0.34 * nearness + 0.66);
    ColourOut = vec4(colour * fade, 1.0);
    SunOut = vec4(0.0);
}
