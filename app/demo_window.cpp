/*
 * Wraps the platform calls for the demo's one window. create() opens it from the struct's size,
 * fullscreen and vsync fields, rejects a fullscreen mode other than the one requested, and fetches
 * the two GL entry points the loading screen needs. destroy() closes the window and resets those
 * pointers. drawLoadingScreen() returns at once whenever windowHandle is null.
 */
#include "app/demo_window.h"

#include <cstdio>

#include "app/display_mode_list.h"

#include "core/screen_size.h"
#include "app/title_clock.h"
#include "platform/input.h"
#include "platform/window.h"

bool DemoWindow::create() {
    platform::GLWindowSettings settings;
    settings.title = "KALMERION";
    settings.width = screenWidth;
    settings.height = screenHeight;
    settings.fullscreen = fullscreen;
    settings.vsync = vsync;
    windowHandle = platform::openGLWindow(settings);
    if (windowHandle == nullptr) return false;
    if (fullscreen) {
        platform::DisplayMode now;
        // A listed mode can still be refused when the window is shown, and the demo must not run
        // at another size, so the window is torn down here.
        if (!platform::currentDisplayMode(windowHandle, now) || !fullscreenModeTaken(screenWidth, screenHeight, now)) {
            std::fprintf(stderr, "kalmerion: the display refused the %d x %d mode (it is at %d x %d)\n", screenWidth,
                         screenHeight, now.width, now.height);
            destroy();
            return false;
        }
    }

    // These are looked up only once the context is current; a null result is tolerated, since
    // paintLoadingScreen skips null pointers.
    loadingScreenGL.bindFramebuffer =
        reinterpret_cast<void (*)(unsigned, unsigned)>(platform::glProcAddress("glBindFramebuffer"));
    loadingScreenGL.useProgram = reinterpret_cast<void (*)(unsigned)>(platform::glProcAddress("glUseProgram"));
    return true;
}

void DemoWindow::destroy() {
    platform::closeGLWindow(windowHandle);
    windowHandle = nullptr;
    loadingScreenGL = LoadingScreenGL{};
}

bool DemoWindow::pumpMessages() { return platform::takeEvent(windowHandle).kind == platform::InputKind::quit; }

void DemoWindow::present() { platform::swapBuffers(windowHandle); }

void DemoWindow::updateTitle(float t) {
    if (!titleClockDue(t, fullscreen, titleFrameCounter)) return;
    char title[128];
    formatTitleClock(t, screenWidth, screenHeight, title, sizeof title);
    platform::setWindowTitle(windowHandle, title);
}

void DemoWindow::drawLoadingScreen(int32_t step) {
    if (windowHandle == nullptr) return;
    paintLoadingScreen(loadingScreenGL, screenWidth, screenHeight, step);
    present();
}
