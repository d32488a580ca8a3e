// The buffer views on a real frame: each view shows its own target's image
// texel for texel, the readout under the pointer is the texture's value (a
// depth as the distance along the ray to what the scene hit), and before and
// after counts exactly the pixels a shader change touched.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/screen_size.h"
#include "demo/demo.h"
#include "gl/program_source.h"
#include "platform/window.h"
#include "studio/views/view_images_gl.h"
#include "studio/views/held_picture_gl.h"
#include "studio/views/buffer_views_gl.h"
#include "support/demo_gl_test.h"
#include "timeline/camera.h"

namespace {

constexpr int kWidth = 64, kHeight = 36;
constexpr float kLattice = 99.84f;  // scene 6, the lattice
constexpr double kFramesPerSecond = 50.0;
// The depth buffer holds 32-bit fixed-point values: the shader and a read
// back each round them to a float, and may differ in the last place.
constexpr float kDepthConversion = 2.5e-7f;

class BufferViewsGL : public DemoGLTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        DemoGLTest::SetUp();
        held = new HeldPicture(platform::glProcAddress);
        held->resize(kWidth, kHeight);
        viewer = new ViewImages(platform::glProcAddress);
    }
    void TearDown() override {
        delete viewer;
        delete held;
        DemoGLTest::TearDown();
    }

    // Draws the frame at t and holds its picture, as the studio's loop does.
    void drawFrame(float t) {
        demo->replayTo(t, kFramesPerSecond);
        held->hold();
    }

    ViewImage picture() const {
        const Timeline& timeline = demo->timeline();
        return ViewImage{held->texture(), kWidth, kHeight, false, timeline.fovScale, timeline.cameraMatrix};
    }
    ViewImage imageOf(int view) const { return viewer->imageOf(view, demo->renderTargets(), picture()); }
    // The view of one of the Demo's textures.
    static int viewOf(GLuint RenderTargets::*texture) {
        for (int view = 1; view < bufferViewCount; ++view) {
            if (bufferViewTexture(view, demo->renderTargets()) == demo->renderTargets().*texture) return view;
        }
        return -1;
    }

    // A texture's texels as floats, four a texel (depth in the first), bottom row first.
    static std::vector<float> texels(const ViewImage& image) {
        std::vector<float> values(size_t(image.width) * image.height * 4);
        std::vector<float> depth(size_t(image.width) * image.height);
        glBindTexture(GL_TEXTURE_2D, image.texture);
        if (image.depth) {
            glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
            for (size_t i = 0; i < depth.size(); ++i) values[i * 4] = depth[i];
        } else {
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, values.data());
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        return values;
    }

    // The number of texels whose four values differ.
    static long differingTexels(const std::vector<float>& a, const std::vector<float>& b) {
        long count = 0;
        for (size_t i = 0; i < a.size(); i += 4) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3]) ++count;
        }
        return count;
    }

    HeldPicture* held = nullptr;
    ViewImages* viewer = nullptr;
};

TEST_F(BufferViewsGL, EachViewShowsExactlyItsTargetsImage) {
    drawFrame(kLattice);
    // A window no image fits evenly: the small images grow by whole
    // numbers, the noise texture shrinks, and there is a border.
    constexpr int windowWidth = 150, windowHeight = 100;
    GLuint shownTexture = 0;
    const RenderTarget window = makeTarget(windowWidth, windowHeight, GL_RGBA32F, shownTexture);

    int depthViews = 0;
    for (int view = 0; view < bufferViewCount; ++view) {
        SCOPED_TRACE(bufferViewName(view));
        const ViewImage image = imageOf(view);
        if (view == pictureView) {
            EXPECT_EQ(image.texture, held->texture());
        } else {
            const RenderTarget& target = bufferViewTarget(view, demo->renderTargets());
            EXPECT_EQ(image.texture, bufferViewTexture(view, demo->renderTargets()));
            EXPECT_EQ(image.width, target.width);
            EXPECT_EQ(image.height, target.height);
        }
        const std::vector<float> expected = texels(image);
        // A depth is shown as the grey of its distance on the legend of the
        // frame's distances; the distances are those the readout gives.
        std::vector<float> distances;
        DistanceRange legend;
        if (image.depth) {
            ++depthViews;
            distances = viewer->distances(image);
            int hits = 0;
            for (size_t i = 0; i < distances.size(); ++i) {
                if (i % 97 == 0) {
                    const PixelReadout readout = viewer->read(image, int(i) % image.width, int(i) / image.width);
                    EXPECT_NEAR(readout.value[0], expected[i * 4], kDepthConversion);
                    EXPECT_EQ(readout.nothingHit ? -1.0f : readout.distance, distances[i]);
                }
                EXPECT_EQ(distances[i] < 0.0f, expected[i * 4] == 1.0f) << "nothing drawn: the far depth";
                hits += distances[i] > 0.0f ? 1 : 0;
            }
            EXPECT_GT(hits, 0);
            legend = viewer->distanceRange(image);
            EXPECT_EQ(legend.nearest, legendRangeOf(distances).nearest);
            EXPECT_EQ(legend.farthest, legendRangeOf(distances).farthest);
        }
        viewer->draw(image, legend, window);
        const std::vector<float> shown = readPixels(window);
        const ViewPlacement placement = placeView(image.width, image.height, windowWidth, windowHeight);

        int compared = 0, wrong = 0;
        std::vector<bool> texelShown(size_t(image.width) * image.height, false);
        for (int row = 0; row < windowHeight; ++row) {
            for (int column = 0; column < windowWidth; ++column) {
                int x = 0, y = 0;
                if (!texelUnderPointer(placement, image.width, image.height, windowHeight, column,
                                       windowHeight - 1 - row, x, y)) {
                    continue;
                }
                const size_t index = size_t(y) * image.width + x;
                const float* pixel = &shown[(size_t(row) * windowWidth + column) * 4];
                texelShown[index] = true;
                ++compared;
                for (int c = 0; c < 4; ++c) {
                    if (!image.depth) {
                        wrong += pixel[c] != expected[index * 4 + c] ? 1 : 0;
                    } else if (c < 3) {
                        const float want = distances[index] < 0.0f ? depthNothingHitColour[c]
                                                                   : depthLegendShade(distances[index], legend);
                        wrong += std::fabs(pixel[c] - want) > 1e-4f ? 1 : 0;
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << compared << " pixels";
        // Shrunk images skip texels; any image the window holds whole shows all.
        if (placement.scale >= 1.0f) {
            EXPECT_EQ(std::count(texelShown.begin(), texelShown.end(), false), 0);
        } else {
            EXPECT_EQ(compared, placement.shownWidth * placement.shownHeight);
        }
    }
    EXPECT_EQ(depthViews, 1) << "the scene depth, and only it, is shown as distances";
}

TEST_F(BufferViewsGL, ReadoutUnderThePointerIsTheTexelsValue) {
    drawFrame(kLattice);
    StudioViews views(platform::glProcAddress);
    // The studio's window is the test context's back buffer, 64 x 64.
    constexpr int windowWidth = 64, windowHeight = 64;
    const int pointers[][2] = {{0, 63}, {31, 30}, {63, 14}, {40, 50}};
    for (int view = 0; view < bufferViewCount; ++view) {
        SCOPED_TRACE(bufferViewName(view));
        views.choose(view);
        const ViewImage image = imageOf(view);
        const std::vector<float> values = texels(image);
        const ViewPlacement placement = placeView(image.width, image.height, windowWidth, windowHeight);
        for (const auto& pointer : pointers) {
            SCOPED_TRACE(::testing::Message() << "pointer " << pointer[0] << ", " << pointer[1]);
            views.pointerAt(pointer[0], pointer[1]);
            views.show(ViewSources{demo->renderTargets(), picture(), windowWidth, windowHeight, kLattice, false, HeatMoment{}});
            const PixelReadout& readout = views.facts().present;
            int x = 0, y = 0;
            if (!texelUnderPointer(placement, image.width, image.height, windowHeight, pointer[0], pointer[1], x, y)) {
                EXPECT_FALSE(readout.valid);
                continue;
            }
            ASSERT_TRUE(readout.valid);
            EXPECT_EQ(readout.x, x);
            EXPECT_EQ(readout.y, y);
            const float* texel = &values[(size_t(y) * image.width + x) * 4];
            EXPECT_EQ(readout.depth, image.depth);
            if (image.depth) {
                EXPECT_NEAR(readout.value[0], texel[0], kDepthConversion);
                EXPECT_EQ(readout.nothingHit, texel[0] == 1.0f);
            } else {
                for (int c = 0; c < 4; ++c) EXPECT_EQ(readout.value[c], texel[c]) << "channel " << c;
            }
        }
    }
}

// The metaballs at their clock's 0 are one sphere of radius sqrt(22) about
// the origin; seen from 18 units away, every pixel's distance along its ray
// to the sphere is known in closed form.
TEST_F(BufferViewsGL, DepthReadsAsTheDistanceAlongTheRayToWhatTheSceneHit) {
    Camera camera;
    camera.position = {0.0f, 0.0f, 18.0f};
    camera.forward = Vec3{0.0f, 0.0f, 0.0f} - camera.position;
    camera.update();
    ScenePass pass = demo->scenePass();
    pass.view.sceneFade = 1.0f;
    pass.view.sceneControl = 0.0f;
    pass.view.rotSpeed = 0.0f;
    pass.view.cameraMatrix = camera.cameraMatrix;
    pass.view.fovScale = std::tan(60.0f * 3.1415927f / 360.0f);
    drawMetaballScene(pass, 0.0f);

    const ViewImage depth = viewer->imageOf(viewOf(&RenderTargets::sceneDepth), demo->renderTargets(),
                                            ViewImage{0, 0, 0, false, pass.view.fovScale, camera.cameraMatrix});
    ASSERT_TRUE(depth.depth);

    const float radiusSquared = 22.0f, radius = std::sqrt(radiusSquared);
    const float aspect = float(kWidth) / float(kHeight);
    int hits = 0, misses = 0;
    for (int y = 1; y < kHeight; y += 3) {
        for (int x = 2; x < kWidth; x += 3) {
            SCOPED_TRACE(::testing::Message() << "texel " << x << ", " << y);
            // The pixel's ray from the eye, the camera looking down -z.
            const float u = (x + 0.5f) / kWidth * 2.0f - 1.0f, v = (y + 0.5f) / kHeight * 2.0f - 1.0f;
            const Vec3 ray = normalize(Vec3{u * pass.view.fovScale * aspect, v * pass.view.fovScale, -1.0f});
            const float b = dot(camera.position, ray);
            const float c = dot(camera.position, camera.position) - radiusSquared;
            const float discriminant = b * b - c;
            const PixelReadout readout = viewer->read(depth, x, y);
            if (discriminant < 0.0f) {
                EXPECT_TRUE(readout.nothingHit);
                ++misses;
            } else if (discriminant > 0.5f) {  // not grazing
                // The tracer stops once |2 - field| < 0.001 t: that far from
                // the surface over the field's slope 88 / r^3 there, along
                // the ray that over the cosine of incidence (the square root
                // of the discriminant over r). Leaving out the ray's angle
                // to the camera axis would be off by 0.3 to 3 % here.
                const float along = -b - std::sqrt(discriminant);
                const float cosine = std::sqrt(discriminant) / radius;
                const float stop = 0.001f * along / (88.0f / (radius * radiusSquared)) / cosine;
                ASSERT_FALSE(readout.nothingHit);
                EXPECT_LE(readout.distance, along + 1e-3f);
                EXPECT_GE(readout.distance, along - stop - 1e-3f);
                ++hits;
            }
        }
    }
    EXPECT_GT(hits, 10);
    EXPECT_GT(misses, 10);
}

TEST_F(BufferViewsGL, IdenticalFramesDifferNowhereAndAChangedShaderWhereItDraws) {
    StudioViews views(platform::glProcAddress);
    auto show = [&](bool newFrame) {
        views.show(ViewSources{demo->renderTargets(), picture(), kWidth, kHeight, kLattice, newFrame, HeatMoment{}});
    };
    // Stores the frame's image of a view, draws the same frame again, and
    // shows the difference.
    auto storeAndRedraw = [&](int view) {
        views.choose(view);
        drawFrame(kLattice);
        views.selection().askStore();
        show(true);
        drawFrame(kLattice);
        views.selection().compareWith(Comparison::difference);
        show(true);
        EXPECT_EQ(views.facts().comparison, Comparison::difference);
        return views.facts().differingPixels;
    };
    const int sceneColour = viewOf(&RenderTargets::sceneColour);
    EXPECT_EQ(storeAndRedraw(pictureView), 0);
    EXPECT_EQ(storeAndRedraw(sceneColour), 0);

    // The lattice's surfaces a little brighter: the lit pixels change, the sky does not.
    const std::vector<ProgramInUse> programs = demo->programList();
    size_t lattice = programs.size();
    for (size_t i = 0; i < programs.size(); ++i) {
        if (std::string(programs[i].source->name) == "lattice") lattice = i;
    }
    ASSERT_LT(lattice, programs.size());
    const ProgramSource& source = *programs[lattice].source;
    std::string brighter = source.fragment->text;
    const std::string albedo = "albedo *= 0.5;";
    ASSERT_NE(brighter.find(albedo), std::string::npos);
    brighter.replace(brighter.find(albedo), albedo.size(), "albedo *= 0.7;");
    auto useProgram = [&](const char* fragment) {
        ShaderProgram program = 0;
        ASSERT_TRUE(buildProgramChecked(gl, program, source.vertex->text, fragment, nullptr).ok());
        demo->replaceProgram(lattice, program);
    };

    for (int view : {pictureView, sceneColour}) {
        SCOPED_TRACE(bufferViewName(view));
        views.choose(view);
        drawFrame(kLattice);
        views.selection().askStore();
        show(true);
        const std::vector<float> before = texels(imageOf(view));
        useProgram(brighter.c_str());
        drawFrame(kLattice);
        views.selection().compareWith(Comparison::difference);
        show(true);
        const std::vector<float> after = texels(imageOf(view));
        const long differing = views.facts().differingPixels;
        EXPECT_GT(differing, 0);
        EXPECT_LT(differing, long(kWidth) * kHeight) << "the sky is the same";
        EXPECT_EQ(differing, differingTexels(before, after));
        useProgram(source.fragment->text);
    }
}

}  // namespace
