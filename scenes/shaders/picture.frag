#version 330 core
// Scene 7: the still picture over the whole window, mixed toward white.
uniform vec2 resolution;
uniform float fade;
uniform sampler2D texture1;

layout(location = 0) out vec4 ColourOut;
layout(location = 1) out vec4 SunOut;

void main()
{
    gl_FragDepth = 1.0;
    ColourOut = mix(texture(texture1, gl_FragCoord.xy / resolution), vec4(1.0), fade);
    SunOut = vec4(0.0);
}
