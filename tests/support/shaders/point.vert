#version 330 core
// Test program with a geometry stage: points expanded into quads.
layout(location = 0) in vec3 position;

void main()
{
    gl_Position = vec4(position, 1.0);
}
