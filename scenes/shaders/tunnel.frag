#version 330 core
// Scene 1: a flight through two intertwined rock tunnels, lit by a light that
// rides the tunnel path, with curvature occlusion and trail feedback.
#include "common/scene_common.glsl"
#include "common/sphere_tracer.glsl"
#include "common/surface.glsl"

uniform vec3 position;  // the light, riding the tunnel path
uniform sampler2D rockTexture;

vec3 triangleWave(vec3 v)
{
    return abs(v - floor(v) - 0.5);
}

float componentSum(vec3 v)
{
    return v.x + v.y + v.z;
}

// Texture-free noise from nested triangle waves.
float rockNoise(vec3 p)
{
    float f = 0.444 * componentSum(triangleWave(0.48 * p + triangleWave(0.24 * p).yzx));
    p.xz = vec2((p.x + p.z) * 0.771, (p.z - p.x) * 0.771);
    return 0.222 * componentSum(triangleWave(0.72 * p + triangleWave(0.36 * p).yzx)) + f;
}

vec2 tunnelCentre1(float z)
{
    return vec2(2.4 * sin(0.11 * z), 2.1 * cos(0.15 * z));
}

vec2 tunnelCentre2(float z)
{
    return vec2(2.1 * sin(0.225 * z), 2.4 * cos(0.143 * z));
}

float smoothMinimum(float a, float b, float k)
{
    float h = clamp((b - a) * 0.5 / k + 0.5, 0.0, 1.0);
    return mix(b, a, h) - k * h * (1.0 - h);
}

// Positive inside the open space of the tunnels.
float tunnelDistance(vec3 p)
{
    float d1 = length(p.xy - tunnelCentre1(p.z));
    float d2 = length(p.xy - tunnelCentre2(p.z));
    return 1.0 - smoothMinimum(d1, d2, 4.0) + (0.5 - rockNoise(p));
}

vec2 map(vec3 p)
{
    return vec2(tunnelDistance(p), 0.0);
}

// Discrete Laplacian of the field on a tetrahedron around p, where the field
// is `centre`: crevices darken.
float curvature(vec3 p, float centre)
{
    const float r = 0.125;
    float sum = tunnelDistance(p + vec3(r, -r, -r)) + tunnelDistance(p + vec3(-r, -r, r)) +
                tunnelDistance(p + vec3(-r, r, -r)) + tunnelDistance(p + vec3(r, r, r));
    return (sum - 4.0 * centre) * 0.125 / (r * r);
}

void main()
{
    gl_FragDepth = 1.0;
    vec3 d = normalize(dir);
    float field;  // at the hit point: the centre of the normal and the curvature
    float t = sphereTraceWithField(eye, d, field).x;

    vec3 colour = vec3(0.0);
    if (t < traceFar) {
        vec3 p = eye + t * d;
        vec3 n = surfaceNormalAround(p, field);
        float lightDistance = max(length(position - p), 0.001);
        float attenuation = min(1.0 / lightDistance, 1.0);
        float occlusion = clamp(curvature(p, field) * 0.5 + 0.5, 0.0, 1.0) * 0.5 + 0.5;
        vec3 bumped;
        vec3 albedo = pow(triplanarAndBump(rockTexture, 0.25 * p, n, 0.1, bumped), vec3(2.2)) * 1.8;
        n = bumped;
        vec3 ambient = 0.2 * vec3(0.6, 0.4, 0.4) * albedo;
        colour = (ambient + lighting(position, p, normalize(eye), n, albedo, vec3(1.0, 0.9, 0.8) * 1.7, 0.7)) *
                 attenuation * occlusion;
    }
    // A miss still gets the depth of a point 100 units along its ray.
    gl_FragDepth = depthOfHit(t, d);

    colour += texture(backBuffer, gl_FragCoord.xy / resolution).rgb * trails;
    ColourOut = vec4(colour * fade, 1.0);
    SunOut = vec4(0.0);
}
