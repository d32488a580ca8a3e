// Building the Demo's GPU resources behind the loading screen.

#include "assets/load_texture_catalogue.h"
#include "core/screen_size.h"
#include "demo/demo.h"

void Demo::loadingStepDone(const LoadingProgress& progress) {
    if (progress) progress(loadingStep);
    ++loadingStep;
}

void Demo::renderNoiseTexture() {
    passHelper.drawFixedSizePass(targets.noiseTarget, programs.noiseProgram, GL_COLOR_ATTACHMENT0,
                                 fullscreen.vertexArray);
}

bool Demo::init(const LoadingProgress& progress, const PngDecodeOptions& imageDecoding) {
    // The images need no GL: they decode while this thread builds the
    // targets and compiles the programs.
    PngDecodes catalogueImages = decodeCatalogueImages(imageDecoding);
    const LoadingStepDone stepDone = [&] { loadingStepDone(progress); };
    createRenderTargets(*this, screenWidth, screenHeight, targets);
    stepDone();
    createFullscreenTriangle(*this, fullscreen);
    stepDone();
    timeline.initTimeline();
    createPostPrograms(*this, programs, stepDone);
    stepDone();
    textRenderer.init();
    stepDone();
    // The catalogue first renders the noise texture, then uploads the images.
    renderNoiseTexture();
    loadTextureCatalogue(textureLoader, textures, stepDone, catalogueImages);
    stepDone();
    particles.buildParticles();
    stepDone();
    quadRenderer.buildQuadPrograms();
    stepDone();
    quadRenderer.buildWorldQuad(0.5f, 0.5f, 0.0f);
    quadRenderer.buildScreenQuad(1.0f, 1.0f);
    return true;
}
