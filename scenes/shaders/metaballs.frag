#version 330 core
// Scene 4: eight chrome metaballs in a studio environment, with one
// reflection bounce.
#include "common/scene_common.glsl"
#include "common/sphere_tracer.glsl"

uniform samplerCube cubeMap1;

// The balls' places (common/metaball_places.glsl), computed by the vertex
// stage once a frame.
flat in vec4 ballPlaces[8];

vec3 ballCentre[8];
float ballWeight[8];

// Copied into local arrays once a pixel: reading the inputs at every step of
// the march would cost more.
void placeBalls()
{
    for (int k = 0; k < 8; k++) {
        ballCentre[k] = ballPlaces[k].xyz;
        ballWeight[k] = ballPlaces[k].w;
    }
}

// The field reaches zero where the summed inverse-square weights reach 2.
vec2 map(vec3 p)
{
    float field = 0.0;
    for (int k = 0; k < 8; k++) {
        vec3 r = p - ballCentre[k];
        field += ballWeight[k] / dot(r, r);
    }
    return vec2(2.0 - field, 3.0);
}

void main()
{
    gl_FragDepth = 1.0;
    placeBalls();
    vec3 d = normalize(dir);
    vec3 traced = sphereTrace(eye, d);
    float t = traced.x;

    vec3 colour;
    if (traced.y > 0.5) {
        vec3 p = eye + t * d;
        vec3 n = surfaceNormal(p);
        vec3 r = reflect(d, n);
        float rim = pow(clamp(1.0 + dot(n, d), 0.0, 1.0), 4.0);
        colour = pow(texture(cubeMap1, n, 4.0).rgb, vec3(2.2)) * rim * 0.1;

        // A reflected ray that meets another ball adds nothing.
        if (sphereTrace(p + 0.001 * n, r).y < 0.5) {
            float fresnel = 0.3 + 0.7 * pow(clamp(1.0 + dot(d, n), 0.0, 1.0), 5.0);
            colour += 2.0 * pow(pow(texture(cubeMap1, r).rgb, vec3(2.2)), vec3(4.0)) * fresnel;
        }
        colour = sqrt(pow(colour, vec3(1.5))) * 3.0;
        gl_FragDepth = depthOfHit(t, d);
    } else {
        colour = pow(texture(cubeMap1, d).rgb, vec3(1.5)) * 0.5;
    }
    ColourOut = vec4(colour * fade, 1.0);
    SunOut = vec4(0.0);
}
