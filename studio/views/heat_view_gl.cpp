/*
 * Builds step-counting versions of a marching scene's program and renders the scene with them into
 * a float texture whose channels hold per-pixel step counts. draw() finds the running program for
 * the scene, calls prepare() to build or reuse the counted variant, swaps it into a copy of the
 * frame's scene pass aimed at the heat target, then reads the counts back into per-channel
 * statistics. prepare() keeps one build per scene, keyed by the running program and failures
 * included, so a broken variant is not compiled again each frame. problem_ holds why the last draw
 * gave no image.
 */
#include "studio/views/heat_view_gl.h"

#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "core/regular_file.h"
#include "core/shader_splice.h"
#include "demo/scene_table.h"
#include "gl/texture_presets.h"
#include "scenes/scene_programs.h"

namespace {

// The first line of a compiler log that says something, for one line of
// the overlay.
std::string firstLineOf(const std::string& log) {
    // Skips empty lines, so a log that opens with a newline yields its first line with text.
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        if (end > start) return log.substr(start, end - start);
        start = end + 1;
    }
    // An empty log, or one made only of newlines, yields this fallback.
    return "no message";
}

}  // namespace

HeatView::HeatView(GLProcLookup lookup, std::string shaderRoot) : root_(std::move(shaderRoot)) { load(lookup); }

bool HeatView::countedTexts(const ProgramSource& source, std::string& vertex, std::string& fragment,
                            std::string& problem) const {
    // A variant of a variant would need two defines; no marching scene is one.
    if (source.fragment->define[0] != '\0') {
        problem = std::string(source.name) + " is itself a variant";
        return false;
    }
    // With no shader root, the built-in texts are used and the fragment text gains the step-count
    // define.
    if (root_.empty()) {
        vertex = source.vertex->text;
        fragment = withVariantDefine(source.fragment->text, stepCountDefine);
        return true;
    }
    // Includes are read relative to the shader root; the lambda captures this, so it is only used
    // during this call.
    const ShaderFileReader read = [this](const std::string& name, std::string& text) {
        return readWholeFile(root_ + "/" + name, text);
    };
    // The vertex stage keeps its own define while the fragment stage takes the step-count define,
    // so only the fragment shader counts.
    const std::pair<const ShaderStage*, const char*> stages[2] = {{source.vertex, source.vertex->define},
                                                                 {source.fragment, stepCountDefine}};
    std::string* const texts[2] = {&vertex, &fragment};
    for (int i = 0; i < 2; ++i) {
        SplicedShader spliced;
        SpliceError error;
        if (!spliceShader({stages[i].first->file, stages[i].first->includeDir, stages[i].second}, read, spliced,
                          error)) {
            problem = error.describe();
            return false;
        }
        *texts[i] = std::move(spliced.text);
    }
    return true;
}

bool HeatView::prepare(int scene, const ProgramInUse& running) {
    Counted& counted = counted_[scene];
    // A build made for this same running program is reused.
    if (counted.builtFor == running.program && counted.program != 0) return true;
    // A failure for the same running program is reported again without rebuilding; a changed
    // running program clears it and tries again.
    if (counted.builtFor == running.program && !counted.failure.empty()) {
        problem_ = counted.failure;  // tried already for this very program
        return false;
    }
    counted.builtFor = running.program;
    counted.failure.clear();
    std::string vertex, fragment;
    if (!countedTexts(*running.source, vertex, fragment, counted.failure)) {
        problem_ = counted.failure;
        return false;
    }
    ShaderProgram program = 0;
    const auto start = std::chrono::steady_clock::now();
    const ProgramBuildResult result = buildProgramChecked(*this, program, vertex.c_str(), fragment.c_str(), nullptr);
    // glFinish makes the measured time include the driver's work, not only the calls' return.
    glFinish();
    lastBuildMilliseconds_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++buildCount_;
    if (!result.ok()) {
        // Reports the first stage that failed to compile, vertex before fragment, and otherwise
        // the link log.
        const std::string& log = !result.compiled[0] ? result.compileLogs[0]
                                 : !result.compiled[1] ? result.compileLogs[1]
                                                       : result.linkLog;
        counted.failure = std::string("the counted ") + running.source->name + " does not build: " + firstLineOf(log);
        problem_ = counted.failure;
        return false;
    }
    // The previous build is deleted only once a new one has succeeded.
    if (counted.program != 0) glDeleteProgram(counted.program);
    counted.program = program;
    return true;
}

void HeatView::sizeImage(int width, int height) {
    // Reallocates only on the first call or a size change; the framebuffer is created once and the
    // texture's storage is replaced in place.
    if (texture_ != 0 && target_.width == width && target_.height == height) return;
    if (target_.framebuffer == 0) createFramebuffer(*this, target_, width, height);
    target_.width = width;
    target_.height = height;
    if (texture_ == 0) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Counts are whole numbers far below 2^24: a float holds each exactly.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    setFilterNearest();
    setWrapClamp();
    unbindTexture();
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    unbindFramebuffer(*this);
}

bool HeatView::draw(const Demo& demo, int scene, float t, const SceneView& view) {
    problem_.clear();
    haveImage_ = false;
    const MarchingScene* marching = marchingSceneOf(scene);
    if (marching == nullptr) {
        problem_ = std::string("the ") + sceneName(scene) + " does not march: no steps to count";
        return false;
    }
    const std::vector<ProgramInUse> running = demo.programList();
    const ProgramInUse* program = nullptr;
    for (const ProgramInUse& candidate : running) {
        if (std::strcmp(candidate.source->name, marching->program) == 0) program = &candidate;
    }
    if (program == nullptr) {
        problem_ = std::string("the Demo has no program named ") + marching->program;
        return false;
    }
    if (!prepare(scene, *program)) return false;

    // The frame's own pass, with the counted program in the scene's place
    // and the heat image in the scene target's: its second output (the sun
    // buffer) goes nowhere, and it draws no depth.
    const ScenePass frame = demo.scenePass();
    ScenePrograms programs = frame.programs;
    for (const ProgramSlot& slot : sceneProgramSlots(programs)) {
        // Only slots holding the marching program are swapped; the pass's other programs stay as
        // the frame used them.
        if (slot.source == program->source) *slot.field = counted_[scene].program;
    }
    RenderTargets targets = frame.targets;
    // The heat image follows the scene target's size, so counts map one to one onto scene pixels.
    sizeImage(frame.targets.sceneTarget.width, frame.targets.sceneTarget.height);
    targets.sceneTarget = target_;
    targets.sceneDrawBuffers[1] = GL_NONE;
    const SceneRow& row = sceneRow(scene);
    // Scenes with their own clock get the time converted with the timeline's beat length; others
    // take t as it is.
    const float sceneTime = row.clock != nullptr ? row.clock(t, demo.timeline().beatLength) : t;
    row.pass(ScenePass{frame.gl, programs, targets, frame.textures, frame.vertexArray, view}, sceneTime);

    // Four floats a pixel, matching the RGBA float readback: 640 by 360 needs 921,600 floats.
    std::vector<float> counts(static_cast<size_t>(target_.width) * target_.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, target_.width, target_.height, GL_RGBA, GL_FLOAT, counts.data());
    unbindFramebuffer(*this);
    // Setting the read buffer back to GL_BACK leaves later reads as they were before this
    // readback.
    glReadBuffer(GL_BACK);
    for (int channel = 0; channel < heatViewCount; ++channel) statistics_[channel] = stepStatisticsOf(counts, channel);
    // Set only after the readback, so image() returns an empty view whenever any step above
    // returned early.
    haveImage_ = true;
    return true;
}

ViewImage HeatView::image(int channel) const {
    ViewImage image;
    // Without a finished draw, the texture stays 0, which callers treat as nothing to show.
    if (!haveImage_) return image;
    image.texture = texture_;
    image.width = target_.width;
    image.height = target_.height;
    image.heatChannel = channel;
    return image;
}
