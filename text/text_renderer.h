#pragma once

#include "assets/texture_loader.h"
#include <vector>

#include "gl/gl_functions.h"
#include "gl/program_source.h"

// Where a string starts and how large it is: the pen start (x, y) in
// normalised device coordinates and the size of one atlas texel.
struct TextPlacement {
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
};

struct TextColour {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
};

// Strings of capitals drawn with the embedded bitmap font, in normalised
// device coordinates, blended over whatever is bound.
class TextRenderer : public GLFunctions {
public:
    explicit TextRenderer(GLProcLookup lookup);

    // The text program with what it is made of.
    std::vector<ProgramSlot> programSlots();

    // Builds the text program, uploads the font atlas and makes the one
    // vertex array and two buffers that every draw refills.
    void init();

    // Draws `length` characters at a placement in a colour. Leaves blending off, the depth test
    // off with GL_ALWAYS, the program, atlas (unit 0, active) and vertex
    // array bound.
    void drawText(const char* text, int length, const TextPlacement& placement, const TextColour& colour);

    TextureLoader textureLoader;
    GLuint fontAtlas = 0;
    ShaderProgram textProgram = 0;

private:
    GLuint vertexArray_ = 0;
    GLuint buffers_[2] = {};
};
