// The thirteen post passes whose last one writes the window's back buffer,
// less those whose result nobody reads in this frame.

#include "scenes/post_chain.h"

#include "core/screen_size.h"
#include "gl/fullscreen_pass.h"
#include "gl/uniforms.h"

namespace {

// Turns a switch into the 1.0 or 0.0 float that the shaders take.
float switchValue(bool on) { return on ? 1.0f : 0.0f; }

// The values of this frame beyond resolution and the samplers.
void setFrameUniforms(const GLFunctions& gl, PostPass pass, ShaderProgram program, const PostInputs& inputs,
                      float t) {
    const PostSwitches& on = inputs.switches;
    // Only these three passes take values that change per frame; every other pass needs only the
    // resolution and its samplers.
    switch (pass) {
        case PostPass::depthOfField:
            setUniform(gl, program, "focalDepth", inputs.focalDepth);
            setUniform(gl, program, "fstop", inputs.fstop);
            break;
        case PostPass::composite:
            setUniform(gl, program, "time", t);
            setUniform(gl, program, "distort", switchValue(on.filmDistortion));
            setUniform(gl, program, "DOFdisable", switchValue(on.depthOfField));
            setUniform(gl, program, "disable", switchValue(on.postProcessing));
            setUniform(gl, program, "overlay", inputs.overlayAmount);
            break;
        case PostPass::spectral:
            setUniform(gl, program, "time", t);
            setUniform(gl, program, "disable", switchValue(on.postProcessing));
            break;
        default:
            break;
    }
}

// Dirt and overlay inputs come from scene textures through sceneTexture; target inputs read the
// member of scene.targets named by input.texture.
GLuint textureOf(const PassInput& input, const ScenePass& scene, const PostInputs& inputs) {
    switch (input.from) {
        case PassTexture::dirt:
            return sceneTexture(scene, scene.textures.dirtTexture);
        case PassTexture::overlay:
            return sceneTexture(scene, inputs.overlayTexture);
        case PassTexture::target:
            break;
    }
    return scene.targets.*input.texture;
}

}  // namespace

// With postProcessing off, bright, fringe, composite, spectral and fxaa run, while depthOfField,
// the blurs and the occlusion are skipped.
bool postPassRuns(PostPass pass, const PostSwitches& on) {
    switch (pass) {
        case PostPass::bright:
        case PostPass::fringe:
        case PostPass::composite:
        case PostPass::spectral:
            return true;
        case PostPass::depthOfField:
            return on.postProcessing && on.depthOfField;
        case PostPass::fxaa:
            return !on.postProcessing;
        default:  // the blurs and the occlusion
            return on.postProcessing;
    }
}

// Composite has five variants: with postProcessing on, filmDistortion off, depthOfField off and
// farDepth on, compositeFlatProgram is chosen.
ShaderProgram postProgramFor(const ScenePrograms& programs, const PostPassInfo& info, const PostSwitches& on) {
    switch (info.pass) {
        case PostPass::composite:
            if (!on.postProcessing) return programs.compositeLayerProgram;
            if (on.filmDistortion) return on.depthOfField ? programs.compositeProgram : programs.compositeFilmProgram;
            if (on.depthOfField) return programs.compositeFocusProgram;
            return on.farDepth ? programs.compositeFlatProgram : programs.compositePlainProgram;
        case PostPass::spectral:
            return on.postProcessing ? programs.spectralProgram : programs.spectralZoomProgram;
        default:
            // Every other pass uses the program member of `programs` that its table entry names.
            return programs.*info.program;
    }
}

void drawPostChain(const ScenePass& scene, const PostInputs& inputs, float t) {
    const GLFunctions& gl = scene.gl;
    const float W = static_cast<float>(screenWidth), H = static_cast<float>(screenHeight);
    const RenderTarget window{0, screenWidth, screenHeight};
    const PostSwitches& on = inputs.switches;

    // The highest index that runs this frame; that pass draws to the back buffer whatever target
    // its table entry names.
    int last = 0;
    for (int i = 0; i < postPassCount; ++i) {
        if (postPassRuns(PostPass(i), on)) last = i;
    }
    // Passes after `last` never run under these switches, so the loop ends there.
    for (int i = 0; i <= last; ++i) {
        const PostPassInfo& info = postPassInfo(i);
        if (!postPassRuns(info.pass, on)) continue;
        const ShaderProgram program = postProgramFor(scene.programs, info, on);
        gl.glUseProgram(program);
        // Each pass's resolution is the screen divided by its divisors: 1920 x 1080 with both
        // divisors 2 gives 960 x 540.
        setUniform(gl, program, "resolution", W / info.widthDivisor, H / info.heightDivisor);
        setFrameUniforms(gl, info.pass, program, inputs, t);
        for (int unit = 0; unit < info.inputCount; ++unit) {
            const PassInput& input = info.inputs[unit];
            // Texture units are numbered in the order of the pass's inputs, from 0.
            bindSampler(gl, program, input.sampler, unit, GL_TEXTURE_2D, textureOf(input, scene, inputs));
        }
        // The hook, when set, is called around each drawn pass, with true before the draw and
        // false after it.
        if (inputs.hook.call != nullptr) inputs.hook.call(inputs.hook.context, info, true);
        // The last pass, and any pass without a target, draws into the cleared back buffer; the
        // others overwrite their target's draw buffer.
        if (i == last || info.target == nullptr) {
            drawPass(gl, window, GL_BACK, clearedPass, scene.vertexArray);
        } else {
            drawPass(gl, scene.targets.*info.target, info.drawBuffer, overwritePass, scene.vertexArray);
        }
        if (inputs.hook.call != nullptr) inputs.hook.call(inputs.hook.context, info, false);
    }
}
