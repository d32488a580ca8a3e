// The drawing half of a frame: the scene pass, the layers over it, and the
// thirteen post passes whose last one writes the window's back buffer.

#include <cmath>

#include "app/screen_size.h"
#include "gl/uniforms.h"
#include "timeline/demo.h"
#include "timeline/greetings.h"

// The timeline half runs first because drawing reads the sceneId, parameters, matrices and
// fovScale it sets for this t.
void Demo::frame(float t) {
    updateTimeline(t);
    drawFrame(t);
}

// Later draws go to the layer attachment only, so the scene's own colour is kept; the clear uses
// whatever clear colour is current.
void Demo::layerSwitch() {
    glBindFramebuffer(GL_FRAMEBUFFER, targets.sceneTarget.framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT5);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Scene 6 runs on its own clock, remapped per camera phase; each jump shows
// as a cut in the lattice's motion.
float latticeClock(float t, float beatLength) {
    // The strict comparisons put each threshold on the earlier branch. Example with the 0.48 s
    // beat: at 272 beats (130.56 s) the clock jumps from 1.3 × 130.56 = 169.728 to 1.9 × 130.56 −
    // 2 = 246.064.
    if (t > 272.0f * beatLength) return 1.9f * t - 2.0f;
    if (t > 256.0f * beatLength) return 1.3f * t;
    // At 240 beats (115.2 s) the clock leaps from 110.2 to 224.4.
    if (t > 240.0f * beatLength) return 2.0f * t - 6.0f;
    return t - 5.0f;
}

void tunnelTile(float t, float beatLength, int& image, float& tilesOn) {
    // The image advances once a second from t = 2, cycling 0 to 5. Example: t = 9.5 gives
    // floor(7.5) = 7, so image 1.
    image = static_cast<int>(std::floor(static_cast<double>(t - 2.0f))) % 6;
    // Multiplying by about 1/6 makes c flip every six seconds: at t = 9.5, floor(1.25) = 1, so
    // tiles are on; at t = 5, floor(0.5) = 0, so they are off.
    int c = static_cast<int>(std::floor(static_cast<double>((t - 2.0f) * 0.16666667f))) % 2;
    // From 328 beats (157.44 s) on, the tiles stay on.
    if (t > 328.0f * beatLength) c = 1;
    tilesOn = static_cast<float>(c);
}

int zoomCaptionPair(float t, float beatLength) {
    int k = 0;
    // 351 beats is 168.48 s and 363 beats is 174.24 s at 0.48 s a beat; the later test overrides
    // the earlier.
    if (t > 351.0f * beatLength) k = 1;
    if (t > 363.0f * beatLength) k = 2;
    return k;
}

// Each case sets the three switches that drawPostChain hands to the composite and spectral passes,
// draws the scene pass, then draws layers. Anything drawn before layerSwitch lands in the scene's
// own colour and goes through every post pass with it. Anything drawn after lands in the layer
// that the composite reads as PostTexture.
void Demo::drawSceneAndLayers(float t) {
    const SceneParameters& p = sceneParameters;
    switch (sceneId) {
        case 1: {
            depthOfFieldOn = 1.0f;
            postProcessOn = 1.0f;
            distortOn = 0.0f;
            drawTunnelScene(t);
            int image = 0;
            float tilesOn = 0.0f;
            tunnelTile(t, beatLength, image, tilesOn);
            // The tile quad goes into the scene colour, before the switch, with the image and
            // on/off state that tunnelTile chose.
            quadRenderer.drawTileQuad(fovScale, viewMatrix, p.spritePosition, t, tilesOn,
                                      textures.tileImageTextures[image]);
            layerSwitch();
            break;
        }
        case 2: {
            depthOfFieldOn = 0.0f;
            postProcessOn = 1.0f;
            distortOn = 0.0f;
            // Pair k selects caption textures 2k and 2k+1, so pair 1 uses textures 2 and 3.
            const int k = zoomCaptionPair(t, beatLength);
            drawZoomScene(t);
            // Widths are multiplied by heightOverWidth so the captions keep their shape on any
            // aspect ratio. The two captions swing sideways with sin(t), the lower one half a
            // radian ahead.
            quadRenderer.drawScreenQuad(0.8f * std::sin(t), 0.3f, 0.768f * heightOverWidth, 0.128f, p.layerFade,
                                        textures.captionTextures[2 * k]);
            quadRenderer.drawScreenQuad(0.8f * std::sin(t + 0.5f), -0.3f, 1.024f * heightOverWidth, 0.4f, p.layerFade,
                                        textures.captionTextures[2 * k + 1]);
            // No layer switch: the layer keeps the cleared content scene 1 left.
            break;
        }
        case 3: {
            depthOfFieldOn = 0.0f;
            postProcessOn = 1.0f;
            // The distortion is on only strictly between 4 and 6 seconds.
            distortOn = (t > 4.0f && t < 6.0f) ? 1.0f : 0.0f;
            drawTubesScene(t);
            // Two thin white bars at y ±0.15, mirrored in x by motionValue, drawn into the scene
            // colour.
            quadRenderer.drawScreenQuad(p.motionValue, 0.15f, 1.28f * heightOverWidth, 0.005f, 1.0f,
                                        textures.whiteTexture);
            quadRenderer.drawScreenQuad(-p.motionValue, -0.15f, 1.28f * heightOverWidth, 0.005f, 1.0f,
                                        textures.whiteTexture);
            layerSwitch();
            particles.drawDriftParticles(0, t, 1.0f, fovScale, p.particleFade, p.particleControl1, p.particleControl2,
                                         p.particleControl3, viewMatrix, targets.noiseColour);
            // The banner sits in the layer, centred, and fades with layerFade.
            quadRenderer.drawScreenQuad(0.0f, 0.0f, 1.28f * heightOverWidth, 0.128f, p.layerFade,
                                        textures.bannerTexture);
            break;
        }
        case 4: {
            depthOfFieldOn = 0.0f;
            postProcessOn = 1.0f;
            // Distortion stays on for the whole metaball scene.
            distortOn = 1.0f;
            drawMetaballScene(t);
            layerSwitch();
            particles.drawCloudParticles(0, t, 1.0f, fovScale, p.sceneFade, p.particleControl1, p.particleControl2,
                                         p.particleControl3, viewMatrix, Vec3{0.0f, 0.0f, 0.0f});
            // The lines and text appear only after 137 beats (65.76 s), drawn into the layer after
            // the particles.
            if (t > 137.0f * beatLength) {
                quadRenderer.drawScreenQuad(0.0f, 0.65f, 1.0f, 0.005f, p.layerFade, textures.whiteTexture);
                quadRenderer.drawScreenQuad(0.39f, 0.0f, 0.005f * heightOverWidth, 1.0f, p.layerFade,
                                            textures.whiteTexture);
                textRenderer.drawText(greetingsText, greetingsLength, 0.4f, 0.55f, 0.0007f, 0.0008f, 1.0f, 1.0f,
                                      1.0f, p.layerFade);
                textRenderer.drawText(titleText, titleLength, -0.44f, 0.67f, 0.0005f, 0.0005f, 1.0f, 1.0f, 1.0f,
                                      p.layerFade);
            }
            break;
        }
        case 5: {
            depthOfFieldOn = 0.0f;
            postProcessOn = 1.0f;
            distortOn = 0.0f;
            drawSpheresScene(t);
            // The sun sprite is drawn into the scene colour, before the switch.
            quadRenderer.drawSunSprite(fovScale, p.sceneFade, viewMatrix, p.spritePosition, t);
            layerSwitch();
            particles.drawCloudParticles(0, t, 1.0f, fovScale, p.sceneFade, p.particleControl1, p.particleControl2,
                                         p.particleControl3, viewMatrix, cameraPosition);
            // The soft particles also get the scene pass's depth texture.
            particles.drawSoftParticles(1, t, 1.0f, fovScale, p.sceneFade, p.particleControl1, p.particleControl2,
                                        p.particleControl3, viewMatrix, textures.particleSpriteTexture,
                                        targets.sceneDepth, cameraPosition);
            break;
        }
        case 6: {
            depthOfFieldOn = 0.0f;
            postProcessOn = 1.0f;
            distortOn = 0.0f;
            // Only the lattice pass runs on the remapped clock; the particles below keep the frame
            // time t, so they do not cut with it.
            drawLatticeScene(latticeClock(t, beatLength));
            layerSwitch();
            particles.drawCloudParticles(0, t, 1.0f, fovScale, p.sceneFade, p.particleControl1, p.particleControl2,
                                         p.particleControl3, viewMatrix, Vec3{0.0f, -50.0f, 0.0f});
            break;
        }
        // Every sceneId other than 1 to 6, scene 7 included, takes this branch with all three
        // switches off.
        default: {
            depthOfFieldOn = 0.0f;
            postProcessOn = 0.0f;
            distortOn = 0.0f;
            drawPictureScene(t);
            layerSwitch();
            // The picture just drawn, copied into the layer.
            quadRenderer.drawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f, p.layerFade, targets.sceneColour);
            break;
        }
    }
}

// Runs thirteen full-screen passes over the fullscreen triangle, numbered 1 to 13 for the hook in
// the order they run. The half-size passes write attachments of halfTarget and the bloom levels
// write their own targets. Passes 11 and 12 write sceneTarget before FXAA writes the window.
void Demo::drawPostChain(float t) {
    const float W = static_cast<float>(screenWidth), H = static_cast<float>(screenHeight);
    // Framebuffer 0 is the window's default framebuffer.
    const RenderTarget window{0, screenWidth, screenHeight};
    // Prepares a program that reads one texture on unit 0 at the given output resolution; the draw
    // itself follows separately.
    auto pass = [&](ShaderProgram program, float resolutionX, float resolutionY, GLuint input) {
        glUseProgram(program);
        setUniform(*this, program, "resolution", resolutionX, resolutionY);
        bindSampler(*this, program, "fboTexture", 0, GL_TEXTURE_2D, input);
    };
    const RenderTargets& r = targets;
    // Runs one pass, announcing it to the measuring hook if there is one.
    auto timed = [&](int number, auto&& draw) {
        // The hook sees each pass's number before and after it; with no hook the pass just runs.
        if (postPassHook != nullptr) postPassHook(postPassHookContext, number, true);
        draw();
        if (postPassHook != nullptr) postPassHook(postPassHookContext, number, false);
    };

    // Pass 1 reads the scene colour, and pass 2 then samples brightColour.
    pass(brightProgram, W / 2, H / 2, r.sceneColour);
    timed(1, [&] { drawPass(*this, r.halfTarget, GL_COLOR_ATTACHMENT0, false, false, fullscreen.vertexArray); });
    pass(fringeProgram, W / 2, H / 2, r.brightColour);
    timed(2, [&] { drawPass(*this, r.halfTarget, GL_COLOR_ATTACHMENT1, false, false, fullscreen.vertexArray); });

    // The bloom chain: horizontal blurs read the previous level, vertical
    // ones their own level's horizontal result.
    pass(blurHorizontalProgram, W / 4, H / 2, r.fringeColour);
    timed(3, [&] { drawPass(*this, r.bloomTarget1, GL_COLOR_ATTACHMENT0, false, false, fullscreen.vertexArray); });
    // The horizontal program stays in use, so only the resolution and the texture on the active
    // unit change. Each level halves both sizes; for 1920×1080 the levels are 480×540, 240×270 and
    // 120×135.
    setUniform(*this, blurHorizontalProgram, "resolution", W / 8, H / 4);
    glBindTexture(GL_TEXTURE_2D, r.bloomBlur1);
    timed(4, [&] { drawPass(*this, r.bloomTarget2, GL_COLOR_ATTACHMENT0, false, false, fullscreen.vertexArray); });
    setUniform(*this, blurHorizontalProgram, "resolution", W / 16, H / 8);
    glBindTexture(GL_TEXTURE_2D, r.bloomBlur2);
    timed(5, [&] { drawPass(*this, r.bloomTarget3, GL_COLOR_ATTACHMENT0, false, false, fullscreen.vertexArray); });
    // The vertical passes use the same three resolutions and write attachment 1 of each bloom
    // target.
    pass(blurVerticalProgram, W / 4, H / 2, r.bloomBlur1);
    timed(6, [&] { drawPass(*this, r.bloomTarget1, GL_COLOR_ATTACHMENT1, false, false, fullscreen.vertexArray); });
    setUniform(*this, blurVerticalProgram, "resolution", W / 8, H / 4);
    glBindTexture(GL_TEXTURE_2D, r.bloomBlur2);
    timed(7, [&] { drawPass(*this, r.bloomTarget2, GL_COLOR_ATTACHMENT1, false, false, fullscreen.vertexArray); });
    setUniform(*this, blurVerticalProgram, "resolution", W / 16, H / 8);
    glBindTexture(GL_TEXTURE_2D, r.bloomBlur3);
    timed(8, [&] { drawPass(*this, r.bloomTarget3, GL_COLOR_ATTACHMENT1, false, false, fullscreen.vertexArray); });

    // SSAO reads colour on unit 0 and depth on unit 1.
    pass(ssaoProgram, W / 2, H / 2, r.sceneColour);
    bindSampler(*this, ssaoProgram, "depthBuffer", 1, GL_TEXTURE_2D, r.sceneDepth);
    timed(9, [&] { drawPass(*this, r.halfTarget, GL_COLOR_ATTACHMENT2, false, false, fullscreen.vertexArray); });

    glUseProgram(depthOfFieldProgram);
    setUniform(*this, depthOfFieldProgram, "resolution", W / 2, H / 2);
    // Focus comes from the current scene parameters each frame.
    setUniform(*this, depthOfFieldProgram, "focalDepth", sceneParameters.focalDepth);
    setUniform(*this, depthOfFieldProgram, "fstop", sceneParameters.fstop);
    bindSampler(*this, depthOfFieldProgram, "fboTexture", 0, GL_TEXTURE_2D, r.sceneColour);
    bindSampler(*this, depthOfFieldProgram, "depthBuffer", 1, GL_TEXTURE_2D, r.sceneDepth);
    timed(10, [&] { drawPass(*this, r.halfTarget, GL_COLOR_ATTACHMENT3, false, false, fullscreen.vertexArray); });

    // The composite gathers ten textures on units 0 to 9: scene, bloom levels, layer, SSAO, depth
    // of field, dirt and overlay.
    const ShaderProgram c = compositeProgram;
    glUseProgram(c);
    setUniform(*this, c, "time", t);
    setUniform(*this, c, "distort", distortOn);
    // The switches set by drawSceneAndLayers reach the shader here.
    setUniform(*this, c, "DOFdisable", depthOfFieldOn);
    setUniform(*this, c, "disable", postProcessOn);
    setUniform(*this, c, "overlay", sceneParameters.overlayAmount);
    setUniform(*this, c, "resolution", W, H);
    bindSampler(*this, c, "fboTexture", 0, GL_TEXTURE_2D, r.sceneColour);
    bindSampler(*this, c, "DirtTexture", 1, GL_TEXTURE_2D, textures.dirtTexture);
    bindSampler(*this, c, "SunTexture", 2, GL_TEXTURE_2D, r.sunColour);
    bindSampler(*this, c, "BloomTexture1", 3, GL_TEXTURE_2D, r.bloom1);
    bindSampler(*this, c, "BloomTexture2", 4, GL_TEXTURE_2D, r.bloom2);
    bindSampler(*this, c, "BloomTexture3", 5, GL_TEXTURE_2D, r.bloom3);
    bindSampler(*this, c, "PostTexture", 6, GL_TEXTURE_2D, r.postColour);
    bindSampler(*this, c, "SSAOTexture", 7, GL_TEXTURE_2D, r.ssaoColour);
    bindSampler(*this, c, "DoFTexture", 8, GL_TEXTURE_2D, r.dofColour);
    // The overlay texture is looked up each frame from the parameter, so a track can change it.
    bindSampler(*this, c, "OverlayTexture", 9, GL_TEXTURE_2D, textures.textureFor(sceneParameters.overlayTexture));
    // Written to attachment 4 of sceneTarget, not to the sceneColour it samples.
    timed(11, [&] { drawPass(*this, r.sceneTarget, GL_COLOR_ATTACHMENT4, false, false, fullscreen.vertexArray); });

    glUseProgram(spectralProgram);
    setUniform(*this, spectralProgram, "time", t);
    setUniform(*this, spectralProgram, "disable", postProcessOn);
    setUniform(*this, spectralProgram, "resolution", W, H);
    // The spectral pass reads the composite's result and writes sceneTarget's attachment 0.
    bindSampler(*this, spectralProgram, "fboTexture", 0, GL_TEXTURE_2D, r.compositeColour);
    timed(12, [&] { drawPass(*this, r.sceneTarget, GL_COLOR_ATTACHMENT0, false, false, fullscreen.vertexArray); });

    pass(fxaaProgram, W, H, r.sceneColour);
    // FXAA reads sceneColour after pass 12 has written sceneTarget's attachment 0, and draws to
    // the back buffer.
    timed(13, [&] { drawPass(*this, window, GL_BACK, true, false, fullscreen.vertexArray); });
}

// Scene and layers must come first, because the post chain reads their colour, depth and layer
// textures.
void Demo::drawFrame(float t) {
    drawSceneAndLayers(t);
    drawPostChain(t);
}
