#pragma once

#include "scenes/post_passes.h"
#include "scenes/scene_passes.h"

// The post-processing switches of a frame. The composite and spectral
// programs read them as floats (DOFdisable, disable, distort), converted
// only when they are set.
struct PostSwitches {
    bool depthOfField = true;
    bool postProcessing = true;
    bool filmDistortion = false;
    // Not a switch of the passes but a fact of the scene: its pass left every
    // pixel at the far depth, so the occlusion image is white everywhere.
    bool farDepth = false;
};

// Called before and after each post pass that runs, with its table entry,
// when set: a measuring tool wraps each pass in its timer.
struct PostPassHook {
    void (*call)(void* context, const PostPassInfo& pass, bool starting) = nullptr;
    void* context = nullptr;
};

// What the post chain reads beyond the scene pass's resources.
struct PostInputs {
    PostSwitches switches;
    float focalDepth = 0.0f;
    float fstop = 0.0f;
    float overlayAmount = 0.0f;
    GLuint overlayTexture = 0;  // the scene's overlay image
    PostPassHook hook;
};

// Whether a frame with these switches runs the pass. A pass whose result the
// frame would not read is left out: the depth of field when its switch is
// off; the blurs, occlusion and depth of field when post-processing is off;
// and FXAA when post-processing is on (the spectral pass writes alpha 1,
// where FXAA finds its luma, so it would copy its input unchanged; the
// spectral pass draws into the window instead). The bright pass and the
// fringe always run: the next frame's scene pass reads the fringe image.
bool postPassRuns(PostPass pass, const PostSwitches& switches);

// The program of a post pass for a frame: a variant specialised for its
// switches where one exists (the composite's and the spectral pass's), else
// the pass's own.
ShaderProgram postProgramFor(const ScenePrograms& programs, const PostPassInfo& pass, const PostSwitches& switches);

// The post passes of the table after a frame's scene and layers, those that
// run for the frame's switches, the last into the window's back buffer.
void drawPostChain(const ScenePass& pass, const PostInputs& inputs, float t);
