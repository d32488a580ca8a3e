/*
 * Draws strings of the bitmap font with one shader program and one font texture. The constructor
 * fills the GL function tables, and init builds the program, uploads the atlas and creates the
 * vertex array with its two buffers. Each drawText lays the string out, refills both buffers and
 * draws every quad with alpha blending. init must run, with a context current, before any
 * drawText.
 */
#include "text/text_renderer.h"

#include "embedded_images.h"  // generated: the font atlas
#include "text/text_layout.h"
#include "text_shaders.h"  // generated from text/shaders

TextRenderer::TextRenderer(GLProcLookup lookup) {
    load(lookup);
    textureLoader.load(lookup);
}

namespace {

const ProgramSource textSource{"text", &textVertexShaderStage, &textFragmentShaderStage};

}  // namespace

std::vector<ProgramSlot> TextRenderer::programSlots() { return {{&textSource, &textProgram}}; }

void TextRenderer::init() {
    ::buildProgram(*this, textProgram, textSource);
    const EmbeddedFile atlas = font();
    // The atlas is requested with linear filtering and repeat wrapping.
    fontAtlas = textureLoader.loadPngTexture(atlas.bytes, atlas.size, TextureFilter::linear, TextureWrap::repeat);
    // Leaves no texture bound once the atlas is uploaded.
    glBindTexture(GL_TEXTURE_2D, 0);
    // One set of arrays, refilled by every draw, so nothing accumulates.
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(2, buffers_);
}

void TextRenderer::drawText(const char* text, int length, const TextPlacement& placement, const TextColour& colour) {
    const TextQuads quads = layoutText(text, length, placement.x, placement.y, placement.scaleX, placement.scaleY);
    // Both arrays hold eight floats per character, so this one byte count serves both uploads.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(quads.positions.size() * sizeof(float));

    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBufferData(GL_ARRAY_BUFFER, bytes, quads.positions.data(), GL_STATIC_DRAW);
    // Attribute 0 takes the positions and attribute 1 the texture coordinates, two floats per
    // vertex, tightly packed.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ARRAY_BUFFER, bytes, quads.texCoords.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(1);

    glUseProgram(textProgram);
    // The sampler reads unit 0, where the atlas is bound just below.
    glUniform1i(glGetUniformLocation(textProgram, "fontTexture"), 0);
    glUniform4f(glGetUniformLocation(textProgram, "colour"), colour.red, colour.green, colour.blue, colour.alpha);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontAtlas);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_ALWAYS);
    // Text is drawn over the scene whatever depth is already stored.
    glDisable(GL_DEPTH_TEST);

    glBindVertexArray(vertexArray_);
    // Four vertices per character, line feeds included, whose zero-area quads cover no pixels; an
    // empty string skips the draw, matching the empty arrays layoutText returns.
    if (length > 0) glDrawArrays(GL_QUADS, 0, 4 * length);
    glDisable(GL_BLEND);
}
