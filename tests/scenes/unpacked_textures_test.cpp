// The RGBA8 copies the scenes read of the compressed catalogue images.

#include "scenes/unpacked_textures.h"

#include <vector>

#include "assets/texture_loader.h"
#include "gl/uniforms.h"
#include "platform/window.h"
#include "support/dds_builder.h"
#include "support/gl_test_harness.h"
#include "test_shaders.h"

namespace {

// Fixture for the tests below; the base set-up runs first, then the loader takes its GL entry
// points from the platform's lookup, before any test body uses the loader.
class UnpackedTexturesTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        loader.load(platform::glProcAddress);
    }

    // Binds the texture to GL_TEXTURE_2D on the active unit and leaves it bound, so it must not
    // run between setting a binding and checking that binding.
    static GLint levelParameter(GLuint texture, GLint level, GLenum name) {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
        return value;
    }
    // Same as levelParameter but for per-texture state, with the same side effect on the 2D
    // binding.
    static GLint parameter(GLuint texture, GLenum name) {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    TextureLoader loader;
};

TEST_F(UnpackedTexturesTest, CompressedImagesBecomeEqualRgba8CopiesOthersStay) {
    // A DXT1 chain read with trilinear filtering and mirrored wrapping (as
    // the zoom's), a DXT5 one with linear filtering, and an uncompressed one.
    const std::vector<uint8_t> dxt1 = makeDds(64, 32, 7, "DXT1", ddsChainBytes(64, 32, 7, 8), 3);
    // The chain sizes use 8 bytes per 4x4 block for DXT1 and 16 for DXT5, matching the fourcc
    // given to makeDds.
    const std::vector<uint8_t> dxt5 = makeDds(16, 16, 1, "DXT5", ddsChainBytes(16, 16, 1, 16), 4);
    const GLuint zoom =
        loader.loadDdsTexture(dxt1.data(), dxt1.size(), TextureFilter::trilinear, TextureWrap::mirrored);
    const GLuint dirt = loader.loadDdsTexture(dxt5.data(), dxt5.size(), TextureFilter::linear, TextureWrap::repeat);
    // Four texels of RGBA, 16 floats, all 1.0, giving an uncompressed texture to check
    // pass-through.
    const GLuint white = uploadFloatTexture(2, 2, std::vector<float>(16, 1.0f));
    ASSERT_NE(zoom, 0u);
    ASSERT_NE(dirt, 0u);

    // Unpacking an uncompressed texture or the name 0 makes no copy, so copyOf returns its
    // argument; a texture never passed to unpack is returned as well.
    UnpackedTextures unpacked(gl);
    unpacked.unpack(GL_TEXTURE_2D, white, triangle.vertexArray);
    unpacked.unpack(GL_TEXTURE_2D, 0, triangle.vertexArray);
    EXPECT_EQ(unpacked.copyOf(white), white) << "an uncompressed texture is read as it is";
    EXPECT_EQ(unpacked.copyOf(0), 0u) << "a texture not made stays 0";
    EXPECT_EQ(unpacked.copyOf(dirt), dirt) << "a compressed texture not unpacked is read as it is";

    // Asked in the middle of a pass's set-up, the copy gives back what it touched.
    const ShaderProgram probe = buildFullscreenProgram(texturePairProbeShader);
    // Program, unit 3, a 2D binding and a viewport are set before unpack, and the queries after it
    // check that unpack restored each of them.
    gl.glUseProgram(probe);
    gl.glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, white);
    glViewport(1, 2, 30, 40);
    unpacked.unpack(GL_TEXTURE_2D, zoom, triangle.vertexArray);
    const GLuint zoomCopy = unpacked.copyOf(zoom);
    GLint program = 0, unit = 0, bound = 0, viewport[4] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(GLuint(program), probe);
    EXPECT_EQ(unit, GL_TEXTURE3);
    EXPECT_EQ(GLuint(bound), white);
    EXPECT_EQ(viewport[2], 30);
    EXPECT_EQ(viewport[3], 40);
    // Back to unit 0, then a second unpack of the same texture must reuse the first copy, not make
    // a new one.
    gl.glActiveTexture(GL_TEXTURE0);
    unpacked.unpack(GL_TEXTURE_2D, zoom, triangle.vertexArray);
    EXPECT_EQ(unpacked.copyOf(zoom), zoomCopy) << "made once";
    unpacked.unpack(GL_TEXTURE_2D, dirt, triangle.vertexArray);

    const struct {
        GLuint original, copy;
        int levels;
    } pairs[] = {{zoom, zoomCopy, 7}, {dirt, unpacked.copyOf(dirt), 1}};
    GLuint texture = 0;
    // A float target keeps small differences from the probe from being rounded to zero.
    const RenderTarget out = makeTarget(64, 64, GL_RGBA32F, texture);
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.levels);
        ASSERT_NE(pair.copy, pair.original);
        EXPECT_EQ(levelParameter(pair.copy, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
        // The loop runs one level past the chain; GL reports width and height 0 for an undefined
        // level, so a copy with an extra level would fail here.
        for (int level = 0; level <= pair.levels; ++level) {
            EXPECT_EQ(levelParameter(pair.copy, level, GL_TEXTURE_WIDTH),
                      levelParameter(pair.original, level, GL_TEXTURE_WIDTH));
            EXPECT_EQ(levelParameter(pair.copy, level, GL_TEXTURE_HEIGHT),
                      levelParameter(pair.original, level, GL_TEXTURE_HEIGHT));
        }
        // The copy must keep the original's filters and wraps, or the sampling comparison below
        // would differ at edges and between levels.
        for (GLenum name : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
            EXPECT_EQ(parameter(pair.copy, name), parameter(pair.original, name));
        }
        // Read alike, from magnified to the smallest level and across the
        // wraps, the copy gives the compressed texture's values exactly.
        for (const float spacing : {0.003f, 0.0371f, 0.25f, 1.9f}) {
            gl.glUseProgram(probe);
            setUniform(gl, probe, "origin", -1.37f, 0.61f);
            setUniform(gl, probe, "spacing", spacing);
            bindSampler(gl, probe, "first", 1, GL_TEXTURE_2D, pair.original);
            bindSampler(gl, probe, "second", 2, GL_TEXTURE_2D, pair.copy);
            runPass(probe, out);
            int differing = 0;
            // Counts nonzero channels across the 64x64x4 readback, so one differing texel can add
            // up to four.
            for (float v : readPixels(out)) differing += v != 0.0f;
            EXPECT_EQ(differing, 0) << "spacing " << spacing;
        }
    }
}

TEST_F(UnpackedTexturesTest, CompressedCubeMapsBecomeEqualRgba8Copies) {
    std::vector<std::vector<uint8_t>> files;
    const uint8_t* faces[6];
    size_t sizes[6];
    for (int face = 0; face < 6; ++face) {
        files.push_back(makeDds(32, 32, 6, "DXT1", ddsChainBytes(32, 32, 6, 8), uint32_t(face + 20)));
        faces[face] = files.back().data();
        sizes[face] = files.back().size();
    }
    // Six 32x32 faces with six levels each, down to 1x1.
    const GLuint original = loader.loadDdsCubeMap(faces, sizes);
    ASSERT_NE(original, 0u);
    UnpackedTextures unpacked(gl);
    unpacked.unpack(GL_TEXTURE_CUBE_MAP, original, triangle.vertexArray);
    const GLuint copy = unpacked.copyOf(original);
    ASSERT_NE(copy, original);
    GLint format = 0, minFilter = 0, originalMinFilter = 0;
    glBindTexture(GL_TEXTURE_CUBE_MAP, copy);
    // Level 5 of a 32x32 face is the 1x1 level, the last one, so this checks the copy's final
    // level on the last face.
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 5, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &minFilter);
    glBindTexture(GL_TEXTURE_CUBE_MAP, original);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &originalMinFilter);
    // Unbinding leaves no cube map bound on the active unit when the probe pass binds its own
    // samplers.
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    EXPECT_EQ(format, GL_RGBA8) << "every face down to the last level";
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    // Unpacking must not change the original's filter state, only give the copy the same one.
    EXPECT_EQ(originalMinFilter, GL_LINEAR_MIPMAP_LINEAR) << "the original keeps its filter";

    const ShaderProgram probe = buildFullscreenProgram(cubePairProbeShader);
    GLuint texture = 0;
    const RenderTarget out = makeTarget(64, 64, GL_RGBA32F, texture);
    for (const float spacing : {0.002f, 0.02f, 0.1f}) {
        gl.glUseProgram(probe);
        setUniform(gl, probe, "spacing", spacing);
        bindSampler(gl, probe, "first", 1, GL_TEXTURE_CUBE_MAP, original);
        bindSampler(gl, probe, "second", 2, GL_TEXTURE_CUBE_MAP, copy);
        runPass(probe, out);
        int differing = 0;
        // Any nonzero channel written by the cube probe counts as a difference; all must be zero
        // for each spacing.
        for (float v : readPixels(out)) differing += v != 0.0f;
        EXPECT_EQ(differing, 0) << "spacing " << spacing;
    }
}

}  // namespace
