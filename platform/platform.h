#pragma once

// The platform layer: the only part of the program that talks to the
// operating system's window, input, clock and message-box services. Its
// functions are shaped after what the demo needs, so that a second backend is
// one new folder.

#include <cstdint>
#include <vector>

namespace platform {

// Starts the video subsystem. False when no display can be reached.
bool initialize();
void shutdown();

// Milliseconds since an arbitrary start; wraps at 2^32 like any 32-bit clock.
uint32_t milliseconds();

// Shows a modal message box with an exclamation icon and waits for the user.
// The text also goes to standard error, so a failure is never silent.
void showErrorMessage(const char* caption, const char* text);

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;  // 4 for the usual 24- and 32-bit true-colour modes
};

// The primary display's modes in the platform's own order.
std::vector<DisplayMode> displayModes();

// The desktop size of the primary display, or false when unknown.
bool desktopSize(int& width, int& height);

// Whether the mode a fullscreen window ended up in is the one it asked for:
// the same size at 32 bits. The window system records a fullscreen mode and
// switches only when the window is shown, so a listed mode can still be
// refused then; the window must not go on at another size.
bool fullscreenModeTaken(int requestedWidth, int requestedHeight, const DisplayMode& current);

struct GLWindowSettings {
    const char* title = "";
    int width = 0;
    int height = 0;
    bool fullscreen = false;  // a real display-mode change to width x height at 32 bits
    bool vsync = true;
    bool hidden = false;        // never shown (off-screen work, tests)
    bool debugContext = false;  // ask for a debug context (tests)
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
// nothing is left behind then.
GLWindow* openGLWindow(const GLWindowSettings& settings);

// Releases the context and the window, restores the display mode and shows
// the cursor again. Accepts null.
void closeGLWindow(GLWindow* window);

void swapBuffers(GLWindow* window);
void setWindowTitle(GLWindow* window, const char* title);

// Looks up an OpenGL entry point of the current context.
void* glProcAddress(const char* name);

enum class WindowEvent {
    none,         // the queue was empty
    quitRequest,  // the window was closed or Escape was pressed
    other,        // anything else, handled and consumed
};

// Takes at most one event from the queue, without waiting. While a visible
// window is open, only what the demo answers is queued at all (key presses,
// the window's close, quit): pointer motion, buttons, the wheel, key
// releases, text input and the other window events are dropped as they
// arrive, so that no backlog of them can delay Escape when one event is
// taken per frame.
WindowEvent takeEvent();

}  // namespace platform

namespace platform {

struct AudioPlayback;

// Starts playing `bytes` of 44100 Hz 16-bit little-endian stereo PCM at once
// on the default output device, from the start, exactly once; silence after
// the end. The buffer is read from the audio thread and must stay untouched
// until closeAudioPlayback returned. Null when no device can be opened (the
// caller then runs silently).
AudioPlayback* openAudioPlayback(const uint8_t* pcm, uint32_t bytes);

// Stops playback at once and closes the device. Accepts null.
void closeAudioPlayback(AudioPlayback* playback);

}  // namespace platform
