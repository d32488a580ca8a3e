// Loading the built-in textures at start-up, behind the loading screen.

#include "app/demo_window.h"
#include "timeline/demo.h"

void Demo::loadTextureCatalogue(DemoWindow& window) {
    (void)window;
    // First the procedural noise texture, rendered once on the GPU.
    passHelper.drawFixedSizePass(targets.noiseTarget, noiseProgram, GL_COLOR_ATTACHMENT0, fullscreen.vertexArray);
}
