// The real catalogue, loaded by a real Demo, read back from GL.

#include <algorithm>
#include <memory>
#include <vector>

#include "core/screen_size.h"
#include "assets/png_decoder.h"
#include "embedded_images.h"
#include "gl_test_harness.h"
#include "platform/platform.h"
#include "assets/load_texture_catalogue.h"
#include "demo/demo.h"
#include "support/png_builder.h"

namespace {

// Fixture that shares one Demo across every test in the suite: it is built once after GLTest's
// suite setup and deleted before GLTest's suite teardown. The helpers below read state from
// whatever texture the calling test has bound, so each test binds before querying.
class TextureCatalogue : public GLTest {
public:
    static void SetUpTestSuite() {
        GLTest::SetUpTestSuite();
        // The screen globals are 64 x 36 only while init runs. They are set to 1280 x 720
        // afterwards, so the tests run against those values.
        screenWidth = 64;
        screenHeight = 36;
        demo = new Demo(platform::glProcAddress);
        demo->init(nullptr);
        screenWidth = 1280;
        screenHeight = 720;
    }
    static void TearDownTestSuite() {
        // The Demo goes before the base teardown, in the reverse order of setup. Resetting the
        // pointer to null leaves no dangling pointer behind.
        delete demo;
        demo = nullptr;
        GLTest::TearDownTestSuite();
    }

protected:
    static Demo* demo;

    // Reads one parameter of the texture bound to target. The value starts at 0, so a query that
    // writes nothing reads as 0.
    GLint parameter(GLenum target, GLenum name) {
        GLint value = 0;
        glGetTexParameteriv(target, name, &value);
        return value;
    }
    // Reads a parameter of mip level l of the image bound to target. A level that holds no image
    // reports a width of 0.
    GLint level(GLenum target, GLint l, GLenum name) {
        GLint value = 0;
        glGetTexLevelParameteriv(target, l, name, &value);
        return value;
    }
    // Counts the levels from 0 upward until it finds the first one of width 0, capped at 16. A
    // full 1024 chain (1024, 512, ..., 1) counts 11, and an 8 x 8 face counts 4.
    int levelCount(GLenum target) {
        int count = 0;
        while (count < 16 && level(target, count, GL_TEXTURE_WIDTH) > 0) ++count;
        return count;
    }
};

Demo* TextureCatalogue::demo = nullptr;

constexpr GLint kDxt1 = 0x83F1;

// For each catalogue texture, compares its level-0 size, internal format, number of levels, min
// and mag filters, and S and T wrap against a table.
TEST_F(TextureCatalogue, EveryTextureHasItsFormatSizeLevelsFiltersAndWraps) {
    const CatalogueTextures& t = demo->textures;
    struct Case {
        const char* name;
        GLuint texture;
        GLint width, height, format, levels, minFilter, magFilter, wrap;
    };
    // A levels value of 11 on a 1024 texture is the full mip chain, which pairs with
    // GL_LINEAR_MIPMAP_LINEAR. A value of 1 means no chain, and those textures use a non-mipmap
    // min filter.
    std::vector<Case> cases = {
        {"stillImageTexture", t.stillImageTexture, 1920, 1080, kDxt1, 1, GL_LINEAR, GL_LINEAR, GL_REPEAT},
        {"rockTexture", t.rockTexture, 1024, 1024, kDxt1, 11, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT},
        {"rockNormalTexture", t.rockNormalTexture, 1024, 1024, kDxt1, 11, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT},
        {"surfaceTexture", t.surfaceTexture, 1024, 1024, kDxt1, 11, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT},
        {"surfaceNormalTexture", t.surfaceNormalTexture, 1024, 1024, kDxt1, 11, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
         GL_REPEAT},
        {"zoomTexture", t.zoomTexture, 1024, 1024, kDxt1, 11, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_MIRRORED_REPEAT},
        {"overlayTextureA", t.overlayTextureA, 1024, 1024, kDxt1, 11, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
         GL_MIRRORED_REPEAT},
        {"overlayTextureB", t.overlayTextureB, 1024, 1024, kDxt1, 1, GL_LINEAR, GL_LINEAR, GL_MIRRORED_REPEAT},
        {"dirtTexture", t.dirtTexture, 1024, 1024, kDxt1, 1, GL_LINEAR, GL_LINEAR, GL_REPEAT},
        {"whiteTexture", t.whiteTexture, 1, 1, GL_RGBA, 1, GL_LINEAR, GL_LINEAR, GL_REPEAT},
        {"bannerTexture", t.bannerTexture, 1280, 128, GL_RGBA, 1, GL_LINEAR, GL_LINEAR, GL_MIRRORED_REPEAT},
        {"particleSpriteTexture", t.particleSpriteTexture, 512, 512, GL_RGBA, 1, GL_NEAREST, GL_NEAREST, GL_REPEAT},
        {"font atlas", demo->textRenderer.fontAtlas, 256, 256, GL_RGBA, 1, GL_LINEAR, GL_LINEAR, GL_REPEAT},
    };
    // Each texture in the tile array gets the same expectations.
    for (GLuint tile : t.tileImageTextures) {
        cases.push_back({"tileImageTextures", tile, 256, 256, GL_RGBA, 1, GL_NEAREST, GL_NEAREST, GL_REPEAT});
    }
    // Caption sizes alternate by index. Even indices are 768 x 128 and odd ones are 1024 x 400, so
    // i = 3 gives 1024 x 400.
    for (int i = 0; i < 6; ++i) {
        const GLint w = i % 2 == 0 ? 768 : 1024, h = i % 2 == 0 ? 128 : 400;
        cases.push_back({"captionTextures", t.captionTextures[i], w, h, GL_RGBA, 1, GL_LINEAR, GL_LINEAR,
                         GL_MIRRORED_REPEAT});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test at a texture that was never created. Binding 0 would otherwise query the
        // default texture and report misleading values.
        ASSERT_NE(c.texture, 0u);
        glBindTexture(GL_TEXTURE_2D, c.texture);
        EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), c.width);
        EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT), c.height);
        EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), c.format);
        EXPECT_EQ(levelCount(GL_TEXTURE_2D), c.levels);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), c.magFilter);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), c.wrap);
    }
    // Unbinds so the next test starts with no 2D texture bound.
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Each cube map must have six faces of width 1024 in the given format, each with 11 levels. The
// min filter and the R wrap are read from the cube target itself.
TEST_F(TextureCatalogue, CubeMapsHaveSixCompleteFaces) {
    const CatalogueTextures& t = demo->textures;
    struct Case {
        GLuint texture;
        GLint format;
    };
    const Case cubes[] = {{t.environmentCubeA, kDxt1}, {t.environmentCubeB, kDxt1}, {t.environmentCubeC, GL_RGB}};
    for (const Case& c : cubes) {
        ASSERT_NE(c.texture, 0u);
        glBindTexture(GL_TEXTURE_CUBE_MAP, c.texture);
        for (int face = 0; face < 6; ++face) {
            // The six face targets are consecutive enums starting at POSITIVE_X, so face 0 to 5
            // walks every face.
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
            EXPECT_EQ(level(target, 0, GL_TEXTURE_WIDTH), 1024);
            EXPECT_EQ(level(target, 0, GL_TEXTURE_INTERNAL_FORMAT), c.format);
            EXPECT_EQ(levelCount(target), 11) << "a full chain on face " << face;
        }
        EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R), GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

// A square RGB PNG of one colour.
std::vector<uint8_t> solidPng(uint32_t size, uint8_t r, uint8_t g, uint8_t b) {
    // Colour type 2 is PNG truecolour, three bytes per pixel. Each scanline opens with filter byte
    // 0 followed by size RGB triples. For size 8 that is 8 rows of 1 + 24 bytes, 200 bytes in all.
    PngBuilder p;
    p.width = p.height = size;
    p.colourType = 2;
    std::vector<uint8_t> scanlines;
    for (uint32_t y = 0; y < size; ++y) {
        scanlines.push_back(0);
        for (uint32_t x = 0; x < size; ++x) scanlines.insert(scanlines.end(), {r, g, b});
    }
    return p.imageData(scanlines).end().bytes();
}

// One face is either undecodable or 4 x 4 instead of 8 x 8. The loader must still build a complete
// cube in which that face is solid magenta at the size of the others.
TEST_F(TextureCatalogue, ABrokenCubeFaceIsAMagentaFaceOfTheSameSize) {
    const std::vector<uint8_t> good = solidPng(8, 10, 200, 30);
    const std::vector<uint8_t> broken = {0x89, 'P', 'N', 'G', 1, 2, 3};
    const std::vector<uint8_t> smaller = solidPng(4, 10, 200, 30);
    struct Case {
        const char* name;
        int oddFace;
        const std::vector<uint8_t>* oddBytes;
    };
    const Case cases[] = {{"a face that does not decode", 2, &broken}, {"a face of another size", 5, &smaller}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t* faces[6];
        size_t sizes[6];
        for (int face = 0; face < 6; ++face) {
            const std::vector<uint8_t>& bytes = face == c.oddFace ? *c.oddBytes : good;
            faces[face] = bytes.data();
            sizes[face] = bytes.size();
        }
        TextureLoader loader;
        loader.load(platform::glProcAddress);
        // The faces are passed as six pointer and size pairs in face-target order, so index 2 is
        // the third face target.
        const GLuint cube = loader.loadPngCubeMap(faces, sizes);
        // A complete cube: the mip chain was made without an error (the
        // harness fails the test on any), every face 8 x 8 with 4 levels.
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
        for (int face = 0; face < 6; ++face) {
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
            EXPECT_EQ(level(target, 0, GL_TEXTURE_WIDTH), 8) << face;
            EXPECT_EQ(level(target, 0, GL_TEXTURE_HEIGHT), 8) << face;
            // An 8 x 8 face has the levels 8, 4, 2 and 1, so a complete chain counts 4.
            EXPECT_EQ(levelCount(target), 4) << face;
            std::vector<uint8_t> texels(8 * 8 * 3);
            // A pack alignment of 1 keeps the rows unpadded, so the read matches the 8 * 8 * 3
            // byte buffer exactly.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(target, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
            // The odd face must read 255, 0, 255 (magenta), while every other face keeps the 10,
            // 200, 30 it was given.
            const uint8_t expected[3] = {uint8_t(face == c.oddFace ? 255 : 10), uint8_t(face == c.oddFace ? 0 : 200),
                                         uint8_t(face == c.oddFace ? 255 : 30)};
            // Only the first and last texels are compared, the corners of level 0.
            EXPECT_TRUE(std::equal(texels.begin(), texels.begin() + 3, expected)) << face;
            EXPECT_TRUE(std::equal(texels.end() - 3, texels.end(), expected)) << face;
        }
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
}

// Reads level 0 of a 2D texture as RGBA bytes. The buffer is sized from width and height, so the
// caller must pass the texture's real level-0 size.
std::vector<uint8_t> textureImage(GLuint texture, int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

TEST_F(TextureCatalogue, PixelsArriveAsDecodedTopRowFirst) {
    const CatalogueTextures& t = demo->textures;
    EXPECT_EQ(textureImage(t.whiteTexture, 1, 1), (std::vector<uint8_t>{255, 255, 255, 255}));

    // The banner's first texture row is the decoded image's top row.
    const EmbeddedFile file = banner();
    std::vector<uint8_t> decoded;
    unsigned w = 0, h = 0;
    // A return of 0 is success. Comparing the whole texture to the decoded bytes also checks that
    // the rows were not flipped on upload.
    ASSERT_EQ(decodePng(decoded, w, h, file.bytes, file.size, true), 0u);
    EXPECT_EQ(textureImage(t.bannerTexture, 1280, 128), decoded);

    // Palette images: white everywhere, alpha 0 outside the design and 255
    // (the last palette entry, outside tRNS) at its heart.
    const std::vector<uint8_t> plus = textureImage(t.tileImageTextures[1], 256, 256);
    // Byte offset (128 * 256 + 128) * 4 = 131584 is the pixel at row 128, column 128. The corner
    // is pixel (0, 0).
    const uint8_t* centre = &plus[(128 * 256 + 128) * 4];
    const uint8_t* corner = &plus[0];
    EXPECT_EQ(centre[3], 255);
    EXPECT_EQ(corner[3], 0);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(corner[0], 255);
}

// The Demo's loading counter must be at least 50 after init. A fresh catalogue load must advance
// the counter by exactly one step per texture.
TEST_F(TextureCatalogue, LoadingStepsCountThroughTheCatalogue) {
    // Steps 1 to 49 during start-up so far: the rest arrive with the
    // particles and the quad renderer.
    EXPECT_GE(demo->loadingStep, 50);
    // The catalogue alone takes one step per texture: 22 to 48.
    TextureLoader loader;
    loader.load(platform::glProcAddress);
    CatalogueTextures textures;
    // The counter starts at 22 and the callback adds one per texture. Reaching 49 means 27 calls.
    int32_t step = 22;
    loadTextureCatalogue(loader, textures, [&] { ++step; });
    EXPECT_EQ(step, 49);
}

}  // namespace
