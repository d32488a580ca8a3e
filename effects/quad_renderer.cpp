/*
 * Draws single textured quads with three programs: a 2D image placed in normalised device
 * coordinates, plus two world-space effects, the tile quad and the sun sprite, which share one
 * world vertex array. buildQuadPrograms, buildWorldQuad and buildScreenQuad need a current context
 * and must run before any draw, because the draws use the program and vertex array names they
 * store. Each draw sets its program's uniforms, then drawQuad blends four vertices over the bound
 * target; the world draws also recompute the projection from the window size.
 */
#include "effects/quad_renderer.h"

#include "core/screen_size.h"
#include "effect_shaders.h"  // generated from effects/shaders
#include "effects/projection.h"
#include "gl/uniforms.h"

QuadRenderer::QuadRenderer(GLProcLookup lookup) {
    load(lookup);
    textureLoader.load(lookup);
}

namespace {

const ProgramSource tileSource{"tile quad", &worldQuadVertexShaderStage, &tileQuadFragmentShaderStage};
const ProgramSource sunSource{"sun sprite", &sunSpriteVertexShaderStage, &sunSpriteFragmentShaderStage};
const ProgramSource screenSource{"screen quad", &screenQuadVertexShaderStage, &screenQuadFragmentShaderStage};

}  // namespace

std::vector<ProgramSlot> QuadRenderer::programSlots() {
    return {{&tileSource, &tileProgram}, {&sunSource, &sunProgram}, {&screenSource, &screenProgram}};
}

void QuadRenderer::buildQuadPrograms() {
    for (const ProgramSlot& slot : programSlots()) ::buildProgram(*this, *slot.field, *slot.source);
}

namespace {

// Fills one vertex array from two tightly packed buffers: positions of 2 or 3 components go to
// attribute 0, and four texture coordinate pairs go to attribute 1. The vertex array is left
// bound.
void buildQuad(const GLFunctions& gl, GLuint& vertexArray, GLuint (&buffers)[2], const float* positions,
               int positionComponents, const float* texCoords) {
    gl.glGenVertexArrays(1, &vertexArray);
    gl.glBindVertexArray(vertexArray);
    gl.glGenBuffers(2, buffers);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(4 * positionComponents * sizeof(float)), positions, GL_STATIC_DRAW);
    gl.glVertexAttribPointer(0, positionComponents, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.glEnableVertexAttribArray(0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(8 * sizeof(float)), texCoords, GL_STATIC_DRAW);
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.glEnableVertexAttribArray(1);
}

}  // namespace

void QuadRenderer::drawQuad(GLuint vertexArray, GLenum blendDestination) {
    glEnable(GL_BLEND);
    // The source is weighted by its alpha. The destination factor chooses between drawing over
    // what is there (GL_ONE_MINUS_SRC_ALPHA) and adding to it (GL_ONE).
    glBlendFunc(GL_SRC_ALPHA, blendDestination);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vertexArray);
    // Four vertices drawn as one quad, a primitive that needs a compatibility context.
    glDrawArrays(GL_QUADS, 0, 4);
    // Only blending is reset; the depth test stays on and depth writes stay off for whatever draws
    // next.
    glDisable(GL_BLEND);
}

void QuadRenderer::buildWorldQuad(float a, float b, float c) {
    // s decreases along +x here, the reverse of the screen quad.
    const float positions[12] = {-a, -b, c, a, -b, c, a, b, c, -a, b, c};
    const float texCoords[8] = {1, 1, 0, 1, 0, 0, 1, 0};
    buildQuad(*this, worldQuad, worldBuffers, positions, 3, texCoords);
}

void QuadRenderer::buildScreenQuad(float w, float h) {
    // Upright: the image's top row (t = 0) at the top.
    const float positions[8] = {-w, -h, w, -h, w, h, -w, h};
    const float texCoords[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    buildQuad(*this, screenQuad, screenBuffers, positions, 2, texCoords);
}

void QuadRenderer::drawScreenQuad(const ScreenPlacement& placement, float fade, GLuint texture) {
    glUseProgram(screenProgram);
    setUniform(*this, screenProgram, "fade", fade);
    setUniform(*this, screenProgram, "offset", placement.offsetX, placement.offsetY);
    setUniform(*this, screenProgram, "scale", placement.scaleX, placement.scaleY);
    bindSampler(*this, screenProgram, "quadTexture", 0, GL_TEXTURE_2D, texture);
    drawQuad(screenQuad, GL_ONE_MINUS_SRC_ALPHA);
}

void QuadRenderer::drawTileQuad(float tanHalfFov, const Mat4& modelMatrix, Vec3 offset, float time, float control1,
                                GLuint texture) {
    const Mat4 projection =
        projectionMatrix(tanHalfFov, static_cast<float>(screenWidth) / static_cast<float>(screenHeight));
    glUseProgram(tileProgram);
    setUniform(*this, tileProgram, "time", time);
    setUniform(*this, tileProgram, "control1", control1);
    setUniform(*this, tileProgram, "offset", offset.x, offset.y, offset.z);
    setUniformMatrix(*this, tileProgram, "projMatrix", projection.m);
    setUniformMatrix(*this, tileProgram, "modelMatrix", modelMatrix.m);
    bindSampler(*this, tileProgram, "quadTexture", 0, GL_TEXTURE_2D, texture);
    // Uses the same vertex array as the sun sprite, so both have the extents given to the last
    // buildWorldQuad call.
    drawQuad(worldQuad, GL_ONE_MINUS_SRC_ALPHA);
}

void QuadRenderer::drawSunSprite(float tanHalfFov, float fade, const Mat4& modelMatrix, Vec3 offset, float time) {
    const Mat4 projection =
        projectionMatrix(tanHalfFov, static_cast<float>(screenWidth) / static_cast<float>(screenHeight));
    glUseProgram(sunProgram);
    setUniform(*this, sunProgram, "time", time);
    setUniform(*this, sunProgram, "fade", fade);
    setUniform(*this, sunProgram, "scale", 50.0f);
    setUniform(*this, sunProgram, "offset", offset.x, offset.y, offset.z);
    setUniformMatrix(*this, sunProgram, "projMatrix", projection.m);
    setUniformMatrix(*this, sunProgram, "modelMatrix", modelMatrix.m);
    // No sampler is bound here, and GL_ONE adds the sprite's colour to what is already drawn.
    drawQuad(worldQuad, GL_ONE);
}
