#version 330 core
// Test pass: writes the texture coordinate every full-screen pass derives.
uniform vec2 resolution;
out vec4 colourOut;

void main()
{
    colourOut = vec4(gl_FragCoord.xy / resolution, 0.0, 1.0);
}
