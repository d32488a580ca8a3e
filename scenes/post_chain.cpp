// The thirteen post passes whose last one writes the window's back buffer,
// less those whose result nobody reads in this frame.

#include "scenes/post_chain.h"

#include "core/screen_size.h"
#include "gl/fullscreen_pass.h"
#include "gl/uniforms.h"

void drawPostChain(const ScenePass& scene, const PostInputs& inputs, float t) {
    const GLFunctions& gl = scene.gl;
    const ScenePrograms& programs = scene.programs;
    const GLuint vertexArray = scene.vertexArray;
    const float W = static_cast<float>(screenWidth), H = static_cast<float>(screenHeight);
    const RenderTarget window{0, screenWidth, screenHeight};
    auto pass = [&](ShaderProgram program, float resolutionX, float resolutionY, GLuint input) {
        gl.glUseProgram(program);
        setUniform(gl, program, "resolution", resolutionX, resolutionY);
        bindSampler(gl, program, "fboTexture", 0, GL_TEXTURE_2D, input);
    };
    const RenderTargets& r = scene.targets;
    // Runs one pass, announcing it to the measuring hook if there is one.
    auto timed = [&](int number, auto&& draw) {
        if (inputs.hook.call != nullptr) inputs.hook.call(inputs.hook.context, number, true);
        draw();
        if (inputs.hook.call != nullptr) inputs.hook.call(inputs.hook.context, number, false);
    };

    pass(programs.brightProgram, W / 2, H / 2, r.sceneColour);
    timed(1, [&] { drawPass(gl, r.halfTarget, GL_COLOR_ATTACHMENT0, overwritePass, vertexArray); });
    pass(programs.fringeProgram, W / 2, H / 2, r.brightColour);
    timed(2, [&] { drawPass(gl, r.halfTarget, GL_COLOR_ATTACHMENT1, overwritePass, vertexArray); });

    // With post-processing off the composite passes the overlay layer
    // through alone, so the bloom, occlusion and depth-of-field images below
    // would go unread. The bright pass and the fringe still run: the next
    // frame's scene pass reads the fringe image as its feedback.
    const PostSwitches& on = inputs.switches;
    const bool postProcessing = on.postProcessOn >= 1.0f;
    const bool depthOfField = postProcessing && on.depthOfFieldOn == 1.0f;

    // The bloom chain, three levels of a quarter, an eighth and a sixteenth
    // of the width (half, a quarter and an eighth of the height): horizontal
    // blurs read the previous level, vertical ones their own level's
    // horizontal result. One program serves each direction's three levels.
    const RenderTarget* bloomLevels[3] = {&r.bloomTarget1, &r.bloomTarget2, &r.bloomTarget3};
    const GLuint horizontalInputs[3] = {r.fringeColour, r.bloomBlur1, r.bloomBlur2};
    const GLuint verticalInputs[3] = {r.bloomBlur1, r.bloomBlur2, r.bloomBlur3};
    auto blurLevels = [&](ShaderProgram program, const GLuint (&inputs)[3], GLenum attachment, int firstPass) {
        for (int level = 0; level < 3; ++level) {
            const float divisor = float(4 << level);
            if (level == 0) {
                pass(program, W / divisor, H / (divisor / 2), inputs[0]);
            } else {
                setUniform(gl, program, "resolution", W / divisor, H / (divisor / 2));
                glBindTexture(GL_TEXTURE_2D, inputs[level]);
            }
            timed(firstPass + level,
                  [&] { drawPass(gl, *bloomLevels[level], attachment, overwritePass, vertexArray); });
        }
    };
    if (postProcessing) {
        blurLevels(programs.blurHorizontalProgram, horizontalInputs, GL_COLOR_ATTACHMENT0, 3);
        blurLevels(programs.blurVerticalProgram, verticalInputs, GL_COLOR_ATTACHMENT1, 6);

        pass(programs.ssaoProgram, W / 2, H / 2, r.sceneColour);
        bindSampler(gl, programs.ssaoProgram, "depthBuffer", 1, GL_TEXTURE_2D, r.sceneDepth);
        timed(9, [&] { drawPass(gl, r.halfTarget, GL_COLOR_ATTACHMENT2, overwritePass, vertexArray); });
    }

    if (depthOfField) {
        gl.glUseProgram(programs.depthOfFieldProgram);
        setUniform(gl, programs.depthOfFieldProgram, "resolution", W / 2, H / 2);
        setUniform(gl, programs.depthOfFieldProgram, "focalDepth", inputs.focalDepth);
        setUniform(gl, programs.depthOfFieldProgram, "fstop", inputs.fstop);
        bindSampler(gl, programs.depthOfFieldProgram, "fboTexture", 0, GL_TEXTURE_2D, r.sceneColour);
        bindSampler(gl, programs.depthOfFieldProgram, "depthBuffer", 1, GL_TEXTURE_2D, r.sceneDepth);
        timed(10, [&] { drawPass(gl, r.halfTarget, GL_COLOR_ATTACHMENT3, overwritePass, vertexArray); });
    }

    // The composite specialised for the switches of this frame, where one is.
    const bool plainFrame = !(on.distortOn > 0.0f) && !depthOfField;
    const ShaderProgram c = !postProcessing ? programs.compositeLayerProgram
                            : plainFrame    ? programs.compositePlainProgram
                                            : programs.compositeProgram;
    gl.glUseProgram(c);
    setUniform(gl, c, "time", t);
    setUniform(gl, c, "distort", inputs.switches.distortOn);
    setUniform(gl, c, "DOFdisable", inputs.switches.depthOfFieldOn);
    setUniform(gl, c, "disable", inputs.switches.postProcessOn);
    setUniform(gl, c, "overlay", inputs.overlayAmount);
    setUniform(gl, c, "resolution", W, H);
    bindSampler(gl, c, "fboTexture", 0, GL_TEXTURE_2D, r.sceneColour);
    bindSampler(gl, c, "DirtTexture", 1, GL_TEXTURE_2D, scene.textures.dirtTexture);
    bindSampler(gl, c, "SunTexture", 2, GL_TEXTURE_2D, r.sunColour);
    bindSampler(gl, c, "BloomTexture1", 3, GL_TEXTURE_2D, r.bloom1);
    bindSampler(gl, c, "BloomTexture2", 4, GL_TEXTURE_2D, r.bloom2);
    bindSampler(gl, c, "BloomTexture3", 5, GL_TEXTURE_2D, r.bloom3);
    bindSampler(gl, c, "PostTexture", 6, GL_TEXTURE_2D, r.postColour);
    bindSampler(gl, c, "SSAOTexture", 7, GL_TEXTURE_2D, r.ssaoColour);
    bindSampler(gl, c, "DoFTexture", 8, GL_TEXTURE_2D, r.dofColour);
    bindSampler(gl, c, "OverlayTexture", 9, GL_TEXTURE_2D, inputs.overlayTexture);
    timed(11, [&] { drawPass(gl, r.sceneTarget, GL_COLOR_ATTACHMENT4, overwritePass, vertexArray); });

    gl.glUseProgram(programs.spectralProgram);
    setUniform(gl, programs.spectralProgram, "time", t);
    setUniform(gl, programs.spectralProgram, "disable", inputs.switches.postProcessOn);
    setUniform(gl, programs.spectralProgram, "resolution", W, H);
    bindSampler(gl, programs.spectralProgram, "fboTexture", 0, GL_TEXTURE_2D, r.compositeColour);
    // With post-processing on, the spectral pass writes 1 into alpha, where
    // FXAA finds its luma: no pixel has any contrast and FXAA would copy its
    // input unchanged. The spectral pass then draws the window itself.
    if (postProcessing) {
        timed(12, [&] { drawPass(gl, window, GL_BACK, clearedPass, vertexArray); });
        return;
    }
    timed(12, [&] { drawPass(gl, r.sceneTarget, GL_COLOR_ATTACHMENT0, overwritePass, vertexArray); });

    pass(programs.fxaaProgram, W, H, r.sceneColour);
    timed(13, [&] { drawPass(gl, window, GL_BACK, clearedPass, vertexArray); });
}
