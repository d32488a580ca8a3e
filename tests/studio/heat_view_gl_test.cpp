// The heat views on a real Demo: the steps each pixel's trace took, as the
// counted metaball pass reports them, against a trace of the same field
// run here on the processor; every marching scene's counted pass within
// the loops' limits and the frame left alone; the heat image in the
// palette; a counted program that follows the Demo's; and the Demo's own
// programs exactly the texts without the switch.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/regular_file.h"
#include "core/shader_splice.h"
#include "demo/demo.h"
#include "gl/program_source.h"
#include "platform/window.h"
#include "studio/views/view_images_gl.h"
#include "studio/views/heat_view_gl.h"
#include "studio/live/live_shaders_gl.h"
#include "studio/views/buffer_views_gl.h"
#include "support/demo_gl_test.h"
#include "timeline/camera.h"

namespace {

constexpr int kWidth = 64, kHeight = 36;
constexpr double kFramesPerSecond = 50.0;
constexpr int kMetaballs = 4;

// A moment of each scene of the production, with its scene number; the
// tubes' after their fade-in (before it, pixels that the fade keeps black
// skip the march and count no step).
struct Moment {
    int scene;
    float time;
};
constexpr Moment kMoments[] = {{3, 25.0f}, {5, 45.0f}, {4, 66.0f}, {6, 99.84f}, {1, 140.0f}, {2, 165.0f}, {7, 32.0f}};

// The metaballs at time 0: all eight balls sit at the origin with weight
// 5.5, so the field is 2 - 8 * 5.5 / |p|^2, summed ball by ball as the
// scene sums it.
template <typename Real>
Real metaballField(const Real p[3]) {
    const Real squared = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
    Real field = 0;
    for (int k = 0; k < 8; ++k) field += Real(5.5) / squared;
    return Real(2) - field;
}

// A sphere trace as the scenes run it: from 0.1 along the unit direction d,
// at most 100 evaluations, stopping where the field is within a thousandth
// of the distance travelled or past the far limit; a hit unless it went
// past. Counts the evaluations.
struct Trace {
    int steps = 0;
    bool hit = false;
    double t = 0.0;
};

template <typename Real>
Trace traceMetaballs(const Real origin[3], const Real d[3]) {
    Trace trace;
    Real t = Real(0.1);
    for (int i = 0; i < 100; ++i) {
        const Real p[3] = {origin[0] + t * d[0], origin[1] + t * d[1], origin[2] + t * d[2]};
        const Real s = metaballField(p);
        ++trace.steps;
        if (std::abs(s) / t < Real(0.001) || t > Real(100)) break;
        t += s;
    }
    trace.hit = !(t > Real(100));
    trace.t = double(t);
    return trace;
}

template <typename Real>
void normalise(Real v[3]) {
    const Real length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int c = 0; c < 3; ++c) v[c] /= length;
}

// A pixel's steps in the metaball pass: the view ray's trace and, on a hit,
// the reflection's trace from just off the surface (the field is round, so
// its normal is the direction from the origin).
struct PixelSteps {
    int trace = 0;
    int reflection = 0;
};

template <typename Real>
PixelSteps metaballSteps(const Real eye[3], const Real ray[3]) {
    Real d[3] = {ray[0], ray[1], ray[2]};
    normalise(d);
    PixelSteps steps;
    const Trace view = traceMetaballs(eye, d);
    steps.trace = view.steps;
    if (!view.hit) return steps;
    const Real t = Real(view.t);
    Real p[3] = {eye[0] + t * d[0], eye[1] + t * d[1], eye[2] + t * d[2]};
    Real n[3] = {p[0], p[1], p[2]};
    normalise(n);
    const Real along = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
    Real r[3];
    for (int c = 0; c < 3; ++c) {
        r[c] = d[c] - Real(2) * along * n[c];
        p[c] += Real(0.001) * n[c];
    }
    steps.reflection = traceMetaballs(p, r).steps;
    return steps;
}

// The view ray of pixel (x, y) as the scene vertex stage builds it and the
// rasteriser interpolates it: (u fov aspect, v fov, -1) times the camera
// matrix's rotation, u and v the pixel centre's clip coordinates.
void pixelRay(const Mat4& camera, float fovScale, int x, int y, double ray[3]) {
    const double u = (x + 0.5) / kWidth * 2.0 - 1.0, v = (y + 0.5) / kHeight * 2.0 - 1.0;
    const double row[3] = {u * fovScale * kWidth / kHeight, v * fovScale, -1.0};
    for (int j = 0; j < 3; ++j) {
        ray[j] = row[0] * camera.m[4 * j] + row[1] * camera.m[4 * j + 1] + row[2] * camera.m[4 * j + 2];
    }
}

// The steps of a pixel where rounding cannot decide them: the trace in
// single and in double precision, and in double from eyes and rays moved by
// far more than the renderer's rounding, all agree. False where they do not.
bool settledSteps(const Mat4& camera, float fovScale, int x, int y, PixelSteps& steps) {
    double ray[3];
    pixelRay(camera, fovScale, x, y, ray);
    const double eye[3] = {camera.m[12], camera.m[13], camera.m[14]};
    const float eyeF[3] = {float(eye[0]), float(eye[1]), float(eye[2])};
    const float rayF[3] = {float(ray[0]), float(ray[1]), float(ray[2])};
    steps = metaballSteps(eyeF, rayF);
    const double nudge = 2e-4;
    for (int variant = 0; variant < 7; ++variant) {
        double movedEye[3] = {eye[0], eye[1], eye[2]}, movedRay[3] = {ray[0], ray[1], ray[2]};
        if (variant > 0) {
            const int axis = (variant - 1) / 2;
            const double sign = variant % 2 == 0 ? -1.0 : 1.0;
            movedRay[axis] += sign * nudge;
            movedEye[(axis + 1) % 3] += sign * nudge;
        }
        const PixelSteps other = metaballSteps(movedEye, movedRay);
        if (other.trace != steps.trace || other.reflection != steps.reflection) return false;
    }
    return true;
}

class HeatViewGL : public DemoGLTest<kWidth, kHeight> {
protected:
    // The frame's parameters with a camera placed by hand.
    static SceneView lookingFrom(Vec3 position, Vec3 target) {
        SceneView view = demo->scenePass().view;
        Camera camera;
        camera.position = position;
        camera.forward = target - position;
        camera.update();
        view.cameraMatrix = camera.cameraMatrix;
        view.fovScale = std::tan(60.0f * 3.1415927f / 360.0f);
        view.sceneFade = 1.0f;
        return view;
    }

    // A texture's texels as four floats each, bottom row first.
    static std::vector<float> texels(GLuint texture, int width, int height) {
        std::vector<float> values(size_t(width) * height * 4);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, values.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return values;
    }

    static const ProgramInUse& programNamed(const std::vector<ProgramInUse>& programs, const char* name) {
        for (const ProgramInUse& program : programs) {
            if (std::strcmp(program.source->name, name) == 0) return program;
        }
        ADD_FAILURE() << "no program " << name;
        return programs.front();
    }
};

TEST_F(HeatViewGL, MetaballStepsAreThoseOfATraceOnTheProcessor) {
    HeatView heat(platform::glProcAddress, std::string());
    // Head on, and from the side at the silhouette so that rays graze it.
    const SceneView views[] = {lookingFrom({0.0f, 0.0f, 18.0f}, {0.0f, 0.0f, 0.0f}),
                               lookingFrom({3.0f, 4.0f, 9.0f}, {-2.0f, 3.0f, 0.0f})};
    int heads = 0, grazes = 0, misses = 0, reflections = 0;
    for (const SceneView& view : views) {
        ASSERT_TRUE(heat.draw(*demo, kMetaballs, 0.0f, view)) << heat.problem();
        const ViewImage image = heat.image(0);
        ASSERT_EQ(image.width, kWidth);
        ASSERT_EQ(image.height, kHeight);
        const std::vector<float> counts = texels(image.texture, kWidth, kHeight);

        int settled = 0, wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                PixelSteps expected;
                if (!settledSteps(view.cameraMatrix, view.fovScale, x, y, expected)) continue;
                ++settled;
                const float* got = &counts[(size_t(y) * kWidth + x) * 4];
                if (got[0] != float(expected.trace) || got[1] != float(expected.reflection)) {
                    if (++wrong <= 5) {
                        ADD_FAILURE() << "pixel " << x << ", " << y << ": " << got[0] << " and " << got[1]
                                      << " steps, the reference " << expected.trace << " and "
                                      << expected.reflection;
                    }
                }
                if (expected.reflection == 0) {
                    ++misses;
                } else {
                    ++reflections;
                    heads += expected.trace <= 8 ? 1 : 0;
                    grazes += expected.trace >= 20 ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GE(settled, kWidth * kHeight * 9 / 10) << "nearly every pixel is settled";
    }
    // The settled pixels hold misses, and hits head on and grazing, each
    // with its reflection.
    EXPECT_GT(misses, 100);
    EXPECT_GT(reflections, 100);
    EXPECT_GT(heads, 10);
    EXPECT_GT(grazes, 10);
}

TEST_F(HeatViewGL, EveryMarchingSceneCountsWithinItsLoopsAndLeavesTheFrameAlone) {
    HeatView heat(platform::glProcAddress, std::string());
    for (const Moment& moment : kMoments) {
        SCOPED_TRACE(::testing::Message() << "scene " << moment.scene << " at " << moment.time << " s");
        demo->replayTo(moment.time, kFramesPerSecond);
        ASSERT_EQ(demo->timeline().sceneId, moment.scene);
        const RenderTargets& targets = demo->renderTargets();
        const std::vector<float> colourBefore = texels(targets.sceneColour, kWidth, kHeight);
        const std::vector<ProgramInUse> programsBefore = demo->programList();

        const MarchingScene* marching = marchingSceneOf(moment.scene);
        const bool drawn = heat.draw(*demo, moment.scene, moment.time, demo->scenePass().view);
        EXPECT_EQ(texels(targets.sceneColour, kWidth, kHeight), colourBefore) << "the frame's scene colour";
        const std::vector<ProgramInUse> programsAfter = demo->programList();
        for (size_t i = 0; i < programsAfter.size(); ++i) EXPECT_EQ(programsAfter[i].program, programsBefore[i].program);
        if (marching == nullptr) {
            EXPECT_FALSE(drawn);
            EXPECT_NE(heat.problem().find("does not march"), std::string::npos) << heat.problem();
            EXPECT_EQ(heat.image(0).texture, 0u);
            continue;
        }
        ASSERT_TRUE(drawn) << heat.problem();
        const std::vector<float> counts = texels(heat.image(0).texture, kWidth, kHeight);
        // The sphere tracer runs at most 101 evaluations (the last gives the
        // field where 100 steps ran out), the volume march 100, the soft
        // shadow 16.
        const float secondMost = moment.scene == 6 ? 16.0f : moment.scene == 4 ? 100.0f : 0.0f;
        float mostSecond = 0.0f;
        for (size_t i = 0; i < counts.size(); i += 4) {
            ASSERT_GE(counts[i], 1.0f) << "every pixel marches";
            ASSERT_LE(counts[i], 101.0f);
            ASSERT_EQ(counts[i], std::floor(counts[i]));
            ASSERT_LE(counts[i + 1], secondMost);
            ASSERT_EQ(counts[i + 1], std::floor(counts[i + 1]));
            mostSecond = std::max(mostSecond, counts[i + 1]);
        }
        EXPECT_EQ(mostSecond > 0.0f, marching->secondLoop != nullptr) << "a second loop ran where there is one";
        for (int channel = 0; channel < heatViewCount; ++channel) {
            const StepStatistics expected = stepStatisticsOf(counts, channel);
            EXPECT_EQ(heat.statistics(channel).maximum, expected.maximum);
            EXPECT_DOUBLE_EQ(heat.statistics(channel).mean, expected.mean);
        }
    }
}

TEST_F(HeatViewGL, ShowsTheCountInThePaletteAndReadsItUnderThePointer) {
    HeatView heat(platform::glProcAddress, std::string());
    ViewImages viewer(platform::glProcAddress);
    ASSERT_TRUE(heat.draw(*demo, kMetaballs, 0.0f, lookingFrom({3.0f, 4.0f, 9.0f}, {-2.0f, 3.0f, 0.0f})));
    constexpr int windowWidth = 150, windowHeight = 100;
    GLuint shownTexture = 0;
    const RenderTarget window = makeTarget(windowWidth, windowHeight, GL_RGBA32F, shownTexture);
    for (int channel = 0; channel < heatViewCount; ++channel) {
        SCOPED_TRACE(channel);
        const ViewImage image = heat.image(channel);
        const std::vector<float> counts = texels(image.texture, kWidth, kHeight);
        const float top = heatScaleTop(heat.statistics(channel));
        viewer.drawHeat(image, top, window);
        const std::vector<float> shown = readPixels(window);
        const ViewPlacement placement = placeView(kWidth, kHeight, windowWidth, windowHeight);
        int compared = 0;
        for (int row = 0; row < windowHeight; row += 3) {
            for (int column = 0; column < windowWidth; column += 2) {
                int x = 0, y = 0;
                if (!texelUnderPointer(placement, kWidth, kHeight, windowHeight, column, windowHeight - 1 - row, x,
                                       y)) {
                    continue;
                }
                float expected[3];
                heatColour(counts[(size_t(y) * kWidth + x) * 4 + channel], top, expected);
                const float* pixel = &shown[(size_t(row) * windowWidth + column) * 4];
                for (int c = 0; c < 3; ++c) ASSERT_NEAR(pixel[c], expected[c], 1e-5f) << x << ", " << y;
                ++compared;
            }
        }
        EXPECT_GT(compared, 500);
        for (int x : {0, 20, 31, 63}) {
            const PixelReadout readout = viewer.read(image, x, 17);
            EXPECT_EQ(readout.value[channel], counts[(size_t(17) * kWidth + x) * 4 + channel]);
        }
    }
}

TEST_F(HeatViewGL, FollowsTheDemosProgramAndComparesBeforeAndAfter) {
    // The studio's views with the heat view chosen by its key, on a still
    // frame, counting from a copy of the shader folders: storing the image
    // and showing the difference finds nothing; a trace that stops sooner,
    // saved in the copy and swapped into the Demo as a live edit would be,
    // is counted anew and its steps differ.
    const std::string copy = ::testing::TempDir() + "heat_view_shaders";
    std::filesystem::remove_all(copy);
    for (const char* folder : {"scenes/shaders", "shaders/common"}) {
        std::filesystem::create_directories(copy + "/" + folder);
        std::filesystem::copy(LiveShaders::sourceTreeRoot() + "/" + folder, copy + "/" + folder);
    }
    StudioViews views(platform::glProcAddress, copy);
    for (int i = 0; i < firstHeatView; ++i) views.selection().step(1);
    const SceneView view = lookingFrom({3.0f, 4.0f, 9.0f}, {-2.0f, 3.0f, 0.0f});
    const ViewImage picture{demo->renderTargets().sceneColour, kWidth, kHeight, false, view.fovScale,
                            view.cameraMatrix};
    const auto show = [&](bool newFrame) {
        views.show(ViewSources{demo->renderTargets(), picture, kWidth, kHeight, 0.0, newFrame,
                               HeatMoment{demo, kMetaballs, 0.0f, view}});
    };
    show(true);
    ASSERT_EQ(views.facts().heatChannel, 0);
    ASSERT_TRUE(views.facts().heatProblem.empty()) << views.facts().heatProblem;
    EXPECT_EQ(views.heat().buildCount(), 1);
    const double meanBefore = views.facts().steps.mean;
    EXPECT_GT(meanBefore, 0.0);
    views.selection().askStore();
    show(false);
    views.selection().compareWith(Comparison::difference);
    show(true);
    EXPECT_EQ(views.facts().differingPixels, 0);
    EXPECT_EQ(views.heat().buildCount(), 1) << "the same program is not built again";

    const std::string tracer = copy + "/shaders/common/sphere_tracer.glsl";
    std::string text;
    ASSERT_TRUE(readWholeFile(tracer, text));
    const std::string stop = "abs(s.x) / t < 0.001";
    ASSERT_NE(text.find(stop), std::string::npos);
    text.replace(text.find(stop), stop.size(), "abs(s.x) / t < 0.02");
    std::FILE* file = std::fopen(tracer.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);

    const std::vector<ProgramInUse> programs = demo->programList();
    size_t index = 0;
    while (std::strcmp(programs[index].source->name, "metaballs") != 0) ++index;
    // The Demo's new program need not be the edited one here: what the
    // view follows is that the program changed.
    const ProgramSource& source = *programs[index].source;
    ShaderProgram swapped = 0;
    ASSERT_TRUE(buildProgramChecked(*demo, swapped, source.vertex->text, source.fragment->text, nullptr).ok());
    demo->replaceProgram(index, swapped);
    show(true);
    EXPECT_EQ(views.heat().buildCount(), 2) << "built again for the Demo's new program";
    EXPECT_GT(views.facts().differingPixels, 0);
    EXPECT_LT(views.facts().steps.mean, meanBefore) << "a looser stop takes fewer steps";
    std::filesystem::remove_all(copy);
}

TEST_F(HeatViewGL, DemoProgramsAreTheTextsWithoutTheSwitchAndCountedOnesAddOneLine) {
    const std::string tree = LiveShaders::sourceTreeRoot();
    const ShaderFileReader read = [&tree](const std::string& name, std::string& text) {
        return readWholeFile(tree + "/" + name, text);
    };
    const std::string switchLine = std::string("#define ") + stepCountDefine + "\n";
    const std::vector<ProgramInUse> programs = demo->programList();
    for (const ProgramInUse& program : programs) {
        SCOPED_TRACE(program.source->name);
        const ShaderStage* stages[3] = {program.source->vertex, program.source->fragment, program.source->geometry};
        for (const ShaderStage* stage : stages) {
            if (stage == nullptr) continue;
            SplicedShader spliced;
            SpliceError error;
            ASSERT_TRUE(spliceShader({stage->file, stage->includeDir, stage->define}, read, spliced, error))
                << error.describe();
            EXPECT_EQ(spliced.text, stage->text) << stage->file << ": what the Demo runs is the file as written";
            EXPECT_EQ(std::string(stage->text).find(switchLine), std::string::npos);
        }
    }
    // The counted texts, from the tree and from the embedded texts alike:
    // the vertex stage as it is, the fragment stage with one line more,
    // right after its version line.
    for (const std::string& root : {tree, std::string()}) {
        const HeatView heat(platform::glProcAddress, root);
        for (int scene = 1; scene <= sceneCount; ++scene) {
            const MarchingScene* marching = marchingSceneOf(scene);
            if (marching == nullptr) continue;
            SCOPED_TRACE(::testing::Message() << marching->program << (root.empty() ? " embedded" : " from the tree"));
            const ProgramInUse& program = programNamed(programs, marching->program);
            std::string vertex, fragment, problem;
            ASSERT_TRUE(heat.countedTexts(*program.source, vertex, fragment, problem)) << problem;
            EXPECT_EQ(vertex, program.source->vertex->text);
            const std::string demoText = program.source->fragment->text;
            const size_t firstLine = demoText.find('\n') + 1;
            EXPECT_EQ(fragment, demoText.substr(0, firstLine) + switchLine + demoText.substr(firstLine));
        }
    }
}

}  // namespace
