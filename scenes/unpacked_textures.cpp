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
    ShaderProgram cubeProgram = 0;
    GLuint framebuffer = 0;

    // The copy of cube map `texture` if its faces are compressed, otherwise
    // `texture` itself. Texel fetches do not reach cube maps: the source is
    // read at texel centres with its filters set to the nearest texel of
    // the level, then given its own filters back.
    GLuint cubeCopyOf(GLuint texture) {
        if (texture == 0) return texture;
        glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
        GLint compressed = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_COMPRESSED, &compressed);
        if (compressed == 0) return texture;
        const auto sizeOf = [](int level) {
            GLint width = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, level, GL_TEXTURE_WIDTH, &width);
            return width;
        };
        int levels = 0;
        while (levels < 16 && sizeOf(levels) > 0) ++levels;
        GLint sizes[16];
        for (int level = 0; level < levels; ++level) sizes[level] = sizeOf(level);
        const GLenum parameters[] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S,
                                     GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R};
        GLint values[5];
        for (int i = 0; i < 5; ++i) glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, parameters[i], &values[i]);

        GLuint copy = 0;
        glGenTextures(1, &copy);
        glBindTexture(GL_TEXTURE_CUBE_MAP, copy);
        for (int face = 0; face < 6; ++face) {
            for (int level = 0; level < levels; ++level) {
                glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, GL_RGBA8, sizes[level],
                             sizes[level], 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            }
        }
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, levels - 1);
        for (int i = 0; i < 5; ++i) glTexParameteri(GL_TEXTURE_CUBE_MAP, parameters[i], values[i]);

        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glUseProgram(cubeProgram);
        gl.glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glUniform1i(gl.glGetUniformLocation(cubeProgram, "source"), 0);
        gl.glBindVertexArray(vertexArray);
        for (int face = 0; face < 6; ++face) {
            gl.glUniform1i(gl.glGetUniformLocation(cubeProgram, "face"), face);
            for (int level = 0; level < levels; ++level) {
                gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), copy, level);
                glDrawBuffer(GL_COLOR_ATTACHMENT0);
                glViewport(0, 0, sizes[level], sizes[level]);
                gl.glUniform1i(gl.glGetUniformLocation(cubeProgram, "level"), level);
                gl.glUniform1f(gl.glGetUniformLocation(cubeProgram, "size"), float(sizes[level]));
                glDrawArrays(GL_TRIANGLES, 0, 3);
            }
        }
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, values[0]);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, values[1]);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return copy;
    }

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
    void unpackCube(GLuint& texture) { texture = cubeCopyOf(texture); }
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
    buildProgram(gl, unpacker.cubeProgram, ProgramSource{"unpack cube texels", &fullscreenVertexShaderStage,
                                                          &unpackCubeTexelsFragmentShaderStage});
    gl.glGenFramebuffers(1, &unpacker.framebuffer);
    GLint depthTest = 0, blend = 0;
    glGetIntegerv(GL_DEPTH_TEST, &depthTest);
    glGetIntegerv(GL_BLEND, &blend);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
#define KALMERION_UNPACK_dds(name) unpacker.unpack(textures.name);
#define KALMERION_UNPACK_png(name)
#define KALMERION_UNPACK_ddsCube(name) unpacker.unpackCube(textures.name);
#define KALMERION_UNPACK_pngCube(name)
#define KALMERION_UNPACK(name, count, kind, filter, wrap, file) KALMERION_UNPACK_##kind(name)
    KALMERION_CATALOGUE(KALMERION_UNPACK)
#undef KALMERION_UNPACK
#undef KALMERION_UNPACK_dds
#undef KALMERION_UNPACK_png
#undef KALMERION_UNPACK_ddsCube
#undef KALMERION_UNPACK_pngCube
    if (depthTest) glEnable(GL_DEPTH_TEST);
    if (blend) glEnable(GL_BLEND);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &unpacker.framebuffer);
    // A program still in use would outlive its deletion.
    gl.glUseProgram(0);
    gl.glDeleteProgram(unpacker.program);
    gl.glDeleteProgram(unpacker.cubeProgram);
    return textures;
}
