#version 330 core
// Scene 5: four spheres in deep space: lava that glows where rays graze it,
// a small mirror ball, a planet wrapped in the nebula, and a rock.
#include "common/scene_common.glsl"
#include "common/sphere_tracer.glsl"
#include "common/surface.glsl"
#include "common/colour.glsl"
#include "common/noise_turn.glsl"

uniform float posZ;  // drives the mirror ball and the planet along their paths
uniform samplerCube cubeMap1;
uniform samplerCube cubeMap2;
uniform sampler2D texture1;
uniform sampler2D texture1N;

const float lava = 3.0;
const float mirror = 2.0;
const float planet = 1.0;
const float rock = 4.0;

// The same for every pixel of a frame, set once at the start of main: a
// uniform read at every step of the march costs more than a value already
// in hand.
float noiseTime;
vec3 mirrorCentre, planetCentre;

void readFrameValues()
{
    noiseTime = time;
    mirrorCentre = vec3(0.2 * (50.0 - posZ), -5.0, -posZ);
    planetCentre = vec3(-0.15 * posZ, -0.015 * posZ, 10.0);
}

// Three nested sines, turned between octaves.
float sineNoise(vec3 q)
{
    float r = sin(q.x + sin(2.0 * q.y + sin(1.3 * q.z + noiseTime)));
    q = noiseTurn * q + 0.5;
    r += sin(q.x + sin(2.0 * q.y + noiseTime + sin(1.3 * q.z)));
    q = (noiseTurn * q) * 1.3 + 0.7;
    r += sin(q.x + noiseTime + sin(2.0 * q.y + sin(1.3 * q.z)));
    return r * 0.333;
}

float layeredNoise(vec3 q)
{
    float scale = 0.6;
    float sum = 0.0;
    for (int i = 0; i < 5; i++) {
        sum += abs(sineNoise(q * scale)) / scale;
        scale *= 2.0;
    }
    return sum * 0.3;
}

// Nearest object wins; on a tie the earlier one.
vec2 map(vec3 p)
{
    vec2 nearest = vec2(length(p - vec3(0.0, 0.0, -55.0)) - 19.0 - abs(sineNoise(0.5 * p)), lava);
    float d = length(p - mirrorCentre) - 1.0;
    if (d < nearest.x) nearest = vec2(d, mirror);
    d = length(p - planetCentre) - 5.0;
    if (d < nearest.x) nearest = vec2(d, planet);
    d = length(p - vec3(10.0, -5.0, 30.0)) - 5.0;
    if (d < nearest.x) nearest = vec2(d, rock);
    return nearest;
}

mat3 rotationX(float a)
{
    return mat3(1.0, 0.0, 0.0, 0.0, cos(a), -sin(a), 0.0, sin(a), cos(a));
}

mat3 rotationY(float a)
{
    return mat3(cos(a), 0.0, -sin(a), 0.0, 1.0, 0.0, sin(a), 0.0, cos(a));
}

mat3 rotationZ(float a)
{
    return mat3(cos(a), -sin(a), 0.0, sin(a), cos(a), 0.0, 0.0, 0.0, 1.0);
}

void main()
{
    gl_FragDepth = 1.0;
    readFrameValues();
    vec3 d = normalize(dir);
    vec3 colour = pow(texture(cubeMap1, d).rgb * 0.25 + texture(cubeMap2, d).rgb, vec3(2.2));

    float field;
    vec3 traced = sphereTraceWithField(eye, d, field);
    float t = traced.x;
    if (t < farNear.x) {
        float material = traced.y;
        float steps = traced.z;
        vec3 p = eye + t * d;
        vec3 n = surfaceNormal(p);
        vec3 r = reflect(d, n);
        vec3 V = normalize(eye);
        const vec3 lightPosition = vec3(0.0, 0.0, -50.0);
        const vec3 lightColour = vec3(1.0, 0.9, 0.7);
        const vec3 ambient = vec3(0.1, 0.4, 0.6);
        float rim = pow(clamp(1.0 + dot(n, d), 0.0, 1.0), 4.0);
        colour = texture(cubeMap1, n, 6.0).rgb * 0.2 * rim * 0.1;

        if (material == mirror) {
            float fresnel = 0.3 + 0.7 * pow(clamp(1.0 + dot(d, n), 0.0, 1.0), 5.0);
            vec3 x = texture(cubeMap1, r).rgb * 0.5 + texture(cubeMap2, r).rgb;
            colour += 2.0 * pow(x, vec3(4.0)) * fresnel;
        } else if (material == lava) {
            colour += mix(vec3(0.2, 0.0, 0.0), vec3(1.0, 0.9, 0.1), clamp(pow(layeredNoise(p), 2.3), 0.0, 1.0));
            // Grazing rays take many steps: the rim glows.
            colour = colour * pow(steps, 2.5) * 0.001;
        } else {
            // The planet and the rock share one lighting term, with the
            // albedo, normal, ambient share and roughness of the one hit.
            vec3 planetAlbedo = texture(cubeMap2, n * (rotationX(0.0) * rotationY(0.1 * time) * rotationZ(0.1 * time))).rgb * 0.8;
            vec3 rockNormal;
            vec3 rockAlbedo = pow(triplanarAndBump(texture1, 0.25 * p, n, 0.005, rockNormal), vec3(2.2));
            rockNormal = applyNormalMap(triplanar(texture1N, 0.125 * p, rockNormal), rockNormal, vec3(0.5, 0.5, 1.0));
            rockAlbedo *= 1.5;
            bool isPlanet = material == planet;
            vec3 albedo = isPlanet ? planetAlbedo : rockAlbedo;
            vec3 lit = (isPlanet ? 0.01 : 0.002) * ambient * albedo +
                       lighting(lightPosition, p, V, isPlanet ? n : rockNormal, albedo, lightColour, isPlanet ? 0.3 : 0.5);
            colour += lit;
        }
        colour = toneLitColour(colour);
        gl_FragDepth = depthOfHit(t, d);
    }
    ColourOut = vec4(colour * fade, 1.0);
    SunOut = vec4(0.0);
}
