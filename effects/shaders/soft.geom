#version 330 core
// Each point becomes a spinning, camera-facing 6 x 6 square in view space.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
uniform float time;
uniform float size;
uniform float control1;
uniform float control2;
uniform float control3;
uniform vec3 offset;
uniform mat4 modelMatrix;
uniform mat4 projMatrix;
out vec2 particleColour;
out vec2 texcoord;

#include "common/particle_noise.glsl"

void main()
{
    float r = time * 0.05;
    vec4 t = gl_in[0].gl_Position;
    vec4 g = t;
    g.xyz = g.xyz + particleFractal(g.xyz * 5.0, r) * 0.4 - 0.2;
    g.xyz = g.xyz * 15.0 + offset;
    vec4 d = modelMatrix * g;

    float beta = t.z * time * 0.2;  // spin from the undisplaced z
    mat3 spin = mat3(cos(beta), sin(beta), 0.0, -sin(beta), cos(beta), 0.0, 0.0, 0.0, 1.0);
    float c = max(0.0, sin(g.x + r));
    const float h = 3.0;

    const vec3 corners[4] = vec3[](vec3(h, h, 0.0), vec3(h, -h, 0.0), vec3(-h, h, 0.0), vec3(-h, -h, 0.0));
    const vec2 coords[4] = vec2[](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; i++) {
        particleColour = vec2(c, g.x);
        texcoord = coords[i];
        gl_Position = projMatrix * (d + vec4(spin * corners[i], 0.0));
        EmitVertex();
    }
    EndPrimitive();
}
