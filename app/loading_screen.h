#pragma once

#include <cstdint>

// Where the loading picture puts its text and progress bar for a window of
// width x height at a given step. Rectangles are left, top, right, bottom in
// window pixels from the top-left corner, right and bottom exclusive.
struct LoadingScreenLayout {
    int32_t textX, textY;
    int32_t barLeft, barTop, barBottom;
    int32_t frameRight;  // the dark frame spans barLeft..frameRight
    int32_t fillRight;   // the light fill spans barLeft..fillRight
};

LoadingScreenLayout loadingScreenLayout(int32_t width, int32_t height, int32_t step);

// The two entry points beyond OpenGL 1.1 that painting needs, so that the
// loading screen can draw to the window whatever a loading task left bound.
struct LoadingScreenGL {
    void (*bindFramebuffer)(unsigned target, unsigned framebuffer) = nullptr;
    void (*useProgram)(unsigned program) = nullptr;
};

// Paints the whole loading picture into the window's back buffer with the
// current GL context: black background, the grey text "Loading please
// wait..." and the bar. Leaves every piece of GL state it touches as it was.
void paintLoadingScreen(const LoadingScreenGL& gl, int32_t width, int32_t height, int32_t step);
