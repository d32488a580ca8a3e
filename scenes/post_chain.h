#pragma once

#include "scenes/scene_passes.h"

// The post-processing switches of a frame, each 0.0 or 1.0 as the composite
// and spectral programs read them.
struct PostSwitches {
    float depthOfFieldOn = 1.0f;
    float postProcessOn = 1.0f;
    float distortOn = 0.0f;
};

// Called before and after each of the thirteen post passes (numbered 1 to
// 13) when set, for measuring them.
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
// window's back buffer.
void drawPostChain(const ScenePass& pass, const PostInputs& inputs, float t);
