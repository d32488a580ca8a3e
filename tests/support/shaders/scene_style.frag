#version 330 core
// Test pass shaped like a scene: a colour, a black sun output and a depth.
uniform vec4 colour;
uniform float depth;
layout(location = 0) out vec4 ColourOut;
layout(location = 1) out vec4 SunOut;

void main()
{
    ColourOut = colour;
    SunOut = vec4(0.0);
    gl_FragDepth = depth;
}
