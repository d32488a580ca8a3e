#version 330 core
// Test probe: evaluates one of the shared surface functions for uniform
// inputs, so that it can be compared with a reference computed on the CPU.
#include "common/surface.glsl"

uniform int mode;  // 0 lighting, 1 normal map, 2 triplanar, 3 luminance
uniform vec3 lightPosition;
uniform vec3 point;
uniform vec3 view;
uniform vec3 normal;
uniform vec3 albedo;
uniform vec3 lightColour;
uniform float roughness;
uniform vec3 mapTexel;
uniform vec3 mapScale;
uniform sampler2D probeTexture;
out vec4 colourOut;

void main()
{
    vec3 result = vec3(0.0);
    if (mode == 0) result = lighting(lightPosition, point, view, normal, albedo, lightColour, roughness);
    if (mode == 1) result = applyNormalMap(mapTexel, normal, mapScale);
    if (mode == 2) result = triplanar(probeTexture, point, normal);
    if (mode == 3) result = vec3(luminance(albedo));
    colourOut = vec4(result, 1.0);
}
