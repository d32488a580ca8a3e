// The real catalogue, loaded by a real Demo, read back from GL.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/screen_size.h"
#include "assets/png_decoder.h"
#include "embedded_images.h"
#include "support/gl_test_harness.h"
#include "platform/platform.h"
#include "assets/load_texture_catalogue.h"
#include "assets/texture_loader.h"
#include "demo/demo.h"
#include "support/png_builder.h"

namespace {

class TextureCatalogue : public GLTest {
public:
    static void SetUpTestSuite() {
        GLTest::SetUpTestSuite();
        screenWidth = 64;
        screenHeight = 36;
        demo = new Demo(platform::glProcAddress);
        demo->init(nullptr);
        screenWidth = 1280;
        screenHeight = 720;
    }
    static void TearDownTestSuite() {
        delete demo;
        demo = nullptr;
        GLTest::TearDownTestSuite();
    }

protected:
    static Demo* demo;

    GLint parameter(GLenum target, GLenum name) {
        GLint value = 0;
        glGetTexParameteriv(target, name, &value);
        return value;
    }
    GLint level(GLenum target, GLint l, GLenum name) {
        GLint value = 0;
        glGetTexLevelParameteriv(target, l, name, &value);
        return value;
    }
    int levelCount(GLenum target) {
        int count = 0;
        while (count < 16 && level(target, count, GL_TEXTURE_WIDTH) > 0) ++count;
        return count;
    }
};

Demo* TextureCatalogue::demo = nullptr;

constexpr GLint kDxt1 = 0x83F1;

TEST_F(TextureCatalogue, EveryTextureHasItsFormatSizeLevelsFiltersAndWraps) {
    const CatalogueTextures& t = demo->catalogueTextures();
    struct Case {
        const char* name;
        GLuint texture;
        GLint width, height, format, levels, minFilter, magFilter, wrap;
    };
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
    };
    // The font atlas, as the demo's text renderer loads it.
    TextRenderer text(platform::glProcAddress);
    text.init();
    cases.push_back({"font atlas", text.fontAtlas, 256, 256, GL_RGBA, 1, GL_LINEAR, GL_LINEAR, GL_REPEAT});
    for (GLuint tile : t.tileImageTextures) {
        cases.push_back({"tileImageTextures", tile, 256, 256, GL_RGBA, 1, GL_NEAREST, GL_NEAREST, GL_REPEAT});
    }
    for (int i = 0; i < 6; ++i) {
        const GLint w = i % 2 == 0 ? 768 : 1024, h = i % 2 == 0 ? 128 : 400;
        cases.push_back({"captionTextures", t.captionTextures[i], w, h, GL_RGBA, 1, GL_LINEAR, GL_LINEAR,
                         GL_MIRRORED_REPEAT});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(TextureCatalogue, CubeMapsHaveSixCompleteFaces) {
    const CatalogueTextures& t = demo->catalogueTextures();
    struct Case {
        GLuint texture;
        GLint format;
    };
    const Case cubes[] = {{t.environmentCubeA, kDxt1}, {t.environmentCubeB, kDxt1}, {t.environmentCubeC, GL_RGB}};
    for (const Case& c : cubes) {
        ASSERT_NE(c.texture, 0u);
        glBindTexture(GL_TEXTURE_CUBE_MAP, c.texture);
        for (int face = 0; face < 6; ++face) {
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

// The cube's chain is made on the processor; this checks it against the
// chain GL makes itself from the same faces, level by level and texel by
// texel, so that the environment reflections look as they did. Faces whose
// edge does not halve exactly down to 1 still get GL's chain.
TEST_F(TextureCatalogue, CubeMipChainIsTheOneGLWouldGenerate) {
    TextureLoader loader;
    loader.load(platform::glProcAddress);
    for (unsigned size : {64u, 48u}) {
        SCOPED_TRACE("faces of " + std::to_string(size));
        RgbaImage faces[6];
        uint32_t state = 12345;
        for (RgbaImage& f : faces) {
            f.width = f.height = size;
            f.result = 0;
            f.pixels.resize(size_t(size) * size * 4);
            for (uint8_t& byte : f.pixels) {
                state = state * 1664525u + 1013904223u;
                byte = uint8_t(state >> 24);
            }
        }
        const GLuint ours = loader.uploadPngCubeMap(faces);
        // GL's own chain, from the same level 0.
        GLuint reference = 0;
        glGenTextures(1, &reference);
        glBindTexture(GL_TEXTURE_CUBE_MAP, reference);
        for (int face = 0; face < 6; ++face) {
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB, GLsizei(size), GLsizei(size), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, faces[face].pixels.data());
        }
        loader.glGenerateMipmap(GL_TEXTURE_CUBE_MAP);

        auto levelOf = [&](GLuint texture, GLenum target, int l, unsigned edge) {
            std::vector<uint8_t> texels(size_t(edge) * edge * 3);
            glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(target, l, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
            return texels;
        };
        for (int face = 0; face < 6; ++face) {
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
            int l = 0;
            for (unsigned edge = size; edge >= 1; edge /= 2, ++l) {
                glBindTexture(GL_TEXTURE_CUBE_MAP, ours);
                ASSERT_EQ(level(target, l, GL_TEXTURE_WIDTH), GLint(edge)) << "face " << face << ", level " << l;
                EXPECT_EQ(levelOf(ours, target, l, edge), levelOf(reference, target, l, edge))
                    << "face " << face << ", level " << l;
            }
            glBindTexture(GL_TEXTURE_CUBE_MAP, ours);
            EXPECT_EQ(levelCount(target), l) << "no level beyond 1 x 1";
        }
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        glDeleteTextures(1, &ours);
        glDeleteTextures(1, &reference);
    }
}

// A square RGB PNG of one colour.
std::vector<uint8_t> solidPng(uint32_t size, uint8_t r, uint8_t g, uint8_t b) {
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
        const GLuint cube = loader.loadPngCubeMap(faces, sizes);
        // A complete cube: the mip chain was made without an error (the
        // harness fails the test on any), every face 8 x 8 with 4 levels.
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
        for (int face = 0; face < 6; ++face) {
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
            EXPECT_EQ(level(target, 0, GL_TEXTURE_WIDTH), 8) << face;
            EXPECT_EQ(level(target, 0, GL_TEXTURE_HEIGHT), 8) << face;
            EXPECT_EQ(levelCount(target), 4) << face;
            std::vector<uint8_t> texels(8 * 8 * 3);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(target, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
            const uint8_t expected[3] = {uint8_t(face == c.oddFace ? 255 : 10), uint8_t(face == c.oddFace ? 0 : 200),
                                         uint8_t(face == c.oddFace ? 255 : 30)};
            EXPECT_TRUE(std::equal(texels.begin(), texels.begin() + 3, expected)) << face;
            EXPECT_TRUE(std::equal(texels.end() - 3, texels.end(), expected)) << face;
        }
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
}

std::vector<uint8_t> textureImage(GLuint texture, int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

TEST_F(TextureCatalogue, PixelsArriveAsDecodedTopRowFirst) {
    const CatalogueTextures& t = demo->catalogueTextures();
    EXPECT_EQ(textureImage(t.whiteTexture, 1, 1), (std::vector<uint8_t>{255, 255, 255, 255}));

    // The banner's first texture row is the decoded image's top row.
    const EmbeddedFile file = banner();
    std::vector<uint8_t> decoded;
    unsigned w = 0, h = 0;
    ASSERT_EQ(decodePng(decoded, w, h, file.bytes, file.size, true), 0u);
    EXPECT_EQ(textureImage(t.bannerTexture, 1280, 128), decoded);

    // Palette images: white everywhere, alpha 0 outside the design and 255
    // (the last palette entry, outside tRNS) at its heart.
    const std::vector<uint8_t> plus = textureImage(t.tileImageTextures[1], 256, 256);
    const uint8_t* centre = &plus[(128 * 256 + 128) * 4];
    const uint8_t* corner = &plus[0];
    EXPECT_EQ(centre[3], 255);
    EXPECT_EQ(corner[3], 0);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(corner[0], 255);
}

TEST_F(TextureCatalogue, LoadingStepsCountThroughTheCatalogue) {
    // Steps 1 to 49 during start-up so far: the rest arrive with the
    // particles and the quad renderer.
    EXPECT_GE(demo->loadingStep(), 50);
    // The catalogue alone takes one step per texture: 22 to 48.
    TextureLoader loader;
    loader.load(platform::glProcAddress);
    CatalogueTextures textures;
    int32_t step = 22;
    loadTextureCatalogue(loader, textures, [&] { ++step; });
    EXPECT_EQ(step, 49);
}

// The catalogue's images that start as PNG files: the cube's faces are
// returned as the cube once, read face by face by sameImages.
std::vector<GLuint> pngTexturesOf(const CatalogueTextures& t) {
    std::vector<GLuint> textures = {t.whiteTexture, t.bannerTexture, t.particleSpriteTexture};
    textures.insert(textures.end(), std::begin(t.tileImageTextures), std::end(t.tileImageTextures));
    textures.insert(textures.end(), std::begin(t.captionTextures), std::end(t.captionTextures));
    return textures;
}

// Every level of a texture target as RGBA bytes, one vector per level.
std::vector<std::vector<uint8_t>> levelsOf(GLenum target, GLenum bindTarget, GLuint texture) {
    std::vector<std::vector<uint8_t>> levels;
    glBindTexture(bindTarget, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (GLint l = 0; l < 16; ++l) {
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(target, l, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(target, l, GL_TEXTURE_HEIGHT, &h);
        if (w == 0) break;
        levels.emplace_back(size_t(w) * h * 4);
        glGetTexImage(target, l, GL_RGBA, GL_UNSIGNED_BYTE, levels.back().data());
    }
    glBindTexture(bindTarget, 0);
    return levels;
}

TEST_F(TextureCatalogue, DecodingOnWorkersUploadsTheSameTextures) {
    TextureLoader loader;
    loader.load(platform::glProcAddress);
    CatalogueTextures onOneThread, onWorkers;
    loadTextureCatalogue(loader, onOneThread, nullptr);
    PngDecodeOptions twoWorkers;
    twoWorkers.workerCount = 2;
    PngDecodes images = decodeCatalogueImages(twoWorkers);
    loadTextureCatalogue(loader, onWorkers, nullptr, images);

    const std::vector<GLuint> a = pngTexturesOf(onOneThread), b = pngTexturesOf(onWorkers);
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        const auto levels = levelsOf(GL_TEXTURE_2D, GL_TEXTURE_2D, b[i]);
        ASSERT_FALSE(levels.empty());
        EXPECT_TRUE(levels == levelsOf(GL_TEXTURE_2D, GL_TEXTURE_2D, a[i]));
    }
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        const auto levels = levelsOf(target, GL_TEXTURE_CUBE_MAP, onWorkers.environmentCubeC);
        ASSERT_EQ(levels.size(), 11u);
        EXPECT_TRUE(levels == levelsOf(target, GL_TEXTURE_CUBE_MAP, onOneThread.environmentCubeC));
    }
    // And the demo's own catalogue, loaded with the workers of init.
    const std::vector<GLuint> demos = pngTexturesOf(demo->catalogueTextures());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(levelsOf(GL_TEXTURE_2D, GL_TEXTURE_2D, demos[i]) == levelsOf(GL_TEXTURE_2D, GL_TEXTURE_2D, a[i]))
            << i;
    }
}

TEST_F(TextureCatalogue, AnImageThatFailsOnAWorkerBecomesMagenta) {
    const std::vector<uint8_t> good = solidPng(8, 10, 200, 30);
    const std::vector<uint8_t> broken = {0x89, 'P', 'N', 'G', 1, 2, 3};
    TextureLoader loader;
    loader.load(platform::glProcAddress);
    for (const bool onWorkers : {true, false}) {
        SCOPED_TRACE(onWorkers ? "on a worker" : "on this thread");
        PngDecodeOptions options;
        options.onWorkers = onWorkers;
        PngDecodes images({{good.data(), good.size()}, {broken.data(), broken.size()}}, options);
        const GLuint goodTexture = loader.uploadPngTexture(images.take(0), TextureFilter::linear, TextureWrap::repeat);
        const GLuint brokenTexture =
            loader.uploadPngTexture(images.take(1), TextureFilter::linear, TextureWrap::repeat);
        const GLuint loaded = loader.loadPngTexture(broken.data(), broken.size(), TextureFilter::linear,
                                                    TextureWrap::repeat);
        EXPECT_EQ(textureImage(brokenTexture, 1, 1), (std::vector<uint8_t>{255, 0, 255, 255}));
        EXPECT_EQ(textureImage(brokenTexture, 1, 1), textureImage(loaded, 1, 1));
        const std::vector<uint8_t> texels = textureImage(goodTexture, 8, 8);
        EXPECT_EQ(std::vector<uint8_t>(texels.end() - 4, texels.end()), (std::vector<uint8_t>{10, 200, 30, 255}));
    }
}

// How many catalogue textures exist so far.
int texturesMade(GLuint texture) { return texture != 0 ? 1 : 0; }
int texturesMade(const GLuint (&textures)[6]) {
    int n = 0;
    for (GLuint texture : textures) n += texturesMade(texture);
    return n;
}
int texturesMade(const CatalogueTextures& t) {
    int n = 0;
#define KALMERION_COUNT_MADE(name, count, kind, filter, wrap, file) n += texturesMade(t.name);
    KALMERION_CATALOGUE(KALMERION_COUNT_MADE)
#undef KALMERION_COUNT_MADE
    return n;
}

TEST_F(TextureCatalogue, InitTakesEveryStepInOrderWithEachUploadAtItsOwnStep) {
    for (const bool onWorkers : {true, false}) {
        SCOPED_TRACE(onWorkers ? "decoding on workers" : "decoding on this thread");
        screenWidth = 64;
        screenHeight = 36;
        Demo fresh(platform::glProcAddress);
        std::vector<int32_t> steps;
        std::vector<int> made;  // catalogue textures made when each step was shown
        PngDecodeOptions options;
        options.onWorkers = onWorkers;
        EXPECT_TRUE(fresh.init(
            [&](int32_t step) {
                steps.push_back(step);
                made.push_back(texturesMade(fresh.catalogueTextures()));
            },
            options));
        screenWidth = 1280;
        screenHeight = 720;
        ASSERT_EQ(steps.size(), 51u);
        for (int32_t step = 1; step <= 51; ++step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(steps[size_t(step - 1)], step);
            // Step 22 + k follows the upload of catalogue texture k (0 to 26).
            EXPECT_EQ(made[size_t(step - 1)], std::min(std::max(step - 21, 0), 27));
        }
    }
}

}  // namespace
