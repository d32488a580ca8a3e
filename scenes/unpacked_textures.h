#pragma once

#include "assets/texture_catalogue.h"
#include "gl/gl_functions.h"

// The catalogue's block-compressed images (the DDS ones) are handed to GL as
// stored. A software renderer then decodes a block for every texel a read
// touches, which makes such reads several times dearer than reads of an
// 8-bit texture: in the zoom, 24 reads a pixel were a third of its cost.
// The scenes and the post chain therefore read RGBA8 copies, made on the GPU
// by fetching every texel of every level of the compressed texture: the
// renderer's own decode, so the copies hold the bytes its reads of the
// compressed texture decode, and the pictures stay the same.

// `catalogue` with each compressed texture (2D or cube map) replaced by an
// RGBA8 copy with the same levels, filters and wraps (made here, the caller's to keep; the
// compressed ones stay as they are). Draws with `vertexArray`, the
// full-screen triangle, and leaves the window's framebuffer bound.
CatalogueTextures unpackCompressedTextures(GLFunctions& gl, const CatalogueTextures& catalogue, GLuint vertexArray);
