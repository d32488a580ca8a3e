#version 330 core
// Three decorrelated channels of white noise, rendered once into the
// 256 x 256 repeating noise texture.
uniform vec2 resolution;
out vec4 colourOut;

#include "common/hash.glsl"

// One turn of the decorrelating rotation-and-scale, uv taken as a row vector.
vec2 decorrelate(vec2 uv)
{
    return vec2(1.6 * uv.x + 1.2 * uv.y, -1.2 * uv.x + 1.6 * uv.y);
}

void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;
    float red = hashReduced(uv);
    uv = decorrelate(uv);
    float green = hashReduced(uv);
    uv = decorrelate(uv);
    float blue = hashReduced(uv);
    colourOut = vec4(red, green, blue, 1.0);
}
