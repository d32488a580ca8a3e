#version 330 core
in vec2 fragTexCoord;
uniform float fade;
uniform sampler2D quadTexture;
layout(location = 0) out vec4 ColourOut;
layout(location = 1) out vec4 SunOut;

void main()
{
    SunOut = vec4(0.0);
    ColourOut = texture(quadTexture, fragTexCoord) * clamp(fade, 0.0, 1.0);
}
