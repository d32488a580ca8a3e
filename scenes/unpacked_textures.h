#pragma once

#include <utility>
#include <vector>

#include "gl/gl_functions.h"

// The catalogue's block-compressed images (the DDS ones) are handed to GL as
// stored. A software renderer then decodes a block for every texel a read
// touches, which makes such reads several times dearer than reads of an
// 8-bit texture: in the zoom, 24 reads a pixel were a third of its cost.
// The scenes and the post chain therefore read RGBA8 copies, made on the GPU
// by fetching every texel of every level of the compressed texture: the
// renderer's own decode, so the copies hold the bytes its reads of the
// compressed texture decode, and the pictures stay the same.
//
// The copies are made while loading, so that nothing is made on the GPU
// once frames run; a pass that reads an image without a copy reads the
// compressed texture, which gives the same values, only dearer. The
// compressed textures stay as they are.
class UnpackedTextures {
public:
    explicit UnpackedTextures(GLFunctions& gl) : gl_(gl) {}

    // Makes the RGBA8 copy of `texture`, a GL_TEXTURE_2D or
    // GL_TEXTURE_CUBE_MAP (`target`), with the same levels, filters and
    // wraps, by drawing `vertexArray`, the full-screen triangle, with every
    // binding and switch it touches given back. Nothing when `texture` is 0,
    // not compressed or copied already.
    void unpack(GLenum target, GLuint texture, GLuint vertexArray);

    // Deletes the programs and the framebuffer the copies were drawn with,
    // once loading made every copy it makes, so that nothing but the
    // copies stays on the GPU. A later unpack builds them again.
    void releaseTools();

    // What a pass binds for `texture`: its copy when unpack made one, else
    // `texture` itself. Makes nothing.
    GLuint copyOf(GLuint texture) const;

private:
    GLuint makeCopy(GLenum target, GLuint texture, GLuint vertexArray);
    GLuint copy2D(GLuint texture, GLuint vertexArray);
    GLuint copyCube(GLuint texture, GLuint vertexArray);
    void drawLevel(ShaderProgram program, GLenum image, GLuint copy, int level, GLsizei width, GLsizei height);

    GLFunctions& gl_;
    std::vector<std::pair<GLuint, GLuint>> copies_;  // (texture, what passes read for it)
    ShaderProgram program_ = 0, cubeProgram_ = 0;    // built with the first copy
    GLuint framebuffer_ = 0;
};
