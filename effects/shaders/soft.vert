#version 330 core
// Soft particles: everything happens in the geometry stage.
layout(location = 0) in vec4 position;

void main()
{
    gl_Position = vec4(position.xyz, 1.0);
}
