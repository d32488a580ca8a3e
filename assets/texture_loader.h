#pragma once

#include <cstddef>
#include <cstdint>

#include "assets/png_decoder.h"
#include "gl/gl_functions.h"

// How a loaded texture is filtered: trilinear (PNG: mip chain generated;
// DDS: the stored levels), linear, or nearest.
enum class TextureFilter { nearest, linear, trilinear };

// How a loaded texture wraps: repeated, or mirrored at every edge.
enum class TextureWrap { repeat, mirrored };

// Turns embedded image files into GL textures. A bare GL table that every
// renderer carries; each operation needs the context current and leaves no
// texture bound to the target it used.
struct TextureLoader : GLFunctions {
    // A PNG decoded to RGBA and uploaded top row first (the top row at
    // t = 0); trilinear generates the mip chain. An image that does not
    // decode becomes one magenta texel.
    GLuint loadPngTexture(const uint8_t* bytes, size_t byteCount, TextureFilter filter, TextureWrap wrap);

    // Six PNG faces (+X, -X, +Y, -Y, +Z, -Z) stored as RGB, with the mip
    // chain GL would generate, made by the processor when the edge is a
    // power of two (halveRgba) and by GL otherwise; trilinear, clamped to edge. A
    // face that does not decode, or differs in size from the first square
    // face, becomes all magenta at that size, so the cube stays complete.
    GLuint loadPngCubeMap(const uint8_t* const faces[6], const size_t byteCounts[6]);

    // The upload halves of the two above, for images decoded beforehand
    // (on another thread): the same textures, the same stand-ins.
    GLuint uploadPngTexture(const RgbaImage& image, TextureFilter filter, TextureWrap wrap);
    GLuint uploadPngCubeMap(const RgbaImage (&faces)[6]);

    // A block-compressed DDS image (DXT1, DXT3 or DXT5) uploaded as stored,
    // level by level. 0 for an input shorter than its header or another
    // format; levels whose bytes the file does not hold are not uploaded.
    GLuint loadDdsTexture(const uint8_t* bytes, size_t byteCount, TextureFilter filter, TextureWrap wrap);

    // Six DDS images for the faces +X, -X, +Y, -Y, +Z, -Z: trilinear from the
    // stored levels, clamped to edge. 0 when any face is refused.
    GLuint loadDdsCubeMap(const uint8_t* const faces[6], const size_t byteCounts[6]);
};
