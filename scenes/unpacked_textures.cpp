/*
 * Makes RGBA8 copies of compressed 2D textures and cube maps on the GPU by drawing each level of
 * the source through a full-screen program into the same level of the copy, and records each pair
 * so copyOf can map a loaded texture to its copy. unpack is the entry: it skips 0 and textures
 * already copied, and makeCopy returns uncompressed ones unchanged. Otherwise makeCopy saves the
 * GL state it touches, builds its two programs and framebuffer on first use, runs copy2D or
 * copyCube, then restores that state. releaseTools frees the tools while the recorded copies stay.
 */
#include "scenes/unpacked_textures.h"

#include "gl/program_source.h"
#include "scene_shaders.h"  // generated from scenes/shaders

namespace {

// Reads whatever texture is bound to GL_TEXTURE_2D on the active unit, so callers bind first; a
// level that does not exist reports width 0.
GLint levelParameter(int level, GLenum name) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

GLint textureParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

}  // namespace

// Draws the bound full-screen triangle with `program` (current, its source
// bound) into level `level` of `image` (GL_TEXTURE_2D or a cube face) of the
// copy, telling the program the level it reads.
void UnpackedTextures::drawLevel(ShaderProgram program, GLenum image, GLuint copy, int level, GLsizei width,
                                 GLsizei height) {
    // Points attachment 0 at this level of the copy, so the draw writes that level alone, at its
    // own size.
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, image, copy, level);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, width, height);
    // The caller binds the source; level tells the program which source level to read.
    gl_.glUniform1i(gl_.glGetUniformLocation(program, "level"), level);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// The copy of 2D texture `texture`, which is compressed.
GLuint UnpackedTextures::copy2D(GLuint texture, GLuint vertexArray) {
    glBindTexture(GL_TEXTURE_2D, texture);
    int levels = 0;
    while (levels < 16 && levelParameter(levels, GL_TEXTURE_WIDTH) > 0) ++levels;
    GLint widths[16], heights[16];
    for (int level = 0; level < levels; ++level) {
        widths[level] = levelParameter(level, GL_TEXTURE_WIDTH);
        heights[level] = levelParameter(level, GL_TEXTURE_HEIGHT);
    }
    // The source's filters and wrap modes, set again on the copy so it samples like the original.
    const GLenum parameters[] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
    GLint values[4];
    for (int i = 0; i < 4; ++i) values[i] = textureParameter(parameters[i]);

    GLuint copy = 0;
    glGenTextures(1, &copy);
    glBindTexture(GL_TEXTURE_2D, copy);
    // Allocates every level with no data; the draws below fill them.
    for (int level = 0; level < levels; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, widths[level], heights[level], 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    // Limits the copy to the levels it has, e.g. 10 for 11 levels, so a short chain is still
    // complete for mipmapped filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, parameters[i], values[i]);

    // Framebuffer, program, the source on unit 0 as source, and the triangle's vertex array are
    // the same for every level, so they are set once.
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.glUseProgram(program_);
    gl_.glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    gl_.glUniform1i(gl_.glGetUniformLocation(program_, "source"), 0);
    gl_.glBindVertexArray(vertexArray);
    for (int level = 0; level < levels; ++level) {
        drawLevel(program_, GL_TEXTURE_2D, copy, level, widths[level], heights[level]);
    }
    // Detaches the copy so the framebuffer no longer holds it.
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return copy;
}

// The copy of cube map `texture`, whose faces are compressed. Texel fetches
// do not reach cube maps: the source is read at texel centres with its
// filters set to the nearest texel of the level, then given its own back.
GLuint UnpackedTextures::copyCube(GLuint texture, GLuint vertexArray) {
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    // Cube faces are square and share sizes, so the +X face's width serves for both sides of every
    // face.
    const auto sizeOf = [](int level) {
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, level, GL_TEXTURE_WIDTH, &width);
        return width;
    };
    int levels = 0;
    while (levels < 16 && sizeOf(levels) > 0) ++levels;
    GLint sizes[16];
    for (int level = 0; level < levels; ++level) sizes[level] = sizeOf(level);
    const GLenum parameters[] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T,
                                 GL_TEXTURE_WRAP_R};
    GLint values[5];
    for (int i = 0; i < 5; ++i) glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, parameters[i], &values[i]);

    GLuint copy = 0;
    glGenTextures(1, &copy);
    glBindTexture(GL_TEXTURE_CUBE_MAP, copy);
    for (int face = 0; face < 6; ++face) {
        for (int level = 0; level < levels; ++level) {
            glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, GL_RGBA8, sizes[level], sizes[level], 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, levels - 1);
    for (int i = 0; i < 5; ++i) glTexParameteri(GL_TEXTURE_CUBE_MAP, parameters[i], values[i]);

    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.glUseProgram(cubeProgram_);
    gl_.glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    // Nearest filtering on the source for the draws, so each read at a texel centre returns one
    // texel of the level; values 0 and 1 put the original filters back afterwards.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.glUniform1i(gl_.glGetUniformLocation(cubeProgram_, "source"), 0);
    gl_.glBindVertexArray(vertexArray);
    for (int face = 0; face < 6; ++face) {
        gl_.glUniform1i(gl_.glGetUniformLocation(cubeProgram_, "face"), face);
        for (int level = 0; level < levels; ++level) {
            // The level's edge length, which the program needs to place texel centres.
            gl_.glUniform1f(gl_.glGetUniformLocation(cubeProgram_, "size"), float(sizes[level]));
            drawLevel(cubeProgram_, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), copy, level, sizes[level],
                      sizes[level]);
        }
    }
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, values[0]);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, values[1]);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return copy;
}

void UnpackedTextures::unpack(GLenum target, GLuint texture, GLuint vertexArray) {
    // Nothing to do for texture 0 or one that already has a copy.
    if (texture == 0 || copyOf(texture) != texture) return;
    const GLuint copy = makeCopy(target, texture, vertexArray);
    // makeCopy hands back the texture itself when it is not compressed; that is not recorded, so
    // copyOf keeps returning the original.
    if (copy != texture) copies_.push_back({texture, copy});
}

// Linear search of the recorded pairs; a texture with no copy maps to itself.
GLuint UnpackedTextures::copyOf(GLuint texture) const {
    for (const auto& known : copies_) {
        if (known.first == texture) return known.second;
    }
    return texture;
}

GLuint UnpackedTextures::makeCopy(GLenum target, GLuint texture, GLuint vertexArray) {
    // What the copy changes, to give back: a pass may ask in the middle of
    // setting itself up.
    GLint bound = 0, framebuffer = 0, program = 0, array = 0, unit = 0, viewport[4] = {};
    // The binding query matching target, so the texture bound on unit 0 can be put back.
    const GLenum binding = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D;
    // The compression check binds on unit 0, then restores that unit's binding and the active unit
    // before any early return.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    gl_.glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(binding, &bound);
    glBindTexture(target, texture);
    const GLenum firstImage = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : GL_TEXTURE_2D;
    GLint compressed = 0;
    // Only level 0 of the first image is checked; for a cube map that is the +X face.
    glGetTexLevelParameteriv(firstImage, 0, GL_TEXTURE_COMPRESSED, &compressed);
    glBindTexture(target, GLuint(bound));
    gl_.glActiveTexture(GLenum(unit));
    // An uncompressed texture needs no copy and no tools.
    if (compressed == 0) return texture;

    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST), blend = glIsEnabled(GL_BLEND);
    // Both programs and the framebuffer are built together for the first compressed texture, and
    // again after releaseTools has zeroed them.
    if (program_ == 0) {
        buildProgram(gl_, program_,
                     ProgramSource{"unpack texels", &fullscreenVertexShaderStage, &unpackTexelsFragmentShaderStage});
        buildProgram(
            gl_, cubeProgram_,
            ProgramSource{"unpack cube texels", &fullscreenVertexShaderStage, &unpackCubeTexelsFragmentShaderStage});
        gl_.glGenFramebuffers(1, &framebuffer_);
    }
    // Depth testing and blending would alter what the draws write, so both are off during the copy
    // and restored after.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    gl_.glActiveTexture(GL_TEXTURE0);
    const GLuint copy = target == GL_TEXTURE_CUBE_MAP ? copyCube(texture, vertexArray) : copy2D(texture, vertexArray);

    // Puts back everything saved above; the two capabilities are enabled again only if they were
    // on.
    glBindTexture(target, GLuint(bound));
    gl_.glActiveTexture(GLenum(unit));
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    gl_.glUseProgram(GLuint(program));
    gl_.glBindVertexArray(GLuint(array));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (depthTest) glEnable(GL_DEPTH_TEST);
    if (blend) glEnable(GL_BLEND);
    return copy;
}

// Frees the copying tools and zeroes their names so a later makeCopy builds them again; the copies
// and their list are kept.
void UnpackedTextures::releaseTools() {
    if (program_ != 0) gl_.glDeleteProgram(program_);
    if (cubeProgram_ != 0) gl_.glDeleteProgram(cubeProgram_);
    if (framebuffer_ != 0) gl_.glDeleteFramebuffers(1, &framebuffer_);
    program_ = cubeProgram_ = 0;
    framebuffer_ = 0;
}
