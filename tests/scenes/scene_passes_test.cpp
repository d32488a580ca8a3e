// The scene passes of the frame, drawn into small targets.

#include <cmath>
#include <string>
#include <vector>

#include "core/screen_size.h"
#include "core/view_planes.h"
#include "effects/projection.h"
#include "gl/uniforms.h"
#include "support/gl_test_harness.h"
#include "scene_shaders.h"
#include "test_shaders.h"
#include "demo/scene_table.h"
#include "gl/fullscreen_pass.h"
#include "scenes/scene_programs.h"
#include "timeline/camera.h"
#include "timeline/production_clock.h"

namespace {

constexpr int kWidth = 65, kHeight = 37;  // odd, so one pixel sits on the view axis

// The scene passes drawn on their own, as the frame draws them, with small
// stand-ins for the catalogue images and a camera placed by hand.
class ScenePasses : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        screenWidth = kWidth;
        screenHeight = kHeight;
        createRenderTargets(gl, kWidth, kHeight, targets);
        createFullscreenTriangle(gl, fullscreen);
        createPostPrograms(gl, programs, nullptr);

        const GLuint grey = uploadFloatTexture(2, 2, std::vector<float>(16, 0.5f));
        textures.rockTexture = textures.rockNormalTexture = grey;
        textures.surfaceTexture = textures.surfaceNormalTexture = grey;
        textures.zoomTexture = uploadFloatTexture(2, 2, {0.9f, 0.2f, 0.1f, 1, 0.1f, 0.8f, 0.3f, 1,
                                                         0.2f, 0.3f, 0.9f, 1, 0.7f, 0.7f, 0.7f, 1});
        textures.stillImageTexture = uploadFloatTexture(1, 1, {0.2f, 0.4f, 0.6f, 0.8f});
        textures.environmentCubeA = textures.environmentCubeB = textures.environmentCubeC = makeCube(0.6f);

        view.sceneFade = 1.0f;
        view.trails = 0.0f;
        view.sceneControl = 0.0f;
        view.rotSpeed = 0.0f;
        view.spritePosition = {0.0f, 0.0f, 10.0f};
        look({0.0f, 0.0f, 18.0f}, {0.0f, 0.0f, 0.0f}, 60.0f);
    }
    void TearDown() override {
        screenWidth = 1280;
        screenHeight = 720;
        GLTest::TearDown();
    }

    GLuint makeCube(float value) {
        GLuint cube = 0;
        const float texel[4] = {value, value, value, 1.0f};
        glGenTextures(1, &cube);
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
        for (int face = 0; face < 6; ++face) {
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, texel);
        }
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return cube;
    }

    // Places the camera as the timeline does and takes its matrix.
    void look(Vec3 position, Vec3 target, float fieldOfView) {
        Camera camera;
        camera.position = position;
        camera.forward = target - position;
        camera.update();
        view.cameraMatrix = camera.cameraMatrix;
        view.fovScale = std::tan(fieldOfView * 3.1415927f / 360.0f);
    }

    // The scene's pass from the scene table, on the scene's own clock.
    void draw(int sceneId, float t) {
        const SceneRow& row = sceneRow(sceneId);
        const float sceneTime = row.clock != nullptr ? row.clock(t, productionBeatLength) : t;
        row.pass(ScenePass{gl, programs, targets, textures, fullscreen.vertexArray, view}, sceneTime);
    }

    std::vector<float> colour() { return readPixels(targets.sceneTarget, GL_COLOR_ATTACHMENT0); }
    std::vector<float> sun() { return readPixels(targets.sceneTarget, GL_COLOR_ATTACHMENT3); }
    std::vector<float> depth() {
        std::vector<float> d(kWidth * kHeight);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, targets.sceneTarget.framebuffer);
        glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, d.data());
        return d;
    }

    RenderTargets targets;
    FullscreenTriangle fullscreen;
    ScenePrograms programs;
    CatalogueTextures textures;
    SceneView view;
};

// The window depth the particles and sprites get at view distance z in front
// of the camera.
float projectedDepth(float z) {
    const Mat4 projection = projectionMatrix(1.0f, 1.0f);
    const float clipZ = projection.m[10] * -z + projection.m[14];
    const float clipW = projection.m[11] * -z;
    return (clipZ / clipW + 1.0f) / 2.0f;
}

TEST_F(ScenePasses, MetaballDepthIsTheProjectedHitDistance) {
    // At time 0 all eight balls sit at the origin: one sphere of radius sqrt(22).
    draw(4, 0.0f);
    const std::vector<float> d = depth();
    const float centre = d[(kHeight / 2) * kWidth + kWidth / 2];
    EXPECT_NEAR(centre, projectedDepth(18.0f - std::sqrt(22.0f)), 2e-5f);

    // Looking away, every ray misses: depth stays 1.
    look({0.0f, 0.0f, 18.0f}, {0.0f, 0.0f, 40.0f}, 60.0f);
    draw(4, 0.0f);
    for (float v : depth()) ASSERT_EQ(v, 1.0f);
}

TEST_F(ScenePasses, MissesKeepTheFarDepthExceptInTheTunnel) {
    // The four spheres lie behind this camera.
    look({20.0f, -7.0f, 32.0f}, {20.0f, -7.0f, 100.0f}, 60.0f);
    draw(5, 50.0f);
    for (float v : depth()) ASSERT_EQ(v, 1.0f);

    // The tunnel writes every pixel's depth from its hit distance; a miss
    // would still get the depth of 100 units along its ray, never 1.
    look({2.4f * std::sin(0.11f * 900.0f), 2.1f * std::cos(0.15f * 900.0f), 900.0f}, {0.0f, 0.0f, 906.0f}, 60.0f);
    draw(1, 150.0f);
    for (float v : depth()) ASSERT_LT(v, 1.0f);
}

TEST_F(ScenePasses, SunIsBlackAndFadeWorksInEveryScene) {
    for (int scene = 1; scene <= 7; ++scene) {
        SCOPED_TRACE(scene);
        if (scene == 6) look({-5.0f, -50.0f, 0.0f}, {0.0f, -500.0f, 0.0f}, 60.0f);
        view.sceneFade = 0.0f;
        draw(scene, 20.0f);
        const std::vector<float> faded = colour();
        for (size_t i = 0; i < faded.size(); i += 4) {
            if (scene == 7) {
                ASSERT_NEAR(faded[i], 0.2f, 1e-3f);  // the picture itself
                ASSERT_NEAR(faded[i + 3], 0.8f, 1e-3f);
            } else {
                ASSERT_EQ(faded[i] + faded[i + 1] + faded[i + 2], 0.0f);
                ASSERT_EQ(faded[i + 3], 1.0f);
            }
        }
        view.sceneFade = 1.0f;
        draw(scene, 20.0f);
        for (float v : sun()) ASSERT_EQ(v, 0.0f);
        if (scene == 7) {
            for (float v : colour()) ASSERT_EQ(v, 1.0f);  // white, alpha included
        }
    }
}

TEST_F(ScenePasses, ZoomDependsOnTimeOnly) {
    draw(2, 12.5f);
    const std::vector<float> first = colour();
    look({50.0f, -3.0f, 7.0f}, {0.0f, 1.0f, 2.0f}, 90.0f);
    draw(2, 12.5f);
    EXPECT_EQ(colour(), first);
    draw(2, 13.0f);
    EXPECT_NE(colour(), first);
}

TEST_F(ScenePasses, TubeTrailsAddThePreviousFringeImage) {
    // The previous frame's fringe image, a known colour.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, targets.halfTarget.framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT1);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    look({0.0f, 0.0f, 77.0f}, {0.0f, 0.0f, 1077.0f}, 160.0f);

    view.sceneControl = 0.0f;
    draw(3, 12.0f);
    const std::vector<float> without = colour();
    view.sceneControl = 1.0f;
    draw(3, 12.0f);
    const std::vector<float> with = colour();
    for (size_t i = 0; i < with.size(); i += 4) {
        // The scene target holds half floats: two roundings at magnitudes up to 4.
        ASSERT_NEAR(with[i] - without[i], 0.25f, 1e-2f);
        ASSERT_NEAR(with[i + 1] - without[i + 1], 0.5f, 1e-2f);
        ASSERT_NEAR(with[i + 2] - without[i + 2], 0.75f, 1e-2f);
    }
}

// Before the tubes fade in, their march is skipped where the pixel stays
// black whatever it finds. Against the same program with that test taken
// out (every pixel marches), to the bit, with a previous fringe image that
// is black but for a band bright enough that the trails take the colour
// below zero there, so that a negative fade shows it.
TEST_F(ScenePasses, TubesSkipTheirMarchOnlyWhereThePixelStaysBlack) {
    const std::string skipTest = "    if (fade > 0.0) return true;\n";
    std::string everywhere = tubesFragmentShader;
    const size_t at = everywhere.find(skipTest);
    ASSERT_NE(at, std::string::npos);
    everywhere.replace(at, skipTest.size(), "    return true;\n");
    ShaderProgram marchingEverywhere = 0;
    ASSERT_TRUE(buildProgramChecked(gl, marchingEverywhere, sceneVertexShader, everywhere.c_str(), nullptr).ok());
    const ShaderProgram skipping = programs.tubesProgram;

    gl.glBindFramebuffer(GL_FRAMEBUFFER, targets.halfTarget.framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, kHeight / 4 - 2, kWidth, 4);
    glClearColor(10.0f, 10.0f, 10.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_SCISSOR_TEST);
    look({0.0f, 0.0f, 77.0f}, {0.0f, 0.0f, 1077.0f}, 160.0f);

    struct Case {
        float fade, trails;
        bool bandShows;  // the band is not black in the frame
    };
    for (const Case c : {Case{-0.07f, -0.07f, true}, Case{-0.07f, 0.5f, false}, Case{0.0f, -0.07f, false},
                         Case{0.6f, -0.07f, true}}) {
        SCOPED_TRACE(::testing::Message() << "fade " << c.fade << ", trails " << c.trails);
        view.sceneFade = c.fade;
        view.sceneControl = c.trails;  // the tubes' trails
        programs.tubesProgram = marchingEverywhere;
        draw(3, 12.0f);
        const std::vector<float> expected = colour(), expectedDepth = depth();
        programs.tubesProgram = skipping;
        draw(3, 12.0f);
        EXPECT_EQ(colour(), expected);
        EXPECT_EQ(depth(), expectedDepth);
        size_t lit = 0;
        for (size_t i = 0; i < expected.size(); i += 4) lit += expected[i] + expected[i + 1] + expected[i + 2] > 0.0f;
        EXPECT_EQ(lit > 0, c.bandShows);
    }
    gl.glDeleteProgram(marchingEverywhere);
}

class SharedShaderFunctions : public GLTest {
protected:
    std::vector<float> probe(ShaderProgram program) {
        GLuint texture = 0;
        const RenderTarget out = makeTarget(1, 1, GL_RGBA32F, texture);
        runPass(program, out);
        return readPixels(out);
    }
};

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void normalize3(float* v) {
    const float l = std::sqrt(dot3(v, v));
    for (int i = 0; i < 3; ++i) v[i] /= l;
}

TEST_F(SharedShaderFunctions, LightingMatchesItsReference) {
    const ShaderProgram program = buildFullscreenProgram(surfaceProbeShader);
    struct Case {
        float light[3], point[3], view[3], normal[3], albedo[3], roughness;
    };
    const Case cases[] = {
        {{0, 0, -50}, {1, 2, -30}, {0.3f, 0.2f, 0.93f}, {0.1f, 0.2f, -0.97f}, {0.5f, 0.4f, 0.3f}, 0.3f},
        {{10, 20, 5}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0.1f, 0.1f, 0.9f}, 0.7f},
        {{100, -500, -200}, {3, -60, 1}, {0.6f, -0.8f, 0}, {0.707f, 0.0f, 0.707f}, {0.9f, 0.9f, 0.9f}, 1.1f},
    };
    for (const Case& c : cases) {
        float n[3] = {c.normal[0], c.normal[1], c.normal[2]};
        float v[3] = {c.view[0], c.view[1], c.view[2]};
        normalize3(n);
        normalize3(v);
        gl.glUseProgram(program);
        gl.glUniform1i(gl.glGetUniformLocation(program, "mode"), 0);
        setUniform(gl, program, "lightPosition", c.light[0], c.light[1], c.light[2]);
        setUniform(gl, program, "point", c.point[0], c.point[1], c.point[2]);
        setUniform(gl, program, "view", v[0], v[1], v[2]);
        setUniform(gl, program, "normal", n[0], n[1], n[2]);
        setUniform(gl, program, "albedo", c.albedo[0], c.albedo[1], c.albedo[2]);
        setUniform(gl, program, "lightColour", 1.0f, 0.9f, 0.7f);
        setUniform(gl, program, "roughness", c.roughness);
        const std::vector<float> result = probe(program);

        float l[3] = {c.light[0] - c.point[0], c.light[1] - c.point[1], c.light[2] - c.point[2]};
        normalize3(l);
        float h[3] = {l[0] + v[0], l[1] + v[1], l[2] + v[2]};
        normalize3(h);
        const float nl = std::fmax(0.0f, dot3(n, l)), nh = std::fmax(0.0f, dot3(n, h));
        const float nv = std::fmax(0.0f, dot3(n, v)), lh = std::fmax(0.0f, dot3(l, h));
        const float alpha = c.roughness * c.roughness;
        const float den = nh * nh * (alpha - 1.0f) + 1.0f;
        const float d = alpha / (3.14159265f * den * den);
        const float k = c.roughness / 2.0f;
        const float g = (nl / (nl * (1 - k) + k)) * (nv / (nv * (1 - k) + k));
        const float f = 0.08f + 0.92f * std::pow(1.0f - lh, 5.0f);
        const float lightColour[3] = {1.0f, 0.9f, 0.7f};
        for (int i = 0; i < 3; ++i) {
            const float expected = nl * lightColour[i] * (d * f * g + c.albedo[i]);
            EXPECT_NEAR(result[i], expected, 1e-4f * std::fmax(1.0f, expected));
        }
    }
}

TEST_F(SharedShaderFunctions, NormalMapTriplanarAndLuminance) {
    const ShaderProgram program = buildFullscreenProgram(surfaceProbeShader);
    gl.glUseProgram(program);
    // A flat normal-map texel (0.5, 0.5, 1) keeps the normal.
    gl.glUniform1i(gl.glGetUniformLocation(program, "mode"), 1);
    setUniform(gl, program, "normal", 0.0f, 0.6f, 0.8f);
    setUniform(gl, program, "mapTexel", 0.5f, 0.5f, 1.0f);
    setUniform(gl, program, "mapScale", 0.5f, 0.5f, 1.0f);
    std::vector<float> r = probe(program);
    EXPECT_NEAR(r[0], 0.0f, 1e-5f);
    EXPECT_NEAR(r[1], 0.6f, 1e-5f);
    EXPECT_NEAR(r[2], 0.8f, 1e-5f);
    // A tilted texel turns it towards the tangent: for N = (0, 0, 1),
    // N x (0, 1, 0) = (-1, 0, 0) is the longer cross product.
    gl.glUseProgram(program);
    setUniform(gl, program, "normal", 0.0f, 0.0f, 1.0f);
    setUniform(gl, program, "mapTexel", 1.0f, 0.5f, 0.5f);
    setUniform(gl, program, "mapScale", 1.0f, 1.0f, 1.0f);
    r = probe(program);
    EXPECT_NEAR(r[0], -1.0f, 1e-5f);
    EXPECT_NEAR(r[2], 0.0f, 1e-5f);

    // Triplanar weights sum to one: a uniform texture comes back unchanged.
    gl.glUseProgram(program);
    gl.glUniform1i(gl.glGetUniformLocation(program, "mode"), 2);
    setUniform(gl, program, "point", 3.3f, -1.2f, 0.7f);
    setUniform(gl, program, "normal", 0.48f, 0.6f, 0.64f);
    bindSampler(gl, program, "probeTexture", 0, GL_TEXTURE_2D, uploadFloatTexture(1, 1, {0.3f, 0.6f, 0.9f, 1}));
    r = probe(program);
    EXPECT_NEAR(r[0], 0.3f, 1e-5f);
    EXPECT_NEAR(r[2], 0.9f, 1e-5f);

    gl.glUseProgram(program);
    gl.glUniform1i(gl.glGetUniformLocation(program, "mode"), 3);
    setUniform(gl, program, "albedo", 0.2f, 0.5f, 1.0f);
    r = probe(program);
    EXPECT_NEAR(r[0], 0.299f * 0.2f + 0.587f * 0.5f + 0.114f, 1e-6f);
}

// The shaders' planes are the projection's: a point that the projection puts
// at some depth gets the same depth when a scene hits it, and the post passes
// read that depth back as the point's own distance.
TEST_F(SharedShaderFunctions, DepthConversionsAgreeWithTheProjection) {
    const ShaderProgram program = buildFullscreenProgram(depthProbeShader);
    for (float distance : {nearPlane, 0.5f, 2.0f, 10.0f, 45.0f, 99.0f, farPlane}) {
        SCOPED_TRACE(distance);
        const float depth = projectedDepth(distance);
        gl.glUseProgram(program);
        setUniform(gl, program, "viewDistance", distance);
        setUniform(gl, program, "depth", depth);
        const std::vector<float> r = probe(program);
        EXPECT_NEAR(r[0], depth, 1e-6f) << "the depth a scene writes";
        EXPECT_NEAR(r[1], distance, 1e-3f * distance) << "the distance the post passes read";
    }
}

TEST_F(SharedShaderFunctions, SphereTracerStopsOnTheSurfaceOrAtTheFarLimit) {
    const ShaderProgram program = buildFullscreenProgram(tracerProbeShader);
    gl.glUseProgram(program);
    setUniform(gl, program, "origin", 0.0f, 0.0f, -5.0f);
    setUniform(gl, program, "direction", 0.0f, 0.0f, 1.0f);
    std::vector<float> r = probe(program);
    EXPECT_NEAR(r[0], 4.0f, 0.005f) << "hit distance";
    EXPECT_EQ(r[1], 7.0f) << "the material of the last sample";
    const float headOnSteps = r[2];
    EXPECT_LT(headOnSteps, 10.0f) << "a head-on hit takes few steps";
    EXPECT_NEAR(r[3], -1.0f, 1e-3f) << "the normal faces the ray";

    gl.glUseProgram(program);
    setUniform(gl, program, "direction", 0.0f, 0.0f, -1.0f);
    r = probe(program);
    EXPECT_EQ(r[0], 100.0f);
    EXPECT_EQ(r[1], -1.0f);

    // A ray passing just outside the sphere takes many more steps.
    gl.glUseProgram(program);
    setUniform(gl, program, "origin", 1.02f, 0.0f, -5.0f);
    setUniform(gl, program, "direction", 0.0f, 0.0f, 1.0f);
    r = probe(program);
    EXPECT_GT(r[2], 3.0f * headOnSteps) << r[0];
}

}  // namespace
