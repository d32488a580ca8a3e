#pragma once

// The window system: the session with the display, its modes, the demo's
// window and its OpenGL context, the millisecond clock and the error box.
//
// platform/ is the only part of the program that talks to the operating
// system's window, input, clock, audio and message-box services, one header
// a concern (window.h, input.h, overlay.h, setup_dialog.h, audio.h,
// modules.h, processes.h). Its functions are shaped after what the programs
// need, so that a second backend is one new folder: platform/sdl/ fills them
// with SDL2 (and Dear ImGui for the setup dialog), platform/win32/ with
// Win32, WGL and wave-out, each concern in the file of the header's name.
// Nothing outside platform/ includes an operating system or SDL header.
// Every function is called from the one thread of the program unless its
// comment says otherwise.

#include <cstdint>
#include <vector>

namespace platform {

// Starts the video subsystem. False when no display can be reached; the
// caller then reports that the window could not be opened.
bool initialize();

// True when a window system is named in the environment (an X server or a
// Wayland compositor), so that initialize() can be expected to reach it.
bool displayAvailable();

// Releases whatever initialize() started. Safe after a failed initialize().
void shutdown();

// Milliseconds since an arbitrary start; wraps at 2^32 like any 32-bit clock.
uint32_t milliseconds();

// Shows a modal message box with an exclamation icon and waits for the user,
// where a display can show one. The text also goes to standard error, so a
// failure is never silent.
void showErrorMessage(const char* caption, const char* text);

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;  // 4 for the usual 24- and 32-bit true-colour modes
};

// The primary display's modes in the platform's own order.
std::vector<DisplayMode> displayModes();

// The desktop size of the primary display in pixels, or false when unknown.
bool desktopSize(int& width, int& height);

struct GLWindowSettings {
    const char* title = "";
    int width = 0;
    int height = 0;
    bool fullscreen = false;  // a real display-mode change to width x height at 32 bits
    bool vsync = true;
    bool hidden = false;        // never shown (off-screen work, tests)
    bool debugContext = false;  // ask for a debug context (tests)
    // No window at all: an off-screen context whose default framebuffer is a
    // buffer of width x height in memory, made without any window system
    // (initialize() need not have succeeded). Implies hidden; title,
    // fullscreen and vsync do not apply. One such context at a time.
    bool offscreenOnly = false;
    // Interactive programs (the studio): the user may resize the window, and
    // takeEvent (input.h) hands out every input event instead of only the
    // quit requests the demo answers.
    bool resizable = false;
    bool interactiveInput = false;
};

// A window that is never shown, for rendering off screen (tools, tests).
inline GLWindowSettings offscreenSettings(const char* title, int width, int height) {
    GLWindowSettings settings;
    settings.title = title;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    settings.hidden = true;
    return settings;
}

struct GLWindow;

// Opens a window whose client area is exactly width x height, centred on the
// primary display, with a double-buffered OpenGL 3.3 compatibility-profile
// context (24-bit colour, 8-bit alpha, 16-bit depth, no stencil, no
// multisampling) current on the calling thread. Null when any of that fails;
// nothing is left behind then. With `hidden` set and no video subsystem
// started (no display), the context is an off-screen one, as with
// `offscreenOnly`.
GLWindow* openGLWindow(const GLWindowSettings& settings);

// A context for rendering that is never shown, current on this thread: a
// hidden window when a display can be reached, otherwise an off-screen
// context that needs no window system at all (a machine without X, a CI
// runner, ssh). Null when neither can be had. Closed with closeGLWindow, then
// shutdown.
inline GLWindow* openHiddenContext(const char* title, int width, int height) {
    GLWindowSettings settings = offscreenSettings(title, width, height);
    // Without a display the window system is not started at all.
    settings.offscreenOnly = !(displayAvailable() && initialize());
    return openGLWindow(settings);
}

// The mode the display showing `window` is in now; false when unknown. A
// window system may record a fullscreen mode and switch only when the window
// is shown, so this tells whether a requested mode was really taken.
bool currentDisplayMode(GLWindow* window, DisplayMode& mode);

// Releases the context and the window (and an overlay on it), restores the
// display mode and shows the cursor again. Accepts null.
void closeGLWindow(GLWindow* window);

// Presents the back buffer (waits for the vertical blank when the window was
// opened with vsync).
void swapBuffers(GLWindow* window);

// Replaces the window's title; ignored for null.
void setWindowTitle(GLWindow* window, const char* title);

// The size of the window's drawable in pixels; 0 x 0 for null.
void drawableSize(GLWindow* window, int& width, int& height);

// Looks up an OpenGL entry point of the current context; null when unknown.
// Entry points of OpenGL 1.1 are linked from the system GL library instead.
void* glProcAddress(const char* name);

}  // namespace platform
