#pragma once

#include "scenes/scene_passes.h"

// The post-processing switches of a frame, each 0.0 or 1.0 as the composite
// and spectral programs read them.
struct PostSwitches {
    float depthOfFieldOn = 1.0f;
    float postProcessOn = 1.0f;
    float distortOn = 0.0f;
};

// Called before and after each post pass that runs (numbered 1 to 13, so a
// pass left out leaves a gap) when set, for measuring them.
struct PostPassHook {
    void (*call)(void* context, int pass, bool starting) = nullptr;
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

// The thirteen post passes after a frame's scene and layers: bright pass,
// fringe, three horizontal and three vertical blurs, ambient occlusion,
// depth of field, composite, spectral distortion and FXAA, the last into the
// window's back buffer. A pass whose result the frame would not read is left
// out: the depth of field when its switch is off; the blurs, occlusion and
// depth of field when post-processing is off; and FXAA when post-processing
// is on (the spectral pass leaves it no contrast to find, so the spectral
// pass draws into the window instead).
void drawPostChain(const ScenePass& pass, const PostInputs& inputs, float t);
