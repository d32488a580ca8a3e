#version 330 core
// A 2D image placed in normalised device coordinates.
layout(location = 0) in vec4 position;
layout(location = 1) in vec2 vertTexCoord;
uniform vec2 offset;
uniform vec2 scale;
out vec2 fragTexCoord;

void main()
{
    fragTexCoord = vertTexCoord;
    vec4 v = position;
    v.xy = v.xy * scale + offset;
    gl_Position = v;
}
