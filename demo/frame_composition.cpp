// The drawing half of a frame: the scene pass, the layers over it, and the
// thirteen post passes whose last one writes the window's back buffer.

#include <cmath>

#include "core/screen_size.h"
#include "demo/demo.h"
#include "demo/greetings.h"
#include "demo/scene_table.h"
#include "timeline/scene_clocks.h"

// The timeline moves to t first, so the drawing half reads this frame's scene, camera and
// parameters; no hooks are called.
void Demo::frame(float t) {
    schedule_.update(timeline_, t);
    drawFrame(t, PostPassHook{}, FrameStageHook{});
}

// Used for frames nobody looks at, such as the replayed frames before a kept one.
void Demo::stepTimeline(float t) { schedule_.update(timeline_, t); }

void Demo::drawMoment(float t, const MomentOptions& options) {
    if (options.camera == nullptr) {
        drawFrame(t, options.postPassHook, options.stageHook);
        return;
    }
    // The timeline carries its camera on from frame to frame: the pose is
    // for this picture alone.
    const Timeline scheduled = timeline_;
    timeline_.poseCamera(*options.camera);
    drawFrame(t, options.postPassHook, options.stageHook);
    timeline_ = scheduled;
}

void Demo::drawFrame(float t, const PostPassHook& postPassHook, const FrameStageHook& stageHook) {
    // Must come first: it sets postSwitches_, which the post inputs copy below.
    drawSceneAndLayers(t, stageHook);
    const SceneParameters& p = timeline_.sceneParameters;
    PostInputs inputs;
    inputs.switches = postSwitches_;
    inputs.focalDepth = p.focalDepth;
    inputs.fstop = p.fstop;
    inputs.overlayAmount = p.overlayAmount;
    // The scene parameters name the overlay; the catalogue turns that into a texture for the post
    // chain.
    inputs.overlayTexture = textures_.textureFor(p.overlayTexture);
    inputs.hook = postPassHook;
    drawPostChain(scenePass(), inputs, t);
}

// Points every following draw at attachment 5 of sceneTarget, the layer buffer, and clears it; a
// scene's draws before its switch go to the scene buffers instead.
void Demo::layerSwitch() {
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.sceneTarget.framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT5);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Demo::drawSceneOf(int scene, float t) {
    const SceneRow& row = sceneRow(scene);
    // A row with its own clock, the lattice's, maps frame time through the beat length; every
    // other scene draws at t itself.
    const float sceneTime = row.clock != nullptr ? row.clock(t, timeline_.beatLength) : t;
    row.pass(scenePass(), sceneTime);
}

void Demo::drawSceneAndLayers(float t, const FrameStageHook& stageHook) {
    const SceneRow& row = sceneRow(timeline_.sceneId);
    // Chosen from the row and the frame time before anything is drawn, and kept in postSwitches_
    // for drawFrame and postSwitches().
    postSwitches_ = postSwitchesOf(row, t);
    const auto announce = [&stageHook](FrameStage stage, bool starting) {
        if (stageHook.call != nullptr) stageHook.call(stageHook.context, stage, starting);
    };
    announce(FrameStage::scenePass, true);
    drawSceneOf(timeline_.sceneId, t);
    announce(FrameStage::scenePass, false);
    announce(FrameStage::layers, true);
    (this->*row.layers)(t);
    announce(FrameStage::layers, false);
}

ParticleDraw Demo::particleDraw(int arrayIndex, float t, float fade) const {
    const SceneParameters& p = timeline_.sceneParameters;
    ParticleDraw draw;
    draw.arrayIndex = arrayIndex;
    draw.time = t;
    // Size stays 1; the field of view comes from fovScale, and the model matrix is the timeline's
    // view matrix.
    draw.size = 1.0f;
    draw.tanHalfFov = timeline_.fovScale;
    draw.fade = fade;
    draw.control1 = p.particleControl1;
    draw.control2 = p.particleControl2;
    draw.control3 = p.particleControl3;
    draw.modelMatrix = timeline_.viewMatrix;
    return draw;
}

void Demo::drawTunnelLayers(float t) {
    const Timeline& s = timeline_;
    int image = 0;
    float tilesOn = 0.0f;
    // Fills image and tilesOn for this moment; the tile sprite goes into the scene buffers, and
    // the switch after it leaves the layer cleared.
    tunnelTile(t, s.beatLength, image, tilesOn);
    quadRenderer_.drawTileQuad(s.fovScale, s.viewMatrix, s.sceneParameters.spritePosition, t, tilesOn,
                              textures_.tileImageTextures[image]);
    layerSwitch();
}

void Demo::drawZoomLayers(float t) {
    const SceneParameters& p = timeline_.sceneParameters;
    const int k = zoomCaptionPair(t, timeline_.beatLength);
    // Captions come in pairs: pair k uses textures 2k and 2k+1, so k = 1 shows 2 and 3. Widths
    // scale by heightOverWidth_, and the two sway half a radian apart.
    quadRenderer_.drawScreenQuad(ScreenPlacement{0.8f * sineOf(t), 0.3f, 0.768f * heightOverWidth_, 0.128f},
                                p.layerFade, textures_.captionTextures[2 * k]);
    quadRenderer_.drawScreenQuad(ScreenPlacement{0.8f * sineOf(t + 0.5f), -0.3f, 1.024f * heightOverWidth_, 0.4f},
                                p.layerFade, textures_.captionTextures[2 * k + 1]);
    // No layer switch: the layer keeps the cleared content scene 1 left.
}

void Demo::drawTubesLayers(float t) {
    const Timeline& s = timeline_;
    const SceneParameters& p = s.sceneParameters;
    // Two thin white lines, mirrored at plus and minus motionValue, drawn before the switch into
    // the scene buffers.
    quadRenderer_.drawScreenQuad(ScreenPlacement{p.motionValue, 0.15f, 1.28f * heightOverWidth_, 0.005f}, 1.0f,
                                textures_.whiteTexture);
    quadRenderer_.drawScreenQuad(ScreenPlacement{-p.motionValue, -0.15f, 1.28f * heightOverWidth_, 0.005f}, 1.0f,
                                textures_.whiteTexture);
    layerSwitch();
    // The drift particles and the banner land in the cleared layer buffer; the particles sample
    // the noise colour.
    particles_.drawDriftParticles(particleDraw(0, t, p.particleFade), targets_.noiseColour);
    quadRenderer_.drawScreenQuad(ScreenPlacement{0.0f, 0.0f, 1.28f * heightOverWidth_, 0.128f}, p.layerFade,
                                textures_.bannerTexture);
}

void Demo::drawMetaballLayers(float t) {
    const Timeline& s = timeline_;
    const SceneParameters& p = s.sceneParameters;
    layerSwitch();
    particles_.drawCloudParticles(particleDraw(0, t, p.sceneFade), Vec3{0.0f, 0.0f, 0.0f});
    // Greetings appear only after greetingsBeat beats, in seconds greetingsBeat times beatLength.
    if (t > static_cast<float>(greetingsBeat) * s.beatLength) {
        quadRenderer_.drawScreenQuad(ScreenPlacement{0.0f, 0.65f, 1.0f, 0.005f}, p.layerFade, textures_.whiteTexture);
        quadRenderer_.drawScreenQuad(ScreenPlacement{0.39f, 0.0f, 0.005f * heightOverWidth_, 1.0f}, p.layerFade,
                                    textures_.whiteTexture);
        const TextColour white{1.0f, 1.0f, 1.0f, p.layerFade};
        textRenderer_.drawText(greetingsText, greetingsLength, TextPlacement{0.4f, 0.55f, 0.0007f, 0.0008f}, white);
        textRenderer_.drawText(titleText, titleLength, TextPlacement{-0.44f, 0.67f, 0.0005f, 0.0005f}, white);
    }
}

void Demo::drawSpheresLayers(float t) {
    const Timeline& s = timeline_;
    const SceneParameters& p = s.sceneParameters;
    // The sun sprite goes into the scene buffers, before the switch.
    quadRenderer_.drawSunSprite(s.fovScale, p.sceneFade, s.viewMatrix, p.spritePosition, t);
    layerSwitch();
    particles_.drawCloudParticles(particleDraw(0, t, p.sceneFade), s.cameraPosition);
    // Array 0 is the cloud and array 1 the soft particles, which read sceneDepth from the pass
    // just drawn.
    particles_.drawSoftParticles(particleDraw(1, t, p.sceneFade), textures_.particleSpriteTexture, targets_.sceneDepth,
                                s.cameraPosition);
}

void Demo::drawLatticeLayers(float t) {
    const Timeline& s = timeline_;
    const SceneParameters& p = s.sceneParameters;
    layerSwitch();
    // The cloud gets a fixed point 50 below the origin in y, where the spheres pass the camera
    // position.
    particles_.drawCloudParticles(particleDraw(0, t, p.sceneFade), Vec3{0.0f, -50.0f, 0.0f});
}

void Demo::drawPictureLayers(float /*t*/) {
    // Clears the layer first, so the faded copy is all it holds.
    layerSwitch();
    // The picture just drawn, copied into the layer.
    quadRenderer_.drawScreenQuad(ScreenPlacement{0.0f, 0.0f, 1.0f, 1.0f}, timeline_.sceneParameters.layerFade,
                                targets_.sceneColour);
}
