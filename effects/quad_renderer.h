#pragma once

#include "assets/texture_loader.h"
#include "core/vector_math.h"
#include <vector>

#include "gl/gl_functions.h"
#include "gl/program_source.h"

// Where a 2D quad sits, in normalised device coordinates: its centre and its
// half-extents.
struct ScreenPlacement {
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

// Single textured quads: 2D images in normalised device coordinates, a
// square in the world whose image can turn into flickering tiles, and a
// procedural sun sprite.
class QuadRenderer : public GLFunctions {
public:
    explicit QuadRenderer(GLProcLookup lookup);

    // The three programs with what each is made of, in the order of building.
    std::vector<ProgramSlot> programSlots();
    void buildQuadPrograms();
    void buildWorldQuad(float a, float b, float c);
    void buildScreenQuad(float w, float h);

    void drawScreenQuad(const ScreenPlacement& placement, float fade, GLuint texture);
    void drawTileQuad(float tanHalfFov, const Mat4& modelMatrix, Vec3 offset, float time, float control1,
                      GLuint texture);
    void drawSunSprite(float tanHalfFov, float fade, const Mat4& modelMatrix, Vec3 offset, float time);

    TextureLoader textureLoader;  // unused, carried like every renderer's
    ShaderProgram tileProgram = 0;
    ShaderProgram sunProgram = 0;
    ShaderProgram screenProgram = 0;
    GLuint screenQuad = 0;
    GLuint worldQuad = 0;
    GLuint screenBuffers[2] = {};
    GLuint worldBuffers[2] = {};

private:
    // Blends the quad over what is bound, depth-tested, without writing depth.
    void drawQuad(GLuint vertexArray, GLenum blendDestination);
};
