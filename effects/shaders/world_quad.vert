#version 330 core
// A unit square placed in the world at an offset (the tile quad).
layout(location = 0) in vec4 position;
layout(location = 1) in vec2 vertTexCoord;
uniform vec3 offset;
uniform mat4 modelMatrix;
uniform mat4 projMatrix;
out vec2 fragTexCoord;

void main()
{
    fragTexCoord = vertTexCoord;
    vec4 p = position;
    p.xyz += offset;
    gl_Position = projMatrix * (modelMatrix * p);
}
