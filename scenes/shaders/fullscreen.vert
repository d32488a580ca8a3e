#version 330 core
// Shared by every full-screen pass: the triangle's corners arrive in clip space
// on attribute 0 (two floats, so z = 0 and w = 1).
in vec4 vertex;

void main()
{
    gl_Position = vertex;
}
