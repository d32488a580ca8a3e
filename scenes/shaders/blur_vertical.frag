#version 330 core
uniform vec2 resolution;
uniform sampler2D fboTexture;
out vec4 colourOut;

#include "common/tent_blur.glsl"

void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;
    colourOut = vec4(tentBlur(fboTexture, uv, vec2(0.0, 1.0 / resolution.y)), 1.0);
}
