#version 330 core
// The white atlas tinted by the colour: glyph pixels take its alpha.
in vec2 fragTexCoord;
uniform sampler2D fontTexture;
uniform vec4 colour;
out vec4 colourOut;

void main()
{
    colourOut = texture(fontTexture, fragTexCoord) * colour;
}
