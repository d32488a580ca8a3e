#version 330 core
// Cloud particles: the same points displaced by fractal noise into a cloud
// of radius about 40 around the offset.
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 colour;
uniform float time;
uniform float size;
uniform float control1;
uniform float control2;
uniform float control3;
uniform vec3 offset;
uniform mat4 modelMatrix;
uniform mat4 projMatrix;
out vec4 particleColour;

#include "common/particle_noise.glsl"

void main()
{
    float r = time * 0.05;
    vec3 p = position.xyz;
    p = p + particleFractal(p * 30.0, r) * 0.3 - 0.15;
    p = p * 40.0 + offset;
    vec4 e = modelMatrix * vec4(p, 1.0);
    gl_PointSize = max(3.0, (1.0 - e.z * e.z * 0.5) * 0.5) + colour.r * size;
    float intensity = max(0.0, sin(colour.r + time) - e.z * e.z * 0.005);
    particleColour = vec4(intensity);
    gl_Position = projMatrix * e;
}
