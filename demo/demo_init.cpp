// Building the Demo's GPU resources behind the loading screen.

#include "assets/load_texture_catalogue.h"
#include "core/screen_size.h"
#include "demo/demo.h"
#include "scenes/noise_corners.h"

void Demo::loadingStepDone(const LoadingProgress& progress) {
    if (progress) progress(loadingStep_);
    ++loadingStep_;
}

void Demo::renderNoiseTexture() {
    passHelper_.drawFixedSizePass(targets_.noiseTarget, programs_.noiseProgram, GL_COLOR_ATTACHMENT0,
                                 fullscreen_.vertexArray);
    updateNoiseCorners(targets_.noiseColour, noiseCorners_);
}

bool Demo::init(const LoadingProgress& progress, const PngDecodeOptions& imageDecoding) {
    // The images need no GL: they decode while this thread builds the
    // targets and compiles the programs.
    PngDecodes catalogueImages = decodeCatalogueImages(imageDecoding);
    const LoadingStepDone stepDone = [&] { loadingStepDone(progress); };
    createRenderTargets(*this, screenWidth, screenHeight, targets_);
    stepDone();
    createFullscreenTriangle(*this, fullscreen_);
    stepDone();
    schedule_.init(timeline_);
    createPostPrograms(*this, programs_, stepDone);
    stepDone();
    textRenderer_.init();
    stepDone();
    // The catalogue first renders the noise texture, then uploads the images.
    renderNoiseTexture();
    loadTextureCatalogue(textureLoader_, textures_, stepDone, catalogueImages);
    // The copies the passes read, made here so that no frame makes any.
    unpackSceneTextures(unpacked_, textures_, fullscreen_.vertexArray);
    stepDone();
    particles_.buildParticles();
    stepDone();
    quadRenderer_.buildQuadPrograms();
    stepDone();
    quadRenderer_.buildWorldQuad(0.5f, 0.5f, 0.0f);
    quadRenderer_.buildScreenQuad(1.0f, 1.0f);
    return true;
}
