#version 330 core
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
uniform float size;

void main()
{
    vec4 centre = gl_in[0].gl_Position;
    gl_Position = centre + vec4(-size, -size, 0.0, 0.0);
    EmitVertex();
    gl_Position = centre + vec4(size, -size, 0.0, 0.0);
    EmitVertex();
    gl_Position = centre + vec4(-size, size, 0.0, 0.0);
    EmitVertex();
    gl_Position = centre + vec4(size, size, 0.0, 0.0);
    EmitVertex();
    EndPrimitive();
}
