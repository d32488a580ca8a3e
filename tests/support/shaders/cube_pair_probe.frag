#version 330 core
// Test probe: the difference of two cube maps read alike, with implicit level
// of detail, along directions spread over all six faces (the spacing, in
// radians a pixel, sets the level).
uniform samplerCube first;
uniform samplerCube second;
uniform float spacing;
out vec4 colourOut;

void main()
{
    vec2 angles = (gl_FragCoord.xy - 0.5) * spacing + vec2(0.1, -1.4);
    vec3 direction = vec3(cos(angles.y) * cos(angles.x), sin(angles.y), cos(angles.y) * sin(angles.x));
    colourOut = texture(first, direction) - texture(second, direction);
}
