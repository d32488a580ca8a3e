// Uploading DDS images: the compressed levels go to GL as they are stored.

#include "assets/dds_header.h"
#include "assets/texture_loader.h"
#include "gl/texture_presets.h"

namespace {

// Uploads the levels of one image to `target`, each only if the file holds
// all of its bytes; stops at the first level that does not fit.
void uploadDdsLevels(const GLFunctions& gl, GLenum target, const DdsHeader& header, const uint8_t* bytes,
                     size_t byteCount) {
    const uint8_t* levels = bytes + ddsHeaderBytes;
    const size_t available = byteCount - ddsHeaderBytes;
    const uint32_t levelCount = header.mipMapCount > 0 ? header.mipMapCount : 1;

    uint32_t width = header.width, height = header.height;
    size_t offset = 0;
    for (uint32_t level = 0; level < levelCount; ++level) {
        if (width == 0 && height == 0) break;
        const uint32_t size = ddsLevelSize(width, height, header.blockBytes);
        if (size > available - offset) break;
        gl.glCompressedTexImage2D(target, static_cast<GLint>(level), header.glFormat, static_cast<GLsizei>(width),
                                  static_cast<GLsizei>(height), 0, static_cast<GLsizei>(size), levels + offset);
        offset += size;
        width = width > 1 ? width >> 1 : 1;
        height = height > 1 ? height >> 1 : 1;
    }
}

}  // namespace

GLuint TextureLoader::loadDdsTexture(const uint8_t* bytes, size_t byteCount, TextureFilter filter, TextureWrap wrap) {
    DdsHeader header;
    if (!readDdsHeader(bytes, byteCount, header)) return 0;

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    uploadDdsLevels(*this, GL_TEXTURE_2D, header, bytes, byteCount);

    // Trilinear relies on the stored levels: nothing is generated.
    if (filter == TextureFilter::trilinear) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else if (filter == TextureFilter::linear) {
        setFilterLinear();
    } else {
        setFilterNearest();
    }
    if (wrap == TextureWrap::mirrored) {
        setWrapMirrored();
    } else {
        setWrapRepeat();
    }
    unbindTexture();
    return texture;
}

GLuint TextureLoader::loadDdsCubeMap(const uint8_t* const faces[6], const size_t byteCounts[6]) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int face = 0; face < 6; ++face) {
        DdsHeader header;
        if (!readDdsHeader(faces[face], byteCounts[face], header)) {
            // A refused face: give up on the whole cube, leaving nothing bound
            // and no half-made texture behind.
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
            glDeleteTextures(1, &texture);
            return 0;
        }
        uploadDdsLevels(*this, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, header, faces[face], byteCounts[face]);
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return texture;
}
