#version 330 core
// Test probe: the shared sphere tracer and normal on a unit sphere at the
// origin (material 7), traced from a uniform origin along a uniform direction.
#include "common/depth.glsl"
#include "common/sphere_tracer.glsl"

uniform vec3 origin;
uniform vec3 direction;
out vec4 colourOut;

vec2 map(vec3 p)
{
    return vec2(length(p) - 1.0, 7.0);
}

void main()
{
    vec3 traced = sphereTrace(origin, direction);
    vec3 n = traced.y > 0.5 ? surfaceNormal(origin + traced.x * direction) : vec3(0.0);
    colourOut = vec4(traced.x, traced.y, traced.z, n.z);
}
