#version 330 core
// Copies one face and level of a cube map texel for texel: each pixel reads
// the source, filtered to the nearest texel, along the direction through the
// centre of its own texel, so the RGBA8 face it is drawn into stores the
// texels as the sampler decodes them.
uniform samplerCube source;
uniform int face;  // 0 to 5: +x, -x, +y, -y, +z, -z
uniform int level;
uniform float size;  // of the level, in texels
out vec4 colourOut;

void main()
{
    vec2 st = gl_FragCoord.xy / size * 2.0 - 1.0;  // the texel centre on the face, -1..1
    float s = st.x, t = st.y;
    vec3 direction = face == 0 ? vec3(1.0, -t, -s)
                   : face == 1 ? vec3(-1.0, -t, s)
                   : face == 2 ? vec3(s, 1.0, t)
                   : face == 3 ? vec3(s, -1.0, -t)
                   : face == 4 ? vec3(s, -t, 1.0)
                               : vec3(-s, -t, -1.0);
    colourOut = textureLod(source, direction, float(level));
}
