#pragma once

// The post passes of a frame as one table: each pass's name, program, the
// target and attachment it writes, the size its resolution names and the
// textures its samplers read, unit by unit. The chain draws from it, and
// tools that time or list the passes take the names from it.

#include "gl/render_targets.h"
#include "scenes/scene_programs.h"

// The thirteen post passes, in the order they run.
enum class PostPass {
    bright,
    fringe,
    blurHorizontal1,
    blurHorizontal2,
    blurHorizontal3,
    blurVertical1,
    blurVertical2,
    blurVertical3,
    occlusion,
    depthOfField,
    composite,
    spectral,
    fxaa,
};
constexpr int postPassCount = 13;

// Where a sampler's texture comes from: a render target's texture, or one of
// the two images the frame supplies.
enum class PassTexture {
    target,   // PassInput::texture of the render targets
    dirt,     // the catalogue's lens-dirt image
    overlay,  // the scene's overlay image
};

// One sampler of a pass; a pass's inputs go to units 0, 1, ... in order.
struct PassInput {
    const char* sampler;
    PassTexture from;
    GLuint RenderTargets::*texture;  // for PassTexture::target
};

struct PostPassInfo {
    PostPass pass;
    const char* name;                         // as tables and overlays show it
    ShaderProgram ScenePrograms::*program;    // variants may stand in for it per frame (postProgramFor)
    // The target written; null for the window. Whichever pass runs last in a
    // frame draws the window's back buffer instead (cleared first).
    RenderTarget RenderTargets::*target;
    GLenum drawBuffer;
    // resolution = (W / widthDivisor, H / heightDivisor), the written size.
    float widthDivisor;
    float heightDivisor;
    const PassInput* inputs;
    int inputCount;
};

// The table, indexed by PostPass.
const PostPassInfo& postPassInfo(PostPass pass);
inline const PostPassInfo& postPassInfo(int index) { return postPassInfo(static_cast<PostPass>(index)); }

// The composite's samplers in unit order (also the composite's own inputs).
extern const PassInput compositeInputs[10];
