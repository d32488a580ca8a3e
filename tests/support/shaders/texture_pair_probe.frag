#version 330 core
// Test probe: the difference of two textures read alike, with implicit level
// of detail, at a spread of coordinates (the spacing sets the level).
uniform sampler2D first;
uniform sampler2D second;
uniform vec2 origin;
uniform float spacing;
out vec4 colourOut;

void main()
{
    vec2 uv = origin + (gl_FragCoord.xy - 0.5) * spacing;
    colourOut = texture(first, uv) - texture(second, uv);
}
