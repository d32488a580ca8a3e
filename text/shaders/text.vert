#version 330 core
// Text quads: positions already in normalised device coordinates.
layout(location = 0) in vec2 vertex;
layout(location = 1) in vec2 vertTexCoord;
out vec2 fragTexCoord;

void main()
{
    fragTexCoord = vertTexCoord;
    gl_Position = vec4(vertex, 0.0, 1.0);
}
