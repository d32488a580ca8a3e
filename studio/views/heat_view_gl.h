#pragma once

// The GL half of the heat views: a marching scene's pass drawn again with
// its march loops counted, for the frame shown, into an image of the
// studio's own, and the frame's statistics read back.
//
// The counted program is the scene's own program with one line more, right
// after the fragment stage's version line: "#define STEP_COUNT" (what the
// switch does is said in shaders/common/step_count.glsl). Its texts are
// spliced from the files under the shader folder the studio watches, when
// it has one, so that the view follows a live edit as the picture does;
// otherwise they are the texts the build embedded. Only the studio builds
// such a program, beside the Demo's: the Demo's programs stay as built, and
// the counted pass draws into the heat image, so no image of the frame is
// touched.
//
// A counted program is built the first time its scene is asked for, and
// again whenever the Demo's program of that scene is another (a live edit
// swapped it). Needs the window's context current.

#include <string>

#include "demo/demo.h"
#include "gl/gl_functions.h"
#include "gl/program_source.h"
#include "gl/render_targets.h"
#include "scenes/scene_passes.h"
#include "studio/views/view_images_gl.h"
#include "studio/views/buffer_views.h"
#include "timeline/sections.h"

// The define that switches the counting on.
constexpr const char* stepCountDefine = "STEP_COUNT";

class HeatView : public GLFunctions {
public:
    // `shaderRoot` holds the tree's shader folders (as LiveShaders takes
    // it), or is empty for the embedded texts.
    HeatView(GLProcLookup lookup, std::string shaderRoot);

    // The texts the counted program of `source` is built from: its vertex
    // stage as it is and its fragment stage with the switch on. False, with
    // `problem` saying why, where a file cannot be read.
    bool countedTexts(const ProgramSource& source, std::string& vertex, std::string& fragment,
                      std::string& problem) const;

    // Draws scene `scene`'s counted pass at frame time `t` (on the scene's
    // own clock, as the frame draws it) with the parameters and camera of
    // `view` and the Demo's textures, into the heat image at the scene
    // target's size, and reads its statistics back. False, with problem()
    // saying why, where the scene does not march or its counted program
    // does not build.
    bool draw(const Demo& demo, int scene, float t, const SceneView& view);

    // The heat image of the last draw that succeeded, showing `channel`
    // (heatChannelOf), and its statistics.
    ViewImage image(int channel) const;
    StepStatistics statistics(int channel) const { return statistics_[channel]; }
    const std::string& problem() const { return problem_; }

    // Counted programs built so far, and the compile and link time of the
    // last one (glFinish included), for measuring the view.
    int buildCount() const { return buildCount_; }
    double lastBuildMilliseconds() const { return lastBuildMilliseconds_; }

private:
    struct Counted {
        ShaderProgram program = 0;
        ShaderProgram builtFor = 0;  // the Demo's program of the scene when it was last tried
        std::string failure;         // why that try failed; empty when it built
    };
    // The counted program of a scene for the Demo's program `running`
    // (whose source is `source`), built when it is missing or stale.
    bool prepare(int scene, const ProgramInUse& running);
    // Remakes the heat image at width x height unless it has that size.
    void sizeImage(int width, int height);

    std::string root_;
    Counted counted_[sceneCount + 1];
    RenderTarget target_;
    GLuint texture_ = 0;
    bool haveImage_ = false;
    StepStatistics statistics_[heatViewCount];
    std::string problem_;
    int buildCount_ = 0;
    double lastBuildMilliseconds_ = 0.0;
};
