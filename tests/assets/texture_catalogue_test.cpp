// The real catalogue, loaded by a real Demo, read back from GL.

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/screen_size.h"
#include "assets/dds_header.h"
#include "assets/png_decoder.h"
#include "embedded_images.h"
#include "support/gl_test_harness.h"
#include "platform/window.h"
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

// What one texture of the catalogue should be, from its row and its file.
struct Expected {
    GLint width = 0, height = 0, format = 0, levels = 0, minFilter = 0, magFilter = 0, wrap = 0;
};

// Big-endian 32 bits, as PNG stores them.
GLint bigEndian(const uint8_t* bytes) { return GLint(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]; }

int fullChain(GLint width, GLint height) {
    int levels = 1;
    for (GLint edge = std::max(width, height); edge > 1; edge /= 2) ++levels;
    return levels;
}

// The size comes from the file's header; a DDS file gives its format and
// the levels it stores, a PNG is uploaded as RGBA (RGB for cube faces) and
// gets a generated chain when trilinear. Cube maps are trilinear, clamped.
Expected expectedOf(const std::string& kind, TextureFilter filter, TextureWrap wrap, EmbeddedFile file) {
    Expected e;
    const bool cube = kind == "ddsCube" || kind == "pngCube";
    if (kind == "dds" || kind == "ddsCube") {
        DdsHeader header;
        EXPECT_TRUE(readDdsHeader(file.bytes, file.size, header));
        e.width = GLint(header.width);
        e.height = GLint(header.height);
        e.format = GLint(header.glFormat);
        e.levels = std::max(1, int(header.mipMapCount));
    } else {
        EXPECT_GE(file.size, 24u);
        e.width = bigEndian(file.bytes + 16);  // IHDR, after the signature and the chunk's length and type
        e.height = bigEndian(file.bytes + 20);
        e.format = cube ? GL_RGB : GL_RGBA;
        e.levels = cube || filter == TextureFilter::trilinear ? fullChain(e.width, e.height) : 1;
    }
    const bool trilinear = cube || filter == TextureFilter::trilinear;
    e.minFilter = trilinear ? GL_LINEAR_MIPMAP_LINEAR : filter == TextureFilter::linear ? GL_LINEAR : GL_NEAREST;
    e.magFilter = filter == TextureFilter::nearest && !cube ? GL_NEAREST : GL_LINEAR;
    e.wrap = cube ? GL_CLAMP_TO_EDGE : wrap == TextureWrap::mirrored ? GL_MIRRORED_REPEAT : GL_REPEAT;
    return e;
}

// One row of the catalogue: its textures (one, six for an array) and its
// files (one a texture, six faces for a cube).
struct CatalogueRow {
    const char* name;
    std::string kind;
    TextureFilter filter;
    TextureWrap wrap;
    std::vector<GLuint> textures;
    std::vector<EmbeddedFile> files;
};

std::vector<GLuint> texturesOf(GLuint texture) { return {texture}; }
std::vector<GLuint> texturesOf(const GLuint (&textures)[6]) { return {std::begin(textures), std::end(textures)}; }
template <size_t count>
std::vector<EmbeddedFile> filesOf(const std::array<EmbeddedFile, count>& files) {
    return {files.begin(), files.end()};
}

std::vector<CatalogueRow> catalogueRows(const CatalogueTextures& t) {
    std::vector<CatalogueRow> rows;
#define KALMERION_CATALOGUE_ROW(name, count, kind, filter, wrap, file) \
    rows.push_back({#name, #kind, TextureFilter::filter, TextureWrap::wrap, texturesOf(t.name), filesOf(file##Files())});
    KALMERION_CATALOGUE(KALMERION_CATALOGUE_ROW)
#undef KALMERION_CATALOGUE_ROW
    return rows;
}

TEST_F(TextureCatalogue, EveryTextureHasTheSizeOfItsFileAndTheFiltersAndWrapsOfItsRow) {
    const auto expectTexture = [this](GLenum bindTarget, GLenum levelTarget, const Expected& e) {
        EXPECT_EQ(level(levelTarget, 0, GL_TEXTURE_WIDTH), e.width);
        EXPECT_EQ(level(levelTarget, 0, GL_TEXTURE_HEIGHT), e.height);
        EXPECT_EQ(level(levelTarget, 0, GL_TEXTURE_INTERNAL_FORMAT), e.format);
        EXPECT_EQ(levelCount(levelTarget), e.levels);
        if (e.minFilter == GL_LINEAR_MIPMAP_LINEAR) {
            // Without every level down to 1 x 1 the texture is incomplete
            // and samples as black.
            EXPECT_EQ(levelCount(levelTarget), fullChain(e.width, e.height)) << "a complete chain";
        }
        EXPECT_EQ(parameter(bindTarget, GL_TEXTURE_MIN_FILTER), e.minFilter);
        EXPECT_EQ(parameter(bindTarget, GL_TEXTURE_MAG_FILTER), e.magFilter);
        EXPECT_EQ(parameter(bindTarget, GL_TEXTURE_WRAP_S), e.wrap);
        EXPECT_EQ(parameter(bindTarget, GL_TEXTURE_WRAP_T), e.wrap);
        if (bindTarget == GL_TEXTURE_CUBE_MAP) {
            EXPECT_EQ(parameter(bindTarget, GL_TEXTURE_WRAP_R), e.wrap);
        }
    };
    for (const CatalogueRow& row : catalogueRows(demo->catalogueTextures())) {
        SCOPED_TRACE(row.name);
        if (row.kind == "ddsCube" || row.kind == "pngCube") {
            ASSERT_EQ(row.textures.size(), 1u);
            ASSERT_EQ(row.files.size(), 6u);
            ASSERT_NE(row.textures[0], 0u);
            glBindTexture(GL_TEXTURE_CUBE_MAP, row.textures[0]);
            for (int face = 0; face < 6; ++face) {
                SCOPED_TRACE("face " + std::to_string(face));
                expectTexture(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face,
                              expectedOf(row.kind, row.filter, row.wrap, row.files[size_t(face)]));
            }
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
            continue;
        }
        ASSERT_EQ(row.textures.size(), row.files.size());
        for (size_t i = 0; i < row.textures.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(row.textures[i], 0u);
            glBindTexture(GL_TEXTURE_2D, row.textures[i]);
            expectTexture(GL_TEXTURE_2D, GL_TEXTURE_2D, expectedOf(row.kind, row.filter, row.wrap, row.files[i]));
        }
    }
    // The font atlas, beside the catalogue: the text renderer's, linear and
    // repeated, loaded as the demo's text renderer loads it.
    SCOPED_TRACE("font atlas");
    TextRenderer text(platform::glProcAddress);
    text.init();
    glBindTexture(GL_TEXTURE_2D, text.fontAtlas);
    expectTexture(GL_TEXTURE_2D, GL_TEXTURE_2D, expectedOf("png", TextureFilter::linear, TextureWrap::repeat, font()));
    glBindTexture(GL_TEXTURE_2D, 0);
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
