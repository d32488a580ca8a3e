#include "scenes/unpacked_textures.h"

#include "gl/program_source.h"
#include "scene_shaders.h"  // generated from scenes/shaders

namespace {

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

struct Unpacker {
    GLFunctions& gl;
    GLuint vertexArray;
    ShaderProgram program = 0;
    GLuint framebuffer = 0;

    // The copy of `texture` if it is compressed, otherwise `texture` itself.
    GLuint copyOf(GLuint texture) {
        if (texture == 0) return texture;
        glBindTexture(GL_TEXTURE_2D, texture);
        if (levelParameter(0, GL_TEXTURE_COMPRESSED) == 0) return texture;
        int levels = 0;
        while (levels < 16 && levelParameter(levels, GL_TEXTURE_WIDTH) > 0) ++levels;
        GLint widths[16], heights[16];
        for (int level = 0; level < levels; ++level) {
            widths[level] = levelParameter(level, GL_TEXTURE_WIDTH);
            heights[level] = levelParameter(level, GL_TEXTURE_HEIGHT);
        }
        const GLenum parameters[] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S,
                                     GL_TEXTURE_WRAP_T};
        GLint values[4];
        for (int i = 0; i < 4; ++i) values[i] = textureParameter(parameters[i]);

        GLuint copy = 0;
        glGenTextures(1, &copy);
        glBindTexture(GL_TEXTURE_2D, copy);
        for (int level = 0; level < levels; ++level) {
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, widths[level], heights[level], 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
        for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, parameters[i], values[i]);

        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glUseProgram(program);
        gl.glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        gl.glUniform1i(gl.glGetUniformLocation(program, "source"), 0);
        gl.glBindVertexArray(vertexArray);
        for (int level = 0; level < levels; ++level) {
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy, level);
            glDrawBuffer(GL_COLOR_ATTACHMENT0);
            glViewport(0, 0, widths[level], heights[level]);
            gl.glUniform1i(gl.glGetUniformLocation(program, "level"), level);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        return copy;
    }

    void unpack(GLuint& texture) { texture = copyOf(texture); }
    template <int count>
    void unpack(GLuint (&textures)[count]) {
        for (GLuint& texture : textures) texture = copyOf(texture);
    }
};

}  // namespace

CatalogueTextures unpackCompressedTextures(GLFunctions& gl, const CatalogueTextures& catalogue, GLuint vertexArray) {
    CatalogueTextures textures = catalogue;
    Unpacker unpacker{gl, vertexArray};
    buildProgram(gl, unpacker.program, ProgramSource{"unpack texels", &fullscreenVertexShaderStage,
                                                      &unpackTexelsFragmentShaderStage});
    gl.glGenFramebuffers(1, &unpacker.framebuffer);
    GLint depthTest = 0, blend = 0;
    glGetIntegerv(GL_DEPTH_TEST, &depthTest);
    glGetIntegerv(GL_BLEND, &blend);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
#define KALMERION_UNPACK_2D_dds(name) unpacker.unpack(textures.name);
#define KALMERION_UNPACK_2D_png(name)
#define KALMERION_UNPACK_2D_ddsCube(name)
#define KALMERION_UNPACK_2D_pngCube(name)
#define KALMERION_UNPACK(name, count, kind, filter, wrap, file) KALMERION_UNPACK_2D_##kind(name)
    KALMERION_CATALOGUE(KALMERION_UNPACK)
#undef KALMERION_UNPACK
#undef KALMERION_UNPACK_2D_dds
#undef KALMERION_UNPACK_2D_png
#undef KALMERION_UNPACK_2D_ddsCube
#undef KALMERION_UNPACK_2D_pngCube
    if (depthTest) glEnable(GL_DEPTH_TEST);
    if (blend) glEnable(GL_BLEND);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &unpacker.framebuffer);
    // A program still in use would outlive its deletion.
    gl.glUseProgram(0);
    gl.glDeleteProgram(unpacker.program);
    return textures;
}
