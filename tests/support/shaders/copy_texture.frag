#version 330 core
// Test pass: copies its input at the pass's own texture coordinate.
uniform sampler2D fboTexture;
uniform vec2 resolution;
out vec4 colourOut;

void main()
{
    colourOut = texture(fboTexture, gl_FragCoord.xy / resolution);
}
