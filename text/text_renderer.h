#pragma once

#include "assets/texture_loader.h"
#include "gl/gl_functions.h"

// Strings of capitals drawn with the embedded bitmap font, in normalised
// device coordinates, blended over whatever is bound.
class TextRenderer : public GLFunctions {
public:
    explicit TextRenderer(GLProcLookup lookup);

    // Builds the text program, uploads the font atlas and makes the one
    // vertex array and two buffers that every draw refills.
    void init();

    // Draws `length` characters from the pen start (x, y); scaleX and scaleY
    // are the size of one atlas texel. Leaves blending off, the depth test
    // off with GL_ALWAYS, the program, atlas (unit 0, active) and vertex
    // array bound.
    void drawText(const char* text, int length, float x, float y, float scaleX, float scaleY, float red,
                  float green, float blue, float alpha);

    TextureLoader textureLoader;
    GLuint fontAtlas = 0;
    ShaderProgram textProgram = 0;

private:
    GLuint vertexArray_ = 0;
    GLuint buffers_[2] = {};
};
