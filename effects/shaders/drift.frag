#version 330 core
#include "common/soft_dot.glsl"

void main()
{
    softDot(vec3(0.5, 0.7, 0.8));
}
