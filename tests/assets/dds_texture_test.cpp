/*
 * Runs TextureLoader against a live GL context from GLTest. Each test builds DDS data with
 * makeDds, loads it as a 2D texture or a six-face cube map, and reads every level back with
 * glGetCompressedTexImage. The bytes are compared with the file level by level. The tests also
 * check the filter and wrap parameters, that the binding is left at 0 and unpack alignment at 1,
 * that refused data takes no texture name, and that a cut file uploads only its whole levels.
 */
#include <vector>

#include "assets/texture_loader.h"
#include "support/gl_test_harness.h"
#include "platform/window.h"
#include "support/dds_builder.h"

namespace {

class DdsTexture : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The loader must resolve its GL entry points before any load call.
        loader.load(platform::glProcAddress);
        // Fetched by name at run time; the fixture stops if the context has no such function.
        getCompressedTexImage = reinterpret_cast<PFNGLGETCOMPRESSEDTEXIMAGEPROC>(
            platform::glProcAddress("glGetCompressedTexImage"));
        ASSERT_NE(getCompressedTexImage, nullptr);
    }

    GLint levelParameter(GLenum target, GLint level, GLenum name) {
        GLint value = 0;
        glGetTexLevelParameteriv(target, level, name, &value);
        return value;
    }

    // Checks that every level of `target` holds the file's bytes, level by
    // level, and that there are exactly `levels` of them.
    void expectLevels(GLenum target, const std::vector<uint8_t>& file, uint32_t width, uint32_t height,
                      uint32_t levels, uint32_t blockBytes, GLenum format) {
        // Level data starts right after the 128-byte header, with the levels stored back to back.
        size_t offset = 128;
        for (uint32_t level = 0; level < levels; ++level) {
            SCOPED_TRACE(level);
            const uint32_t size = ddsLevelSize(width, height, blockBytes);
            EXPECT_EQ(levelParameter(target, level, GL_TEXTURE_WIDTH), static_cast<GLint>(width));
            EXPECT_EQ(levelParameter(target, level, GL_TEXTURE_HEIGHT), static_cast<GLint>(height));
            EXPECT_EQ(levelParameter(target, level, GL_TEXTURE_INTERNAL_FORMAT), static_cast<GLint>(format));
            EXPECT_EQ(levelParameter(target, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), static_cast<GLint>(size));
            std::vector<uint8_t> stored(size);
            getCompressedTexImage(target, level, stored.data());
            EXPECT_TRUE(std::equal(stored.begin(), stored.end(), file.begin() + offset)) << "bytes of the level";
            offset += size;
            // Dimensions halve down to a floor of 1, as each mip level does.
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
        // Width 0 at index `levels` shows that no extra level was uploaded.
        EXPECT_EQ(levelParameter(target, levels, GL_TEXTURE_WIDTH), 0) << "no level beyond";
    }

    TextureLoader loader;
    PFNGLGETCOMPRESSEDTEXIMAGEPROC getCompressedTexImage = nullptr;
};

TEST_F(DdsTexture, FullMipChainUploadsAsStored) {
    // 699064 is the full 11-level chain of a 1024 x 1024 DXT1 image.
    const std::vector<uint8_t> file = makeDds(1024, 1024, 11, "DXT1", 699064);
    const GLuint texture = loader.loadDdsTexture(file.data(), file.size(), TextureFilter::trilinear, TextureWrap::mirrored);
    ASSERT_NE(texture, 0u);
    GLint bound = -1, alignment = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // After loading, the loader leaves no texture bound and leaves unpack alignment at 1.
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(alignment, 1);

    glBindTexture(GL_TEXTURE_2D, texture);
    expectLevels(GL_TEXTURE_2D, file, 1024, 1024, 11, 8, 0x83F1);
    GLint minFilter = 0, magFilter = 0, wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    // Trilinear maps to a mipmapped linear min filter with a linear mag filter; mirrored maps to
    // GL_MIRRORED_REPEAT.
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(wrap, GL_MIRRORED_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(DdsTexture, SingleLevelsFiltersAndWraps) {
    struct Case {
        uint32_t width, height, mipMapCount;
        const char* fourCC;
        uint32_t blockBytes;
        GLenum format;
        TextureFilter filter;
        TextureWrap wrap;
        GLint expectedFilter, expectedWrap;
    };
    const Case cases[] = {
        {1920, 1080, 0, "DXT1", 8, 0x83F1, TextureFilter::linear, TextureWrap::repeat, GL_LINEAR, GL_REPEAT},
        {1024, 1024, 1, "DXT1", 8, 0x83F1, TextureFilter::linear, TextureWrap::mirrored, GL_LINEAR,
         GL_MIRRORED_REPEAT},
        {4, 4, 0, "DXT3", 16, 0x83F2, TextureFilter::nearest, TextureWrap::repeat, GL_NEAREST, GL_REPEAT},
        {8, 8, 4, "DXT5", 16, 0x83F3, TextureFilter::nearest, TextureWrap::repeat, GL_NEAREST, GL_REPEAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fourCC);
        // A mip count of 0 is taken as one level.
        const uint32_t levels = c.mipMapCount > 0 ? c.mipMapCount : 1;
        const std::vector<uint8_t> file =
            makeDds(c.width, c.height, c.mipMapCount, c.fourCC, ddsChainBytes(c.width, c.height, levels, c.blockBytes));
        const GLuint texture = loader.loadDdsTexture(file.data(), file.size(), c.filter, c.wrap);
        ASSERT_NE(texture, 0u);
        glBindTexture(GL_TEXTURE_2D, texture);
        expectLevels(GL_TEXTURE_2D, file, c.width, c.height, levels, c.blockBytes, c.format);
        GLint minFilter = 0, wrap = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(minFilter, c.expectedFilter);
        EXPECT_EQ(wrap, c.expectedWrap);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

TEST_F(DdsTexture, RefusedImagesCreateNoTexture) {
    const std::vector<uint8_t> dxt2 = makeDds(4, 4, 1, "DXT2", 16);
    const std::vector<uint8_t> reversed = makeDds(4, 4, 1, "1TXD", 8);
    GLuint before = 0, after = 0;
    // Names taken before and after the failed loads are expected to be consecutive, so any name
    // taken in between shows up.
    glGenTextures(1, &before);
    EXPECT_EQ(loader.loadDdsTexture(dxt2.data(), dxt2.size(), TextureFilter::linear, TextureWrap::repeat), 0u);
    EXPECT_EQ(loader.loadDdsTexture(reversed.data(), reversed.size(), TextureFilter::linear, TextureWrap::repeat), 0u);
    EXPECT_EQ(loader.loadDdsTexture(reversed.data(), 100, TextureFilter::linear, TextureWrap::repeat), 0u);  // shorter than a header
    glGenTextures(1, &after);
    EXPECT_EQ(after, before + 1) << "no texture name was taken in between";
}

TEST_F(DdsTexture, TruncatedImageUploadsOnlyWholeLevels) {
    // Levels 0 and 1 of a 64 x 64 chain take 2048 + 512 bytes; cut into level 2.
    const std::vector<uint8_t> file = makeDds(64, 64, 7, "DXT1", 2048 + 512 + 100);
    const GLuint texture = loader.loadDdsTexture(file.data(), file.size(), TextureFilter::linear, TextureWrap::repeat);
    ASSERT_NE(texture, 0u);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only levels 0 and 1 are expected, even though the header claims 7.
    expectLevels(GL_TEXTURE_2D, file, 64, 64, 2, 8, 0x83F1);
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(DdsTexture, CubeMapOfSixFaces) {
    std::vector<std::vector<uint8_t>> faces;
    const uint8_t* pointers[6];
    size_t sizes[6];
    for (uint32_t face = 0; face < 6; ++face) {
        faces.push_back(makeDds(64, 64, 7, "DXT1", ddsChainBytes(64, 64, 7, 8), face + 10));
    }
    for (int face = 0; face < 6; ++face) {
        pointers[face] = faces[face].data();
        sizes[face] = faces[face].size();
    }
    const GLuint cube = loader.loadDdsCubeMap(pointers, sizes);
    ASSERT_NE(cube, 0u);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(bound, 0);

    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        // The six face targets are consecutive enum values starting at positive X.
        expectLevels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, faces[face], 64, 64, 7, 8, 0x83F1);
    }
    GLint minFilter = 0, wrapR = 0;
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, &wrapR);
    // loadDdsCubeMap takes no filter or wrap arguments, and the cube gets a trilinear min filter
    // and clamp-to-edge wrapping.
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(wrapR, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    // One refused face refuses the cube and leaves nothing bound.
    faces[3] = makeDds(64, 64, 7, "DXT2", 64);
    pointers[3] = faces[3].data();
    sizes[3] = faces[3].size();
    // Faces 0–2 and 4–5 are still valid, yet the whole cube yields 0.
    EXPECT_EQ(loader.loadDdsCubeMap(pointers, sizes), 0u);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(bound, 0);
}

}  // namespace
