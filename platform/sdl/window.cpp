// SDL2 backend of the window system: the video subsystem, display modes,
// the window and its OpenGL context (or an off-screen EGL context), the
// clock and the message box.

#include "platform/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/overlay.h"
#include "platform/sdl/egl_offscreen.h"
#include "platform/sdl/window_record.h"

namespace platform {

namespace {

// The display the environment names (an X server, else a Wayland
// compositor), or "" for none.
const char* displayName() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "";
}

}  // namespace

bool initialize() {
    // A demo is watched, not operated: keep the screen saver and monitor
    // power-saving away while it runs.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "kalmerion: cannot start the video subsystem: %s\n", SDL_GetError());
        return false;
    }
    // A display that is named but cannot be reached (a stale DISPLAY over
    // ssh, a server that refused the connection) makes SDL fall back to a
    // driver without a screen, where every window would open unseen and the
    // dialog wait for a key forever. Only a driver chosen by name may be one.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool screenless =
        driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (screenless && (chosen == nullptr || chosen[0] == '\0')) {
        std::fprintf(stderr, "kalmerion: cannot reach the display %s\n", displayName());
        SDL_Quit();
        return false;
    }
    SDL_DisableScreenSaver();
    return true;
}

bool displayAvailable() { return displayName()[0] != '\0'; }

void shutdown() { SDL_Quit(); }

uint32_t milliseconds() { return SDL_GetTicks(); }

void showErrorMessage(const char* caption, const char* text) {
    const size_t length = std::strlen(text);
    std::fprintf(stderr, "%s: %s%s", caption, text, (length > 0 && text[length - 1] == '\n') ? "" : "\n");
    std::fflush(stderr);
    // A box needs a display the video subsystem reached; without one the
    // line above is the message.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption, text, nullptr) != 0) {
        std::fprintf(stderr, "kalmerion: cannot show a message box: %s\n", SDL_GetError());
    }
}

std::vector<DisplayMode> displayModes() {
    std::vector<DisplayMode> modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) break;
        modes.push_back({mode.w, mode.h, static_cast<int>(SDL_BYTESPERPIXEL(mode.format))});
    }
    return modes;
}

bool desktopSize(int& width, int& height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    width = mode.w;
    height = mode.h;
    return true;
}

namespace {

void requestContextAttributes(bool debugContext) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    // Compatibility profile for quads and point sprites. No forward-compatible
    // flag: with Mesa that would yield a core context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, debugContext ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

// The exact 32-bit mode of the requested size, if the display offers one.
bool findFullscreenMode(int width, int height, SDL_DisplayMode& found) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) break;
        if (mode.w == width && mode.h == height && SDL_BYTESPERPIXEL(mode.format) == 4) {
            found = mode;
            return true;
        }
    }
    return false;
}

}  // namespace

GLWindow* openGLWindow(const GLWindowSettings& settings) {
    if (settings.offscreenOnly || (settings.hidden && SDL_WasInit(SDL_INIT_VIDEO) == 0)) {
        EglOffscreen* offscreen = openEglOffscreen(settings);
        if (offscreen == nullptr) return nullptr;
        auto* result = new GLWindow;
        result->offscreen = offscreen;
        return result;
    }
    requestContextAttributes(settings.debugContext);

    auto* result = new GLWindow;
    result->fullscreen = settings.fullscreen;
    result->interactive = settings.interactiveInput;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (settings.resizable && !settings.fullscreen) flags |= SDL_WINDOW_RESIZABLE;
    int x = 0, y = 0;
    SDL_DisplayMode mode{};
    if (settings.fullscreen) {
        if (!findFullscreenMode(settings.width, settings.height, mode)) {
            std::fprintf(stderr, "kalmerion: the display offers no %d x %d mode at 32 bits\n", settings.width,
                         settings.height);
            delete result;
            return nullptr;
        }
        flags |= SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS;
    } else {
        // Centre the client area; floor of half, so a window larger than the
        // screen gets a negative position.
        SDL_Rect bounds{0, 0, settings.width, settings.height};
        SDL_GetDisplayBounds(0, &bounds);
        x = bounds.x + ((bounds.w - settings.width) >> 1);
        y = bounds.y + ((bounds.h - settings.height) >> 1);
    }

    result->window = SDL_CreateWindow(settings.title, x, y, settings.width, settings.height, flags);
    if (result->window == nullptr) {
        std::fprintf(stderr, "kalmerion: cannot create the window: %s\n", SDL_GetError());
        closeGLWindow(result);
        return nullptr;
    }
    if (settings.fullscreen) {
        if (SDL_SetWindowDisplayMode(result->window, &mode) != 0) {
            std::fprintf(stderr, "kalmerion: the display refused the mode: %s\n", SDL_GetError());
            closeGLWindow(result);
            return nullptr;
        }
        SDL_ShowCursor(SDL_DISABLE);
    }

    result->context = SDL_GL_CreateContext(result->window);
    if (result->context == nullptr) {
        std::fprintf(stderr, "kalmerion: cannot create an OpenGL 3.3 compatibility context: %s\n", SDL_GetError());
        closeGLWindow(result);
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(result->window, result->context) != 0) {
        std::fprintf(stderr, "kalmerion: cannot make the OpenGL context current: %s\n", SDL_GetError());
        closeGLWindow(result);
        return nullptr;
    }

    if (!settings.hidden) {
        if (!settings.interactiveInput) {
            keepOnlyAnsweredEvents(true);
            result->filtersEvents = true;
        }
        SDL_ShowWindow(result->window);
        SDL_RaiseWindow(result->window);
    }
    // A refused swap interval is not an error: frames are then paced by the
    // driver's default.
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    return result;
}

// The mode switch of a fullscreen window happens on showing, and SDL goes on
// whatever the driver answered: this is the mode the display is in now.
bool currentDisplayMode(GLWindow* window, DisplayMode& mode) {
    if (window == nullptr || window->window == nullptr) return false;
    const int display = SDL_GetWindowDisplayIndex(window->window);
    SDL_DisplayMode current{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &current) != 0) return false;
    mode = {current.w, current.h, static_cast<int>(SDL_BYTESPERPIXEL(current.format))};
    return true;
}

void closeGLWindow(GLWindow* window) {
    if (window == nullptr) return;
    if (window->offscreen != nullptr) {
        closeEglOffscreen(window->offscreen);
        delete window;
        return;
    }
    closeOverlay(window);
    if (window->context != nullptr) {
        SDL_GL_MakeCurrent(window->window, nullptr);
        SDL_GL_DeleteContext(window->context);
    }
    // Destroying a fullscreen window restores the desktop's display mode.
    if (window->window != nullptr) SDL_DestroyWindow(window->window);
    if (window->filtersEvents) keepOnlyAnsweredEvents(false);
    SDL_ShowCursor(SDL_ENABLE);
    delete window;
}

void swapBuffers(GLWindow* window) {
    if (window != nullptr && window->window != nullptr) SDL_GL_SwapWindow(window->window);
}

void setWindowTitle(GLWindow* window, const char* title) {
    if (window != nullptr && window->window != nullptr) SDL_SetWindowTitle(window->window, title);
}

void* glProcAddress(const char* name) {
    return eglContextCurrent() ? eglProcAddress(name) : SDL_GL_GetProcAddress(name);
}

void drawableSize(GLWindow* window, int& width, int& height) {
    width = height = 0;
    if (window != nullptr && window->window != nullptr) SDL_GL_GetDrawableSize(window->window, &width, &height);
}

}  // namespace platform
