/*
 * Describes every post pass as one row of a table kept in PostPass order, so postPassInfo finds a
 * pass by using its enum value as the index. Each row names its program and target as member
 * pointers into ScenePrograms and RenderTargets, so one table serves whatever instances the chain
 * is given. A row's inputs are a small array of samplers bound to texture units 0, 1 and on in
 * array order, and the row carries the array with a count taken from its own length.
 */
#include "scenes/post_passes.h"

namespace {

using RT = RenderTargets;
using SP = ScenePrograms;
// Every sampler below reads a render target's texture; only the composite's dirt and overlay
// images come from elsewhere.
constexpr PassTexture fromTarget = PassTexture::target;

const PassInput brightInputs[] = {{"fboTexture", fromTarget, &RT::sceneColour}};
// The fringe writes attachment 1 of the half-size target while the bright pass wrote attachment 0,
// so it never samples the image it draws into.
const PassInput fringeInputs[] = {{"fboTexture", fromTarget, &RT::brightColour}};
// Horizontal blurs read the previous level (the first reads the fringe),
// vertical ones their own level's horizontal result.
const PassInput blurHorizontal1Inputs[] = {{"fboTexture", fromTarget, &RT::fringeColour}};
// Every horizontal blur runs before any vertical one, so level 2 starts from level 1's horizontal
// result alone, and level 3 from level 2's.
const PassInput blurHorizontal2Inputs[] = {{"fboTexture", fromTarget, &RT::bloomBlur1}};
const PassInput blurHorizontal3Inputs[] = {{"fboTexture", fromTarget, &RT::bloomBlur2}};
const PassInput blurVertical1Inputs[] = {{"fboTexture", fromTarget, &RT::bloomBlur1}};
const PassInput blurVertical2Inputs[] = {{"fboTexture", fromTarget, &RT::bloomBlur2}};
const PassInput blurVertical3Inputs[] = {{"fboTexture", fromTarget, &RT::bloomBlur3}};
// The occlusion program declares fboTexture without reading it.
const PassInput occlusionInputs[] = {{"fboTexture", fromTarget, &RT::sceneColour},
                                     {"depthBuffer", fromTarget, &RT::sceneDepth}};
// The same two images as the occlusion: the scene's colour on unit 0 and its depth on unit 1.
const PassInput depthOfFieldInputs[] = {{"fboTexture", fromTarget, &RT::sceneColour},
                                        {"depthBuffer", fromTarget, &RT::sceneDepth}};
// The spectral pass writes attachment 0 of the scene target, apart from the composite's attachment
// 4 that it reads.
const PassInput spectralInputs[] = {{"fboTexture", fromTarget, &RT::compositeColour}};
const PassInput fxaaInputs[] = {{"fboTexture", fromTarget, &RT::sceneColour}};

// Takes the count from the array's type, so a row's inputCount cannot drift from the samplers
// listed; for compositeInputs the declared bound of 10 is what it sees.
template <size_t N>
constexpr int countOf(const PassInput (&)[N]) {
    return int(N);
}

// Expands to the row's two fields, inputs and inputCount.
#define KALMERION_INPUTS(list) list, countOf(list)

// Bloom levels are twice as wide in proportion as the window: a quarter,
// an eighth and a sixteenth of the width, half, a quarter and an eighth of
// the height.
const PostPassInfo passes[postPassCount] = {
    {PostPass::bright, "bright pass", &SP::brightProgram, &RT::halfTarget, GL_COLOR_ATTACHMENT0, 2, 2,
     KALMERION_INPUTS(brightInputs)},
    {PostPass::fringe, "chromatic fringe", &SP::fringeProgram, &RT::halfTarget, GL_COLOR_ATTACHMENT1, 2, 2,
     KALMERION_INPUTS(fringeInputs)},
    {PostPass::blurHorizontal1, "horizontal blur, level 1", &SP::blurHorizontalProgram, &RT::bloomTarget1,
     GL_COLOR_ATTACHMENT0, 4, 2, KALMERION_INPUTS(blurHorizontal1Inputs)},
    {PostPass::blurHorizontal2, "horizontal blur, level 2", &SP::blurHorizontalProgram, &RT::bloomTarget2,
     GL_COLOR_ATTACHMENT0, 8, 4, KALMERION_INPUTS(blurHorizontal2Inputs)},
    {PostPass::blurHorizontal3, "horizontal blur, level 3", &SP::blurHorizontalProgram, &RT::bloomTarget3,
     GL_COLOR_ATTACHMENT0, 16, 8, KALMERION_INPUTS(blurHorizontal3Inputs)},
    {PostPass::blurVertical1, "vertical blur, level 1", &SP::blurVerticalProgram, &RT::bloomTarget1,
     GL_COLOR_ATTACHMENT1, 4, 2, KALMERION_INPUTS(blurVertical1Inputs)},
    {PostPass::blurVertical2, "vertical blur, level 2", &SP::blurVerticalProgram, &RT::bloomTarget2,
     GL_COLOR_ATTACHMENT1, 8, 4, KALMERION_INPUTS(blurVertical2Inputs)},
    {PostPass::blurVertical3, "vertical blur, level 3", &SP::blurVerticalProgram, &RT::bloomTarget3,
     GL_COLOR_ATTACHMENT1, 16, 8, KALMERION_INPUTS(blurVertical3Inputs)},
    {PostPass::occlusion, "ambient occlusion", &SP::ssaoProgram, &RT::halfTarget, GL_COLOR_ATTACHMENT2, 2, 2,
     KALMERION_INPUTS(occlusionInputs)},
    {PostPass::depthOfField, "depth of field", &SP::depthOfFieldProgram, &RT::halfTarget, GL_COLOR_ATTACHMENT3, 2,
     2, KALMERION_INPUTS(depthOfFieldInputs)},
    {PostPass::composite, "composite", &SP::compositeProgram, &RT::sceneTarget, GL_COLOR_ATTACHMENT4, 1, 1,
     KALMERION_INPUTS(compositeInputs)},
    {PostPass::spectral, "spectral distortion", &SP::spectralProgram, &RT::sceneTarget, GL_COLOR_ATTACHMENT0, 1, 1,
     KALMERION_INPUTS(spectralInputs)},
    {PostPass::fxaa, "FXAA", &SP::fxaaProgram, nullptr, GL_BACK, 1, 1,
     KALMERION_INPUTS(fxaaInputs)},
};

#undef KALMERION_INPUTS

}  // namespace

// Declared extern in the header, so it is defined outside the unnamed namespace; the table's
// composite row points at it. The dirt and overlay entries have no target member: their images
// come from the frame, chosen by PassTexture.
const PassInput compositeInputs[10] = {
    {"fboTexture", fromTarget, &RT::sceneColour},
    {"DirtTexture", PassTexture::dirt, nullptr},
    {"SunTexture", fromTarget, &RT::sunColour},
    {"BloomTexture1", fromTarget, &RT::bloom1},
    {"BloomTexture2", fromTarget, &RT::bloom2},
    {"BloomTexture3", fromTarget, &RT::bloom3},
    {"PostTexture", fromTarget, &RT::postColour},
    {"SSAOTexture", fromTarget, &RT::ssaoColour},
    {"DoFTexture", fromTarget, &RT::dofColour},
    {"OverlayTexture", PassTexture::overlay, nullptr},
};

// The row at the enum's value, which holds only while the rows stay in PostPass order, as with
// bright at 0 and FXAA at 12.
const PostPassInfo& postPassInfo(PostPass pass) { return passes[static_cast<int>(pass)]; }
