// Building the Demo's GPU resources behind the loading screen.

#include "app/demo_window.h"
#include "app/screen_size.h"
#include "timeline/demo.h"

// Shows the current step number, then advances it, so the first screen drawn shows step 1.
void Demo::loadingStepDone(DemoWindow& window) {
    window.drawLoadingScreen(loadingStep);
    ++loadingStep;
}

void Demo::initTimeline() { camera.position = cameraPosition; }

bool Demo::init(DemoWindow& window) {
    // Render targets and the full-screen triangle are made first, each followed by a loading step.
    createRenderTargets(*this, screenWidth, screenHeight, targets);
    loadingStepDone(window);
    createFullscreenTriangle(*this, fullscreen);
    loadingStepDone(window);
    // The timeline start needs no GL and takes no loading step of its own.
    initTimeline();
    createPostPrograms(window);
    loadingStepDone(window);
    textRenderer.init();
    loadingStepDone(window);
    loadTextureCatalogue(window);
    loadingStepDone(window);
    particles.buildParticles();
    loadingStepDone(window);
    quadRenderer.buildQuadPrograms();
    loadingStepDone(window);
    // These two quads are built after the last loading step, so they add no step.
    quadRenderer.buildWorldQuad(0.5f, 0.5f, 0.0f);
    quadRenderer.buildScreenQuad(1.0f, 1.0f);
    return true;
}
