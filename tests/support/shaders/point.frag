#version 330 core
out vec4 colourOut;

void main()
{
    colourOut = vec4(1.0);
}
