#version 330 core
// The tile quad: the image, or an 8 x 8 grid of flashing grey tiles.
in vec2 fragTexCoord;
uniform float time;
uniform float control1;  // > 0: tiles instead of the image
uniform sampler2D quadTexture;
layout(location = 0) out vec4 ColourOut;
layout(location = 1) out vec4 SunOut;

#include "common/hash.glsl"

const float TIMESCALE = 0.25;
const float TILES = 8.0;

void main()
{
    SunOut = vec4(0.0);
    if (control1 <= 0.0) {
        ColourOut = texture(quadTexture, fragTexCoord);
        return;
    }
    vec2 cell = floor(fragTexCoord * TILES) / TILES;
    float h = hashReduced(cell);
    float f = 1.0 - mod(3.0 * h + time * TIMESCALE, 1.0);
    float level = min(max(f * 3.0 - 1.8, 0.1), 2.0);
    ColourOut = vec4(level);
}
