#pragma once

#include <cstdint>

#include "app/loading_screen.h"

namespace platform {
struct GLWindow;
}

// The demo's one window with its OpenGL context, process-wide.
struct DemoWindow {
    bool fullscreen = false;  // a display-mode change and a borderless window
    bool vsync = true;        // swap interval 1 instead of 0
    platform::GLWindow* windowHandle = nullptr;
    int32_t titleFrameCounter = 0;
    LoadingScreenGL loadingScreenGL;

    // Opens the window of screenWidth x screenHeight (centred, titled
    // "KALMERION") with an OpenGL 3.3 compatibility context current on this
    // thread and the swap interval from vsync. False when anything that would
    // leave the context unusable failed; call destroy() then.
    bool create();

    // Restores the display mode, deletes the context, destroys the window and
    // shows the cursor. Safe to call twice and after a failed create().
    void destroy();

    // Takes at most one event; true when it was a quit request (the window
    // closed, or Escape).
    bool pumpMessages();

    // Presents the back buffer.
    void present();

    // Refreshes the title clock on every fourth call in windowed mode.
    void updateTitle(float t);

    // Paints the loading picture for a step and presents it at once.
    void drawLoadingScreen(int32_t step);
};
