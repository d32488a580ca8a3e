#version 330 core
// Copies one level of a texture texel for texel: drawn into the same level
// of an RGBA8 texture, it stores the texels as the sampler decodes them.
uniform sampler2D source;
uniform int level;
out vec4 colourOut;

void main()
{
    colourOut = texelFetch(source, ivec2(gl_FragCoord.xy), level);
}
