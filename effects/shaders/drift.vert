#version 330 core
// Drift particles: a column of points streaming along -z, wrapping every 20 units.
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 colour;
uniform float time;
uniform float size;
uniform float control1;  // spread of the column
uniform float control2;  // shift along z
uniform float control3;
uniform mat4 modelMatrix;
uniform mat4 projMatrix;
uniform sampler2D noiseTexture;
out vec4 particleColour;

void main()
{
    vec3 p = position.xyz * control1;
    p.z = mod(p.z - 3.0 * time, 20.0) + control2;
    vec4 e = modelMatrix * vec4(p, 1.0);
    gl_PointSize = max(3.0, (20.0 - e.z * e.z * 0.5) * 0.5) + colour.r * size;
    float intensity = max(0.0, sin(colour.r + time) - e.z * e.z * 0.01);
    particleColour = vec4(intensity);
    gl_Position = projMatrix * e;
}
