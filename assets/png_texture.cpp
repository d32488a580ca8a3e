// Uploading embedded PNG images: decoded on the CPU to RGBA, top row first.

#include <algorithm>
#include <vector>

#include "assets/mip_chain.h"
#include "assets/png_decoder.h"
#include "assets/texture_loader.h"
#include "gl/texture_presets.h"

namespace {

// Magenta stands in for an image that does not decode, so that
// a broken file shows up plainly instead of as garbage.
constexpr uint8_t kMagenta[4] = {255, 0, 255, 255};

}  // namespace

GLuint TextureLoader::loadPngTexture(const uint8_t* bytes, size_t byteCount, TextureFilter filter, TextureWrap wrap) {
    return uploadPngTexture(decodePngToRgba(bytes, byteCount), filter, wrap);
}

GLuint TextureLoader::uploadPngTexture(const RgbaImage& image, TextureFilter filter, TextureWrap wrap) {
    const bool decoded = image.decoded();
    const unsigned width = image.width, height = image.height;

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (decoded) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kMagenta);
    }
    if (wrap == TextureWrap::mirrored) {
        setWrapMirrored();
    } else {
        setWrapRepeat();
    }
    if (filter == TextureFilter::trilinear) {
        setFilterMipmapped(*this);
    } else if (filter == TextureFilter::linear) {
        setFilterLinear();
    } else {
        setFilterNearest();
    }
    unbindTexture();
    return texture;
}

GLuint TextureLoader::loadPngCubeMap(const uint8_t* const faces[6], const size_t byteCounts[6]) {
    RgbaImage decoded[6];
    for (int face = 0; face < 6; ++face) decoded[face] = decodePngToRgba(faces[face], byteCounts[face]);
    return uploadPngCubeMap(decoded);
}

GLuint TextureLoader::uploadPngCubeMap(const RgbaImage (&decoded)[6]) {
    unsigned size = 0;  // the edge of the first square face that decodes
    for (const RgbaImage& f : decoded) {
        if (f.decoded() && size == 0 && f.width == f.height) size = f.width;
    }
    // A cube is complete only when every face has the same square size, and
    // only a complete cube takes a mip chain: a face that does not decode (or
    // does not fit) becomes a magenta face of the others' size.
    if (size == 0) size = 1;
    // Filled only when a face needs it: four megabytes for a 1024 cube.
    std::vector<uint8_t> magenta;
    const auto magentaFace = [&magenta, size] {
        if (magenta.empty()) {
            magenta.resize(size_t(size) * size * 4);
            for (size_t i = 0; i < magenta.size(); i += 4) std::copy(kMagenta, kMagenta + 4, magenta.begin() + long(i));
        }
        return magenta.data();
    };

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    // The filters first: a GL that sees a mipmapped minification filter
    // before the first image sets storage aside for the whole chain, where
    // levels added later would make it move every image already stored.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    const uint8_t* faceLevels[6];
    for (int face = 0; face < 6; ++face) {
        const RgbaImage& f = decoded[face];
        const bool fits = f.decoded() && f.width == size && f.height == size;
        faceLevels[face] = fits ? f.pixels.data() : magentaFace();
        // The alpha the decoder delivers is dropped: stored as RGB.
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB, static_cast<GLsizei>(size),
                     static_cast<GLsizei>(size), 0, GL_RGBA, GL_UNSIGNED_BYTE, faceLevels[face]);
    }
    // The chain is the same box filter either way; made here it costs a
    // fraction of what a software GL spends on it.
    if (!halvesExactly(size)) {
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    } else {
        std::vector<uint8_t> level;
        for (int face = 0; face < 6; ++face) {
            const uint8_t* above = faceLevels[face];
            for (unsigned edge = size / 2, l = 1; edge >= 1; edge /= 2, ++l) {
                level = halveRgba(above, edge * 2, edge * 2);
                glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, static_cast<GLint>(l), GL_RGB,
                             static_cast<GLsizei>(edge), static_cast<GLsizei>(edge), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             level.data());
                above = level.data();
            }
        }
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return texture;
}
