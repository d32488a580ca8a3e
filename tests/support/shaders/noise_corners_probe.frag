#version 330 core
// Test probe: the noise texture's red and green read at uv / 256 by the
// sampler's bilinear filter (rg) and from the corner texture (ba), for a
// spread of coordinates: whole and half texels, negative ones and far ones.
#include "common/noise_corners.glsl"

uniform sampler2D noiseTexture;
uniform vec2 origin;
uniform float spacing;
out vec4 colourOut;

void main()
{
    vec2 uv = origin + (gl_FragCoord.xy - 0.5) * spacing;
    colourOut = vec4(texture(noiseTexture, uv / 256.0, -100.0).rg, noiseRedGreen(uv));
}
