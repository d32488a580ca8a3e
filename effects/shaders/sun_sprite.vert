#version 330 core
// The sun: a 100 x 100 square in the world, placed by the offset.
layout(location = 0) in vec4 position;
layout(location = 1) in vec2 vertTexCoord;
uniform vec3 offset;
uniform float scale;  // set by the caller; not needed
uniform mat4 modelMatrix;
uniform mat4 projMatrix;
out vec2 fragTexCoord;

void main()
{
    fragTexCoord = vertTexCoord;
    vec4 p = position;
    p.xyz += offset;
    p.xy *= 100.0;
    gl_Position = projMatrix * (modelMatrix * p);
}
